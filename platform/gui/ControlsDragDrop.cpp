// Controls: the drag-and-drop manager (the one drag that may run at a time, its targets and
// cursor), TControl's side of a drag, the drag objects and the drag image list.
#include "platform/gui/Controls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/gui/ControlsInternal.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Scoped.h"

using namespace controls_internal;

// =======================================================================================
// Drag and drop
// =======================================================================================

namespace {

// The state of the one drag that may run at a time.
enum class DragOp { None, Drag };

// dragInitControl and dragInit fill this, dragTo advances it and dragDone clears it. A non-null
// object means a drag exists, even while active is still None.
struct DragState {
  TControl* control = nullptr;         // the control being dragged
  TDragObject* object = nullptr;       // its drag object
  bool internalObject = false;         // made by the manager: handlers see the control
  bool freeObject = false;             // the manager frees the object at the end
  DragOp active = DragOp::None;        // None until the threshold is passed
  // In screen coordinates; dragTo measures the threshold from here.
  TPoint startPos{0, 0};
  Integer threshold = 5;
  // The cursor from before the drag, which dragDone puts back.
  HCURSOR saveCursor = nullptr;
  HWND capture = nullptr;
  TDragImageList* images = nullptr;
  bool initializing = false;           // BeginDrag is running: EndDrag waits for it
};

DragState& drag() {
  static DragState state;
  return state;
}

// Sends CM_DRAG to the window of a drag target; the result is the message's answer.
LRESULT dragMessage(HWND handle, TDragMessage msg, TDragObject* source, void* target, const TPoint& pos) {
  // Zero reads as "no target" for dmFindTarget and as "refused" for the drag-over messages.
  if (!handle) return 0;
  TDragRec rec;
  rec.Pos = pos;
  rec.Source = source;
  rec.Target = target;
  rec.Docking = false;
  // SendMessageA returns only after the target has handled the message, so rec may live on the
  // stack. It also means that a handler can end the drag during this call.
  return SendMessageA(handle, CM_DRAG, static_cast<WPARAM>(msg), reinterpret_cast<LPARAM>(&rec));
}

// The first control window under Pos.
HWND dragFindWindow(const TPoint& pos) {
  // The window at the point may belong to no control, so the loop climbs the parents and ends with
  // null when none of them does.
  HWND w = WindowFromPoint(pos);
  while (w && !FindControl(w)) w = GetParent(w);
  return w;
}

TControl* dragFindTarget(const TPoint& pos, HWND& handle) {
  handle = dragFindWindow(pos);
  return reinterpret_cast<TControl*>(dragMessage(handle, dmFindTarget, drag().object, nullptr, pos));
}

// Sends to the target stored in the drag object, not to the window now under the mouse. The result
// is the target's Accept.
bool doDragOver(TDragMessage msg) {
  TDragObject* obj = drag().object;
  if (!obj || !obj->DragTarget()) return false;
  return dragMessage(obj->DragHandle(), msg, obj, obj->DragTarget(), obj->DragPos()) != 0;
}

HCURSOR screenCursor(TCursor c) { return Screen ? Screen->Cursors(c) : LoadCursorA(nullptr, IDC_ARROW); }

// Moves the drag to a screen position: finds the target there, tells the old and new targets about
// a change, asks the current one whether it accepts, then updates image and cursor.
void dragTo(const TPoint& pos) {
  DragState& d = drag();
  if (!d.object) return;
  // Waits only while both distances are below the threshold. With 5, a move of (4, 4) waits and
  // (5, 0) starts the drag; with 0 the test cannot hold, so the drag starts at once.
  if (d.active == DragOp::None && std::abs(d.startPos.x - pos.x) < d.threshold &&
      std::abs(d.startPos.y - pos.y) < d.threshold)
    return;
  HWND targetHandle = nullptr;
  TControl* target = dragFindTarget(pos, targetHandle);
  // Has to come before active is set, because None marks the first real move, the one time the
  // image is started.
  if (d.active == DragOp::None && d.images) d.images->BeginDrag(GetDesktopWindow(), d.startPos.x, d.startPos.y);
  d.active = DragOp::Drag;
  TDragObject* obj = d.object;
  if (target != obj->DragTarget()) {
    // Must precede SetDragTarget, since doDragOver reads the target from the object and the leave
    // belongs to the old one.
    doDragOver(dmDragLeave);
    // The handler may have ended the drag. dragDone then cleared d.object and may have freed obj,
    // so obj must not be touched after this. The same test follows each later message.
    if (!d.object) return;
    obj->SetDragTarget(target);
    obj->SetDragHandle(targetHandle);
    obj->SetDragPos(pos);
    doDragOver(dmDragEnter);
    if (!d.object) return;
  }
  obj->SetDragPos(pos);
  if (target) obj->SetDragTargetPos(target->ScreenToClient(pos));
  // The answer to the move alone picks the cursor; the answers to enter and leave are ignored
  // here.
  bool accepted = doDragOver(dmDragMove);
  if (!d.object) return;
  TCursor cursor = obj->GetDragCursor(accepted, pos.x, pos.y);
  if (d.images) {
    d.images->DragMove(pos.x, pos.y);
  }
  SetCursor(screenCursor(cursor));
}

}  // namespace

