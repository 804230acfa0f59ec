// ComCtrls: tab and page controls, tree view, rich edit and progress bar.
#include "platform/gui/ComCtrls.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/MemoTextStrings.h"
#include "platform/gui/MemoTextView.h"
#include "platform/gui/Themes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Scoped.h"

namespace {

// Wraps the system's tab, tree view, rich edit and progress bar windows in control classes.
// Settings live in fields, become style bits in CreateParams and are sent to the window in
// CreateWnd; the tab, tree and rich edit controls read the window's state back in DestroyWnd, so
// that it survives RecreateWnd. Notifications reach the CNNotify methods, which call overridable
// methods and events. A page control steers its pages through its tab list, tree nodes are
// mirrored as window items, and rich text is streamed through memory. Initialize must run first,
// as it loads the window classes.
const char* const SListIndexOutOfBounds = "List index out of bounds (%d)";
const char* const SInsertLineFailed = "Unable to insert a line";

std::string listIndexError(Integer Index) { return Format(SListIndexOutOfBounds, Index); }

}  // namespace

// =======================================================================================
// Tab control
// =======================================================================================

// The tabs of a tab control: kept here and shown by the control's window whenever it has
// one.
class TTabStrings : public TStrings {
  RTL_DECLARE_CLASS(TTabStrings, TStrings)
public:
  explicit TTabStrings(TCustomTabControl* TabControl) : tabControl_(TabControl) {}

  Integer GetCount() const override { return static_cast<Integer>(tabs_.size()); }

  std::string Get(Integer Index) const override {
    check(Index);
    return tabs_[static_cast<size_t>(Index)].Text;
  }

  TObject* GetObject(Integer Index) const override {
    check(Index);
    return tabs_[static_cast<size_t>(Index)].Object;
  }

  void Put(Integer Index, const std::string& S) override {
    check(Index);
    tabs_[static_cast<size_t>(Index)].Text = S;
    if (HWND h = tabControl_->WindowHandle()) {
      TCITEMA item{};
      // Text and image go together, so a page control can also use this path to refresh the image
      // of a tab whose caption has not changed.
      item.mask = TCIF_TEXT | TCIF_IMAGE;
      item.pszText = const_cast<char*>(S.c_str());
      item.iImage = tabControl_->GetImageIndex(Index);
      SendMessageA(h, TCM_SETITEMA, Index, reinterpret_cast<LPARAM>(&item));
    }
    tabControl_->TabsChanged();
  }

  void PutObject(Integer Index, TObject* AObject) override {
    check(Index);
    // Objects are kept in this list alone; the window is not told of them, so there is nothing to
    // send.
    tabs_[static_cast<size_t>(Index)].Object = AObject;
  }

  void Insert(Integer Index, const std::string& S) override {
    if (Index < 0 || Index > GetCount()) Error(SListIndexOutOfBounds, Index);
    // The list is changed before the window, because insertIntoWindow reads the text from tabs_
    // and GetImageIndex may ask for the count or the object of this tab.
    tabs_.insert(tabs_.begin() + Index, Tab{S, nullptr});
    // The first tab becomes the selected one, as in the system's control.
    bool wasEmpty = tabs_.size() == 1;
    if (HWND h = tabControl_->WindowHandle()) {
      insertIntoWindow(h, Index);
      if (wasEmpty && SendMessageA(h, TCM_GETCURSEL, 0, 0) < 0) SendMessageA(h, TCM_SETCURSEL, 0, 0);
    } else if (wasEmpty) {
      tabControl_->tabIndex_ = 0;
    } else if (tabControl_->tabIndex_ >= Index) {
      // Without a window the selection is tracked by hand: it stays on the same tab when one is
      // put in front of it. With tabIndex_ at 1, an insert at 0 or 1 makes it 2, and an insert at
      // 2 leaves it alone.
      ++tabControl_->tabIndex_;
    }
    tabControl_->TabsChanged();
  }

  void Delete(Integer Index) override {
    check(Index);
    tabs_.erase(tabs_.begin() + Index);
    if (HWND h = tabControl_->WindowHandle()) {
      SendMessageA(h, TCM_DELETEITEM, Index, 0);
    } else if (tabControl_->tabIndex_ == Index) {
      // The selected tab is gone and no other takes its place, so nothing is selected. Deleting a
      // tab in front of the selected one moves the index down by one instead.
      tabControl_->tabIndex_ = -1;
    } else if (tabControl_->tabIndex_ > Index) {
      --tabControl_->tabIndex_;
    }
    tabControl_->TabsChanged();
  }

  void Clear() override {
    tabs_.clear();
    if (HWND h = tabControl_->WindowHandle()) SendMessageA(h, TCM_DELETEALLITEMS, 0, 0);
    // The field is reset with a window too, although the window's own selection is what TabIndex()
    // reports then.
    tabControl_->tabIndex_ = -1;
    tabControl_->TabsChanged();
  }

  // Shows every tab in a new window.
  void fillWindow(HWND Window) {
    for (Integer i = 0; i < GetCount(); ++i) insertIntoWindow(Window, i);
  }

protected:
  void SetUpdateState(bool Updating) override {
    // updating_ stops TabsChanged from realigning after each change of a batch. The single call at
    // the end does it once, after updating_ is false again.
    tabControl_->updating_ = Updating;
    if (HWND h = tabControl_->WindowHandle()) {
      SendMessageA(h, WM_SETREDRAW, Updating ? FALSE : TRUE, 0);
      if (!Updating) InvalidateRect(h, nullptr, TRUE);
    }
    if (!Updating) tabControl_->TabsChanged();
  }

private:
  struct Tab {
    std::string Text;
    TObject* Object;
  };

  void check(Integer Index) const {
    if (Index < 0 || Index >= GetCount()) Error(SListIndexOutOfBounds, Index);
  }

  void insertIntoWindow(HWND Window, Integer Index) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<char*>(tabs_[static_cast<size_t>(Index)].Text.c_str());
    item.iImage = tabControl_->GetImageIndex(Index);
    // The window answers with the new tab's index, or -1 when it could not make one.
    if (SendMessageA(Window, TCM_INSERTITEMA, Index, reinterpret_cast<LPARAM>(&item)) < 0)
      throw EOutOfResources(SInsertLineFailed);
  }

  TCustomTabControl* tabControl_;
  std::vector<Tab> tabs_;
};

RTL_IMPLEMENT_CLASS(TTabStrings)

RTL_BEGIN_CLASS(TCustomTabControl)
  b.Message(CN_NOTIFY, &TCustomTabControl::CNNotify);
  b.Message(CN_DRAWITEM, &TCustomTabControl::CNDrawItem);
  b.Message(CM_FONTCHANGED, &TCustomTabControl::CMFontChanged);
  b.Message(CM_TABSTOPCHANGED, &TCustomTabControl::CMTabStopChanged);
  b.Message(WM_SIZE, &TCustomTabControl::WMSize);
  b.Message(WM_LBUTTONDOWN, &TCustomTabControl::WMLButtonDown);
  b.Message(WM_LBUTTONDBLCLK, &TCustomTabControl::WMLButtonDblClk);
RTL_END_CLASS

TCustomTabControl::TCustomTabControl(TComponent* AOwner) : TWinControl(AOwner) {
  controlStyle_ = TControlStyle{csAcceptsControls, csDoubleClicks};
  width_ = 289;
  height_ = 193;
  SetTabStop(true);
  // The tab list must exist before the window does, as CreateWnd fills the window from it and
  // SetTabIndex asks it for the count.
  tabs_ = std::make_unique<TTabStrings>(this);
  canvas_ = MakeControlCanvas(this);
  imageChangeLink_ = std::make_unique<TChangeLink>();
  imageChangeLink_->SetOnChange(TNotifyEvent(this, &TCustomTabControl::imageListChange));
}

TCustomTabControl::~TCustomTabControl() = default;

void TCustomTabControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "SysTabControl32");
  DWORD style = WS_CLIPCHILDREN;
  switch (tabPosition_) {
    case tpTop: break;
    case tpBottom: style |= TCS_BOTTOM; break;
    // Tabs at the side always get TCS_MULTILINE, which the system's control requires together with
    // TCS_VERTICAL. The setters keep multiLine_ in step with this.
    case tpLeft: style |= TCS_VERTICAL | TCS_MULTILINE; break;
    case tpRight: style |= TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE; break;
  }
  switch (style_) {
    case tsTabs: style |= TCS_TABS; break;
    case tsButtons: style |= TCS_BUTTONS; break;
    case tsFlatButtons: style |= TCS_BUTTONS | TCS_FLATBUTTONS; break;
  }
  if (raggedRight_) style |= TCS_RAGGEDRIGHT;
  if (!TabStop()) style |= TCS_FOCUSNEVER;
  if (multiLine_) style |= TCS_MULTILINE;
  if (multiSelect_) style |= TCS_MULTISELECT;
  if (ownerDraw_) style |= TCS_OWNERDRAWFIXED;
  // A tabWidth_ of 0 means that each tab is as wide as its text needs; another value makes all
  // tabs that wide, which takes this style and the size sent by applyTabSize.
  if (tabWidth_ != 0) style |= TCS_FIXEDWIDTH;
  // No hot tracking in the designer.
  if (hotTrack_ && !ComponentState().Contains(csDesigning)) style |= TCS_HOTTRACK;
  if (scrollOpposite_) style |= TCS_SCROLLOPPOSITE;
  Params.Style |= style;
  // Without the two redraw flags a change of size does not repaint the whole window, which lessens
  // flicker. CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all.
  Params.WindowClass.style = (Params.WindowClass.style & ~(CS_HREDRAW | CS_VREDRAW)) | CS_DBLCLKS;
}

void TCustomTabControl::CreateWnd() {
  TWinControl::CreateWnd();
  HWND h = WindowHandle();
  // The image list and the tab size go in before the tabs, so the tabs are laid out with them from
  // the start; the selection can be set only when the tabs exist.
  if (images_) SendMessageA(h, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_->Handle()));
  applyTabSize();
  static_cast<TTabStrings*>(tabs_.get())->fillWindow(h);
  SendMessageA(h, TCM_SETCURSEL, static_cast<WPARAM>(tabIndex_), 0);
  TabsChanged();
}

void TCustomTabControl::DestroyWnd() {
  // The user changes the selection in the window, not in tabIndex_, so it is fetched before the
  // window goes. CreateWnd selects that tab again in the next window.
  if (WindowHandle()) tabIndex_ = static_cast<Integer>(SendMessageA(WindowHandle(), TCM_GETCURSEL, 0, 0));
  TWinControl::DestroyWnd();
}

void TCustomTabControl::applyTabSize() {
  // With both sizes at 0 nothing is sent, and the window keeps the size it works out from its font
  // and images.
  if (WindowHandle() && (tabWidth_ != 0 || tabHeight_ != 0))
    SendMessageA(WindowHandle(), TCM_SETITEMSIZE, 0, MAKELPARAM(tabWidth_, tabHeight_));
}

Integer TCustomTabControl::TabIndex() {
  if (WindowHandle()) return static_cast<Integer>(SendMessageA(WindowHandle(), TCM_GETCURSEL, 0, 0));
  return tabIndex_;
}

