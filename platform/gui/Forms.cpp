// Forms: scrolling containers, frames, forms, the screen and the application.
#include "platform/gui/Forms.h"

#include <objbase.h>

#include <algorithm>
#include <cstring>

#include "platform/gui/DisplayStacking.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/QueuedCharacters.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Scoped.h"

// Implements the scrolling containers, frames and forms, and the two globals through which the
// rest of the library reaches them. Screen keeps the list of forms, the last focused first, and
// the active and focused pointers, which TCustomForm::SetFocusedControl writes directly.
// Application owns an unseen window and takes messages from the queue, offering them to hints, MDI
// and controls before dispatching them. A form joins Screen in its constructor and leaves it in
// BeforeDestruction. Initialize makes Screen before Application, and Finalize deletes them the
// other way round, because the forms that go with Application still use Screen.
TScreen* Screen = nullptr;
TApplication* Application = nullptr;

namespace {

HINSTANCE programInstance() { return GetModuleHandleA(nullptr); }

// Holds the hook as a function-local static, so it is constructed at its first use and can be set
// from another unit's start-up code whatever the order of static initialisation.
TMessageBoxHook& messageBoxHook() {
  static TMessageBoxHook hook;
  return hook;
}

// The first control of Control's parent chain (Control included) that has a hint.
std::string hintOf(TControl* Control) {
  // ShowHint is not looked at here, so idleWork can pass a control's text to SetHint even when
  // that control shows no hint window.
  for (; Control; Control = Control->Parent())
    if (!Control->Hint().empty()) return Control->Hint();
  // A null Control ends here too, and the empty text makes idleWork clear the application's hint.
  return "";
}

// The control whose hint shows for Control: it or the nearest parent with ShowHint.
TControl* hintControlOf(TControl* Control) {
  while (Control && !Control->ShowHint()) Control = Control->Parent();
  // A control being designed shows no hint, and its parents are not tried in its place.
  if (Control && Control->ComponentState().Contains(csDesigning)) return nullptr;
  return Control;
}

// The control whose hint the pointer at Pos (screen) asks for. The system passes over a
// disabled child window, so the mouse reaches its parent; a disabled control (a button that
// waits for something to be chosen) still shows its hint.
TControl* hintTargetAt(const TPoint& Pos) {
  // The walk starts at the control the system reports and goes down one disabled child at a time,
  // since a disabled child can itself hold another.
  TControl* result = FindDragTarget(Pos, true);
  while (auto* window = dynamic_cast<TWinControl*>(result)) {
    if (!window->HandleAllocated()) break;
    auto* child = dynamic_cast<TWinControl*>(window->ControlAtPos(window->ScreenToClient(Pos), true, true));
    // An enabled child ends the walk, because the system's own search would have reached it. The
    // handle is tested before IsWindowVisible so that asking for a hint does not create a window.
    if (!child || child->Enabled() || !child->HandleAllocated() || !IsWindowVisible(child->Handle())) break;
    result = child;
    // A control found inside the disabled child is the better answer. If it has no window of its
    // own, the cast at the head of the loop gives null and the walk stops there.
    if (TControl* inner = child->ControlAtPos(child->ScreenToClient(Pos), true)) result = inner;
  }
  return result;
}

// One id serves both the pause before a hint shows and the time until it hides. SetTimer with the
// same window and id replaces the running timer, so there is at most one hint timer.
constexpr UINT_PTR kHintTimerId = 1;

// When the calling thread's queue was last found empty (performance-counter ticks); 0 when
// the next call must look. The queue is the thread's, so the note is too.
thread_local LONGLONG queueFoundEmptyAt = 0;

// Gives raw counter ticks. Only the difference between two readings means anything, and it has to
// be compared with a limit in ticks, which quietQueueTicks supplies.
LONGLONG counterNow() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// Turns QuietQueueMs into counter ticks once, as the counter's frequency is fixed while the system
// runs. Multiplying before dividing keeps the fraction: at 10,000,000 ticks a second each
// millisecond is 10,000 ticks.
LONGLONG quietQueueTicks() {
  static const LONGLONG ticks = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart * TApplication::QuietQueueMs / 1000;
  }();
  return ticks;
}

}  // namespace

// An empty hook brings back the system's message box, since TApplication::MessageBox tests the
// hook before calling it.
void setMessageBoxHook(TMessageBoxHook Hook) { messageBoxHook() = std::move(Hook); }

// Climbs to the topmost parent before looking at its type. A form placed inside another form
// therefore yields the outer one, and a control whose topmost parent is not a form yields null.
TCustomForm* GetParentForm(TControl* Control) {
  if (!Control) return nullptr;
  while (Control->Parent()) Control = Control->Parent();
  return dynamic_cast<TCustomForm*>(Control);
}

// The checked form of GetParentForm for callers that cannot go on without a form. A null Control
// raises the same exception, with an empty name in the text.
TCustomForm* ValidParentForm(TControl* Control) {
  TCustomForm* form = GetParentForm(Control);
  if (!form) throw EInvalidOperation(Format("Control '%s' has no parent window", {Control ? Control->Name() : ""}));
  return form;
}

// ---------------------------------------------------------------------------------------
// Task windows: the thread's top-level windows a modal loop disables.

namespace {

// Carries the window to leave alone and the list to fill through the single LPARAM that
// EnumThreadWindows hands to its callback.
struct TaskWindowSearch {
  HWND active;
  TTaskWindowList* list;
};

BOOL CALLBACK disableTaskWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TaskWindowSearch*>(data);
  // Only windows that are visible and enabled are disabled and noted. A window that was already
  // disabled stays out of the list, so EnableTaskWindows does not enable it by mistake when nested
  // modal loops unwind.
  if (window != search->active && IsWindowVisible(window) && IsWindowEnabled(window)) {
    search->list->push_back(window);
    EnableWindow(window, FALSE);
  }
  // TRUE asks the system to go on to the next window.
  return TRUE;
}

}  // namespace

// With a null ActiveWindow the thread's visible, enabled windows are all disabled. The returned
// list is the only record of them, so the caller has to hand it back to EnableTaskWindows.
TTaskWindowList DisableTaskWindows(HWND ActiveWindow) {
  TTaskWindowList list;
  TaskWindowSearch search{ActiveWindow, &list};
  EnumThreadWindows(GetCurrentThreadId(), disableTaskWindow, reinterpret_cast<LPARAM>(&search));
  return list;
}

// Windows destroyed while the modal loop ran are passed over by the IsWindow test.
void EnableTaskWindows(const TTaskWindowList& WindowList) {
  for (HWND w : WindowList)
    if (IsWindow(w)) EnableWindow(w, TRUE);
}

// =======================================================================================
// TControlScrollBar
// =======================================================================================

RTL_BEGIN_CLASS(TControlScrollBar)
b.Property("ButtonSize", &TControlScrollBar::ButtonSize, &TControlScrollBar::SetButtonSize).Default(0);
b.Property("Color", &TControlScrollBar::Color, &TControlScrollBar::SetColor).Default(clBtnHighlight);
b.Property("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement)
    .Default(8)
    .Stored(&TControlScrollBar::IsIncrementStored);
b.Property("Margin", &TControlScrollBar::Margin, &TControlScrollBar::SetMargin).Default(0);
b.Property("ParentColor", &TControlScrollBar::ParentColor, &TControlScrollBar::SetParentColor).Default(true);
b.Property("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition).Default(0);
// The range is written to a form description only while AutoScroll is off. With AutoScroll on,
// calcAutoRange works it out again from the children.
b.Property("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange)
    .Default(0)
    .Stored(&TControlScrollBar::IsRangeStored);
b.Property("Smooth", &TControlScrollBar::Smooth, &TControlScrollBar::SetSmooth).Default(false);
b.Property("Size", &TControlScrollBar::Size, &TControlScrollBar::SetSize).Default(0);
b.Property("Style", &TControlScrollBar::Style, &TControlScrollBar::SetStyle).Default(ssRegular);
b.Property("ThumbSize", &TControlScrollBar::ThumbSize, &TControlScrollBar::SetThumbSize).Default(0);
b.Property("Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking).Default(false);
b.Property("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible).Default(true);
RTL_END_CLASS

TControlScrollBar::TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind)
    : control_(AControl), kind_(AKind) {}

// Copies the fields directly instead of calling the setters. The bars are then updated once at the
// end, and the owner's AutoScroll stays as it is, which SetRange would have switched off.
void TControlScrollBar::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TControlScrollBar*>(Source)) {
    visible_ = other->visible_;
    range_ = other->range_;
    position_ = other->position_;
    increment_ = other->increment_;
    margin_ = other->margin_;
    tracking_ = other->tracking_;
    smooth_ = other->smooth_;
    if (control_) control_->UpdateScrollBars();
    return;
  }
  TPersistent::Assign(Source);
}

bool TControlScrollBar::IsRangeStored() const { return !control_->AutoScroll(); }

// The client extent along the bar, as it is (ControlSB) or as it would be with the other
// bar shown (AssumeSB) or hidden.
Integer TControlScrollBar::controlSize(bool ControlSB, bool AssumeSB) {
  // Without a window there are no bars to allow for, so both arguments are ignored and the plain
  // client extent is returned.
  if (!control_->HandleAllocated()) {
    TRect r = control_->ClientRect();
    return kind_ == sbVertical ? r.bottom : r.right;
  }
  HWND h = control_->Handle();
  LONG style = GetWindowLongA(h, GWL_STYLE);
  // A window with a border lets the scroll bar overlap that border by one pixel, so the bar takes
  // one pixel less from the client area than its metric says.
  Integer borderAdjust = (style & (WS_BORDER | WS_THICKFRAME)) ? 1 : 0;
  // Corrects the client extent only when the other bar's real state differs from the assumed one.
  // With a 17-pixel bar and a border, assuming a hidden bar shown takes 16 off, so a 300-pixel
  // client counts as 284; assuming a shown bar hidden adds the 16 back.
  auto adjustment = [&](LONG otherBar, int metric) {
    if (ControlSB) return 0;
    bool shown = (style & otherBar) != 0;
    if (AssumeSB && !shown) return -(GetSystemMetrics(metric) - borderAdjust);
    if (!AssumeSB && shown) return GetSystemMetrics(metric) - borderAdjust;
    return 0;
  };
  TRect client = control_->ClientRect();
  if (kind_ == sbVertical) return client.bottom + adjustment(WS_HSCROLL, SM_CYHSCROLL);
  return client.right + adjustment(WS_VSCROLL, SM_CXVSCROLL);
}

// Measures against the client extent without the other bar. A range equal to that extent still
// fits: 400 in 400 needs no bar, 401 does.
bool TControlScrollBar::needsScrollBarVisible() { return range_ > controlSize(false, false); }

// Asks the window's style, which the system changes as SetScrollInfo shows or hides the bar. This
// tells whether the bar is really there, while visible_ only says that it may be.
bool TControlScrollBar::IsScrollBarVisible() {
  LONG style = kind_ == sbVertical ? WS_VSCROLL : WS_HSCROLL;
  return visible_ && control_->HandleAllocated() && (GetWindowLongA(control_->Handle(), GWL_STYLE) & style);
}

Integer TControlScrollBar::ScrollPos() { return IsScrollBarVisible() ? position_ : 0; }

// Works out how far the bar can move, hands range and page to the system, then fits the position
// into the new limits. The arguments go to controlSize and say how the other bar is to be counted.
// Without a window nothing changes.
void TControlScrollBar::update(bool ControlSB, bool AssumeSB) {
  if (!control_->HandleAllocated()) return;
  calcRange_ = 0;
  int code = kind_ == sbVertical ? SB_VERT : SB_HORZ;
  Integer size = controlSize(ControlSB, AssumeSB);
  // calcRange_ is the highest position allowed. A bar that is not Visible keeps 0, so the
  // SetPosition at the end brings its content back to the start.
  if (visible_) calcRange_ = std::max(0, range_ - size);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  // A zero maximum under a non-zero page makes the system hide the bar.
  si.nMax = calcRange_ > 0 ? range_ : 0;
  // The page is one more than the client extent because the system's highest position is nMax -
  // nPage + 1. For a range of 500 in a client of 200 that is 500 - 201 + 1 = 300, the same as
  // calcRange_.
  si.nPage = static_cast<UINT>(size + 1);
  si.nPos = position_;
  si.nTrackPos = position_;
  SetScrollInfo(control_->Handle(), code, &si, updateNeeded_ ? TRUE : FALSE);
  updateNeeded_ = false;
  // Fits the old position into the new limits and moves the children with it. If the position was
  // 300 and calcRange_ has dropped to 100, the position becomes 100 and the content shifts back by
  // 200.
  SetPosition(position_);
}

void TControlScrollBar::SetPosition(Integer Value) {
  // While the form description is being read the value is only stored, because the range and the
  // children may still be to come. The update made once there is a window clamps it.
  if (control_->ComponentState().Contains(csReading)) {
    position_ = Value;
    return;
  }
  Value = std::clamp(Value, 0, calcRange_);
  if (Value != position_) {
    Integer old = position_;
    position_ = Value;
    // Children move against the scroll position: going from 0 to 40 scrolls the content by -40.
    if (kind_ == sbHorizontal) control_->ScrollBy(old - Value, 0);
    else control_->ScrollBy(0, old - Value);
  }
  if (control_->HandleAllocated()) {
    int code = kind_ == sbVertical ? SB_VERT : SB_HORZ;
    // The bar is written only when it shows another position, which avoids a needless redraw
    // during the SetPosition call that ends every update.
    if (GetScrollPos(control_->Handle(), code) != position_) SetScrollPos(control_->Handle(), code, position_, TRUE);
  }
}

// The step SetRange and calcAutoRange share. It leaves AutoScroll alone, and a negative range
// counts as 0.
void TControlScrollBar::doSetRange(Integer Value) {
  range_ = std::max(0, Value);
  control_->UpdateScrollBars();
}

void TControlScrollBar::SetRange(Integer Value) {
  // A range set by hand ends automatic ranging. The field is written directly because
  // SetAutoScroll(false) would set both bars' ranges to 0 and lose the other bar's value.
  control_->autoScroll_ = false;
  doSetRange(Value);
}

void TControlScrollBar::SetVisible(bool Value) {
  visible_ = Value;
  control_->UpdateScrollBars();
}

// The margin is part of the automatic range, so the owner is realigned, and its AlignControls
// calculates the range again.
void TControlScrollBar::SetMargin(Integer Value) {
  margin_ = Value;
  if (visible_) control_->Realign();
}

// An explicit colour ends the use of the parent's colour.
void TControlScrollBar::SetColor(TColor Value) {
  color_ = Value;
  parentColor_ = false;
}

void TControlScrollBar::SetParentColor(bool Value) { parentColor_ = Value; }

// Derives the range from the visible children when AutoScroll is on. Children that follow the far
// edge or stretch with the client are left out, as their place depends on the client size and
// would feed back into the range.
void TControlScrollBar::calcAutoRange() {
  if (!control_->autoScroll_) return;
  Integer newRange = 0, alignMargin = 0;
  for (Integer i = 0; i < control_->ControlCount(); ++i) {
    TControl* c = control_->Controls(i);
    if (!c->Visible()) continue;
    // Left() and Top() are relative to the scrolled view, so position_ is added to get a place
    // that does not depend on scrolling. At position 50, a control with Top 100 and Height 25
    // needs a range of 175.
    if (kind_ == sbHorizontal) {
      if (c->Align() == alLeft || (c->Align() == alNone && (c->Anchors() * TAnchors{akLeft, akRight}) == TAnchors{akLeft}))
        newRange = std::max(newRange, position_ + c->Left() + c->Width());
      else if (c->Align() == alRight)
        alignMargin += c->Width();
    } else {
      // The set product keeps only the vertical anchors. Being equal to akTop means the control is
      // held at the top alone, so one anchored to the bottom, or to both edges, does not count.
      if (c->Align() == alTop || (c->Align() == alNone && (c->Anchors() * TAnchors{akTop, akBottom}) == TAnchors{akTop}))
        newRange = std::max(newRange, position_ + c->Top() + c->Height());
      else if (c->Align() == alBottom)
        alignMargin += c->Height();
    }
  }
  // Controls aligned to the far edge need room after everything else, so their sizes are added up
  // instead of being compared. Children reaching 300, a 40-pixel alBottom panel and a margin of 10
  // give 350.
  doSetRange(newRange + alignMargin + margin_);
}

void TControlScrollBar::scrollMessage(TWMScroll& Msg) {
  // The scroll message carries only 16 bits of the thumb position. GetScrollInfo returns all 32,
  // so ranges beyond 65535 can still be dragged.
  auto trackPos = [&]() {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_TRACKPOS;
    GetScrollInfo(control_->Handle(), kind_ == sbVertical ? SB_VERT : SB_HORZ, &si);
    return static_cast<Integer>(si.nTrackPos);
  };
  // The horizontal codes have the same values as the vertical ones (SB_LINELEFT equals SB_LINEUP),
  // so one switch serves both bars. SetPosition clamps the results, so the cases need no limits of
  // their own.
  switch (Msg.ScrollCode) {
    case SB_LINEUP: SetPosition(position_ - increment_); break;
    case SB_LINEDOWN: SetPosition(position_ + increment_); break;
    // A page is the client extent as it now is, with the other bar counted only if it shows.
    case SB_PAGEUP: SetPosition(position_ - controlSize(true, false)); break;
    case SB_PAGEDOWN: SetPosition(position_ + controlSize(true, false)); break;
    case SB_THUMBPOSITION: SetPosition(trackPos()); break;
    // Without Tracking the content stays still during the drag and jumps when SB_THUMBPOSITION
    // reports the release.
    case SB_THUMBTRACK:
      if (tracking_) SetPosition(trackPos());
      break;
    case SB_TOP: SetPosition(0); break;
    case SB_BOTTOM: SetPosition(calcRange_); break;
    default: break;
  }
}

// =======================================================================================
// TScrollingWinControl
// =======================================================================================

RTL_BEGIN_CLASS(TScrollingWinControl)
b.Message(WM_SIZE, &TScrollingWinControl::WMSize);
b.Message(WM_HSCROLL, &TScrollingWinControl::WMHScroll);
b.Message(WM_VSCROLL, &TScrollingWinControl::WMVScroll);
b.Message(CM_BIDIMODECHANGED, &TScrollingWinControl::CMBiDiModeChanged);
RTL_END_CLASS

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {
  // The bars are made only after the base constructor has run, which is why CalcAutoRange and
  // UpdateScrollBars test horzScrollBar_ before using either bar.
  horzScrollBar_ = std::make_unique<TControlScrollBar>(this, sbHorizontal);
  vertScrollBar_ = std::make_unique<TControlScrollBar>(this, sbVertical);
}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::SetAutoScroll(bool Value) {
  if (autoScroll_ == Value) return;
  autoScroll_ = Value;
  if (Value) CalcAutoRange();
  else {
    horzScrollBar_->range_ = 0;
    vertScrollBar_->range_ = 0;
    UpdateScrollBars();
  }
}

// Calls nest: the range is calculated again only when the matching EnableAutoRange calls have
// brought the count back to 0.
void TScrollingWinControl::DisableAutoRange() { ++autoRangeCount_; }

void TScrollingWinControl::EnableAutoRange() {
  // An extra call with the count already at 0 does nothing, so the count cannot go negative.
  if (autoRangeCount_ > 0 && --autoRangeCount_ == 0) CalcAutoRange();
}

void TScrollingWinControl::CalcAutoRange() {
  if (autoRangeCount_ > 0 || !horzScrollBar_) return;
  horzScrollBar_->calcAutoRange();
  vertScrollBar_->calcAutoRange();
}

// Decides which bars are needed and updates them in an order that lets each allow for the other.
// Nothing happens without a window, before the bars exist, or while an update is already under
// way.
void TScrollingWinControl::UpdateScrollBars() {
  if (updatingScrollBars_ || !HandleAllocated() || !horzScrollBar_) return;
  updatingScrollBars_ = true;
  {
    // Moving children can run handlers that throw, and a flag left set would block later updates.
    ScopeExit atEnd([&] { updatingScrollBars_ = false; });
    // The vertical bar is settled first, and the horizontal one is then measured as if it were
    // showing. Take a 300 by 200 client without a border, 17-pixel bars and ranges of 290 and 400:
    // the vertical bar leaves 283 pixels, less than 290, so the horizontal bar appears as well.
    if (vertScrollBar_->needsScrollBarVisible()) {
      horzScrollBar_->update(false, true);
      // The second update uses the client area as it is, because the first has by now shown or
      // hidden the other bar.
      vertScrollBar_->update(true, false);
    } else if (horzScrollBar_->needsScrollBarVisible()) {
      vertScrollBar_->update(false, true);
      horzScrollBar_->update(true, false);
    } else {
      vertScrollBar_->update(false, false);
      horzScrollBar_->update(true, false);
    }
  }
}

// With a Range of 600, a Position of 30 and a client 400 pixels wide, the rectangle for the
// children runs from -30 to 570.
void TScrollingWinControl::AdjustClientRect(TRect& Rect) {
  // Children are laid out over the whole scrolled extent, shifted by the scroll position.
  Rect = Bounds(-horzScrollBar_->Position(), -vertScrollBar_->Position(),
                std::max<Integer>(horzScrollBar_->Range(), RectWidth(Rect)),
                std::max<Integer>(vertScrollBar_->Range(), RectHeight(Rect)));
  TWinControl::AdjustClientRect(Rect);
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& ARect) {
  // The ranges come first because AdjustClientRect builds the rectangle the children are aligned
  // in from them.
  CalcAutoRange();
  TWinControl::AlignControls(AControl, ARect);
}

// Moves each bar by the least that brings the control and its margins into view. A null control,
// this container itself and controls outside it are ignored.
void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || !ContainsControl(AControl) || AControl == this) return;
  TRect r = AControl->ClientRect();
  r.left -= horzScrollBar_->Margin();
  r.right += horzScrollBar_->Margin();
  r.top -= vertScrollBar_->Margin();
  r.bottom += vertScrollBar_->Margin();
  // Goes through screen coordinates, as the control may lie several parents down while the bars
  // need the place relative to this container.
  TPoint topLeft = ScreenToClient(AControl->ClientToScreen(Point(r.left, r.top)));
  TPoint bottomRight = ScreenToClient(AControl->ClientToScreen(Point(r.right, r.bottom)));
  r = Rect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  Integer clientWidth = ClientWidth(), clientHeight = ClientHeight();
  if (r.left < 0) {
    horzScrollBar_->SetPosition(horzScrollBar_->Position() + r.left);
  } else if (r.right > clientWidth) {
    // A control wider than the client is cut to the client's width, so that its left edge is the
    // one brought into view. With a client of 200 and a control from 150 to 450, the right edge
    // counts as 350 and the position grows by 150.
    if (r.right - r.left > clientWidth) r.right = r.left + clientWidth;
    horzScrollBar_->SetPosition(horzScrollBar_->Position() + r.right - clientWidth);
  }
  if (r.top < 0) {
    vertScrollBar_->SetPosition(vertScrollBar_->Position() + r.top);
  } else if (r.bottom > clientHeight) {
    // As for the width: a control taller than the client is shown from its top.
    if (r.bottom - r.top > clientHeight) r.bottom = r.top + clientHeight;
    vertScrollBar_->SetPosition(vertScrollBar_->Position() + r.bottom - clientHeight);
  }
}

