// The list box: integral height against heights worked out by hand, the bound value
// selecting its item, choices by real clicks and keys with and without permission to change,
// the value written on leaving (and a failing write keeping the focus), the list-box
// messages reaching the inner list, owner drawing in two look-and-feel kinds, and a long fill
// with the redraw off that waits for no answer of the system's server.
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/cx/foundation/CxTestHelpers.h"
#include "cx/editors/choices/cxListBox.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/native/WineServerHold.h"

using namespace guitest;

namespace {

// A binding that carries a value, can refuse changes, and records what the list box writes.
class TTestListBinding : public TcxCustomDataBinding {
  RTL_DECLARE_CLASS(TTestListBinding, TcxCustomDataBinding)
public:
  explicit TTestListBinding(const TCreateArgs* Args) : TcxCustomDataBinding(Args) {}
  Variant Value = Null();
  bool HasValue = true;
  bool Modifiable = true;
  bool FailPost = false;
  std::vector<std::string> Written;
  Integer Resets = 0;

  Variant GetDataValue(Integer, bool) override { return Value; }
  bool HasDataValue() override { return HasValue; }
  bool CanModify() override { return Modifiable; }
  void Reset() override { ++Resets; }
  void SetDataValue(Integer, const Variant& AValue) override { Written.push_back(VarToStr(AValue)); }
  void PostValue() override {
    if (FailPost) throw Exception("the value cannot be stored");
    NotifyStoreRequest();
  }
};
RTL_IMPLEMENT_CLASS(TTestListBinding)

class TBoundListBox : public TcxListBox {
  RTL_DECLARE_CLASS(TBoundListBox, TcxListBox)
public:
  explicit TBoundListBox(TComponent* AOwner) : TcxListBox(AOwner) {}
  TClass GetDataBindingClass() override { return TTestListBinding::StaticClass(); }
  TTestListBinding* Binding() const { return static_cast<TTestListBinding*>(DataBinding()); }
};
RTL_IMPLEMENT_CLASS(TBoundListBox)

class ClickLog : public TObject {
public:
  Integer Clicks = 0;
  void Click(TObject*) { ++Clicks; }
};

const std::vector<std::string> kFruit = {"apple", "banana", "cherry", "damson", "elder",
                                         "fig",   "grape",  "hazel",  "iris",   "jujube"};

class ListBoxTest : public GuiTest {
protected:
  TForm* newForm() {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, 400, 300);
    form->SetColor(clBtnFace);
    return form;
  }
  template <class L = TcxListBox> L* newList(TForm* Form, Integer X = 10, Integer Y = 10) {
    auto* list = New<L>(Form);
    list->SetParent(Form);
    list->SetLeft(X);
    list->SetTop(Y);
    for (const std::string& s : kFruit) list->Items()->Add(s);
    return list;
  }
  // The centre of item AIndex in the inner list box's client area.
  static TPoint itemCentre(TcxListBox* AList, Integer AIndex) {
    TRect r = AList->InnerListBox()->ItemRect(AIndex);
    return guitest::centreOf(r);
  }
};

}  // namespace