void TCustomTabControl::SetTabIndex(Integer Value) {
  // An index outside the tabs selects nothing instead of raising an error: with 3 tabs, both 3 and
  // -5 become -1.
  if (Value < -1 || Value >= tabs_->Count()) Value = -1;
  tabIndex_ = Value;
  // TCM_SETCURSEL sends no TCN_SELCHANGING or TCN_SELCHANGE, so a selection made by code runs
  // neither CanChange nor Change. A caller that wants them has to call them itself, as
  // SelectNextPage does.
  if (WindowHandle()) SendMessageA(WindowHandle(), TCM_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

TRect TCustomTabControl::DisplayRect() {
  TRect r = ClientRect();
  if (WindowHandle()) {
    // FALSE asks for the display area that belongs to a given window rectangle; the message
    // changes r in place.
    SendMessageA(WindowHandle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // Without a window: the usual room the tabs and the border take.
  Integer tabs = tabs_->Count() > 0 ? 22 : 0;
  // For a client area of 289 by 193 with tabs on top, the estimate is 4 to 285 across and 4 + 22 =
  // 26 to 189 down. Once there is a window, its own answer replaces this.
  InflateRect(r, -4, -4);
  switch (tabPosition_) {
    case tpTop: r.top += tabs; break;
    case tpBottom: r.bottom -= tabs; break;
    case tpLeft: r.left += tabs; break;
    case tpRight: r.right -= tabs; break;
  }
  return r;
}

void TCustomTabControl::AdjustClientRect(TRect& Rect) {
  // Child controls are aligned within the display area, so a control aligned to the client leaves
  // the tabs and the border free. The incoming rectangle is replaced, not narrowed.
  Rect = DisplayRect();
  TWinControl::AdjustClientRect(Rect);
}

Integer TCustomTabControl::IndexOfTabAt(Integer X, Integer Y) {
  if (!WindowHandle()) return -1;
  TCHITTESTINFO info{};
  info.pt = Point(X, Y);
  // The window answers -1 when the point is on no tab, the same value as without a window.
  return static_cast<Integer>(SendMessageA(WindowHandle(), TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
}

TRect TCustomTabControl::TabRect(Integer Index) {
  TRect r{0, 0, 0, 0};
  if (WindowHandle()) SendMessageA(WindowHandle(), TCM_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&r));
  return r;
}

Integer TCustomTabControl::RowCount() {
  return WindowHandle() ? static_cast<Integer>(SendMessageA(WindowHandle(), TCM_GETROWCOUNT, 0, 0)) : 1;
}

void TCustomTabControl::ScrollTabs(Integer Delta) {
  HWND h = WindowHandle();
  if (!h) return;
  // A single row that does not fit scrolls with the up-down control inside the tab control.
  HWND upDown = FindWindowExA(h, nullptr, "msctls_updown32", nullptr);
  if (!upDown) return;
  Integer pos = LOWORD(SendMessageA(upDown, UDM_GETPOS, 0, 0));
  // The position is held between 0 and the last tab. With 5 tabs at position 3, a Delta of 4 gives
  // min(7, 4) = 4, and a Delta of -9 gives 0.
  Integer newPos = std::clamp(pos + Delta, 0, std::max(0, tabs_->Count() - 1));
  SendMessageA(upDown, UDM_SETPOS, 0, newPos);
  // Setting the position of the up-down control does not move the tabs. The tab control scrolls on
  // the message the up-down control sends when it is clicked, so that message is sent here too.
  SendMessageA(h, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, newPos), reinterpret_cast<LPARAM>(upDown));
}

bool TCustomTabControl::CanChange() {
  bool allow = true;
  // allow starts as true, so a control without a handler lets the change happen.
  if (onChanging_) onChanging_(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (onChange_) onChange_(this);
}

void TCustomTabControl::DrawTab(Integer TabIndex, const TRect& Rect, bool Active) {
  // A handler replaces the whole drawing, background included.
  if (onDrawTab_) {
    onDrawTab_(this, TabIndex, Rect, Active);
    return;
  }
  canvas_->FillRect(Rect);
  if (TabIndex >= 0 && TabIndex < tabs_->Count()) {
    TRect r = Rect;
    std::string text = tabs_->Strings(TabIndex);
    // A clear brush keeps the text from painting a box of its own over the background that was
    // just filled.
    canvas_->Brush()->SetStyle(bsClear);
    // DrawTextA bypasses the canvas, so the font and brush have to be selected into its device
    // context first.
    canvas_->RequiredState(TCanvasStates{csHandleValid, csFontValid, csBrushValid});
    DrawTextA(canvas_->Handle(), text.c_str(), static_cast<int>(text.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

Integer TCustomTabControl::GetImageIndex(Integer TabIndex) {
  // Unless a handler says otherwise, tab n shows image n.
  Integer index = TabIndex;
  if (onGetImageIndex_) onGetImageIndex_(this, TabIndex, index);
  return index;
}

void TCustomTabControl::UpdateTabImages() {
  HWND h = WindowHandle();
  if (!h) return;
  for (Integer i = 0; i < tabs_->Count(); ++i) {
    TCITEMA item{};
    item.mask = TCIF_IMAGE;
    item.iImage = GetImageIndex(i);
    SendMessageA(h, TCM_SETITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
}

void TCustomTabControl::TabsChanged() {
  // The tabs may now need more or fewer rows, which changes the display area, so the children are
  // aligned again. In a batch of updates this waits for its end.
  if (!updating_ && WindowHandle()) Realign();
}

void TCustomTabControl::imageListChange(TObject*) {
  // The handle is sent again because a changed image list may have got a new one.
  if (WindowHandle() && images_) SendMessageA(WindowHandle(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_->Handle()));
  UpdateTabImages();
  Realign();
}

void TCustomTabControl::SetImages(TCustomImageList* Value) {
  if (images_ == Value) return;
  if (images_) {
    // The old list drops both links before the new one is stored: the change link, which would
    // still report its changes here, and the free notification.
    images_->UnRegisterChanges(imageChangeLink_.get());
    images_->RemoveFreeNotification(this);
  }
  images_ = Value;
  if (images_) {
    images_->RegisterChanges(imageChangeLink_.get());
    images_->FreeNotification(this);
  }
  if (WindowHandle())
    SendMessageA(WindowHandle(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_ ? images_->Handle() : nullptr));
  UpdateTabImages();
  Realign();
}

void TCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // The image list is being destroyed elsewhere; SetImages(nullptr) takes its handle out of the
  // window and forgets the pointer.
  if (Operation == opRemove && AComponent == images_) SetImages(nullptr);
}

void TCustomTabControl::SetHotTrack(bool Value) {
  if (hotTrack_ == Value) return;
  hotTrack_ = Value;
  // The option is a style that CreateParams sets, so the window is made again; tabs and selection
  // come back through CreateWnd.
  RecreateWnd();
}

void TCustomTabControl::SetMultiLine(bool Value) {
  if (multiLine_ == Value) return;
  multiLine_ = Value;
  // Tabs at the side exist only in multi-line form, so giving up multi-line moves them to the top.
  // SetTabPosition keeps the same rule from the other side.
  if (!Value && (tabPosition_ == tpLeft || tabPosition_ == tpRight)) tabPosition_ = tpTop;
  RecreateWnd();
}

void TCustomTabControl::SetMultiSelect(bool Value) {
  if (multiSelect_ == Value) return;
  multiSelect_ = Value;
  RecreateWnd();
}

void TCustomTabControl::SetOwnerDraw(bool Value) {
  if (ownerDraw_ == Value) return;
  ownerDraw_ = Value;
  RecreateWnd();
}

void TCustomTabControl::SetRaggedRight(bool Value) {
  if (raggedRight_ == Value) return;
  raggedRight_ = Value;
  RecreateWnd();
}

void TCustomTabControl::SetScrollOpposite(bool Value) {
  if (scrollOpposite_ == Value) return;
  scrollOpposite_ = Value;
  // TCS_SCROLLOPPOSITE moves unneeded rows of tabs to the opposite side, so it makes sense only
  // with several rows and brings multi-line with it.
  if (Value) multiLine_ = true;
  RecreateWnd();
}

void TCustomTabControl::SetStyle(TTabStyle Value) {
  if (style_ == Value) return;
  style_ = Value;
  RecreateWnd();
}

void TCustomTabControl::SetTabHeight(SmallInt Value) {
  if (tabHeight_ == Value) return;
  tabHeight_ = Value;
  applyTabSize();
  Realign();
}

void TCustomTabControl::SetTabWidth(SmallInt Value) {
  if (tabWidth_ == Value) return;
  // Only a change between 0 and another value switches TCS_FIXEDWIDTH, and that needs a new
  // window. From 80 to 100 both sides compare as false, so it is enough to send the new size.
  bool fixedChanged = (tabWidth_ == 0) != (Value == 0);
  tabWidth_ = Value;
  if (fixedChanged) RecreateWnd();
  else applyTabSize();
}

void TCustomTabControl::SetTabPosition(TTabPosition Value) {
  if (tabPosition_ == Value) return;
  tabPosition_ = Value;
  if (Value == tpLeft || Value == tpRight) multiLine_ = true;
  RecreateWnd();
}

void TCustomTabControl::markSelectedTab() {
  HWND h = WindowHandle();
  // With multiple selection the pressed marks are the user's own choice, so they are left alone.
  if (!h || multiSelect_) return;
  const Integer selected = static_cast<Integer>(SendMessageA(h, TCM_GETCURSEL, 0, 0));
  const Integer count = static_cast<Integer>(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0));
  for (Integer i = 0; i < count; ++i) {
    TCITEMA item{};
    item.mask = TCIF_STATE;
    // The state mask limits the message to the pressed mark; other state of the tab, such as a
    // highlight, stays as it is.
    item.dwStateMask = TCIS_BUTTONPRESSED;
    item.dwState = i == selected ? TCIS_BUTTONPRESSED : 0;
    SendMessageA(h, TCM_SETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
}

void TCustomTabControl::CNNotify(TWMNotify& Message) {
  switch (Message.NMHdr->code) {
    case TCN_SELCHANGE:
      // A tab chosen with the keyboard leaves the window's "pressed" mark on the tab selected
      // before; while a tab other than the selected one carries it, the window answers a
      // click on a tab by clearing marks instead of selecting the tab.
      markSelectedTab();
      Change();
      break;
    case TCN_SELCHANGING:
      // A non-zero result keeps the current tab. A press that could not take the focus (the
      // control holding it refused to give it up, and said why) changes nothing either: the
      // page would try to take the focus again and meet the same refusal a second time.
      Message.Result = pressFocusRefused() || !CanChange() ? 1 : 0;
      break;
  }
}

void TCustomTabControl::CNDrawItem(TWMDrawItem& Message) {
  DRAWITEMSTRUCT& dis = *Message.DrawItemStruct;
  // The device context belongs to the window that sent the message, so its state is saved and put
  // back. The canvas lets go of the handle before RestoreDC, even when a drawing handler throws.
  int saved = SaveDC(dis.hDC);
  canvas_->Lock();
  canvas_->SetHandle(dis.hDC);
  canvas_->SetFont(Font());
  canvas_->SetBrush(Brush());
  {
    ScopeExit atEnd([&] { canvas_->SetHandle(nullptr); canvas_->Unlock(); RestoreDC(dis.hDC, saved); });
    DrawTab(static_cast<Integer>(dis.itemID), dis.rcItem, (dis.itemState & ODS_SELECTED) != 0);
  }
  Message.Result = 1;
}

void TCustomTabControl::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (WindowHandle()) Realign();
}

void TCustomTabControl::CMTabStopChanged(TMessage&) {
  // TabStop decides on TCS_FOCUSNEVER in CreateParams, so the window has to be made again.
  if (!ComponentState().Contains(csDesigning)) RecreateWnd();
}

void TCustomTabControl::pressTab(TMessage& Message) {
  // restore takes the present value of pressing_ and puts it back on any way out, so nested
  // presses and exceptions leave the flag right.
  ScopedRestore<bool> restore(pressing_);
  pressing_ = true;
  DefaultHandler(Message);
}

bool TCustomTabControl::pressFocusRefused() {
  // The question has a meaning only while a mouse press is being handled: a change made with the
  // keyboard or by code is never refused here.
  if (!pressing_ || !HandleAllocated()) return false;
  // The system's control takes the focus on a press unless told never to.
  if (GetWindowLongA(WindowHandle(), GWL_STYLE) & TCS_FOCUSNEVER) return false;
  // By the time the window asks with TCN_SELCHANGING it has tried to take the focus; if it does
  // not have it now, another control kept it.
  return GetFocus() != WindowHandle();
}

void TCustomTabControl::WMLButtonDown(TWMMouse& Message) {
  ScopedRestore<bool> restore(pressing_);
  // pressing_ is set around the inherited handling because the window sends TCN_SELCHANGING from
  // within it, and CNNotify then asks pressFocusRefused().
  pressing_ = true;
  INHERITED_MESSAGE(Message);
}

void TCustomTabControl::WMLButtonDblClk(TWMMouse& Message) {
  // The system's tab control knows no double click: a quick second press on another tab
  // selects it as a first press does.
  TMessage press = reinterpret_cast<TMessage&>(Message);
  press.Msg = WM_LBUTTONDOWN;
  pressTab(press);
  INHERITED_MESSAGE(Message);
}

void TCustomTabControl::WMSize(TWMSize& Message) {
  INHERITED_MESSAGE(Message);
  // The rows of a multi-line control follow the width, and the display area with them.
  if (multiLine_) Realign();
}

// =======================================================================================
// Page control
// =======================================================================================

RTL_BEGIN_CLASS(TTabSheet)
  b.Message(CM_TEXTCHANGED, &TTabSheet::CMTextChanged);
  b.Message(CM_SHOWINGCHANGED, &TTabSheet::CMShowingChanged);
  b.Message(WM_ERASEBKGND, &TTabSheet::WMEraseBkgnd);
  using T = TTabSheet;
  PUBLISH(BorderWidth).Default(0);
  PUBLISH(Caption).Stored(&T::IsCaptionStored);
  PUBLISH(DragMode).Default(dmManual);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(Font).Stored(&T::IsFontStored);
  PUBLISH(Highlighted).Default(false);
  PUBLISH(ImageIndex).Default(-1);
  PUBLISH(PageControl);
  PUBLISH(PageIndex).Stored(false);
  publishParentFlags(b);
  PUBLISH(PopupMenu);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(TabVisible).Default(true);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  publishFocusEvents(b);
  PUBLISH(OnHide);
  publishMouseEvents(b);
  PUBLISH(OnResize);
  PUBLISH(OnShow);
RTL_END_CLASS

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  SetAlign(alClient);
  controlStyle_ += TControlStyle{csAcceptsControls, csNoDesignVisible, csParentBackground};
  visible_ = false;
}

TTabSheet::~TTabSheet() {
  // Taking the page out here removes its tab and picks another active page. When the page control
  // goes first, its destructor sets pageControl_ to null and this step is skipped.
  if (pageControl_) pageControl_->removePage(this);
}

void TTabSheet::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // The page is not repainted as a whole whenever its size changes.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TTabSheet::SetPageControl(TPageControl* Value) { SetParent(Value); }

void TTabSheet::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) {
    TWinControl::SetParent(AParent);
    return;
  }
  // The order matters: the page leaves the old page control while its tab can still be found
  // there, gets its new parent, and joins the new page control last. Under a parent that is not a
  // page control, pageControl_ stays null and the page has no tab.
  if (pageControl_) pageControl_->removePage(this);
  TWinControl::SetParent(AParent);
  if (auto* pc = dynamic_cast<TPageControl*>(AParent)) pc->insertPage(this);
}

void TTabSheet::ReadState(TReader* Reader) {
  TWinControl::ReadState(Reader);
  // The test against pageControl_ keeps a page that SetParent has already inserted from being
  // listed twice.
  if (auto* pc = dynamic_cast<TPageControl*>(Parent()); pc && pageControl_ != pc) pc->insertPage(this);
}

Integer TTabSheet::PageIndex() {
  if (!pageControl_) return -1;
  auto& pages = pageControl_->pages_;
  auto it = std::find(pages.begin(), pages.end(), this);
  return it == pages.end() ? -1 : static_cast<Integer>(it - pages.begin());
}

void TTabSheet::SetPageIndex(Integer Value) {
  if (!pageControl_) return;
  auto& pages = pageControl_->pages_;
  Integer last = static_cast<Integer>(pages.size()) - 1;
  if (Value < 0 || Value > last)
    throw EListError(Format("%d is an invalid PageIndex value.  PageIndex must be between 0 and %d", Value, last));
  // The tab's place is taken before the move and again after it, since tabs count only the pages
  // that show one. With pages A, B (tab hidden) and C, moving C from page index 2 to 0 moves its
  // tab from 1 to 0.
  Integer oldTab = TabIndex();
  Integer current = PageIndex();
  pages.erase(pages.begin() + current);
  pages.insert(pages.begin() + Value, this);
  // A page without a tab changes its place among the pages only.
  if (oldTab >= 0) pageControl_->moveTab(oldTab, TabIndex());
}

// A page's tab number is the number of pages before it that show a tab, or -1 when it shows none
// itself. With A, B (hidden) and C, C has page index 2 and tab index 1.
Integer TTabSheet::TabIndex() {
  if (!tabShowing_ || !pageControl_) return -1;
  Integer result = 0;
  for (TTabSheet* page : pageControl_->pages_) {
    if (page == this) break;
    if (page->tabShowing_) ++result;
  }
  return result;
}

void TTabSheet::SetTabVisible(bool Value) {
  if (tabVisible_ == Value) return;
  tabVisible_ = Value;
  updateTabShowing();
}

void TTabSheet::setTabShowing(bool Value) {
  if (tabShowing_ == Value) return;
  if (Value) {
    // The flag is set before insertTab, which asks TabIndex() for the place, and that answers -1
    // while tabShowing_ is false.
    tabShowing_ = true;
    pageControl_->insertTab(this);
  } else {
    // Here the index is taken first, for the same reason: once the flag is false the page no
    // longer knows where its tab is.
    Integer index = TabIndex();
    tabShowing_ = false;
    pageControl_->deleteTab(this, index);
  }
}

// A tab shows only if the page belongs to a page control and is meant to be visible. A page
// without a page control keeps tabVisible_ for later.
void TTabSheet::updateTabShowing() { setTabShowing(pageControl_ && tabVisible_); }

void TTabSheet::SetImageIndex(TImageIndex Value) {
  if (imageIndex_ == Value) return;
  imageIndex_ = Value;
  // updateTab sets the caption again, and that path sends the image index with it.
  if (tabShowing_) pageControl_->updateTab(this);
}

void TTabSheet::SetHighlighted(bool Value) {
  if (highlighted_ == Value) return;
  highlighted_ = Value;
  if (tabShowing_ && pageControl_->WindowHandle())
    SendMessageA(pageControl_->WindowHandle(), TCM_HIGHLIGHTITEM, TabIndex(), MAKELPARAM(Value ? 1 : 0, 0));
}

void TTabSheet::DoHide() {
  if (onHide_) onHide_(this);
}

void TTabSheet::DoShow() {
  if (onShow_) onShow_(this);
}

void TTabSheet::CMTextChanged(TMessage&) {
  if (tabShowing_) pageControl_->updateTab(this);
}

void TTabSheet::AlignControls(TControl* AControl, TRect& Rect) {
  // A hidden page puts off the layout of its controls and only remembers that one is due, so
  // resizing a page control does not lay out the pages that are out of sight.
  if (!Showing()) {
    alignWhenShown_ = true;
    return;
  }
  alignWhenShown_ = false;
  TWinControl::AlignControls(AControl, Rect);
}

void TTabSheet::CMShowingChanged(TMessage& Message) {
  // The controls take the page's present size before its window shows.
  if (Showing() && alignWhenShown_) Realign();
  INHERITED_MESSAGE(Message);
  // The events follow the inherited handling, so OnShow and OnHide run when the window's
  // visibility has already been changed.
  if (Showing()) DoShow();
  else DoHide();
}

void TTabSheet::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  TThemeServices* themes = ThemeServices();
  // With themes on, the page paints the theme's tab body itself. The result 1 says that the
  // background is erased, so the window class brush is not used over it.
  if (themes->ThemesEnabled() && ParentBackground()) {
    TRect r = ClientRect();
    themes->DrawElement(Message.DC, themes->GetElementDetails(ttBody), r);
    Message.Result = 1;
    return;
  }
  INHERITED_MESSAGE(Message);
}

namespace {
// The properties a tab control and a page control both publish.
template <class T> void publishTabControl(TClassBuilder<T>& b) {
  publishPlacement(b);
  PUBLISH(BiDiMode).Stored(&T::IsBiDiModeStored);
  PUBLISH(Constraints);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(Font).Stored(&T::IsFontStored);
  PUBLISH(HotTrack).Default(false);
  PUBLISH(Images);
  PUBLISH(MultiLine).Default(false);
  PUBLISH(OwnerDraw).Default(false);
  publishParentFlags(b);
  PUBLISH(PopupMenu);
  PUBLISH(RaggedRight).Default(false);
  PUBLISH(ScrollOpposite).Default(false);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(Style).Default(tsTabs);
  PUBLISH(TabHeight).Default(0);
  PUBLISH(TabOrder).Default(-1);
  PUBLISH(TabPosition).Default(tpTop);
  PUBLISH(TabStop).Default(true);
  PUBLISH(TabWidth).Default(0);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnChange);
  PUBLISH(OnChanging);
  PUBLISH(OnContextPopup);
  PUBLISH(OnDrawTab);
  PUBLISH(OnGetImageIndex);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishMouseEvents(b);
  PUBLISH(OnResize);
}
}  // namespace


RTL_BEGIN_CLASS(TPageControl)
  b.Message(CM_DIALOGKEY, &TPageControl::CMDialogKey);
  using T = TPageControl;
  PUBLISH(ActivePage);
  publishTabControl(b);
RTL_END_CLASS

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {
  controlStyle_ = TControlStyle{csDoubleClicks, csOpaque};
}

TPageControl::~TPageControl() {
  // The pages lose their link first: a page destroyed later would otherwise call removePage on a
  // page control that is already gone.
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
  pages_.clear();
  activePage_ = nullptr;
}

TTabSheet* TPageControl::Pages(Integer Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError(listIndexError(Index));
  return pages_[static_cast<size_t>(Index)];
}

Integer TPageControl::ActivePageIndex() { return activePage_ ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(Integer Value) {
  if (Value >= 0 && Value < PageCount()) SetActivePage(pages_[static_cast<size_t>(Value)]);
  else SetActivePage(nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) {
  if (pages_.empty()) return nullptr;
  Integer count = PageCount();
  auto it = std::find(pages_.begin(), pages_.end(), CurPage);
  // A CurPage that is not listed starts one step before the first candidate: going forward from
  // count - 1, the first page looked at is 0; going back from 0, it is the last.
  Integer start = it == pages_.end() ? (GoForward ? count - 1 : 0) : static_cast<Integer>(it - pages_.begin());
  Integer i = start;
  do {
    if (GoForward) {
      // The search wraps around: with 3 pages, going forward from 2 gives 3, which becomes 0. It
      // looks at the starting page last, so the result can be CurPage itself when no other page
      // fits.
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    TTabSheet* page = pages_[static_cast<size_t>(i)];
    if (!CheckTabVisible || page->TabVisible()) return page;
  } while (i != start);
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* page = FindNextPage(activePage_, GoForward, CheckTabVisible);
  // The page is asked for permission only if there is another page to go to. Change() is called by
  // hand because selecting a tab by message sends no notification.
  if (page && page != activePage_ && CanChange()) {
    SetActivePage(page);
    Change();
  }
}

void TPageControl::changeActivePage(TTabSheet* Page) {
  if (activePage_ == Page) return;
  TCustomForm* form = GetParentForm(this);
  // Only a focus inside the page that is about to be hidden matters; a focus elsewhere on the form
  // is left alone.
  if (form && activePage_ && form->ActiveControl() && activePage_->ContainsControl(form->ActiveControl())) {
    // The focus leaves the old page first; a control that keeps it keeps the page too.
    form->SetActiveControl(activePage_);
    if (form->ActiveControl() != activePage_) {
      // A click has already moved the tab selection by now, so it is put back on the page that
      // stays. activePage_ is unchanged, which tells SetActivePage that the change failed.
      SetTabIndex(activePage_->TabIndex());
      return;
    }
  }
  if (Page) {
    Page->BringToFront();
    // The new page is shown in front before the old one is hidden, so the page control's bare
    // background does not appear in between. The focus also needs the new page visible before it
    // can move there.
    Page->SetVisible(true);
    if (form && activePage_ && form->ActiveControl() == activePage_) {
      if (Page->CanFocus()) form->SetActiveControl(Page);
      else form->SetActiveControl(this);
    }
  }
  if (activePage_) activePage_->SetVisible(false);
  activePage_ = Page;
  // The focus sits on the page itself only as a stopover and now goes on to the page's first
  // control.
  if (form && activePage_ && form->ActiveControl() == activePage_) activePage_->SelectFirst();
}

void TPageControl::SetActivePage(TTabSheet* Page) {
  // A page of another page control is ignored.
  if (Page && Page->PageControl() != this) return;
  changeActivePage(Page);
  if (!Page) SetTabIndex(-1);
  else if (Page == activePage_) SetTabIndex(Page->TabIndex());
}

void TPageControl::updateActivePage() {
  Integer index = TabIndex();
  // The tab list decides which page is active. The cast relies on insertTab and moveTab storing
  // the page as the object of its tab.
  if (index >= 0 && index < Tabs()->Count()) SetActivePage(static_cast<TTabSheet*>(Tabs()->Objects(index)));
  else SetActivePage(nullptr);
}

void TPageControl::Change() {
  // The page is switched before OnChange runs, so a handler already finds the new ActivePage.
  updateActivePage();
  TCustomTabControl::Change();
}

void TPageControl::insertPage(TTabSheet* Page) {
  pages_.push_back(Page);
  Page->pageControl_ = this;
  // The page must be in pages_ and know its page control by now, since showing its tab counts the
  // pages before it.
  Page->updateTabShowing();
}

void TPageControl::removePage(TTabSheet* Page) {
  // The successor is looked up while Page is still listed, as its place is the starting point. A
  // lone page finds itself and so has no successor. In the designer, pages with hidden tabs count
  // too.
  TTabSheet* next = FindNextPage(Page, true, !ComponentState().Contains(csDesigning));
  if (next == Page) next = nullptr;
  // This runs while pageControl_ is still set, because the page removes its tab through it.
  Page->setTabShowing(false);
  Page->pageControl_ = nullptr;
  pages_.erase(std::remove(pages_.begin(), pages_.end(), Page), pages_.end());
  // deleteTab usually has activated a neighbour already. Page is still active here when, for
  // instance, it had no tab, and then the successor found above takes over.
  if (activePage_ == Page) {
    activePage_ = nullptr;
    SetActivePage(next);
  } else if (activePage_) {
    // Tabs in front of the active one may have gone, so the selection is set again from the active
    // page.
    SetTabIndex(activePage_->TabIndex());
  }
}

void TPageControl::insertTab(TTabSheet* Page) {
  Tabs()->InsertObject(Page->TabIndex(), Page->Caption(), Page);
  // The first tab of an empty control becomes the selected one, so inserting the first page also
  // makes it the active page.
  updateActivePage();
}

void TPageControl::deleteTab(TTabSheet* Page, Integer Index) {
  bool wasActive = Page == activePage_;
  Tabs()->Delete(Index);
  if (wasActive) {
    // The tab that moves into the gap is selected, or the new last one if the deleted tab was
    // last: deleting tab 2 of 3 leaves a count of 2, so the index becomes 1. Without tabs it is -1
    // and no page is active.
    if (Index >= Tabs()->Count()) Index = Tabs()->Count() - 1;
    SetTabIndex(Index);
  }
  updateActivePage();
}

void TPageControl::moveTab(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  TObject* page = Tabs()->Objects(CurIndex);
  std::string caption = Tabs()->Strings(CurIndex);
  Tabs()->BeginUpdate();
  // The window has no message for moving a tab, so it is deleted and inserted anew, with text and
  // object saved before. NewIndex was worked out for the finished order, which is the right place
  // once the old tab is gone.
  Tabs()->Delete(CurIndex);
  Tabs()->InsertObject(NewIndex, caption, page);
  Tabs()->EndUpdate();
  // The delete may have dropped the selection; the active page itself has not changed, so its tab
  // is selected again.
  if (activePage_) SetTabIndex(activePage_->TabIndex());
}

void TPageControl::updateTab(TTabSheet* Page) {
  Integer index = Page->TabIndex();
  if (index >= 0) Tabs()->SetStrings(index, Page->Caption());
}

Integer TPageControl::GetImageIndex(Integer TabIndex) {
  Integer result = TabIndex;
  if (TabIndex >= 0 && TabIndex < Tabs()->Count())
    if (auto* page = dynamic_cast<TTabSheet*>(Tabs()->Objects(TabIndex))) result = page->ImageIndex();
  if (OnGetImageIndex()) OnGetImageIndex()(this, TabIndex, result);
  return result;
}

void TPageControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Pages are given in page order, not in the order of the child windows, which BringToFront
  // changes with each switch. That is also why the published PageIndex need not be stored.
  for (TTabSheet* page : pages_) Proc(page);
}

void TPageControl::SetChildOrder(TComponent* Child, int Order) {
  if (auto* page = dynamic_cast<TTabSheet*>(Child)) page->SetPageIndex(Order);
}

void TPageControl::ShowControl(TControl* AControl) {
  if (auto* page = dynamic_cast<TTabSheet*>(AControl); page && page->PageControl() == this) SetActivePage(page);
  TCustomTabControl::ShowControl(AControl);
}

void TPageControl::Loaded() {
  TCustomTabControl::Loaded();
  // If no page was made active during loading, the page of the selected tab is.
  if (!activePage_) updateActivePage();
}

void TPageControl::CMDialogKey(TCMDialogKey& Message) {
  HWND focus = GetFocus();
  // The key concerns this page control only if the focus is on it or on a window somewhere inside
  // it.
  bool mine = WindowHandle() && (focus == WindowHandle() || IsChild(WindowHandle(), focus));
  if (mine && Message.CharCode == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
    // A page control on one of the pages that holds the focus turns its own pages first.
    INHERITED_MESSAGE(Message);
    if (Message.Result != 0) return;
    // Ctrl+Tab goes forward and Ctrl+Shift+Tab back; GetKeyState is negative while a key is down,
    // so a value of 0 or more means that Shift is up. The result 1 keeps the key from being used
    // again further out.
    SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
    Message.Result = 1;
    return;
  }
  INHERITED_MESSAGE(Message);
}

// =======================================================================================
// Tree view
// =======================================================================================

namespace {

[[noreturn]] void treeViewError(const std::string& Message) { throw ETreeViewError(Message); }

// The node a window item belongs to (its lParam).
TTreeNode* nodeOfItem(const TVITEMA& Item) { return reinterpret_cast<TTreeNode*>(Item.lParam); }

// The window sorts children by their place in the node lists (already sorted).
int CALLBACK compareByPlace(LPARAM A, LPARAM B, LPARAM) {
  auto* a = reinterpret_cast<TTreeNode*>(A);
  auto* b = reinterpret_cast<TTreeNode*>(B);
  // Index() searches the sibling list each time, so sorting very long child lists costs more than
  // the number of comparisons suggests.
  return a->Index() - b->Index();
}

}  // namespace

TTreeNode::TTreeNode(TTreeNodes* AOwner) : owner_(AOwner) {}

TTreeNode::~TTreeNode() {
  // Children are deleted with their parent, without OnDeletion. The path that reports deletions is
  // discard(), which empties children_ first so that nothing is deleted twice here.
  for (TTreeNode* child : children_) delete child;
}

TCustomTreeView* TTreeNode::TreeView() const { return owner_ ? owner_->Owner() : nullptr; }

HWND TTreeNode::Handle() const {
  TCustomTreeView* tv = TreeView();
  return tv ? tv->WindowHandle() : nullptr;
}

void TTreeNode::Assign(TPersistent* Source) {
  auto* node = dynamic_cast<TTreeNode*>(Source);
  if (!node) {
    TPersistent::Assign(Source);
    return;
  }
  SetText(node->text_);
  SetData(node->data_);
  SetImageIndex(node->imageIndex_);
  SetSelectedIndex(node->selectedIndex_);
  SetStateIndex(node->stateIndex_);
  SetOverlayIndex(node->overlayIndex_);
  SetHasChildren(node->hasChildren_);
  DeleteChildren();
  // The copy is recursive: each child is added empty and then takes over the source child with its
  // whole subtree. Existing children have been deleted before.
  for (TTreeNode* child : node->children_) owner_->AddChild(this, "")->Assign(child);
}

void TTreeNode::updateItem(UINT Mask) {
  HWND h = Handle();
  // Without a window item there is nothing to update; insertItem sends the same fields when the
  // item is made.
  if (!h || !itemId_) return;
  TVITEMA item{};
  item.hItem = itemId_;
  item.mask = Mask;
  item.pszText = const_cast<char*>(text_.c_str());
  // Images are not stored in the item. The window asks for them with TVN_GETDISPINFO when it
  // draws, and setting the callback value again makes it ask anew.
  item.iImage = I_IMAGECALLBACK;
  item.iSelectedImage = I_IMAGECALLBACK;
  item.cChildren = HasChildren() ? 1 : 0;
  // State image 0 means none, so a negative index is sent as 0. Overlays count from 1 in the
  // window: overlayIndex_ 0 is sent as 1, and a negative index sends no overlay. Mask selects
  // which of the fields filled here take effect.
  item.state = static_cast<UINT>(INDEXTOSTATEIMAGEMASK(stateIndex_ >= 0 ? stateIndex_ : 0)) |
               (overlayIndex_ >= 0 ? INDEXTOOVERLAYMASK(overlayIndex_ + 1) : 0) | (cut_ ? TVIS_CUT : 0);
  item.stateMask = TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK | TVIS_CUT;
  SendMessageA(h, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void TTreeNode::SetText(const std::string& Value) {
  text_ = Value;
  updateItem(TVIF_TEXT);
}

void TTreeNode::SetData(void* Value) { data_ = Value; }

void TTreeNode::SetImageIndex(TImageIndex Value) {
  imageIndex_ = Value;
  updateItem(TVIF_IMAGE | TVIF_SELECTEDIMAGE);
}

void TTreeNode::SetSelectedIndex(TImageIndex Value) {
  selectedIndex_ = Value;
  updateItem(TVIF_IMAGE | TVIF_SELECTEDIMAGE);
}

void TTreeNode::SetStateIndex(Integer Value) {
  stateIndex_ = Value;
  updateItem(TVIF_STATE);
}

void TTreeNode::SetOverlayIndex(Integer Value) {
  overlayIndex_ = Value;
  updateItem(TVIF_STATE);
}

void TTreeNode::SetHasChildren(bool Value) {
  hasChildren_ = Value;
  updateItem(TVIF_CHILDREN);
}

void TTreeNode::SetCut(bool Value) {
  cut_ = Value;
  updateItem(TVIF_STATE);
}

Integer TTreeNode::Level() const {
  Integer level = 0;
  for (TTreeNode* p = parent_; p; p = p->parent_) ++level;
  return level;
}

TTreeNode* TTreeNode::Item(Integer Index) const {
  if (Index < 0 || Index >= Count()) treeViewError(listIndexError(Index));
  return children_[static_cast<size_t>(Index)];
}

Integer TTreeNode::Index() const {
  // A top-level node has no parent, and its siblings are the root list of the owner. The search is
  // linear, and -1 means that the node is in no list, as between detach and insertInto.
  const auto& siblings = parent_ ? parent_->children_ : owner_->roots_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return it == siblings.end() ? -1 : static_cast<Integer>(it - siblings.begin());
}

Integer TTreeNode::AbsoluteIndex() const {
  Integer index = 0;
  // Walks from the first node in display order, collapsed nodes included, so the cost grows with
  // the node's place in the tree.
  for (TTreeNode* n = owner_->GetFirstNode(); n && n != this; n = n->GetNext()) ++index;
  return index;
}

Integer TTreeNode::IndexOf(TTreeNode* Value) const {
  auto it = std::find(children_.begin(), children_.end(), Value);
  return it == children_.end() ? -1 : static_cast<Integer>(it - children_.begin());
}

bool TTreeNode::Expanded() const {
  HWND h = Handle();
  // The window knows best, since the user opens and closes nodes there; expanded_ answers only
  // while there is no item.
  if (h && itemId_) return (SendMessageA(h, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(itemId_), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  return expanded_;
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value) Expand(false);
  else Collapse(false);
}

void TTreeNode::Expand(bool Recurse) {
  TCustomTreeView* tv = TreeView();
  // Expansion by code asks for permission here and reports the result below. A node without
  // children, or one already open, is passed over without events.
  if (HasChildren() && !Expanded() && tv && tv->CanExpand(this)) {
    expanded_ = true;
    if (HWND h = Handle(); h && itemId_) {
      // While programChange_ is above zero, CNNotify neither asks nor reports expansion, so the
      // events do not fire a second time for the message sent here.
      ++tv->programChange_;
      SendMessageA(h, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(itemId_));
      --tv->programChange_;
    }
    tv->Expand(this);
  }
  // Children are expanded even if this node was already open or was not allowed to open. The loop
  // runs over a copy of the list, so a handler that adds children does not upset the iteration.
  if (Recurse)
    for (TTreeNode* child : std::vector<TTreeNode*>(children_)) child->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  TCustomTreeView* tv = TreeView();
  if (Expanded() && tv && tv->CanCollapse(this)) {
    // The flag is set for the case without a window too, where Expanded() reads it.
    expanded_ = false;
    if (HWND h = Handle(); h && itemId_) {
      ++tv->programChange_;
      SendMessageA(h, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(itemId_));
      --tv->programChange_;
    }
    tv->Collapse(this);
  }
  if (Recurse)
    for (TTreeNode* child : std::vector<TTreeNode*>(children_)) child->Collapse(true);
}

bool TTreeNode::Selected() const {
  TCustomTreeView* tv = TreeView();
  return tv && tv->Selected() == this;
}

void TTreeNode::SetSelected(bool Value) {
  TCustomTreeView* tv = TreeView();
  if (!tv) return;
  // Deselecting acts only if this node is the selected one; otherwise it would clear the selection
  // of another node.
  if (Value) tv->SetSelected(const_cast<TTreeNode*>(this));
  else if (Selected()) tv->SetSelected(nullptr);
}

bool TTreeNode::Focused() const {
  HWND h = Handle();
  return h && itemId_ && (SendMessageA(h, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(itemId_), TVIS_FOCUSED) & TVIS_FOCUSED);
}

void TTreeNode::SetFocused(bool Value) {
  HWND h = Handle();
  if (!h || !itemId_) return;
  TVITEMA item{};
  item.hItem = itemId_;
  item.mask = TVIF_STATE;
  item.state = Value ? TVIS_FOCUSED : 0;
  item.stateMask = TVIS_FOCUSED;
  SendMessageA(h, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

bool TTreeNode::DropTarget() const {
  TCustomTreeView* tv = TreeView();
  return tv && tv->DropTarget() == this;
}

void TTreeNode::SetDropTarget(bool Value) {
  TCustomTreeView* tv = TreeView();
  if (!tv) return;
  if (Value) tv->SetDropTarget(this);
  else if (DropTarget()) tv->SetDropTarget(nullptr);
}

bool TTreeNode::IsVisible() const {
  // Visible means that all ancestors are open, whether or not the node is scrolled into view. A
  // top-level node always is.
  for (TTreeNode* p = parent_; p; p = p->parent_)
    if (!p->Expanded()) return false;
  return true;
}

TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& siblings = parent_ ? parent_->children_ : owner_->roots_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  // The increment inside the condition moves on to the neighbour, and reaching the end means that
  // this was the last sibling.
  if (it == siblings.end() || ++it == siblings.end()) return nullptr;
  return *it;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  const auto& siblings = parent_ ? parent_->children_ : owner_->roots_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end() || it == siblings.begin()) return nullptr;
  return *(it - 1);
}

// Next in display order: the first child, or else the next sibling of the nearest node up the
// chain that has one. For A with child B, whose child is C, followed by D, the step from C finds
// no sibling for C or B and reaches D through A.
TTreeNode* TTreeNode::GetNext() const {
  if (!children_.empty()) return children_.front();
  for (const TTreeNode* n = this; n; n = n->parent_)
    if (TTreeNode* next = n->GetNextSibling()) return next;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* prev = GetPrevSibling();
  if (!prev) return parent_;
  while (!prev->children_.empty()) prev = prev->children_.back();
  return prev;
}

TTreeNode* TTreeNode::GetNextVisible() const {
  if (!IsVisible()) return nullptr;
  // As GetNext, but children count only if the node is open. The ancestors are open, as tested
  // above, so their siblings can be taken as visible.
  if (!children_.empty() && Expanded()) return children_.front();
  for (const TTreeNode* n = this; n; n = n->parent_)
    if (TTreeNode* next = n->GetNextSibling()) return next;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  if (!IsVisible()) return nullptr;
  TTreeNode* prev = GetPrevSibling();
  if (!prev) return parent_;
  while (!prev->children_.empty() && prev->Expanded()) prev = prev->children_.back();
  return prev;
}

TTreeNode* TTreeNode::GetNextChild(TTreeNode* Value) const { return Value ? Value->GetNextSibling() : nullptr; }

TTreeNode* TTreeNode::GetPrevChild(TTreeNode* Value) const { return Value ? Value->GetPrevSibling() : nullptr; }

bool TTreeNode::HasAsParent(TTreeNode* Value) const {
  if (!Value) return false;
  for (TTreeNode* p = parent_; p; p = p->parent_)
    if (p == Value) return true;
  return false;
}

void TTreeNode::MakeVisible() {
  // Goes from the parent up to the top; the order does not matter, as a node can be expanded while
  // one above it is closed. OnExpanding can refuse, and then the node may stay out of sight.
  for (TTreeNode* p = parent_; p; p = p->parent_) p->Expand(false);
  if (HWND h = Handle(); h && itemId_) SendMessageA(h, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(itemId_));
}

void TTreeNode::insertInto(TTreeNode* Parent, size_t Position) {
  auto& siblings = Parent ? Parent->children_ : owner_->roots_;
  // A position past the end is taken as the end. Only the node lists change here; the window item
  // is made by insertItem afterwards.
  Position = std::min(Position, siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(Position), this);
  parent_ = Parent;
}

void TTreeNode::detach() {
  auto& siblings = parent_ ? parent_->children_ : owner_->roots_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  // The node keeps its own children, so a whole subtree moves as one.
  parent_ = nullptr;
}

void TTreeNode::Delete() {
  // An OnDeletion handler that deletes the node it is told about comes back here, and the flag set
  // by discard() stops the second round.
  if (deleting_) return;
  TCustomTreeView* tv = TreeView();
  // The order matters: the window item goes while its handle is known, the node then leaves its
  // sibling list, and only after that are events fired and memory freed.
  if (tv) tv->removeItem(this);
  detach();
  if (tv) tv->discard(this);
  else delete this;
}

void TTreeNode::DeleteChildren() {
  // A copy is walked, because each Delete takes the child out of children_.
  for (TTreeNode* child : std::vector<TTreeNode*>(children_)) child->Delete();
}

void TTreeNode::MoveTo(TTreeNode* Destination, TNodeAttachMode Mode) {
  bool asChild = Mode == naAddChild || Mode == naAddChildFirst;
  // Moving a node below itself would cut the subtree off in a ring without a root.
  if (Destination == this || (Destination && Destination->HasAsParent(this)))
    treeViewError("A node cannot be moved into itself");
  // Without a node to insert before, the node goes to the end of the top level, or to its sorted
  // place if the tree sorts by text.
  if (!asChild && Destination == nullptr && Mode == naInsert) Mode = naAdd;
  TCustomTreeView* tv = TreeView();
  bool wasSelected = false;
  if (tv) {
    TTreeNode* selected = tv->Selected();
    wasSelected = selected == this || (selected && selected->HasAsParent(this));
    // Removing the items makes the window select something else, so the selected node is noted
    // first if it lies in the moved subtree.
    if (wasSelected) tv->selected_ = selected;
    tv->removeItem(this);
  }
  detach();
  // An existing node is passed, so AddNode only places it and makes new items for it and its
  // descendants. Its text is used solely to find a sorted place.
  owner_->AddNode(this, Destination, text_, data_, Mode);
  if (tv && wasSelected && tv->WindowHandle()) {
    TTreeNode* selected = tv->selected_;
    ++tv->programChange_;
    SendMessageA(tv->WindowHandle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selected->itemId_));
    --tv->programChange_;
  }
}

bool TTreeNode::EditText() {
  HWND h = Handle();
  return h && itemId_ && SendMessageA(h, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(itemId_)) != 0;
}

void TTreeNode::EndEdit(bool Cancel) {
  if (HWND h = Handle()) SendMessageA(h, TVM_ENDEDITLABELNOW, Cancel ? TRUE : FALSE, 0);
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  TRect r{0, 0, 0, 0};
  HWND h = Handle();
  if (!h || !itemId_) return r;
  // TVM_GETITEMRECT takes the item in the rectangle it fills.
  HTREEITEM item = itemId_;
  std::memcpy(&r, &item, sizeof item);
  if (!SendMessageA(h, TVM_GETITEMRECT, TextOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&r))) r = TRect{0, 0, 0, 0};
  return r;
}

void TTreeNode::sortChildren(const std::function<bool(TTreeNode*, TTreeNode*)>& Less, bool Recurse) {
  // A stable sort keeps nodes that compare as equal in their former order.
  std::stable_sort(children_.begin(), children_.end(), Less);
  // The node list is sorted first and the window afterwards, since the window compares items by
  // their place in that list.
  if (TCustomTreeView* tv = TreeView()) tv->sortWindowChildren(this, false);
  if (Recurse)
    for (TTreeNode* child : children_) child->sortChildren(Less, true);
}

bool TTreeNode::AlphaSort(bool ARecurse) {
  TCustomTreeView* tv = TreeView();
  if (!tv) return false;
  sortChildren([tv](TTreeNode* a, TTreeNode* b) { return tv->CompareNodes(a, b) < 0; }, ARecurse);
  return true;
}

bool TTreeNode::CustomSort(TTVCompare SortProc, NativeInt Data, bool ARecurse) {
  if (!SortProc) return AlphaSort(ARecurse);
  sortChildren([SortProc, Data](TTreeNode* a, TTreeNode* b) { return SortProc(a, b, Data) < 0; }, ARecurse);
  return true;
}

// ---------------------------------------------------------------------------------------
// Tree nodes.

TTreeNodes::TTreeNodes(TCustomTreeView* AOwner) : owner_(AOwner) {}

TTreeNodes::~TTreeNodes() {
  // Each root deletes its own descendants. No events are fired and no window items are removed on
  // this path.
  for (TTreeNode* node : roots_) delete node;
  roots_.clear();
}

HWND TTreeNodes::Handle() const { return owner_ ? owner_->WindowHandle() : nullptr; }

size_t TTreeNodes::sortedPosition(TTreeNode* Parent, const std::string& S) const {
  const auto& siblings = Parent ? Parent->children_ : roots_;
  // upper_bound finds the place after all equal texts: "b" goes to position 3 in a, b, b, c, so
  // equal nodes keep the order in which they were added. The siblings must already be sorted by
  // the same comparison.
  auto it = std::upper_bound(siblings.begin(), siblings.end(), S, [](const std::string& text, TTreeNode* node) {
    return AnsiCompareText(text, node->Text()) < 0;
  });
  return static_cast<size_t>(it - siblings.begin());
}

TTreeNode* TTreeNodes::AddNode(TTreeNode* Node, TTreeNode* Relative, const std::string& S, void* Ptr,
                               TNodeAttachMode Method) {
  TTreeNode* parent = nullptr;
  size_t position = 0;
  switch (Method) {
    case naAdd:
      // Relative is a sibling for naAdd, naAddFirst and naInsert, and the parent for the two child
      // modes. A null Relative means the top level in each of them.
      parent = Relative ? Relative->parent_ : nullptr;
      position = siblingsOf(parent).size();
      break;
    case naAddFirst:
      parent = Relative ? Relative->parent_ : nullptr;
      position = 0;
      break;
    case naAddChild:
      parent = Relative;
      position = siblingsOf(parent).size();
      break;
    case naAddChildFirst:
      parent = Relative;
      position = 0;
      break;
    case naInsert:
      parent = Relative ? Relative->parent_ : nullptr;
      // The new node takes the index of Relative, which moves one place down.
      position = Relative ? static_cast<size_t>(Relative->Index()) : siblingsOf(parent).size();
      break;
  }
  bool isNew = Node == nullptr;
  if (isNew) {
    // A tree view makes its nodes through CreateNode, so a subclass can supply nodes of its own
    // type.
    Node = owner_ ? owner_->CreateNode() : new TTreeNode(this);
    Node->text_ = S;
    Node->data_ = Ptr;
  }
  // Sorting by text overrides the position only for the two modes that append. The modes that name
  // a place keep it, even if that breaks the sorted order.
  if (owner_ && (owner_->SortType() == stText || owner_->SortType() == stBoth) &&
      (Method == naAdd || Method == naAddChild))
    position = sortedPosition(parent, S);
  Node->insertInto(parent, position);
  if (owner_) {
    // The node is already in its list here, as insertItem looks up its previous sibling to place
    // the window item. Added() is only for new nodes, so a move does not report an addition.
    owner_->insertItem(Node);
    if (isNew) owner_->Added(Node);
  }
  return Node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::string& S) { return AddNode(nullptr, Sibling, S, nullptr, naAdd); }

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  return AddNode(nullptr, Sibling, S, Ptr, naAdd);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const std::string& S) {
  return AddNode(nullptr, Sibling, S, nullptr, naAddFirst);
}

TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  return AddNode(nullptr, Sibling, S, Ptr, naAddFirst);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::string& S) {
  return AddNode(nullptr, Parent, S, nullptr, naAddChild);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr) {
  return AddNode(nullptr, Parent, S, Ptr, naAddChild);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const std::string& S) {
  return AddNode(nullptr, Parent, S, nullptr, naAddChildFirst);
}

TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* Parent, const std::string& S, void* Ptr) {
  return AddNode(nullptr, Parent, S, Ptr, naAddChildFirst);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const std::string& S) {
  return AddNode(nullptr, Sibling, S, nullptr, naInsert);
}

TTreeNode* TTreeNodes::InsertObject(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  return AddNode(nullptr, Sibling, S, Ptr, naInsert);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (Node) Node->Delete();
}

void TTreeNodes::Clear() {
  {
    UpdateLock lock(this);
    // Deleting the roots one at a time through Delete() fires OnDeletion for each node below them.
    // The copy is needed because each call shortens roots_.
    for (TTreeNode* node : std::vector<TTreeNode*>(roots_)) node->Delete();
  }
}

void TTreeNodes::BeginUpdate() {
  // Only the outermost BeginUpdate turns drawing off, and only the matching EndUpdate turns it on
  // again.
  if (updateCount_++ == 0 && Handle()) SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
  // An EndUpdate too many is ignored instead of bringing the count below zero.
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0 && Handle()) {
    SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
  }
}

TTreeNode* TTreeNodes::GetNode(HTREEITEM ItemId) const {
  HWND h = Handle();
  if (!h || !ItemId) return nullptr;
  TVITEMA item{};
  // The node pointer was put into the item's lParam by insertItem; this asks for it back.
  item.hItem = ItemId;
  item.mask = TVIF_PARAM;
  if (!SendMessageA(h, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return nodeOfItem(item);
}

Integer TTreeNodes::Count() const {
  // The nodes are counted by walking the tree, so reading Count() or Item(i) in a loop condition
  // or body makes the loop quadratic. GetFirstNode and GetNext visit each node once.
  Integer count = 0;
  for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext()) ++count;
  return count;
}

TTreeNode* TTreeNodes::Item(Integer Index) const {
  if (Index < 0) treeViewError(listIndexError(Index));
  TTreeNode* n = GetFirstNode();
  for (Integer i = 0; n && i < Index; ++i) n = n->GetNext();
  if (!n) treeViewError(listIndexError(Index));
  return n;
}

void TTreeNodes::Assign(TPersistent* Source) {
  auto* nodes = dynamic_cast<TTreeNodes*>(Source);
  if (!nodes) {
    TPersistent::Assign(Source);
    return;
  }
  {
    UpdateLock lock(this);
    Clear();
    // Each root is added empty and fills itself and its subtree through TTreeNode::Assign.
    for (TTreeNode* root : nodes->roots_) AddChild(nullptr, "")->Assign(root);
  }
}

namespace {

// A node as a form description stores it: four image indexes, the data pointer in a 32-bit
// cell, the child count, then the text as a short string.
constexpr Integer nodeInfoFixedSize = 6 * 4;

void writeNode(TStream* Stream, TTreeNode* Node) {
  // The text's length is stored in one byte, so anything past 255 characters is cut.
  std::string text = Node->Text().substr(0, 255);
  // The size counts the fixed fields, the length byte and the text, but not itself or the
  // children: a text of 3 characters gives 24 + 1 + 3 = 28.
  Integer size = nodeInfoFixedSize + 1 + static_cast<Integer>(text.size());
  Stream->WriteBuffer(&size, 4);
  int32_t fields[6] = {Node->ImageIndex(), Node->SelectedIndex(), Node->StateIndex(), Node->OverlayIndex(),
                       static_cast<int32_t>(reinterpret_cast<intptr_t>(Node->Data())), Node->Count()};
  Stream->WriteBuffer(fields, sizeof fields);
  auto len = static_cast<uint8_t>(text.size());
  Stream->WriteBuffer(&len, 1);
  if (len) Stream->WriteBuffer(text.data(), len);
  // The children follow their parent directly, each with its own subtree, and the count in the
  // last field tells the reader how many to expect.
  for (Integer i = 0; i < Node->Count(); ++i) writeNode(Stream, Node->Item(i));
}

}  // namespace

void TTreeNodes::WriteData(TStream* Stream) {
  Integer count = static_cast<Integer>(roots_.size());
  Stream->WriteBuffer(&count, 4);
  for (TTreeNode* root : roots_) writeNode(Stream, root);
}

void TTreeNodes::ReadData(TStream* Stream) {
  std::function<void(TTreeNode*)> readNode = [&](TTreeNode* parent) {
    Integer size = 0;
    Stream->ReadBuffer(&size, 4);
    // A record is between 25 bytes, for an empty text, and 280, for one of 255 characters.
    // Anything else means that the stream is not at the start of a record.
    if (size < nodeInfoFixedSize + 1 || size > nodeInfoFixedSize + 256) throw EReadError("Invalid tree node data");
    int32_t fields[6];
    Stream->ReadBuffer(fields, sizeof fields);
    uint8_t len = 0;
    Stream->ReadBuffer(&len, 1);
    std::string text(len, '\0');
    if (len) Stream->ReadBuffer(text.data(), len);
    // Bytes of the record beyond the text (a longer record) are skipped.
    Integer rest = size - nodeInfoFixedSize - 1 - len;
    if (rest > 0) Stream->Seek(rest, soCurrent);
    // The node is made before its children are read, since they need it as their parent. The
    // stored data cell, fields[4], is not put into the node.
    TTreeNode* node = AddChild(parent, text);
    node->SetImageIndex(fields[0]);
    node->SetSelectedIndex(fields[1]);
    node->SetStateIndex(fields[2]);
    node->SetOverlayIndex(fields[3]);
    for (int32_t i = 0; i < fields[5]; ++i) readNode(node);
  };
  {
    UpdateLock lock(this);
    Clear();
    Integer count = 0;
    Stream->ReadBuffer(&count, 4);
    for (Integer i = 0; i < count; ++i) readNode(nullptr);
  }
}

void TTreeNodes::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, !roots_.empty());
}

// ---------------------------------------------------------------------------------------
// Tree view.

RTL_BEGIN_CLASS(TCustomTreeView)
  b.Message(CN_NOTIFY, &TCustomTreeView::CNNotify);
  b.Message(WM_RBUTTONDOWN, &TCustomTreeView::WMRButtonDown);
  b.Message(CM_COLORCHANGED, &TCustomTreeView::CMColorChanged);
  b.Message(CM_FONTCHANGED, &TCustomTreeView::CMFontChanged);
RTL_END_CLASS

TCustomTreeView::TCustomTreeView(TComponent* AOwner) : TWinControl(AOwner) {
  // Two links are made below, as the normal and the state images can come from different lists.
  // Both report to the same method, which sends both lists again.
  controlStyle_ = TControlStyle{csClickEvents, csDoubleClicks, csDisplayDragImage, csReflector};
  width_ = 121;
  height_ = 97;
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  items_ = std::make_unique<TTreeNodes>(this);
  imageChangeLink_ = std::make_unique<TChangeLink>();
  imageChangeLink_->SetOnChange(TNotifyEvent(this, &TCustomTreeView::imageListChange));
  stateChangeLink_ = std::make_unique<TChangeLink>();
  stateChangeLink_->SetOnChange(TNotifyEvent(this, &TCustomTreeView::imageListChange));
}

TCustomTreeView::~TCustomTreeView() {
  // The nodes go without OnDeletion (csDestroying) and without a window.
  IncludeState(csDestroying);
  items_.reset();
}

DWORD TCustomTreeView::styleBits() const {
  DWORD style = TVS_DISABLEDRAGDROP;
  if (showLines_) style |= TVS_HASLINES;
  // The setters for most of these options change the same bits in an existing window through
  // setStyleBit; the two places have to agree, or an option would change when the window is made
  // again.
  if (showRoot_) style |= TVS_LINESATROOT;
  if (showButtons_) style |= TVS_HASBUTTONS;
  if (!readOnly_) style |= TVS_EDITLABELS;
  if (!hideSelection_) style |= TVS_SHOWSELALWAYS;
  if (hotTrack_) style |= TVS_TRACKSELECT;
  if (rowSelect_) style |= TVS_FULLROWSELECT;
  if (!toolTips_) style |= TVS_NOTOOLTIPS;
  if (autoExpand_) style |= TVS_SINGLEEXPAND;
  return style;
}

void TCustomTreeView::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "SysTreeView32");
  Params.Style |= styleBits();
  if (borderStyle_ == bsSingle) {
    // The sunken edge is an extended style; without it a plain one-line border is drawn.
    if (NewStyleControls && Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomTreeView::applyColors() {
  HWND h = WindowHandle();
  if (!h) return;
  SendMessageA(h, TVM_SETBKCOLOR, 0, ColorToRGB(Color()));
  // The tree window takes its colours by message, so they are sent when it is made and after each
  // change of colour or font.
  SendMessageA(h, TVM_SETTEXTCOLOR, 0, ColorToRGB(Font()->Color()));
}

void TCustomTreeView::CreateWnd() {
  TWinControl::CreateWnd();
  HWND h = WindowHandle();
  SendMessageA(h, TVM_SETINDENT, static_cast<WPARAM>(indent_), 0);
  // The image lists go in before the items, so the rows have their proper height from the start.
  if (images_) SendMessageA(h, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_->Handle()));
  if (stateImages_) SendMessageA(h, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(stateImages_->Handle()));
  applyColors();
  // Rebuilding opens nodes that were open before; that is no new expansion, so its events stay
  // off.
  ++programChange_;
  for (TTreeNode* root : items_->roots_) insertItem(root);
  --programChange_;
  // selected_, topItem_ and dropTarget_ hold what DestroyWnd noted or what was set without a
  // window. They are applied only now, since their nodes have no items until the loop above has
  // run.
  if (selected_ && selected_->itemId_) {
    ++programChange_;
    SendMessageA(h, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selected_->itemId_));
    --programChange_;
  }
  if (topItem_ && topItem_->itemId_) SendMessageA(h, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(topItem_->itemId_));
  if (dropTarget_ && dropTarget_->itemId_) SendMessageA(h, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(dropTarget_->itemId_));
}

void TCustomTreeView::DestroyWnd() {
  if (WindowHandle()) {
    // These calls ask the window, so they come before it is destroyed. The open state of each node
    // is copied for the same reason.
    selected_ = Selected();
    topItem_ = TopItem();
    dropTarget_ = DropTarget();
    for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNext()) n->expanded_ = n->Expanded();
  }
  ++programChange_;
  {
    // The guard lowers the counter even if the inherited call throws.
    ScopeExit atEnd([&] { --programChange_; });
    TWinControl::DestroyWnd();
  }
  // The item handles belong to the window that is gone; a stale one would be sent to the next
  // window.
  for (TTreeNode* root : items_->roots_) forgetItems(root);
}

void TCustomTreeView::forgetItems(TTreeNode* Node) {
  Node->itemId_ = nullptr;
  for (TTreeNode* child : Node->children_) forgetItems(child);
}

void TCustomTreeView::insertItem(TTreeNode* Node) {
  HWND h = WindowHandle();
  if (!h) return;
  TVINSERTSTRUCTA is{};
  // The parent's item has to exist already, which holds because parents are inserted before their
  // children.
  is.hParent = Node->parent_ ? Node->parent_->itemId_ : TVI_ROOT;
  TTreeNode* prev = Node->GetPrevSibling();
  // The item goes behind the item of the previous sibling in the node list. For a first child,
  // TVI_FIRST puts it in front.
  is.hInsertAfter = prev && prev->itemId_ ? prev->itemId_ : TVI_FIRST;
  TVITEMA& item = is.item;
  item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
  // Left out unless set by hand, in which case the window shows a button for a node whose children
  // are not there yet. Otherwise the window finds out from the items it holds.
  if (Node->hasChildren_) item.mask |= TVIF_CHILDREN;
  item.pszText = const_cast<char*>(Node->text_.c_str());
  item.lParam = reinterpret_cast<LPARAM>(Node);
  item.iImage = I_IMAGECALLBACK;
  item.iSelectedImage = I_IMAGECALLBACK;
  item.cChildren = Node->hasChildren_ ? 1 : 0;
  item.state = static_cast<UINT>(INDEXTOSTATEIMAGEMASK(Node->stateIndex_ >= 0 ? Node->stateIndex_ : 0)) |
               (Node->overlayIndex_ >= 0 ? INDEXTOOVERLAYMASK(Node->overlayIndex_ + 1) : 0) |
               (Node->cut_ ? TVIS_CUT : 0);
  item.stateMask = TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK | TVIS_CUT;
  Node->itemId_ = reinterpret_cast<HTREEITEM>(SendMessageA(h, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&is)));
  if (!Node->itemId_) treeViewError("Failed to create the tree item \"" + Node->text_ + "\"");
  // A node that already has children, as in a move or a new window, brings its whole subtree
  // along.
  for (TTreeNode* child : Node->children_) insertItem(child);
  // An item without child items cannot be expanded, so this comes after the children.
  if (Node->expanded_ && !Node->children_.empty()) {
    // programChange_ is a counter and not a flag because this runs inside CreateWnd too, which has
    // raised it already.
    ++programChange_;
    SendMessageA(h, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Node->itemId_));
    --programChange_;
  }
}

