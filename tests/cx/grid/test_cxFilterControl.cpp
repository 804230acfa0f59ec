// The filter builder over a table view of the sample survey table: a filter built by real
// clicks and keys (add condition, add group, choose item, operator and Boolean operator, type
// values, remove) gives the rows of the same criteria built by hand; filter files are written
// whole and read back, and a damaged, truncated or foreign file is refused with the builder's
// message while the current filter stays; the row layout measured against the rules; the
// rows painted in the standard and flat looks; the row tree's editing rules; the dialog's
// texts, remembered bounds, Apply and Cancel; and the view's filter link.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../foundation/CxTestHelpers.h"
#include "DBGridTestSupport.h"
#include "GridTestSupport.h"
#include "ModalDialogDriver.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/editors/cxDropDownEdit.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/foundation/cxFilterConsts.h"
#include "cx/grid/cxFilterControl.h"
#include "cx/grid/cxFilterControlDialog.h"
#include "cx/grid/cxGridDBTableView.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/Classes.h"

using namespace datatest;
using namespace gridtest;
using namespace guitest;

namespace {

// Queues key strokes without pumping: a modal menu loop that starts next takes them.
void queueKeys(const std::vector<WORD>& AKeys) {
  // Each key becomes a pair of events, down and then up, so {'G'} gives two INPUT records. They
  // are collected first so that one SendInput call can insert the whole run in order.
  std::vector<INPUT> inputs;
  for (WORD vk : AKeys)
    for (bool up : {false, true}) {
      // Zero-initialised because only the type, key, scan code and flags are set below; a zero
      // time lets the system stamp the event itself.
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wVk = vk;
      in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
      in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      inputs.push_back(in);
    }
  // SendInput only puts the events in the input queue and returns. Nothing is dispatched here,
  // which lets a menu loop that has not started yet find the keys waiting.
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Chooses a row-menu entry by its accelerator as soon as the menu opens, and records which
// entries the menu showed.
class MenuChooser : public TObject {
public:
  // The handler is bound to this object, so the chooser has to be in place before the click that
  // opens the menu and has to live until the menu has closed.
  MenuChooser(TPopupMenu* AMenu, WORD AKey) : FMenu(AMenu), FKey(AKey) {
    AMenu->SetOnPopup(TNotifyEvent(this, &MenuChooser::Popup));
  }
  // Unhooks the handler, since the menu lives on after the chooser and would otherwise call into a
  // destroyed object at its next popup. An empty handler is left behind, not the one that was set
  // before.
  ~MenuChooser() override { FMenu->SetOnPopup(TNotifyEvent()); }
  std::vector<std::string> Shown;

private:
  // Runs while the menu is about to open. The list is filled before the key is queued, so it shows
  // the menu as it was before the chosen command changed any rows.
  void Popup(TObject*) {
    Shown.clear();
    // Captions are kept as they are, with the accelerator mark and with "-" for a separator, and
    // hidden entries are left out. The tests compare this list literally.
    for (Integer i = 0; i < FMenu->Items()->Count(); ++i)
      if (FMenu->Items()->Items(i)->Visible()) Shown.push_back(FMenu->Items()->Items(i)->Caption());
    queueKeys({FKey});
  }
  // Borrowed from the control under test, so the menu must outlive the chooser, whose destructor
  // still uses it.
  TPopupMenu* FMenu;
  WORD FKey;
};

using BuilderDialogDriver = ModalDialogDriver<TfmFilterControlDialog>;

// The fixture opens the survey table in a view, and its helpers act on a builder by real mouse and
// key input. The helpers wait on the builder's own state (popup state, value editor) between
// steps, because the input is handled only when messages are pumped.
class FilterControlTest : public DBGridFileTest {
protected:
  // Calls GuiTest's set-up by name and then opens its own query. The order of the selected columns
  // matters: the tests choose items by index, where 0 is id, 1 is regiao, 2 is moradores and 3 is
  // renda.
  void SetUp() override {
    GuiTest::SetUp();
    openGrid(sampleDatabase(), "select id, regiao, moradores, renda, data_visita from domicilios order by id",
             Bounds(40, 40, 700, 600), Bounds(0, 300, 680, 260),
             [this] { view->DataController()->SetKeyFieldNames("id"); });
    showGrid(false);
  }

  // A builder on the test form, linked to the view.
  TcxFilterControl* makeBuilder() {
    // The builder is created with the form as its owner and linked to the view last. Linking makes
    // it take over the filter the view has at that moment, so a test that wants rows at the start
    // fills the filter before calling this.
    auto* builder = New<TcxFilterControl>(form);
    builder->SetParent(form);
    builder->SetBounds(10, 10, 600, 260);
    builder->SetLinkComponent(view);
    pumpFor(30);
    return builder;
  }


  // Turns criteria into the bytes of their own stream format, so that two filters, or a filter and
  // a saved file, can be compared as plain strings.
  std::string criteriaBytes(TcxFilterCriteria* ACriteria) {
    TMemoryStream stream;
    ACriteria->WriteData(&stream);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  }
  static std::string fileBytes(const std::string& APath) {
    TFileStream stream(APath, fmOpenRead);
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    // An empty file skips the read and comes back as an empty string.
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    return bytes;
  }
  // Creates the file or replaces an existing one. Empty input still leaves a file of length zero,
  // which the refusal test needs for its "empty" case.
  static void writeBytes(const std::string& APath, const std::string& ABytes) {
    TFileStream stream(APath, fmCreate);
    if (!ABytes.empty()) stream.WriteBuffer(ABytes.data(), static_cast<Integer>(ABytes.size()));
  }

  // Real input on a builder.
  static void clickPart(TcxCustomFilterControl* AControl, const TRect& APart) {
    clickAt(AControl, guitest::centreOf(APart));
  }
  // The flat index counts rows from top to bottom with the root as row 0, so the first condition
  // is usually row 1. The result is null when the row is a group, because the cast is checked.
  static TcxConditionViewInfo* conditionAt(TcxCustomFilterControl* AControl, Integer AFlatIndex) {
    return dynamic_cast<TcxConditionViewInfo*>(AControl->Rows(AFlatIndex));
  }
  // Opens the item list of a condition by a click and picks the entry ACaption with keys.
  static void chooseItem(TcxCustomFilterControl* AControl, TcxConditionViewInfo* ACondition,
                         const std::string& ACaption) {
    clickPart(AControl, ACondition->ItemRect);
    // The list opens only once the click has been handled. Waiting for this state keeps the arrow
    // keys from reaching the builder before the list is there to take them.
    pumpUntil([&] { return AControl->PopupState() == fpsItemList; });
    chooseInList(AControl, ACaption);
  }
  static void chooseOperator(TcxCustomFilterControl* AControl, TcxConditionViewInfo* ACondition,
                             const std::string& AText) {
    // The rectangle is read at the moment of the click, since choosing another item or operator
    // changes the widths and moves the parts to the right of it.
    clickPart(AControl, ACondition->OperatorRect);
    pumpUntil([&] { return AControl->PopupState() == fpsOperatorList; });
    chooseInList(AControl, AText);
  }
  static void chooseBoolOperator(TcxCustomFilterControl* AControl, TcxGroupViewInfo* AGroup, const std::string& AText) {
    clickPart(AControl, AGroup->BoolOperatorRect);
    pumpUntil([&] { return AControl->PopupState() == fpsBoolOperatorList; });
    chooseInList(AControl, AText);
  }
  // Moves through the open list with Down / Up to the entry and closes it with Enter.
  static void chooseInList(TcxCustomFilterControl* AControl, const std::string& AText) {
    // The entries and the current index both come from the builder's combo, so the number of key
    // presses follows from the list as offered and not from a fixed order in the test.
    TStringList* items = AControl->Combo()->Properties()->Items();
    const Integer target = items->IndexOf(AText);
    // A failed ASSERT leaves only this helper, not the calling test, so the list stays open and
    // the test goes on. The message prints the entries offered to make such a follow-on failure
    // readable.
    ASSERT_GE(target, 0) << AText << " is offered among: " << items->Text();
    Integer current = AControl->Combo()->GetItemIndex();
    // With nothing selected the index is -1 and the first Down picks a starting entry. The index
    // is then read again instead of assumed, so the count below starts from where the list really
    // is.
    if (current < 0) {
      pressKey(VK_DOWN);
      current = AControl->Combo()->GetItemIndex();
    }
    // At most one of the two loops runs. From entry 5 to target 2 the first is skipped and the
    // second presses Up three times; from 0 to 3 there are three Downs and no Up.
    for (; current < target; ++current) pressKey(VK_DOWN);
    for (; current > target; --current) pressKey(VK_UP);
    pressKey(VK_RETURN);
    // Enter is handled asynchronously. Callers read the condition's item or operator right
    // afterwards, so the helper returns once the popup state is back to none.
    pumpUntil([&] { return AControl->PopupState() == fpsNone; });
  }
  // Clicks value AIndex of a condition, types AText and ends with Enter.
  static void typeValue(TcxCustomFilterControl* AControl, TcxConditionViewInfo* ACondition, Integer AIndex,
                        const std::string& AText) {
    clickPart(AControl, ACondition->Values()->Values(AIndex)->ValueRect);
    // The keys must go to the in-place editor, which exists only after the click has been handled.
    pumpUntil([&] { return AControl->ValueEditor() != nullptr; });
    // Selects what the editor already holds, so the typed text replaces the old value instead of
    // being added to it.
    pressWith({VK_CONTROL}, 'A');
    typeText(AText);
    pressKey(VK_RETURN);
    // The editor closes only when the value is accepted. A refused value leaves it open, so tests
    // that type a wrong value send the keys themselves and do not use this helper.
    pumpUntil([&] { return AControl->ValueEditor() == nullptr; });
  }
  static void clickRowButton(TcxCustomFilterControl* AControl, TcxCustomRowViewInfo* ARow, WORD AMenuKey,
                             std::vector<std::string>* AShown = nullptr) {
    // Built before the click because the menu opens from within it. The chooser lasts until the
    // end of this function, so each call hooks the menu afresh.
    MenuChooser chooser(AControl->RowMenu(), AMenuKey);
    clickPart(AControl, ARow->ButtonRect);
    pumpFor(50);
    // The captions are copied out before the chooser goes out of scope and takes its list with it.
    if (AShown) *AShown = chooser.Shown;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Building by real input.

TEST_F(FilterControlTest, AFilterBuiltByClicksAndKeysInTheDialogGivesTheRowsOfTheSameCriteriaByHand) {
  std::string caption;
  Integer showCount = 0;
  // A handler needs an object with a method, so this small type carries a pointer to the test's
  // own counter and adds one for each show.
  struct ShowCounter : TObject {
    Integer* Count;
    void Shown(TObject*) { ++*Count; }
  } counter;
  counter.Count = &showCount;
  view->SetOnFilterControlDialogShow(TNotifyEvent(&counter, &ShowCounter::Shown));
  // The driver has to exist before the dialog is run. RunCustomizeDialog does not return until the
  // dialog closes, so all the steps inside the dialog are handed over here as a function.
  BuilderDialogDriver driver(form, {[&](TfmFilterControlDialog* d) {
    caption = d->Caption();
    auto* b = d->FilterControl();
    // regiao like 'Su%'
    clickPart(b, b->ViewInfo()->AddConditionRect);
    // Two rows: the root, which is there from the start, and the new condition under it.
    ASSERT_EQ(b->RowCount(), 2);
    TcxConditionViewInfo* first = conditionAt(b, 1);
    EXPECT_EQ(b->FocusedInfo().HitPart, fhpItem) << "a new condition focuses its item";
    chooseItem(b, first, "regiao");
    EXPECT_EQ(first->Operator, bokLike) << "a text item starts with like";
    typeValue(b, first, 0, "Su%");
    // and (moradores > 4 or renda < 1000): a group through the root's menu, its operator
    // switched to OU, a second condition through the group's menu.
    clickRowButton(b, b->Root(), 'G');
    // A new group brings a condition of its own, so two rows are added: 0 is the root, 1 the first
    // condition, 2 the group and 3 the condition inside it.
    ASSERT_EQ(b->RowCount(), 4);
    auto* group = dynamic_cast<TcxGroupViewInfo*>(b->Rows(2));
    ASSERT_NE(group, nullptr);
    chooseBoolOperator(b, group, "OU");
    TcxConditionViewInfo* second = conditionAt(b, 3);
    chooseItem(b, second, "moradores");
    // The operator's text is asked for by its kind instead of written out, so the list is searched
    // for the same words the builder shows.
    chooseOperator(b, second, cxGetFilterOperatorText(bokGreater));
    typeValue(b, second, 0, "4");
    clickRowButton(b, group, 'C');
    ASSERT_EQ(b->RowCount(), 5);
    // The group is the last child of the root, so the condition added to it lands at the end of
    // the flat list, as row 4.
    TcxConditionViewInfo* third = conditionAt(b, 4);
    chooseItem(b, third, "renda");
    chooseOperator(b, third, cxGetFilterOperatorText(bokLess));
    typeValue(b, third, 0, "1000");
    // A fourth condition added with Insert and removed again with Ctrl+Delete.
    b->SetFocus();
    // Insert adds a row and gives it the focus, and Ctrl+Delete acts on the focused row. The count
    // therefore goes from 5 to 6 and back to 5, with the three wanted conditions untouched.
    pressKey(VK_INSERT);
    ASSERT_EQ(b->RowCount(), 6);
    pressWith({VK_CONTROL}, VK_DELETE);
    EXPECT_EQ(b->RowCount(), 5);
    TBitmap shot;
    captureWindow(d->Handle(), shot);
    savePng(shot, "filter_builder_dialog");
    clickAt(d->btOk, TPoint{d->btOk->Width() / 2, d->btOk->Height() / 2});
  }});
  // Returns after the step has clicked OK, so everything below sees the filter as the dialog left
  // it.
  view->Filtering()->RunCustomizeDialog(nullptr);
  // Without this check a dialog that never appeared would leave the expectations inside the step
  // unchecked.
  EXPECT_TRUE(driver.Ran);
  EXPECT_EQ(caption, "Construtor de filtro - [semtitulo.flt]");
  EXPECT_EQ(showCount, 1) << "the view's show handler ran";
  EXPECT_TRUE(filter()->Active()) << "the applied filter is switched on";
  // The rows are compared as a set of record IDs, so the order in which the grid shows them has no
  // part in the result.
  const std::set<Integer> byBuilder = filteredIds();
  const std::string builderBytes = criteriaBytes(filter());
  const std::set<Integer> byHand = idsFor([&](TcxDataFilterCriteria* f) {
    // A null parent list puts the item directly under the root, whose items are joined by AND.
    // With the OR list below, the filter reads: regiao like 'Su%' and (moradores > 4 or renda <
    // 1000).
    f->AddItem(nullptr, column("regiao"), foLike, Variant(std::string("Su%")), "Su%");
    TcxFilterCriteriaItemList* orList = f->Root()->AddItemList(fboOr);
    f->AddItem(orList, column("moradores"), foGreater, Variant(4), "4");
    f->AddItem(orList, column("renda"), foLess, Variant(1000), "1000");
  });
  // Two empty sets would also be equal, so the comparison below proves something only if the
  // filter lets some rows through.
  EXPECT_FALSE(byBuilder.empty());
  EXPECT_EQ(byBuilder, byHand);
}

// Covers two rules of the builder: the bounds of a between are put in order when the criteria are
// written, and a group left without conditions goes away together with its last one.
TEST_F(FilterControlTest, ABetweenEnteredHighFirstIsWrittenLowFirstAndRemovingANestedConditionRemovesItsGroups) {
  TcxFilterControl* b = makeBuilder();
  clickPart(b, b->ViewInfo()->AddConditionRect);
  TcxConditionViewInfo* condition = conditionAt(b, 1);
  chooseItem(b, condition, "moradores");
  chooseOperator(b, condition, cxGetFilterOperatorText(bokBetween));
  // Choosing between gives the condition two value slots at once, so both can be typed without the
  // add-value button.
  ASSERT_EQ(condition->Values()->Count(), 2);
  typeValue(b, condition, 0, "10");
  typeValue(b, condition, 1, "5");
  b->ApplyFilter();
  ASSERT_EQ(filter()->Root()->Count(), 1);
  auto* item = dynamic_cast<TcxFilterCriteriaItem*>(filter()->Root()->Items(0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->OperatorKind(), foBetween);
  // The criteria hold the pair as a Variant array. The values 10 and 5 were typed in that order,
  // so finding 5 at index 0 shows that they were swapped, and the display text must follow as
  // "5;10".
  EXPECT_EQ(item->Value().GetElement({0}).AsInteger(), 5);
  EXPECT_EQ(item->Value().GetElement({1}).AsInteger(), 10);
  EXPECT_EQ(item->DisplayValue(), "5;10");
  const std::set<Integer> byBuilder = filteredIds();
  EXPECT_EQ(byBuilder, idsFor([&](TcxDataFilterCriteria* f) {
              f->AddItem(nullptr, column("moradores"), foBetween, VarArrayOf({Variant(5), Variant(10)}), "5;10");
            }));

  // A group inside a group, each holding one condition: removing the inner condition removes
  // both groups; the between condition stays.
  b->ApplyFilter();
  // The nested groups are added straight to the view's filter and not through the builder, which
  // still shows its old rows until it is linked again.
  TcxFilterCriteriaItemList* outer = filter()->Root()->AddItemList(fboOr);
  filter()->AddItem(outer->AddItemList(fboAnd), column("renda"), foLess, Variant(500), "500");
  // Unlinking and linking again makes the builder rebuild its rows from the view's filter,
  // including the groups just added.
  b->SetLinkComponent(nullptr);
  b->SetLinkComponent(view);
  // The rows are the root, the between condition, the outer group, the inner group and the inner
  // condition, which makes the latter row 4.
  ASSERT_EQ(b->RowCount(), 5);
  TcxConditionViewInfo* inner = conditionAt(b, 4);
  ASSERT_NE(inner, nullptr);
  // The root is level 0, the outer group 1, the inner group 2 and the condition in it 3.
  EXPECT_EQ(inner->Level(), 3);
  b->SetFocus();
  // The value editor is opened on purpose: Ctrl+Delete has to remove the row even while one of its
  // values is being edited, and the editor must close with it.
  clickPart(b, inner->Values()->Values(0)->ValueRect);
  pumpUntil([&] { return b->ValueEditor() != nullptr; });
  pressWith({VK_CONTROL}, VK_DELETE);
  EXPECT_EQ(b->ValueEditor(), nullptr);
  // Three of the five rows are gone, namely the condition and the two groups it leaves empty.
  // After this point inner refers to a removed row and must not be used.
  EXPECT_EQ(b->RowCount(), 2);
  EXPECT_EQ(b->Root()->RowCount(), 1);
  EXPECT_EQ(b->FocusedRow(), b->Rows(1)) << "the row before the removed one takes the focus";
  // The root itself is never removed.
  b->FocusedInfo().Row = b->Root();
  pressWith({VK_CONTROL}, VK_DELETE);
  EXPECT_EQ(b->RowCount(), 2);
  // Insert with a modifier does nothing.
  pressWith({VK_SHIFT}, VK_INSERT);
  EXPECT_EQ(b->RowCount(), 2);
}

TEST_F(FilterControlTest, TheRootMenuShowsRemoveOnlyWithChildrenAndItsClearAllEmptiesTheBuilder) {
  TcxFilterControl* b = makeBuilder();
  std::vector<std::string> shown;
  // The captions are recorded as the menu opens, before 'C' adds the condition, so this first list
  // is that of a root without children.
  clickRowButton(b, b->Root(), 'C', &shown);
  EXPECT_EQ(shown, (std::vector<std::string>{"Adicionar &Condição", "Adicionar &Grupo"}));
  ASSERT_EQ(b->RowCount(), 2);
  clickRowButton(b, b->Root(), 'T', &shown);
  // The separator comes and goes together with the entry below it, so both are expected once the
  // root has a child.
  EXPECT_EQ(shown, (std::vector<std::string>{"Adicionar &Condição", "Adicionar &Grupo", "-", "Limpar &Tudo"}));
  EXPECT_EQ(b->RowCount(), 1);
  b->AddCondition(nullptr);
  clickRowButton(b, b->Rows(1), 'R', &shown);
  EXPECT_EQ(shown.back(), "&Remover linha");
  EXPECT_EQ(b->RowCount(), 1);
}

// Uses the condition's methods directly instead of clicks, as it is the rules for the values that
// are tested here and not the input.
TEST_F(FilterControlTest, ChangingTheOperatorFitsTheValuesAndChangingTheItemResetsThem) {
  TcxFilterControl* b = makeBuilder();
  b->AddCondition(nullptr);
  TcxConditionViewInfo* condition = conditionAt(b, 1);
  condition->SetItemIndex(2);  // moradores
  condition->SetOperator(bokInList);
  // An in-list condition starts with one value slot, which is filled in place; the two added after
  // it make the list 1, 2, 3.
  condition->Values()->Values(0)->Value = Variant(1);
  condition->Values()->AddValue(Variant(2), "2");
  condition->Values()->AddValue(Variant(3), "3");
  struct Case {
    TcxFilterBuilderOperatorKind Kind;
    Integer Values;
    bool Drawn;
  };
  // The cases run on the same condition one after the other, so their order matters: the three
  // values shrink to two for between, then to one for equal, and the blank test then clears that
  // one.
  for (const Case& c : {Case{bokBetween, 2, true}, Case{bokEqual, 1, true}, Case{bokBlanks, 1, false}}) {
    condition->SetOperator(c.Kind);
    // The value rectangles are worked out during layout, so the builder is refreshed before they
    // are examined. A value that is not drawn has an empty rectangle.
    b->Refresh();
    EXPECT_EQ(condition->Values()->Count(), c.Values) << cxGetFilterOperatorText(c.Kind);
    EXPECT_EQ(IsRectEmpty(&condition->Values()->Values(0)->ValueRect), !c.Drawn) << cxGetFilterOperatorText(c.Kind);
    if (c.Drawn) EXPECT_EQ(condition->Values()->Values(0)->Value.AsInteger(), 1) << "the first value is kept";
  }
  EXPECT_TRUE(condition->Values()->Values(0)->Value.IsNull()) << "is blank leaves one blank value";
  // A number item offers no like; a text item does, unless the criteria refuse LIKE.
  EXPECT_FALSE(bokOffered(condition->SupportedOperators, bokLike));
  condition->SetItemIndex(1);  // regiao
  EXPECT_EQ(condition->Operator, bokLike);
  EXPECT_TRUE(condition->Values()->Values(0)->Value.IsNull()) << "a new item starts with a blank value";
  b->Criteria()->SetSupportedLike(false);
  // The list of offered operators is held by the condition, so it has to be worked out again after
  // the criteria stop supporting LIKE.
  condition->InitValueEditing();
  EXPECT_FALSE(bokOffered(condition->SupportedOperators, bokLike));
}

TEST_F(FilterControlTest, CtrlDeleteOnAValueOfAnInListRemovesThatValueAndOnTheLastValueTheRow) {
  TcxFilterControl* b = makeBuilder();
  b->AddCondition(nullptr);
  TcxConditionViewInfo* condition = conditionAt(b, 1);
  condition->SetItemIndex(2);
  condition->SetOperator(bokInList);
  // The operator was set in code, so the rows are laid out again before the add-value button's
  // rectangle is used for a click.
  b->Refresh();
  // The add-value button appends values by click.
  clickPart(b, condition->Values()->AddButtonRect);
  clickPart(b, condition->Values()->AddButtonRect);
  // One slot came with the operator and two from the clicks.
  ASSERT_EQ(condition->Values()->Count(), 3);
  typeValue(b, condition, 0, "1");
  typeValue(b, condition, 1, "2");
  typeValue(b, condition, 2, "3");
  b->SetFocus();
  // Value indexes count from 0, so this focuses the second value, the 2. Removing it must leave 1
  // and 3 in their order.
  b->SetFocusedPart(fhpValue, 1);
  pressWith({VK_CONTROL}, VK_DELETE);
  ASSERT_EQ(condition->Values()->Count(), 2);
  EXPECT_EQ(condition->Values()->Values(0)->Value.AsInteger(), 1);
  EXPECT_EQ(condition->Values()->Values(1)->Value.AsInteger(), 3);
  // The first of these two strokes brings the list from two values to one. The second finds a
  // single value left and removes the whole condition.
  pressWith({VK_CONTROL}, VK_DELETE);
  pressWith({VK_CONTROL}, VK_DELETE);
  EXPECT_EQ(b->RowCount(), 1) << "the last value takes the row with it";
}

TEST_F(FilterControlTest, AValueThatDoesNotFitIsKeptAndRefusedWithTheBuildersMessage) {
  TcxFilterControl* b = makeBuilder();
  b->AddCondition(nullptr);
  TcxConditionViewInfo* condition = conditionAt(b, 1);
  condition->SetItemIndex(2);  // moradores, an integer
  condition->SetOperator(bokEqual);
  b->Refresh();
  // The typing is done here step by step because typeValue would wait for the editor to close,
  // which does not happen when a value is refused.
  clickPart(b, condition->Values()->Values(0)->ValueRect);
  pumpUntil([&] { return b->ValueEditor() != nullptr; });
  typeText("abc");
  pressKey(VK_RETURN);
  pumpFor(50);
  ASSERT_FALSE(boxes().Calls().empty());
  EXPECT_EQ(boxes().Calls().back().Text, "Valor inválido.");
  expectBoxes();
  EXPECT_NE(b->ValueEditor(), nullptr) << "the editor stays open";
  // The item is an integer, yet the condition keeps the refused text as a string, so the user can
  // correct it instead of typing it all again.
  EXPECT_EQ(condition->Values()->Values(0)->Value.AsString(), "abc") << "what was typed is kept";
  pressKey(VK_ESCAPE);
  pumpUntil([&] { return b->ValueEditor() == nullptr; });
}

// ---------------------------------------------------------------------------------------
// Files.

TEST_F(FilterControlTest, AFilterFileIsReadBackAsTheSameRowsAndCriteria) {
  TcxFilterControl* b = makeBuilder();
  b->AddCondition(nullptr);
  TcxConditionViewInfo* condition = conditionAt(b, 1);
  condition->SetItemIndex(1);
  typeValue(b, condition, 0, "Norte");
  // AddGroup places the group by the focused row. With the focus on the root the group becomes a
  // child of the root, next to the first condition.
  b->FocusedInfo().Row = b->Root();
  b->AddGroup();
  // Row 2 is the group just added; row 3 is the condition that came with it. An unusual operator,
  // fboNotOr, is used so that a default value could not pass for one that was read back.
  static_cast<TcxGroupViewInfo*>(b->Rows(2))->BoolOperator = fboNotOr;
  TcxConditionViewInfo* inGroup = conditionAt(b, 3);
  inGroup->SetItemIndex(2);
  inGroup->SetOperator(bokInList);
  inGroup->Values()->Values(0)->Value = Variant(2);
  inGroup->Values()->AddValue(Variant(7), "7");
  const std::string folder = MakeTempDir();
  const std::string file = folder + "\\filtro.flt";
  b->SaveToFile(file);
  const std::string saved = criteriaBytes(b->Criteria());
  // The file is compared byte for byte with the criteria stream, so a header or any padding in the
  // file would show up here.
  EXPECT_EQ(fileBytes(file), saved) << "the file holds the criteria stream and nothing else";

  TcxFilterControl* other = makeBuilder();
  other->LoadFromFile(file);
  // Equal bytes prove that the criteria match. The checks on the rows below are still needed,
  // since the rows are what the user sees and are built from the criteria in a separate step.
  EXPECT_EQ(criteriaBytes(other->Criteria()), saved);
  ASSERT_EQ(other->RowCount(), 4);
  EXPECT_EQ(conditionAt(other, 1)->ItemText, "regiao");
  EXPECT_EQ(conditionAt(other, 1)->Values()->Values(0)->Value.AsString(), "Norte");
  EXPECT_EQ(static_cast<TcxGroupViewInfo*>(other->Rows(2))->BoolOperator, fboNotOr);
  ASSERT_EQ(conditionAt(other, 3)->Values()->Count(), 2);
  EXPECT_EQ(conditionAt(other, 3)->Values()->Values(1)->Value.AsInteger(), 7);
  RemoveTree(folder);
}

TEST_F(FilterControlTest, ADamagedTruncatedOrForeignFileIsRefusedAndTheCurrentFilterStays) {
  TcxFilterControl* b = makeBuilder();
  b->AddCondition(nullptr);
  conditionAt(b, 1)->SetItemIndex(1);
  typeValue(b, conditionAt(b, 1), 0, "Sul");
  const std::string folder = MakeTempDir();
  const std::string good = folder + "\\bom.flt";
  b->SaveToFile(good);
  const std::string bytes = fileBytes(good);
  // The state to return to. The criteria are compared with it after each refused file, so a load
  // that replaced even a part of the filter would be noticed.
  const std::string before = criteriaBytes(b->Criteria());

  // A foreign file: the same stream naming an item ID the view does not have.
  TcxFilterControlCriteria foreign(nullptr);
  // Items are named in the stream by ID, and the link passes an ID in the form of a pointer, hence
  // the cast. The stream is well formed; only the item it names is unknown to the view.
  foreign.AddItem(nullptr, reinterpret_cast<TObject*>(static_cast<intptr_t>(99)), foEqual, Variant(1), "1");
  TMemoryStream foreignStream;
  foreign.WriteData(&foreignStream);
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  // The cases fail in different ways: the stream ends early, has the right length but wrong
  // content, is complete but followed by two extra bytes, names an unknown item, or holds nothing
  // at all.
  const std::vector<Case> cases = {
      {"truncated", bytes.substr(0, bytes.size() / 2)},
      {"damaged", std::string(bytes.size(), '\xEE')},
      {"trailing", bytes + "xx"},
      {"foreign", std::string(static_cast<const char*>(foreignStream.Memory()),
                              static_cast<size_t>(foreignStream.Size()))},
      {"empty", std::string()},
  };
  for (const Case& c : cases) {
    const std::string path = folder + "\\" + c.Name + ".flt";
    writeBytes(path, c.Bytes);
    // Only the builder's own exception type is caught. A stream or conversion error that escaped
    // from the reader unchanged would end the test as a failure.
    try {
      b->LoadFromFile(path);
      ADD_FAILURE() << c.Name << " was taken";
    } catch (const EcxFilterControlError& e) {
      EXPECT_EQ(e.Message(), "Não pode construir filtro a partir da origem") << c.Name;
    }
    EXPECT_EQ(criteriaBytes(b->Criteria()), before) << c.Name;
    // An ASSERT, because the next line reaches into row 1 and would fail badly if the rows had
    // been cleared.
    ASSERT_EQ(b->RowCount(), 2) << c.Name;
    EXPECT_EQ(conditionAt(b, 1)->Values()->Values(0)->Value.AsString(), "Sul") << c.Name;
  }

  // A builder without a link refuses any file.
  TObjectPtr<TcxFilterControl> unlinked(New<TcxFilterControl>(nullptr));
  // The file itself is good, so the refusal can come only from the missing link.
  EXPECT_THROW(unlinked->LoadFromFile(good), EcxFilterControlError);

  // Saving a value that does not fit leaves the old file as it was.
  conditionAt(b, 1)->SetItemIndex(2);
  b->Refresh();
  expectBoxes();
  clickPart(b, conditionAt(b, 1)->Values()->Values(0)->ValueRect);
  pumpUntil([&] { return b->ValueEditor() != nullptr; });
  // Enter is not pressed, so the text is still in the open editor when saving starts. SaveToFile
  // has to take it in and reject it before it touches the file, which the byte comparison then
  // confirms.
  typeText("x");
  EXPECT_THROW(b->SaveToFile(good), EcxFilterControlError);
  EXPECT_EQ(fileBytes(good), bytes);
  RemoveTree(folder);
}

// ---------------------------------------------------------------------------------------
// Layout and painting.

TEST_F(FilterControlTest, RowsAreLaidOutByTheirTextsIndentedOneRowHeightPerLevel) {
  // Checks the layout against sizes measured in the test itself with the builder's fonts, so most
  // expectations are written as text widths and row heights, not as fixed pixels.
  TcxFilterControl* b = makeBuilder();
  b->AddCondition(nullptr);
  b->FocusedInfo().Row = b->Root();
  b->AddGroup();
  b->Refresh();
  TcxFilterControlViewInfo* vi = b->ViewInfo();
  TBitmap measure;
  TCanvas* canvas = measure.Canvas();
  // The font is set on the canvas before each measurement, because the same canvas serves the
  // builder's differently styled fonts in turn.
  auto width = [&](TFont* AFont, const std::string& AText) {
    canvas->SetFont(AFont);
    return canvas->TextWidth(AText);
  };
  auto height = [&](TFont* AFont, const std::string& AText) {
    canvas->SetFont(AFont);
    return canvas->TextHeight(AText);
  };
  // The height of one row is also the indent of one level, so most positions below are multiples
  // of it.
  const Integer h = vi->RowHeight;
  const TRect client = b->ClientBounds();
  // MS Sans Serif of height -11 measures 12 pixels here (the font height, ascent plus
  // descent, is 13); a text value editor in place needs 14, the tallest, so the rows are
  // MulDiv(14, 3, 2) = 21 high.
  EXPECT_EQ(height(b->Font(), "Yy"), 12);
  EXPECT_EQ(h, 21);
  EXPECT_EQ(vi->MinValueWidth, 12 * width(b->Font(), "0"));
  TcxGroupViewInfo* root = b->Root();
  EXPECT_EQ(rectText(root->RowRect), rectText(TRect{client.left, client.top, client.right, client.top + h}));
  EXPECT_EQ(root->ButtonRect.left, client.left + 4);
  // The button is as wide as its caption with two zeros added, which gives it room on both sides
  // that grows with the font.
  EXPECT_EQ(root->ButtonRect.right - root->ButtonRect.left, width(b->Font(), "Filtro00"));
  EXPECT_EQ(root->ButtonRect.top, client.top + 2);
  // With rows of 21 the button is 17 high, which leaves 2 pixels above it and 2 below.
  EXPECT_EQ(root->ButtonRect.bottom - root->ButtonRect.top, h - 4);
  EXPECT_EQ(root->BoolOperatorRect.left, root->ButtonRect.right + 8);
  EXPECT_EQ(root->BoolOperatorRect.right - root->BoolOperatorRect.left, width(b->FontBoolOperator(), "E") + 2);
  EXPECT_EQ(root->CaptionRect.left, root->BoolOperatorRect.right + 8);
  // Level 1: indented one row height, "..." buttons three "0" wide.
  TcxConditionViewInfo* condition = conditionAt(b, 1);
  EXPECT_EQ(condition->RowRect.top, client.top + h);
  // With a row height of 21 this is 25 pixels from the client edge: one level of indent and the
  // same margin of 4 as the root's button.
  EXPECT_EQ(condition->ButtonRect.left, client.left + h + 4);
  EXPECT_EQ(condition->ButtonRect.right - condition->ButtonRect.left, 3 * width(b->Font(), "0"));
  EXPECT_EQ(condition->ItemRect.left, condition->ButtonRect.right + 8);
  EXPECT_EQ(condition->ItemRect.right - condition->ItemRect.left, width(b->FontItem(), condition->ItemText) + 2);
  EXPECT_EQ(condition->OperatorRect.left, condition->ItemRect.right + 8);
  EXPECT_EQ(condition->Values()->Values(0)->ValueRect.left, condition->OperatorRect.right + 8);
  // Level 2 (the group's condition) and the add-condition button under the last row, at
  // that row's indent.
  TcxConditionViewInfo* nested = conditionAt(b, 3);
  EXPECT_EQ(nested->ButtonRect.left, client.left + 2 * h + 4);
  EXPECT_EQ(vi->AddConditionRect.left, client.left + 2 * h + 4);
  // Four rows stand above the button (root, condition, group and its condition), so with a row
  // height of 21 it starts at 4 * 21 + 2 = 86 pixels.
  EXPECT_EQ(vi->AddConditionRect.top, client.top + 4 * h + 2);
  EXPECT_EQ(vi->AddConditionRect.right - vi->AddConditionRect.left,
            width(b->Font(), "pressione o botão para adicionar uma nova condição00"));
  // Hit tests find the parts.
  TcxFilterControlHitInfo hit;
  vi->HitTest(TShiftState(), guitest::centreOf(condition->OperatorRect), hit);
  EXPECT_EQ(hit.HitPart, fhpOperator);
  EXPECT_EQ(hit.Row, condition);
  vi->HitTest(TShiftState(), guitest::centreOf(condition->Values()->Values(0)->ValueRect), hit);
  EXPECT_EQ(hit.HitPart, fhpValue);
  EXPECT_EQ(hit.ValueIndex, 0);
  vi->HitTest(TShiftState(), guitest::centreOf(vi->AddConditionRect), hit);
  EXPECT_EQ(hit.HitPart, fhpAddCondition);
}

TEST_F(FilterControlTest, TheRowsPaintTheirWordsLevelLinesAndButtonsInTheStandardAndFlatLooks) {
  TcxFilterControl* b = makeBuilder();
  b->AddCondition(nullptr);
  b->FocusedInfo().Row = b->Root();
  b->AddGroup();
  // The same control is painted twice with only the look changed, so the words, colours and level
  // lines must hold in both, while the border differs.
  for (TcxLookAndFeelKind kind : {lfStandard, lfFlat}) {
    b->LookAndFeel()->SetKind(kind);
    b->Refresh();
    // The repaint needs messages to be pumped, otherwise the capture could still show the previous
    // look.
    pumpFor(50);
    TBitmap shot;
    captureClient(b, shot);
    savePng(shot, kind == lfStandard ? "filter_builder_standard" : "filter_builder_flat");
    const char* look = kind == lfStandard ? "standard" : "flat";
    // Counts the pixels of one colour inside a part. ColorToRGB is needed because system colours
    // are indexes and not real colour values, so they could not match a pixel directly.
    auto countColour = [&](const TRect& R, TColor AColor) {
      Integer n = 0;
      const uint32_t want = static_cast<uint32_t>(ColorToRGB(AColor));
      for (Integer y = R.top; y < R.bottom; ++y)
        for (Integer x = R.left; x < R.right; ++x)
          if (pixelAt(shot, x, y) == want) ++n;
      return n;
    };
    TcxGroupViewInfo* root = b->Root();
    EXPECT_GT(countColour(root->BoolOperatorRect, clRed), 0) << look << ": the Boolean operator is red";
    TcxConditionViewInfo* condition = conditionAt(b, 1);
    EXPECT_GT(countColour(condition->ItemRect, clGreen), 0) << look << ": the item is green";
    EXPECT_GT(countColour(condition->OperatorRect, clMaroon), 0) << look << ": the operator is maroon";
    // The underline: one row of the item's text is green from its first green column to its
    // last (no row of plain letters is).
    {
      const uint32_t green = static_cast<uint32_t>(ColorToRGB(clGreen));
      const TRect r = condition->ItemRect;
      // The start values make an item without any green pixel fail: last - first is then negative
      // and cannot exceed 3.
      Integer first = r.right, last = r.left - 1, longest = 0;
      for (Integer y = r.top; y < r.bottom; ++y) {
        Integer run = 0;
        for (Integer x = r.left; x < r.right; ++x) {
          if (pixelAt(shot, x, y) != green) {
            run = 0;
            continue;
          }
          first = std::min(first, x);
          last = std::max(last, x);
          // The run is counted up before it is compared, so longest is a length in pixels and not
          // a distance.
          longest = std::max(longest, ++run);
        }
      }
      EXPECT_GT(last - first, 3) << look << ": the item's text \"" << condition->ItemText << "\" is there";
      // An underline from column 10 to 49 is a run of 40, and last - first is 39, so the check
      // allows one pixel less than the full width.
      EXPECT_GE(longest, last - first) << look << ": a green line runs under the whole item";
    }
    // The level line of the first condition: from the root button's middle down to the
    // row's middle, in the checkerboard of the control colour and the dark shadow.
    const Integer x = root->ButtonRect.left + (condition->ButtonRect.right - condition->ButtonRect.left) / 2;
    const Integer top = condition->RowRect.top;
    const uint32_t face = static_cast<uint32_t>(ColorToRGB(b->Color()));
    const uint32_t dark = static_cast<uint32_t>(ColorToRGB(cl3DDkShadow));
    Integer darkCount = 0, faceCount = 0;
    // Only the upper half of the row is scanned, where the line is sure to be. With rows of 21
    // that is 10 pixels, about five of each colour in a checkerboard, so more than 2 leaves a
    // margin.
    for (Integer y = top; y < top + b->ViewInfo()->RowHeight / 2; ++y) {
      const uint32_t p = pixelAt(shot, x, y);
      // The comparison yields 0 or 1, so adding it counts the matching pixels.
      darkCount += p == dark;
      faceCount += p == face;
    }
    EXPECT_GT(darkCount, 2) << look;
    EXPECT_GT(faceCount, 2) << look << ": every other pixel of the line shows the background";
    // The blank value sits on the control colour and shows "<vazio>" in blue.
    EXPECT_GT(countColour(condition->Values()->Values(0)->ValueRect, clBlue), 0) << look;
    // The border: standard draws a sunken 2-pixel edge, flat a 1-pixel one.
    EXPECT_EQ(b->GetBorderSize(), kind == lfStandard ? 2 : 1) << look;
    // The leftmost column at half height lies on the border and away from the rows, so a pixel in
    // the background colour there would mean that no border was painted.
    EXPECT_NE(pixelAt(shot, 0, shot.Height() / 2), face) << look << ": the border is drawn";
  }
}

TEST_F(FilterControlTest, TheWordListsShowTheirEntriesInThePartsColourWithoutTheUnderline) {
  TcxFilterControl* b = makeBuilder();
  b->AddCondition(nullptr);
  b->Refresh();
  pumpUntilIdle();
  TcxConditionViewInfo* condition = conditionAt(b, 1);
  struct Case {
    const char* Name;
    TRect Part;
    TcxFilterControlPopupState State;
    TFont* Font;
  };
  // The rectangles are copied into the cases before any list is opened. They stay valid throughout
  // because each list is closed without a choice, which leaves the rows as they are.
  const Case cases[] = {
      {"Boolean operators", b->Root()->BoolOperatorRect, fpsBoolOperatorList, b->FontBoolOperator()},
      {"items", condition->ItemRect, fpsItemList, b->FontItem()},
      {"operators", condition->OperatorRect, fpsOperatorList, b->FontCondition()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    clickPart(b, c.Part);
    // The list's state may be set before its window is up, so the open popup is awaited too, and
    // then the visible window, before anything is captured.
    ASSERT_TRUE(pumpUntil([&] { return b->PopupState() == c.State && b->Combo()->GetPopupOpen(); }));
    TcxCustomEditListBox* list = b->Combo()->LookupData()->GetList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(list->Handle()) != FALSE; }));
    EXPECT_TRUE(c.Font->Style().Contains(fsUnderline)) << "the builder's own words stay underlined";
    TBitmap shot;
    captureClient(list, shot);
    const std::string path = savePng(shot, std::string("filter_builder_word_list_") + std::to_string(c.State));
    // Each row that is not the current one shows its text in the part's colour; an
    // underline would be one long run of it across the text.
    const uint32_t want = static_cast<uint32_t>(ColorToRGB(c.Font->Color()));
    Integer coloured = 0;
    for (Integer i = 0; i < list->Count(); ++i) {
      if (i == list->ItemIndex()) continue;
      const TRect row = list->ItemRect(i);
      Integer longest = 0;
      // The scan is also limited by the size of the captured bitmap, since the rectangle of an
      // entry further down a scrolling list can lie outside it.
      for (Integer y = row.top; y < row.bottom && y < shot.Height(); ++y) {
        Integer run = 0;
        for (Integer x = row.left; x < row.right && x < shot.Width(); ++x) {
          const bool on = pixelAt(shot, x, y) == want;
          coloured += on;
          // Counts neighbouring pixels along one line and starts again at each gap. Strokes of
          // letters give short runs, while an underline would give one as long as the word.
          run = on ? run + 1 : 0;
          longest = std::max(longest, run);
        }
      }
      EXPECT_LT(longest, 14) << "row " << i << " is underlined, " << path;
    }
    // Guards the check on the runs, which would also pass if the entries were not drawn or had
    // another colour.
    EXPECT_GT(coloured, 20) << "the entries are drawn in the part's colour, " << path;
    // Escape closes the list without picking an entry, so the next case starts from the same item,
    // operator and layout.
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return b->PopupState() == fpsNone; }));
  }
}

