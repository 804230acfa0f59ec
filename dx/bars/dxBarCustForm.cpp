// The customizing form: its window and life cycle, the toolbars, commands and options pages,
// and the routines the rest of the bar manager calls to keep it current.
#include "dx/bars/dxBarCustForm.h"

#include <algorithm>
#include <vector>

#include "cx/foundation/cxClasses.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarCustomizing.h"
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarStrs.h"
#include "dx/bars/dxBarTypes.h"
#include "dx/bars/dxBarWindowItems.h"
#include "platform/gui/FormsApplication.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The one open customizing form, and whether it is being destroyed (then leaving customizing
// must not free it again).
TdxBarCustomizingForm* openForm = nullptr;
// Set on the three ways the form can end: its destructor, WM_DESTROY reaching its window, and
// ShowCustomizingForm with Show false. Whichever comes first sets the flag and restores it on
// leaving its scope. The others test it and stay out, so switching customizing off from inside a
// destruction doesn't start a second one.
bool formDestroying = false;

// The width of Text in the manager's font.
Integer managerTextWidth(TdxBarManager* Manager, const std::string& Text) {
  // The screen DC serves for measuring, so the width is available before any window exists. Locals
  // are destroyed in reverse order: the font selection ends first, then the DC is released.
  HDC dc = GetDC(nullptr);
  ScopeExit release([dc] { ReleaseDC(nullptr, dc); });
  GdiSelection font(dc, Manager->FontHandle());
  SIZE size{};
  GetTextExtentPoint32A(dc, Text.data(), static_cast<int>(Text.size()), &size);
  return size.cx;
}

// Ampersands mark mnemonics and aren't drawn as characters, so they are taken out before
// measuring.
Integer textWidthOn(TCanvas* Canvas, const std::string& Text) { return Canvas->TextWidth(RemoveAmpersands(Text)); }

// Text followed by the smallest number from 1 that no bar of Bars has as its name.
std::string makeUniqueBarName(TdxBars* Bars, const std::string& Text) {
  // The loop has no upper bound but must end: n bars can occupy at most n of the candidates, so
  // the answer is found by number n + 1. With bars named X1 and X3 and the text X, candidate 1 is
  // taken and X2 is returned. SameText ignores case, so x2 would count as taken too.
  for (Integer n = 1;; ++n) {
    std::string candidate = Text + IntToStr(n);
    bool used = false;
    for (Integer i = 0; i < Bars->Count() && !used; ++i) used = SameText(Bars->Items(i)->Name(), candidate);
    if (!used) return candidate;
  }
}

// The items of a category the commands list offers: every item of it while designing,
// otherwise those visible in the current mode.
std::vector<TdxBarItem*> visibleItemsByCategory(TdxBarManager* Manager, Integer Category) {
  // The manager fills the TList with plain pointers, and the result holds the same pointers
  // without owning them. A list built from it must be filled again when one of the items goes
  // away.
  std::vector<TdxBarItem*> result;
  TList list;
  Manager->GetItemsByCategory(Category, &list);
  for (Integer i = 0; i < list.Count(); ++i) {
    auto* item = static_cast<TdxBarItem*>(list.Items(i));
    if (Manager->IsDesigning() || item->IsVisibleInMode()) result.push_back(item);
  }
  return result;
}

}  // namespace

TdxBarCustomizingForm* openCustomizingForm() { return openForm; }

// =======================================================================================
// The toolbar list
// =======================================================================================

namespace dxBarCustomizing {

RTL_BEGIN_CLASS(TCheckListBox)
  b.Message(WM_LBUTTONDBLCLK, &TCheckListBox::WMLButtonDblClk);
RTL_END_CLASS

TCheckListBox::TCheckListBox(TComponent* AOwner, TdxBarCustomizingForm* Form) : TListBox(AOwner), FForm(Form) {
  SetStyle(lbOwnerDrawFixed);
}

// Answers null for an index out of range, including the -1 that stands for no selection. ToggleBar
// and selectedBar depend on this and pass an ItemIndex on unchecked. The row's object is the bar
// itself, not owned by the list.
TdxBar* TCheckListBox::Bars(Integer Index) {
  if (Index < 0 || Index >= Items()->Count()) return nullptr;
  return static_cast<TdxBar*>(Items()->Objects(Index));
}

// The box area is a square at the row's left end, as wide as the row is high. DrawItem divides the
// row the same way, so the two must change together or clicks would miss the drawn box.
TRect TCheckListBox::CheckRect(Integer Index) {
  TRect r = ItemRect(Index);
  r.right = r.left + RectHeight(r);
  return r;
}

// Repaints the square of one row without erasing it, and at once through UpdateWindow, so the
// check mark follows the bar's state before any further message is handled. Without a window, or
// with a negative index, there is nothing to do.
void TCheckListBox::InvalidateCheck(Integer Index) {
  if (!HandleAllocated() || Index < 0) return;
  TRect r = CheckRect(Index);
  InvalidateRect(Handle(), &r, FALSE);
  UpdateWindow(Handle());
}

// The common end of mouse and keyboard toggling. While designing, any bar may be switched.
// Otherwise a bar that doesn't allow closing, and the main menu bar, only give a beep. DrawItem
// greys the box under the same condition, so the look and the behaviour must stay in step.
void TCheckListBox::ToggleBar(Integer Index) {
  TdxBar* bar = Bars(Index);
  if (!bar) return;
  if (!FForm->BarManager()->IsDesigning() && !(bar->AllowClose() && !bar->IsMainMenu())) {
    MessageBeep(0);
    return;
  }
  bar->SetVisible(!bar->Visible());
  InvalidateCheck(Index);
}

void TCheckListBox::DrawItem(Integer Index, TRect R, TOwnerDrawState State) {
  TCanvas* canvas = Canvas();
  TdxBar* bar = Bars(Index);
  TRect box = R;
  box.right = box.left + RectHeight(box);
  TRect text = R;
  text.left = box.right;
  canvas->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : clWindow);
  canvas->FillRect(text);
  canvas->Brush()->SetColor(clWindow);
  // The square under the check box keeps the window colour even in a selected row; the highlight
  // covers the caption part alone.
  canvas->FillRect(box);
  // The box: a square check box centred in the row's square.
  const Integer size = std::min<Integer>(13, RectHeight(box) - 2);
  TRect check = Rect(box.left + (RectWidth(box) - size) / 2, box.top + (RectHeight(box) - size) / 2, 0, 0);
  check.right = check.left + size;
  check.bottom = check.top + size;
  UINT flags = DFCS_BUTTONCHECK;
  if (bar && bar->Visible()) flags |= DFCS_CHECKED;
  if (bar && !FForm->BarManager()->IsDesigning() && !(bar->AllowClose() && !bar->IsMainMenu()))
    flags |= DFCS_INACTIVE;
  RECT r = check;
  DrawFrameControl(canvas->Handle(), &r, DFC_BUTTON, flags);
  // A clear brush lets the caption be drawn over the row colour already filled in. The solid style
  // is put back afterwards, because the next row's FillRect calls use the same canvas brush.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(State.Contains(odSelected) ? clHighlightText : clWindowText);
  canvas->TextOut(text.left + 2, text.top + (RectHeight(text) - canvas->TextHeight("0")) / 2, Items()->Strings(Index));
  canvas->Brush()->SetStyle(bsSolid);
  if (State.Contains(odFocused)) {
    RECT f = text;
    ::DrawFocusRect(canvas->Handle(), &f);
  }
}

void TCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseDown(Button, Shift, X, Y);
  // The second press of a double click arrives with ssDouble and is left to WMLButtonDblClk;
  // handled here as well, it would toggle the bar twice and so change nothing. ItemAtPos with true
  // answers -1 below the last row.
  if (Button != mbLeft || Shift.Contains(ssDouble)) return;
  const Integer index = ItemAtPos(Point(X, Y), true);
  if (index >= 0 && PtInRect(CheckRect(index), Point(X, Y))) ToggleBar(index);
}

void TCheckListBox::WMLButtonDblClk(TWMMouse& Message) {
  INHERITED_MESSAGE(Message);
  // A double click inside the box counts as one more single click there.
  const TPoint p(Message.XPos, Message.YPos);
  const Integer index = ItemAtPos(p, true);
  if (index >= 0) ToggleBar(index);
}

void TCheckListBox::KeyDown(WORD& Key, TShiftState Shift) {
  // Space toggles the selected row, and clearing Key marks it as used. With no row selected the
  // index is -1 and ToggleBar returns without effect.
  if (Key == VK_SPACE && Shift.Empty()) {
    ToggleBar(ItemIndex());
    Key = 0;
    return;
  }
  TListBox::KeyDown(Key, Shift);
}

// =======================================================================================
// The commands list
// =======================================================================================

namespace {
constexpr Integer kCommandRowHeight = 22;
}

RTL_BEGIN_CLASS(TCommandsListBox)
  b.Message(WM_ERASEBKGND, &TCommandsListBox::WMEraseBkgnd);
  b.Message(WM_LBUTTONDOWN, &TCommandsListBox::WMLButtonDown);
  b.Message(WM_RBUTTONDOWN, &TCommandsListBox::WMRButtonDown);
  b.Message(WM_SETFOCUS, &TCommandsListBox::WMSetFocus);
  b.Message(WM_MOUSEACTIVATE, &TCommandsListBox::WMMouseActivate);
RTL_END_CLASS

TCommandsListBox::TCommandsListBox(TComponent* AOwner, TdxBarCustomizingForm* Form)
    : TListBox(AOwner), FForm(Form) {
  SetStyle(lbOwnerDrawVariable);
  // The list follows the mouse itself while a command is dragged.
  TControlStyle style = ControlStyle();
  SetControlStyle(style.Exclude(csCaptureMouse));
}

// Answers null for an index out of range, so callers can pass the ItemIndex of an empty list. The
// rows hold unowned item pointers, which is why CommandItemDestroyed refills the list when an item
// goes.
TdxBarItem* TCommandsListBox::ItemOf(Integer Index) {
  if (Index < 0 || Index >= Items()->Count()) return nullptr;
  return static_cast<TdxBarItem*>(Items()->Objects(Index));
}

void TCommandsListBox::MeasureItem(Integer, Integer& Height) { Height = kCommandRowHeight; }

void TCommandsListBox::DrawItem(Integer Index, TRect R, TOwnerDrawState State) {
  TCanvas* canvas = Canvas();
  TdxBarItem* item = ItemOf(Index);
  if (!item) return;
  const TdxBarCustomizingFormPainter* painter = TdxBarCustomizingFormPainter::For(FForm->BarManager());
  // The painters share this canvas and may leave other colours in it. The brush and pen colours
  // are remembered here and put back before the focus rectangle is drawn.
  const TColor brushColor = canvas->Brush()->Color();
  const TColor penColor = canvas->Pen()->Color();
  const bool selected = State.Contains(odSelected);
  const std::string text = RemoveAmpersands(Items()->Strings(Index));
  canvas->Font()->SetColor(painter->GetTextColor(selected));
  if (Is<TdxBarEdit>(item)) painter->DrawEditCommand(canvas, R, item, text, selected);
  else painter->DrawCommand(canvas, R, item, text, selected);
  // The last row also paints the strip from its bottom edge to the end of the client area. With
  // three rows of 22 pixels, unscrolled, in a client area 100 high, that is the band from 66 to
  // 100.
  if (Index == Items()->Count() - 1) {
    TRect below = Rect(R.left, R.bottom, R.right, ClientHeight());
    if (below.bottom > below.top) {
      canvas->Brush()->SetColor(painter->GetBackColor(false, nullptr));
      canvas->FillRect(below);
    }
  }
  canvas->Brush()->SetColor(brushColor);
  canvas->Pen()->SetColor(penColor);
  if (State.Contains(odFocused)) painter->DrawFocusRect(canvas, R, item);
}

void TCommandsListBox::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  // Rows paint themselves; only the part below the last row is filled here.
  const Integer count = Items()->Count();
  // An empty list leaves the whole client area to be filled. Otherwise the fill starts at the
  // bottom of the last row, so rows aren't cleared just before they are drawn, which would
  // flicker.
  TRect below = ClientRect();
  if (count > 0) {
    const TRect last = ItemRect(count - 1);
    below.top = std::max<Integer>(below.top, last.bottom);
  }
  if (below.bottom > below.top) {
    const TColor color = TdxBarCustomizingFormPainter::For(FForm->BarManager())->GetBackColor(false, nullptr);
    GdiBrush brush(CreateSolidBrush(ColorToRGB(color)));
    RECT r = below;
    ::FillRect(Message.DC, &r, brush.Handle());
  }
  // A non-zero result tells Windows the background is done, so it doesn't erase with the class
  // brush.
  Message.Result = 1;
}

void TCommandsListBox::WMMouseActivate(TMessage& Message) {
  // The row under the cursor is selected before the form is activated.
  TPoint p;
  GetCursorPos(&p);
  p = ScreenToClient(p);
  const Integer index = ItemAtPos(p, true);
  // Setting the index from code raises no click, so LCommandsClick is called by hand to bring the
  // description up to date. A row that is already selected is left alone, and so is a press below
  // the last row.
  if (index >= 0 && index != ItemIndex()) {
    SetItemIndex(index);
    FForm->LCommandsClick(this);
  }
  INHERITED_MESSAGE(Message);
}