void TCustomTreeView::removeItem(TTreeNode* Node) {
  HWND h = WindowHandle();
  if (!h || !Node->itemId_) return;
  // The window's own notifications about the deletion (TVN_DELETEITEM) are not needed;
  // a selection it moves elsewhere is reported as usual.
  ++programChange_;
  SendMessageA(h, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Node->itemId_));
  --programChange_;
  // Deleting an item deletes its descendants in the window as well, so the whole subtree forgets
  // its handles, while the nodes themselves stay and can be inserted again.
  forgetItems(Node);
}

void TCustomTreeView::discard(TTreeNode* Node) {
  // Set before any handler runs, so a Delete() from a handler finds the flag.
  Node->deleting_ = true;
  // Children go before their parent, so OnDeletion for a node comes after that for all of its
  // descendants. The node and its data are still readable in the handler.
  for (TTreeNode* child : std::vector<TTreeNode*>(Node->children_)) discard(child);
  Node->children_.clear();
  Delete(Node);
  // The three remembered nodes must not outlive the node they point to, as CreateWnd would use
  // them for the next window.
  if (selected_ == Node) selected_ = nullptr;
  if (topItem_ == Node) topItem_ = nullptr;
  if (dropTarget_ == Node) dropTarget_ = nullptr;
  delete Node;
}