TEST_F(FilterControlTest, AnUnlinkedBuilderDrawsOnlyTheRootAndTheButtonEmbossed) {
  auto* b = New<TcxFilterControl>(form);
  b->SetParent(form);
  b->SetBounds(10, 10, 400, 200);
  // The focus is given so that the focus rectangle has a value to check: with no link it surrounds
  // the whole client area, 2 pixels in from each side, instead of a part of a row.
  b->SetFocus();
  pumpFor(50);
  TBitmap shot;
  captureClient(b, shot);
  savePng(shot, "filter_builder_unlinked");
  EXPECT_EQ(b->RowCount(), 1);
  EXPECT_EQ(b->ViewInfo()->AddConditionButtonState, cxbsDisabled);
  EXPECT_EQ(b->Root()->ButtonState, cxbsDisabled);
  TRect frame = b->ClientBounds();
  InflateRect(&frame, -2, -2);
  EXPECT_EQ(rectText(b->ViewInfo()->FocusRect), rectText(frame));
  // The Boolean operator is embossed: highlight and shadow, no red.
  const TRect& r = b->Root()->BoolOperatorRect;
  Integer red = 0, shadow = 0;
  for (Integer y = r.top; y < r.bottom; ++y)
    for (Integer x = r.left; x < r.right; ++x) {
      // A disabled word is drawn in two system colours. The shadow must be present, so that the
      // absence of red cannot simply mean that nothing was painted.
      red += pixelAt(shot, x, y) == static_cast<uint32_t>(ColorToRGB(clRed));
      shadow += pixelAt(shot, x, y) == static_cast<uint32_t>(ColorToRGB(clBtnShadow));
    }
  EXPECT_EQ(red, 0);
  EXPECT_GT(shadow, 0);
  // Clicks do nothing.
  clickAt(b, guitest::centreOf(b->ViewInfo()->AddConditionRect));
  EXPECT_EQ(b->RowCount(), 1);
}

