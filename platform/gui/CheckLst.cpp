// CheckLst: the check list box.
#include "platform/gui/CheckLst.h"

#include <algorithm>

#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/Themes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Scoped.h"

// What the list box window keeps as each item's data: the program's object and the item's
// check state.
namespace {
// The system's check box bitmap (OBM_CHECKBOXES, declared only with OEMRESOURCE).
constexpr int checkBoxesBitmap = 32759;
}  // namespace

// A wrapper is made only when an item first needs one: an item without a wrapper reads as
// unchecked, enabled and with data 0. The list box window holds the pointer, so this class must
// delete wrappers before their rows or the window go. State and Disabled outlive the window
// through saveStates_, which does not carry Data.
struct TCheckListBox::ItemWrapper {
  LPARAM Data = 0;
  TCheckBoxState State = cbUnchecked;
  bool Disabled = false;
};

RTL_BEGIN_CLASS(TCheckListBox)
  b.Message(CN_DRAWITEM, &TCheckListBox::CNDrawItem);
  b.Message(CN_MEASUREITEM, &TCheckListBox::CNMeasureItem);
  b.Message(WM_DESTROY, &TCheckListBox::WMDestroy);
  b.Message(CM_FONTCHANGED, &TCheckListBox::CMFontChanged);
  using T = TCheckListBox;
  PUBLISH(OnClickCheck);
  PUBLISH(AllowGrayed).Default(false);
  publishPlacement(b);
  publishBevels(b);
  PUBLISH(BorderStyle).Default(bsSingle);
  PUBLISH(Columns).Default(0);
  publishLook(b);
  publishDragProperties(b);
  PUBLISH(Flat).Default(true);
  PUBLISH(ImeMode).Default(imDontCare);
  PUBLISH(ImeName);
  PUBLISH(IntegralHeight).Default(false);
  PUBLISH(ItemHeight).Default(16);
  PUBLISH(Items);
  PUBLISH(ParentColor).Default(false);
  publishParentFlags(b);
  PUBLISH(ScrollWidth).Default(0);
  PUBLISH(Sorted).Default(false);
  PUBLISH(Style).Default(lbStandard);
  publishWindowFlags(b, true);
  PUBLISH(TabWidth).Default(0);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  PUBLISH(OnData);
  PUBLISH(OnDataFind);
  PUBLISH(OnDataObject);
  PUBLISH(OnDblClick);
  PUBLISH(OnDrawItem);
  PUBLISH(OnMeasureItem);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishKeyEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  // The box size the system's check box bitmap has (four boxes across, three rows).
  if (const GdiBitmap bitmap{LoadBitmapA(nullptr, MAKEINTRESOURCEA(checkBoxesBitmap))}) {
    BITMAP bm{};
    GetObjectA(bitmap.Handle(), sizeof bm, &bm);
    // For example, a 52 by 39 bitmap gives boxes of 13 by 13 pixels.
    checkWidth_ = bm.bmWidth / 4;
    checkHeight_ = bm.bmHeight / 3;
  }
}

// Once the base destructor runs, this class's overrides no longer apply, so the wrappers are
// released here. Without a window freeWrappers does nothing.
TCheckListBox::~TCheckListBox() { freeWrappers(); }

void TCheckListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  // Without an owner-draw style the window would send no draw requests and no check boxes would
  // appear. A variable-height style that is already set is kept.
  if (!(Params.Style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) Params.Style |= LBS_OWNERDRAWFIXED;
}

void TCheckListBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  std::vector<std::pair<TCheckBoxState, bool>> states;
  // The swap empties saveStates_, so one set of saved states is never applied to two windows.
  states.swap(saveStates_);
  // The base may have brought back a different number of items than were saved, so only indexes
  // present in both are restored.
  Integer count = std::min<Integer>(static_cast<Integer>(states.size()), Items()->Count());
  for (Integer i = 0; i < count; ++i) {
    ItemWrapper* w = wrapper(i, true);
    // Written straight into the wrapper because SetState would repaint the box for each item.
    w->State = states[static_cast<size_t>(i)].first;
    w->Disabled = !states[static_cast<size_t>(i)].second;
  }
}