void TCustomTreeView::sortWindowChildren(TTreeNode* Parent, bool Recurse) {
  HWND h = WindowHandle();
  if (!h || (Parent && !Parent->itemId_)) return;
  TVSORTCB sort{};
  sort.hParent = Parent ? Parent->itemId_ : TVI_ROOT;
  // The window gets no ordering of its own: it compares the nodes by their index, so the lists
  // must be sorted before this is called.
  sort.lpfnCompare = compareByPlace;
  SendMessageA(h, TVM_SORTCHILDRENCB, Recurse ? TRUE : FALSE, reinterpret_cast<LPARAM>(&sort));
}

TTreeNode* TCustomTreeView::CreateNode() { return new TTreeNode(items_.get()); }

TTreeNode* TCustomTreeView::Selected() const {
  if (HWND h = WindowHandle())
    return items_->GetNode(reinterpret_cast<HTREEITEM>(SendMessageA(h, TVM_GETNEXTITEM, TVGN_CARET, 0)));
  return selected_;
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
  if (HWND h = WindowHandle()) {
    // The window asks OnChanging and reports OnChange through its notifications.
    SendMessageA(h, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Value ? Value->itemId_ : nullptr));
    return;
  }
  // Without a window no notification comes, so the same question and report are made here.
  // Selecting the node that is already selected fires nothing.
  if (selected_ == Value || !CanChange(Value)) return;
  selected_ = Value;
  Change(Value);
}