// ---------------------------------------------------------------------------------------
// The link and the dialog.

TEST_F(FilterControlTest, TheViewOffersItsFilterableItemsByIDAndADestroyedLinkIsLetGo) {
  IcxFilterControl* link = Supports<IcxFilterControl>(view);
  ASSERT_NE(link, nullptr);
  // One item for each of the five columns in the query, with indexes in the same order as the
  // select list.
  ASSERT_EQ(link->GetItemCount(), 5);
  EXPECT_EQ(link->GetItemCaption(1), column("regiao")->Caption());
  // The link stands for an item by its ID carried in a pointer, not by the address of the column.
  // Saved filters name items the same way.
  EXPECT_EQ(link->GetItemLink(3), reinterpret_cast<TObject*>(static_cast<intptr_t>(column("renda")->ID())));
  EXPECT_EQ(link->GetItemProperties(1), column("regiao")->GetProperties());
  // Compares addresses: the builder is given the view's own criteria object and not a copy.
  EXPECT_EQ(link->GetCriteria(), filter());
  EXPECT_EQ(link->GetItemFieldName(0), "");
  // The builder takes over the view's filter, shows it by caption and hands it back.
  filter()->AddItem(nullptr, column("moradores"), foGreaterEqual, Variant(3), "3");
  // Created after the item was added, so linking alone has to bring the condition into the
  // builder.
  TcxFilterControl* b = makeBuilder();
  ASSERT_EQ(b->RowCount(), 2);
  EXPECT_EQ(conditionAt(b, 1)->ItemText, column("moradores")->Caption());
  EXPECT_EQ(conditionAt(b, 1)->Operator, bokGreaterEqual);
  EXPECT_NE(b->GetFilterCaption().find(column("moradores")->Caption()), std::string::npos) << b->GetFilterCaption();
  // A component without the interface is ignored.
  b->SetLinkComponent(form);
  // The form is refused and the earlier link stays in place; it is not cleared.
  EXPECT_EQ(b->LinkComponent(), view);
  // Destroys the view while the builder is still linked to it. The interface pointer obtained
  // above belongs to the view and must not be used from here on.
  delete view;
  // Cleared so that nothing in the fixture reaches the destroyed view through this pointer.
  view = nullptr;
  EXPECT_EQ(b->LinkComponent(), nullptr);
  EXPECT_FALSE(b->IsLinked());
  EXPECT_EQ(b->RowCount(), 1);
}