void TCommandsListBox::WMSetFocus(TWMSetFocus& Message) {
  INHERITED_MESSAGE(Message);
  // A list reached by keyboard should have a current command, so the first row is selected when
  // there is none. A selection made earlier, for instance by WMMouseActivate, is kept.
  if (ItemIndex() < 0 && Items()->Count() > 0) {
    SetItemIndex(0);
    FForm->LCommandsClick(this);
  }
}

void TCommandsListBox::WMLButtonDown(TWMMouse& Message) {
  // The inherited handling comes first because it moves the selection to the pressed row; the
  // ItemIndex read after it is therefore the command to drag.
  INHERITED_MESSAGE(Message);
  const Integer index = ItemIndex();
  if (index < 0) return;
  FForm->LCommandsClick(this);
  TdxBarItem* item = ItemOf(index);
  // LCommandsClick reaches the manager, so the item and the window handle are checked again before
  // they are used for the drag.
  if (!item || !HandleAllocated()) return;
  POINT p{Message.XPos, Message.YPos};
  ::ClientToScreen(Handle(), &p);
  // DragDetect wants screen coordinates and waits until the mouse leaves the system's drag
  // rectangle or the button is let go. It answers true only in the first case, so a plain click
  // just selects. The null link says that the item is dragged from the list and not from a bar.
  if (DragDetect(Handle(), p)) FForm->BarManager()->DragItemOrLink(item, nullptr);
}

// A native list box doesn't select on a right press, so the focus and the selection are set here.
// The inherited handler isn't called, and a press below the last row leaves the selection as it
// was.
void TCommandsListBox::WMRButtonDown(TWMMouse& Message) {
  if (CanFocus()) SetFocus();
  const Integer index = ItemAtPos(Point(Message.XPos, Message.YPos), true);
  if (index >= 0) {
    SetItemIndex(index);
    FForm->LCommandsClick(this);
  }
  Message.Result = 0;
}

}  // namespace dxBarCustomizing

using dxBarCustomizing::TCheckListBox;
using dxBarCustomizing::TCommandsListBox;

// =======================================================================================
// The form
// =======================================================================================

RTL_BEGIN_CLASS(TdxBarCustomizingForm)
  using T = TdxBarCustomizingForm;
// Each member is registered under its own spelling as a string. Renaming a member therefore
// changes the name it is looked up by, and anything that refers to the old string must change with
// it.
#define FIELD(Name) b.Field(#Name, &T::Name)
  FIELD(PanelTop); FIELD(PanelLeft); FIELD(PanelRight); FIELD(PanelBottom); FIELD(BHelp); FIELD(BClose);
  FIELD(PageControl); FIELD(TabSheet1); FIELD(TabSheet2); FIELD(TabSheet3);
  FIELD(LabelToobars); FIELD(BarsListBoxPlace); FIELD(BBarNew); FIELD(BBarRename); FIELD(BBarDelete); FIELD(BBarReset);
  FIELD(CommandsHeaderPanel); FIELD(LabelCategories); FIELD(LabelCommands); FIELD(CategoriesModifyPlace);
  FIELD(CommandsModifyPlace); FIELD(LCategories); FIELD(LCommandsPlace); FIELD(DescriptionPanel);
  FIELD(LabelDescription); FIELD(BevelDescription); FIELD(DescriptionLabel);
  FIELD(StandardOptionsPanel); FIELD(LabelMenuAnimations); FIELD(CBLargeIcons); FIELD(CBHint1); FIELD(CBHint2);
  FIELD(ComboBoxMenuAnimations); FIELD(EnhancedOptionsPanel); FIELD(Label3); FIELD(Bevel1); FIELD(Label2);
  FIELD(Bevel2); FIELD(Label1); FIELD(CBMenusShowRecentItemsFirst); FIELD(CBShowFullMenusAfterDelay);
  FIELD(BResetUsageData); FIELD(CBLargeIconsEx); FIELD(CBHint1Ex); FIELD(CBHint2Ex); FIELD(ComboBoxMenuAnimationsEx);
#undef FIELD
#define METHOD(Name) b.Method(#Name, &T::Name)
  METHOD(BCloseClick); METHOD(BHelpClick); METHOD(PageControlChange); METHOD(BBarNewClick); METHOD(BBarRenameClick);
  METHOD(BBarDeleteClick); METHOD(BBarResetClick); METHOD(LCategoriesClick); METHOD(CBMenusShowRecentItemsFirstClick);
  METHOD(CBShowFullMenusAfterDelayClick); METHOD(BResetUsageDataClick); METHOD(CBLargeIconsClick);
  METHOD(CBHint1Click); METHOD(CBHint2Click); METHOD(ComboBoxMenuAnimationsClick);
#undef METHOD
  b.Message(WM_ACTIVATE, &T::WMActivate);
  b.Message(WM_DESTROY, &T::WMDestroy);
  b.Message(WM_MOUSEWHEEL, &T::WMMouseWheel);
RTL_END_CLASS

TdxBarCustomizingForm::TdxBarCustomizingForm(TdxBarManager* AManager) : TForm(nullptr), FManager(AManager) {}

// When the form goes first, for instance after its close button, customizing is still on and is
// ended from here. SetCustomizing(false) comes back to ShowCustomizingForm, which sees
// formDestroying and returns instead of freeing the form again. When ShowCustomizingForm itself
// frees the form the flag is already set and the step is skipped.
TdxBarCustomizingForm::~TdxBarCustomizingForm() {
  if (!formDestroying) {
    ScopedRestore<bool> restore(formDestroying);
    formDestroying = true;
    if (FManager && FManager->Customizing()) FManager->SetCustomizing(false);
  }
  if (openForm == this) openForm = nullptr;
}