TEST_F(ListBoxTest, StartsWithTheSizeAndDefaultsOfTheList) {
  TForm* form = newForm();
  auto* list = New<TcxListBox>(form);
  list->SetParent(form);
  EXPECT_EQ(list->Width(), 121);
  EXPECT_EQ(list->Height(), 97);
  EXPECT_EQ(list->ListStyle(), lbStandard);
  EXPECT_FALSE(list->IntegralHeight());
  EXPECT_TRUE(list->AutoComplete());
  EXPECT_TRUE(list->ExtendedSelect());
  EXPECT_FALSE(list->InnerListBox()->TabStop());
  EXPECT_EQ(list->InnerListBox()->Parent(), list);
  EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(ListBoxTest, IntegralHeightFitsWholeItems) {
  TForm* form = newForm();
  showAndActivate(form);
  const TSize bars = cxGetScrollBarSize();
  // Owner-drawn items of 13 pixels inside a border of 2 on each side (a 3D border), in a
  // control 121 wide: the client is 117 wide, 117 less the vertical bar while items remain
  // below the last one shown.
  struct Case {
    const char* Name;
    Integer Items;
    Integer ScrollWidth;
    Integer Requested;
    Integer Expected;
  } const cases[] = {
      {"four whole items", 10, 0, 60, 4 + 4 * 13},
      {"an exact fit stays", 10, 0, 56, 56},
      {"less than one item gives one", 10, 0, 10, 4 + 13},
      {"past the last item the rows go on", 10, 0, 200, 4 + 15 * 13},
      // Scroll width 100 + 4 exceeds 117 less the vertical bar, so the horizontal bar
      // counts while items remain below: three items and the bar fit into 60.
      {"the horizontal bar takes room", 10, 100, 60, 4 + 3 * 13 + bars.cy},
      // With three items the bar is not needed once all three show: 4 + 39 = 43 and
      // 4 + 52 = 56 both fit, 69 does not.
      {"no bar once every item shows", 3, 100, 60, 4 + 4 * 13},
  };
  for (const Case& c : cases) {
    auto* list = New<TcxListBox>(form);
    list->SetParent(form);
    list->Style()->SetBorderStyle(cbs3D);
    TRect extent{0, 0, 0, 0};
    list->GetBorderExtent(extent);
    ASSERT_EQ(extent.top + extent.bottom, 4) << c.Name;
    ASSERT_EQ(extent.left + extent.right, 4) << c.Name;
    list->SetListStyle(lbOwnerDrawFixed);
    list->SetItemHeight(13);
    for (Integer i = 0; i < c.Items; ++i) list->Items()->Add(kFruit[i]);
    list->SetScrollWidth(c.ScrollWidth);
    list->SetIntegralHeight(true);
    list->SetHeight(c.Requested);
    EXPECT_EQ(list->Height(), c.Expected) << c.Name;
    list->Free();
  }
}

TEST_F(ListBoxTest, IntegralHeightFollowsMeasuredItemsAndIgnoresClientAlignment) {
  TForm* form = newForm();
  showAndActivate(form);
  auto* list = newList(form);
  list->Style()->SetBorderStyle(cbs3D);
  list->Items()->Clear();
  for (Integer i = 0; i < 3; ++i) list->Items()->Add(kFruit[i]);
  list->SetListStyle(lbOwnerDrawVariable);
  list->SetItemHeight(13);
  struct Measure : TObject {
    void Item(TcxListBox*, Integer AIndex, Integer& Height) { Height = 10 * (AIndex + 1); }
  } measure;
  list->SetOnMeasureItem(TcxListBoxMeasureItemEvent(&measure, &Measure::Item));
  // Measured 10, 20, 30, then the plain 13 for rows past the items: 4 + 60 = 64 fits into
  // 70, 77 does not.
  list->SetIntegralHeight(true);
  list->SetHeight(70);
  EXPECT_EQ(list->Height(), 64);
  // Turning it on fits the current height at once: 97 holds 4 + 60 + 2 * 13 = 90.
  list->SetIntegralHeight(false);
  list->SetHeight(97);
  EXPECT_EQ(list->Height(), 97);
  list->SetIntegralHeight(true);
  EXPECT_EQ(list->Height(), 90);
  // Aligned to the client the list takes the whole height.
  list->SetAlign(alClient);
  EXPECT_EQ(list->Height(), form->ClientHeight());
  list->SetHeight(70);
  EXPECT_EQ(list->Height(), form->ClientHeight());
}

TEST_F(ListBoxTest, TheBoundValueSelectsItsItem) {
  TForm* form = newForm();
  auto* list = newList<TBoundListBox>(form);
  TTestListBinding* binding = list->Binding();
  struct Case {
    Variant Value;
    bool HasValue;
    Integer Expected;
  } const cases[] = {
      {Variant("cherry"), true, 2}, {Variant("CHERRY"), true, 2}, {Variant("jujube"), true, 9},
      {Variant("plum"), true, -1},  {Variant("fig"), false, -1},   {Null(), true, -1},
  };
  TStringList items;
  for (const std::string& s : kFruit) items.Add(s);
  for (const Case& c : cases) {
    list->SetItemIndex(0);
    binding->Value = c.Value;
    binding->HasValue = c.HasValue;
    // Assigning the items lets the bound value choose.
    list->SetItems(&items);
    EXPECT_EQ(list->ItemIndex(), c.Expected) << VarToStr(c.Value);
    EXPECT_EQ(list->Items()->Count(), 10);
  }
  // The value changing reaches the list too.
  binding->HasValue = true;
  binding->Value = Variant("elder");
  binding->NotifyValueChanged();
  EXPECT_EQ(list->ItemIndex(), 4);
}

TEST_F(ListBoxTest, ClicksAndKeysChooseItemsAndLeavingWritesTheChoice) {
  TForm* form = newForm();
  auto* list = newList<TBoundListBox>(form);
  auto* other = New<TcxListBox>(form);
  other->SetParent(form);
  other->SetLeft(200);
  ClickLog log;
  list->SetOnClick(TNotifyEvent(&log, &ClickLog::Click));
  showAndActivate(form);

  clickAt(list->InnerListBox(), itemCentre(list, 2));
  ASSERT_TRUE(pumpUntil([&] { return list->ItemIndex() == 2; }));
  EXPECT_GE(log.Clicks, 1);
  EXPECT_TRUE(list->Focused());
  struct Step {
    WORD Key;
    Integer Expected;
  } const steps[] = {{VK_DOWN, 3}, {VK_DOWN, 4}, {VK_UP, 3}, {VK_END, 9}, {VK_HOME, 0}, {VK_NEXT, -2}};
  for (const Step& s : steps) {
    pressKey(s.Key);
    if (s.Expected >= 0) {
      EXPECT_TRUE(pumpUntil([&] { return list->ItemIndex() == s.Expected; })) << "key " << s.Key;
    } else {
      EXPECT_TRUE(pumpUntil([&] { return list->ItemIndex() > 0; })) << "page down";
    }
  }
  // Typing finds an item by its start.
  typeText("g");
  EXPECT_TRUE(pumpUntil([&] { return list->ItemIndex() == 6; }));
  pressKey(VK_ESCAPE);
  EXPECT_TRUE(pumpUntil([&] { return list->Binding()->Resets == 1; }));

  // Leaving writes the chosen text.
  clickAt(other->InnerListBox(), TPoint{5, 5});
  ASSERT_TRUE(pumpUntil([&] { return other->Focused(); }));
  ASSERT_FALSE(list->Binding()->Written.empty());
  EXPECT_EQ(list->Binding()->Written.back(), "grape");
}

TEST_F(ListBoxTest, WithoutPermissionToChangeClicksAndKeysOnlyFocus) {
  TForm* form = newForm();
  auto* list = newList<TBoundListBox>(form);
  auto* other = New<TcxListBox>(form);
  other->SetParent(form);
  other->SetLeft(200);
  ClickLog log;
  list->SetOnClick(TNotifyEvent(&log, &ClickLog::Click));
  struct Downs : TObject {
    Integer Count = 0;
    void Down(TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Count; }
  } downs;
  list->SetOnMouseDown(TMouseEvent(&downs, &Downs::Down));
  list->SetItemIndex(1);
  list->Binding()->Modifiable = false;
  showAndActivate(form);
  other->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return other->Focused(); }));

  clickAt(list->InnerListBox(), itemCentre(list, 4));
  ASSERT_TRUE(pumpUntil([&] { return list->Focused(); }));
  pumpFor(100);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(log.Clicks, 0);
  EXPECT_EQ(downs.Count, 1);
  for (WORD key : {VK_DOWN, VK_END, VK_NEXT, VK_RIGHT}) pressKey(key);
  typeText("h");
  pumpFor(100);
  EXPECT_EQ(list->ItemIndex(), 1);

  // Allowed again, the same input moves the selection.
  list->Binding()->Modifiable = true;
  pressKey(VK_DOWN);
  EXPECT_TRUE(pumpUntil([&] { return list->ItemIndex() == 2; }));
}