// SetFocusedControl calls this on each scrolling parent of the newly focused control. While either
// side is loading, the places are not final and nothing scrolls.
void TScrollingWinControl::AutoScrollInView(TControl* AControl) {
  if (AControl && autoScroll_ && !AControl->ComponentState().Contains(csLoading) &&
      !ComponentState().Contains(csLoading))
    ScrollInView(AControl);
}

void TScrollingWinControl::ChangeScale(Integer M, Integer D) {
  TWinControl::ChangeScale(M, D);
  // Automatic ranges follow from the children, which the base has scaled, so only ranges set by
  // hand are scaled here. MulDiv rounds: 300 scaled by 120/96 becomes 375. A zero divisor changes
  // nothing.
  if (!autoScroll_ && M != D && D != 0) {
    horzScrollBar_->range_ = MulDiv(horzScrollBar_->range_, M, D);
    vertScrollBar_->range_ = MulDiv(vertScrollBar_->range_, M, D);
    UpdateScrollBars();
  }
}

void TScrollingWinControl::CreateWnd() {
  TWinControl::CreateWnd();
  // The new window has not drawn its bars yet, so the next update of each one asks the system to
  // redraw it.
  horzScrollBar_->updateNeeded_ = true;
  vertScrollBar_->updateNeeded_ = true;
  UpdateScrollBars();
}

// A resize aligns the children and changes both ranges, each of which would update the bars.
// Ranging is held back during the alignment, then bar updates during the ranging, and one update
// at the end covers them all.
void TScrollingWinControl::WMSize(TWMSize& Message) {
  ++autoRangeCount_;
  {
    // The count is lowered by hand, not by EnableAutoRange, because the calculation is to run
    // below, with the bar updates blocked.
    ScopeExit atEnd([&] { --autoRangeCount_; });
    INHERITED_MESSAGE(Message);
  }
  updatingScrollBars_ = true;
  {
    ScopeExit atEnd([&] { updatingScrollBars_ = false; });
    CalcAutoRange();
  }
  if (horzScrollBar_->Visible() || vertScrollBar_->Visible()) UpdateScrollBars();
}

void TScrollingWinControl::WMHScroll(TWMScroll& Message) {
  // A null ScrollBar means the message comes from the window's own bar. One from a separate scroll
  // bar control goes on to the inherited handler.
  if (!Message.ScrollBar && horzScrollBar_->Visible()) horzScrollBar_->scrollMessage(Message);
  else INHERITED_MESSAGE(Message);
}

void TScrollingWinControl::WMVScroll(TWMScroll& Message) {
  if (!Message.ScrollBar && vertScrollBar_->Visible()) vertScrollBar_->scrollMessage(Message);
  else INHERITED_MESSAGE(Message);
}

void TScrollingWinControl::CMBiDiModeChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  UpdateScrollBars();
}

// =======================================================================================
// TScrollBox and frames
// =======================================================================================

// The published groups of the scrolling containers (scroll box and frame).
template <class T> static void publishScrollingContainer(TClassBuilder<T>& b) {
  publishPlacement(b);
  publishLook(b, clBtnFace);
  publishParentFlags(b);
  publishWindowFlags(b, false);
  publishDragProperties(b);
  PUBLISH(AutoScroll).Default(true);
  PUBLISH(AutoSize).Default(false);
  PUBLISH(HorzScrollBar);
  PUBLISH(VertScrollBar);
  PUBLISH(OnClick).Stored(&T::IsOnClickStored);
  PUBLISH(OnDblClick);
  PUBLISH(OnContextPopup);
  PUBLISH(OnMouseWheel);
  PUBLISH(OnResize);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishMouseEvents(b);
}


RTL_BEGIN_CLASS(TScrollBox)
using T = TScrollBox;
publishScrollingContainer(b);
PUBLISH(BorderStyle).Default(bsSingle);
PUBLISH(ParentColor).Default(true);
RTL_END_CLASS

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  width_ = 185;
  height_ = 41;
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  // The border is a style given when the window is made, so the window has to be made again.
  RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  // A single border is a sunken edge in the 3D look and a thin line otherwise.
  if (borderStyle_ == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

TCustomFrame::TCustomFrame(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  width_ = 320;
  height_ = 240;
}

void TCustomFrame::AfterConstruction() {
  TScrollingWinControl::AfterConstruction();
  // Plain TFrame objects have no description to load, and neither does a frame being designed. A
  // derived class must have one: when nothing is found for any class below TFrame, creating the
  // frame fails with EResNotFound.
  if (ClassType() != TFrame::StaticClass() && ClassType() != TCustomFrame::StaticClass() &&
      !ComponentState().Contains(csDesigning)) {
    if (!InitInheritedComponent(this, TFrame::StaticClass()))
      throw EResNotFound(Format("Resource %s not found", {ClassName()}));
  }
}

void TCustomFrame::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TScrollingWinControl::GetChildren(Proc, Root);
  // Components without a parent are reported only when this frame is itself the root. Inside a
  // form, the frame hands on only what its base class reports.
  if (Root == this)
    for (int i = 0; i < ComponentCount(); ++i) {
      TComponent* c = Components(i);
      if (!c->HasParent()) Proc(c);
    }
}

// =======================================================================================
// TCustomForm
// =======================================================================================

RTL_BEGIN_CLASS(TCustomForm)
b.Message(WM_ACTIVATE, &TCustomForm::WMActivate);
b.Message(WM_CLOSE, &TCustomForm::WMClose);
b.Message(WM_QUERYENDSESSION, &TCustomForm::WMQueryEndSession);
b.Message(WM_SYSCOMMAND, &TCustomForm::WMSysCommand);
b.Message(WM_COMMAND, &TCustomForm::WMCommand);
b.Message(WM_INITMENUPOPUP, &TCustomForm::WMInitMenuPopup);
b.Message(WM_MENUCHAR, &TCustomForm::WMMenuChar);
b.Message(WM_MENUSELECT, &TCustomForm::WMMenuSelect);
b.Message(WM_MEASUREITEM, &TCustomForm::WMMeasureItem);
b.Message(WM_DRAWITEM, &TCustomForm::WMDrawItem);
b.Message(WM_GETMINMAXINFO, &TCustomForm::WMGetMinMaxInfo);
b.Message(WM_PAINT, &TCustomForm::WMPaint);
b.Message(WM_DESTROY, &TCustomForm::WMDestroy);
b.Message(WM_SIZE, &TCustomForm::WMSize);
b.Message(WM_MDIACTIVATE, &TCustomForm::WMMDIActivate);
b.Message(WM_NEXTDLGCTL, &TCustomForm::WMNextDlgCtl);
b.Message(WM_HELP, &TCustomForm::WMHelp);
b.Message(CM_ACTIVATE, &TCustomForm::CMActivate);
b.Message(CM_DEACTIVATE, &TCustomForm::CMDeactivate);
b.Message(CM_DIALOGKEY, &TCustomForm::CMDialogKey);
b.Message(CM_SHOWINGCHANGED, &TCustomForm::CMShowingChanged);
b.Message(CM_ICONCHANGED, &TCustomForm::CMIconChanged);
b.Message(CM_RELEASE, &TCustomForm::CMRelease);
b.Message(CM_TEXTCHANGED, &TCustomForm::CMTextChanged);
b.Message(CM_ISSHORTCUT, &TCustomForm::CMIsShortCut);
b.Message(CM_ACTIONEXECUTE, &TCustomForm::CMActionExecute);
b.Message(CM_ACTIONUPDATE, &TCustomForm::CMActionUpdate);
RTL_END_CLASS

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) { initializeNew(); }

// The unnamed number only selects this constructor. createNew_ tells AfterConstruction not to look
// for a form description, so a derived class can be made without one.
TCustomForm::TCustomForm(TComponent* AOwner, Integer) : TScrollingWinControl(AOwner) {
  createNew_ = true;
  initializeNew();
}

// Common to both constructors. Fields are written directly because there is no window yet that a
// setter could update.
void TCustomForm::initializeNew() {
  controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  left_ = 0;
  top_ = 0;
  width_ = 320;
  height_ = 240;
  icon_ = std::make_unique<TIcon>();
  // A change made inside the icon object, such as loading another picture, reaches the window
  // through this event.
  icon_->SetOnChange(TNotifyEvent(this, &TCustomForm::CMIconChangedNotify));
  canvas_ = MakeControlCanvas(this);
  parentColor_ = false;
  parentFont_ = false;
  color_ = clBtnFace;
  brush_->SetColor(clBtnFace);
  visible_ = false;
  // Screen may be absent, in which case the form is simply not listed and keeps its default
  // resolution.
  if (Screen) {
    pixelsPerInch_ = Screen->PixelsPerInch();
    Screen->addForm(this);
  }
}

void TCustomForm::CMIconChangedNotify(TObject*) {
  if (HandleAllocated()) applyIcon();
}

void TCustomForm::AfterConstruction() {
  // Only derived form classes have a description. TForm itself, forms made with the second
  // constructor and forms being designed skip the loading.
  if (!createNew_ && ClassType() != TForm::StaticClass() && ClassType() != TCustomForm::StaticClass() &&
      !ComponentState().Contains(csDesigning)) {
    // While this flag is set, SetVisible only records what was asked for in fsVisible. A
    // description with Visible = True would otherwise show a form that is half loaded.
    formState_.Include(fsCreating);
    ScopeExit endCreating([this] { formState_.Exclude(fsCreating); });
    if (!InitInheritedComponent(this, TForm::StaticClass()))
      throw EResNotFound(Format("Resource %s not found", {ClassName()}));
  }
  TScrollingWinControl::AfterConstruction();
  // OnCreate runs after loading, when the components exist and the handlers named in the
  // description are attached.
  DoCreate();
  // CMActivate sets this flag when the form is activated while it is still being read. OnActivate
  // is made up for here, after OnCreate.
  if (formState_.Contains(fsActivated)) {
    Activate();
    formState_.Exclude(fsActivated);
  }
  // A description that says Visible = True shows the form once it is made.
  if (formState_.Contains(fsVisible)) {
    formState_.Exclude(fsVisible);
    SetVisible(true);
  }
}

void TCustomForm::BeforeDestruction() {
  // The order matters: the components are told first, the form then leaves Screen's lists, and
  // only after that does OnDestroy run, while the form and its controls are still whole.
  Destroying();
  if (Screen) Screen->removeForm(this);
  try {
    DoDestroy();
  } catch (...) {
    // An exception in OnDestroy is reported here instead of passed on, so that the destruction
    // goes on to its end.
    if (Application) Application->HandleException(this);
  }
  TScrollingWinControl::BeforeDestruction();
  // Destroying the window can make this form or one of its controls the screen's active
  // one again (an MDI client activates its child as the child goes): forget it once more.
  if (Screen) Screen->removeForm(this);
}

TCustomForm::~TCustomForm() {
  // Clears the pointer so that other forms' CreateParams and the message loop do not reach a form
  // that has gone.
  if (Application && Application->mainForm_ == this) Application->mainForm_ = nullptr;
}

bool TCustomForm::isMainForm() const { return Application && Application->MainForm() == this; }

// ---------------------------------------------------------------------------------------
// Events.

void TCustomForm::Activate() {
  if (onActivate_) onActivate_(this);
}

void TCustomForm::Deactivate() {
  if (onDeactivate_) onDeactivate_(this);
}

// The handler gets Action by reference and may replace it. Close and CloseModal act on the value
// that comes back.
void TCustomForm::DoClose(TCloseAction& Action) {
  if (onClose_) onClose_(this, Action);
}

void TCustomForm::DoCreate() {
  if (onCreate_) onCreate_(this);
}

void TCustomForm::DoDestroy() {
  if (onDestroy_) onDestroy_(this);
}

void TCustomForm::DoHide() {
  if (onHide_) onHide_(this);
}

void TCustomForm::DoShow() {
  if (onShow_) onShow_(this);
}

void TCustomForm::Paint() {
  if (onPaint_) onPaint_(this);
}

void TCustomForm::PaintWindow(HDC DC) {
  paintOnCanvas(canvas_.get(), DC, [this] { Paint(); });
}

void TCustomForm::WMPaint(TWMPaint& Message) {
  // A form always paints through PaintHandler, so OnPaint runs under its graphic controls.
  if (HandleAllocated() && IsIconic(Handle())) {
    // A minimized window shows no client area, so it takes the ordinary route without the custom
    // paint state.
    INHERITED_MESSAGE(Message);
    return;
  }
  withControlState(csCustomPaint, [&] { INHERITED_MESSAGE(Message); });
}

// ---------------------------------------------------------------------------------------
// The window.