// Ends the drag: a drop on an accepting target calls its DragDrop; the source's drag
// object hears Finished (the control's EndDrag) in every case.
void dragDone(bool drop) {
  DragState& d = drag();
  TDragObject* obj = d.object;
  // The cancelling flag stops a handler that ends the drag again while the leave message is being
  // sent. Later calls, such as the one from WM_CAPTURECHANGED, find d.object already null.
  if (!obj || obj->Cancelling()) return;
  obj->SetCancelling(true);
  obj->dropped_ = drop;
  bool accepted = false;
  TPoint targetPos{0, 0};
  // Covers an exception in the steps up to Dismiss; without it the flag would stay set and the
  // drag could not be ended any more.
  ScopeExit uncancel([obj] { obj->SetCancelling(false); });
  obj->HideDragImage();
  if (d.images) d.images->EndDrag();
  // The leave is sent on a cancel too, because doDragOver stands first. For a drop, the target's
  // answer to this leave decides acceptance. A drag that never passed the threshold sends nothing.
  if (d.active != DragOp::None) accepted = doDragOver(dmDragLeave) && drop;
  targetPos = obj->DragTargetPos();
  uncancel.Dismiss();
  // The drag is over before anyone hears of its end: handlers may start another.
  HWND capture = d.capture;
  bool freeObject = d.freeObject;
  d.object = nullptr;
  d.control = nullptr;
  d.capture = nullptr;
  d.images = nullptr;
  // internalObject is not reset here, because DoDragMsg still reads it for the dmDragDrop sent
  // below.
  d.active = DragOp::None;
  obj->ReleaseCapture(capture);
  if (d.saveCursor) SetCursor(d.saveCursor);
  // An object the drag made for itself goes when the end has been told.
  std::unique_ptr<TDragObject> freeAtEnd(freeObject ? obj : nullptr);
  // Without a target no message goes out, but Finished still runs.
  if (obj->DragTarget()) {
    TDragMessage msg = dmDragDrop;
    if (!accepted) {
      msg = dmDragCancel;
      obj->SetDragPos(Point(0, 0));
      targetPos = Point(0, 0);
    }
    dragMessage(obj->DragHandle(), msg, obj, obj->DragTarget(), obj->DragPos());
  }
  obj->SetCancelling(false);
  // Comes last, while obj is still alive; freeAtEnd deletes an object owned by the manager when
  // the function returns. A refused drop reports a null target and position (0, 0).
  obj->Finished(accepted ? static_cast<TObject*>(obj->DragTarget()) : nullptr, targetPos.x, targetPos.y, accepted);
}

// Takes the mouse for the drag object and records the starting state. Later moves, releases and
// keys arrive through TDragObject::WndProc.
void dragInit(TDragObject* obj, bool immediate, Integer threshold) {
  DragState& d = drag();
  d.object = obj;
  obj->SetDragTarget(nullptr);
  GetCursorPos(&d.startPos);
  obj->SetDragPos(d.startPos);
  d.saveCursor = GetCursor();
  d.capture = obj->Capture();
  d.threshold = threshold;
  d.active = immediate ? DragOp::Drag : DragOp::None;
  d.images = obj->GetDragImages();
  if (d.active != DragOp::None) {
    // dragTo starts the image only when active is None, so it is set back. With threshold 0 the
    // distance of zero from startPos still passes the test; the caller's threshold is restored
    // afterwards.
    d.active = DragOp::None;  // dragTo starts it, past any threshold
    d.threshold = 0;
    dragTo(d.startPos);
    d.threshold = threshold;
  }
}