TEST_F(ListBoxTest, AFailingWriteOnLeavingKeepsTheFocus) {
  TForm* form = newForm();
  auto* list = newList<TBoundListBox>(form);
  auto* other = New<TcxListBox>(form);
  other->SetParent(form);
  other->SetLeft(200);
  showAndActivate(form);
  list->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return list->Focused(); }));
  list->SetItemIndex(3);
  list->Binding()->FailPost = true;
  // Tab would leave the list: the write fails, its message shows, the focus stays.
  pressKey(VK_TAB);
  pumpFor(200);
  ASSERT_EQ(boxes().Calls().size(), 1u);
  EXPECT_EQ(boxes().Calls()[0].Text, "the value cannot be stored.");
  expectBoxes();
  EXPECT_TRUE(list->Focused());
  EXPECT_FALSE(other->Focused());
  EXPECT_TRUE(list->Binding()->Written.empty());
  // Once the write succeeds the focus moves on.
  list->Binding()->FailPost = false;
  pressKey(VK_TAB);
  EXPECT_TRUE(pumpUntil([&] { return other->Focused(); })) << "focus " << GetFocus() << " list " << list->InnerListBox()->Handle() << " other " << other->InnerListBox()->Handle();
  ASSERT_EQ(list->Binding()->Written.size(), 1u);
  EXPECT_EQ(list->Binding()->Written[0], "damson");
}