void TCustomForm::CreateParams(TCreateParams& Params) {
  // GetClientRect also calls this, to measure the frame of a form that has no window yet. Nothing
  // here may therefore depend on the form's own window.
  TScrollingWinControl::CreateParams(Params);
  if (!Parent() && !ParentWindow()) {
    // The main form stands alone (and has the task bar entry); other forms belong to it,
    // so they stay above it and go with it.
    TForm* main = Application ? Application->MainForm() : nullptr;
    // The main form's window is used only if it already exists; asking for its Handle here could
    // create it in the middle of making this one.
    if (!main || main == this || !main->HandleAllocated()) {
      Params.WndParent = nullptr;
      Params.ExStyle |= WS_EX_APPWINDOW;
    } else {
      // For a window without WS_CHILD, the style removed below, the system takes the parent given
      // here as the owner.
      Params.WndParent = main->Handle();
    }
    Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
  }
  Params.WindowClass.style = CS_DBLCLKS;
  // In the designer a form can be resized whatever its border, while the style chosen for it is
  // kept in borderStyle_.
  TFormBorderStyle createStyle = ComponentState().Contains(csDesigning) ? bsSizeable : borderStyle_;
  // An MDI child needs a normal frame, so the frameless and dialog borders become sizeable for it.
  if (formStyle_ == fsMDIChild && (createStyle == bsNone || createStyle == bsDialog)) createStyle = bsSizeable;
  // Works on a copy: the border style limits which icons appear without changing the property.
  TBorderIcons icons = borderIcons_;
  switch (createStyle) {
    case bsNone:
      if (!Parent() && !ParentWindow()) Params.Style |= WS_POPUP;
      icons = {};
      break;
    case bsSingle:
    case bsToolWindow:
      Params.Style |= WS_CAPTION | WS_BORDER;
      break;
    case bsSizeable:
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      // Leaves the size of the window to the system.
      if (position_ == poDefault || position_ == poDefaultSizeOnly) {
        Params.Width = CW_USEDEFAULT;
        Params.Height = CW_USEDEFAULT;
      }
      break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      // The set product keeps the system menu and help icons if they were asked for and drops the
      // minimize and maximize ones.
      icons = icons * TBorderIcons{biSystemMenu, biHelp};
      Params.WindowClass.style |= CS_DBLCLKS | CS_SAVEBITS | CS_BYTEALIGNWINDOW;
      break;
  }
  if (createStyle == bsToolWindow || createStyle == bsSizeToolWin) {
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    icons = icons * TBorderIcons{biSystemMenu};
  }
  if (createStyle == bsSingle || createStyle == bsSizeable || createStyle == bsNone) {
    // An MDI child without a system menu gets no minimize or maximize button either.
    if (formStyle_ != fsMDIChild || icons.Contains(biSystemMenu)) {
      if (icons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
      if (icons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
    if (windowState_ == wsMinimized) Params.Style |= WS_MINIMIZE;
    else if (windowState_ == wsMaximized) Params.Style |= WS_MAXIMIZE;
  } else {
    // Dialog and tool window borders open at normal size, so a stored minimized or maximized state
    // is dropped.
    windowState_ = wsNormal;
  }
  if (icons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
  // The system does not show the help button next to a minimize or maximize button, so it is asked
  // for only on dialogs or when both others are absent.
  if (icons.Contains(biHelp) &&
      (createStyle == bsDialog || (!icons.Contains(biMinimize) && !icons.Contains(biMaximize))))
    Params.ExStyle |= WS_EX_CONTEXTHELP;
  // Leaves the place on the screen to the system.
  if (position_ == poDefault || position_ == poDefaultPosOnly) {
    Params.X = CW_USEDEFAULT;
    Params.Y = CW_USEDEFAULT;
  }
  if (formStyle_ == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (formStyle_ == fsMDIChild) Params.ExStyle |= WS_EX_MDICHILD;
  // With the style given at creation, applyLayering only has to set the attributes afterwards.
  if (alphaBlend_ || transparentColor_) Params.ExStyle |= WS_EX_LAYERED;
}

void TCustomForm::CreateWnd() {
  // The keys typed into the forms reach them on the display too.
  displayfocus::KeepOnThisThread();
  TScrollingWinControl::CreateWnd();
  // The icon and the layering belong to the window and are lost when it is made again, so they are
  // set for each new window.
  applyIcon();
  applyLayering();
  if (!ComponentState().Contains(csDesigning)) {
    // An MDI frame holds its children in a separate MDICLIENT window, which is made here. WMSize
    // keeps it in the space the aligned controls leave.
    if (formStyle_ == fsMDIForm) {
      CLIENTCREATESTRUCT ccs{};
      // The system numbers the MDI children upwards from this id, so the form's own menu commands
      // must stay clear of that range.
      ccs.idFirstChild = 0xFF00;
      ccs.hWindowMenu = windowMenu_ ? windowMenu_->Handle() : nullptr;
      TRect client = ClientRect();
      clientHandle_ = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                      WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | WS_CLIPCHILDREN | WS_HSCROLL |
                                          WS_VSCROLL | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES,
                                      0, 0, client.right, client.bottom, Handle(), nullptr, programInstance(), &ccs);
    } else if (formStyle_ == fsStayOnTop) {
      SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  // An MDI child does not put its menu in its own window. For the others the menu learns its
  // window first, and is then attached.
  if (menu_ && formStyle_ != fsMDIChild) {
    menu_->SetWindowHandle(Handle());
    ::SetMenu(Handle(), menu_->Handle());
  }
}

void TCustomForm::CreateWindowHandle(const TCreateParams& Params) {
  if (formStyle_ == fsMDIChild && !ComponentState().Contains(csDesigning)) {
    TForm* main = Application ? Application->MainForm() : nullptr;
    // An MDI child can only live in the main form's client window, so without one the creation
    // fails here.
    if (!main || !main->ClientHandle()) throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
    // Messages an MDI child leaves unhandled must go to DefMDIChildProc; the plain window
    // procedure does not do the MDI part of activating, sizing and menus.
    SetDefWndProc(DefMDIChildProcA);
    MDICREATESTRUCTA mcs{};
    mcs.szClass = Params.WinClassName.c_str();
    mcs.szTitle = Params.Caption.c_str();
    mcs.hOwner = programInstance();
    mcs.x = Params.X;
    mcs.y = Params.Y;
    mcs.cx = Params.Width;
    mcs.cy = Params.Height;
    mcs.style = Params.Style;
    mcs.lParam = reinterpret_cast<LPARAM>(Params.Param);
    SetLastError(ERROR_SUCCESS);
    // The MDI client creates the window itself, which is how it comes to know the child for
    // activation, tiling and the window menu.
    HWND h = reinterpret_cast<HWND>(SendMessageA(main->ClientHandle(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    // The handle may already have been stored while the window was being created; the result fills
    // it in only if it was not.
    if (h && !WindowHandle()) SetWindowHandle(h);
    // Makes DestroyWindowHandle take the window away through the MDI client too.
    formState_.Include(fsCreatedMDIChild);
    return;
  }
  TScrollingWinControl::CreateWindowHandle(Params);
}

void TCustomForm::DestroyWindowHandle() {
  if (formState_.Contains(fsCreatedMDIChild)) {
    // The flag describes only the window now being destroyed; the next one sets it again if it is
    // made as an MDI child.
    formState_.Exclude(fsCreatedMDIChild);
    TForm* main = Application ? Application->MainForm() : nullptr;
    if (main && main->ClientHandle()) {
      HWND h = WindowHandle();
      SendMessageA(main->ClientHandle(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(h), 0);
      // If the handle is still the same after WM_MDIDESTROY, the ordinary route finishes the work.
      if (WindowHandle() == h) TScrollingWinControl::DestroyWindowHandle();
      return;
    }
  }
  // The MDI client is a child window and goes with the form's window, so its handle is forgotten.
  clientHandle_ = nullptr;
  TScrollingWinControl::DestroyWindowHandle();
}

void TCustomForm::DefaultHandler(TMessage& Message) {
  if (clientHandle_ && WindowHandle()) {
    // The frame of an MDI form: its client window is sized by the form's alignment, not by
    // the frame procedure.
    if (Message.Msg == WM_SIZE)
      Message.Result = DefWindowProcA(WindowHandle(), Message.Msg, Message.WParam, Message.LParam);
    else
      Message.Result = DefFrameProcA(WindowHandle(), clientHandle_, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // Forms without an MDI client, and those whose window is gone, use the ordinary default
  // handling.
  TScrollingWinControl::DefaultHandler(Message);
}

HWND TCustomForm::GetParentHandle() {
  if (clientHandle_) return clientHandle_;
  return TScrollingWinControl::GetParentHandle();
}

TRect TCustomForm::GetClientRect() {
  if (HandleAllocated()) {
    if (IsIconic(WindowHandle())) {
      // The restored size less the frame.
      RECT frame{0, 0, 0, 0};
      // Adjusting an empty rectangle yields the frame alone. A result of -8, -31, 8, 8 means 16
      // pixels of width and 39 of height, so a form of 320 by 240 has a client area of 304 by 201.
      AdjustWindowRectEx(&frame, GetWindowLongA(WindowHandle(), GWL_STYLE), menu_ != nullptr,
                         GetWindowLongA(WindowHandle(), GWL_EXSTYLE));
      return Rect(0, 0, width_ - (frame.right - frame.left), height_ - (frame.bottom - frame.top));
    }
    return TScrollingWinControl::GetClientRect();
  }
  // Without a window: the bounds less the frame the window will have.
  TCreateParams params;
  // Builds the styles the window would get and measures their frame. A form smaller than its own
  // frame gives 0 instead of a negative size.
  CreateParams(params);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, params.Style, menu_ != nullptr, params.ExStyle);
  return Rect(0, 0, std::max<LONG>(0, width_ - (frame.right - frame.left)),
              std::max<LONG>(0, height_ - (frame.bottom - frame.top)));
}

void TCustomForm::SetClientWidth(Integer Value) {
  // While a description is read the value is only kept. ReadState applies it at the end, so the
  // order in which the two client sizes and the border are stored does not matter.
  if (controlState_.Contains(csReadingState)) clientWidth_ = Value;
  else TControl::SetClientWidth(Value);
}

void TCustomForm::SetClientHeight(Integer Value) {
  if (controlState_.Contains(csReadingState)) clientHeight_ = Value;
  else TControl::SetClientHeight(Value);
}

bool TCustomForm::IsFormSizeStored() const {
  return AutoScroll() || horzScrollBar_->Range() != 0 || vertScrollBar_->Range() != 0;
}

// Uses the form's own icon, then the application's. Dialogs, and forms for which neither is set,
// send a null icon, which removes one set earlier.
void TCustomForm::applyIcon() {
  if (!HandleAllocated()) return;
  HICON icon = nullptr;
  if (borderStyle_ != bsDialog) {
    if (!icon_->Empty()) icon = icon_->Handle();
    else if (Application && !Application->Icon()->Empty()) icon = Application->Icon()->Handle();
  }
  SendMessageA(WindowHandle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

void TCustomForm::applyLayering() {
  if (!HandleAllocated()) return;
  HWND h = WindowHandle();
  LONG ex = GetWindowLongA(h, GWL_EXSTYLE);
  if (alphaBlend_ || transparentColor_) {
    // The layered style has to be on the window before its attributes can be set.
    if (!(ex & WS_EX_LAYERED)) SetWindowLongA(h, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    DWORD flags = 0;
    if (alphaBlend_) flags |= LWA_ALPHA;
    if (transparentColor_) flags |= LWA_COLORKEY;
    // Both values are passed, but the system heeds only those named in flags, so either effect can
    // be used without the other.
    SetLayeredWindowAttributes(h, static_cast<COLORREF>(ColorToRGB(transparentColorValue_)), alphaBlendValue_, flags);
  } else if (ex & WS_EX_LAYERED) {
    SetWindowLongA(h, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
    // A window that stops being layered must paint itself, its frame and its children again.
    RedrawWindow(h, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (alphaBlend_ == Value) return;
  alphaBlend_ = Value;
  applyLayering();
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
  if (alphaBlendValue_ == Value) return;
  alphaBlendValue_ = Value;
  applyLayering();
}

void TCustomForm::SetTransparentColor(bool Value) {
  if (transparentColor_ == Value) return;
  transparentColor_ = Value;
  applyLayering();
}

void TCustomForm::SetTransparentColorValue(TColor Value) {
  if (transparentColorValue_ == Value) return;
  transparentColorValue_ = Value;
  applyLayering();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  // Scrolling follows the border: sizeable borders switch it on, the others switch it off, which
  // also sets both ranges to 0. A range wanted on a fixed form has to be set after its border
  // style.
  SetAutoScroll(Value == bsSizeable || Value == bsSizeToolWin);
  if (!ComponentState().Contains(csDesigning)) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (borderIcons_ == Value) return;
  borderIcons_ = Value;
  if (!ComponentState().Contains(csDesigning)) RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (formStyle_ == Value) return;
  // A place designed for the screen means nothing inside the frame, so the system is left to place
  // the child.
  if (Value == fsMDIChild && position_ == poDesigned) position_ = poDefault;
  // The old window goes while formStyle_ still has the old value. WMDestroy reads it to decide
  // whether a menu must be detached, so changing the style first would mislead it.
  if (!ComponentState().Contains(csDesigning)) DestroyHandle();
  formStyle_ = Value;
  if (!ComponentState().Contains(csDesigning)) UpdateControlState();
  // An MDI child is visible for as long as it exists; VisibleChanging refuses to hide it.
  if (Value == fsMDIChild) SetVisible(true);
}

void TCustomForm::SetPosition(TPosition Value) {
  if (position_ == Value) return;
  position_ = Value;
  if (!ComponentState().Contains(csDesigning)) RecreateWnd();
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (windowState_ == Value) return;
  windowState_ = Value;
  // Indexed by TWindowState, so the entries have to stay in the order normal, minimized,
  // maximized. A form that is not showing only keeps the state, and CMShowingChanged applies it
  // later.
  static const int commands[] = {SW_SHOWNORMAL, SW_MINIMIZE, SW_SHOWMAXIMIZED};
  if (!ComponentState().Contains(csDesigning) && Showing()) ShowWindow(Handle(), commands[Value]);
}

Integer TCustomForm::TextHeight() const {
  // During reading the stored height is returned, so it can be compared with the height the font
  // has on this system.
  if (ComponentState().Contains(csReading) && textHeight_ > 0) return textHeight_;
  HDC dc = GetDC(nullptr);
  SIZE size{0, 0};
  {
    // The inner block puts the old font back into the device context before the context is
    // released.
    const GdiSelection font(dc, font_->Handle());
    GetTextExtentPoint32A(dc, "0", 1, &size);
  }
  ReleaseDC(nullptr, dc);
  return size.cy;
}

void TCustomForm::SetPixelsPerInch(Integer Value) {
  // Stored with the form; forms are not rescaled to the screen's resolution.
  if (Value > 0) pixelsPerInch_ = Value;
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (Value) {
    // A menu belongs to one form at a time, because its commands go to a single window. Without
    // Screen there is no list to search and the test is skipped.
    for (int i = 0; Screen && i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->Menu() == Value && Screen->Forms(i) != this)
        throw EInvalidOperation(Format("Menu '%s' is already being used by another form", {Value->Name()}));
    // Asks to be told when the menu is deleted; Notification then takes it off the form.
    Value->FreeNotification(this);
  }
  menu_ = Value;
  // If there is no window yet, CreateWnd attaches the menu later. An MDI child keeps its menu out
  // of its own window.
  if (ComponentState().Contains(csLoading) || formStyle_ == fsMDIChild || !HandleAllocated()) return;
  if (menu_) {
    menu_->SetWindowHandle(Handle());
    ::SetMenu(Handle(), menu_->Handle());
  } else {
    ::SetMenu(Handle(), nullptr);
  }
}

TMonitor* TCustomForm::Monitor() {
  if (!Screen) return nullptr;
  return Screen->MonitorFromWindow(Handle(), mdNearest);
}

void TCustomForm::MakeFullyVisible(TMonitor* AMonitor) {
  // A null AMonitor stands for the monitor the form is on.
  TMonitor* monitor = AMonitor ? AMonitor : Monitor();
  if (!monitor) return;
  TRect work = monitor->WorkareaRect();
  Integer left = left_, top = top_;
  // The far edge is handled before the near one, so a form larger than the work area keeps its top
  // left corner in view. With a work area from 0 to 1000 and a form 1200 wide, left becomes -200
  // and then 0.
  if (left + width_ > work.right) left = work.right - width_;
  if (left < work.left) left = work.left;
  if (top + height_ > work.bottom) top = work.bottom - height_;
  if (top < work.top) top = work.top;
  SetBounds(left, top, width_, height_);
}

void TCustomForm::SetWindowToMonitor() {
  // The form stays where it is if its place was designed, if it sits in a parent, or if the
  // desktop as a whole was asked for.
  if (!Screen || defaultMonitor_ == dmDesktop || position_ == poDesigned || Parent()) return;
  TMonitor* target = nullptr;
  switch (defaultMonitor_) {
    case dmPrimary: target = Screen->PrimaryMonitor(); break;
    case dmMainForm:
      // The form cannot be its own guide: when it is the main form itself, no target is found and
      // it does not move.
      if (Application && Application->MainForm() && Application->MainForm() != this)
        target = Application->MainForm()->Monitor();
      break;
    case dmActiveForm:
      if (Screen->ActiveCustomForm() && Screen->ActiveCustomForm() != this)
        target = Screen->ActiveCustomForm()->Monitor();
      break;
    default: break;
  }
  if (!target || target == Monitor()) return;
  TRect from = Monitor()->BoundsRect();
  TRect to = target->BoundsRect();
  // Keeps the form's offset within the monitor. At 100 on a monitor that starts at 0, the form
  // goes to 2020 on one that starts at 1920.
  SetBounds(left_ - from.left + to.left, top_ - from.top + to.top, width_, height_);
}

// The caller owns the returned bitmap. Until then the unique_ptr holds it, so an exception while
// painting frees it.
TBitmap* TCustomForm::GetFormImage() {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetWidth(ClientWidth());
  bitmap->SetHeight(ClientHeight());
  // Fills the bitmap with the form's colour before the form paints itself over it.
  bitmap->Canvas()->Brush()->SetColor(color_);
  bitmap->Canvas()->FillRect(ClientRect());
  bitmap->Canvas()->Lock();
  {
    ScopeExit atEnd([&] { bitmap->Canvas()->Unlock(); });
    PaintTo(bitmap->Canvas()->Handle(), 0, 0);
  }
  return bitmap.release();
}

// ---------------------------------------------------------------------------------------
// Showing and closing.

void TCustomForm::SetVisible(bool Value) {
  // AfterConstruction picks the recorded wish up once the form is complete.
  if (formState_.Contains(fsCreating)) {
    if (Value) formState_.Include(fsVisible);
    else formState_.Exclude(fsVisible);
    return;
  }
  // The monitor is chosen before the form shows, so it does not appear on one and jump to another.
  if (Value && Visible() != Value) SetWindowToMonitor();
  TScrollingWinControl::SetVisible(Value);
}

void TCustomForm::VisibleChanging() {
  // Visible still has its old value at this point, so the exception is raised only when a visible
  // child would be hidden.
  if (formStyle_ == fsMDIChild && Visible()) throw EInvalidOperation("Cannot hide an MDI Child Form");
}

void TCustomForm::Show() {
  // Both steps are needed: for a form that is already visible the first changes nothing, and the
  // second still brings it to the front.
  SetVisible(true);
  BringToFront();
}

void TCustomForm::CMShowingChanged(TMessage& Message) {
  // Changing Visible inside OnShow or OnHide comes back here while the flag is set and is refused,
  // as it would reverse a change that is only half done.
  if (!ComponentState().Contains(csDesigning) && formState_.Contains(fsShowing))
    throw EInvalidOperation("Cannot change Visible in OnShow or OnHide");
  formState_.Include(fsShowing);
  ScopeExit endShowing([this] { formState_.Exclude(fsShowing); });
  if (ComponentState().Contains(csDesigning)) {
    INHERITED_MESSAGE(Message);
  } else if (Showing()) {
    try {
      // OnShow runs before the form is placed and its window appears, so size changes made there
      // are used when it is centred. An exception is reported and the form still shows.
      DoShow();
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
    // Where the form opens.
    Integer x = left_, y = top_;
    bool place = true;
    if (position_ == poScreenCenter || (position_ == poMainFormCenter && formStyle_ == fsMDIChild)) {
      if (formStyle_ == fsMDIChild && Application && Application->MainForm()) {
        TRect r;
        ::GetClientRect(Application->MainForm()->ClientHandle(), &r);
        // An MDI child is placed in the coordinates of the frame's client window, which start at
        // 0.
        x = (r.right - width_) / 2;
        y = (r.bottom - height_) / 2;
      } else {
        x = (Screen->Width() - width_) / 2;
        y = (Screen->Height() - height_) / 2;
      }
    } else if (position_ == poMainFormCenter || position_ == poOwnerFormCenter) {
      TCustomForm* center = Application ? Application->MainForm() : nullptr;
      // With poOwnerFormCenter the owner is used if it is a form; otherwise the main form stands
      // in.
      if (position_ == poOwnerFormCenter)
        if (auto* ownerForm = dynamic_cast<TCustomForm*>(Owner())) center = ownerForm;
      if (center && center != this) {
        // Centres on the other form: 300 wide over a form 800 wide at left 100 gives (800 - 300) /
        // 2 + 100 = 350.
        x = (center->Width() - width_) / 2 + center->Left();
        y = (center->Height() - height_) / 2 + center->Top();
      } else {
        x = (Screen->Width() - width_) / 2;
        y = (Screen->Height() - height_) / 2;
      }
    } else if (position_ == poDesktopCenter) {
      x = Screen->DesktopWidth() / 2 + Screen->DesktopLeft() - width_ / 2;
      y = Screen->DesktopHeight() / 2 + Screen->DesktopTop() - height_ / 2;
      x = std::max(x, Screen->DesktopLeft());
      y = std::max(y, Screen->DesktopTop());
      place = true;
    } else {
      place = false;
    }
    if (place) {
      // A form larger than what it is centred on would start at a negative place. Its top left
      // corner is brought back to 0 so that the caption can be reached.
      x = std::max(x, 0);
      y = std::max(y, 0);
      SetBounds(x, y, width_, height_);
    }
    // The form is placed once. When it is shown again it opens where it was left.
    position_ = poDesigned;
    if (formStyle_ == fsMDIChild) {
      // An MDI child shows inside the frame's client window.
      if (Application && Application->MainForm() && Application->MainForm()->ClientHandle())
        SendMessageA(Application->MainForm()->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Handle()), 0);
      ShowWindow(Handle(), SW_SHOW);
    } else {
      // In the order of TWindowState. A form that opens minimized does not take the activation.
      static const int commands[] = {SW_SHOWNORMAL, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};
      ShowWindow(Handle(), commands[windowState_]);
    }
  } else {
    try {
      DoHide();
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
    if (formStyle_ == fsMDIChild) {
      // An MDI child's window is destroyed rather than hidden.
      DestroyHandle();
    } else if (formState_.Contains(fsModal)) {
      // Hides a modal form without letting the system activate another window; ShowModal itself
      // brings back the window that was active before.
      SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      ShowWindow(Handle(), SW_HIDE);
    }
  }
}

Integer TCustomForm::ShowModal() {
  CancelDrag();
  // The form must be hidden and enabled and not modal already. That it is hidden also matters for
  // DisableTaskWindows below, which would disable a visible form along with the rest.
  if (Visible() || !Enabled() || formState_.Contains(fsModal) || formStyle_ == fsMDIChild)
    throw EInvalidOperation("Cannot make a visible window modal");
  // A drag or an open capture in another window would swallow the mouse input meant for the
  // dialog.
  if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  Application->ModalStarted();
  Integer result = mrNone;
  {
    // The guards run in the reverse order of their making: the form is hidden, then the windows,
    // focus and cursor are restored, and last the modal level drops. An exception takes the same
    // way out.
    ScopeExit atEnd([&] { Application->ModalFinished(); });
    formState_.Include(fsModal);
    HWND activeWindow = GetActiveWindow();
    // Modal forms nest, so the focused form is pushed on a list and the newest entry is taken back
    // first.
    Screen->saveFocusedList_.insert(Screen->saveFocusedList_.begin(), Screen->FocusedForm());
    Screen->SetFocusedForm(this);
    TCursor saveCursor = Screen->Cursor();
    Screen->SetCursor(crDefault);
    // SetCursor counts its calls. If the count is unchanged at the end, nobody touched the cursor
    // and the saved one returns; otherwise the default is used.
    Integer saveCount = Screen->CursorCount();
    // This form is not visible yet, so it is not among the windows disabled. Showing it before
    // this line would lock the user out of it.
    TTaskWindowList windowList = DisableTaskWindows(nullptr);
    auto restore = [&]() {
      if (Screen->CursorCount() == saveCount) Screen->SetCursor(saveCursor);
      else Screen->SetCursor(crDefault);
      // The windows are enabled before one is activated, because a disabled window cannot take the
      // user's input.
      EnableTaskWindows(windowList);
      auto& saved = Screen->saveFocusedList_;
      if (!saved.empty()) {
        Screen->SetFocusedForm(saved.front());
        saved.erase(saved.begin());
      } else {
        Screen->SetFocusedForm(nullptr);
      }
      if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
      formState_.Exclude(fsModal);
    };
    ScopeExit restoreState(restore);
    Show();
    // Declared after restoreState, so the form is hidden before the other windows are enabled
    // again.
    ScopeExit hide([this] { Hide(); });
    SendMessageA(Handle(), CM_ACTIVATE, 0, 0);
    // Cleared after the form has shown, so a result set in OnShow or OnActivate does not close the
    // form at once.
    modalResult_ = mrNone;
    do {
      Application->HandleMessage();
      // When the program ends, the dialog closes with mrCancel and CloseModal is not asked. In the
      // other case a refused close sets the result back to mrNone and the loop goes on.
      if (Application->Terminated()) modalResult_ = mrCancel;
      else if (modalResult_ != mrNone) CloseModal();
    } while (modalResult_ == mrNone);
    result = modalResult_;
    SendMessageA(Handle(), CM_DEACTIVATE, 0, 0);
    // If the user has moved to another window, the one that was active before is not forced to the
    // front.
    if (GetActiveWindow() != Handle()) activeWindow = nullptr;
  }
  return result;
}

void TCustomForm::CloseModal() {
  try {
    // Stays caNone when CloseQuery refuses, so a refusal and an OnClose that answers caNone both
    // keep the form open.
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    // Clearing the result keeps ShowModal's loop running. With caFree the form is only posted for
    // deletion, since ShowModal still uses it after this returns.
    if (action == caNone) modalResult_ = mrNone;
    else if (action == caFree) Release();
  } catch (...) {
    // A handler that throws leaves the dialog open, and the exception is reported.
    modalResult_ = mrNone;
    Application->HandleException(this);
  }
}

// An MDI frame asks its children first and stops at the first one that refuses, before its own
// handler is called.
bool TCustomForm::CloseQuery() {
  if (formStyle_ == fsMDIForm)
    for (Integer i = 0; i < MDIChildCount(); ++i)
      if (!MDIChildren(i)->CloseQuery()) return false;
  bool result = true;
  if (onCloseQuery_) onCloseQuery_(this, result);
  return result;
}

void TCustomForm::Close() {
  // A modal form is not closed here. The result makes ShowModal's loop call CloseModal, which asks
  // CloseQuery and OnClose.
  if (formState_.Contains(fsModal)) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action;
  // An MDI child cannot be hidden, so unless OnClose decides otherwise it is minimized if it has
  // that button and stays open if it has not.
  if (formStyle_ == fsMDIChild) action = borderIcons_.Contains(biMinimize) ? caMinimize : caNone;
  else action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the program whatever the action is, as long as it is not caNone.
  if (isMainForm()) Application->Terminate();
  else if (action == caHide) Hide();
  else if (action == caMinimize) SetWindowState(wsMinimized);
  else Release();
}

void TCustomForm::Release() {
  if (!HandleAllocated()) return;
  // The deletion is posted so that the form outlives the event handlers that are still running in
  // it; CMRelease frees it when the message arrives.
  PostMessageA(Handle(), CM_RELEASE, 0, 0);
  // Callers count on the next ProcessMessages to free the form.
  queueFoundEmptyAt = 0;
}

void TCustomForm::CMRelease(TMessage&) { Free(); }

void TCustomForm::WMClose(TWMClose&) { Close(); }

// A zero result tells the system that the form objects to the end of the session.
void TCustomForm::WMQueryEndSession(TMessage& Message) { Message.Result = CloseQuery() ? 1 : 0; }

// ---------------------------------------------------------------------------------------
// Focus.

void TCustomForm::SetActiveControl(TWinControl* Control) {
  // Returning early for the same control is why Loaded clears the field before it sets the control
  // again.
  if (activeControl_ == Control) return;
  // Null is accepted, and so is any other control whose topmost form is this one. While loading,
  // CanFocus is not asked because the windows may not exist yet; Loaded makes that test later.
  if (!(Control == nullptr ||
        (Control != this && GetParentForm(Control) == this &&
         (ComponentState().Contains(csLoading) || Control->CanFocus()))))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  activeControl_ = Control;
  if (!ComponentState().Contains(csLoading)) {
    // In an inactive form the control is only remembered, and setActive gives it the focus when
    // the form becomes active.
    if (active_) setWindowFocus();
  }
}

void TCustomForm::setWindowFocus() {
  // In the designer the form keeps the focus itself, so that keys do not go into the control being
  // edited.
  TWinControl* focus = (activeControl_ && !designer_) ? activeControl_ : this;
  ::SetFocus(focus->Handle());
}

void TCustomForm::SetFocus() {
  if (active_) return;
  if (!(Visible() && Enabled())) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  setWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control) {
  // Taken before SetActiveControl, which moves the focus itself in an active form. Only an
  // inactive form needs the extra SetFocus.
  bool wasActive = active_;
  SetActiveControl(Control);
  if (!wasActive) SetFocus();
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  // When the control is going away, the record of where the focus was moves to its parent, so
  // SetFocusedControl does not send CM_EXIT to a window that is gone.
  if (Removing && focusedControl_ && Control->ContainsControl(focusedControl_))
    focusedControl_ = Control->Parent();
  if (activeControl_ && Control->ContainsControl(activeControl_)) SetActiveControl(nullptr);
}

void TCustomForm::setActive(bool Value) {
  active_ = Value;
  if (Value) {
    // A form activated without an active control picks the first one in tab order. The designer
    // leaves the form itself in focus.
    if (!activeControl_ && !ComponentState().Contains(csDesigning))
      SetActiveControl(FindNextControl(nullptr, true, true, false));
    setWindowFocus();
  }
}

namespace {

// Sends a focus notification; false when the focus moved on meanwhile (a handler moved it).
int focusCount = 0;
bool sendFocusMessage(HWND window, UINT msg) {
  // SetFocusedControl raises the counter at each call. A different value after the message means
  // that a handler has moved the focus and the caller's work is out of date.
  int count = focusCount;
  SendMessageA(window, msg, 0, 0);
  return focusCount == count;
}

}  // namespace

// Records the new focus in the form and in Screen, then sends deactivate, activate, exit and enter
// messages along the way from the old control to the new one. False means that a handler moved the
// focus meanwhile, or that this control is already being focused. Control must not be null.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  ++focusCount;
  // The form itself as the focused control means that there is no active control. In the designer
  // the stored choice is not disturbed.
  if (!designer_) activeControl_ = Control != this ? Control : nullptr;
  Screen->activeControl_ = Control;
  Screen->activeCustomForm_ = this;
  Screen->moveToFront(this);
  if (auto* asForm = dynamic_cast<TForm*>(this)) Screen->activeForm_ = asForm;
  else Screen->activeForm_ = nullptr;
  // A handler that focuses the same control again ends here instead of running the notifications a
  // second time inside themselves.
  if (Control->controlState_.Contains(csFocusing)) return false;
  Control->controlState_.Include(csFocusing);
  bool result = false;
  {
    ScopeExit endFocusing([Control] { Control->controlState_.Exclude(csFocusing); });
    do {
      if (Screen->focusedForm_ != this) {
        if (Screen->focusedForm_) {
          HWND old = Screen->focusedForm_->Handle();
          // Cleared before the message goes out, so a handler that moves the focus does not
          // deactivate the old form again.
          Screen->focusedForm_ = nullptr;
          if (!sendFocusMessage(old, CM_DEACTIVATE)) break;
        }
        Screen->focusedForm_ = this;
        if (!sendFocusMessage(Handle(), CM_ACTIVATE)) break;
      }
      if (!focusedControl_) focusedControl_ = this;
      if (focusedControl_ != Control) {
        // Leave the controls that do not contain the new one, innermost first ...
        bool moved = false;
        // Containers that hold both the old and the new control are not left: going from one edit
        // to another on the same panel sends CM_EXIT to the edit only.
        while (focusedControl_ && !focusedControl_->ContainsControl(Control)) {
          HWND h = focusedControl_->Handle();
          // Stepped up before the message is sent, so the record is right if a handler moves the
          // focus from inside it.
          focusedControl_ = focusedControl_->Parent();
          if (!sendFocusMessage(h, CM_EXIT)) {
            moved = true;
            break;
          }
        }
        if (moved) break;
        // ... then enter the ones down to it, outermost first.
        while (focusedControl_ != Control) {
          // Climbs from the target to the direct child of the current container. For an edit on a
          // panel of the form, the first round enters the panel and the second the edit.
          TWinControl* temp = Control;
          while (temp->Parent() != focusedControl_) temp = temp->Parent();
          focusedControl_ = temp;
          if (!sendFocusMessage(temp->Handle(), CM_ENTER)) {
            moved = true;
            break;
          }
        }
        if (moved) break;
        // Scrolls from the innermost container outwards, so each one works with the control's
        // place after the inner ones have moved.
        for (TWinControl* p = Control->Parent(); p; p = p->Parent())
          if (auto* scrolling = dynamic_cast<TScrollingWinControl*>(p)) scrolling->AutoScrollInView(Control);
        Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
      }
      // Reached only when no handler interfered. The loop runs once and serves to let the breaks
      // above skip this line.
      result = true;
    } while (false);
  }
  // Runs after an abandoned change too, so Screen's events report the state that is in force.
  Screen->updateLastActive();
  return result;
}

void TCustomForm::SendCancelMode(TControl* Sender) {
  if (active_ && activeControl_) activeControl_->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
  if (formStyle_ == fsMDIForm)
    if (TForm* child = ActiveMDIChild()) child->SendCancelMode(Sender);
}

void TCustomForm::WndProc(TMessage& Message) {
  // The display's keyboard focus follows the form that becomes active, and leaves a form that
  // hides for the form that owns it.
  if (Message.Msg == WM_ACTIVATE) {
    if (LOWORD(Message.WParam) != WA_INACTIVE)
      displayfocus::Activated(Handle());
    else
      displayfocus::Deactivated();
  }
  // The hiding is noticed in WM_WINDOWPOSCHANGING because the window is still visible then and the
  // focus can leave it in time.
  if (Message.Msg == WM_WINDOWPOSCHANGING &&
      (reinterpret_cast<const WINDOWPOS*>(Message.LParam)->flags & SWP_HIDEWINDOW) && HandleAllocated())
    displayfocus::Hiding(Handle());
  if (Message.Msg == WM_SETFOCUS && !ComponentState().Contains(csDesigning)) {
    // The form's own window passes the focus on to the active control.
    HWND focus = nullptr;
    if (formStyle_ == fsMDIForm) {
      if (TForm* child = ActiveMDIChild()) focus = child->Handle();
    } else if (activeControl_ && activeControl_ != this) {
      focus = activeControl_->Handle();
    }
    if (focus) {
      ::SetFocus(focus);
      // The focus has gone to the other window, so the form does not handle the message as its
      // own.
      return;
    }
  }
  TScrollingWinControl::WndProc(Message);
}

void TCustomForm::WMActivate(TWMActivate& Message) {
  // An MDI frame does not become active itself; its children learn of their activation through
  // WM_MDIACTIVATE.
  if (formStyle_ != fsMDIForm || ComponentState().Contains(csDesigning)) setActive(Message.Active != WA_INACTIVE);
}

void TCustomForm::CMActivate(TCMActivate&) {
  // OnActivate waits while the form is being read, because its components are not complete.
  // AfterConstruction acts on the flag.
  if (!ComponentState().Contains(csReading)) Activate();
  else formState_.Include(fsActivated);
}

void TCustomForm::CMDeactivate(TCMDeactivate&) {
  // A deactivation during reading takes back the activation that was waiting.
  if (!ComponentState().Contains(csReading)) Deactivate();
  else formState_.Exclude(fsActivated);
}

void TCustomForm::WMMDIActivate(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // For the child windows, LParam names the one being activated. The child that loses the
  // activation gets the same message and becomes inactive by the same comparison.
  if (formStyle_ == fsMDIChild) setActive(reinterpret_cast<HWND>(Message.LParam) == WindowHandle());
}

void TCustomForm::WMNextDlgCtl(TMessage& Message) {
  // A non-zero low word says that WParam is the window to focus. Otherwise WParam is a direction,
  // with 0 for the next control.
  if (LOWORD(Message.LParam)) ::SetFocus(reinterpret_cast<HWND>(Message.WParam));
  else SelectNext(activeControl_, Message.WParam == 0, true);
}

// ---------------------------------------------------------------------------------------
// Keyboard.

void TCustomForm::CMDialogKey(TCMDialogKey& Message) {
  // GetKeyState is negative while a key is down, so the keys are handled here only without Alt.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (Message.CharCode) {
      case VK_TAB:
        // Ctrl+Tab is left to the inherited handler, and Shift turns the direction round.
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(activeControl_, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        // Arrows move within the group of the active control (its parent's children).
        if (activeControl_ && activeControl_->Parent()) {
          // The last argument is false, so the arrows also reach controls that Tab passes over,
          // such as the unchecked radio buttons of a group.
          activeControl_->Parent()->SelectNext(activeControl_,
                                               Message.CharCode == VK_RIGHT || Message.CharCode == VK_DOWN, false);
          Message.Result = 1;
        }
        return;
    }
  }
  INHERITED_MESSAGE(Message);
}

// Asks the OnShortCut handler first, then the menu, then the action lists, and stops at the first
// that takes the key.
bool TCustomForm::IsShortCut(TWMKey& Message) {
  bool handled = false;
  if (onShortCut_) onShortCut_(Message, handled);
  if (handled) return true;
  if (menu_ && menu_->WindowHandle() && menu_->IsShortCut(Message)) return true;
  // The action lists among the form's components (at any depth of ownership).
  std::function<bool(TComponent*)> dispatch = [&](TComponent* owner) {
    for (int i = 0; i < owner->ComponentCount(); ++i) {
      TComponent* c = owner->Components(i);
      // An action list is asked directly and not searched further. Any other component is searched
      // for lists it owns, which finds those of frames.
      if (auto* list = dynamic_cast<TCustomActionList*>(c)) {
        if (list->IsShortCut(Message)) return true;
      } else if (dispatch(c)) {
        return true;
      }
    }
    return false;
  };
  return dispatch(this);
}

void TCustomForm::CMIsShortCut(TMessage& Message) {
  Message.Result = IsShortCut(*reinterpret_cast<TWMKey*>(Message.LParam)) ? 1 : 0;
}

bool TCustomForm::WantChildKey(TControl* Child, TMessage& Message) {
  return designer_ && designer_->IsDesignMsg(Child, Message);
}

void TCustomForm::MouseWheelHandler(TMessage& Message) {
  // The wheel goes to the control with the focus. If that is the form itself, the message is
  // performed here, as passing it on would come back to this method.
  if (focusedControl_ && focusedControl_ != this)
    Message.Result = focusedControl_->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
  else
    Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

// ---------------------------------------------------------------------------------------
// Menus and commands.

void TCustomForm::WMCommand(TWMCommand& Message) {
  // A null Ctl means that the command comes from a menu or an accelerator. Commands from controls,
  // and ids the menu does not know, take the inherited way.
  if (!Message.Ctl && menu_ && menu_->DispatchCommand(Message.ItemID)) return;
  INHERITED_MESSAGE(Message);
}

void TCustomForm::WMInitMenuPopup(TMessage& Message) {
  if (menu_) menu_->DispatchPopup(reinterpret_cast<HMENU>(Message.WParam));
  INHERITED_MESSAGE(Message);
}

void TCustomForm::WMMenuChar(TMessage& Message) {
  if (menu_) {
    menu_->ProcessMenuChar(Message);
    // A result other than zero is the menu's answer to the key, and the inherited handler would
    // overwrite it.
    if (Message.Result != 0) return;
  }
  INHERITED_MESSAGE(Message);
}

void TCustomForm::WMMenuSelect(TMessage& Message) {
  if (menu_ && Application) {
    TMenuItem* item = menu_->itemOfMenuSelect(Message.WParam, Message.LParam);
    // Without an item under the pointer the hint is cleared, so the text of the last item does not
    // linger.
    Application->SetHint(item ? GetLongHint(item->Hint()) : "");
  }
  INHERITED_MESSAGE(Message);
}

void TCustomForm::WMMeasureItem(TWMMeasureItem& Message) {
  // Owner-drawn menu items are measured by the menu. If it does not know the item, or the item
  // belongs to a control, the inherited handler takes over.
  if (Message.MeasureItemStruct && Message.MeasureItemStruct->CtlType == ODT_MENU && menu_ &&
      menu_->dispatchMeasureItem(*Message.MeasureItemStruct)) {
    Message.Result = 1;
    return;
  }
  INHERITED_MESSAGE(Message);
}

void TCustomForm::WMDrawItem(TWMDrawItem& Message) {
  if (Message.DrawItemStruct && Message.DrawItemStruct->CtlType == ODT_MENU && menu_ &&
      menu_->dispatchDrawItem(*Message.DrawItemStruct)) {
    Message.Result = 1;
    return;
  }
  INHERITED_MESSAGE(Message);
}

void TCustomForm::WMSysCommand(TWMSysCommand& Message) {
  // The system uses the low four bits for itself: 0xF012, a drag by the caption, becomes 0xF010,
  // which is SC_MOVE.
  UINT command = static_cast<UINT>(Message.CmdType) & 0xFFF0;
  // A form aligned to its parent must not be dragged out of place, so SC_MOVE is swallowed unless
  // the form is minimized.
  if (command != SC_MOVE || ComponentState().Contains(csDesigning) || Align() == alNone ||
      windowState_ == wsMinimized)
    INHERITED_MESSAGE(Message);
  // Minimizing or restoring an aligned form changes the room its neighbours have, so they are
  // aligned again.
  if ((command == SC_MINIMIZE || command == SC_RESTORE) && !ComponentState().Contains(csDesigning) &&
      Align() != alNone)
    RequestAlign();
}

void TCustomForm::WMGetMinMaxInfo(TWMGetMinMaxInfo& Message) {
  if (!ComponentState().Contains(csReading) && Message.MinMaxInfo) {
    MINMAXINFO& info = *Message.MinMaxInfo;
    TSizeConstraints* c = Constraints();
    // A constraint of 0 means no limit, and the system's own value stays in force.
    if (c->MinWidth() > 0) info.ptMinTrackSize.x = c->MinWidth();
    if (c->MinHeight() > 0) info.ptMinTrackSize.y = c->MinHeight();
    if (c->MaxWidth() > 0) info.ptMaxTrackSize.x = c->MaxWidth();
    if (c->MaxHeight() > 0) info.ptMaxTrackSize.y = c->MaxHeight();
    Integer minW = info.ptMinTrackSize.x, minH = info.ptMinTrackSize.y;
    Integer maxW = info.ptMaxTrackSize.x, maxH = info.ptMaxTrackSize.y;
    // The four limits go by reference, so the form can tighten them before they are written back.
    ConstrainedResize(minW, minH, maxW, maxH);
    info.ptMinTrackSize = Point(minW, minH);
    info.ptMaxTrackSize = Point(maxW, maxH);
  }
  INHERITED_MESSAGE(Message);
}

void TCustomForm::WMSize(TWMSize& Message) {
  // A form being destroyed must not align children that may be gone already.
  if (ComponentState().Contains(csDestroying)) return;
  INHERITED_MESSAGE(Message);
  if (clientHandle_) {
    // The MDI client fills what the aligned controls leave.
    TRect r = ClientRect();
    for (Integer i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (!c->Visible()) continue;
      switch (c->Align()) {
        // Each aligned control pushes its edge inwards: a tool bar at Top 0 with Height 30 makes
        // the client start at 30. Taking the largest or smallest edge lets stacked bars add up
        // whatever order they are in.
        case alTop: r.top = std::max(r.top, static_cast<LONG>(c->Top() + c->Height())); break;
        case alBottom: r.bottom = std::min(r.bottom, static_cast<LONG>(c->Top())); break;
        case alLeft: r.left = std::max(r.left, static_cast<LONG>(c->Left() + c->Width())); break;
        case alRight: r.right = std::min(r.right, static_cast<LONG>(c->Left())); break;
        default: break;
      }
    }
    SetWindowPos(clientHandle_, HWND_BOTTOM, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!ComponentState().Contains(csDesigning)) {
    // The field follows what the user did to the window. SetWindowState is not used, as it would
    // send the window another show command.
    switch (Message.SizeType) {
      case SIZE_MINIMIZED: windowState_ = wsMinimized; break;
      case SIZE_MAXIMIZED: windowState_ = wsMaximized; break;
      case SIZE_RESTORED: windowState_ = wsNormal; break;
      default: break;
    }
  }
}

void TCustomForm::WMDestroy(TWMDestroy& Message) {
  SendMessageA(WindowHandle(), WM_SETICON, ICON_BIG, 0);
  if (menu_ && formStyle_ != fsMDIChild) {
    ::SetMenu(WindowHandle(), nullptr);
    menu_->SetWindowHandle(nullptr);
  }
  INHERITED_MESSAGE(Message);
}

void TCustomForm::WMHelp(TMessage& Message) {
  auto* info = reinterpret_cast<HELPINFO*>(Message.LParam);
  if (!info || !Application) return;
  THelpContext context = 0;
  if (info->iContextType == HELPINFO_WINDOW) {
    // Climbs from the control that asked for help to the first parent with a help context. The
    // form's own context is the last resort, and with none at all nothing opens.
    for (TControl* c = FindControl(static_cast<HWND>(info->hItemHandle)); c && context == 0; c = c->Parent())
      context = c->HelpContext();
  }
  if (context == 0) context = HelpContext();
  if (context != 0) Application->HelpContext(context);
}

void TCustomForm::CMIconChanged(TMessage&) { applyIcon(); }

void TCustomForm::CMTextChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (formStyle_ == fsMDIChild && Application && Application->MainForm() && Application->MainForm()->ClientHandle())
    SendMessageA(Application->MainForm()->ClientHandle(), WM_MDIREFRESHMENU, 0, 0);
}

// Offers an action to the active control, then to the form, then depth-first to the visible
// controls, until one takes it. Offer selects between executing and updating, so both use the same
// order.
bool TCustomForm::offerAction(TBasicAction* Action, bool (TControl::*Offer)(TBasicAction*)) {
  std::function<bool(TWinControl*)> traverse = [&](TWinControl* container) {
    // A container that does not show is passed over together with everything in it.
    if (!container->Showing()) return false;
    for (Integer i = 0; i < container->ControlCount(); ++i) {
      TControl* c = container->Controls(i);
      if (c->Visible() && (c->*Offer)(Action)) return true;
      if (auto* w = dynamic_cast<TWinControl*>(c))
        if (traverse(w)) return true;
    }
    return false;
  };
  return (activeControl_ && (activeControl_->*Offer)(Action)) || (this->*Offer)(Action) || traverse(this);
}

void TCustomForm::CMActionExecute(TMessage& Message) {
  auto* action = reinterpret_cast<TBasicAction*>(Message.LParam);
  if (ComponentState().Contains(csDesigning) || !Showing() || !action) return;
  // The result 1 tells dispatchAction that the action was taken; otherwise it goes on to the main
  // form.
  if (offerAction(action, &TControl::ExecuteAction)) Message.Result = 1;
}

void TCustomForm::CMActionUpdate(TMessage& Message) {
  auto* action = reinterpret_cast<TBasicAction*>(Message.LParam);
  if (ComponentState().Contains(csDesigning) || !Showing() || !action) return;
  if (offerAction(action, &TControl::UpdateAction)) Message.Result = 1;
}

// Run by idleWork when the program has nothing else to do. Brings menu items and controls into
// line with their actions, so a slow OnUpdate handler is felt at each idle moment.
void TCustomForm::UpdateActions() {
  if (ComponentState().Contains(csDesigning) || !Showing()) return;
  InitiateAction();
  if (menu_)
    for (Integer i = 0; i < menu_->Items()->Count(); ++i) {
      TMenuItem* item = menu_->Items()->Items(i);
      if (item->Visible()) item->InitiateAction();
    }
  std::function<void(TWinControl*)> traverse = [&](TWinControl* container) {
    if (!container->Showing()) return;
    for (Integer i = 0; i < container->ControlCount(); ++i) {
      TControl* c = container->Controls(i);
      // Only controls that declare themselves action clients are asked, which keeps the idle pass
      // short.
      if (c->ControlStyle().Contains(csActionClient) && c->Visible()) c->InitiateAction();
      if (auto* w = dynamic_cast<TWinControl*>(c)) traverse(w);
    }
  };
  traverse(this);
}

// ---------------------------------------------------------------------------------------
// MDI.

TForm* TCustomForm::ActiveMDIChild() {
  if (formStyle_ != fsMDIForm || !clientHandle_) return nullptr;
  HWND h = reinterpret_cast<HWND>(SendMessageA(clientHandle_, WM_MDIGETACTIVE, 0, 0));
  return dynamic_cast<TForm*>(FindControl(h));
}

Integer TCustomForm::MDIChildCount() {
  if (formStyle_ != fsMDIForm || !clientHandle_ || !Screen) return 0;
  Integer n = 0;
  // Counts the forms in Screen's list instead of asking the client window, so a child counts from
  // the moment its style is set.
  for (Integer i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->FormStyle() == fsMDIChild) ++n;
  return n;
}

TForm* TCustomForm::MDIChildren(Integer I) {
  if (formStyle_ != fsMDIForm || !clientHandle_ || !Screen) return nullptr;
  for (Integer i = 0; i < Screen->FormCount(); ++i) {
    TForm* f = Screen->Forms(i);
    if (f->FormStyle() == fsMDIChild && I-- == 0) return f;
  }
  return nullptr;
}

void TCustomForm::ArrangeIcons() {
  if (formStyle_ == fsMDIForm && clientHandle_) SendMessageA(clientHandle_, WM_MDIICONARRANGE, 0, 0);
}

void TCustomForm::Cascade() {
  if (formStyle_ == fsMDIForm && clientHandle_) SendMessageA(clientHandle_, WM_MDICASCADE, 0, 0);
}

void TCustomForm::Tile() {
  if (formStyle_ == fsMDIForm && clientHandle_)
    SendMessageA(clientHandle_, WM_MDITILE, tileMode_ == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL, 0);
}

void TCustomForm::Next() {
  if (formStyle_ == fsMDIForm && clientHandle_) SendMessageA(clientHandle_, WM_MDINEXT, 0, 0);
}

void TCustomForm::Previous() {
  // A non-zero last argument turns WM_MDINEXT round to the previous child.
  if (formStyle_ == fsMDIForm && clientHandle_) SendMessageA(clientHandle_, WM_MDINEXT, 0, 1);
}

// ---------------------------------------------------------------------------------------
// Component model.

void TCustomForm::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // The form's non-visual components first, then its controls.
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (!c->HasParent()) Proc(c);
  }
  TScrollingWinControl::GetChildren(Proc, Root);
}

void TCustomForm::SetChildOrder(TComponent* Child, int Order) {
  if (dynamic_cast<TControl*>(Child)) {
    TScrollingWinControl::SetChildOrder(Child, Order);
    return;
  }
  // Non-visual components keep their order among the owner's components.
  int index = 0;
  for (int i = 0; i < ComponentCount() && Order > 0; ++i) {
    // Order counts components without a parent only, and index ends behind the last one passed.
    // With a button, a timer and a menu in the list, Order 1 skips the button, passes the timer
    // and gives index 2.
    if (!Components(i)->HasParent()) {
      --Order;
      index = i + 1;
    }
  }
  // Limits the index to the last place, and moves only components this form owns.
  if (Child->Owner() == this) Child->SetComponentIndex(std::min(index, ComponentCount() - 1));
}

void TCustomForm::ReadState(TReader* Reader) {
  // Controls get their stored places while alignment is off, so none is moved against a form that
  // does not have its final size yet. It comes back on after the client size is applied.
  DisableAlign();
  ScopeExit enableAlign([this] { EnableAlign(); });
  // Zero stands for not stored; the setters overwrite it if the description holds a client size.
  clientWidth_ = 0;
  clientHeight_ = 0;
  TScrollingWinControl::ReadState(Reader);
  // A stored client size wins over the stored window size.
  if (clientWidth_ > 0) TControl::SetClientWidth(clientWidth_);
  if (clientHeight_ > 0) TControl::SetClientHeight(clientHeight_);
}

void TCustomForm::Loaded() {
  TScrollingWinControl::Loaded();
  if (activeControl_) {
    TWinControl* control = activeControl_;
    // Set to null first, because SetActiveControl does nothing when the control is already the
    // active one. A control that cannot take the focus leaves the form without an active control.
    activeControl_ = nullptr;
    if (control->CanFocus()) SetActiveControl(control);
  }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // SetMenu also detaches the menu from the window, which clearing the field alone would not do.
  if (AComponent == menu_) SetMenu(nullptr);
  else if (AComponent == windowMenu_) windowMenu_ = nullptr;
  else if (AComponent == activeControl_) activeControl_ = nullptr;
  // Tested separately from the chain above, as the focused control is often the active one too.
  if (AComponent == focusedControl_) focusedControl_ = nullptr;
}

void TCustomForm::SetParent(TWinControl* AParent) {
  if (Parent() == AParent) return;
  // With and without a parent the window needs different styles, so it is made anew. A form that
  // loses its parent asks for that here.
  if (HandleAllocated()) DestroyHandle();
  TScrollingWinControl::SetParent(AParent);
  if (!AParent) UpdateControlState();
}

// =======================================================================================
// TMonitor and TScreen
// =======================================================================================

namespace {

// Asks the system at each call, so the bounds follow a change of resolution without any update of
// the TMonitor objects.
MONITORINFO monitorInfo(HMONITOR h) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(h, &info)) {
    // A monitor that went away: the primary screen and its work area.
    info.rcMonitor = Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    info.dwFlags = MONITORINFOF_PRIMARY;
  }
  return info;
}

BOOL CALLBACK collectMonitor(HMONITOR h, HDC, LPRECT, LPARAM data) {
  reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(h);
  return TRUE;
}

int CALLBACK collectFontFamily(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM data) {
  auto* names = reinterpret_cast<std::vector<std::string>*>(data);
  // Vertical variants ("@Font") are not offered.
  if (lf->lfFaceName[0] != '@') names->push_back(lf->lfFaceName);
  // A non-zero result asks for the next font.
  return 1;
}

// The cursors the class library draws itself: an arrow with one page (crDrag) or a pile of
// pages (crMultiDrag) under it.
HCURSOR makeDragCursor(bool multiple) {
  constexpr int size = 32;
  // AND mask 1 = transparent, XOR mask 1 = white over the transparent parts.
  BYTE andMask[size * size / 8];
  BYTE xorMask[size * size / 8];
  // Starts with a wholly transparent picture: AND bits set, XOR bits clear. Only the pixels drawn
  // below become visible.
  std::memset(andMask, 0xFF, sizeof andMask);
  std::memset(xorMask, 0x00, sizeof xorMask);
  auto set = [&](int x, int y, bool white) {
    // Points outside the picture are ignored, which keeps the writes inside the two masks.
    if (x < 0 || y < 0 || x >= size || y >= size) return;
    // One bit per pixel, row by row, the highest bit leftmost. The point (9, 1) is bit 41, which
    // is byte 5 and mask 0x40.
    int bit = y * size + x;
    andMask[bit / 8] &= static_cast<BYTE>(~(0x80 >> (bit % 8)));
    if (white) xorMask[bit / 8] |= static_cast<BYTE>(0x80 >> (bit % 8));
    else xorMask[bit / 8] &= static_cast<BYTE>(~(0x80 >> (bit % 8)));
  };
  // The arrow: a right triangle with a black outline filled white.
  for (int y = 0; y < 12; ++y) {
    // The arrow widens from one pixel in row 0 to eight in row 11, where 11 * 7 / 11 gives 7. Its
    // first and last columns and its bottom row are black.
    int width = y * 7 / 11;
    for (int x = 0; x <= width; ++x) set(x, y, !(x == 0 || x == width || y == 11));
  }
  // The page(s): a black frame filled white below and right of the arrow's point.
  auto page = [&](int left, int top) {
    for (int y = top; y < top + 10; ++y)
      for (int x = left; x < left + 8; ++x) set(x, y, !(y == top || y == top + 9 || x == left || x == left + 7));
  };
  // The rear page is drawn first, so the front one covers the part where they overlap.
  if (multiple) page(12, 14);
  page(9, 17);
  // The hot spot is at (0, 0), the tip of the arrow.
  return CreateCursor(programInstance(), 0, 0, size, size, andMask, xorMask);
}

// The system cursor each built-in id stands for.
LPCSTR systemCursorOf(Integer id) {
  switch (id) {
    case crDefault:
    case crArrow: return IDC_ARROW;
    case crCross: return IDC_CROSS;
    case crIBeam: return IDC_IBEAM;
    case crSizeNESW: return IDC_SIZENESW;
    case crSizeNS:
    case crVSplit: return IDC_SIZENS;
    case crSizeNWSE: return IDC_SIZENWSE;
    case crSizeWE:
    case crHSplit: return IDC_SIZEWE;
    case crUpArrow: return IDC_UPARROW;
    case crHourGlass: return IDC_WAIT;
    case crNoDrop:
    case crNo: return IDC_NO;
    case crSQLWait:
    case crAppStart: return IDC_APPSTARTING;
    case crHelp: return IDC_HELP;
    case crHandPoint: return IDC_HAND;
    case crSizeAll: return IDC_SIZEALL;
    // Ids without a system cursor return null, and TScreen::Cursors then uses the default arrow.
    default: return nullptr;
  }
}

// Finds a form by name for references between roots in form descriptions.
TComponent* findGlobalForm(const std::string& Name) {
  if (!Screen) return nullptr;
  for (Integer i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* f = Screen->CustomForms(i);
    // Inline components are passed over, since their names are unique only within their owner. The
    // comparison ignores case.
    if (!f->ComponentState().Contains(csInline) && SameText(f->Name(), Name)) return f;
  }
  return nullptr;
}

}  // namespace

TRect TMonitor::BoundsRect() const { return monitorInfo(handle_).rcMonitor; }

TRect TMonitor::WorkareaRect() const { return monitorInfo(handle_).rcWork; }

bool TMonitor::Primary() const { return (monitorInfo(handle_).dwFlags & MONITORINFOF_PRIMARY) != 0; }

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {
  HDC dc = GetDC(nullptr);
  pixelsPerInch_ = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  hintFont_ = std::make_unique<TFont>();
  iconFont_ = std::make_unique<TFont>();
  menuFont_ = std::make_unique<TFont>();
  loadSystemFonts();
  defaultKbLayout_ = GetKeyboardLayout(0);
  defaultCursor_ = LoadCursorA(nullptr, IDC_ARROW);
  // The drag cursors go into the same table as the program's own, so Cursors finds them first and
  // SetCursors can replace them.
  cursors_.push_back({crDrag, makeDragCursor(false)});
  cursors_.push_back({crMultiDrag, makeDragCursor(true)});
}

TScreen::~TScreen() {
  // The table owns its handles. The default arrow is a shared system cursor and is not destroyed.
  for (auto& entry : cursors_) DestroyCursor(entry.second);
  cursors_.clear();
}

void TScreen::loadSystemFonts() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  // If the system does not answer, the fonts keep the faces they have and only the colours below
  // are set.
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    hintFont_->SetHandle(CreateFontIndirectA(&metrics.lfStatusFont));
    menuFont_->SetHandle(CreateFontIndirectA(&metrics.lfMenuFont));
  }
  hintFont_->SetColor(clInfoText);
  menuFont_->SetColor(clMenuText);
  LOGFONTA iconFont{};
  if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof iconFont, &iconFont, 0))
    iconFont_->SetHandle(CreateFontIndirectA(&iconFont));
}

void TScreen::ResetFonts() {
  loadSystemFonts();
  // The list is built again at the next call of Fonts. The list object returned earlier is deleted
  // here, so callers must not keep its pointer over a settings change.
  fonts_.reset();
}

TStrings* TScreen::Fonts() {
  if (!fonts_) {
    std::vector<std::string> names;
    HDC dc = GetDC(nullptr);
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // The default character set can report a family once for each set it supports, so names may
    // come several times.
    EnumFontFamiliesExA(dc, &lf, collectFontFamily, reinterpret_cast<LPARAM>(&names), 0);
    ReleaseDC(nullptr, dc);
    fonts_ = std::make_unique<TStringList>();
    // Duplicates are ignored only in a sorted list, so the order has to be set before the names
    // are added.
    fonts_->SetSorted(true);
    fonts_->SetDuplicates(dupIgnore);
    for (const std::string& n : names) fonts_->Add(n);
  }
  return fonts_.get();
}

TRect TScreen::DesktopRect() const {
  return Bounds(DesktopLeft(), DesktopTop(), DesktopWidth(), DesktopHeight());
}

TRect TScreen::WorkAreaRect() const {
  RECT r{0, 0, 0, 0};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

void TScreen::enumMonitors() {
  std::vector<HMONITOR> handles;
  EnumDisplayMonitors(nullptr, nullptr, collectMonitor, reinterpret_cast<LPARAM>(&handles));
  // Monitors still attached keep their objects (callers may hold them); the others go.
  std::vector<std::unique_ptr<TMonitor>> kept;
  for (size_t i = 0; i < handles.size(); ++i) {
    auto it = std::find_if(monitors_.begin(), monitors_.end(),
                           [&](const std::unique_ptr<TMonitor>& m) { return m->Handle() == handles[i]; });
    if (it != monitors_.end()) {
      kept.push_back(std::move(*it));
      // The entry has been moved from and holds null, so it must leave the list before the next
      // search calls Handle() on it.
      monitors_.erase(it);
    } else {
      kept.push_back(std::make_unique<TMonitor>(handles[i], static_cast<Integer>(i)));
    }
  }
  // The monitors left in the old list are deleted by this assignment, and pointers to them end
  // here.
  monitors_ = std::move(kept);
}

Integer TScreen::MonitorCount() {
  // The list is made at the first question and kept. It is made again only when a lookup meets a
  // handle it does not know.
  if (monitors_.empty()) enumMonitors();
  return static_cast<Integer>(monitors_.size());
}

TMonitor* TScreen::Monitors(Integer Index) {
  if (monitors_.empty()) enumMonitors();
  if (Index < 0 || Index >= static_cast<Integer>(monitors_.size()))
    throw EListError(Format("List index out of bounds (%d)", {Index}));
  return monitors_[Index].get();
}

TMonitor* TScreen::PrimaryMonitor() {
  // If no monitor reports itself as primary, the first one is used; null only when there is none.
  for (Integer i = 0; i < MonitorCount(); ++i)
    if (monitors_[i]->Primary()) return monitors_[i].get();
  return MonitorCount() > 0 ? monitors_[0].get() : nullptr;
}

namespace {

DWORD monitorFlags(TMonitorDefaultTo d) {
  switch (d) {
    case mdNull: return MONITOR_DEFAULTTONULL;
    case mdPrimary: return MONITOR_DEFAULTTOPRIMARY;
    default: return MONITOR_DEFAULTTONEAREST;
  }
}

}  // namespace

TMonitor* TScreen::MonitorFromPoint(const TPoint& Point, TMonitorDefaultTo MonitorDefault) {
  HMONITOR h = ::MonitorFromPoint(Point, monitorFlags(MonitorDefault));
  // With mdNull the system may find no monitor, and the caller gets null.
  if (!h) return nullptr;
  // The first pass searches the known list, the second the renewed one. If the handle is still
  // missing, the monitor went away in the meantime and the result is null.
  for (int pass = 0; pass < 2; ++pass) {
    for (Integer i = 0; i < MonitorCount(); ++i)
      if (monitors_[i]->Handle() == h) return monitors_[i].get();
    enumMonitors();  // a monitor added since the list was made
  }
  return nullptr;
}

TMonitor* TScreen::MonitorFromRect(const TRect& Rect, TMonitorDefaultTo MonitorDefault) {
  HMONITOR h = ::MonitorFromRect(&Rect, monitorFlags(MonitorDefault));
  if (!h) return nullptr;
  // Two passes as in MonitorFromPoint, so that a newly attached monitor is found.
  for (int pass = 0; pass < 2; ++pass) {
    for (Integer i = 0; i < MonitorCount(); ++i)
      if (monitors_[i]->Handle() == h) return monitors_[i].get();
    enumMonitors();
  }
  return nullptr;
}

TMonitor* TScreen::MonitorFromWindow(HWND Handle, TMonitorDefaultTo MonitorDefault) {
  HMONITOR h = ::MonitorFromWindow(Handle, monitorFlags(MonitorDefault));
  if (!h) return nullptr;
  // A second pass over the renewed list finds a monitor attached since the first enumeration.
  for (int pass = 0; pass < 2; ++pass) {
    for (Integer i = 0; i < MonitorCount(); ++i)
      if (monitors_[i]->Handle() == h) return monitors_[i].get();
    enumMonitors();
  }
  return nullptr;
}

HCURSOR TScreen::Cursors(Integer Index) const {
  // A null cursor hides the pointer.
  if (Index == crNone) return nullptr;
  // The table comes before the built-in ids, so a program can replace a standard cursor by
  // registering its own under the same id.
  for (const auto& entry : cursors_)
    if (entry.first == Index) return entry.second;
  if (LPCSTR id = systemCursorOf(Index)) {
    if (HCURSOR c = LoadCursorA(nullptr, id)) return c;
  }
  return defaultCursor_;
}

// Screen takes over the handle and destroys it when it is replaced or at the end. A null handle
// removes the entry, which brings a built-in cursor of that id back.
void TScreen::SetCursors(Integer Index, HCURSOR Handle) {
  auto it = std::find_if(cursors_.begin(), cursors_.end(), [&](const auto& e) { return e.first == Index; });
  if (it != cursors_.end()) {
    // Setting the same handle again must not destroy it, since it stays in use.
    if (it->second != Handle) DestroyCursor(it->second);
    if (Handle) it->second = Handle;
    else cursors_.erase(it);
  } else if (Handle) {
    cursors_.push_back({Index, Handle});
  }
}

void TScreen::SetCursor(TCursor Value) {
  if (Value != cursor_) {
    cursor_ = Value;
    bool done = false;
    if (Value == crDefault) {
      // Back to the cursor of whatever is under the mouse: ask that window.
      POINT p;
      GetCursorPos(&p);
      HWND h = WindowFromPoint(p);
      // Only a window of this thread is asked. A message sent to another thread would wait for
      // that thread, which may be busy.
      if (h && GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) {
        // WM_SETCURSOR needs to know which part of the window the pointer is over, so the hit test
        // comes first.
        LRESULT code = SendMessageA(h, WM_NCHITTEST, 0, PointToLParam(p));
        SendMessageA(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(static_cast<WORD>(code), WM_MOUSEMOVE));
        done = true;
      }
    }
    // Reached for any cursor but the default, and for the default when the pointer is not over a
    // window of this thread.
    if (!done) ::SetCursor(Cursors(Value));
  }
  // Counted even when the value is unchanged. ShowModal compares the count to learn whether anyone
  // set the cursor while the dialog was open.
  ++cursorCount_;
}

// A form is registered while its constructor runs, before it is of its final class, so
// which forms are TForms is decided when asked.
Integer TScreen::FormCount() const {
  Integer n = 0;
  for (TCustomForm* f : customForms_)
    if (dynamic_cast<TForm*>(f)) ++n;
  return n;
}

TForm* TScreen::Forms(Integer Index) const {
  // Counts down over the TForm objects only. A negative index skips the search, and one that is
  // too high runs out of forms; both end in the exception.
  Integer n = Index;
  if (Index >= 0)
    for (TCustomForm* f : customForms_)
      if (auto* form = dynamic_cast<TForm*>(f))
        if (n-- == 0) return form;
  throw EListError(Format("List index out of bounds (%d)", {Index}));
}

TCustomForm* TScreen::CustomForms(Integer Index) const {
  if (Index < 0 || Index >= CustomFormCount()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return customForms_[Index];
}

void TScreen::addForm(TCustomForm* AForm) { customForms_.push_back(AForm); }

void TScreen::removeForm(TCustomForm* AForm) {
  customForms_.erase(std::remove(customForms_.begin(), customForms_.end(), AForm), customForms_.end());
  // ShowModal returns the focus to the forms in this list, so a form that goes must not stay in
  // it.
  saveFocusedList_.erase(std::remove(saveFocusedList_.begin(), saveFocusedList_.end(), AForm),
                         saveFocusedList_.end());
  if (activeCustomForm_ == AForm) activeCustomForm_ = nullptr;
  if (activeForm_ == AForm) activeForm_ = nullptr;
  if (focusedForm_ == AForm) focusedForm_ = nullptr;
  if (lastActiveCustomForm_ == AForm) lastActiveCustomForm_ = nullptr;
  // Found through the control's parents, so it works only while the form's controls are still
  // attached to it.
  if (activeControl_ && GetParentForm(activeControl_) == AForm) activeControl_ = nullptr;
  if (lastActiveControl_ && GetParentForm(lastActiveControl_) == AForm) lastActiveControl_ = nullptr;
}

void TScreen::moveToFront(TCustomForm* AForm) {
  auto it = std::find(customForms_.begin(), customForms_.end(), AForm);
  // A form that has already left the list is not put back.
  if (it != customForms_.end()) {
    customForms_.erase(it);
    customForms_.insert(customForms_.begin(), AForm);
  }
}

void TScreen::updateLastActive() {
  if (lastActiveCustomForm_ != activeCustomForm_) {
    // The last value is stored before the event runs, so a handler that comes back here does not
    // fire the same event again.
    lastActiveCustomForm_ = activeCustomForm_;
    if (onActiveFormChange_) onActiveFormChange_(this);
  }
  if (lastActiveControl_ != activeControl_) {
    lastActiveControl_ = activeControl_;
    if (onActiveControlChange_) onActiveControlChange_(this);
  }
}

// =======================================================================================
// TApplication
// =======================================================================================

namespace {

const char* kApplicationWindowClass = "TApplication";

std::string exeTitle() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name = ExtractFileName(path);
  // A Winelib program's module is "name.exe.so" or "name.exe".
  for (const char* ext : {".so", ".exe"}) {
    // The endings are tried in this order so that both come off: "name.exe.so" loses ".so" and
    // then ".exe". A name made of the ending alone is kept.
    size_t n = std::strlen(ext);
    if (name.size() > n && SameText(name.substr(name.size() - n), ext)) name.resize(name.size() - n);
  }
  return name;
}

}  // namespace

// The application window's procedure (WndProc catches every exception).
LRESULT CALLBACK TApplication::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages sent while the window is being created come before Application and handle_ are set,
  // and get the default handling.
  if (!Application || Application->handle_ != hwnd) return DefWindowProcA(hwnd, msg, wParam, lParam);
  TMessage message;
  message.Msg = msg;
  message.WParam = wParam;
  message.LParam = lParam;
  message.Result = 0;
  Application->WndProc(message);
  return message.Result;
}

RTL_BEGIN_CLASS(TApplication)
b.Property("HintColor", &TApplication::HintColor, &TApplication::SetHintColor).Default(clInfoBk);
b.Property("HintPause", &TApplication::HintPause, &TApplication::SetHintPause).Default(500);
b.Property("HintShortPause", &TApplication::HintShortPause, &TApplication::SetHintShortPause).Default(0);
b.Property("HintHidePause", &TApplication::HintHidePause, &TApplication::SetHintHidePause).Default(2500);
b.Property("ShowHint", &TApplication::ShowHint, &TApplication::SetShowHint).Default(true);
b.Property("Title", &TApplication::Title, &TApplication::SetTitle);
RTL_END_CLASS

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  hintWindowClass_ = THintWindow::StaticClass();
  icon_ = std::make_unique<TIcon>();
  // The title has to exist before createHandle, which uses it as the window's text.
  title_ = exeTitle();
  createHandle();
}

TApplication::~TApplication() {
  stopHintTimer();
  // Clears the hint's control before the forms go, so ControlDestroyed finds nothing left to
  // cancel.
  hintControl_ = nullptr;
  if (hintWindow_) {
    THintWindow* w = hintWindow_;
    // The pointer is cleared before the window is freed, so nothing reached during the deletion
    // can use it.
    hintWindow_ = nullptr;
    w->Free();
  }
  // The forms go next, while the application (and its window) still exists.
  DestroyComponents();
  if (handle_) {
    DestroyWindow(handle_);
    handle_ = nullptr;
  }
  if (comInitialized_) CoUninitialize();
}

void TApplication::createHandle() {
  WNDCLASSA wc{};
  // The class is registered once in the process. A second application object finds it and goes
  // straight to the window.
  if (!GetClassInfoA(programInstance(), kApplicationWindowClass, &wc)) {
    wc = WNDCLASSA{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = programInstance();
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kApplicationWindowClass;
    RegisterClassA(&wc);
  }
  SetLastError(ERROR_SUCCESS);
  // The window has no size and is not shown. It receives the timer, activation and settings
  // messages that belong to the program as a whole.
  handle_ = CreateWindowExA(0, kApplicationWindowClass, title_.c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                            nullptr, programInstance(), nullptr);
  if (!handle_) RaiseOSError("CreateWindowExA (application window)", GetLastError());
}

void TApplication::Initialize() {
  if (comInitialized_) return;
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // A repeated initialisation also succeeds and has to be matched by CoUninitialize. If the thread
  // already uses another threading model the call fails, and nothing is undone at the end.
  comInitialized_ = SUCCEEDED(hr);
}

std::string TApplication::Title() const { return title_; }

void TApplication::SetTitle(const std::string& Value) {
  title_ = Value;
  if (handle_) SetWindowTextA(handle_, Value.c_str());
}

std::string TApplication::ExeName() const {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

// Reference is the address of the program's form variable and may be null. The variable is null
// while the form is being created, and stays so if the creation throws.
void TApplication::CreateForm(TClass InstanceClass, void* Reference) {
  auto** ref = static_cast<TComponent**>(Reference);
  if (ref) *ref = nullptr;
  TComponent* instance = CreateComponent(InstanceClass, this);
  if (ref) *ref = instance;
  adoptMainForm(instance);
}

void TApplication::adoptMainForm(TComponent* Instance) {
  if (mainForm_) return;
  if (auto* form = dynamic_cast<TForm*>(Instance)) {
    // The main form's window has to exist early, because the CreateParams of the other forms makes
    // it their owner only if it does.
    form->HandleNeeded();
    mainForm_ = form;
  }
}

// ---------------------------------------------------------------------------------------
// The message loop.

bool TApplication::ProcessMessage(MSG& Msg) {
  // False means that the queue was empty, which is what sends HandleMessage to the idle work.
  if (!PeekQueuedMessage(Msg)) return false;
  if (Msg.message == WM_QUIT) {
    // terminated_ is set only here, when WM_QUIT is taken from the queue; the loops in Run and
    // ShowModal test it after each message.
    terminated_ = true;
    return true;
  }
  bool handled = false;
  try {
    if (onMessage_) onMessage_(Msg, handled);
    // The order decides who gets a message: a hint is cancelled even if OnMessage took the
    // message, then come the MDI keys, then the controls' own keys. Only what nobody claimed is
    // translated and dispatched.
    if (!IsHintMsg(Msg) && !handled && !IsMDIMsg(Msg) && !IsKeyMsg(Msg)) {
      TranslateMessage(&Msg);
      DispatchQueuedMessage(Msg);
    }
  } catch (...) {
    // An exception that comes out of a handler is reported and the loop lives on.
    HandleException(this);
  }
  return true;
}

void TApplication::ProcessMessages() {
  // Long calculations may call this very often. Shortly after the queue was found empty the call
  // returns without looking again, so a new message may wait up to that time. Release clears the
  // note to force a look.
  if (queueFoundEmptyAt != 0 && counterNow() - queueFoundEmptyAt < quietQueueTicks()) return;
  MSG msg;
  while (ProcessMessage(msg)) {
  }
  queueFoundEmptyAt = counterNow();
}

void TApplication::HandleMessage() {
  MSG msg;
  // Handles one message, or does the idle work, which may wait for the next.
  if (!ProcessMessage(msg)) Idle(msg);
}

void TApplication::Run() {
  running_ = true;
  {
    ScopeExit atEnd([&] { running_ = false; });
    if (mainForm_) {
      if (showMainForm_) {
        // A main form that is to start minimized goes through Minimize, which also takes the
        // stay-on-top forms down and fires OnMinimize.
        if (mainForm_->WindowState() == wsMinimized) Minimize();
        else mainForm_->SetVisible(true);
      }
      // Without a main form this loop is not entered and Run returns at once.
      do {
        try {
          HandleMessage();
        } catch (...) {
          HandleException(this);
        }
      } while (!terminated_);
    }
  }
}

// The quit message comes out of the queue after the messages already posted, so the program ends
// only when those have been handled.
void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  // A window that has captured the mouse comes first, and hears the key in place of the one with
  // the focus.
  HWND wnd = GetCapture();
  if (!wnd) {
    wnd = Msg.hwnd;
    // The MDI client window belongs to no control, so its keys go to the frame form.
    if (mainForm_ && mainForm_->ClientHandle() && wnd == mainForm_->ClientHandle()) {
      wnd = mainForm_->Handle();
    } else {
      // The nearest control window: a system child window (a combo box's edit) reports
      // through its control.
      HWND w = wnd;
      while (w && !FindControl(w)) w = GetParent(w);
      // If no parent belongs to a control either, the message's own window is asked.
      if (w) wnd = w;
    }
    // The control sees the key under its CN_ number before translation and can claim it by a
    // non-zero result, as an edit does with keys that would otherwise be shortcuts.
    return SendMessageA(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
  }
  // A window of this thread that holds the mouse (a drag in progress) hears the keys.
  if (GetWindowThreadProcessId(wnd, nullptr) == GetCurrentThreadId())
    return SendMessageA(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
  // Keys are not sent to a capturing window of another thread; the message is dispatched as usual.
  return false;
}

bool TApplication::IsHintMsg(const MSG& Msg) {
  if (hintWindow_ && hintWindow_->IsHintMsg(Msg)) CancelHint();
  // The message only removes the hint and is not used up, so the click or key still does its work.
  return false;
}

bool TApplication::IsMDIMsg(const MSG& Msg) {
  // MDI keys such as Ctrl+F4 are translated only while an MDI child is the active form.
  if (mainForm_ && mainForm_->FormStyle() == fsMDIForm && mainForm_->ClientHandle() && Screen &&
      Screen->ActiveForm() && Screen->ActiveForm()->FormStyle() == fsMDIChild)
    return TranslateMDISysAccel(mainForm_->ClientHandle(), const_cast<MSG*>(&Msg)) != FALSE;
  return false;
}

void TApplication::Idle(const MSG&) {
  // Waits for a message only if OnIdle left Done set. A handler that clears it is called again at
  // once and keeps the processor busy.
  if (idleWork()) WaitMessage();
}

void TApplication::DoApplicationIdle() { idleWork(); }

// The idle work; true when OnIdle left Done set (the loop may wait for a message).
bool TApplication::idleWork() {
  NotifyApplicationIdle();
  TControl* control = DoMouseIdle();
  // Cancels the hint when the pointer is over none of the program's controls.
  if (showHint_ && !mouseControl_) CancelHint();
  SetHint(GetLongHint(hintOf(control)));
  bool done = true;
  try {
    if (onIdle_) onIdle_(this, done);
    // The actions are left alone while OnIdle still has work to do.
    if (done && Screen) {
      // The actions of every form that shows and takes input.
      for (Integer i = 0; i < Screen->CustomFormCount(); ++i) {
        TCustomForm* form = Screen->CustomForms(i);
        // Forms that are hidden or disabled by a modal loop are passed over, as their actions
        // cannot be used.
        if (form->HandleAllocated() && IsWindowVisible(form->Handle()) && IsWindowEnabled(form->Handle()))
          form->UpdateActions();
      }
    }
  } catch (...) {
    HandleException(this);
  }
  return done;
}

TControl* TApplication::DoMouseIdle() {
  POINT p;
  GetCursorPos(&p);
  // Finds disabled controls as well, so that the hint text of a disabled button still reaches the
  // status line.
  TControl* result = FindDragTarget(p, true);
  if (result && result->ComponentState().Contains(csDesigning)) result = nullptr;
  TControl* capture = GetCaptureControl();
  if (mouseControl_ != result) {
    // While a control holds the mouse only it hears that the mouse left or came back.
    if ((mouseControl_ && !capture) || (capture && mouseControl_ == capture))
      mouseControl_->Perform(CM_MOUSELEAVE, 0, 0);
    // The new control is stored between the two messages, so the handler of the second already
    // finds it. ControlDestroyed clears the field if the control dies.
    mouseControl_ = result;
    if ((mouseControl_ && !capture) || (capture && mouseControl_ == capture))
      mouseControl_->Perform(CM_MOUSEENTER, 0, 0);
  }
  return result;
}

void TApplication::ControlDestroyed(TControl* Control) {
  // A control that is being destroyed is dropped from the application's own pointers, which the
  // idle work and the message loop would otherwise use again.
  if (mainForm_ == Control) mainForm_ = nullptr;
  if (mouseControl_ == Control) mouseControl_ = nullptr;
  // The hint goes with its control: left on the screen it would outlive every way of
  // cancelling it, and the window the system activates when the control's form goes.
  if (hintControl_ == Control) CancelHint();
}

// ---------------------------------------------------------------------------------------
// The application window.

int TApplication::HookMainWindow(TWindowHook Hook) {
  // The id is the only way to take the hook out again, so the caller has to keep it.
  int id = nextHookId_++;
  windowHooks_.push_back({id, std::move(Hook)});
  return id;
}

void TApplication::UnhookMainWindow(int Id) {
  windowHooks_.erase(std::remove_if(windowHooks_.begin(), windowHooks_.end(), [&](const auto& h) { return h.first == Id; }),
                     windowHooks_.end());
}

void TApplication::WndProc(TMessage& Message) {
  try {
    // Goes through a copy, because a hook may add or remove hooks while it runs. The first one
    // that returns true ends the handling.
    for (auto& hook : std::vector<std::pair<int, TWindowHook>>(windowHooks_))
      if (hook.second(Message)) return;
    switch (Message.Msg) {
      case WM_TIMER:
        if (Message.WParam == kHintTimerId) {
          hintTimerExpired();
          return;
        }
        break;
      case WM_ACTIVATEAPP:
        setActive(Message.WParam != 0);
        break;
      case WM_CLOSE:
        if (mainForm_) mainForm_->Close();
        // Returns without the default handling, which would destroy the application window. The
        // main form decides whether the program ends.
        return;
      case WM_SYSCOMMAND:
        switch (Message.WParam & 0xFFF0) {
          case SC_MINIMIZE: Minimize(); return;
          case SC_RESTORE: Restore(); return;
        }
        break;
      case WM_SETTINGCHANGE:
        if (Mouse) Mouse->SettingChanged(static_cast<Integer>(Message.WParam));
        if (updateFormatSettings_) GetFormatSettings();
        if (Screen) Screen->ResetFonts();
        break;
      case WM_QUERYENDSESSION:
        // The application window agrees to the end of the session; the forms answer for themselves
        // in WMQueryEndSession.
        Message.Result = 1;
        return;
      case CM_APPKEYDOWN: {
        // A key no control took: the main form's shortcuts.
        TWMKey& key = reinterpret_cast<TWMKey&>(Message);
        if (mainForm_ && mainForm_->HandleAllocated() && IsWindowEnabled(mainForm_->Handle()) &&
            mainForm_->IsShortCut(key))
          Message.Result = 1;
        return;
      }
      case CM_APPSYSCOMMAND:
        if (mainForm_ && mainForm_->HandleAllocated() && IsWindowEnabled(mainForm_->Handle())) {
          // A system command that no other window took, such as a menu key, is passed to the main
          // form if it takes input.
          SendMessageA(mainForm_->Handle(), WM_SYSCOMMAND, Message.WParam, Message.LParam);
          Message.Result = 1;
        }
        return;
      case CM_ACTIONEXECUTE:
      case CM_ACTIONUPDATE:
        Message.Result = 0;
        return;
    }
    Message.Result = DefWindowProcA(handle_, Message.Msg, Message.WParam, Message.LParam);
  } catch (...) {
    HandleException(this);
  }
}

void TApplication::setActive(bool Value) {
  if (active_ == Value) return;
  active_ = Value;
  if (Value) {
    if (onActivate_) onActivate_(this);
  } else {
    // A hint window must not stay above the windows of another program.
    CancelHint();
    if (onDeactivate_) onDeactivate_(this);
  }
}

void TApplication::BringToFront() {
  HWND h = ActiveFormHandle();
  if (h) SetForegroundWindow(h);
}

// Looks for the best window to own a box or to bring forward: the active window if it belongs to a
// control, then Screen's active form, then the main form. Null if none has a window.
HWND TApplication::ActiveFormHandle() {
  HWND active = GetActiveWindow();
  if (active && FindControl(active)) return active;
  if (Screen && Screen->ActiveCustomForm() && Screen->ActiveCustomForm()->HandleAllocated())
    return Screen->ActiveCustomForm()->Handle();
  if (mainForm_ && mainForm_->HandleAllocated()) return mainForm_->Handle();
  return nullptr;
}

void TApplication::Minimize() {
  if (!mainForm_ || !mainForm_->HandleAllocated() || IsIconic(mainForm_->Handle())) return;
  // Stay-on-top is taken off before the program is minimized; Restore sets it again after the main
  // form is back.
  NormalizeTopMosts();
  ShowWindow(mainForm_->Handle(), SW_MINIMIZE);
  if (onMinimize_) onMinimize_(this);
}

void TApplication::Restore() {
  if (!mainForm_ || !mainForm_->HandleAllocated() || !IsIconic(mainForm_->Handle())) return;
  ShowWindow(mainForm_->Handle(), SW_RESTORE);
  RestoreTopMosts();
  if (onRestore_) onRestore_(this);
}

void TApplication::NormalizeTopMosts() {
  if (!Screen) return;
  for (Integer i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* f = Screen->CustomForms(i);
    // Only forms that already have a window are changed; the others get the right style when
    // theirs is made.
    if (f->FormStyle() == fsStayOnTop && f->HandleAllocated())
      SetWindowPos(f->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TApplication::RestoreTopMosts() {
  if (!Screen) return;
  for (Integer i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* f = Screen->CustomForms(i);
    if (f->FormStyle() == fsStayOnTop && f->HandleAllocated())
      SetWindowPos(f->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TApplication::ModalStarted() {
  ++modalLevel_;
  // Only the outermost modal form fires the event; one opened from another modal form just raises
  // the level.
  if (modalLevel_ == 1 && onModalBegin_) onModalBegin_(this);
}

void TApplication::ModalFinished() {
  --modalLevel_;
  if (modalLevel_ == 0 && onModalEnd_) onModalEnd_(this);
}

// ---------------------------------------------------------------------------------------
// Exceptions and message boxes.

void TApplication::HandleException(TObject* Sender) {
  // A control that threw during a drag may still hold the mouse, and the message box could not be
  // clicked.
  if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  std::exception_ptr current = std::current_exception();
  // The exception is taken from the running catch block, so a call from anywhere else does
  // nothing.
  if (!current) return;
  auto report = [&](const Exception& e) {
    if (onException_) onException_(Sender, e);
    else ShowException(e);
  };
  try {
    // Thrown again to sort it by type. EAbort comes first, since it is meant to end an operation
    // in silence; other types are wrapped in an Exception so that OnException receives one kind
    // only.
    std::rethrow_exception(current);
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    report(e);
  } catch (const std::exception& e) {
    report(Exception(e.what()));
  } catch (...) {
    report(Exception("An unknown exception occurred"));
  }
}

void TApplication::ShowException(const Exception& E) {
  std::string text = E.Message();
  // A message that does not end in punctuation gets a full stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  MessageBox(text, Title().c_str(), MB_OK | MB_ICONSTOP);
}

Integer TApplication::MessageBox(const std::string& Text, const char* Caption, Integer Flags) {
  // A null Caption stands for the application's title.
  std::string caption = Caption ? Caption : Title();
  // A hook takes the place of the box entirely, so no windows are disabled.
  if (messageBoxHook()) return messageBoxHook()(Text, caption, Flags);
  // The owner is looked up before the windows are disabled, while the activation is still as the
  // user left it.
  HWND active = ActiveFormHandle();
  TTaskWindowList windows = DisableTaskWindows(nullptr);
  Integer result = 0;
  {
    displayfocus::TBoxShown shown;
    result = ::MessageBoxA(active, Text.c_str(), caption.c_str(), static_cast<UINT>(Flags));
  }
  EnableTaskWindows(windows);
  // Comes after the windows are enabled, and only if the owner survived the box.
  if (active && IsWindow(active)) SetActiveWindow(active);
  return result;
}

// ---------------------------------------------------------------------------------------
// Hints.

void TApplication::SetHint(const std::string& Value) {
  // The idle work calls this again and again with the same text, and only a change fires the
  // event.
  if (hint_ == Value) return;
  hint_ = Value;
  if (onHint_) {
    onHint_(this);
    return;
  }
  // Without a handler the hint goes to whichever control of the active form takes it.
  std::unique_ptr<THintAction> action(New<THintAction>(this));
  action->SetHint(Value);
  action->Execute();
}

void TApplication::SetHintColor(TColor Value) {
  hintColor_ = Value;
  if (hintWindow_) hintWindow_->SetColor(Value);
}

void TApplication::SetShowHint(bool Value) {
  if (showHint_ == Value) return;
  showHint_ = Value;
  if (!Value) {
    CancelHint();
    if (hintWindow_) {
      THintWindow* w = hintWindow_;
      // Cleared before the window is freed; ActivateHint makes a new one when hints are switched
      // on again.
      hintWindow_ = nullptr;
      w->Free();
    }
  }
}

void TApplication::startHintTimer(UINT Pause, bool ShowMode) {
  stopHintTimer();
  // Tells hintTimerExpired what the single timer was running for: true to show a hint, false to
  // hide it.
  hintTimerShowMode_ = ShowMode;
  // A pause of 0 is raised to 1. If no timer can be had, a hint waiting to show appears at once,
  // while one waiting to hide stays until something cancels it.
  if (handle_ && SetTimer(handle_, kHintTimerId, std::max<UINT>(Pause, 1), nullptr)) hintTimerRunning_ = true;
  else if (ShowMode) hintTimerExpired();
}

void TApplication::stopHintTimer() {
  if (hintTimerRunning_ && handle_) KillTimer(handle_, kHintTimerId);
  hintTimerRunning_ = false;
}

void TApplication::hintTimerExpired() {
  // A system timer repeats until it is killed, and each start is meant to fire once.
  stopHintTimer();
  if (hintTimerShowMode_) {
    POINT p;
    GetCursorPos(&p);
    ActivateHint(p);
  } else {
    // hintControl_ is kept on purpose. HintMouseMessage then sees the same control and does not
    // show the hint again while the pointer rests in its area, though the next control waits the
    // full pause.
    hintActive_ = false;
    HideHint();
  }
}

void TApplication::HideHint() {
  if (hintWindow_ && hintWindow_->HandleAllocated() && IsWindowVisible(hintWindow_->Handle()))
    ShowWindow(hintWindow_->Handle(), SW_HIDE);
}

void TApplication::CancelHint() {
  // Without a hint control neither a hint nor a timer is pending.
  if (!hintControl_) return;
  HideHint();
  hintControl_ = nullptr;
  hintActive_ = false;
  stopHintTimer();
}

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  if (!showHint_) return;
  // The mouse position comes relative to Control, while the search for the target needs screen
  // coordinates.
  TPoint pos = Control->ClientToScreen(SmallPointToPoint(reinterpret_cast<TWMMouse&>(Message).Pos));
  TControl* newHintControl = hintControlOf(hintTargetAt(pos));
  if (!newHintControl || !newHintControl->ShowHint()) {
    CancelHint();
    return;
  }
  // A new pause starts for another control, or when the pointer leaves the area the current hint
  // is good for, which lets one control show different hints for its parts.
  if (newHintControl != hintControl_ || !PtInRect(hintCursorRect_, pos)) {
    bool wasActive = hintActive_;
    // While a hint is showing, the next one comes after the short pause, so moving along a tool
    // bar reads fluently.
    Integer pause = wasActive ? hintShortPause_ : hintPause_;
    // The control gets the address of the pause and may change it. A negative result is taken as 0
    // below.
    newHintControl->Perform(CM_HINTSHOWPAUSE, wasActive ? 1 : 0, reinterpret_cast<LPARAM>(&pause));
    hintControl_ = newHintControl;
    hintActive_ = wasActive;
    startHintTimer(static_cast<UINT>(std::max(pause, 0)), true);
  }
}

void TApplication::ActivateHint(const TPoint& CursorPos) {
  stopHintTimer();
  if (!hintControl_ || !showHint_) return;
  THintInfo info;
  info.HintControl = hintControl_;
  info.HintWindowClass = hintWindowClass_;
  info.HintPos = CursorPos;
  // Puts the hint below the pointer: with a cursor 32 pixels high it starts 24 pixels under the
  // hot spot.
  info.HintPos.y += GetSystemMetrics(SM_CYCURSOR) * 3 / 4;
  info.HintMaxWidth = Screen ? Screen->Width() : 800;
  info.HintColor = hintColor_;
  // The bounds are relative to the parent and are mapped to the screen below. A control without a
  // parent takes its window's rectangle instead.
  info.CursorRect = hintControl_->BoundsRect();
  if (TWinControl* parent = hintControl_->Parent()) {
    if (parent->HandleAllocated())
      MapWindowPoints(parent->Handle(), nullptr, reinterpret_cast<POINT*>(&info.CursorRect), 2);
  } else if (auto* w = dynamic_cast<TWinControl*>(hintControl_); w && w->HandleAllocated()) {
    GetWindowRect(w->Handle(), &info.CursorRect);
  }
  info.CursorPos = hintControl_->ScreenToClient(CursorPos);
  info.HintStr = GetShortHint(hintOf(hintControl_));
  info.ReshowTimeout = 0;
  info.HideTimeout = hintHidePause_;
  // The control may change anything in info, or refuse the hint with a non-zero result. OnShowHint
  // is asked only if the control agreed.
  bool canShow = hintControl_->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (canShow && onShowHint_) onShowHint_(info.HintStr, canShow, info);
  // The handlers above may have cancelled the hint, which clears hintControl_, so it is tested
  // again.
  hintActive_ = canShow && hintControl_;
  if (hintActive_ && !info.HintStr.empty()) {
    TClass windowClass = info.HintWindowClass ? info.HintWindowClass : THintWindow::StaticClass();
    // The hint window is kept between hints and replaced only when a control asks for another
    // class.
    if (!hintWindow_ || hintWindow_->ClassType() != windowClass) {
      if (hintWindow_) hintWindow_->Free();
      hintWindow_ = static_cast<THintWindow*>(windowClass->CreateInstance(this));
    }
    hintWindow_->SetColor(info.HintColor);
    TRect r = hintWindow_->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    // The size is worked out first and then moved to the place asked for.
    OffsetRect(r, info.HintPos.x, info.HintPos.y);
    hintWindow_->ActivateHintData(r, info.HintStr, info.HintData);
    hintCursorRect_ = info.CursorRect;
    // A reshow time takes precedence: the hint is asked for again after it, so its text can follow
    // changing data. Otherwise the timer hides the hint.
    if (info.ReshowTimeout > 0) startHintTimer(static_cast<UINT>(info.ReshowTimeout), true);
    else if (info.HideTimeout > 0) startHintTimer(static_cast<UINT>(info.HideTimeout), false);
    return;
  }
  // Nothing was shown, but a control may still ask to be tried again later.
  if (info.ReshowTimeout > 0) startHintTimer(static_cast<UINT>(info.ReshowTimeout), true);
  else CancelHint();
}

// ---------------------------------------------------------------------------------------
// Actions and help.

bool TApplication::ExecuteAction(TBasicAction* Action) {
  bool handled = false;
  if (onActionExecute_) onActionExecute_(Action, handled);
  return handled;
}

bool TApplication::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (onActionUpdate_) onActionUpdate_(Action, handled);
  return handled;
}

namespace {

// Offers an action to the active form's controls, then the main form's.
bool dispatchAction(UINT Msg, TBasicAction* Action) {
  if (!Screen || !Application) return false;
  TCustomForm* form = Screen->ActiveCustomForm();
  if (form && form->Perform(Msg, 0, reinterpret_cast<LPARAM>(Action)) == 1) return true;
  TForm* main = Application->MainForm();
  // The main form is skipped if it is the active one, as it has just been asked.
  return main && main != form && main->Perform(Msg, 0, reinterpret_cast<LPARAM>(Action)) == 1;
}

}  // namespace

bool TApplication::HelpCommand(Integer Command, NativeInt Data) {
  if (onHelp_) {
    // The handler may clear this to say that it has dealt with the request, and its result is then
    // final. Left set, the help file is opened.
    bool callHelp = true;
    bool result = onHelp_(static_cast<Word>(Command), Data, callHelp);
    if (!callHelp) return result;
  }
  if (helpFile_.empty()) return false;
  // The help window belongs to the main form, or to the application window while there is none.
  HWND owner = mainForm_ && mainForm_->HandleAllocated() ? mainForm_->Handle() : handle_;
  return WinHelpA(owner, helpFile_.c_str(), static_cast<UINT>(Command), static_cast<ULONG_PTR>(Data)) != FALSE;
}

bool TApplication::HelpContext(THelpContext Context) { return HelpCommand(HELP_CONTEXT, Context); }

bool TApplication::HelpKeyword(const std::string& Keyword) {
  return HelpCommand(HELP_KEY, reinterpret_cast<NativeInt>(Keyword.c_str()));
}

// =======================================================================================
// Class descriptors
// =======================================================================================

RTL_IMPLEMENT_CLASS(TCustomFrame)

RTL_BEGIN_CLASS(TFrame)
using T = TFrame;
publishScrollingContainer(b);
PUBLISH(ParentColor).Default(true);
RTL_END_CLASS

RTL_BEGIN_CLASS(TForm)
b.Property("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl);
b.Property("Align", &TForm::Align, &TForm::SetAlign).Default(alNone);
b.Property("AlphaBlend", &TForm::AlphaBlend, &TForm::SetAlphaBlend).Default(false);
b.Property("AlphaBlendValue", &TForm::AlphaBlendValue, &TForm::SetAlphaBlendValue).Default(255);
b.Property("Anchors", &TForm::Anchors, &TForm::SetAnchors).Default(TAnchors{akLeft, akTop});
b.Property("AutoScroll", &TForm::AutoScroll, &TForm::SetAutoScroll).Default(true);
b.Property("AutoSize", &TForm::AutoSize, &TForm::SetAutoSize).Default(false);
b.Property("BiDiMode", &TForm::BiDiMode, &TForm::SetBiDiMode).Stored(&TForm::IsBiDiModeStored);
b.Property("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons)
    .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
b.Property("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle).Default(bsSizeable);
b.Property("BorderWidth", &TForm::BorderWidth, &TForm::SetBorderWidth).Default(0);
b.Property("Caption", &TForm::Caption, &TForm::SetCaption).Stored(&TForm::IsCaptionStored);
// While a description is read, the setters of both client sizes keep the values for ReadState to
// apply.
b.Property("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight).Stored(&TForm::IsClientSizeStored);
b.Property("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth).Stored(&TForm::IsClientSizeStored);
b.Property("Color", &TForm::Color, &TForm::SetColor).Default(clBtnFace).Stored(&TForm::IsColorStored);
b.Property("TransparentColor", &TForm::TransparentColor, &TForm::SetTransparentColor).Default(false);
b.Property("TransparentColorValue", &TForm::TransparentColorValue, &TForm::SetTransparentColorValue)
    .Default(clBlack);
b.Property("Constraints", &TForm::Constraints, &TForm::SetConstraints);
b.Property("Ctl3D", &TForm::Ctl3D, &TForm::SetCtl3D).Default(true);
b.Property("DefaultMonitor", &TForm::DefaultMonitor, &TForm::SetDefaultMonitor).Default(dmActiveForm);
b.Property("DragKind", &TForm::DragKind, &TForm::SetDragKind).Default(dkDrag);
b.Property("DragMode", &TForm::DragMode, &TForm::SetDragMode).Default(dmManual);
b.Property("Enabled", &TForm::Enabled, &TForm::SetEnabled).Default(true);
b.Property("ParentFont", &TForm::ParentFont, &TForm::SetParentFont).Default(false);
b.Property("Font", &TForm::Font, &TForm::SetFont).Stored(&TForm::IsFontStored);
b.Property("FormStyle", &TForm::FormStyle, &TForm::SetFormStyle).Default(fsNormal);
b.Property("HelpFile", &TForm::HelpFile, &TForm::SetHelpFile);
b.Property("HorzScrollBar", &TForm::HorzScrollBar, &TForm::SetHorzScrollBar);
b.Property("Icon", &TForm::Icon, &TForm::SetIcon).Stored(&TForm::IsIconStored);
b.Property("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview).Default(false);
b.Property("Menu", &TForm::Menu, &TForm::SetMenu);
b.Property("OldCreateOrder", &TForm::OldCreateOrder, &TForm::SetOldCreateOrder);
b.Property("ParentBiDiMode", &TForm::ParentBiDiMode, &TForm::SetParentBiDiMode).Default(true);
b.Property("PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch);
b.Property("PopupMenu", &TForm::PopupMenu, &TForm::SetPopupMenu);
b.Property("Position", &TForm::Position, &TForm::SetPosition).Default(poDesigned);
b.Property("PrintScale", &TForm::PrintScale, &TForm::SetPrintScale).Default(poProportional);
b.Property("Scaled", &TForm::Scaled, &TForm::SetScaled).Default(true);
// The stored height is returned only while the form is being read; afterwards the property is
// measured from the font.
b.Property("TextHeight", &TForm::TextHeight, &TForm::SetTextHeight);
b.Property("ScreenSnap", &TForm::ScreenSnap, &TForm::SetScreenSnap).Default(false);
b.Property("ShowHint", &TForm::ShowHint, &TForm::SetShowHint).Stored(&TForm::IsShowHintStored);
b.Property("SnapBuffer", &TForm::SnapBuffer, &TForm::SetSnapBuffer).Default(10);
b.Property("VertScrollBar", &TForm::VertScrollBar, &TForm::SetVertScrollBar);
// A stored True is held back by SetVisible while the form loads, and AfterConstruction shows the
// form.
b.Property("Visible", &TForm::Visible, &TForm::SetVisible).Default(false);
// A state read before the window exists is applied by CreateParams and again when the form is
// first shown.
b.Property("WindowState", &TForm::WindowState, &TForm::SetWindowState).Default(wsNormal);
b.Property("WindowMenu", &TForm::WindowMenu, &TForm::SetWindowMenu);
b.Property("OnActivate", &TForm::OnActivate, &TForm::SetOnActivate);
b.Property("OnCanResize", &TForm::OnCanResize, &TForm::SetOnCanResize);
b.Property("OnClick", &TForm::OnClick, &TForm::SetOnClick).Stored(&TForm::IsOnClickStored);
b.Property("OnClose", &TForm::OnClose, &TForm::SetOnClose);
b.Property("OnCloseQuery", &TForm::OnCloseQuery, &TForm::SetOnCloseQuery);
b.Property("OnConstrainedResize", &TForm::OnConstrainedResize, &TForm::SetOnConstrainedResize);
b.Property("OnContextPopup", &TForm::OnContextPopup, &TForm::SetOnContextPopup);
b.Property("OnCreate", &TForm::OnCreate, &TForm::SetOnCreate);
b.Property("OnDblClick", &TForm::OnDblClick, &TForm::SetOnDblClick);
b.Property("OnDestroy", &TForm::OnDestroy, &TForm::SetOnDestroy);
b.Property("OnDeactivate", &TForm::OnDeactivate, &TForm::SetOnDeactivate);
b.Property("OnHelp", &TForm::OnHelp, &TForm::SetOnHelp);
b.Property("OnHide", &TForm::OnHide, &TForm::SetOnHide);
b.Property("OnMouseWheelDown", &TForm::OnMouseWheelDown, &TForm::SetOnMouseWheelDown);
b.Property("OnMouseWheelUp", &TForm::OnMouseWheelUp, &TForm::SetOnMouseWheelUp);
b.Property("OnMouseWheel", &TForm::OnMouseWheel, &TForm::SetOnMouseWheel);
publishDragEvents(b);
publishKeyEvents(b);
publishMouseEvents(b);
b.Property("OnPaint", &TForm::OnPaint, &TForm::SetOnPaint);
b.Property("OnResize", &TForm::OnResize, &TForm::SetOnResize);
b.Property("OnShortCut", &TForm::OnShortCut, &TForm::SetOnShortCut);
b.Property("OnShow", &TForm::OnShow, &TForm::SetOnShow);
RTL_END_CLASS

RTL_IMPLEMENT_CLASS(TMonitor)
RTL_IMPLEMENT_CLASS(TScreen)

// =======================================================================================
// Unit start and end
// =======================================================================================

namespace FormsUnit {

void Initialize() {
  // Screen comes first, as forms register with it and read its resolution as they are made.
  Screen = new TScreen(nullptr);
  Application = new TApplication(nullptr);
  Application->SetShowHint(true);
  // Exceptions caught in the window procedures of other units reach the application's
  // handler, as those of the controls do.
  ApplicationHandleExceptionHook = [](const Exception& E) {
    // EAbort ends an operation without a message, here as in HandleException.
    if (!Application || dynamic_cast<const EAbort*>(&E)) return;
    if (Application->OnException()) Application->OnException()(Application, E);
    else Application->ShowException(E);
  };
  // The actions unit reaches the application and the forms only through these hooks. Each tests
  // Application, so an action fired late finds false instead of an object that is gone.
  ActionApplicationHooks.ExecuteAction = [](TBasicAction* A) { return Application && Application->ExecuteAction(A); };
  ActionApplicationHooks.UpdateAction = [](TBasicAction* A) { return Application && Application->UpdateAction(A); };
  ActionApplicationHooks.DispatchExecute = [](TBasicAction* A) { return dispatchAction(CM_ACTIONEXECUTE, A); };
  ActionApplicationHooks.DispatchUpdate = [](TBasicAction* A) { return dispatchAction(CM_ACTIONUPDATE, A); };
  MenuHintHook = [](const std::string& Hint) {
    if (Application) Application->SetHint(GetLongHint(Hint));
  };
  // Lets a form description refer to components of other forms, which are looked up by form name
  // in Screen's list.
  RegisterFindGlobalComponentProc(findGlobalForm);
  RegisterClasses({TForm::StaticClass(), TFrame::StaticClass(), TScrollBox::StaticClass()});
}

void Finalize() {
  UnRegisterClass(TScrollBox::StaticClass());
  UnRegisterClass(TFrame::StaticClass());
  UnRegisterClass(TForm::StaticClass());
  UnregisterFindGlobalComponentProc(findGlobalForm);
  // The hooks go before the objects they use, so that other units no longer call into this one
  // while the forms are being destroyed.
  MenuHintHook = nullptr;
  ActionApplicationHooks = TActionApplicationHooks();
  ApplicationHandleExceptionHook = nullptr;
  setMessageBoxHook(nullptr);
  displayfocus::End();
  // The application's destructor frees the forms it owns, and each of them takes itself off
  // Screen's lists, so Screen has to be deleted after it.
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
}

}  // namespace FormsUnit