TTreeNode* TCustomTreeView::TopItem() const {
  if (HWND h = WindowHandle())
    return items_->GetNode(reinterpret_cast<HTREEITEM>(SendMessageA(h, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
  return topItem_;
}

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
  // Kept even if there is no window yet; CreateWnd scrolls to it.
  topItem_ = Value;
  if (HWND h = WindowHandle(); h && Value && Value->itemId_)
    SendMessageA(h, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(Value->itemId_));
}

TTreeNode* TCustomTreeView::DropTarget() const {
  if (HWND h = WindowHandle())
    return items_->GetNode(reinterpret_cast<HTREEITEM>(SendMessageA(h, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0)));
  return dropTarget_;
}

void TCustomTreeView::SetDropTarget(TTreeNode* Value) {
  dropTarget_ = Value;
  if (HWND h = WindowHandle())
    SendMessageA(h, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(Value ? Value->itemId_ : nullptr));
}

TTreeNode* TCustomTreeView::GetNodeAt(Integer X, Integer Y) {
  HWND h = WindowHandle();
  if (!h) return nullptr;
  TVHITTESTINFO info{};
  info.pt = Point(X, Y);
  auto item = reinterpret_cast<HTREEITEM>(SendMessageA(h, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  return item ? items_->GetNode(item) : nullptr;
}

THitTests TCustomTreeView::GetHitTestInfoAt(Integer X, Integer Y) {
  THitTests result;
  HWND h = WindowHandle();
  if (!h) return result;
  TVHITTESTINFO info{};
  info.pt = Point(X, Y);
  SendMessageA(h, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  UINT f = info.flags;
  if (f & TVHT_ABOVE) result.Include(htAbove);
  if (f & TVHT_BELOW) result.Include(htBelow);
  if (f & TVHT_NOWHERE) result.Include(htNowhere);
  // TVHT_ONITEM combines the flags for icon, label and state icon, so a point on the label gives
  // both htOnItem and htOnLabel.
  if ((f & TVHT_ONITEM) != 0) result.Include(htOnItem);
  if (f & TVHT_ONITEMBUTTON) result.Include(htOnButton);
  if (f & TVHT_ONITEMICON) result.Include(htOnIcon);
  if (f & TVHT_ONITEMINDENT) result.Include(htOnIndent);
  if (f & TVHT_ONITEMLABEL) result.Include(htOnLabel);
  if (f & TVHT_ONITEMRIGHT) result.Include(htOnRight);
  if (f & TVHT_ONITEMSTATEICON) result.Include(htOnStateIcon);
  if (f & TVHT_TOLEFT) result.Include(htToLeft);
  if (f & TVHT_TORIGHT) result.Include(htToRight);
  return result;
}

void TCustomTreeView::FullExpand() {
  // Drawing is off while all nodes open, so the window repaints once at the end.
  items_->BeginUpdate();
  for (TTreeNode* root : std::vector<TTreeNode*>(items_->roots_)) root->Expand(true);
  items_->EndUpdate();
}

void TCustomTreeView::FullCollapse() {
  items_->BeginUpdate();
  for (TTreeNode* root : std::vector<TTreeNode*>(items_->roots_)) root->Collapse(true);
  items_->EndUpdate();
}

bool TCustomTreeView::AlphaSort(bool ARecurse) {
  auto less = [this](TTreeNode* a, TTreeNode* b) { return CompareNodes(a, b) < 0; };
  // Only the top level is sorted here; the levels below follow through sortChildren when ARecurse
  // is set. As there, the list comes first and the window takes its order.
  std::stable_sort(items_->roots_.begin(), items_->roots_.end(), less);
  sortWindowChildren(nullptr, false);
  if (ARecurse)
    for (TTreeNode* root : items_->roots_) root->sortChildren(less, true);
  return true;
}

bool TCustomTreeView::CustomSort(TTVCompare SortProc, NativeInt Data, bool ARecurse) {
  if (!SortProc) return AlphaSort(ARecurse);
  auto less = [SortProc, Data](TTreeNode* a, TTreeNode* b) { return SortProc(a, b, Data) < 0; };
  std::stable_sort(items_->roots_.begin(), items_->roots_.end(), less);
  sortWindowChildren(nullptr, false);
  if (ARecurse)
    for (TTreeNode* root : items_->roots_) root->sortChildren(less, true);
  return true;
}

Integer TCustomTreeView::CompareNodes(TTreeNode* Node1, TTreeNode* Node2) {
  // The handler decides in all modes except stText, where the texts are always compared. Without a
  // handler the texts are compared too.
  if (onCompare_ && sortType_ != stText) {
    Integer result = 0;
    onCompare_(this, Node1, Node2, 0, result);
    return result;
  }
  return AnsiCompareText(Node1->Text(), Node2->Text());
}

bool TCustomTreeView::IsEditing() {
  return WindowHandle() && SendMessageA(WindowHandle(), TVM_GETEDITCONTROL, 0, 0) != 0;
}

void TCustomTreeView::SaveToStream(TStream* Stream) {
  for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNext()) {
    // One line for each node, indented with a TAB for each level: a node "B" below a root "A"
    // gives "A" and then a TAB and "B". LoadFromStream reads the same form back.
    std::string line = StringOfChar('\t', n->Level()) + n->Text() + "\r\n";
    Stream->WriteBuffer(line.data(), static_cast<Integer>(line.size()));
  }
}

void TCustomTreeView::SaveToFile(const std::string& FileName) {
  SaveFileWhole(FileName, [this](TStream* stream) { SaveToStream(stream); });
}

void TCustomTreeView::LoadFromStream(TStream* Stream) {
  TStringList lines;
  lines.LoadFromStream(Stream);
  {
    UpdateLock lock(items_.get());
    items_->Clear();
    TTreeNode* node = nullptr;
    for (Integer i = 0; i < lines.Count(); ++i) {
      std::string line = lines.Strings(i);
      // The level is the count of leading blanks (TABs, or spaces).
      size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos) start = line.size();
      auto level = static_cast<Integer>(start);
      std::string text = line.substr(start);
      // The first line becomes a root whatever its indentation, as there is nothing to relate it
      // to.
      if (!node) {
        node = items_->AddChild(nullptr, text);
      } else if (node->Level() == level) {
        node = items_->AddChild(node->Parent(), text);
      } else if (node->Level() == level - 1) {
        node = items_->AddChild(node, text);
      } else if (node->Level() > level) {
        // Climbs to the ancestor on the wanted level and adds a sibling to it. After A, TAB B, TAB
        // TAB C, a line with one TAB starts at C's parent B, which is on level 1 already, so the
        // new node goes below A.
        TTreeNode* up = node->Parent();
        while (up->Level() > level) up = up->Parent();
        node = items_->AddChild(up->Parent(), text);
      } else {
        // A line may go only one level deeper than the one before it: two TABs directly after a
        // root have no parent to go to.
        treeViewError(Format("Invalid level (%d) for item \"%s\"", level, text));
      }
    }
  }
}

void TCustomTreeView::LoadFromFile(const std::string& FileName) {
  // Others may read the file meanwhile but not write to it.
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TCustomTreeView::setStyleBit(DWORD Bit, bool On) {
  HWND h = WindowHandle();
  // Without a window the field is enough, as styleBits() puts it into the next one.
  if (!h) return;
  LONG style = GetWindowLongA(h, GWL_STYLE);
  style = On ? (style | static_cast<LONG>(Bit)) : (style & ~static_cast<LONG>(Bit));
  SetWindowLongA(h, GWL_STYLE, style);
  InvalidateRect(h, nullptr, TRUE);
}

void TCustomTreeView::SetAutoExpand(bool Value) {
  autoExpand_ = Value;
  setStyleBit(TVS_SINGLEEXPAND, Value);
}

void TCustomTreeView::SetBorderStyle(TBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  RecreateWnd();
}

void TCustomTreeView::SetHideSelection(bool Value) {
  hideSelection_ = Value;
  // The window's style has the opposite sense: TVS_SHOWSELALWAYS is on when the selection is not
  // to be hidden. The same goes for TVS_EDITLABELS and readOnly_.
  setStyleBit(TVS_SHOWSELALWAYS, !Value);
}

void TCustomTreeView::SetHotTrack(bool Value) {
  hotTrack_ = Value;
  setStyleBit(TVS_TRACKSELECT, Value);
}

void TCustomTreeView::SetReadOnly(bool Value) {
  readOnly_ = Value;
  setStyleBit(TVS_EDITLABELS, !Value);
}

void TCustomTreeView::SetRowSelect(bool Value) {
  rowSelect_ = Value;
  setStyleBit(TVS_FULLROWSELECT, Value);
}

void TCustomTreeView::SetShowButtons(bool Value) {
  showButtons_ = Value;
  setStyleBit(TVS_HASBUTTONS, Value);
}

void TCustomTreeView::SetShowLines(bool Value) {
  showLines_ = Value;
  setStyleBit(TVS_HASLINES, Value);
}

void TCustomTreeView::SetShowRoot(bool Value) {
  showRoot_ = Value;
  setStyleBit(TVS_LINESATROOT, Value);
}

void TCustomTreeView::SetToolTips(bool Value) {
  if (toolTips_ == Value) return;
  toolTips_ = Value;
  RecreateWnd();
}

void TCustomTreeView::SetSortType(TSortType Value) {
  if (sortType_ == Value) return;
  sortType_ = Value;
  // Sorting by data needs a handler to compare with, so without one stData leaves the present
  // order alone.
  if (Value == stText || Value == stBoth || (Value == stData && onCompare_)) AlphaSort(true);
}

Integer TCustomTreeView::Indent() {
  if (HWND h = WindowHandle()) return static_cast<Integer>(SendMessageA(h, TVM_GETINDENT, 0, 0));
  return indent_;
}

void TCustomTreeView::SetIndent(Integer Value) {
  indent_ = Value;
  if (HWND h = WindowHandle()) SendMessageA(h, TVM_SETINDENT, static_cast<WPARAM>(Value), 0);
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  if (images_ == Value) return;
  if (images_) {
    // The change link and the free notification leave the old list before the new one is stored,
    // as otherwise the old list would go on reporting here.
    images_->UnRegisterChanges(imageChangeLink_.get());
    images_->RemoveFreeNotification(this);
  }
  images_ = Value;
  if (images_) {
    images_->RegisterChanges(imageChangeLink_.get());
    images_->FreeNotification(this);
  }
  if (HWND h = WindowHandle())
    SendMessageA(h, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_ ? images_->Handle() : nullptr));
}

void TCustomTreeView::SetStateImages(TCustomImageList* Value) {
  if (stateImages_ == Value) return;
  if (stateImages_) {
    stateImages_->UnRegisterChanges(stateChangeLink_.get());
    stateImages_->RemoveFreeNotification(this);
  }
  stateImages_ = Value;
  if (stateImages_) {
    stateImages_->RegisterChanges(stateChangeLink_.get());
    stateImages_->FreeNotification(this);
  }
  if (HWND h = WindowHandle())
    SendMessageA(h, TVM_SETIMAGELIST, TVSIL_STATE,
                 reinterpret_cast<LPARAM>(stateImages_ ? stateImages_->Handle() : nullptr));
}

void TCustomTreeView::imageListChange(TObject*) {
  HWND h = WindowHandle();
  if (!h) return;
  SendMessageA(h, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_ ? images_->Handle() : nullptr));
  SendMessageA(h, TVM_SETIMAGELIST, TVSIL_STATE,
               reinterpret_cast<LPARAM>(stateImages_ ? stateImages_->Handle() : nullptr));
  InvalidateRect(h, nullptr, TRUE);
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Two separate tests, as one list may serve for both kinds of images.
  if (AComponent == images_) SetImages(nullptr);
  if (AComponent == stateImages_) SetStateImages(nullptr);
}

bool TCustomTreeView::CanChange(TTreeNode* Node) {
  bool allow = true;
  if (onChanging_) onChanging_(this, Node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* Node) {
  if (onChange_) onChange_(this, Node);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool allow = true;
  if (onExpanding_) onExpanding_(this, Node, allow);
  return allow;
}

void TCustomTreeView::Expand(TTreeNode* Node) {
  if (onExpanded_) onExpanded_(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  if (onCollapsing_) onCollapsing_(this, Node, allow);
  return allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node) {
  if (onCollapsed_) onCollapsed_(this, Node);
}

bool TCustomTreeView::CanEdit(TTreeNode* Node) {
  // A read-only tree starts with a refusal, which a handler may still turn into permission.
  bool allow = !readOnly_;
  if (onEditing_) onEditing_(this, Node, allow);
  return allow;
}

void TCustomTreeView::Edit(TTreeNode* Node, std::string& S) {
  if (onEdited_) onEdited_(this, Node, S);
}

void TCustomTreeView::Delete(TTreeNode* Node) {
  // The destructor sets csDestroying before it frees the nodes, so a handler is not called on a
  // tree that is being taken apart.
  if (onDeletion_ && !ComponentState().Contains(csDestroying)) onDeletion_(this, Node);
}

void TCustomTreeView::Added(TTreeNode* Node) {
  if (onAddition_) onAddition_(this, Node);
}

void TCustomTreeView::GetImageIndex(TTreeNode* Node) {
  if (onGetImageIndex_) onGetImageIndex_(this, Node);
}

void TCustomTreeView::GetSelectedIndex(TTreeNode* Node) {
  if (onGetSelectedIndex_) onGetSelectedIndex_(this, Node);
}

void TCustomTreeView::CNNotify(TWMNotify& Message) {
  // While the window or the tree is going away, the nodes behind the items may no longer be valid,
  // and what the window does is not the user's doing.
  if (ComponentState().Contains(csDestroying) || controlState_.Contains(csDestroyingHandle)) return;
  NMHDR* header = Message.NMHdr;
  auto* nm = reinterpret_cast<NMTREEVIEWA*>(header);
  auto* di = reinterpret_cast<NMTVDISPINFOA*>(header);
  switch (header->code) {
    // Both the ANSI and the wide codes are handled, as the window sends one or the other. The two
    // structures are laid out alike and differ in the type of text they point to.
    case TVN_SELCHANGINGA:
    case TVN_SELCHANGINGW:
      // A non-zero result keeps the selection where it is.
      Message.Result = CanChange(nodeOfItem(nm->itemNew)) ? 0 : 1;
      break;
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW:
      Change(nodeOfItem(nm->itemNew));
      break;
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDINGW: {
      TTreeNode* node = nodeOfItem(nm->itemNew);
      // An expansion started by Expand(), Collapse() or insertItem has been dealt with there, so
      // it is let through without asking.
      if (programChange_ || !node) break;
      bool allow = (nm->action & TVE_EXPAND) ? CanExpand(node) : CanCollapse(node);
      Message.Result = allow ? 0 : 1;
      break;
    }
    case TVN_ITEMEXPANDEDA:
    case TVN_ITEMEXPANDEDW: {
      TTreeNode* node = nodeOfItem(nm->itemNew);
      if (!node) break;
      // The field follows the window even for changes made by code; only the event is held back
      // for those.
      node->expanded_ = (nm->action & TVE_EXPAND) != 0;
      if (programChange_) break;
      if (node->expanded_) Expand(node);
      else Collapse(node);
      break;
    }
    case TVN_BEGINLABELEDITA:
    case TVN_BEGINLABELEDITW:
      Message.Result = CanEdit(nodeOfItem(di->item)) ? 0 : 1;
      break;
    case TVN_ENDLABELEDITA:
    case TVN_ENDLABELEDITW: {
      TTreeNode* node = nodeOfItem(di->item);
      // A null text means that the edit was cancelled.
      if (!node || !di->item.pszText) break;
      std::string text;
      if (header->code == TVN_ENDLABELEDITA) {
        text = di->item.pszText;
      } else {
        auto* wide = reinterpret_cast<const WCHAR*>(di->item.pszText);
        int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        // n counts the terminating NUL, so the string gets n - 1 characters and the NUL that is
        // written falls on the string's own terminator. A failed conversion gives n = 0 and an
        // empty text.
        text.resize(static_cast<size_t>(std::max(n, 1)) - 1);
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), n, nullptr, nullptr);
      }
      Edit(node, text);
      // OnEdited may have changed the text, so the node sets the final one itself. The result 0
      // then keeps the window from storing what the user typed over it.
      node->SetText(text);
      Message.Result = 0;
      break;
    }
    case NM_RCLICK:
      // The system's tree view sends its context menu request to the parent window, which
      // knows nothing of the tree's popup menu. The tree asks itself instead, at the point
      // where the button was released; the non-zero result keeps the parent's request away.
      Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), static_cast<LPARAM>(GetMessagePos()));
      Message.Result = 1;
      break;
    case TVN_GETDISPINFOA:
    case TVN_GETDISPINFOW: {
      TTreeNode* node = nodeOfItem(di->item);
      if (!node) break;
      if (di->item.mask & TVIF_IMAGE) {
        // The event comes first, so a handler can set the node's image index just before it is
        // read. This happens whenever the window needs the image, so handlers should be quick.
        GetImageIndex(node);
        di->item.iImage = node->imageIndex_;
      }
      if (di->item.mask & TVIF_SELECTEDIMAGE) {
        GetSelectedIndex(node);
        di->item.iSelectedImage = node->selectedIndex_;
      }
      break;
    }
    default:
      break;
  }
}

