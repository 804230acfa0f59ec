// The common controls under real windows: tree view (navigation, saving and loading,
// selection), page control (pages and their tabs, switching, the controls of a page out of
// sight), rich edit (rich-text files, also while it draws its own lines) and progress bar.
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ControlsTestTypes.h"
#include "GuiTestHelpers.h"
#include "GuiTestSupport.h"
#include "TestFramework.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"

using namespace guitest;

namespace {

// The bytes of a file (a path as the program's file functions take it).
std::string readFile(const std::string& path) {
  TFileStream in(path, fmOpenRead | fmShareDenyNone);
  std::string bytes(static_cast<size_t>(in.Size()), '\0');
  if (!bytes.empty()) in.ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  return bytes;
}

// The texts of the tree's nodes in pre-order (GetFirstNode, GetNext).
std::vector<std::string> preOrder(TTreeNodes* nodes) {
  std::vector<std::string> v;
  for (TTreeNode* n = nodes->GetFirstNode(); n; n = n->GetNext()) v.push_back(n->Text());
  return v;
}

// The tree
//   Raiz
//     Estrato 1
//       Unidade a
//     Estrato 2
//   Outra
struct SampleTree {
  TTreeNode* root;
  TTreeNode* first;
  TTreeNode* leaf;
  TTreeNode* second;
  TTreeNode* other;
};

SampleTree buildSampleTree(TTreeNodes* nodes) {
  SampleTree t;
  t.root = nodes->Add(nullptr, "Raiz");
  t.other = nodes->Add(t.root, "Outra");
  t.first = nodes->AddChild(t.root, "Estrato 1");
  t.second = nodes->AddChild(t.root, "Estrato 2");
  t.leaf = nodes->AddChild(t.first, "Unidade a");
  return t;
}

class TTreeLog : public TObject {
  RTL_DECLARE_CLASS(TTreeLog, TObject)
public:
  std::vector<std::string> Events;
  bool Allow = true;
  void Changing(TObject*, TTreeNode* Node, bool& AllowChange) {
    Events.push_back("Changing " + (Node ? Node->Text() : std::string("nil")));
    AllowChange = Allow;
  }
  void Change(TObject*, TTreeNode* Node) { Events.push_back("Change " + (Node ? Node->Text() : std::string("nil"))); }
  void Deletion(TObject*, TTreeNode* Node) { Events.push_back("Deletion " + Node->Text()); }
  void Expanded(TObject*, TTreeNode* Node) { Events.push_back("Expanded " + Node->Text()); }
};

}  // namespace

RTL_IMPLEMENT_CLASS(TTreeLog)

class ComCtrlsTest : public GuiTest {};

// ---------------------------------------------------------------------------------------
// Tree view.

TEST_F(ComCtrlsTest, TreeNavigationWalksThePreOrderAndTheSiblings) {
  TObjectPtr<TTreeView> tree(New<TTreeView>(nullptr));
  SampleTree t = buildSampleTree(tree->Items());
  EXPECT_EQ(preOrder(tree->Items()),
            (std::vector<std::string>{"Raiz", "Estrato 1", "Unidade a", "Estrato 2", "Outra"}));
  EXPECT_EQ(tree->Items()->Count(), 5);
  EXPECT_EQ(tree->Items()->Item(2), t.leaf);
  EXPECT_EQ(t.root->getFirstChild(), t.first);
  EXPECT_EQ(t.first->getNextSibling(), t.second);
  EXPECT_EQ(t.second->getNextSibling(), nullptr);
  EXPECT_EQ(t.leaf->Parent(), t.first);
  EXPECT_EQ(t.leaf->Level(), 2);
  EXPECT_EQ(t.root->Count(), 2);
  EXPECT_EQ(t.second->Index(), 1);
  EXPECT_EQ(t.other->AbsoluteIndex(), 4);
  EXPECT_EQ(t.other->GetPrev(), t.second) << "GetPrev goes back through the pre-order";
  EXPECT_EQ(t.first->GetPrev(), t.root);
  EXPECT_TRUE(t.leaf->HasAsParent(t.root));
  EXPECT_FALSE(t.root->HasAsParent(t.leaf));
}