// The dialog shows its own icon (the form's, not the application's): a funnel on its
// caption and in the task switcher.
TEST_F(FilterControlTest, TheDialogShowsItsOwnIcon) {
  HICON shown = nullptr;
  bool own = false;
  BuilderDialogDriver driver(form, {[&](TfmFilterControlDialog* d) {
    // Asks the window for its icon by message, which gives the one really in use for the window
    // and not only the one stored in the form.
    shown = reinterpret_cast<HICON>(SendMessageA(d->Handle(), WM_GETICON, ICON_BIG, 0));
    // An empty icon is ruled out first, so that two missing icons could not count as a match.
    own = !d->Icon()->Empty() && shown == d->Icon()->Handle();
    TBitmap shot;
    captureWindow(d->Handle(), shot);
    savePng(shot, "filter_builder_dialog_icon");
    // Ends the dialog without applying anything, as this test is only about the icon.
    d->SetModalResult(mrCancel);
  }});
  view->Filtering()->RunCustomizeDialog(nullptr);
  ASSERT_TRUE(driver.Ran);
  EXPECT_NE(shown, nullptr) << "the window has an icon";
  EXPECT_TRUE(own) << "and it is the dialog's own, read from its stored description";
}

// OK whose apply fails (a value the item cannot hold) keeps the dialog open with the
// builder's message and applies nothing; once the value is mended, OK applies and closes.
TEST_F(FilterControlTest, OkAfterAFailedApplyKeepsTheDialogOpenAndAppliesNothing) {
  // Both flags start with the value the test does not want, so a step that stops early makes the
  // expectations fail instead of passing unnoticed.
  bool openAfterFailure = false, filteredAfterFailure = true;
  std::vector<std::string> messages;
  // There are two steps on the same open dialog: the first makes OK fail and records the state,
  // the second corrects the value and closes it.
  BuilderDialogDriver driver(form, {[&](TfmFilterControlDialog* d) {
                                      auto* b = d->FilterControl();
                                      clickPart(b, b->ViewInfo()->AddConditionRect);
                                      chooseItem(b, conditionAt(b, 1), "moradores");
                                      // Typed and refused at Enter, the value stays as typed.
                                      TcxConditionViewInfo* c = conditionAt(b, 1);
                                      clickPart(b, c->Values()->Values(0)->ValueRect);
                                      pumpUntil([&] { return b->ValueEditor() != nullptr; });
                                      typeText("abc");
                                      pressKey(VK_RETURN);
                                      pumpUntil([&] { return !boxes().Calls().empty(); });
                                      expectBoxes();
                                      // The editor still holds "abc" at this point, so OK has to
                                      // take in the same bad value again before it could apply
                                      // anything.
                                      clickAt(d->btOk, TPoint{10, 10});
                                      pumpUntil([&] { return !boxes().Calls().empty(); });
                                      for (const auto& call : boxes().Calls()) messages.push_back(call.Text);
                                      expectBoxes();
                                      // A modal result of mrNone means that the dialog has not
                                      // been asked to close. Visibility alone would not show that,
                                      // because the window could still be up with its closing
                                      // under way.
                                      openAfterFailure = d->Visible() && d->ModalResult() == mrNone;
                                      filteredAfterFailure = filter()->Active() && filter()->Root()->Count() > 0;
                                    },
                                    [&](TfmFilterControlDialog* d) {
                                      auto* b = d->FilterControl();
                                      // The editor still holds the refused text: the user mends it.
                                      ASSERT_NE(b->ValueEditor(), nullptr);
                                      // End puts the caret behind the refused text, and three
                                      // Backspaces remove the three letters of "abc" before the
                                      // correct value is typed.
                                      pressKey(VK_END);
                                      for (int k = 0; k < 3; ++k) pressKey(VK_BACK);
                                      typeText("3");
                                      pressKey(VK_RETURN);
                                      // The editor closes only when the new value is accepted, so
                                      // OK is clicked with nothing left to refuse.
                                      pumpUntil([&] { return b->ValueEditor() == nullptr; });
                                      clickAt(d->btOk, TPoint{10, 10});
                                    }});
  view->Filtering()->RunCustomizeDialog(nullptr);
  ASSERT_TRUE(driver.Ran);
  EXPECT_FALSE(messages.empty()) << "the failure was told";
  EXPECT_TRUE(openAfterFailure) << "the failed OK left the dialog open";
  EXPECT_FALSE(filteredAfterFailure) << "and applied nothing";
  EXPECT_TRUE(filter()->Active()) << "the mended filter is applied by the second OK";
  EXPECT_EQ(filter()->Root()->Count(), 1);
}