void TCustomTreeView::WMRButtonDown(TWMMouse& Message) {
  if (rightClickSelect_)
    if (TTreeNode* node = GetNodeAt(Message.XPos, Message.YPos)) SetSelected(node);
  INHERITED_MESSAGE(Message);
}

void TCustomTreeView::CMColorChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  applyColors();
}

void TCustomTreeView::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  applyColors();
}

// =======================================================================================
// Rich edit
// =======================================================================================

namespace {

// Streams the rich edit's content in or out through a callback: the bytes go to (or come
// from) a std::string; an exception of the callback's work is kept and raised afterwards.
struct StreamBuffer {
  // Position is used for reading only; writing appends to Data.
  std::string Data;
  size_t Position = 0;
};

DWORD CALLBACK streamOutToBuffer(DWORD_PTR Cookie, LPBYTE Buffer, LONG Count, LONG* Done) {
  auto* target = reinterpret_cast<StreamBuffer*>(Cookie);
  try {
    target->Data.append(reinterpret_cast<const char*>(Buffer), static_cast<size_t>(Count));
    *Done = Count;
    return 0;
  } catch (...) {
    *Done = 0;
    return 1;
  }
}

DWORD CALLBACK streamInFromBuffer(DWORD_PTR Cookie, LPBYTE Buffer, LONG Count, LONG* Done) {
  auto* source = reinterpret_cast<StreamBuffer*>(Cookie);
  // Hands out at most Count bytes at a time; zero bytes tell the window that the data is at its
  // end.
  size_t n = std::min<size_t>(static_cast<size_t>(Count), source->Data.size() - source->Position);
  if (n) std::memcpy(Buffer, source->Data.data() + source->Position, n);
  source->Position += n;
  *Done = static_cast<LONG>(n);
  return 0;
}

// The content of a rich edit window as RTF (Format SF_RTF) or text (SF_TEXT).
std::string streamOut(HWND Window, UINT Format) {
  StreamBuffer buffer;
  EDITSTREAM es{};
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&buffer);
  es.pfnCallback = streamOutToBuffer;
  SendMessageA(Window, EM_STREAMOUT, Format, reinterpret_cast<LPARAM>(&es));
  if (es.dwError != 0) throw EOutOfMemory("Cannot read the rich text of the control");
  // The system's RTF writer ends its output with a NUL after the closing brace; a document
  // ends at the brace.
  if (Format & SF_RTF)
    while (!buffer.Data.empty() && buffer.Data.back() == '\0') buffer.Data.pop_back();
  return buffer.Data;
}

void streamIn(HWND Window, UINT Format, const std::string& Data) {
  StreamBuffer buffer;
  // A copy is made because the callback needs a buffer with a position that lasts for the whole
  // SendMessage call.
  buffer.Data = Data;
  EDITSTREAM es{};
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&buffer);
  es.pfnCallback = streamInFromBuffer;
  SendMessageA(Window, EM_STREAMIN, Format, reinterpret_cast<LPARAM>(&es));
  if (es.dwError != 0) throw EReadError("Cannot load the rich text into the control");
}

// Data shorter than five characters compares as unequal, so an empty text counts as plain text.
bool looksLikeRtf(const std::string& Data) { return Data.compare(0, 5, "{\\rtf") == 0; }

// What is left of Stream from its position on.
std::string restOf(TStream* Stream) {
  Int64 size = Stream->Size() - Stream->Position();
  // A position past the end would give a negative size, which becomes 0. The string is cut below
  // to the number of bytes that were really read.
  std::string data(static_cast<size_t>(std::max<Int64>(size, 0)), '\0');
  Integer got = data.empty() ? 0 : Stream->Read(data.data(), static_cast<Integer>(data.size()));
  data.resize(static_cast<size_t>(got));
  return data;
}

void writeAll(TStream* Stream, const std::string& Data) {
  if (!Data.empty()) Stream->WriteBuffer(Data.data(), static_cast<Integer>(Data.size()));
}

// A rich edit's text as it streams it out (SF_TEXT) made the text of a lines' list: each
// paragraph break (CR or CR LF) a CR LF, and one after the last line.
std::string listText(const std::string& Streamed) {
  std::string result;
  result.reserve(Streamed.size() + 2);
  for (size_t i = 0; i < Streamed.size(); ++i) {
    if (Streamed[i] == '\r') {
      result += "\r\n";
      // The LF of a CR LF pair is skipped, as the pair has been written already. "a", CR, "b", LF,
      // "c" becomes three lines, each ended by CR LF.
      if (i + 1 < Streamed.size() && Streamed[i + 1] == '\n') ++i;
    } else if (Streamed[i] == '\n') {
      result += "\r\n";
    } else {
      result += Streamed[i];
    }
  }
  const bool endsWithBreak = result.size() >= 2 && result.compare(result.size() - 2, 2, "\r\n") == 0;
  // An empty text stays empty and does not become one blank line.
  if (!result.empty() && !endsWithBreak) result += "\r\n";
  return result;
}

// The body of the file the system's rich edit writes for Text in one format, when Format is
// SF_RTF: each paragraph (the text cut at its CR LF pairs, the piece after the last pair one too)
// with braces and backslashes escaped, a tab as \tab and a character past ASCII as \'hh, ended by
// \par and a CR LF, and then the document's closing brace. As plain text the file is the text.
std::string systemFileBody(const std::string& Text, UINT Format) {
  if (Format != SF_RTF) return Text;
  static const char digits[] = "0123456789abcdef";
  std::string body;
  body.reserve(Text.size() + Text.size() / 8 + 16);
  for (size_t i = 0; i < Text.size(); ++i) {
    const auto c = static_cast<unsigned char>(Text[i]);
    // Only a CR with an LF after it ends a paragraph here; the caller makes sure through
    // holdsAsItIs that no others occur.
    if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
      body += "\\par\r\n";
      ++i;
    } else if (c == '{' || c == '}' || c == '\\') {
      body += '\\';
      body += static_cast<char>(c);
    } else if (c == '\t') {
      body += "\\tab ";
    } else if (c >= 0x80) {
      body += "\\'";
      // The two hex digits are the high and the low half of the byte: 0xE9 gives e and 9.
      body += digits[c >> 4];
      body += digits[c & 15];
    } else {
      body += static_cast<char>(c);
    }
  }
  body += "\\par\r\n}";
  return body;
}

// Whether the system's rich edit would hold Text as it is: no NUL (its text ends there), and every
// line break a CR LF pair (it makes a paragraph of a lone CR or LF too).
bool holdsAsItIs(const std::string& Text) {
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\0' || Text[i] == '\n') return false;
    if (Text[i] == '\r') {
      if (i + 1 == Text.size() || Text[i + 1] != '\n') return false;
      // Steps over the LF of a pair, so an LF met by the first test is always one without a CR
      // before it.
      ++i;
    }
  }
  return true;
}

}  // namespace

// The paragraphs of a rich edit, read from and written to its window; streamed as RTF
// (or plain text with PlainText).
class TRichEditStrings : public TStrings {
  RTL_DECLARE_CLASS(TRichEditStrings, TStrings)
public:
  explicit TRichEditStrings(TCustomRichEdit* RichEdit) : richEdit_(RichEdit) {}