TEST_F(ComCtrlsTest, TreeIndexOutOfRangeRaisesTheListError) {
  TObjectPtr<TTreeView> tree(New<TTreeView>(nullptr));
  SampleTree t = buildSampleTree(tree->Items());
  EXPECT_EQ(RaisedMessage<EListError>([&] { tree->Items()->Item(5); }), "List index out of bounds (5)");
  EXPECT_EQ(RaisedMessage<ETreeViewError>([&] { tree->Items()->Item(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(RaisedMessage<ETreeViewError>([&] { t.root->Item(2); }), "List index out of bounds (2)");
}

TEST_F(ComCtrlsTest, TreeSaveToFileWritesATabPerLevelTheTextAndCRLF) {
  TForm* form = own(newForm());
  TTreeView* tree = New<TTreeView>(form);
  tree->SetParent(form);
  buildSampleTree(tree->Items());
  tree->Items()->AddChild(tree->Items()->Item(3), "Seleção não proporcional");
  showAndActivate(form);
  std::string path = tempFile("tree.txt");
  tree->SaveToFile(path);
  std::string expected =
      "Raiz\r\n\tEstrato 1\r\n\t\tUnidade a\r\n\tEstrato 2\r\n\t\tSele\xE7\xE3o n\xE3o proporcional\r\nOutra\r\n";
  std::string written = readFile(path);
  EXPECT_EQ(written, expected);
  TMemoryStream stream;
  tree->SaveToStream(&stream);
  EXPECT_EQ(std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())), expected);
  DeleteFileA(path.c_str());
}

TEST_F(ComCtrlsTest, TreeLoadFromFileRebuildsTheTreeAndRefusesAJumpOfTwoLevels) {
  TObjectPtr<TTreeView> tree(New<TTreeView>(nullptr));
  TStringStream good("A\r\n\tA1\r\n\t\tA11\r\n\tA2\r\nB\r\n");
  tree->LoadFromStream(&good);
  EXPECT_EQ(preOrder(tree->Items()), (std::vector<std::string>{"A", "A1", "A11", "A2", "B"}));
  EXPECT_EQ(tree->Items()->Item(2)->Level(), 2);
  EXPECT_EQ(tree->Items()->Item(4)->Level(), 0);
  TStringStream bad("A\r\n\t\tA11\r\n");
  EXPECT_EQ(RaisedMessage<ETreeViewError>([&] { tree->LoadFromStream(&bad); }), "Invalid level (2) for item \"A11\"");
}

TEST_F(ComCtrlsTest, TreeSaveToAnUnwritablePathRaisesAClearError) {
  TObjectPtr<TTreeView> tree(New<TTreeView>(nullptr));
  buildSampleTree(tree->Items());
  std::string message = RaisedMessage<EFCreateError>([&] { tree->SaveToFile("Z:\\no-such-folder\\tree.txt"); });
  EXPECT_NE(message.find("Cannot create file"), std::string::npos) << message;
  EXPECT_NE(message.find("tree.txt"), std::string::npos) << message;
}

TEST_F(ComCtrlsTest, NodesMadeBeforeTheWindowShowInItAndKeepTheirStateAcrossANewWindow) {
  TForm* form = own(newForm());
  TTreeView* tree = New<TTreeView>(form);
  SampleTree t = buildSampleTree(tree->Items());
  t.root->Expand(false);
  tree->SetSelected(t.second);
  tree->SetParent(form);
  showAndActivate(form);
  EXPECT_EQ(SendMessageA(tree->Handle(), TVM_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(SendMessageA(tree->Handle(), TVM_GETINDENT, 0, 0), 19) << "the default indent reaches the window";
  EXPECT_TRUE(t.root->Expanded());
  EXPECT_FALSE(t.first->Expanded());
  EXPECT_EQ(tree->Selected(), t.second);
  EXPECT_EQ(tree->Items()->GetNode(t.leaf->ItemId()), t.leaf);
  HWND first = tree->Handle();
  tree->SetBorderStyle(bsNone);
  EXPECT_NE(tree->Handle(), first);
  EXPECT_EQ(SendMessageA(tree->Handle(), TVM_GETCOUNT, 0, 0), 5);
  EXPECT_TRUE(t.root->Expanded());
  EXPECT_EQ(tree->Selected(), t.second);
  char text[64] = {};
  TVITEMA item{};
  item.hItem = t.leaf->ItemId();
  item.mask = TVIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(tree->Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(text, "Unidade a");
}

TEST_F(ComCtrlsTest, TreeSelectionAsksOnChangingWhichMayRefuseAndClickSelectsTheNodeUnderTheMouse) {
  TForm* form = own(newForm());
  TObjectPtr<TTreeLog> log(new TTreeLog());
  TTreeView* tree = New<TTreeView>(form);
  tree->SetParent(form);
  tree->SetBounds(10, 10, 200, 150);
  SampleTree t = buildSampleTree(tree->Items());
  tree->FullExpand();
  tree->SetOnChanging(TTVChangingEvent(log.get(), &TTreeLog::Changing));
  tree->SetOnChange(TTVChangedEvent(log.get(), &TTreeLog::Change));
  showAndActivate(form);
  log->Events.clear();  // the focused tree selected its first node by itself
  tree->SetSelected(t.first);
  EXPECT_EQ(log->Events, (std::vector<std::string>{"Changing Estrato 1", "Change Estrato 1"}));
  log->Events.clear();
  log->Allow = false;
  tree->SetSelected(t.second);
  EXPECT_EQ(tree->Selected(), t.first) << "OnChanging refused the change";
  EXPECT_EQ(log->Events, std::vector<std::string>{"Changing Estrato 2"});
  log->Events.clear();
  log->Allow = true;
  TRect r = t.leaf->DisplayRect(true);
  clickAt(tree, guitest::centreOf(r));
  EXPECT_EQ(tree->Selected(), t.leaf);
  EXPECT_EQ(log->Events, (std::vector<std::string>{"Changing Unidade a", "Change Unidade a"}));
  EXPECT_EQ(tree->GetNodeAt((r.left + r.right) / 2, (r.top + r.bottom) / 2), t.leaf);
  EXPECT_TRUE(tree->GetHitTestInfoAt((r.left + r.right) / 2, (r.top + r.bottom) / 2).Contains(htOnLabel));
}

TEST_F(ComCtrlsTest, DeletingANodeReportsItsChildrenFirstAndTakesItOutOfTheWindow) {
  TForm* form = own(newForm());
  TObjectPtr<TTreeLog> log(new TTreeLog());
  TTreeView* tree = New<TTreeView>(form);
  tree->SetParent(form);
  SampleTree t = buildSampleTree(tree->Items());
  tree->SetOnDeletion(TTVExpandedEvent(log.get(), &TTreeLog::Deletion));
  showAndActivate(form);
  t.root->Delete();
  EXPECT_EQ(log->Events,
            (std::vector<std::string>{"Deletion Unidade a", "Deletion Estrato 1", "Deletion Estrato 2", "Deletion Raiz"}));
  EXPECT_EQ(preOrder(tree->Items()), std::vector<std::string>{"Outra"});
  EXPECT_EQ(SendMessageA(tree->Handle(), TVM_GETCOUNT, 0, 0), 1);
  tree->Items()->Clear();
  EXPECT_EQ(tree->Items()->Count(), 0);
  EXPECT_EQ(tree->Items()->GetFirstNode(), nullptr);
}

TEST_F(ComCtrlsTest, TextSortedTreeInsertsInOrderAndMoveToCarriesTheChildren) {
  TForm* form = own(newForm());
  TTreeView* tree = New<TTreeView>(form);
  tree->SetParent(form);
  tree->HandleNeeded();
  tree->SetSortType(stText);
  for (const char* s : {"pera", "Abacaxi", "maçã"}) tree->Items()->Add(nullptr, s);
  EXPECT_EQ(preOrder(tree->Items()), (std::vector<std::string>{"Abacaxi", "maçã", "pera"}));
  tree->SetSortType(stNone);
  TTreeNode* pera = tree->Items()->Item(2);
  tree->Items()->AddChild(pera, "casca");
  pera->MoveTo(tree->Items()->Item(0), naAddChild);
  EXPECT_EQ(preOrder(tree->Items()), (std::vector<std::string>{"Abacaxi", "pera", "casca", "maçã"}));
  EXPECT_EQ(pera->Level(), 1);
  HTREEITEM parentInWindow =
      reinterpret_cast<HTREEITEM>(SendMessageA(tree->Handle(), TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(pera->ItemId())));
  EXPECT_EQ(parentInWindow, tree->Items()->Item(0)->ItemId()) << "the window moved the item too";
  EXPECT_EQ(RaisedMessage<ETreeViewError>([&] { tree->Items()->Item(0)->MoveTo(pera, naAddChild); }),
            "A node cannot be moved into itself");
}

// ---------------------------------------------------------------------------------------
// Page control.

namespace {

class TPageLog : public TObject {
  RTL_DECLARE_CLASS(TPageLog, TObject)
public:
  std::vector<std::string> Events;
  bool Allow = true;
  TPageControl* Pages = nullptr;
  void Changing(TObject*, bool& AllowChange) {
    Events.push_back("Changing from " + Pages->ActivePage()->Caption());
    AllowChange = Allow;
  }
  void Change(TObject*) { Events.push_back("Change to " + Pages->ActivePage()->Caption()); }
};

struct ThreePages {
  TPageControl* control;
  TTabSheet* sheets[3];
};

ThreePages makePages(TForm* form) {
  ThreePages p;
  p.control = New<TPageControl>(form);
  p.control->SetParent(form);
  p.control->SetBounds(10, 10, 300, 200);
  const char* captions[] = {"Dados", "Estratos", "Resultado"};
  for (int i = 0; i < 3; ++i) {
    p.sheets[i] = New<TTabSheet>(form);
    p.sheets[i]->SetCaption(captions[i]);
    p.sheets[i]->SetPageControl(p.control);
  }
  return p;
}

}  // namespace

RTL_IMPLEMENT_CLASS(TPageLog)

TEST_F(ComCtrlsTest, PagesGetOneTabEachInPageOrderAndTheFirstBecomesActive) {
  TForm* form = own(newForm(400, 300));
  ThreePages p = makePages(form);
  EXPECT_EQ(p.control->PageCount(), 3);
  EXPECT_EQ(p.control->ActivePage(), p.sheets[0]);
  EXPECT_EQ(p.control->Tabs()->Text(), "Dados\r\nEstratos\r\nResultado\r\n");
  p.sheets[1]->SetTabVisible(false);
  EXPECT_EQ(p.control->Tabs()->Text(), "Dados\r\nResultado\r\n");
  EXPECT_EQ(p.sheets[1]->TabIndex(), -1);
  EXPECT_EQ(p.sheets[2]->TabIndex(), 1);
  p.sheets[1]->SetTabVisible(true);
  p.sheets[2]->SetPageIndex(0);
  EXPECT_EQ(p.control->Tabs()->Text(), "Resultado\r\nDados\r\nEstratos\r\n");
  EXPECT_EQ(p.control->Pages(0), p.sheets[2]);
  EXPECT_EQ(SendMessageA(p.control->Handle(), TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(RaisedMessage<EListError>([&] { p.control->Pages(3); }), "List index out of bounds (3)");
  p.sheets[1]->Free();
  EXPECT_EQ(p.control->PageCount(), 2);
  EXPECT_EQ(p.control->Tabs()->Text(), "Resultado\r\nDados\r\n");
}

TEST_F(ComCtrlsTest, ClickingATabAsksOnChangingWhichMayKeepThePage) {
  TForm* form = own(newForm(400, 300));
  ThreePages p = makePages(form);
  TObjectPtr<TPageLog> log(new TPageLog());
  log->Pages = p.control;
  p.control->SetOnChanging(TTabChangingEvent(log.get(), &TPageLog::Changing));
  p.control->SetOnChange(TNotifyEvent(log.get(), &TPageLog::Change));
  showAndActivate(form);
  auto clickTab = [&](Integer i) {
    TRect r = p.control->TabRect(i);
    clickAt(p.control, guitest::centreOf(r));
  };
  log->Allow = false;
  clickTab(1);
  EXPECT_EQ(p.control->ActivePage(), p.sheets[0]);
  EXPECT_EQ(p.control->TabIndex(), 0);
  EXPECT_EQ(log->Events, std::vector<std::string>{"Changing from Dados"});
  log->Events.clear();
  log->Allow = true;
  clickTab(1);
  EXPECT_EQ(p.control->ActivePage(), p.sheets[1]);
  EXPECT_EQ(log->Events, (std::vector<std::string>{"Changing from Dados", "Change to Estratos"}));
  EXPECT_TRUE(p.sheets[1]->Visible());
  EXPECT_FALSE(p.sheets[0]->Visible());
  EXPECT_TRUE(IsWindowVisible(p.sheets[1]->Handle()));
  log->Events.clear();
  p.control->SetActivePageIndex(2);
  EXPECT_EQ(p.control->ActivePage(), p.sheets[2]);
  EXPECT_EQ(p.control->TabIndex(), 2);
  EXPECT_TRUE(log->Events.empty()) << "a page set in code fires no events";
  p.control->SelectNextPage(true);
  EXPECT_EQ(p.control->ActivePage(), p.sheets[0]) << "the next page wraps round";
  EXPECT_EQ(log->Events, (std::vector<std::string>{"Changing from Resultado", "Change to Dados"}));
}

// Right moves to the next tab; the tabs still answer the mouse afterwards, on every tab,
// the one clicked before Right included.
TEST_F(ComCtrlsTest, ClicksChangeThePageAfterRightChoseATab) {
  TForm* form = own(newForm(400, 300));
  ThreePages p = makePages(form);
  TObjectPtr<TPageLog> log(new TPageLog());
  log->Pages = p.control;
  p.control->SetOnChange(TNotifyEvent(log.get(), &TPageLog::Change));
  showAndActivate(form);
  auto clickTab = [&](Integer i) {
    TRect r = p.control->TabRect(i);
    clickAt(p.control, guitest::centreOf(r));
  };
  clickTab(1);
  ASSERT_EQ(GetFocus(), p.control->Handle());
  pressKey(VK_RIGHT);
  EXPECT_EQ(p.control->ActivePage(), p.sheets[2]);
  for (Integer i : {0, 1, 2}) {
    clickTab(i);
    EXPECT_EQ(p.control->ActivePage(), p.sheets[i]) << "a click on tab " << i;
    EXPECT_EQ(p.control->TabIndex(), i);
  }
  EXPECT_EQ(log->Events, (std::vector<std::string>{"Change to Estratos", "Change to Resultado", "Change to Dados",
                                                   "Change to Estratos", "Change to Resultado"}));
}

namespace {

class TTabPainter : public TObject {
  RTL_DECLARE_CLASS(TTabPainter, TObject)
public:
  std::vector<std::pair<Integer, bool>> Drawn;  // tab, active
  void DrawTab(TCustomTabControl* Control, Integer TabIndex, const TRect& Rect, bool Active) {
    Drawn.emplace_back(TabIndex, Active);
    Control->Canvas()->Brush()->SetColor(Active ? clRed : clBlue);
    Control->Canvas()->FillRect(Rect);
  }
};

}  // namespace

RTL_IMPLEMENT_CLASS(TTabPainter)

TEST_F(ComCtrlsTest, TabsFollowStyleOwnerDrawAndTheirPagesImages) {
  TForm* form = own(newForm(400, 300));
  ThreePages p = makePages(form);
  TObjectPtr<TTabPainter> painter(new TTabPainter());
  TObjectPtr<TImageList> images(New<TImageList>(nullptr));
  p.sheets[0]->SetImageIndex(-1);
  p.sheets[2]->SetImageIndex(4);
  p.control->SetImages(images.get());
  p.control->SetStyle(tsFlatButtons);
  p.control->SetOwnerDraw(true);
  p.control->SetOnDrawTab(TDrawTabEvent(painter.get(), &TTabPainter::DrawTab));
  showAndActivate(form);
  LONG style = GetWindowLongA(p.control->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & TCS_BUTTONS);
  EXPECT_TRUE(style & TCS_FLATBUTTONS);
  EXPECT_TRUE(style & TCS_OWNERDRAWFIXED);
  EXPECT_EQ(p.control->Tabs()->Count(), 3) << "the tabs came back in the new window";
  TCITEMA item{};
  item.mask = TCIF_IMAGE;
  SendMessageA(p.control->Handle(), TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iImage, 4) << "a tab shows its page's image";
  SendMessageA(p.control->Handle(), TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iImage, -1);
  bool activeDrawn = false, otherDrawn = false;
  for (auto& [tab, active] : painter->Drawn) {
    activeDrawn = activeDrawn || (tab == 0 && active);
    otherDrawn = otherDrawn || (tab == 1 && !active);
  }
  EXPECT_TRUE(activeDrawn && otherDrawn) << "OnDrawTab draws the active and the other tabs";
  TBitmap shot;
  captureClient(p.control, shot);
  TRect second = p.control->TabRect(1);
  EXPECT_EQ(pixelAt(shot, (second.left + second.right) / 2, (second.top + second.bottom) / 2), 0xFF0000u)
      << "the owner-drawn tab shows the handler's colour";
}

TEST_F(ComCtrlsTest, PagesFillTheAreaBelowTheTabs) {
  TForm* form = own(newForm(400, 300));
  ThreePages p = makePages(form);
  showAndActivate(form);
  TRect display = p.control->DisplayRect();
  EXPECT_GT(display.top, 10) << "the tabs take the top";
  for (TTabSheet* sheet : p.sheets) {
    TRect r = sheet->BoundsRect();
    EXPECT_TRUE(EqualRect(&r, &display)) << sheet->Caption() << " is not at the display area";
  }
  p.control->SetTabPosition(tpBottom);
  TRect bottom = p.control->DisplayRect();
  EXPECT_LT(bottom.top, display.top);
  TRect sheet = p.sheets[0]->BoundsRect();
  EXPECT_TRUE(EqualRect(&sheet, &bottom));
}

namespace {

// A panel that counts the new sizes its window is given (the system also tells a window's size
// when it first shows, which is no new one).
class TSizeCountingPanel : public TPanel {
public:
  explicit TSizeCountingPanel(TComponent* AOwner) : TPanel(AOwner) {}
  int Sizes = 0;
  // Counts from now on, from the size the window has.
  void Restart() {
    RECT r;
    ::GetClientRect(Handle(), &r);
    Sizes = 0;
    last_ = MAKELPARAM(r.right, r.bottom);
  }

protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_SIZE && Message.LParam != last_) {
      ++Sizes;
      last_ = Message.LParam;
    }
    TPanel::WndProc(Message);
  }

private:
  LPARAM last_ = -1;
};

}  // namespace

// The window resized by dragging its right border while the first page is in front: the
// controls of the pages out of sight are not laid out again at each new width (a rich edit
// lays out its whole text for each), and a page shown by a click on its tab places its control
// once, at the page's present size.
TEST_F(ComCtrlsTest, AHiddenPagesControlIsSizedWhenThePageShowsAndNotAtEachResize) {
  TForm* form = own(newForm(400, 300));
  ThreePages p = makePages(form);
  p.control->SetAlign(alClient);
  std::vector<TSizeCountingPanel*> panels;
  for (TTabSheet* sheet : p.sheets) {
    auto* panel = New<TSizeCountingPanel>(form);
    panel->SetParent(sheet);
    panel->SetAlign(alClient);
    panels.push_back(panel);
  }
  showAndActivate(form);
  ASSERT_EQ(p.control->ActivePage(), p.sheets[0]);
  ASSERT_TRUE(pumpUntilIdle());
  for (TSizeCountingPanel* panel : panels) panel->Restart();

  for (int step : {120, -60}) {
    RECT frame;
    GetWindowRect(form->Handle(), &frame);
    const TPoint border{frame.right - 2, (frame.top + frame.bottom) / 2};
    ASSERT_EQ(SendMessageA(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(border.x, border.y)), HTRIGHT);
    const Integer width = form->Width();
    dragWithOwnInput(border, TPoint{border.x + step, border.y});
    ASSERT_TRUE(pumpUntil([&] { return form->Width() == width + step; })) << "the window takes the drag";
    ASSERT_TRUE(pumpUntilIdle());
  }
  EXPECT_GT(panels[0]->Sizes, 0) << "the page in front follows the window";
  EXPECT_EQ(panels[1]->Sizes, 0) << "a page out of sight";
  EXPECT_EQ(panels[2]->Sizes, 0) << "a page out of sight";

  clickAt(p.control, centreOf(p.control->TabRect(p.sheets[2]->TabIndex())));
  ASSERT_EQ(p.control->ActivePage(), p.sheets[2]);
  ASSERT_TRUE(pumpUntilIdle());
  EXPECT_EQ(panels[2]->Sizes, 1) << "sized once when its page shows";
  RECT page, shown;
  GetClientRect(p.sheets[2]->Handle(), &page);
  GetClientRect(panels[2]->Handle(), &shown);
  EXPECT_EQ(rectText(shown), rectText(page)) << "the control fills its page";
  const TRect bounds = panels[2]->BoundsRect();
  EXPECT_EQ(rectText(bounds), rectText(page));
  EXPECT_EQ(panels[1]->Sizes, 0) << "the other page is still out of sight";
}

// ---------------------------------------------------------------------------------------
// Rich edit.

namespace {

// Whether every '{' of Rtf has its '}' (escaped braces aside).
bool bracesBalance(const std::string& Rtf) {
  int depth = 0;
  for (size_t i = 0; i < Rtf.size(); ++i) {
    if (Rtf[i] == '\\') {
      ++i;
      continue;
    }
    if (Rtf[i] == '{') ++depth;
    if (Rtf[i] == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

}  // namespace

TEST_F(ComCtrlsTest, RichEditSavesRtfThatLoadsBackTheSameLinesWithAccents) {
  TForm* form = own(newForm(400, 300));
  TRichEdit* rich = New<TRichEdit>(form);
  rich->SetParent(form);
  rich->SetBounds(5, 5, 380, 120);
  std::vector<std::string> lines = {"Seleção de estratos", "Amostragem não proporcional", "Ótima: n = 120"};
  for (const std::string& l : lines) rich->Lines()->Add(l);
  EXPECT_EQ(linesOf(rich->Lines()), lines);
  std::string path = tempFile("estratos.rtf");
  rich->Lines()->SaveToFile(path);
  std::string rtf = readFile(path);
  ASSERT_FALSE(rtf.empty());
  EXPECT_EQ(rtf.compare(0, 6, "{\\rtf1"), 0) << rtf.substr(0, 40);
  EXPECT_TRUE(bracesBalance(rtf)) << rtf;
  EXPECT_NE(rtf.find("\\'e7\\'e3o"), std::string::npos) << "ç and ã are written as RTF escapes: " << rtf;
  TRichEdit* other = New<TRichEdit>(form);
  other->SetParent(form);
  other->SetBounds(5, 130, 380, 120);
  other->Lines()->LoadFromFile(path);
  EXPECT_EQ(linesOf(other->Lines()), lines);
  DeleteFileA(path.c_str());
}

TEST_F(ComCtrlsTest, RichEditWithPlainTextSavesAndLoadsText) {
  TForm* form = own(newForm());
  TRichEdit* rich = New<TRichEdit>(form);
  rich->SetParent(form);
  rich->SetPlainText(true);
  rich->Lines()->Add("um");
  rich->Lines()->Add("dois");
  TMemoryStream stream;
  rich->Lines()->SaveToStream(&stream);
  std::string text(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  EXPECT_EQ(text.find("\\rtf"), std::string::npos) << text;
  EXPECT_NE(text.find("um"), std::string::npos);
  rich->Lines()->Delete(0);
  rich->Lines()->Insert(1, "três");
  EXPECT_EQ(linesOf(rich->Lines()), (std::vector<std::string>{"dois", "três"}));
  stream.SetPosition(0);
  rich->Lines()->LoadFromStream(&stream);
  EXPECT_EQ(linesOf(rich->Lines()), (std::vector<std::string>{"um", "dois"}));
}

TEST_F(ComCtrlsTest, RichEditSaveToAnUnwritablePathRaisesAClearError) {
  TForm* form = own(newForm());
  TRichEdit* rich = New<TRichEdit>(form);
  rich->SetParent(form);
  rich->Lines()->Add("x");
  std::string message = RaisedMessage<EFCreateError>([&] { rich->Lines()->SaveToFile("Z:\\no-such-folder\\a.rtf"); });
  EXPECT_NE(message.find("Cannot create file"), std::string::npos) << message;
}

TEST_F(ComCtrlsTest, RichEditKeepsItsFormattedTextAcrossANewWindow) {
  TForm* form = own(newForm());
  TRichEdit* rich = New<TRichEdit>(form);
  rich->SetParent(form);
  rich->Lines()->Add("negrito");
  rich->SelectAll();
  rich->SelAttributes()->SetStyle(TFontStyles{fsBold});
  rich->SetHideScrollBars(false);  // a new window
  EXPECT_EQ(linesOf(rich->Lines()), std::vector<std::string>{"negrito"});
  rich->SelectAll();
  EXPECT_TRUE(rich->SelAttributes()->Style().Contains(fsBold)) << "the formatting came back with the text";
}

// A long report cleared: nothing of it stays, in the window or in a window made later, and the
// rich edit takes new lines and its update state as before. (Thousands of lines go in well
// under a second; bench_results times it.)
TEST_F(ComCtrlsTest, RichEditClearsALongTextAndTakesNewLines) {
  TForm* form = own(newForm(400, 300));
  TRichEdit* rich = New<TRichEdit>(form);
  rich->SetParent(form);
  rich->SetBounds(5, 5, 380, 200);
  showAndActivate(form);
  std::string report;
  for (int i = 1; i <= 3000; ++i)
    report += "Estrato: " + std::to_string(i) + " and (moradores <= " + std::to_string(i) + ")\r\n";
  rich->SetSelStart(0);
  rich->SetSelText(report);
  ASSERT_GT(rich->Lines()->Count(), 2999);
  {
    UpdateLock lock(rich->Lines());
    rich->Lines()->Clear();
    EXPECT_EQ(rich->Lines()->Count(), 0);
    rich->Lines()->Add("RESUMO");
  }
  EXPECT_EQ(linesOf(rich->Lines()), std::vector<std::string>{"RESUMO"});
  EXPECT_TRUE(IsWindowVisible(rich->Handle()));
  rich->SetHideScrollBars(false);  // a new window
  EXPECT_EQ(linesOf(rich->Lines()), std::vector<std::string>{"RESUMO"});
}

namespace {

// The bytes Lines.SaveToStream writes.
std::string savedBytes(TRichEdit* Rich) {
  TMemoryStream stream;
  Rich->Lines()->SaveToStream(&stream);
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// The longest text this thread hands to a window of the system's rich edit class while it lives.
class RichEditTextWatch {
public:
  RichEditTextWatch() : hook_(SetWindowsHookExA(WH_CALLWNDPROC, &RichEditTextWatch::seen, nullptr, GetCurrentThreadId())) {
    longest_ = 0;
  }
  ~RichEditTextWatch() { UnhookWindowsHookEx(hook_); }
  size_t Longest() const { return longest_; }

private:
  static LRESULT CALLBACK seen(int Code, WPARAM WParam, LPARAM LParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(LParam);
    char name[32] = "";
    if (Code == HC_ACTION && (message->message == EM_REPLACESEL || message->message == WM_SETTEXT) &&
        message->lParam && GetClassNameA(message->hwnd, name, sizeof name) && lstrcmpiA(name, "RICHEDIT20A") == 0)
      longest_ = std::max(longest_, strlen(reinterpret_cast<const char*>(message->lParam)));
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  static inline size_t longest_ = 0;
  HHOOK hook_;
};

// A rich edit on Form at Bounds, over the system's control or drawing its own lines (Own).
TRichEdit* placeRichEdit(TForm* Form, const TRect& Bounds, bool Own) {
  TRichEdit* rich = New<TRichEdit>(Form);
  rich->SetParent(Form);
  rich->SetBounds(Bounds.left, Bounds.top, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top);
  rich->SetDrawsOwnLines(Own);
  return rich;
}

}  // namespace

// A rich edit that draws its own lines takes text as the system's rich edit does (at the end of
// the text, and line by line), and writes the same file for it, byte for byte: the RTF, or the
// plain text with PlainText; an RTF file loads as its text; a search finds what the system's
// finds.
TEST_F(ComCtrlsTest, RichEditDrawingItsOwnLinesWritesAndReadsTheSystemRichEditsFiles) {
  TForm* form = own(newForm(400, 300));
  TRichEdit* system = placeRichEdit(form, TRect{5, 5, 385, 125}, false);
  TRichEdit* drawn = placeRichEdit(form, TRect{5, 130, 385, 250}, true);
  showAndActivate(form);
  ASSERT_TRUE(drawn->DrawsOwnLines());
  std::string everyCharacter;
  for (int c = 1; c < 256; ++c)
    if (c != '\r' && c != '\n') everyCharacter += static_cast<char>(c);
  std::string longLine = "   ";
  for (int i = 1; i <= 300; ++i) longLine += " and (moradores <= " + std::to_string(i) + ")";
  std::string manyLines;
  for (int i = 1; i <= 1000; ++i)
    manyLines += "\r\nEstrato: " + std::to_string(i) + "\r\n    and (moradores <= " + std::to_string(i) + ")\r\n";
  const std::vector<std::pair<const char*, std::string>> texts = {
      {"one paragraph", "RESUMO"},
      {"a report's head", "RESUMO\r\nAtributo meta :  média 1234.5678, Casos  5000, variância 98.7654 \r\n"},
      {"tabs, braces and backslashes", "\tEstrato {1}\r\n  C:\\pasta\\arquivo.rtf } {\r\nfim"},
      {"only tabs", "\t\t"},
      {"tabs opening a later line", "Estrato\r\n\t\tfim\t"},
      {"accents and empty lines", "Seleção\r\n\r\n\r\nÓtima: ÁÉÍÓÚ çãõ ÿ ñ\r\n"},
      {"thousands of lines", "RESUMO\r\n" + manyLines},
      {"every character", "RESUMO\r\n" + everyCharacter + "\r\n" + everyCharacter},
      {"a line of thousands of characters", "Estrato: 1\r\n" + longLine + "\r\n"},
      {"lone line breaks", "a\rb\nc\r\n\rd"},
      {"CR CR LF, which reads as a blank", "a\r\r\nb\r\r\r\nc\r\n\r\r\n"},
  };
  for (const auto& [name, text] : texts) {
    SCOPED_TRACE(name);
    for (TRichEdit* rich : {system, drawn}) {
      rich->Lines()->Clear();
      rich->SetSelStart(std::numeric_limits<Integer>::max());
      rich->SetSelText(text);
    }
    // The system's lines are its rows, which it wraps at its width: the text is compared.
    EXPECT_EQ(drawn->Lines()->Text(), system->Lines()->Text());
    const std::string rtf = savedBytes(system);
    ASSERT_EQ(rtf.compare(0, 6, "{\\rtf1"), 0) << rtf.substr(0, 40);
    {
      // The system's control lays out a long text it holds: the drawn one's text is not handed to it.
      RichEditTextWatch watch;
      EXPECT_EQ(savedBytes(drawn), rtf);
      EXPECT_LT(watch.Longest(), 1000u) << "the text handed to the system's rich edit";
    }
    for (TRichEdit* rich : {system, drawn}) rich->SetPlainText(true);
    EXPECT_EQ(savedBytes(drawn), savedBytes(system)) << "as plain text";
    for (TRichEdit* rich : {system, drawn}) rich->SetPlainText(false);

    // The same lines added one by one write the same file (a short text: the system's control
    // counts its lines again for each line added).
    std::vector<std::string> each = linesOf(system->Lines());
    if (each.size() < 100) {
      for (TRichEdit* rich : {system, drawn}) {
        rich->Lines()->Clear();
        for (const std::string& line : each) rich->Lines()->Add(line);
      }
      EXPECT_EQ(savedBytes(drawn), savedBytes(system)) << "lines added one by one";
    }

    // The RTF file read back gives its text.
    drawn->Lines()->Clear();
    TStringStream file(rtf);
    drawn->Lines()->LoadFromStream(&file);
    system->Lines()->Clear();
    system->SetSelText(text);
    EXPECT_EQ(drawn->Lines()->Text(), system->Lines()->Text()) << "loaded from the RTF";

    // Both read the file, as RTF and as plain text: the same text, no line break added at its
    // end, and a line added after it follows its last line.
    for (bool plain : {false, true}) {
      SCOPED_TRACE(plain ? "plain text" : "RTF");
      for (TRichEdit* rich : {system, drawn}) rich->SetPlainText(plain);
      const std::string saved = savedBytes(system);
      for (TRichEdit* rich : {system, drawn}) {
        rich->Lines()->Clear();
        TStringStream again(saved);
        rich->Lines()->LoadFromStream(&again);
      }
      EXPECT_EQ(drawn->Text(), system->Text()) << "the text loaded";
      if (linesOf(system->Lines()).size() < 100) {
        for (TRichEdit* rich : {system, drawn}) rich->Lines()->Add("fim");
        EXPECT_EQ(drawn->Lines()->Text(), system->Lines()->Text()) << "a line added after the text loaded";
      }
    }
    for (TRichEdit* rich : {system, drawn}) rich->SetPlainText(false);
  }
}

// A search in a rich edit that draws its own lines answers what the system's rich edit answers for
// the same text, over several paragraphs and with accents: positions count a paragraph's end as
// one character, a line break searched for is found nowhere, and without MatchCase only A to Z
// match their other case. Given to SelStart, the
// answer selects the match in either.
TEST_F(ComCtrlsTest, RichEditDrawingItsOwnLinesFindsAndSelectsWhatTheSystemRichEditDoes) {
  TForm* form = own(newForm(400, 300));
  TRichEdit* system = placeRichEdit(form, TRect{5, 5, 385, 125}, false);
  TRichEdit* drawn = placeRichEdit(form, TRect{5, 130, 385, 250}, true);
  showAndActivate(form);
  const std::string text =
      "RESUMO\r\nEstrato: 1 e estratos; ESTRATO_2 estrato\r\n\r\nSELEÇÃO ótima\r\nseleção Ótima fim\r\nlado\r\nÁrea";
  for (TRichEdit* rich : {system, drawn}) {
    rich->Lines()->Clear();
    rich->SetSelText(text);
  }
  struct Search {
    const char* What;
    Integer From, Length;
    bool MatchCase, WholeWord;
  };
  for (const Search& search : std::vector<Search>{{"estrato", 0, 100, false, false},
                                                  {"estrato", 0, 100, true, false},
                                                  {"estrato", 9, 100, false, true},
                                                  {"estratos", 0, 100, false, true},
                                                  {"estrato", 0, 15, true, false},
                                                  {"ausente", 0, 100, false, false},
                                                  {"seleção", 0, 100, false, false},
                                                  {"SELEÇÃO", 0, 100, false, false},
                                                  {"seleção", 0, 100, true, false},
                                                  {"ótima", 0, 100, false, false},
                                                  {"ÓTIMA", 0, 100, false, true},
                                                  {"fim", 0, 100, false, true},
                                                  {"Ótima fim", 50, 100, false, false},
                                                  {"RESUMO", 1, 100, false, false},
                                                  {"estrato", 0, -1, false, false},
                                                  {"estrato", 20, -1, false, false},
                                                  {"estrato", 20, -5, false, false},
                                                  {"estrato", 20, -21, false, false},
                                                  {"estrato", 30, 0, false, false},
                                                  {"estrato", -2, 20, false, false},
                                                  {"estrato", 90, 10, false, false},
                                                  {"ima\r\nsele", 0, 100, false, false},
                                                  {"o\r\nÁ", 0, 100, false, false},
                                                  {"\r\n", 0, 100, false, false},
                                                  {"\n", 0, 100, false, false}}) {
    SCOPED_TRACE(std::string(search.What) + " from " + std::to_string(search.From));
    const Integer expected = system->FindText(search.What, search.From, search.Length, search.MatchCase, search.WholeWord);
    const Integer found = drawn->FindText(search.What, search.From, search.Length, search.MatchCase, search.WholeWord);
    EXPECT_EQ(found, expected);
    // The message behind it, in its form that also gives the match's range, down and up.
    for (WPARAM direction : {WPARAM{FR_DOWN}, WPARAM{0}}) {
      std::string answers[2];
      for (TRichEdit* rich : {system, drawn}) {
        FINDTEXTEXA find{{search.From, search.Length < 0 ? search.Length : search.From + search.Length}, search.What, {-7, -7}};
        if (!direction) find.chrg = {find.chrg.cpMax < 0 ? 200 : find.chrg.cpMax, search.From};
        const WPARAM flags = direction | (search.MatchCase ? FR_MATCHCASE : 0) | (search.WholeWord ? FR_WHOLEWORD : 0);
        const LRESULT at = SendMessageA(rich->Handle(), EM_FINDTEXTEX, flags, reinterpret_cast<LPARAM>(&find));
        answers[rich == drawn] = std::to_string(at) + " [" + std::to_string(find.chrgText.cpMin) + ", " +
                                 std::to_string(find.chrgText.cpMax) + ")";
      }
      EXPECT_EQ(answers[1], answers[0]) << (direction ? "down" : "up");
    }
    if (expected < 0) continue;
    for (TRichEdit* rich : {system, drawn}) {
      rich->SetSelStart(rich->FindText(search.What, search.From, search.Length, search.MatchCase, search.WholeWord));
      rich->SetSelLength(static_cast<Integer>(strlen(search.What)));
      EXPECT_EQ(AnsiUpperCase(rich->SelText()), AnsiUpperCase(search.What))
          << (rich == system ? "the system's" : "the drawn one's") << " selection";
    }
    EXPECT_EQ(drawn->SelStart(), system->SelStart());
    EXPECT_EQ(drawn->SelLength(), system->SelLength());
    // The selection in the rich edit's own form of the message.
    CHARRANGE selected[2] = {{-7, -7}, {-7, -7}};
    for (TRichEdit* rich : {system, drawn})
      EXPECT_EQ(SendMessageA(rich->Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selected[rich == drawn])), 0);
    EXPECT_EQ(selected[1].cpMin, selected[0].cpMin);
    EXPECT_EQ(selected[1].cpMax, selected[0].cpMax);
  }
}

namespace {

// S, written in the program's code page, in wide characters ending in a zero.
std::vector<WCHAR> wideOf(const std::string& S) {
  std::vector<WCHAR> wide(S.size() + 1, 0);
  if (!S.empty()) MultiByteToWideChar(CP_ACP, 0, S.data(), static_cast<int>(S.size()), wide.data(), static_cast<int>(S.size()));
  return wide;
}

}  // namespace

// The search messages in their wide form (the text sought in wide characters) answer as the
// system's rich edit answers them, over several texts: down and up, in a range or to the text's
// end, with and without case and whole words; -1 where nothing is found, and the match's range in
// the form that gives it. A paragraph's end counts as one character; a character the program's
// code page cannot write is found nowhere, not even as a letter it resembles.
TEST_F(ComCtrlsTest, RichEditDrawingItsOwnLinesAnswersTheWideSearchAsTheSystemRichEdit) {
  TForm* form = own(newForm(400, 300));
  TRichEdit* system = placeRichEdit(form, TRect{5, 5, 385, 125}, false);
  TRichEdit* drawn = placeRichEdit(form, TRect{5, 130, 385, 250}, true);
  showAndActivate(form);
  const std::vector<std::string> texts = {
      "Estrato 1\r\nestrato 2; ESTRATO_3\r\n\r\nfim estrato",
      "seleção ótima\r\nSELEÇÃO Ótima\r\nArea área-AREA área",
      "abc",
  };
  struct Search {
    std::vector<WCHAR> What;
    LONG Min, Max;
  };
  std::vector<Search> searches;
  for (const auto& [what, min, max] : std::vector<std::tuple<std::string, LONG, LONG>>{
           {"estrato", 0, -1}, {"estrato", 5, -1}, {"estrato", 3, 30}, {"estrato", 12, 20}, {"estrato", 40, 0},
           {"ESTRATO", 0, -1}, {"2; E", 0, -1},    {"1\r", 0, -1},      {"\r", 0, -1},       {"\r\r", 0, -1},
           {"\r\n", 0, -1},    {"fim", 45, 10},    {"área", 0, -1},     {"ÁREA", 0, -1},     {"Área", 60, 0},
           {"area", 0, -1},    {"ótima\rSEL", 0, -1}, {"abc", -1, 5},   {"abc", 0, 3},       {"abc", 1, 3},
           {"abc", 3, 0},      {"", 0, -1},        {"estrato", 20, -5}, {"estrato", 30, 200}, {"estrato", 200, 30},
           {"estrato", 47, 47}})
    searches.push_back({wideOf(what), min, max});
  // Letters outside the code page: Omega, and A with a macron, which a loose conversion makes an A.
  searches.push_back({{0x3A9, 0}, 0, -1});
  searches.push_back({{0x100, 'r', 'e', 'a', 0}, 0, -1});
  int found = 0;
  for (const std::string& text : texts) {
    for (TRichEdit* rich : {system, drawn}) {
      rich->Lines()->Clear();
      rich->SetSelText(text);
    }
    for (const Search& search : searches) {
      for (WPARAM flags : {WPARAM{FR_DOWN}, WPARAM{FR_DOWN | FR_MATCHCASE}, WPARAM{FR_DOWN | FR_WHOLEWORD}, WPARAM{0},
                           WPARAM{FR_MATCHCASE | FR_WHOLEWORD}}) {
        std::string answers[2];
        for (TRichEdit* rich : {system, drawn}) {
          FINDTEXTW plain{{search.Min, search.Max}, search.What.data()};
          const LRESULT at = SendMessageW(rich->Handle(), EM_FINDTEXTW, flags, reinterpret_cast<LPARAM>(&plain));
          FINDTEXTEXW ex{{search.Min, search.Max}, search.What.data(), {-7, -7}};
          const LRESULT exAt = SendMessageW(rich->Handle(), EM_FINDTEXTEXW, flags, reinterpret_cast<LPARAM>(&ex));
          answers[rich == drawn] = std::to_string(at) + ", " + std::to_string(exAt) + " [" +
                                   std::to_string(ex.chrgText.cpMin) + ", " + std::to_string(ex.chrgText.cpMax) + ")";
        }
        if (answers[0].rfind("-1,", 0) != 0) ++found;
        std::string what;
        for (WCHAR c : search.What)
          if (c) what += c < 0x80 ? (c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, static_cast<char>(c)))
                                  : "<" + std::to_string(c) + ">";
        EXPECT_EQ(answers[1], answers[0]) << "'" << what << "' in [" << search.Min << ", " << search.Max << ") flags "
                                          << flags << " in text " << &text - texts.data();
      }
    }
  }
  EXPECT_GT(found, 40) << "the system's rich edit found the text sought in many of the cases";
}

// ---------------------------------------------------------------------------------------
// Progress bar.

TEST_F(ComCtrlsTest, ProgressBarKeepsPositionWithinItsRangeAndStepItWraps) {
  TForm* form = own(newForm());
  TProgressBar* bar = New<TProgressBar>(form);
  bar->SetMin(10);
  bar->SetMax(50);
  bar->SetStep(15);
  for (bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "with a window" : "without a window");
    if (windowed) {
      bar->SetParent(form);
      bar->HandleNeeded();
    }
    bar->SetPosition(200);
    EXPECT_EQ(bar->Position(), 50);
    bar->SetPosition(0);
    EXPECT_EQ(bar->Position(), 10);
    bar->SetPosition(40);
    bar->StepIt();
    EXPECT_EQ(bar->Position(), 15) << "a step past Max starts again from Min";
    bar->StepBy(-100);
    EXPECT_EQ(bar->Position(), 10);
  }
  EXPECT_EQ(SendMessageA(bar->Handle(), PBM_GETRANGE, TRUE, 0), 10);
  // The position read is the one the window shows, also across a new window.
  bar->SetPosition(33);
  bar->StepIt();
  EXPECT_EQ(bar->Position(), 48);
  EXPECT_EQ(SendMessageA(bar->Handle(), PBM_GETPOS, 0, 0), 48);
  bar->SetSmooth(true);
  bar->HandleNeeded();
  EXPECT_EQ(bar->Position(), 48);
  EXPECT_EQ(SendMessageA(bar->Handle(), PBM_GETPOS, 0, 0), 48);
  bar->SetMax(40);
  EXPECT_EQ(bar->Position(), 40) << "a narrower range takes the position with it";
  EXPECT_EQ(SendMessageA(bar->Handle(), PBM_GETPOS, 0, 0), 40);
}

// A rich edit that draws its own lines breaks each line into the rows the system's rich edit
// of the same width makes of it in the same font, the program's (MS Sans Serif 8, whose size in
// points is no whole number of pixels) and an outline one at two sizes: after the last run of
// blanks whose text before ends within the width, before a tab, inside a word longer than a row,
// with tabs at their stops and accents at their widths; an empty line is one row. The system
// goes by the script items it splits a line into (letters, digits, punctuation): inside an item
// a word stays on the row only with the blank after it, while blanks that end an item may reach
// past the width; pairs it kerns ("Va") or joins ("fi") take their shaped widths; blanks right
// after a tab take no room. Without WordWrap each line is one row. Both controls have the
// report's bars (ssBoth), hidden until needed as the program has them, and kept shown: each
// shows the bars the other shows, its text as wide and as high.
TEST_F(ComCtrlsTest, RichEditDrawingItsOwnLinesWrapsWhereTheSystemRichEditDoes) {
  TForm* form = own(newForm(960, 400));
  showAndActivate(form);
  std::string condition = "   and (regiao = 'Norte')";
  for (int i = 1; i <= 14; ++i)
    condition += " and (estado" + std::to_string(i) + " = 'Pará') and (renda <= " + std::to_string(1000 * i) + ".25)";
  std::string reported = "   and (regiao = 'Norte')";
  for (int i = 1; i <= 14; ++i)
    reported += " and (moradores <= " + std::to_string(10 * i) + ") and (estado = 'Pará') and (renda <= " +
                std::to_string(1000 * i) + ".25)";
  std::map<std::string, std::string> lines = {
      {"a stratum's condition", condition},
      {"a reported stratum's condition", reported},
      {"a word longer than a row", repeated("abcdefghij", 25) + " fim"},
      {"words after a long word", "início " + repeated("XYZ", 60) + " e o resto " + repeated("m", 90)},
      {"runs of blanks", repeated("palavra" + std::string(37, ' '), 9) + "fim"},
      {"blanks reaching past the width", "ab" + std::string(200, ' ') + "cd ef"},
      {"tabs", repeated("\tcoluna\tvalor 12.5\t\tmédia", 8)},
      {"accents", repeated("Seleção ótima: ÁÉÍÓÚ çãõ ÿ ñ àèìòù ", 8)},
      {"runs of blanks between accented words", repeated("açúcar   é    ótimo ", 10)},
      {"a stratum's figures", repeated("   Variância 12345.6789, Média  432.1000, Quantidade 17 ", 5)},
      {"punctuation and blanks", repeated("fim.   Início,  (ação)  [x]  ótimo!  ", 8)},
      {"an empty line", ""},
      {"a short line", "RESUMO"},
  };
  struct Font {
    const char* name;
    Integer size;  // in points
  };
  const auto compare = [&](const Font& Face, const std::vector<Integer>& Widths, const std::vector<std::string>& Names) {
    for (bool hideBars : {true, false}) {
      SCOPED_TRACE(hideBars ? "bars hidden until needed" : "bars kept");
      // Both controls are made in the font, as the program's report is: the system's control,
      // once it has drawn in another font, draws accented letters of this one wider.
      std::unique_ptr<TRichEdit> system(New<TRichEdit>(nullptr)), drawn(New<TRichEdit>(nullptr));
      for (TRichEdit* rich : {system.get(), drawn.get()}) {
        rich->Font()->SetName(Face.name);
        rich->Font()->SetSize(Face.size);
        rich->SetBounds(5, rich == system.get() ? 5 : 200, 300, 150);
        rich->SetDrawsOwnLines(rich == drawn.get());
        // The system's control lays its text out for a kept bar only when resized: the bar is
        // there from the start, and the control is resized below.
        rich->SetScrollBars(ssBoth);
        rich->SetHideScrollBars(hideBars);
        rich->SetParent(form);
      }
      for (Integer width : Widths) {
        for (TRichEdit* rich : {system.get(), drawn.get()}) rich->SetWidth(width);
        for (const std::string& name : Names) {
          SCOPED_TRACE(name + " at width " + std::to_string(width) + " in " + Face.name + " " + std::to_string(Face.size));
          for (TRichEdit* rich : {system.get(), drawn.get()}) rich->SetText(lines.at(name));
          const std::vector<LRESULT> expected = rowStarts(system->Handle());
          EXPECT_EQ(listed(rowStarts(drawn->Handle())), listed(expected));
          EXPECT_EQ(rectText(drawn->ClientRect()), rectText(system->ClientRect())) << "the bars shown";
        }
      }
      for (TRichEdit* rich : {system.get(), drawn.get()}) {
        rich->SetWordWrap(false);
        rich->SetText(lines.at("a stratum's condition"));
      }
      EXPECT_EQ(listed(rowStarts(drawn->Handle())), " 0");
      EXPECT_EQ(listed(rowStarts(system->Handle())), " 0");
    }
  };
  std::vector<std::string> all;
  for (const auto& [name, line] : lines) all.push_back(name);
  for (const Font& font : {Font{"Tahoma", 9}, Font{"Tahoma", 12}, Font{"MS Sans Serif", 8}})
    compare(font, {160, 173, 251, 300, 377, 407, 450, 512, 600, 923}, all);
  // Widths at the edges of the item rule: the row of accented words that ends a word earlier
  // than the word's letters alone would, from the first width where the word no longer fits
  // with its blank to the last; blanks inside an item; a kerned pair ("Va") and a joined one
  // ("fi") deciding whether a word fits.
  struct Edge {
    const char* line;
    Font font;
    std::vector<Integer> widths;
  };
  const std::vector<Edge> edges = {
      {"accents", {"MS Sans Serif", 8}, {121, 122, 124, 125}},
      {"accents", {"Tahoma", 9}, {122, 123, 126, 127, 170, 171, 174, 175}},
      {"accents", {"Tahoma", 12}, {124, 125, 129, 130}},
      {"runs of blanks between accented words", {"Tahoma", 9}, {126, 127, 130, 131}},
      {"a stratum's figures", {"Tahoma", 9}, {145, 146, 147}},
      {"a stratum's figures", {"MS Sans Serif", 8}, {127, 128, 129}},
      {"punctuation and blanks", {"Tahoma", 9}, {133, 134, 136, 137}},
  };
  for (const Edge& edge : edges) compare(edge.font, edge.widths, {edge.line});

  // Report-like lines with tabs among their words, some with blanks after a tab, in the
  // program's font at the report's narrow widths.
  std::mt19937 random(7);
  const std::vector<std::string> words = {"Estrato:", "12", "and", "(renda", "<=", "1000.25)", "Variância", "123.4567,",
                                          "Média", "Pará", "\t", "\t", "\t\t", "   ", "x", "moradores", "17"};
  std::vector<std::string> tabbed;
  for (int k = 0; k < 24; ++k) {
    std::string line;
    const auto count = 8 + random() % 20;
    for (unsigned i = 0; i < count; ++i) line += (i > 0 && random() % 3 ? " " : "") + words[random() % words.size()];
    tabbed.push_back("tabs " + std::to_string(k));
    lines.emplace(tabbed.back(), line);
  }
  compare({"MS Sans Serif", 8}, {243, 180, 331}, tabbed);
  compare({"Tahoma", 9}, {243}, tabbed);
}

namespace {

LRESULT send(TWinControl* Control, UINT Msg, WPARAM W = 0, LPARAM L = 0) {
  return SendMessageA(Control->Handle(), Msg, W, L);
}

// The caret's place in the control's client area, as the system shows it.
TPoint caretAt() {
  POINT p{};
  GetCaretPos(&p);
  return TPoint{p.x, p.y};
}

// Which columns of a screen band show ink (text darker than mid-grey), as a string of '#' and
// '.': the shape of what a row shows, wherever in the band its glyphs stand.
std::string inkColumns(const TRect& ScreenRect) {
  TBitmap shot;
  captureScreen(ScreenRect, shot);
  std::string columns;
  for (Integer x = 0; x < ScreenRect.right - ScreenRect.left; ++x) {
    bool ink = false;
    for (Integer y = 0; y < ScreenRect.bottom - ScreenRect.top && !ink; ++y) ink = (pixelAt(shot, x, y) & 0xFF) < 0x80;
    columns += ink ? '#' : '.';
  }
  return columns;
}

}  // namespace

// A user reads, moves in and selects a wrapped text by rows, in a rich edit and in a memo that
// draw their own lines: End on a long line's first row stops at that row's end, Down goes to
// the next row of the same line, a click and a drag on the second row take the characters
// under the mouse, the window resized by its border lays the rows out again where the system's
// rich edit breaks them (as the display shows them), and nothing scrolls sideways.
TEST_F(ComCtrlsTest, AWrappedTextDrawnByItsControlGoesByRows) {
  std::string condition = "   and (regiao = 'Norte')";
  for (int i = 1; i <= 8; ++i)
    condition += " and (estado" + std::to_string(i) + " = 'Pará') and (renda <= " + std::to_string(1000 * i) + ".25)";
  const std::string text = "RESUMO\r\n" + condition + "\r\nfim";
  for (bool rich : {true, false}) {
    SCOPED_TRACE(rich ? "rich edit" : "memo");
    // After "RESUMO" and its line break, which a rich edit counts as one character, a memo as two.
    const auto conditionStart = static_cast<LRESULT>(rich ? 7 : 8);
    const LRESULT conditionEnd = conditionStart + static_cast<LRESULT>(condition.size());
    TForm* form = own(newForm(420, 300));
    TCustomMemo* control;
    if (rich) {
      control = New<TRichEdit>(form);
      control->SetScrollBars(ssBoth);
    } else {
      control = New<TMemo>(form);
      control->SetScrollBars(ssVertical);
    }
    control->SetParent(form);
    control->SetAlign(alClient);
    control->Font()->SetName("Tahoma");
    control->Font()->SetHeight(-12);
    control->SetDrawsOwnLines(true);
    control->SetText(text);
    showAndActivate(form);
    control->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == control->Handle(); }));
    const Integer rowHeight = rowHeightOf(control->Font());
    // The rows start a pixel down: the rich edit's as the system's rich edit's, the memo's inside
    // its sunken edge as the system's edit control's.
    const Integer firstRowTop = 1;

    // Rows: the condition's first row is row 1, its second row 2.
    ASSERT_GT(send(control, EM_GETLINECOUNT), 4) << "the condition takes several rows";
    const LRESULT secondRow = send(control, EM_LINEINDEX, 2);
    ASSERT_GT(secondRow, conditionStart) << "the second row is the condition's";
    ASSERT_LT(secondRow, conditionEnd);
    EXPECT_EQ(send(control, EM_LINEFROMCHAR, secondRow), 2);

    pressWith({VK_CONTROL}, VK_HOME);
    pressKey(VK_DOWN);
    pressKey(VK_END);
    EXPECT_EQ(control->SelStart(), secondRow) << "End stops at the first row's end";
    EXPECT_EQ(caretAt().y, firstRowTop + rowHeight) << "the caret stays on the first row";
    pressKey(VK_HOME);
    EXPECT_EQ(control->SelStart(), conditionStart) << "Home goes to the row's start";
    pressKey(VK_DOWN);
    EXPECT_EQ(control->SelStart(), secondRow) << "Down goes to the next row of the same line";
    EXPECT_EQ(caretAt().y, firstRowTop + 2 * rowHeight);

    // A click on the second row, in the middle of its sixth character.
    const LRESULT target = secondRow + 5;
    const LRESULT where = send(control, EM_POSFROMCHAR, target);
    const TPoint at{static_cast<short>(LOWORD(where)) + 1, static_cast<short>(HIWORD(where)) + rowHeight / 2};
    EXPECT_EQ(at.y / rowHeight, 2) << "the character shows on the second row";
    clickAt(control, at);
    EXPECT_EQ(control->SelStart(), target) << "the click takes the character under the mouse";
    EXPECT_EQ(control->SelLength(), 0);

    // A drag from the first row's fourth character to the click's place.
    waitPastDoubleClickTime();
    const LRESULT from = conditionStart + 3;
    const LRESULT fromWhere = send(control, EM_POSFROMCHAR, from);
    pressAndDrag(control, TPoint{static_cast<short>(LOWORD(fromWhere)) + 1, static_cast<short>(HIWORD(fromWhere)) + rowHeight / 2}, at);
    releaseMouse();
    EXPECT_EQ(control->SelStart(), from) << "the drag selects from where it starts";
    EXPECT_EQ(control->SelLength(), target - from) << "to where it ends, across the rows";

    if (rich) {
      SCROLLINFO bar{sizeof(bar), SIF_RANGE | SIF_PAGE};
      GetScrollInfo(control->Handle(), SB_HORZ, &bar);
      EXPECT_EQ(bar.nMax, 0) << "nothing to scroll sideways";
    }

    // The window made narrower by a drag of its border: the rows are laid out again, the second
    // row starting where the system's rich edit starts it at the same text width.
    RECT frame;
    GetWindowRect(form->Handle(), &frame);
    const TPoint border{frame.right - 2, (frame.top + frame.bottom) / 2};
    ASSERT_EQ(SendMessageA(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(border.x, border.y)), HTRIGHT);
    const Integer width = form->Width();
    dragWithOwnInput(border, TPoint{border.x - 130, border.y});
    ASSERT_TRUE(pumpUntil([&] { return form->Width() == width - 130; })) << "the window takes the drag";
    ASSERT_TRUE(pumpUntilIdle());

    TForm* other = own(newForm(420, 300));
    other->SetLeft(form->Left());
    other->SetTop(form->Top() + form->Height() + 10);
    auto* system = New<TRichEdit>(other);
    system->SetParent(other);
    system->SetScrollBars(ssBoth);
    // As the control's own bars: the rich edit's hidden until needed, the memo's always shown.
    system->SetHideScrollBars(rich);
    system->Font()->SetName("Tahoma");
    system->Font()->SetHeight(-12);
    system->SetText(condition);
    showAndActivate(other);
    // The rich edit keeps one pixel either side of its text, as the system's control, the memo
    // two, as the edit control: the system's is made as wide as the text. (Sized once it shows:
    // it lays its text out for the scroll bar it shows only when resized.)
    system->SetBounds(0, 0, control->Width() - (rich ? 0 : 2), control->Height());
    ASSERT_TRUE(pumpUntilIdle());
    const LRESULT systemSecondRow = send(system, EM_LINEINDEX, 1);
    ASSERT_GT(systemSecondRow, 0);
    EXPECT_EQ(send(control, EM_LINEINDEX, 2), conditionStart + systemSecondRow);
    // On the display: the control's second row of the condition and the system's second row
    // begin with the same glyphs.
    const LRESULT ownAt = send(control, EM_POSFROMCHAR, send(control, EM_LINEINDEX, 2));
    const TPoint ownRow = control->ClientToScreen(TPoint{static_cast<short>(LOWORD(ownAt)), static_cast<short>(HIWORD(ownAt))});
    POINTL systemAt{};
    SendMessageA(system->Handle(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&systemAt), systemSecondRow);
    const TPoint systemRow = system->ClientToScreen(TPoint{systemAt.x, systemAt.y});
    const std::string shown = inkColumns(TRect{ownRow.x, ownRow.y, ownRow.x + 120, ownRow.y + rowHeight});
    EXPECT_NE(shown.find('#'), std::string::npos) << "the second row shows text";
    EXPECT_EQ(shown, inkColumns(TRect{systemRow.x, systemRow.y, systemRow.x + 120, systemRow.y + rowHeight}));
    other->Close();
    form->Close();
  }
}

namespace {

// Where the selection of Control stands after each key of Keys (Shift and Ctrl as each asks),
// from the text's start: "start+length" for each.
struct KeyStep {
  WORD Key;
  bool Ctrl, Shift;
};
std::string selectionsAfter(TCustomMemo* Control, const std::vector<KeyStep>& Keys) {
  Control->SetFocus();
  pumpUntil([&] { return GetFocus() == Control->Handle(); });
  pressWith({VK_CONTROL}, VK_HOME);
  std::string seen;
  for (const KeyStep& step : Keys) {
    std::vector<WORD> modifiers;
    if (step.Ctrl) modifiers.push_back(VK_CONTROL);
    if (step.Shift) modifiers.push_back(VK_SHIFT);
    if (modifiers.empty()) pressKey(step.Key);
    else if (modifiers.size() == 1) pressWith({modifiers[0]}, step.Key);
    else pressWith({modifiers[0], modifiers[1]}, step.Key);
    seen += " " + std::to_string(Control->SelStart()) + "+" + std::to_string(Control->SelLength());
  }
  return seen;
}

}  // namespace

// A user moves by words with Ctrl+Right and Ctrl+Left, selects words with Shift+Ctrl, and goes
// down and up through an empty line, in a memo and in a rich edit that draw their own lines: the
// caret stops where it stops in the system's control of the same class, font and text, beside it.
TEST_F(ComCtrlsTest, WordKeysAndUpDownStopWhereTheSystemControlsStop) {
  // The memo's text holds what the system's line-breaking rules stop at (a currency sign, a
  // hyphen, a slash); the rich edit's words are the characters between blanks. Where a word's
  // move crosses a paragraph's end, the system's rich edit answers positions past its text's end
  // (85 of 84 here): the rich edit is compared within a paragraph, and its moves across the
  // paragraphs' ends stop at each end and each start.
  const std::string memoText =
      "Renda média: R$ 2,520.66 (moradores <= 10) and e-mail\r\n"
      "\r\n"
      "Estrato: 1  x/y fim.\r\n"
      "   and (estado = 'Pará')\tok";
  const std::string richText =
      "Renda media em reais e moradores and email\r\n"
      "\r\n"
      "Estrato um  xy fim\r\n"
      "   and estado Para\tok";
  // Words right and back, Shift+Ctrl+Right from the start, Right, and down and up through the
  // empty line with a word selected backwards on the way.
  auto keysFor = [](bool Rich) {
    std::vector<KeyStep> keys;
    const int words = Rich ? 7 : 16;
    for (int i = 0; i < words; ++i) keys.push_back({VK_RIGHT, true, false});
    for (int i = 0; i < words; ++i) keys.push_back({VK_LEFT, true, false});
    keys.push_back({VK_HOME, true, false});
    for (int i = 0; i < 4; ++i) keys.push_back({VK_RIGHT, true, true});
    keys.push_back({VK_RIGHT, false, false});
    for (int i = 0; i < 3; ++i) keys.push_back({VK_DOWN, false, false});
    keys.push_back({VK_LEFT, true, true});
    keys.push_back({VK_LEFT, false, false});
    for (int i = 0; i < 3; ++i) keys.push_back({VK_UP, false, false});
    return keys;
  };
  for (bool rich : {false, true}) {
    SCOPED_TRACE(rich ? "rich edit" : "memo");
    TForm* form = own(newForm(900, 300));
    TCustomMemo* controls[2];
    for (int i = 0; i < 2; ++i) {
      TCustomMemo* control = rich ? static_cast<TCustomMemo*>(New<TRichEdit>(form)) : New<TMemo>(form);
      control->SetParent(form);
      control->SetBounds(5 + 445 * i, 5, 430, 200);
      control->SetScrollBars(ssVertical);
      control->Font()->SetName("Tahoma");
      control->Font()->SetHeight(-12);
      control->SetDrawsOwnLines(i == 1);
      control->SetText(rich ? richText : memoText);
      controls[i] = control;
    }
    showAndActivate(form);
    const std::string expected = selectionsAfter(controls[0], keysFor(rich));
    EXPECT_EQ(selectionsAfter(controls[1], keysFor(rich)), expected);
    if (rich) {
      // From the first paragraph's last word ("email", at 37): the next paragraph's start (the
      // empty one, 43), the third's (44), its second word (52); back, its start, the end of the
      // paragraph before each (43, 42), then the last word's start.
      std::vector<KeyStep> across(7, KeyStep{VK_RIGHT, true, false});
      for (int i = 0; i < 3; ++i) across.push_back({VK_RIGHT, true, false});
      for (int i = 0; i < 4; ++i) across.push_back({VK_LEFT, true, false});
      const std::string seen = selectionsAfter(controls[1], across);
      EXPECT_EQ(seen.substr(seen.size() - 35), " 43+0 44+0 52+0 44+0 43+0 42+0 37+0") << seen;
    }
    form->Close();
  }
}

// A user types a short text into a rich edit over the system's control and into one drawing its
// own lines (nothing, one letter, two, a line break alone), or loads a file of a few bytes into
// them: the lines read whole as the lines' list holds them, one break after the last line.
TEST_F(ComCtrlsTest, ShortTextsReadAsTheirLinesInBothKindsOfRichEdit) {
  TForm* form = own(newForm(400, 300));
  TRichEdit* system = placeRichEdit(form, TRect{5, 5, 385, 125}, false);
  TRichEdit* drawn = placeRichEdit(form, TRect{5, 130, 385, 250}, true);
  showAndActivate(form);
  struct Short {
    const char* name;
    std::string typed;  // '\r' is the Enter key
    std::string expected;
  };
  for (const Short& text : std::vector<Short>{{"nothing", "", ""},
                                              {"one letter", "x", "x\r\n"},
                                              {"two letters", "xy", "xy\r\n"},
                                              {"a line break alone", "\r", "\r\n"}}) {
    SCOPED_TRACE(text.name);
    for (TRichEdit* rich : {system, drawn}) {
      SCOPED_TRACE(rich == drawn ? "drawing its own lines" : "the system's control");
      clickAt(rich, TPoint{20, 20});
      ASSERT_TRUE(pumpUntil([&] { return GetFocus() == rich->Handle(); }));
      pressWith({VK_CONTROL}, 'A');
      pressKey(VK_DELETE);
      for (char c : text.typed) {
        if (c == '\r') pressKey(VK_RETURN);
        else typeText(std::string(1, c));
      }
      ASSERT_TRUE(pumpUntil([&] { return (rich->GetTextLen() > 0) == !text.typed.empty(); })) << "what was typed";
      std::string lines = "unread";
      EXPECT_NO_THROW(lines = rich->Lines()->Text());
      EXPECT_EQ(lines, text.expected);
    }
  }
  // Files of a few bytes, a line break alone in each form.
  for (const auto& [bytes, expected] : std::vector<std::pair<std::string, std::string>>{
           {"", ""}, {"x", "x\r\n"}, {"xy", "xy\r\n"}, {"\r\n", "\r\n"}, {"\r", "\r\n"}, {"\n", "\r\n"}}) {
    SCOPED_TRACE("a file of " + std::to_string(bytes.size()) + " bytes: " + listed({bytes.empty() ? 0 : bytes[0]}));
    for (TRichEdit* rich : {system, drawn}) {
      SCOPED_TRACE(rich == drawn ? "drawing its own lines" : "the system's control");
      TStringStream file(bytes);
      EXPECT_NO_THROW(rich->Lines()->LoadFromStream(&file));
      std::string lines = "unread";
      EXPECT_NO_THROW(lines = rich->Lines()->Text());
      EXPECT_EQ(lines, expected);
    }
  }
}

namespace {

// Whether the display shows a scroll bar's first arrow in the corner of Control's window where
// its vertical bar (Vertical) or its horizontal one begins: most of the square differs from the
// text's background there.
bool barOnDisplay(TWinControl* Control, bool Vertical) {
  RECT window;
  GetWindowRect(Control->Handle(), &window);
  const int edge = GetSystemMetrics(SM_CXEDGE), side = GetSystemMetrics(SM_CXVSCROLL);
  const TRect square = Vertical ? TRect{window.right - edge - side, window.top + edge, window.right - edge, window.top + edge + side}
                                : TRect{window.left + edge, window.bottom - edge - side, window.left + edge + side, window.bottom - edge};
  TBitmap shot;
  captureScreen(square, shot);
  const uint32_t background = rgbOf(clWindow);
  Integer other = 0;
  for (Integer y = 0; y < side; ++y)
    for (Integer x = 0; x < side; ++x) other += pixelAt(shot, x, y) != background;
  return other > side * side / 2;
}

}  // namespace

// A user types lines into the report's kind of rich edit (both bars, ssBoth, hidden until
// needed) drawing its own lines and into the system's rich edit of the same properties beside
// it, then a line longer than the control is wide, then deletes everything: no bar shows while
// the text fits, the vertical one shows from the row that no longer fits and goes with the text,
// and the horizontal one never shows, the lines wrapping. After each step the display shows the
// same bars in both, and their text areas are as large.
TEST_F(ComCtrlsTest, RichEditDrawingItsOwnLinesShowsTheScrollBarsTheSystemRichEditShows) {
  TForm* form = own(newForm(540, 200));
  TRichEdit* controls[2];
  for (int i = 0; i < 2; ++i) {
    TRichEdit* rich = New<TRichEdit>(form);
    rich->SetBounds(5 + 265 * i, 5, 250, 120);
    rich->SetDrawsOwnLines(i == 1);
    rich->SetScrollBars(ssBoth);
    rich->SetParent(form);
    controls[i] = rich;
  }
  showAndActivate(form);
  // Each step's bars on the display ("v" and "h", or "-") and text area, in turn in each control.
  const auto stepsIn = [&](TRichEdit* Rich) {
    // What is typed takes the format of the text before it: a first line set whole, in the
    // control's default format.
    Rich->SetText("l");
    std::vector<std::string> seen;
    const auto look = [&] {
      pumpUntilIdle();
      seen.push_back(std::string(barOnDisplay(Rich, true) ? "v" : "-") + (barOnDisplay(Rich, false) ? "h" : "-") + " " +
                     rectText(Rich->ClientRect()));
    };
    clickAt(Rich, TPoint{60, 60});
    pumpUntil([&] { return GetFocus() == Rich->Handle(); });
    pressWith({VK_CONTROL}, VK_END);
    look();
    for (int row = 2; row <= 12; ++row) {
      pressKey(VK_RETURN);
      typeText("l");
      look();
    }
    typeText("and (regiao = 'Norte') and (estado = 'Para') and (zona = 'Urbana') fim");
    look();
    pressWith({VK_CONTROL}, 'A');
    pressKey(VK_DELETE);
    look();
    return seen;
  };
  const std::vector<std::string> expected = stepsIn(controls[0]);
  const std::vector<std::string> seen = stepsIn(controls[1]);
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t step = 0; step < seen.size(); ++step) EXPECT_EQ(seen[step], expected[step]) << "after step " << step;
  EXPECT_EQ(expected.front().substr(0, 2), "--") << "the system's, at the start";
  EXPECT_EQ(expected[11].substr(0, 2), "v-") << "the system's, with twelve rows";
}

// A user moves the caret along a line of kerned and joined pairs with Right, and clicks at the
// quarters of its characters, in a rich edit drawing its own lines and in the system's rich edit
// of the same font beside it: the caret stands within a pixel of the system's at every place,
// each click takes the character the system's takes, and the display shows the line as wide.
TEST_F(ComCtrlsTest, CaretClicksAndDrawingGoByTheSystemRichEditsWidthsAlongALine) {
  const std::string line = "AVATAR Va To LT Ty Yo AV WA fi fl Pará VAVA";
  struct Face {
    const char* name;
    Integer size;  // in points
    bool clicks;   // also clicked along
  };
  for (const Face& face : {Face{"MS Sans Serif", 8, true}, Face{"Tahoma", 12, false}, Face{"Tahoma", 16, false}}) {
    SCOPED_TRACE(std::string(face.name) + " " + std::to_string(face.size));
    TForm* form = own(newForm(760, 300));
    TRichEdit* controls[2];
    for (int i = 0; i < 2; ++i) {
      TRichEdit* rich = New<TRichEdit>(form);
      rich->Font()->SetName(face.name);
      rich->Font()->SetSize(face.size);
      rich->SetBounds(5, 5 + 100 * i, 740, 90);
      rich->SetDrawsOwnLines(i == 1);
      rich->SetParent(form);
      controls[i] = rich;
    }
    TRichEdit* system = controls[0];
    TRichEdit* drawn = controls[1];
    showAndActivate(form);
    // Set whole, in the control's default format.
    for (TRichEdit* rich : controls) rich->SetText(line);
    // The system's character places, and the drawn one's, in the rich edit's own form of the
    // message.
    std::vector<LONG> places;
    std::string placedOff;
    for (size_t i = 0; i <= line.size(); ++i) {
      POINTL at[2] = {{-7, -7}, {-7, -7}};
      for (TRichEdit* rich : controls)
        SendMessageA(rich->Handle(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at[rich == drawn]), static_cast<LPARAM>(i));
      places.push_back(at[0].x);
      if (std::abs(at[1].x - at[0].x) > 1 || at[1].y != at[0].y)
        placedOff += " " + std::to_string(i) + ":" + std::to_string(at[1].x) + "," + std::to_string(at[1].y) + "/" +
                     std::to_string(at[0].x) + "," + std::to_string(at[0].y);
    }
    ASSERT_GT(places.back(), places.front());
    EXPECT_EQ(placedOff, "") << "characters placed (own/system's) more than a pixel from the system's";
    const Integer rowMiddle = 1 + rowHeightOf(system->Font()) / 2;

    // The caret after each Right from the line's start.
    std::vector<LONG> carets[2];
    for (TRichEdit* rich : controls) {
      clickAt(rich, TPoint{places.back() + 20, rowMiddle});
      ASSERT_TRUE(pumpUntil([&] { return GetFocus() == rich->Handle(); }));
      pressKey(VK_HOME);
      for (size_t i = 0; i <= line.size(); ++i) {
        if (i > 0) pressKey(VK_RIGHT);
        carets[rich == drawn].push_back(caretAt().x);
      }
    }
    std::string offBy;
    for (size_t i = 0; i <= line.size(); ++i)
      if (std::abs(carets[1][i] - carets[0][i]) > 1)
        offBy += " " + std::to_string(i) + ":" + std::to_string(carets[1][i]) + "/" + std::to_string(carets[0][i]);
    EXPECT_EQ(offBy, "") << "places where the caret stands (own/system's) more than a pixel from the system's";

    // The line as the display shows it: its ink begins and ends where the system's does.
    const auto inkEnds = [&](TRichEdit* Rich) {
      const TPoint corner = Rich->ClientToScreen(TPoint{0, 0});
      const std::string columns = inkColumns(TRect{corner.x, corner.y + 1, corner.x + places.back() + 40,
                                                   corner.y + 1 + rowHeightOf(Rich->Font())});
      return std::make_pair(static_cast<long>(columns.find('#')), static_cast<long>(columns.rfind('#')));
    };
    // Seen with the focus elsewhere, no caret over the line.
    TButton* elsewhere = New<TButton>(form);
    elsewhere->SetParent(form);
    elsewhere->SetBounds(5, 200, 60, 20);
    elsewhere->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == elsewhere->Handle() && pumpUntilIdle(); }));
    const auto systemInk = inkEnds(system), drawnInk = inkEnds(drawn);
    EXPECT_NEAR(drawnInk.first, systemInk.first, 1) << "where the line's ink begins";
    EXPECT_NEAR(drawnInk.second, systemInk.second, 1) << "where the line's ink ends";

    if (!face.clicks) continue;
    // Clicks at a quarter and at three quarters of each character of the line's first words, in
    // turn in each control (so that no two clicks in a row make a double click).
    std::string differ;
    for (size_t i = 0; i < 22; ++i) {
      for (int quarter : {1, 3}) {
        const LONG x = places[i] + (places[i + 1] - places[i]) * quarter / 4;
        Integer taken[2];
        for (TRichEdit* rich : controls) {
          clickAt(rich, TPoint{x, rowMiddle});
          taken[rich == drawn] = rich->SelStart();
        }
        if (taken[1] != taken[0])
          differ += " x" + std::to_string(x) + ":" + std::to_string(taken[1]) + "/" + std::to_string(taken[0]);
      }
    }
    EXPECT_EQ(differ, "") << "clicks (at x) that take another character (own/system's)";
    form->Close();
  }
}