namespace {

void dragInitControl(TControl* control, bool immediate, Integer threshold) {
  DragState& d = drag();
  d.control = control;
  // Forgets the control on an early return or an exception. If it stayed set, BeginDrag would
  // refuse every later drag.
  ScopeExit forgetControl([&d] { d.control = nullptr; });
  TDragObject* obj = nullptr;
  d.internalObject = false;
  control->DoStartDrag(obj);
  // CancelDrag clears the control even though no drag object exists yet, which is how a cancel
  // inside the handler shows up here.
  if (!d.control) return;  // OnStartDrag cancelled
  d.freeObject = false;
  if (!obj) {
    obj = new TDragControlObjectEx(control);
    d.internalObject = true;
    d.freeObject = true;
  } else if (dynamic_cast<TDragObjectEx*>(obj) || dynamic_cast<TDragControlObjectEx*>(obj)) {
    // Objects of the Ex classes are freed by dragDone even when the handler made them. An object
    // of another class stays with whoever created it.
    d.freeObject = true;
  }
  dragInit(obj, immediate, threshold);
  forgetControl.Dismiss();
}

}  // namespace

void CancelDrag() {
  if (drag().object) dragDone(false);
  // Needed for a cancel during OnStartDrag, when there is a control but no object and dragDone is
  // not called.
  drag().control = nullptr;
}

bool IsDragObject(TObject* Sender) { return dynamic_cast<TDragObject*>(Sender) != nullptr; }

TControl* DragControlOf() { return drag().control; }

// ---------------------------------------------------------------------------------------
// TDragObject and its family.

TDragObject::~TDragObject() {
  if (captureWindow_) DeallocateHWnd(captureWindow_);
}

// captureWindow_ is not copied: the destructor frees that window, so each object must keep its
// own.
void TDragObject::Assign(TDragObject* Source) {
  dragTarget_ = Source->dragTarget_;
  dragHandle_ = Source->dragHandle_;
  dragPos_ = Source->dragPos_;
  dragTargetPos_ = Source->dragTargetPos_;
  mouseDeltaX_ = Source->mouseDeltaX_;
  mouseDeltaY_ = Source->mouseDeltaY_;
}

std::string TDragObject::GetName() { return ClassName(); }

TCursor TDragObject::GetDragCursor(bool Accepted, Integer, Integer) { return Accepted ? crDrag : crNoDrop; }

HWND TDragObject::Capture() {
  // The window is created at the first capture and kept until the destructor.
  if (!captureWindow_) captureWindow_ = AllocateHWnd(TWndMethod(this, &TDragObject::MainWndProc));
  SetCapture(captureWindow_);
  return captureWindow_;
}

void TDragObject::ReleaseCapture(HWND Handle) {
  // Releases only if Handle still holds the mouse, so a window that took it meanwhile keeps it.
  // The :: selects the Windows function instead of this method.
  if (Handle && GetCapture() == Handle) ::ReleaseCapture();
}

void TDragObject::WndProc(TMessage& Msg) {
  DragState& d = drag();
  switch (Msg.Msg) {
    case WM_MOUSEMOVE: {
      TPoint p = SmallPointToPoint(reinterpret_cast<TWMMouse&>(Msg).Pos);
      // Mouse messages carry coordinates relative to the capturing window, while dragTo expects
      // screen coordinates.
      ClientToScreen(captureWindow_, &p);
      dragTo(p);
      return;
    }
    case WM_CAPTURECHANGED:
      // Losing the mouse to another window ends the drag as a cancel.
      if (reinterpret_cast<HWND>(Msg.LParam) != captureWindow_) dragDone(false);
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // A button released before the threshold was passed counts as a cancel, not as a drop.
      dragDone(d.active != DragOp::None);
      return;
    case WM_RBUTTONDOWN:
      dragDone(false);
      return;
    case CN_KEYDOWN:
    case WM_KEYDOWN:
      if (Msg.WParam == VK_ESCAPE) {
        dragDone(false);
        return;
      }
      // Pressing or releasing Ctrl moves nothing, so the current position is fed in again and the
      // target gets a new chance to answer.
      if (Msg.WParam == VK_CONTROL) {
        POINT p;
        GetCursorPos(&p);
        dragTo(p);
      }
      return;
    case CN_KEYUP:
    case WM_KEYUP:
      if (Msg.WParam == VK_CONTROL) {
        POINT p;
        GetCursorPos(&p);
        dragTo(p);
      }
      return;
    default:
      Msg.Result = DefWindowProcA(captureWindow_, Msg.Msg, Msg.WParam, Msg.LParam);
  }
}