TEST_F(ListBoxTest, ItemsAtPointsAndListMessagesReachTheInnerList) {
  TForm* form = newForm();
  auto* list = newList(form);
  list->SetListStyle(lbOwnerDrawFixed);
  list->SetItemHeight(13);
  list->Style()->SetBorderStyle(cbs3D);
  showAndActivate(form);
  // The inner list starts at (2, 2) inside the 3D border; item i covers rows 13i..13i+12.
  ASSERT_EQ(list->InnerListBox()->Left(), 2);
  ASSERT_EQ(list->InnerListBox()->Top(), 2);
  struct Case {
    TPoint P;
    bool Existing;
    Integer Expected;
  } const cases[] = {
      {{10, 2}, true, 0},  {{10, 14}, true, 0},  {{10, 15}, true, 1},
      {{10, 2 + 13 * 5 + 6}, true, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(list->FindItemAtPoint(c.P, c.Existing), c.Expected) << c.P.x << "," << c.P.y;
  // Three items only: below the last one there is none, or the count.
  list->Items()->Clear();
  for (Integer i = 0; i < 3; ++i) list->Items()->Add(kFruit[i]);
  EXPECT_EQ(list->FindItemAtPoint(TPoint{10, 2 + 13 * 4}, true), -1);
  EXPECT_EQ(list->FindItemAtPoint(TPoint{10, 2 + 13 * 4}, false), 3);

  EXPECT_EQ(SendMessageA(list->Handle(), LB_GETCOUNT, 0, 0), 3);
  SendMessageA(list->Handle(), LB_SETCURSEL, 1, 0);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(SendMessageA(list->Handle(), LB_GETCURSEL, 0, 0), 1);
}

// A list filled with its redraw off, as the grid's filter drop-down fills its values, asks the
// system's server nothing per item: with the server held still (as a machine loaded far past
// its cores leaves it waiting for the processor) 3 000 items go in, and once the redraw is back
// the list's own vertical bar stands for the whole list.
TEST_F(ListBoxTest, AFillWithTheRedrawOffWaitsForNoServerAndPlacesTheBarsAfter) {
  TForm* form = newForm();
  auto* list = New<TcxListBox>(form);
  list->SetParent(form);
  list->SetBounds(10, 10, 160, 120);
  list->Items()->Add("primeira");
  showAndActivate(form);
  pumpUntilIdle();
  TcxScrollBar* bar = list->InnerListBox()->VScrollBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_FALSE(bar->Visible()) << "one item needs no bar";

  std::vector<std::string> values;
  for (int i = 0; i < 3000; ++i) values.push_back("cidade " + std::to_string(i));
  list->Items()->BeginUpdate();
  const wineserver::HeldRun run = wineserver::RunHeld(
      [&] {
        for (const std::string& v : values) list->Items()->Add(v);
      },
      5);
  list->Items()->EndUpdate();
  ASSERT_TRUE(run.Held) << "the system's server of the prefix was found";
  EXPECT_TRUE(run.Finished) << "the items went in while the server waited";
  pumpUntilIdle();

  ASSERT_EQ(list->Items()->Count(), 3001);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(list->InnerListBox()->Handle(), SB_VERT, &si));
  EXPECT_TRUE(bar->Visible()) << "the filled list shows its bar";
  EXPECT_EQ(bar->Max(), si.nMax);
  EXPECT_EQ(bar->Max(), 3000) << "the bar's range covers every item";
  EXPECT_EQ(bar->PageSize(), static_cast<Integer>(si.nPage));
}

TEST_F(ListBoxTest, OwnerDrawingPaintsThroughTheSetsCanvasInEachLook) {
  TForm* form = newForm();
  struct Painter : TObject {
    std::vector<Integer> Drawn;
    void Draw(TcxListBox*, TcxCanvas* ACanvas, Integer AIndex, TRect ARect, TOwnerDrawState) {
      Drawn.push_back(AIndex);
      ACanvas->Brush()->SetColor(AIndex % 2 ? clRed : clBlue);
      ACanvas->FillRectangle(ARect);
    }
  } painter;
  const TcxLookAndFeelKind kinds[] = {lfStandard, lfFlat};
  TcxListBox* lists[2];
  for (Integer k = 0; k < 2; ++k) {
    lists[k] = newList(form, 10 + 150 * k, 10);
    lists[k]->SetListStyle(lbOwnerDrawFixed);
    lists[k]->SetItemHeight(13);
    lists[k]->Style()->LookAndFeel()->SetKind(kinds[k]);
    lists[k]->SetOnDrawItem(TcxListBoxDrawItemEvent(&painter, &Painter::Draw));
  }
  showAndActivate(form);
  pumpFor(200);
  TBitmap shot;
  captureClient(form, shot);
  savePng(shot, "cx-listbox-looks");
  for (Integer k = 0; k < 2; ++k) {
    TcxListBox* list = lists[k];
    TcxInnerListBox* inner = list->InnerListBox();
    Integer x0 = list->Left() + inner->Left();
    Integer y0 = list->Top() + inner->Top();
    // Item 0 blue, item 1 red, each 13 rows high.
    EXPECT_TRUE(PixelIs(shot, x0 + 20, y0 + 6, rgbOfColor(clBlue))) << "look " << k;
    EXPECT_TRUE(PixelIs(shot, x0 + 20, y0 + 13 + 6, rgbOfColor(clRed))) << "look " << k;
    EXPECT_TRUE(PixelIs(shot, x0 + 20, y0 + 13 * 5 + 1, rgbOfColor(clRed))) << "look " << k;
    // The border around the inner list is the container's, not the window colour.
    EXPECT_NE(pixelOf(shot, list->Left(), list->Top() + 40), rgbOfColor(clWindow)) << "look " << k;
  }
  EXPECT_FALSE(painter.Drawn.empty());
  // Without the handler the list draws its own text on the window colour.
  lists[0]->SetOnDrawItem(TcxListBoxDrawItemEvent());
  lists[0]->InnerListBox()->Invalidate();
  pumpFor(200);
  captureClient(form, shot);
  TcxInnerListBox* inner = lists[0]->InnerListBox();
  Integer x0 = lists[0]->Left() + inner->Left();
  Integer y0 = lists[0]->Top() + inner->Top();
  const uint32_t back = rgbOfColor(inner->Color());
  EXPECT_TRUE(PixelIs(shot, x0 + 80, y0 + 6, back));
  EXPECT_GT(countNot(shot, TRect{x0, y0, x0 + 60, y0 + 13}, back), 0);
}

TEST_F(ListBoxTest, PlainItemsFitByTheFontHeightAndAFontChangeFitsAgain) {
  TForm* form = newForm();
  showAndActivate(form);
  auto* list = newList(form);
  list->Style()->SetBorderStyle(cbs3D);
  auto fontHeight = [&](Integer ASize) {
    TBitmap probe;
    TcxCanvas canvas(probe.Canvas());
    TFont font;
    font.Assign(list->Font());
    font.SetSize(ASize);
    return canvas.GetFontHeight(&font);
  };
  list->Font()->SetSize(8);
  list->SetHeight(150);
  list->SetIntegralHeight(true);
  const Integer lowHeight = fontHeight(8);
  // The largest 4 + k * lowHeight that is not above 150.
  const Integer fitted = 4 + ((150 - 4) / lowHeight) * lowHeight;
  EXPECT_EQ(list->Height(), fitted) << "font height " << lowHeight;
  list->Font()->SetSize(16);
  const Integer highHeight = fontHeight(16);
  ASSERT_NE(lowHeight, highHeight);
  EXPECT_EQ(list->Height(), 4 + ((fitted - 4) / highHeight) * highHeight) << "font height " << highHeight;
}