// The order matters. The font is set before any text is measured, and setTexts fills the animation
// combos before UpdateOptions selects in them. Both lists must exist before fillBars,
// fillCategories and ApplyStyle touch them. The heading lines come last since they depend on the
// finished captions.
void TdxBarCustomizingForm::AfterConstruction() {
  TForm::AfterConstruction();
  Font()->SetName(FManager->Font()->Name());
  Font()->SetCharset(FManager->Font()->Charset());
  setTexts();
  RefreshHelpButton();

  // The toolbar list takes its placeholder's place.
  FBarsListBox = new TCheckListBox(this, this);
  FBarsListBox->SetParent(BarsListBoxPlace->Parent());
  FBarsListBox->SetBoundsRect(BarsListBoxPlace->BoundsRect());
  FBarsListBox->SetTabOrder(BarsListBoxPlace->TabOrder());
  // The row height follows the form's font with two pixels to spare: text 13 high gives rows of
  // 15, which is just enough for the full check box of 13.
  FBarsListBox->SetItemHeight(Canvas()->TextHeight("0") + 2);
  FBarsListBox->SetOnClick(TNotifyEvent(this, &TdxBarCustomizingForm::UpdateToolbarButtons));
  // The placeholder can go only after its parent, bounds and tab order have been copied.
  // FreeAndNil also clears the member, so it must not be used from here on.
  FreeAndNil(BarsListBoxPlace);

  // Resetting is a run-time command, so the button is hidden while designing and when the manager
  // can't reset. Its enabled state for the selected bar is settled separately in
  // UpdateToolbarButtons.
  BBarReset->SetVisible(!FManager->IsDesigning() && FManager->CanReset());

  FLCommands = new TCommandsListBox(this, this);
  FLCommands->SetParent(LCommandsPlace->Parent());
  FLCommands->SetBoundsRect(LCommandsPlace->BoundsRect());
  FLCommands->SetTabOrder(LCommandsPlace->TabOrder());
  FLCommands->SetOnClick(TNotifyEvent(this, &TdxBarCustomizingForm::LCommandsClick));
  FreeAndNil(LCommandsPlace);
  LabelCommands->SetFocusControl(FLCommands);

  fillBars();
  fillCategories();
  ApplyStyle();
  UpdateOptions();
  placeHeadingLine(Label3, Bevel1);
  placeHeadingLine(Label2, Bevel2);
  placeHeadingLine(LabelDescription, BevelDescription);
}

void TdxBarCustomizingForm::setTexts() {
  SetCaption(cxGetResourceString(&dxSBAR_CUSTOMIZINGFORM));
  TabSheet1->SetCaption(cxGetResourceString(&dxSBAR_TABSHEET1));
  TabSheet2->SetCaption(cxGetResourceString(&dxSBAR_TABSHEET2));
  TabSheet3->SetCaption(cxGetResourceString(&dxSBAR_TABSHEET3));
  BClose->SetCaption(cxGetResourceString(&dxSBAR_CLOSE));
  // The button takes the width of its caption plus 49 pixels of room, and its left edge is then
  // worked out so that it ends where the right panel's width begins. With a bottom panel of 400, a
  // right panel of 8 and a button of 100, the left edge is 292. The width must be set before the
  // left edge.
  BClose->SetWidth(managerTextWidth(FManager, RemoveAmpersands(BClose->Caption())) + 49);
  BClose->SetLeft(PanelBottom->Width() - PanelRight->Width() - BClose->Width());

  LabelToobars->SetCaption(cxGetResourceString(&dxSBAR_TOOLBARS));
  BBarNew->SetCaption(cxGetResourceString(&dxSBAR_TNEW));
  BBarRename->SetCaption(cxGetResourceString(&dxSBAR_TRENAME));
  BBarDelete->SetCaption(cxGetResourceString(&dxSBAR_TDELETE));
  BBarReset->SetCaption(cxGetResourceString(&dxSBAR_TRESET));

  LabelCategories->SetCaption(cxGetResourceString(&dxSBAR_CATEGORIES));
  LabelCommands->SetCaption(cxGetResourceString(&dxSBAR_COMMANDS));
  LabelDescription->SetCaption(cxGetResourceString(&dxSBAR_DESCRIPTION));
  DescriptionLabel->SetCaption("");

  if (FManager->Style() != bmsStandard) {
    Label3->SetCaption(cxGetResourceString(&dxSBAR_PERSMENUSANDTOOLBARS));
    CBMenusShowRecentItemsFirst->SetCaption(cxGetResourceString(&dxSBAR_MENUSSHOWRECENTITEMS));
    CBShowFullMenusAfterDelay->SetCaption(cxGetResourceString(&dxSBAR_SHOWFULLMENUSAFTERDELAY));
    BResetUsageData->SetCaption(cxGetResourceString(&dxSBAR_RESETUSAGEDATA));
    BResetUsageData->SetWidth(textWidthOn(Canvas(), BResetUsageData->Caption()) + 17);
    Label2->SetCaption(cxGetResourceString(&dxSBAR_OTHEROPTIONS));
    CBLargeIconsEx->SetCaption(cxGetResourceString(&dxSBAR_LARGEICONS));
    CBHint1Ex->SetCaption(cxGetResourceString(&dxSBAR_HINTOPT1));
    CBHint2Ex->SetCaption(cxGetResourceString(&dxSBAR_HINTOPT2));
  } else {
    CBLargeIcons->SetCaption(cxGetResourceString(&dxSBAR_LARGEICONS));
    CBHint1->SetCaption(cxGetResourceString(&dxSBAR_HINTOPT1));
    CBHint2->SetCaption(cxGetResourceString(&dxSBAR_HINTOPT2));
  }
  prepareAnimationCombo(LabelMenuAnimations, ComboBoxMenuAnimations);
  prepareAnimationCombo(Label1, ComboBoxMenuAnimationsEx);
}

void TdxBarCustomizingForm::prepareAnimationCombo(TLabel* Label, TComboBox* Combo) {
  Label->SetCaption(cxGetResourceString(&dxSBAR_MENUANIMATIONS));
  // The combo moves right only when the translated label would come closer than 10 pixels. A label
  // at 8 with a text 90 wide ends at 98, so a combo left of 108 is moved to 108 and one further
  // right stays.
  const Integer labelRight = Label->Left() + textWidthOn(Canvas(), Label->Caption());
  if (Combo->Left() < labelRight + 10) Combo->SetLeft(labelRight + 10);
  Combo->Items()->Clear();
  // The order of these strings is a rule: the row number is converted directly to and from
  // TdxBarMenuAnimations in UpdateOptions and ComboBoxMenuAnimationsClick. Reordering them would
  // make the combo set a different animation from the one it names.
  const TResStringRec* texts[] = {&dxSBAR_MENUANIM1, &dxSBAR_MENUANIM2, &dxSBAR_MENUANIM3, &dxSBAR_MENUANIM4,
                                  &dxSBAR_MENUANIM5};
  Integer widest = 0;
  for (const TResStringRec* text : texts) {
    const std::string s = cxGetResourceString(text);
    Combo->Items()->Add(s);
    widest = std::max(widest, Canvas()->TextWidth(s));
  }
  // The combo is as wide as its longest entry plus 54 pixels for the frame, the arrow button and
  // some room.
  Combo->SetWidth(widest + 54);
}