  Integer GetCount() const override {
    // Handle() makes the window if there is none, so reading the lines of a control without one
    // creates it.
    HWND h = richEdit_->Handle();
    auto count = static_cast<Integer>(SendMessageA(h, EM_GETLINECOUNT, 0, 0));
    // An empty last line is what follows a final break, not a line of its own: a text of "a" and
    // CR LF has two lines for the window and one here.
    if (count > 0 && SendMessageA(h, EM_LINELENGTH, SendMessageA(h, EM_LINEINDEX, count - 1, 0), 0) == 0) --count;
    return count;
  }

  std::string Get(Integer Index) const override {
    if (Index < 0 || Index >= GetCount()) Error(SListIndexOutOfBounds, Index);
    HWND h = richEdit_->Handle();
    LRESULT start = SendMessageA(h, EM_LINEINDEX, Index, 0);
    LRESULT len = SendMessageA(h, EM_LINELENGTH, start, 0);
    // EM_GETLINE takes the buffer size in its first WORD; the line may end with its break.
    std::string buffer(static_cast<size_t>(std::max<LRESULT>(len, 2)) + 3, '\0');
    *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(buffer.size());
    LRESULT got = SendMessageA(h, EM_GETLINE, Index, reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<size_t>(std::max<LRESULT>(0, got)));
    // The break is not part of the string; a vertical tab at the end, which stands for a line
    // break inside a paragraph, is removed as well.
    while (!buffer.empty() && (buffer.back() == '\r' || buffer.back() == '\n' || buffer.back() == '\v'))
      buffer.pop_back();
    return buffer;
  }

  void Put(Integer Index, const std::string& S) override {
    HWND h = richEdit_->Handle();
    LRESULT start = SendMessageA(h, EM_LINEINDEX, Index, 0);
    if (start < 0 || Index >= GetCount()) Error(SListIndexOutOfBounds, Index);
    LRESULT len = SendMessageA(h, EM_LINELENGTH, start, 0);
    // The range covers the line without its break, so replacing it leaves the number of lines
    // alone unless S holds breaks itself.
    SendMessageA(h, EM_SETSEL, start, start + len);
    SendMessageA(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(S.c_str()));
  }