TEST_F(FilterControlTest, ApplyKeepsTheDialogOpenCancelKeepsWhatWasAppliedAndTheNextDialogOpensWhereTheLastClosed) {
  TRect firstBounds{0, 0, 0, 0}, secondBounds{0, 0, 0, 0};
  bool filteredWhileOpen = false;
  // Held by a pointer so that it can be destroyed in the middle of the test, before the driver for
  // the second dialog is created.
  auto first = std::make_unique<BuilderDialogDriver>(form, std::vector<BuilderDialogDriver::Step>{[&](TfmFilterControlDialog* d) {
    // Read before the dialog is moved below, so these are the bounds it chose for itself.
    firstBounds = d->BoundsRect();
    EXPECT_EQ(d->btSave->Caption(), "&Salvar como...");
    EXPECT_EQ(d->btOpen->Caption(), "&Abrir...");
    EXPECT_EQ(d->btApply->Caption(), "&Aplicar");
    EXPECT_EQ(d->btCancel->Caption(), "Cancelar");
    auto* b = d->FilterControl();
    clickPart(b, b->ViewInfo()->AddConditionRect);
    chooseItem(b, conditionAt(b, 1), "moradores");
    typeValue(b, conditionAt(b, 1), 0, "2");
    clickAt(d->btApply, TPoint{10, 10});
    // Checked inside the step, since only there is it certain that the filter took effect while
    // the dialog was still open.
    filteredWhileOpen = d->Visible() && filter()->Active() && filter()->Root()->Count() == 1;
    // The arguments are left, top, width and height, so the dialog then covers 100, 80 to 700,
    // 480, which is the rectangle expected of the second dialog.
    d->SetBounds(100, 80, 600, 400);
    pumpFor(30);
    pressKey(VK_ESCAPE);
  }});
  view->Filtering()->RunCustomizeDialog(nullptr);
  EXPECT_TRUE(first->Ran);
  // The first driver has to go before the second is made, so that only one of them waits for the
  // next dialog.
  first.reset();
  EXPECT_TRUE(filteredWhileOpen) << "Apply puts the filter in effect and keeps the dialog open";
  EXPECT_EQ(filter()->Root()->Count(), 1) << "Cancel does not undo the applied filter";
  const TRect screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Width and height are compared as numbers because the centring check below uses the same 526.
  // On a screen 1920 wide, for example, the left edge would be (1920 - 526) / 2 = 697.
  EXPECT_EQ(firstBounds.right - firstBounds.left, 526);
  EXPECT_EQ(firstBounds.bottom - firstBounds.top, 363);
  EXPECT_EQ(firstBounds.left, (screen.right - 526) / 2) << "the first dialog is centred";
  // The second dialog is only opened, measured and cancelled. Its bounds have to come from the
  // first one, as nothing here moves it.
  BuilderDialogDriver second(form, {[&](TfmFilterControlDialog* d) {
    secondBounds = d->BoundsRect();
    d->SetModalResult(mrCancel);
  }});
  view->Filtering()->RunCustomizeDialog(nullptr);
  EXPECT_TRUE(second.Ran);
  EXPECT_EQ(rectText(secondBounds), rectText(TRect{100, 80, 700, 480}));
}