// Keeps the line's right end and moves its left end to where the label's text stops. A bevel at
// 100 and 200 wide ends at 300; a label at 8 with a text 150 wide gives a line from 158, 142 wide.
// A text that reaches past the right end gives a width of 0, never a negative one.
void TdxBarCustomizingForm::placeHeadingLine(TLabel* Label, TBevel* Bevel) {
  const Integer right = Bevel->Left() + Bevel->Width();
  const Integer left = Label->Left() + textWidthOn(Canvas(), Label->Caption());
  Bevel->SetBounds(left, Bevel->Top(), std::max<Integer>(0, right - left), Bevel->Height());
}

void TdxBarCustomizingForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;
  Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  // CS_DBLCLKS is taken out, so the form's own window gets two single presses instead of a double
  // click. The lists have window classes of their own and aren't affected.
  Params.WindowClass.style = (Params.WindowClass.style | CS_SAVEBITS | CS_OWNDC) & ~CS_DBLCLKS;
  TCustomForm* owner = FManager ? FManager->OwnerForm() : nullptr;
  // With the owner form's window as its owner, the popup stays above that form and is hidden when
  // it is minimized. Without such a window the parent chosen by the inherited code stays.
  if (owner && owner->HandleAllocated()) Params.WndParent = owner->Handle();
}

void TdxBarCustomizingForm::DoClose(TCloseAction& Action) {
  // The inherited call lets a close handler run first, but whatever action it chooses is replaced
  // below.
  TForm::DoClose(Action);
  // Freed: its destruction ends customizing, which enables the disabled forms again.
  Action = caFree;
}

void TdxBarCustomizingForm::WMActivate(TWMActivate& Message) {
  INHERITED_MESSAGE(Message);
  TCustomForm* owner = FManager ? FManager->OwnerForm() : nullptr;
  // The owner form is told of the activation as if it were its own, so it can follow the
  // customizing form's state. When the activation passes between the two, the owner is the other
  // window and gets its message from Windows directly, so nothing is forwarded.
  if (owner && owner->HandleAllocated() && Message.ActiveWindow != owner->Handle())
    SendMessageA(owner->Handle(), WM_ACTIVATE, Message.WParamFiller, reinterpret_cast<LPARAM>(Message.ActiveWindow));
  // Bars may have changed while another window was active, so the toolbar buttons are worked out
  // again on return.
  if (Message.Active != WA_INACTIVE) PageControlChange(nullptr);
}

void TdxBarCustomizingForm::WMDestroy(TWMDestroy& Message) {
  // The window can be destroyed before the form object, for example together with its owner
  // window. Customizing is ended while the handle is still there, and formDestroying keeps
  // ShowCustomizingForm from freeing the form in the middle of its own message.
  if (!formDestroying && FManager && FManager->Customizing()) {
    ScopedRestore<bool> restore(formDestroying);
    formDestroying = true;
    FManager->SetCustomizing(false);
  }
  INHERITED_MESSAGE(Message);
}

void TdxBarCustomizingForm::WMMouseWheel(TMessage& Message) {
  TPoint p;
  GetCursorPos(&p);
  auto* underMouse = dynamic_cast<TCustomListBox*>(FindControl(WindowFromPoint(p)));
  auto* focused = dynamic_cast<TCustomListBox*>(FindControl(GetFocus()));
  // Only a list box under the cursor, with no list box holding the focus, is scrolled from here.
  // When a list box has the focus, the message takes the inherited way.
  if (underMouse && !focused) {
    UINT lines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const short delta = static_cast<short>(HIWORD(Message.WParam));
    for (UINT i = 0; i < lines; ++i)
      SendMessageA(underMouse->Handle(), WM_VSCROLL, delta <= 0 ? SB_LINEDOWN : SB_LINEUP, 0);
    Message.Result = 1;
    return;
  }
  INHERITED_MESSAGE(Message);
}

void TdxBarCustomizingForm::BCloseClick(TObject*) { Close(); }

void TdxBarCustomizingForm::BHelpClick(TObject*) {
  // The help button does nothing at design time. At run time the manager's handler is called
  // first, and then the help topic is opened if the manager has a context other than 0; both can
  // happen on one click.
  if (FManager->IsDesigning()) return;
  if (FManager->OnHelpButtonClick()) FManager->OnHelpButtonClick()(FManager);
  if (FManager->HelpContext() != 0) Application->HelpContext(FManager->HelpContext());
}

void TdxBarCustomizingForm::RefreshHelpButton() {
  BHelp->SetGlyph(FManager->HelpButtonGlyph());
  BHelp->SetVisible(FManager->ShowHelpButton());
}

void TdxBarCustomizingForm::PageControlChange(TObject*) {
  if (PageControl->ActivePage() == TabSheet1) UpdateToolbarButtons();
}

void TdxBarCustomizingForm::ApplyStyle() {
  FLCommands->SetColor(FManager->GetEffectiveStyle() == bmsFlat ? clWindow : clBtnFace);
  FLCommands->Invalidate();
}

// --- Toolbars page -----------------------------------------------------------------------

void TdxBarCustomizingForm::fillBars() {
  FBarsListBox->Items()->Clear();
  Integer first = -1;
  for (Integer i = 0; i < FManager->Bars()->Count(); ++i) {
    TdxBar* bar = FManager->Bars()->Items(i);
    // Hidden bars are listed only while designing, so a row number is not an index into the
    // manager's bars. Use the row's object, or IndexOfBar for the other direction.
    if (!FManager->IsDesigning() && bar->Hidden()) continue;
    const Integer row = FBarsListBox->Items()->AddObject(bar->Caption(), bar);
    // The first visible bar becomes the selected one. If none is visible, first stays -1 and the
    // list starts with no selection, which leaves the toolbar buttons disabled.
    if (first < 0 && bar->Visible()) first = row;
  }
  FBarsListBox->SetItemIndex(first);
  UpdateToolbarButtons();
}

TdxBar* TdxBarCustomizingForm::selectedBar() { return FBarsListBox->Bars(FBarsListBox->ItemIndex()); }

Integer TdxBarCustomizingForm::IndexOfBar(TdxBar* Bar) { return FBarsListBox->Items()->IndexOfObject(Bar); }

bool TdxBarCustomizingForm::barMayBeHidden(TdxBar* Bar) { return Bar->AllowClose() && !Bar->IsMainMenu(); }