  void Insert(Integer Index, const std::string& S) override {
    if (Index < 0 || Index > GetCount()) Error(SListIndexOutOfBounds, Index);
    HWND h = richEdit_->Handle();
    LRESULT start = Index < GetCount() || Index == 0 ? SendMessageA(h, EM_LINEINDEX, Index, 0) : -1;
    std::string text;
    if (start >= 0 && (Index < GetCount() || lastLineEmpty(h))) {
      // In front of an existing line, or into an empty control, the new line brings its own break
      // along.
      text = S + "\r\n";
    } else {
      // After the last paragraph, which has no break yet.
      start = SendMessageA(h, EM_LINEINDEX, Index - 1, 0);
      // The insertion point is the end of the last line. Adding "b" to a text of "a" and CR LF
      // puts CR LF and "b" right after the "a", so the old break ends up after the "b".
      start += SendMessageA(h, EM_LINELENGTH, start, 0);
      text = "\r\n" + S;
    }
    SendMessageA(h, EM_SETSEL, start, start);
    SendMessageA(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }

  void Delete(Integer Index) override {
    if (Index < 0 || Index >= GetCount()) Error(SListIndexOutOfBounds, Index);
    HWND h = richEdit_->Handle();
    LRESULT start = SendMessageA(h, EM_LINEINDEX, Index, 0);
    // Up to the start of the next line, so the break goes with the line. The last line has no next
    // one, and then just its text is removed.
    LRESULT end = SendMessageA(h, EM_LINEINDEX, Index + 1, 0);
    if (end < 0) end = start + SendMessageA(h, EM_LINELENGTH, start, 0);
    SendMessageA(h, EM_SETSEL, start, end);
    SendMessageA(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
  }

  void Clear() override {
    // The rich edit deletes its text run by run, and every paragraph it takes away moves all the
    // paragraphs after it: a report of thousands of lines takes minutes to clear. A long text
    // goes with its window instead, and a new window is empty at once.
    constexpr LRESULT kLongText = 64 * 1024;
    if (richEdit_->HandleAllocated() &&
        SendMessageA(richEdit_->WindowHandle(), WM_GETTEXTLENGTH, 0, 0) > kLongText) {
      const bool focused = richEdit_->Focused();
      richEdit_->DestroyHandle();
      // What the old window held is not carried into the new one.
      richEdit_->savedRtf_.clear();
      richEdit_->SetText("");
      richEdit_->HandleNeeded();
      if (focused && richEdit_->CanFocus()) richEdit_->SetFocus();
      // A new window starts with drawing on, so an update in progress has to turn it off again.
      if (UpdateCount() > 0) SendMessageA(richEdit_->WindowHandle(), WM_SETREDRAW, FALSE, 0);
    }
    richEdit_->Clear();
  }

  void SetTextStr(const std::string& Value) override {
    richEdit_->HandleNeeded();
    // Lone CR or LF characters are made into pairs before the text goes to the window.
    streamIn(richEdit_->WindowHandle(), SF_TEXT, AdjustLineBreaks(Value));
    // Streaming by message tells the control nothing, so it is told here that its text has
    // changed.
    richEdit_->Perform(CM_TEXTCHANGED, 0, 0);
  }

  std::string GetTextStr() const override { return listText(streamOut(richEdit_->Handle(), SF_TEXT)); }

  void SaveToStream(TStream* Stream) override {
    writeAll(Stream, streamOut(richEdit_->Handle(), richEdit_->PlainText() ? SF_TEXT : SF_RTF));
  }

  void LoadFromStream(TStream* Stream) override {
    const std::string data = restOf(Stream);
    richEdit_->HandleNeeded();
    // The content decides, not a file name: with PlainText the RTF codes themselves are shown as
    // text.
    bool rtf = !richEdit_->PlainText() && looksLikeRtf(data);
    streamIn(richEdit_->WindowHandle(), rtf ? SF_RTF : SF_TEXT, data);
    richEdit_->Perform(CM_TEXTCHANGED, 0, 0);
  }

protected:
  void SetUpdateState(bool Updating) override {
    // Without a window there is no drawing to hold back, and this must not create one.
    if (!richEdit_->HandleAllocated()) return;
    SendMessageA(richEdit_->WindowHandle(), WM_SETREDRAW, Updating ? FALSE : TRUE, 0);
    if (!Updating) richEdit_->Refresh();
  }

private:
  bool lastLineEmpty(HWND h) const {
    auto count = static_cast<Integer>(SendMessageA(h, EM_GETLINECOUNT, 0, 0));
    return count > 0 && SendMessageA(h, EM_LINELENGTH, SendMessageA(h, EM_LINEINDEX, count - 1, 0), 0) == 0;
  }

  TCustomRichEdit* richEdit_;
};

RTL_IMPLEMENT_CLASS(TRichEditStrings)

// The lines of a rich edit that draws its own lines: kept and drawn as a memo's, written and
// read as the system's rich edit writes and reads that text (RTF unless PlainText).
class TRichEditTextLines : public TMemoTextStrings {
  RTL_DECLARE_CLASS(TRichEditTextLines, TMemoTextStrings)
public:
  TRichEditTextLines(TCustomRichEdit* RichEdit, MemoTextView* View)
      : TMemoTextStrings(RichEdit, View), richEdit_(RichEdit) {}

  void SaveToStream(TStream* Stream) override {
    writeAll(Stream, richEdit_->systemFile(text().Text(), richEdit_->PlainText() ? SF_TEXT : SF_RTF));
  }

  void LoadFromStream(TStream* Stream) override {
    const std::string data = restOf(Stream);
    std::string text;
    {
      // A hidden window of the system's control does the conversion, so RTF is understood although
      // the lines here carry no format. It is destroyed at the end of this block.
      const auto window = richEdit_->systemWindow("");
      streamIn(window.get(), !richEdit_->PlainText() && looksLikeRtf(data) ? SF_RTF : SF_TEXT, data);
      // The text as the rich edit holds it, each break made CR LF: a text that ends without a
      // break stays so, as it does in the system's rich edit.
      text = MemoText::WithPairedBreaks(streamOut(window.get(), SF_TEXT));
    }
    SetTextStr(text);
  }

private:
  TCustomRichEdit* richEdit_;
};

RTL_IMPLEMENT_CLASS(TRichEditTextLines)

TTextAttributes::TTextAttributes(TCustomRichEdit* AOwner, TAttributeType AttributeType)
    : richEdit_(AOwner), type_(AttributeType) {}

TTextAttributes::TTextAttributes(HWND Window, TAttributeType AttributeType) : window_(Window), type_(AttributeType) {}

// Either a fixed window, as setUpWindow uses it, or the control's present one. The control is
// asked each time, as its window can be made again; Handle() creates it if need be.
HWND TTextAttributes::window() const { return window_ ? window_ : richEdit_->Handle(); }

CHARFORMAT2A TTextAttributes::get() {
  CHARFORMAT2A cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_ALL2;
  // For a selection the window clears the mask bit of each attribute that is not the same
  // throughout; ConsistentAttributes reads just that.
  SendMessageA(window(), EM_GETCHARFORMAT, type_ == atSelected ? SCF_SELECTION : SCF_DEFAULT,
               reinterpret_cast<LPARAM>(&cf));
  return cf;
}

void TTextAttributes::set(const CHARFORMAT2A& Format) {
  SendMessageA(window(), EM_SETCHARFORMAT, type_ == atSelected ? SCF_SELECTION : SCF_DEFAULT,
               reinterpret_cast<LPARAM>(&Format));
}

namespace {
CHARFORMAT2A charFormat(DWORD Mask) {
  CHARFORMAT2A cf{};
  cf.cbSize = sizeof cf;
  // Only the attributes named in the mask are changed by set(), so the other fields can stay zero.
  cf.dwMask = Mask;
  return cf;
}
}  // namespace

TFontCharset TTextAttributes::Charset() { return static_cast<TFontCharset>(get().bCharSet); }

void TTextAttributes::SetCharset(TFontCharset Value) {
  CHARFORMAT2A cf = charFormat(CFM_CHARSET);
  cf.bCharSet = static_cast<BYTE>(Value);
  set(cf);
}

TColor TTextAttributes::Color() {
  CHARFORMAT2A cf = get();
  // Text in the automatic colour has no fixed value in crTextColor; it follows the system's window
  // text colour.
  if (cf.dwEffects & CFE_AUTOCOLOR) return clWindowText;
  return static_cast<TColor>(cf.crTextColor);
}

void TTextAttributes::SetColor(TColor Value) {
  CHARFORMAT2A cf = charFormat(CFM_COLOR);
  if (Value == clWindowText) cf.dwEffects = CFE_AUTOCOLOR;
  else cf.crTextColor = static_cast<COLORREF>(ColorToRGB(Value));
  set(cf);
}

TConsistentAttributes TTextAttributes::ConsistentAttributes() {
  CHARFORMAT2A cf = get();
  TConsistentAttributes result;
  if (cf.dwMask & CFM_BOLD) result.Include(caBold);
  if (cf.dwMask & CFM_COLOR) result.Include(caColor);
  if (cf.dwMask & CFM_FACE) result.Include(caFace);
  if (cf.dwMask & CFM_ITALIC) result.Include(caItalic);
  if (cf.dwMask & CFM_SIZE) result.Include(caSize);
  if (cf.dwMask & CFM_STRIKEOUT) result.Include(caStrikeOut);
  if (cf.dwMask & CFM_UNDERLINE) result.Include(caUnderline);
  if (cf.dwMask & CFM_PROTECTED) result.Include(caProtected);
  return result;
}

TFontName TTextAttributes::Name() { return get().szFaceName; }

void TTextAttributes::SetName(const TFontName& Value) {
  CHARFORMAT2A cf = charFormat(CFM_FACE);
  // Copies at most LF_FACESIZE - 1 characters and always ends with a NUL, so a longer name is cut.
  lstrcpynA(cf.szFaceName, Value.c_str(), LF_FACESIZE);
  set(cf);
}

TFontPitch TTextAttributes::Pitch() {
  switch (get().bPitchAndFamily & 3) {
    case VARIABLE_PITCH: return fpVariable;
    case FIXED_PITCH: return fpFixed;
    default: return fpDefault;
  }
}

void TTextAttributes::SetPitch(TFontPitch Value) {
  // The pitch shares its mask bit with the face name, so the present format is fetched first;
  // otherwise the font name would be wiped out.
  CHARFORMAT2A cf = get();
  cf.dwMask = CFM_FACE;
  // The low two bits hold the pitch and the rest the font family, which is kept.
  cf.bPitchAndFamily = static_cast<BYTE>((cf.bPitchAndFamily & ~3) |
                                         (Value == fpVariable ? VARIABLE_PITCH : Value == fpFixed ? FIXED_PITCH : 0));
  set(cf);
}

bool TTextAttributes::Protected() { return (get().dwEffects & CFE_PROTECTED) != 0; }

void TTextAttributes::SetProtected(bool Value) {
  CHARFORMAT2A cf = charFormat(CFM_PROTECTED);
  cf.dwEffects = Value ? CFE_PROTECTED : 0;
  set(cf);
}

// Heights are in twips, 20 to a point. The division drops fractions: 210 twips, 10.5 points, are
// reported as 10.
Integer TTextAttributes::Size() { return get().yHeight / 20; }

void TTextAttributes::SetSize(Integer Value) {
  CHARFORMAT2A cf = charFormat(CFM_SIZE);
  cf.yHeight = Value * 20;
  set(cf);
}

// Converted at a fixed 96 dots to the inch, negative as the height of the characters themselves:
// 12 points give -16. SetHeight takes either sign and turns 16 back into 12.
Integer TTextAttributes::Height() { return -MulDiv(Size(), 96, 72); }

void TTextAttributes::SetHeight(Integer Value) { SetSize(MulDiv(std::abs(Value), 72, 96)); }

TFontStyles TTextAttributes::Style() {
  CHARFORMAT2A cf = get();
  TFontStyles result;
  if (cf.dwEffects & CFE_BOLD) result.Include(fsBold);
  if (cf.dwEffects & CFE_ITALIC) result.Include(fsItalic);
  if (cf.dwEffects & CFE_UNDERLINE) result.Include(fsUnderline);
  if (cf.dwEffects & CFE_STRIKEOUT) result.Include(fsStrikeOut);
  return result;
}

void TTextAttributes::SetStyle(TFontStyles Value) {
  // All four bits are in the mask, so a style missing from Value is switched off and not just left
  // as it was.
  CHARFORMAT2A cf = charFormat(CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT);
  if (Value.Contains(fsBold)) cf.dwEffects |= CFE_BOLD;
  if (Value.Contains(fsItalic)) cf.dwEffects |= CFE_ITALIC;
  if (Value.Contains(fsUnderline)) cf.dwEffects |= CFE_UNDERLINE;
  if (Value.Contains(fsStrikeOut)) cf.dwEffects |= CFE_STRIKEOUT;
  set(cf);
}

void TTextAttributes::Assign(TPersistent* Source) {
  if (auto* font = dynamic_cast<TFont*>(Source)) {
    SetColor(font->Color());
    SetName(font->Name());
    SetCharset(font->Charset());
    SetStyle(font->Style());
    SetSize(font->Size());
    SetPitch(font->Pitch());
    return;
  }
  if (auto* attributes = dynamic_cast<TTextAttributes*>(Source)) {
    // The mask comes along with the format, so attributes that vary within the source's selection
    // are not carried over.
    CHARFORMAT2A cf = attributes->get();
    set(cf);
    return;
  }
  TPersistent::Assign(Source);
}

void TTextAttributes::AssignTo(TPersistent* Dest) {
  if (auto* font = dynamic_cast<TFont*>(Dest)) {
    font->SetColor(Color());
    font->SetName(Name());
    font->SetCharset(Charset());
    font->SetStyle(Style());
    font->SetSize(Size());
    font->SetPitch(Pitch());
    return;
  }
  TPersistent::AssignTo(Dest);
}

RTL_BEGIN_CLASS(TCustomRichEdit)
  b.Message(CN_NOTIFY, &TCustomRichEdit::CNNotify);
  b.Message(CM_FONTCHANGED, &TCustomRichEdit::CMFontChanged);
RTL_END_CLASS

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner) : TCustomMemo(AOwner) {
  lines_ = std::make_unique<TRichEditStrings>(this);
  defAttributes_ = std::make_unique<TTextAttributes>(this, atDefaultText);
  selAttributes_ = std::make_unique<TTextAttributes>(this, atSelected);
}

TCustomRichEdit::~TCustomRichEdit() = default;

void TCustomRichEdit::CreateParams(TCreateParams& Params) {
  TCustomMemo::CreateParams(Params);
  // A memo that draws its own lines keeps the window class the memo gave it.
  if (!DrawsOwnLines()) CreateSubClass(Params, "RICHEDIT20A");
  // Without hideScrollBars_ the scroll bars stay in place and are greyed when there is nothing to
  // scroll.
  if (!hideScrollBars_) Params.Style |= ES_DISABLENOSCROLL;
  if (!HideSelection()) Params.Style |= ES_NOHIDESEL;
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomRichEdit::setUpWindow(HWND Window) {
  // Sent for an unlimited control too, since the window's own default limit would cut off long
  // texts.
  SendMessageA(Window, EM_EXLIMITTEXT, 0, MaxLength() > 0 ? MaxLength() : 0x7FFFFFF0);
  // A rich edit sends none of these notifications unless asked, so the change, selection,
  // protection and resize events depend on this line.
  SendMessageA(Window, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE | ENM_PROTECTED | ENM_REQUESTRESIZE);
  SendMessageA(Window, EM_SETBKGNDCOLOR, 0, ColorToRGB(Color()));
  // Without word wrap the lines are as long as the text is.
  SendMessageA(Window, EM_SETTARGETDEVICE, 0, WordWrap() ? 0 : 1);
  // Works on the window that was passed in and not through defAttributes_, because systemWindow
  // calls this for windows that are not the control's own.
  std::make_unique<TTextAttributes>(Window, atDefaultText)->Assign(Font());
}

TCustomRichEdit::OwnedWindow TCustomRichEdit::systemWindow(const std::string& Text) {
  // The control's own window's style, out of sight and without a parent.
  TCreateParams params;
  CreateParams(params);
  SetLastError(ERROR_SUCCESS);
  // A child window would need a parent, so the style becomes a popup that is never shown. The
  // width matters for line wrapping and is at least 1. The returned owner destroys the window.
  OwnedWindow window(CreateWindowExA(0, "RICHEDIT20A", "", (params.Style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP, 0,
                                     0, std::max(1, Width()), std::max(1, Height()), nullptr, nullptr,
                                     GetModuleHandleA(nullptr), nullptr),
                     &DestroyWindow);
  if (!window) RaiseOSError("CreateWindowExA (rich edit measuring window)", GetLastError());
  // As the control's window gets its font when it is made, then its set-up.
  SendMessageA(window.get(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  setUpWindow(window.get());
  SendMessageA(window.get(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Text.c_str()));
  return window;
}

std::string TCustomRichEdit::systemFile(const std::string& Text, UINT Format) {
  // The system's control lays out the whole of a text it is handed (seconds for the report of a
  // large run), so a long text is not handed to it. It writes a short text that has a paragraph
  // break, an empty paragraph and every character; when its file is that text's body after a
  // head, the head is its own (the font and colour tables, the paragraph's format) and the body
  // is written here for the whole text. Otherwise the system's control writes the whole text.
  // Tabs that open the text come before the character format in its RTF: the probe opens with
  // them too, and they are part of the head.
  if (holdsAsItIs(Text) && (MaxLength() <= 0 || Text.size() <= static_cast<size_t>(MaxLength()))) {
    // A text of nothing but tabs finds no other character, and the minimum turns that into its
    // whole length.
    const size_t tabs = std::min(Text.find_first_not_of('\t'), Text.size());
    std::string rest = "A\r\n\r\n";
    // NUL ends a text, and CR and LF are already in the probe as pairs, so these three are left
    // out.
    for (int c = 1; c < 256; ++c)
      if (c != '\r' && c != '\n') rest += static_cast<char>(c);
    const std::string written = streamOut(systemWindow(Text.substr(0, tabs) + rest).get(), Format);
    const std::string body = systemFileBody(rest, Format);
    // The probe's file must end exactly with the body that systemFileBody expects; what stands
    // before it is the head. If the system writes any character differently, the test fails and
    // the slower way below is taken.
    if (written.size() >= body.size() && written.compare(written.size() - body.size(), body.size(), body) == 0)
      return written.substr(0, written.size() - body.size()) + systemFileBody(Text.substr(tabs), Format);
  }
  return streamOut(systemWindow(Text).get(), Format);
}

std::unique_ptr<TStrings> TCustomRichEdit::CreateLines() {
  // The kind of list follows the kind of window: lines drawn by the control are kept in its view,
  // others in the system's window.
  if (MemoTextView* view = OwnLinesView()) return std::make_unique<TRichEditTextLines>(this, view);
  return std::make_unique<TRichEditStrings>(this);
}

void TCustomRichEdit::CreateWnd() {
  TCustomMemo::CreateWnd();
  // A memo that draws its own lines holds its text itself, without a format.
  if (DrawsOwnLines()) {
    savedRtf_.clear();
    return;
  }
  HWND h = WindowHandle();
  setUpWindow(h);
  // Comes after setUpWindow, so the saved character formats are laid over the defaults and the
  // text limit is already raised.
  if (!savedRtf_.empty()) {
    creating_ = true;
    {
      // The guard clears both even if loading fails, so the saved text is not loaded again into a
      // later window.
      ScopeExit atEnd([&] { creating_ = false; savedRtf_.clear(); });
      streamIn(h, SF_RTF, savedRtf_);
    }
  }
}

void TCustomRichEdit::DestroyWnd() {
  // The formatted content comes back in the next window.
  if (WindowHandle() && !DrawsOwnLines()) savedRtf_ = streamOut(WindowHandle(), SF_RTF);
  TCustomMemo::DestroyWnd();
}

void TCustomRichEdit::SetHideScrollBars(bool Value) {
  if (hideScrollBars_ == Value) return;
  hideScrollBars_ = Value;
  RecreateWnd();
}

Integer TCustomRichEdit::FindText(const std::string& SearchStr, Integer StartPos, Integer Length, bool MatchCase,
                                  bool WholeWord) {
  // A rich edit drawing its own lines answers the message as the system's does.
  FINDTEXTA find{};
  find.chrg.cpMin = StartPos;
  // The search covers the characters from StartPos up to StartPos + Length. The result is the
  // position of the match in the text, or -1 when there is none.
  find.chrg.cpMax = StartPos + Length;
  find.lpstrText = SearchStr.c_str();
  WPARAM flags = FR_DOWN | (MatchCase ? FR_MATCHCASE : 0) | (WholeWord ? FR_WHOLEWORD : 0);
  return static_cast<Integer>(SendMessageA(Handle(), EM_FINDTEXT, flags, reinterpret_cast<LPARAM>(&find)));
}

HFONT TCustomRichEdit::OwnLinesFont() {
  if (!ownLinesFont_) ownLinesFont_ = std::make_unique<TFont>();
  ownLinesFont_->Assign(Font());
  // Its format keeps the size in twips (a twentieth of a point).
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // The integer division drops the fraction, as a height worked out from twips does here: 8 points
  // at 96 dots to the inch are 8 * 20 * 96 / 1440 = 10.67, so the height is -10.
  ownLinesFont_->SetHeight(-(Font()->Size() * 20 * dpi / 1440));
  return ownLinesFont_->Handle();
}

std::string TCustomRichEdit::SelText() {
  DWORD start = 0, end = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (end <= start) return "";
  // One character more than the selection, for the NUL that the window writes; the string is then
  // cut to the length it reports.
  std::string text(end - start + 1, '\0');
  text.resize(static_cast<size_t>(SendMessageA(Handle(), EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

void TCustomRichEdit::SelectionChange() {
  if (onSelectionChange_) onSelectionChange_(this);
}

void TCustomRichEdit::CNNotify(TWMNotify& Message) {
  switch (Message.NMHdr->code) {
    case EN_SELCHANGE:
      SelectionChange();
      break;
    case EN_REQUESTRESIZE:
      // The handler gets the rectangle the content would need; the control does not resize itself
      // here.
      if (onResizeRequest_) onResizeRequest_(this, reinterpret_cast<REQRESIZE*>(Message.NMHdr)->rc);
      break;
    case EN_PROTECTED: {
      auto* info = reinterpret_cast<ENPROTECTED*>(Message.NMHdr);
      bool allow = true;
      if (onProtectChange_) onProtectChange_(this, info->chrg.cpMin, info->chrg.cpMax, allow);
      // A non-zero result refuses the change. Without a handler it is allowed, even though the
      // text is marked as protected.
      Message.Result = allow ? 0 : 1;
      break;
    }
  }
}

void TCustomRichEdit::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // A control that draws its own lines takes its font through OwnLinesFont and has no character
  // format to set.
  if (WindowHandle() && !DrawsOwnLines()) defAttributes_->Assign(Font());
}

// =======================================================================================
// Progress bar
// =======================================================================================

RTL_BEGIN_CLASS(TProgressBar)
  using T = TProgressBar;
  publishPlacement(b);
  PUBLISH(BorderWidth).Default(0);
  PUBLISH(Constraints);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(Max).Default(100);
  PUBLISH(Min).Default(0);
  PUBLISH(Orientation).Default(pbHorizontal);
  PUBLISH(ParentShowHint).Default(true);
  PUBLISH(PopupMenu);
  PUBLISH(Position).Default(0);
  PUBLISH(Smooth).Default(false);
  PUBLISH(Step).Default(10);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(TabOrder).Default(-1);
  PUBLISH(TabStop).Default(false);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 150;
  height_ = GetSystemMetrics(SM_CYVSCROLL);
}

void TProgressBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "msctls_progress32");
  if (smooth_) Params.Style |= PBS_SMOOTH;
  if (orientation_ == pbVertical) Params.Style |= PBS_VERTICAL;
}

void TProgressBar::CreateWnd() {
  TWinControl::CreateWnd();
  HWND h = WindowHandle();
  // The range goes first: a position outside the window's initial range would be cut to fit it.
  SendMessageA(h, PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
  SendMessageA(h, PBM_SETSTEP, static_cast<WPARAM>(step_), 0);
  SendMessageA(h, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::applyRange() {
  // The upper bound is never below the lower one, which std::clamp requires. With Min raised to
  // 150 while Max is still 100, both bounds are 150, and the position becomes 150 until Max
  // follows.
  position_ = std::clamp(position_, min_, std::max(min_, max_));
  if (HWND h = WindowHandle()) {
    SendMessageA(h, PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
    SendMessageA(h, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
  }
}

void TProgressBar::SetMin(Integer Value) {
  if (min_ == Value) return;
  min_ = Value;
  applyRange();
}

void TProgressBar::SetMax(Integer Value) {
  if (max_ == Value) return;
  max_ = Value;
  applyRange();
}

// The position is kept here as well as in the window, which only this class moves: asking the
// window costs a message, and a long task reads the position before each step.
Integer TProgressBar::Position() { return position_; }

void TProgressBar::SetPosition(Integer Value) {
  // A value outside the range is cut to its nearest end, so unlike StepIt this does not start
  // again from Min.
  position_ = std::clamp(Value, min_, std::max(min_, max_));
  if (HWND h = WindowHandle()) SendMessageA(h, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::SetStep(Integer Value) {
  step_ = Value;
  if (HWND h = WindowHandle()) SendMessageA(h, PBM_SETSTEP, static_cast<WPARAM>(Value), 0);
}

void TProgressBar::StepIt() {
  if (HWND h = WindowHandle()) {
    SendMessageA(h, PBM_STEPIT, 0, 0);
    // The window decides where a step past the end lands, so the kept position is read back from
    // it.
    position_ = static_cast<Integer>(SendMessageA(h, PBM_GETPOS, 0, 0));
    return;
  }
  // As the system's control does: a step past either end starts again from Min.
  Integer pos = position_ + step_;
  // With a range of 0 to 100 and a step of 10, position 95 gives 105, which is past Max and
  // becomes 0 + 105 % 100 = 5. An empty range is left out, as it would mean a division by zero.
  if ((pos < min_ || pos > max_) && max_ > min_) pos = min_ + (pos - min_) % (max_ - min_);
  position_ = pos;
}

void TProgressBar::StepBy(Integer Delta) { SetPosition(Position() + Delta); }

void TProgressBar::SetSmooth(bool Value) {
  if (smooth_ == Value) return;
  smooth_ = Value;
  RecreateWnd();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value) {
  if (orientation_ == Value) return;
  orientation_ = Value;
  // Width and height change places, so a bar of 150 by 17 becomes one of 17 by 150. During loading
  // the bounds come from the form's description and already fit the orientation.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  RecreateWnd();
}

// =======================================================================================
// Class descriptors
// =======================================================================================

RTL_BEGIN_CLASS(TTabControl)
  using T = TTabControl;
  publishTabControl(b);
  PUBLISH(MultiSelect).Default(false);
  PUBLISH(Tabs);
  PUBLISH(TabIndex).Default(-1);
RTL_END_CLASS

RTL_IMPLEMENT_CLASS(ETreeViewError)
RTL_IMPLEMENT_CLASS(TTreeNode)
RTL_IMPLEMENT_CLASS(TTreeNodes)

RTL_BEGIN_CLASS(TTreeView)
  using T = TTreeView;
  publishPlacement(b);
  PUBLISH(AutoExpand).Default(false);
  publishBevels(b);
  PUBLISH(BorderStyle).Default(bsSingle);
  PUBLISH(BorderWidth).Default(0);
  PUBLISH(ChangeDelay).Default(0);
  publishLook(b);
  publishDragProperties(b);
  PUBLISH(HideSelection).Default(true);
  PUBLISH(HotTrack).Default(false);
  PUBLISH(Images);
  PUBLISH(Indent).NoDefaultValue();
  PUBLISH(ParentColor).Default(false);
  publishParentFlags(b);
  PUBLISH(ReadOnly).Default(false);
  PUBLISH(RightClickSelect).Default(false);
  PUBLISH(RowSelect).Default(false);
  PUBLISH(ShowButtons).Default(true);
  PUBLISH(ShowLines).Default(true);
  PUBLISH(ShowRoot).Default(true);
  PUBLISH(SortType).Default(stNone);
  PUBLISH(StateImages);
  publishWindowFlags(b, true);
  PUBLISH(ToolTips).Default(true);
  PUBLISH(OnAddition);
  PUBLISH(OnChange);
  PUBLISH(OnChanging);
  PUBLISH(OnClick);
  PUBLISH(OnCollapsed);
  PUBLISH(OnCollapsing);
  PUBLISH(OnCompare);
  PUBLISH(OnContextPopup);
  PUBLISH(OnDblClick);
  PUBLISH(OnDeletion);
  PUBLISH(OnEdited);
  PUBLISH(OnEditing);
  PUBLISH(OnExpanding);
  PUBLISH(OnExpanded);
  PUBLISH(OnGetImageIndex);
  PUBLISH(OnGetSelectedIndex);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishKeyEvents(b);
  publishMouseEvents(b);
  PUBLISH(Items);
RTL_END_CLASS

RTL_IMPLEMENT_CLASS(TTextAttributes)

RTL_BEGIN_CLASS(TRichEdit)
  using T = TRichEdit;
  publishPlacement(b);
  PUBLISH(Alignment).Default(taLeftJustify);
  publishBevels(b);
  PUBLISH(BorderStyle).Default(bsSingle);
  PUBLISH(BorderWidth).Default(0);
  publishLook(b);
  publishDragProperties(b);
  PUBLISH(HideSelection).Default(true);
  PUBLISH(HideScrollBars).Default(true);
  PUBLISH(ImeMode).Default(imDontCare);
  PUBLISH(ImeName);
  PUBLISH(Lines);
  PUBLISH(MaxLength).Default(0);
  PUBLISH(ParentColor).Default(false);
  publishParentFlags(b);
  PUBLISH(PlainText).Default(false);
  PUBLISH(ReadOnly).Default(false);
  PUBLISH(ScrollBars).Default(ssNone);
  publishWindowFlags(b, true);
  PUBLISH(WantTabs).Default(false);
  PUBLISH(WantReturns).Default(true);
  PUBLISH(WordWrap).Default(true);
  PUBLISH(OnChange);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishKeyEvents(b);
  publishMouseEvents(b);
  PUBLISH(OnProtectChange);
  PUBLISH(OnResizeRequest);
  PUBLISH(OnSelectionChange);
RTL_END_CLASS

namespace ComCtrlsUnit {

namespace {
HMODULE richEditLibrary = nullptr;

std::vector<TClass> comCtrlsClasses() {
  return {TTabControl::StaticClass(), TPageControl::StaticClass(), TTabSheet::StaticClass(),
          TTreeView::StaticClass(),   TRichEdit::StaticClass(),    TProgressBar::StaticClass()};
}
}  // namespace

void Initialize() {
  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof icc;
  // The classes are registered for the windows made here and for the up-down control that a tab
  // control uses to scroll its tabs.
  icc.dwICC = ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES;
  InitCommonControlsEx(&icc);
  // The rich edit window class lives in riched20.dll, which registers it when loaded.
  richEditLibrary = LoadLibraryA("riched20.dll");
  // Registered by class, so that forms can name these controls in their descriptions; Finalize
  // takes the same list out again.
  RegisterClasses(comCtrlsClasses());
}

void Finalize() {
  UnRegisterClasses(comCtrlsClasses());
}

}  // namespace ComCtrlsUnit