void TBaseDragControlObject::Assign(TDragObject* Source) {
  TDragObject::Assign(Source);
  if (auto* other = dynamic_cast<TBaseDragControlObject*>(Source)) control_ = other->control_;
}

void TBaseDragControlObject::EndDrag(TObject* Target, Integer X, Integer Y) {
  if (control_) control_->DoEndDrag(Target, X, Y);
}

// After a cancel the control hears DragCanceled first and then its end-drag event with a null
// target, so the end event runs in both cases.
void TBaseDragControlObject::Finished(TObject* Target, Integer X, Integer Y, bool Accepted) {
  if (!Accepted) {
    if (control_) control_->DragCanceled();
    Target = nullptr;
  }
  EndDrag(Target, X, Y);
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, Integer, Integer) {
  return Accepted ? Control()->DragCursor() : crNoDrop;
}

TDragImageList* TDragControlObject::GetDragImages() { return Control()->GetDragImages(); }

void TDragControlObject::HideDragImage() {
  if (TDragImageList* images = Control()->GetDragImages()) images->HideDragImage();
}

void TDragControlObject::ShowDragImage() {
  if (TDragImageList* images = Control()->GetDragImages()) images->ShowDragImage();
}

// ---------------------------------------------------------------------------------------
// TDragImageList: comctl32's drag image over an image list's image.

TDragImageList::~TDragImageList() {
  if (dragging_) EndDrag();
}

bool TDragImageList::SetDragImage(Integer Index, Integer HotSpotX, Integer HotSpotY) {
  if (!HandleAllocated()) return false;
  dragIndex_ = Index;
  dragHotspot_ = Point(HotSpotX, HotSpotY);
  // During a drag the picture changes at once; otherwise index and hot spot are kept for the next
  // BeginDrag.
  if (dragging_) return ImageList_SetDragCursorImage(Handle(), Index, HotSpotX, HotSpotY) != FALSE;
  return true;
}

TPoint TDragImageList::GetHotSpot() { return dragHotspot_; }

bool TDragImageList::BeginDrag(HWND Window, Integer X, Integer Y) {
  if (!HandleAllocated() || Count() == 0) return false;
  if (dragging_) EndDrag();
  if (!ImageList_BeginDrag(Handle(), dragIndex_, dragHotspot_.x, dragHotspot_.y)) return false;
  dragging_ = true;
  dragHandle_ = Window;
  if (dragCursor_ != crNone && Screen) SetCursor(Screen->Cursors(dragCursor_));
  // dragging_ stays true even if DragLock fails, so EndDrag is still required after a false result
  // from here.
  return DragLock(Window, X, Y);
}

bool TDragImageList::DragLock(HWND Window, Integer XPos, Integer YPos) {
  if (!dragging_) return false;
  dragHandle_ = Window;
  POINT p{XPos, YPos};
  // Desktop positions are already screen coordinates and need no conversion.
  if (Window && Window != GetDesktopWindow()) ScreenToClient(Window, &p);
  return ImageList_DragEnter(Window, p.x, p.y) != FALSE;
}

bool TDragImageList::DragMove(Integer X, Integer Y) {
  if (!dragging_) return false;
  POINT p{X, Y};
  if (dragHandle_ && dragHandle_ != GetDesktopWindow()) ScreenToClient(dragHandle_, &p);
  return ImageList_DragMove(p.x, p.y) != FALSE;
}

void TDragImageList::DragUnlock() {
  // Leaves the drag itself running, so DragLock can show the image again.
  if (dragging_) ImageList_DragLeave(dragHandle_);
}

bool TDragImageList::EndDrag() {
  if (!dragging_) return false;
  ImageList_DragLeave(dragHandle_);
  ImageList_EndDrag();
  dragging_ = false;
  dragHandle_ = nullptr;
  return true;
}