void TCheckListBox::DestroyWnd() {
  saveStates_.clear();
  if (WindowHandle()) {
    Integer count = static_cast<Integer>(SendMessageA(WindowHandle(), LB_GETCOUNT, 0, 0));
    // Must run before the base destroys the window, since WMDestroy deletes the wrappers. The
    // second value of the pair is the enabled flag, which CreateWnd inverts into Disabled.
    for (Integer i = 0; i < count; ++i) saveStates_.emplace_back(State(i), ItemEnabled(i));
  }
  TCustomListBox::DestroyWnd();
}

void TCheckListBox::WMDestroy(TWMDestroy& Message) {
  // The window's item data dies with it: release what it pointed to.
  freeWrappers();
  INHERITED_MESSAGE(Message);
}

void TCheckListBox::freeWrappers() {
  HWND h = WindowHandle();
  if (!h) return;
  Integer count = static_cast<Integer>(SendMessageA(h, LB_GETCOUNT, 0, 0));
  for (Integer i = 0; i < count; ++i) {
    auto* w = reinterpret_cast<ItemWrapper*>(SendMessageA(h, LB_GETITEMDATA, i, 0));
    // LB_GETITEMDATA reports failure as LB_ERR (-1), which would otherwise pass for a non-null
    // pointer.
    if (w && reinterpret_cast<LRESULT>(w) != LB_ERR) {
      delete w;
      // Clearing the pointer makes a repeated call harmless: ResetContent, WMDestroy and the
      // destructor can each come here for the same window.
      SendMessageA(h, LB_SETITEMDATA, i, 0);
    }
  }
}

// Works on the raw item data, which GetItemData and SetItemData hide behind the Data field. Index
// is not checked here; the state and enabled methods call checkItemIndex first.
TCheckListBox::ItemWrapper* TCheckListBox::wrapper(Integer Index, bool Create) {
  auto* w = reinterpret_cast<ItemWrapper*>(InternalGetItemData(Index));
  if (!w && Create) {
    w = new ItemWrapper();
    InternalSetItemData(Index, reinterpret_cast<LPARAM>(w));
  }
  return w;
}

void TCheckListBox::checkItemIndex(Integer Index) {
  if (Index < 0 || Index >= Items()->Count()) throw EListError(Format("List index out of bounds (%d)", Index));
}

LPARAM TCheckListBox::GetItemData(Integer Index) {
  ItemWrapper* w = wrapper(Index, false);
  return w ? w->Data : 0;
}

void TCheckListBox::SetItemData(Integer Index, LPARAM AData) {
  // An item without a wrapper already reads as 0, so storing 0 needs no allocation.
  if (!AData && !wrapper(Index, false)) return;
  wrapper(Index, true)->Data = AData;
}

void TCheckListBox::ResetContent() {
  // The rows must still exist here, as freeWrappers finds the wrappers through them.
  freeWrappers();
  TCustomListBox::ResetContent();
}

void TCheckListBox::DeleteString(Integer Index) {
  delete wrapper(Index, false);
  // Cleared before the row is removed, so nothing that runs during the removal can reach the
  // deleted wrapper.
  InternalSetItemData(Index, 0);
  TCustomListBox::DeleteString(Index);
}

bool TCheckListBox::Checked(Integer Index) { return State(Index) == cbChecked; }

void TCheckListBox::SetChecked(Integer Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }

TCheckBoxState TCheckListBox::State(Integer Index) {
  checkItemIndex(Index);
  ItemWrapper* w = wrapper(Index, false);
  return w ? w->State : cbUnchecked;
}

void TCheckListBox::SetState(Integer Index, TCheckBoxState Value) {
  checkItemIndex(Index);
  // An unchanged state neither creates a wrapper nor repaints.
  if (State(Index) == Value) return;
  wrapper(Index, true)->State = Value;
  invalidateCheck(Index);
}

bool TCheckListBox::ItemEnabled(Integer Index) {
  checkItemIndex(Index);
  ItemWrapper* w = wrapper(Index, false);
  return !w || !w->Disabled;
}

void TCheckListBox::SetItemEnabled(Integer Index, bool Value) {
  checkItemIndex(Index);
  if (ItemEnabled(Index) == Value) return;
  wrapper(Index, true)->Disabled = !Value;
  invalidateCheck(Index);
}