// A bar loaded from the resource can be renamed or deleted only while designing. Deleting needs
// everything renaming needs and, at run time, also a bar that may be hidden. With no bar selected,
// Rename is disabled, and the test on its state short-circuits before barMayBeHidden could use the
// null pointer.
void TdxBarCustomizingForm::UpdateToolbarButtons(TObject*) {
  TdxBar* bar = selectedBar();
  const bool designing = FManager->IsDesigning();
  BBarRename->SetEnabled(bar && (designing || !bar->LoadedFromResource()));
  BBarDelete->SetEnabled(BBarRename->Enabled() && (designing || barMayBeHidden(bar)));
  BBarReset->SetEnabled(bar && bar->CanReset());
}

void TdxBarCustomizingForm::BBarNewClick(TObject*) {
  std::string name = makeUniqueBarName(FManager->Bars(), cxGetResourceString(&dxSBAR_CUSTOMBARNAME));
  // The dialog gets the proposed name and may change it. Nothing has been created yet, so
  // cancelling leaves no trace.
  if (!EditName(name, 0, 0, FManager, nullptr)) return;
  TdxBar* bar = FManager->Bars()->Add();
  bar->SetCaption(name);
  // Floating beside the form: left of it, or right of it when the left would leave the
  // work area; level with it, or just inside the work area's top.
  const TRect work = Monitor() ? Monitor()->WorkareaRect() : Rect(0, 0, Screen->Width(), Screen->Height());
  // With the work area starting at 0, a form at 200 puts the bar at 150. A form at 30 would give
  // -20, so the bar goes to the right instead: with a width of 400, at 30 + 400 + 10 = 440.
  Integer left = Left() - 50;
  if (left < work.left) left = Left() + Width() + 10;
  Integer top = Top();
  if (top < work.top) top = work.top + 10;
  // The place is set before the bar is made floating and visible, so its window comes up there at
  // once and doesn't jump.
  bar->SetFloatLeft(left);
  bar->SetFloatTop(top);
  bar->SetDockingStyle(dsNone);
  bar->SetVisible(true);
  const Integer row = FBarsListBox->Items()->AddObject(bar->Caption(), bar);
  FBarsListBox->SetItemIndex(row);
  UpdateToolbarButtons();
  // The name dialog and the new toolbar's window took the activation: the form comes back
  // above the form it customizes, active, so that customizing can go on and end.
  if (HandleAllocated() && IsWindowVisible(Handle())) {
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(Handle());
  }
}

void TdxBarCustomizingForm::BBarRenameClick(TObject*) {
  TdxBar* bar = selectedBar();
  if (!bar) return;
  std::string name = bar->Caption();
  if (!EditName(name, 0, 1, FManager, bar)) return;
  const Integer row = FBarsListBox->ItemIndex();
  bar->SetCaption(name);
  // The caption is read back from the bar, so the row shows what the bar really took. Replacing a
  // row's text can lose the selection, so the index is set again.
  FBarsListBox->Items()->SetStrings(row, bar->Caption());
  FBarsListBox->SetItemIndex(row);
}