void TDragImageList::HideDragImage() {
  if (dragging_) ImageList_DragShowNolock(FALSE);
}

void TDragImageList::ShowDragImage() {
  if (dragging_) ImageList_DragShowNolock(TRUE);
}

void TDragImageList::SetDragCursor(TCursor Value) {
  if (dragCursor_ == Value) return;
  dragCursor_ = Value;
  if (dragging_ && Screen) SetCursor(Screen->Cursors(Value));
}

// ---------------------------------------------------------------------------------------
// Drag and drop.

void TControl::BeginDrag(bool Immediate, Integer Threshold) {
  if (dynamic_cast<TCustomForm*>(this) && dragKind_ != dkDock)
    throw EInvalidOperation("Cannot drag a form");
  DragState& d = drag();
  // Only one drag may run, so a second request is dropped silently, including one made from inside
  // OnStartDrag.
  if (d.control || d.initializing) return;
  if (controlState_.Contains(csLButtonDown)) {
    // The press that starts the drag is over for the control.
    POINT p;
    GetCursorPos(&p);
    TPoint local = ScreenToClient(p);
    // The real button release will go to the drag object's window, so the control is sent one now,
    // in its own client coordinates, to end its pressed state.
    Perform(WM_LBUTTONUP, 0, PointToLParam(local));
  }
  // A negative threshold asks for the default: -1 becomes the mouse's setting, or 5 without a
  // Mouse object.
  if (Threshold < 0) Threshold = Mouse ? Mouse->DragThreshold() : 5;
  d.initializing = true;
  {
    // Also runs when OnStartDrag throws; otherwise all later drags would be refused.
    ScopeExit atEnd([&] { d.initializing = false; });
    dragInitControl(this, Immediate, Threshold);
  }
}

void TControl::BeginAutoDrag() {
  BeginDrag(Mouse ? Mouse->DragImmediate() : true, Mouse ? Mouse->DragThreshold() : 5);
}

void TControl::EndDrag(bool Drop) {
  if (Dragging()) dragDone(Drop);
}

// True from before OnStartDrag, so also while the threshold has not been passed.
bool TControl::Dragging() const { return drag().control == this; }

// The handler may put its own object into DragObject; if it stays null, dragInitControl creates
// one.
void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (onStartDrag_) onStartDrag_(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  if (onEndDrag_) onEndDrag_(this, Target, X, Y);
}

// Without a handler the control refuses. With one it accepts unless the handler sets Accept to
// false.
void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  Accept = false;
  if (onDragOver_) {
    Accept = true;
    onDragOver_(this, Source, X, Y, State, Accept);
  }
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (onDragDrop_) onDragDrop_(this, Source, X, Y);
}

void TControl::DoDragMsg(TCMDrag& DragMsg) {
  TDragRec& rec = *DragMsg.DragRec;
  // A drag object the manager made stands for its control: handlers see the control.
  TObject* source = rec.Source;
  if (drag().internalObject && rec.Source)
    if (auto* controlObject = dynamic_cast<TBaseDragControlObject*>(rec.Source)) source = controlObject->Control();
  TPoint p = ScreenToClient(rec.Pos);
  switch (DragMsg.DragMessage) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      bool accepts = true;
      TDragState state = DragMsg.DragMessage == dmDragEnter   ? dsDragEnter
                         : DragMsg.DragMessage == dmDragLeave ? dsDragLeave
                                                              : dsDragMove;
      DragOver(source, p.x, p.y, state, accepts);
      // This travels back through SendMessageA and becomes the result of doDragOver.
      DragMsg.Result = accepts ? 1 : 0;
      break;
    }
    case dmDragDrop:
      DragDrop(source, p.x, p.y);
      break;
    default:
      break;
  }
}

void TControl::CMDrag(TCMDrag& Message) {
  TDragRec& rec = *Message.DragRec;
  switch (Message.DragMessage) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove:
    case dmDragDrop:
      // The message reaches the window's control, but rec.Target names the control it is meant
      // for, which may be another one.
      if (rec.Target) static_cast<TControl*>(rec.Target)->DoDragMsg(Message);
      break;
    case dmFindTarget:
      Message.Result = reinterpret_cast<LRESULT>(this);
      break;
    default:
      break;
  }
}