// Disabled items are skipped unless SetDisabled, and grayed ones unless AllowGrayed, which is
// separate from the allowGrayed_ field. With both false and AState cbChecked, an unchecked, a
// grayed and a disabled unchecked item end up checked, grayed and unchecked. OnClickCheck is not
// raised.
void TCheckListBox::CheckAll(TCheckBoxState AState, bool AllowGrayed, bool SetDisabled) {
  for (Integer i = 0; i < Items()->Count(); ++i) {
    if (!SetDisabled && !ItemEnabled(i)) continue;
    if (!AllowGrayed && State(i) == cbGrayed) continue;
    SetState(i, AState);
  }
}

void TCheckListBox::SetFlat(bool Value) {
  if (flat_ == Value) return;
  flat_ = Value;
  Invalidate();
}

Integer TCheckListBox::ItemHeight() {
  if (Style() != lbStandard) return TCustomListBox::ItemHeight();
  Canvas()->SetFont(Font());
  HDC dc = GetDC(nullptr);
  SIZE size{};
  {
    // The inner block ends the font selection before the DC is released.
    const GdiSelection font(dc, Font()->Handle());
    GetTextExtentPoint32A(dc, "Wg", 2, &size);
  }
  ReleaseDC(nullptr, dc);
  // Leaves at least two pixels beyond the box: with a 13-pixel box, text 12 high gives 15, and
  // text 18 high gives 18.
  return std::max<Integer>(size.cy, checkHeight_ + 2);
}

void TCheckListBox::invalidateCheck(Integer Index) {
  if (!WindowHandle()) return;
  TRect r = ItemRect(Index);
  if (UseRightToLeftAlignment()) r.left = r.right - GetCheckWidth();
  else r.right = r.left + GetCheckWidth();
  InvalidateRect(WindowHandle(), &r, FALSE);
  // Paints the box at once instead of waiting for the next paint message.
  UpdateWindow(WindowHandle());
}

void TCheckListBox::ClickCheck() {
  if (onClickCheck_) onClickCheck_(this);
}

// With allowGrayed_ the cycle is unchecked, grayed, checked, unchecked; without it, a grayed item
// still goes to checked. An index of -1 (no selection) or a disabled item is ignored. The event
// comes after the change, so its handler reads the new state.
void TCheckListBox::ToggleClickCheck(Integer Index) {
  if (Index < 0 || Index >= Items()->Count() || !ItemEnabled(Index)) return;
  switch (State(Index)) {
    case cbUnchecked: SetState(Index, allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(Index, cbUnchecked); break;
    case cbGrayed: SetState(Index, cbChecked); break;
  }
  ClickCheck();
}

void TCheckListBox::KeyPress(char& Key) {
  // Toggled before the base handles the key, so code run from there sees the new state.
  if (Key == ' ') ToggleClickCheck(ItemIndex());
  TCustomListBox::KeyPress(Key);
}

void TCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomListBox::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  Integer index = ItemAtPos(Point(X, Y), true);
  if (index == -1 || !ItemEnabled(index)) return;
  TRect r = ItemRect(index);
  // With a check width of 15 and an item from 0 to 200, X from 0 to 14 hits the box, or from 186
  // up when right-to-left.
  bool onBox = UseRightToLeftAlignment() ? r.right - X < GetCheckWidth() : X - r.left < GetCheckWidth();
  if (onBox) ToggleClickCheck(index);
}

void TCheckListBox::CNMeasureItem(TWMMeasureItem& Message) {
  if (Style() == lbStandard) {
    Message.MeasureItemStruct->itemHeight = static_cast<UINT>(ItemHeight());
    Message.Result = 1;
    return;
  }
  INHERITED_MESSAGE(Message);
}

void TCheckListBox::CNDrawItem(TWMDrawItem& Message) {
  // Windows can ask an empty list box to draw, with item -1, to show the focus; there is no item
  // to read then.
  if (Items()->Count() == 0) return;
  // The box takes the left of the item; the rest is the item's own area.
  DRAWITEMSTRUCT& dis = *Message.DrawItemStruct;
  // The rectangle is narrowed in the message itself, so the inherited handler works with the
  // reduced area. DrawItem relies on this to find the box beside its Rect.
  if (UseRightToLeftAlignment()) dis.rcItem.right -= GetCheckWidth();
  else dis.rcItem.left += GetCheckWidth();
  INHERITED_MESSAGE(Message);
}