void TdxBarCustomizingForm::BBarDeleteClick(TObject*) {
  const Integer row = FBarsListBox->ItemIndex();
  TdxBar* bar = selectedBar();
  if (!bar) return;
  // The question is built from the row's text while the row still exists.
  const std::string text = Format(cxGetResourceString(&dxSBAR_WANTTODELETETOOLBAR), {FBarsListBox->Items()->Strings(row)});
  if (Application->MessageBox(text, Application->Title(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
  // The row goes before the bar does. By the time the bar is freed no row points to it, and a
  // RemoveBar call for it finds no row and returns. The selection stays at the same place or moves
  // to the new last row: deleting row 4 of five gives min(4, 3) = 3, and deleting the only row
  // gives -1.
  FBarsListBox->Items()->Delete(row);
  FBarsListBox->SetItemIndex(std::min<Integer>(row, FBarsListBox->Items()->Count() - 1));
  bar->SetIndex(FManager->Bars()->Count() - 1);
  UpdateToolbarButtons();
  bar->Free();
}

void TdxBarCustomizingForm::BBarResetClick(TObject*) {
  if (TdxBar* bar = selectedBar()) bar->ResetWithConfirmation();
}

// For a bar that goes away by some other route than the Delete button. A bar that isn't listed,
// such as a hidden one at run time, is ignored.
void TdxBarCustomizingForm::RemoveBar(TdxBar* Bar) {
  const Integer row = IndexOfBar(Bar);
  if (row < 0) return;
  FBarsListBox->Items()->Delete(row);
  UpdateToolbarButtons();
}

void TdxBarCustomizingForm::RefreshBar(TdxBar* Bar) {
  const Integer row = IndexOfBar(Bar);
  if (row < 0) return;
  // The row's text is replaced only when it differs, which spares the list a needless redraw. The
  // selected index is saved around it, since the changed row need not be the selected one. The
  // check box is repainted either way, because the bar's visibility may be what changed.
  if (FBarsListBox->Items()->Strings(row) != Bar->Caption()) {
    const Integer selected = FBarsListBox->ItemIndex();
    FBarsListBox->Items()->SetStrings(row, Bar->Caption());
    FBarsListBox->SetItemIndex(selected);
  }
  UpdateToolbarButtons();
  FBarsListBox->InvalidateCheck(row);
}

// --- Commands page -----------------------------------------------------------------------

void TdxBarCustomizingForm::fillCategories() {
  LCategories->Items()->Clear();
  for (Integer i = 0; i < FManager->Categories()->Count(); ++i)
    if (FManager->IsDesigning() || FManager->GetCategoryVisible(i))
      LCategories->Items()->Add(FManager->Categories()->Strings(i));
  LCategories->SetItemIndex(LCategories->Items()->Count() > 0 ? 0 : -1);
  FillCommands();
}

// Turns the selected row into a category index, -1 for none. While designing, every category has a
// row and the two numbers agree. At run time hidden categories have no row: with categories 0, 1
// and 2 and 1 hidden, row 1 stands for category 2. fillCategories must leave out the same
// categories as GetVisibleCategoryIndex.
Integer TdxBarCustomizingForm::SelectedCategory() {
  const Integer row = LCategories->ItemIndex();
  if (row < 0) return -1;
  return FManager->IsDesigning() ? row : FManager->GetVisibleCategoryIndex(row);
}

// Builds the list anew from the manager's items, which drops the selection and clears the
// description. Callers that want a command selected must set the index afterwards, as SelectItem
// does.
void TdxBarCustomizingForm::FillCommands() {
  FLCommands->Items()->Clear();
  const Integer category = SelectedCategory();
  if (category >= 0)
    for (TdxBarItem* item : visibleItemsByCategory(FManager, category))
      FLCommands->Items()->AddObject(item->Caption(), item);
  DescriptionLabel->SetCaption("");
}

void TdxBarCustomizingForm::LCategoriesClick(TObject*) { FillCommands(); }

void TdxBarCustomizingForm::LCommandsClick(TObject*) {
  // A command selected in the list and a link selected on a bar exclude each other, so the
  // manager's selection is cleared even when no row is selected here.
  FManager->SetSelectedItemControl(nullptr);
  TdxBarItem* item = FLCommands->ItemOf(FLCommands->ItemIndex());
  DescriptionLabel->SetCaption(item ? item->Description() : "");
  // Painted at once, because WMLButtonDown goes on to DragDetect, which keeps control until the
  // mouse moves or is released.
  if (HandleAllocated()) UpdateWindow(Handle());
}

// Shows Item in the lists, changing the category if needed; Force refills the commands even when
// the category is already right. Item must not be null, which SelectCustomizingItem checks.
void TdxBarCustomizingForm::SelectItem(TdxBarItem* Item, bool Force) {
  ScopedRestore<bool> restore(FRefreshing);
  FRefreshing = true;
  if (Force || SelectedCategory() != Item->Category()) {
    Integer row = Item->Category();
    if (!FManager->IsDesigning()) {
      // The reverse of SelectedCategory: the visible categories are gone through until the index
      // turns negative. With category 1 of three hidden, category 2 is found at n = 1. An item in
      // a hidden category leaves row at -1, so both lists end without a selection and the
      // description is empty.
      row = -1;
      for (Integer n = 0; FManager->GetVisibleCategoryIndex(n) >= 0; ++n)
        if (FManager->GetVisibleCategoryIndex(n) == Item->Category()) row = n;
    }
    LCategories->SetItemIndex(row);
    FillCommands();
  }
  FLCommands->SetItemIndex(FLCommands->Items()->IndexOfObject(Item));
  LCommandsClick(this);
}

// --- Options page ------------------------------------------------------------------------

void TdxBarCustomizingForm::UpdateOptions() {
  // Setting a check box or combo from code can raise its click handler. While FUpdatingOptions is
  // true the handlers don't write to the manager, so loading the page can't change the settings it
  // is reading. The guard restores the earlier value, so nested calls work.
  ScopedRestore<bool> restore(FUpdatingOptions);
  FUpdatingOptions = true;
  const bool standard = FManager->Style() == bmsStandard;
  StandardOptionsPanel->SetVisible(standard);
  EnhancedOptionsPanel->SetVisible(!standard);
  CBMenusShowRecentItemsFirst->SetChecked(FManager->MenusShowRecentItemsFirst());
  CBShowFullMenusAfterDelay->SetChecked(FManager->ShowFullMenusAfterDelay());
  CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->Checked());
  CBLargeIcons->SetChecked(FManager->LargeIcons());
  CBLargeIconsEx->SetChecked(FManager->LargeIcons());
  CBHint1->SetChecked(FManager->ShowHint());
  CBHint1Ex->SetChecked(FManager->ShowHint());
  CBHint2->SetChecked(FManager->ShowShortCutInHint());
  CBHint2Ex->SetChecked(FManager->ShowShortCutInHint());
  CBHint2Ex->SetEnabled(CBHint1Ex->Checked());
  ComboBoxMenuAnimations->SetItemIndex(static_cast<Integer>(FManager->MenuAnimations()));
  ComboBoxMenuAnimationsEx->SetItemIndex(static_cast<Integer>(FManager->MenuAnimations()));
}

void TdxBarCustomizingForm::CBMenusShowRecentItemsFirstClick(TObject*) {
  // The dependent box follows even during UpdateOptions; only the write to the manager is held
  // back then.
  CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->Checked());
  if (!FUpdatingOptions) FManager->SetMenusShowRecentItemsFirst(CBMenusShowRecentItemsFirst->Checked());
}

void TdxBarCustomizingForm::CBShowFullMenusAfterDelayClick(TObject*) {
  if (!FUpdatingOptions) FManager->SetShowFullMenusAfterDelay(CBShowFullMenusAfterDelay->Checked());
}

void TdxBarCustomizingForm::BResetUsageDataClick(TObject*) { FManager->ResetUsageDataWithConfirmation(); }

void TdxBarCustomizingForm::CBLargeIconsClick(TObject* Sender) {
  // The standard and the enhanced page share this handler, so the value is taken from the box that
  // sent the click and not from a fixed one. The two hint handlers work the same way.
  if (auto* box = dynamic_cast<TCheckBox*>(Sender); box && !FUpdatingOptions) FManager->SetLargeIcons(box->Checked());
}

void TdxBarCustomizingForm::CBHint1Click(TObject* Sender) {
  // Only the enhanced page makes the shortcut option depend on hints being shown; the standard
  // page's box stays as it is.
  if (Sender == CBHint1Ex) CBHint2Ex->SetEnabled(CBHint1Ex->Checked());
  if (auto* box = dynamic_cast<TCheckBox*>(Sender); box && !FUpdatingOptions) FManager->SetShowHint(box->Checked());
}

void TdxBarCustomizingForm::CBHint2Click(TObject* Sender) {
  if (auto* box = dynamic_cast<TCheckBox*>(Sender); box && !FUpdatingOptions)
    FManager->SetShowShortCutInHint(box->Checked());
}

void TdxBarCustomizingForm::ComboBoxMenuAnimationsClick(TObject* Sender) {
  auto* combo = dynamic_cast<TComboBox*>(Sender);
  // A combo without a selection answers -1, which is no valid animation and must not reach the
  // cast.
  if (!combo || FUpdatingOptions || combo->ItemIndex() < 0) return;
  FManager->SetMenuAnimations(static_cast<TdxBarMenuAnimations>(combo->ItemIndex()));
}

// =======================================================================================
// Unit routines
// =======================================================================================

// The manager's customizing mode calls this when it starts (after OnShowCustomizingForm, with
// the owner forms disabled) and when it ends (before OnHideCustomizingForm, with the forms
// enabled again): the form itself is made and shown, or freed.
void ShowCustomizingForm(TdxBarManager* Manager, bool Show) {
  if (Show) {
    if (openForm) return;
    // Until Show returns, the form belongs to the local pointer and openForm is still null. An
    // exception from Show frees the form, and refresh routines called meanwhile find no open form
    // and do nothing.
    TObjectPtr<TdxBarCustomizingForm> form(New<TdxBarCustomizingForm>(Manager));
    form->Show();
    openForm = form.release();
    return;
  }
  if (formDestroying) return;
  if (TdxBarCustomizingForm* form = openForm) {
    ScopedRestore<bool> restore(formDestroying);
    formDestroying = true;
    // Cleared before the form is freed, so that the routines below, if called during its
    // destruction, don't reach a half-destroyed form.
    openForm = nullptr;
    form->Free();
  }
}

void CustomizingManagerDestroyed(TdxBarManager* Manager) {
  // A form that belongs to another manager is left alone.
  if (!openForm || openForm->BarManager() != Manager) return;
  // Leaving customizing enables the disabled forms and frees the form.
  if (Manager->Customizing()) Manager->SetCustomizing(false);
  // Covers a manager that was no longer customizing while its form was still open. If the step
  // above has already freed the form, openForm is null and this does nothing.
  ShowCustomizingForm(Manager, false);
}

void CustomizingFormFollowOwner(TdxBarManager* Manager, bool Show) {
  if (!openForm || openForm->BarManager() != Manager || !openForm->HandleAllocated()) return;
  if (Show) ShowWindow(openForm->Handle(), SW_SHOWNORMAL);
  else ShowWindow(openForm->Handle(), SW_HIDE);
}

void RefreshCustomizingStyle() {
  if (!openForm) return;
  RefreshCustomizingCommands();
  RefreshCustomizingOptions();
  openForm->ApplyStyle();
}

void RefreshCustomizingHelpButton() {
  if (openForm) openForm->RefreshHelpButton();
}

void RemoveCustomizingBar(TdxBar* Bar) {
  if (openForm) openForm->RemoveBar(Bar);
}

void RefreshCustomizingBar(TdxBar* Bar) {
  if (openForm) openForm->RefreshBar(Bar);
}

// The commands are drawn again in place, without refilling the list, and the description is read
// anew from the selected item. LCommandsClick also clears the manager's selected link.
void TdxBarCustomizingForm::RefreshCommands() {
  FLCommands->Invalidate();
  ScopedRestore<bool> restore(FRefreshing);
  FRefreshing = true;
  LCommandsClick(this);
}

// Called after an item is gone, so that no row keeps a pointer to it. FillCommands asks the
// manager again, so the item must already have left the manager's list. The selection stays at the
// same row or moves to the last one: with row 4 selected and four commands left, min(4, 3) gives
// row 3.
void TdxBarCustomizingForm::CommandItemDestroyed() {
  const Integer row = FLCommands->ItemIndex();
  ScopedRestore<bool> restore(FRefreshing);
  FRefreshing = true;
  FillCommands();
  if (row >= 0 && FLCommands->Items()->Count() > 0)
    FLCommands->SetItemIndex(std::min<Integer>(row, FLCommands->Items()->Count() - 1));
}

void RefreshCustomizingCommands() {
  if (openForm) openForm->RefreshCommands();
}

void SelectCustomizingItem(TdxBarItem* Item, bool Force) {
  if (openForm && Item) openForm->SelectItem(Item, Force);
}

void CustomizingItemDestroyed() {
  if (openForm) openForm->CommandItemDestroyed();
}

void RefreshCustomizingOptions() {
  if (openForm) openForm->UpdateOptions();
}

void RefreshCustomizingCategory(TdxBarItem* Item) {
  // Refilling drops the selected command, so it is done only when the item belongs to the category
  // on show.
  if (openForm && Item && Item->Category() == openForm->SelectedCategory()) openForm->FillCommands();
}

// =======================================================================================
// The manager's help button
// =======================================================================================

void TdxBarManager::SetShowHelpButton(bool Value) {
  if (FShowHelpButton == Value) return;
  FShowHelpButton = Value;
  RefreshCustomizingHelpButton();
}

void TdxBarManager::helpButtonGlyphChanged(TObject*) { RefreshCustomizingHelpButton(); }

bool TdxBar::CanReset() const {
  TdxBarManager* manager = BarManager();
  // Only a bar loaded from the resource has a state to go back to. The manager is tested for null
  // before it is asked, since a bar may have none.
  return FLoadedFromResource && AllowReset() && manager && manager->CanReset();
}

// =======================================================================================
// Unit start and end: the manager's customizing mode reaches the form through these.
// =======================================================================================

namespace {

// The categories list shows the visible categories only at run time: a row's category.
Integer customizingFormCategoryOfRow(Integer Row) {
  if (!openForm || Row < 0) return -1;
  TdxBarManager* manager = openForm->BarManager();
  return manager->IsDesigning() ? Row : manager->GetVisibleCategoryIndex(Row);
}

// The open customizing form (there is at most one) as the manager's customizing mode sees it.
class OpenCustomizingFormAccess : public dxBarCustomizingFormAccess {
public:
  // The leading :: is needed: without it the name would find this method itself and the call would
  // never end.
  void ShowCustomizingForm(TdxBarManager* Manager, bool Show) override { ::ShowCustomizingForm(Manager, Show); }

  HWND FormWindow() const override { return openForm && openForm->HandleAllocated() ? openForm->Handle() : nullptr; }

  HWND CategoryListWindow() const override {
    return openForm && openForm->LCategories->HandleAllocated() ? openForm->LCategories->Handle() : nullptr;
  }

  Integer CategoryAt(const TPoint& ScreenPoint) const override {
    // Asking the list for an item position needs its window, so the handle is checked first. A
    // point below the last row gives row -1, which customizingFormCategoryOfRow passes on as -1.
    if (!openForm || !openForm->LCategories->HandleAllocated()) return -1;
    return customizingFormCategoryOfRow(
        openForm->LCategories->ItemAtPos(openForm->LCategories->ScreenToClient(ScreenPoint), true));
  }

  Integer SelectedCategory() const override { return openForm ? openForm->SelectedCategory() : -1; }

  void SelectCategory(Integer Category) override {
    if (!openForm) return;
    // Rows are compared by the category they stand for, since row numbers and category indexes
    // differ at run time. A category without a row leaves the selection and the commands as they
    // are.
    for (Integer row = 0; row < openForm->LCategories->Items()->Count(); ++row)
      if (customizingFormCategoryOfRow(row) == Category) {
        openForm->LCategories->SetItemIndex(row);
        openForm->FillCommands();
        return;
      }
  }

  // The form has no sub-menu editor of its own.
  HWND SubMenuEditorWindow() const override { return nullptr; }

  // The item isn't needed here, because the whole list is redrawn whichever item changed.
  void RefreshCommands(TdxBarItem*) override { RefreshCustomizingCommands(); }
};

OpenCustomizingFormAccess openCustomizingFormAccess;

}  // namespace

namespace dxBarCustFormUnit {

// Registers a pointer to an object with static lifetime, so nobody has to free it. Finalize
// replaces it with null, after which the customizing mode no longer reaches the form through it.
void Initialize() { dxBarRegisterCustomizingForm(&openCustomizingFormAccess); }

void Finalize() { dxBarRegisterCustomizingForm(nullptr); }

}  // namespace dxBarCustFormUnit