void TCheckListBox::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // The window keeps the row height it was given, so a new font needs the height sent again.
  if (Style() == lbStandard && WindowHandle()) SendMessageA(WindowHandle(), LB_SETITEMHEIGHT, 0, ItemHeight());
}

// Rect excludes the box column, which is rebuilt just outside it: with a check width of 15, an
// item from 0 to 200 arrives as 15 to 200 and its box spans 0 to 15.
void TCheckListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (Index < Items()->Count()) {
    bool enabled = Enabled() && ItemEnabled(Index);
    TRect box = Rect;
    if (UseRightToLeftAlignment()) {
      box.left = Rect.right;
      box.right = box.left + GetCheckWidth();
    } else {
      box.right = Rect.left;
      box.left = box.right - GetCheckWidth();
    }
    // The box sits on the list's background, not on the selection's.
    TColor saved = Canvas()->Brush()->Color();
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(box);
    // The item's own brush colour is put back because the base draws the rest of the row after
    // this.
    Canvas()->Brush()->SetColor(saved);
    DrawCheck(box, this->State(Index), enabled);
    if (!enabled) Canvas()->Font()->SetColor(clGrayText);
  }
  if (Style() == lbStandard && OnDrawItem()) {
    // A standard-style list draws its items itself, whatever OnDrawItem says.
    TDrawItemEvent saved = OnDrawItem();
    // The handler is taken off for the base call only; the ScopeExit puts it back even if drawing
    // throws.
    SetOnDrawItem(TDrawItemEvent());
    {
      ScopeExit atEnd([&] { SetOnDrawItem(saved); });
      TCustomListBox::DrawItem(Index, Rect, State);
    }
  } else {
    TCustomListBox::DrawItem(Index, Rect, State);
  }
}

void TCheckListBox::DrawCheck(const TRect& R, TCheckBoxState AState, bool AEnabled) {
  TRect box;
  // Centres the box in R: a 13-pixel box in a 15-pixel column starts 1 pixel in.
  box.left = R.left + (R.right - R.left - checkWidth_) / 2;
  box.top = R.top + (R.bottom - R.top - checkHeight_) / 2;
  box.right = box.left + checkWidth_;
  box.bottom = box.top + checkHeight_;
  TCanvas* canvas = Canvas();
  TThemeServices* themes = ThemeServices();
  // Themed drawing returns early, so flat_ affects only the classic drawing below.
  if (themes->ThemesEnabled()) {
    TThemedButton element;
    switch (AState) {
      case cbChecked: element = AEnabled ? tbCheckBoxCheckedNormal : tbCheckBoxCheckedDisabled; break;
      case cbGrayed: element = AEnabled ? tbCheckBoxMixedNormal : tbCheckBoxMixedDisabled; break;
      default: element = AEnabled ? tbCheckBoxUncheckedNormal : tbCheckBoxUncheckedDisabled; break;
    }
    themes->DrawElement(canvas->Handle(), themes->GetElementDetails(element), box);
    return;
  }
  // Classic drawing shows the grayed state as a three-state button that is also checked.
  UINT state = AState == cbChecked ? DFCS_BUTTONCHECK | DFCS_CHECKED
               : AState == cbGrayed ? DFCS_BUTTON3STATE | DFCS_CHECKED
                                    : DFCS_BUTTONCHECK;
  if (!AEnabled) state |= DFCS_INACTIVE;
  if (flat_) state |= DFCS_FLAT;
  DrawFrameControl(canvas->Handle(), &box, DFC_BUTTON, state);
}

namespace CheckLstUnit {

// Registration lets the class be found by name when a form is loaded; Finalize withdraws it.
void Initialize() { RegisterClass(TCheckListBox::StaticClass()); }

void Finalize() { UnRegisterClass(TCheckListBox::StaticClass()); }

}  // namespace CheckLstUnit
