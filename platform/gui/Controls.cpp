// Controls: the base control classes (TControl, TGraphicControl, TCustomControl), the
// window procedure and the map from windows to their controls, control canvases, cursor
// names and the mouse. TWinControl is in ControlsWinControl.cpp, the drag-and-drop manager
// and the drag objects in ControlsDragDrop.cpp, the hint window in ControlsHints.cpp, the
// controls' action links in ControlsActionLinks.cpp.
#include "platform/gui/Controls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/gui/ControlsInternal.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/Menus.h"
#include "platform/gui/QueuedCharacters.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Scoped.h"

using namespace controls_internal;

// Made by ControlsUnit::Initialize, then deleted and set back to null by ControlsUnit::Finalize,
// so code that runs before the one or after the other has to expect null here.
TMouse* Mouse = nullptr;

// =======================================================================================
// Windows and their controls
// =======================================================================================

namespace controls_internal {

// The control each window of this program belongs to. A control's window is entered when
// its first message arrives (creationControl says whose window is being made) and removed
// on WM_NCDESTROY.
std::unordered_map<HWND, TWinControl*>& windowControls() {
  // A static inside the function is built at the first call, so the map is ready even if a window
  // appears while other files' globals are still being constructed.
  static std::unordered_map<HWND, TWinControl*> map;
  return map;
}

// The control whose window CreateWindowEx is making on this thread.
thread_local TWinControl* creationControl = nullptr;

// The graphic control that holds the mouse through its parent's capture.
TControl* captureControl = nullptr;

HINSTANCE moduleInstance() { return GetModuleHandleA(nullptr); }

// An exception leaving a message handler ends here: the application shows it and the
// program goes on. Called only inside a catch block.
void handleControlException(TObject* sender) {
  // The try spans the application's own handler as well: callers such as the window procedure are
  // entered from the system, and an exception must not unwind through the system's frames.
  try {
    if (Application) {
      Application->HandleException(sender);
      return;
    }
    // Without an application object the bare throw raises again the exception that the caller's
    // catch block holds, and the handlers below sort it: an Exception leaves its message in the
    // debugger output, anything else is dropped. Outside a catch block this throw would end the
    // program.
    throw;
  } catch (const Exception& e) {
    OutputDebugStringA(e.Message().c_str());
  } catch (...) {
  }
}

}  // namespace controls_internal

namespace {

// The registered observers. A removal during a walk leaves a null entry that the walk's end
// takes out.
std::vector<TWindowMessageObserver*>& messageObservers() {
  static std::vector<TWindowMessageObserver*> observers;
  return observers;
}
// How many notifyObservers calls are running, nested ones included, since an observer may cause
// another message and so a walk inside a walk. While it is above zero, entries may be set to null
// but not erased.
int observerWalks = 0;

// The message DispatchQueuedMessage hands to DispatchMessage, until a window procedure of a
// control takes it as its own.
thread_local const MSG* queuedMessage = nullptr;

// Tells whether the message a window procedure got is the one DispatchQueuedMessage is delivering.
// Window, message and both parameters must match, because other messages can be sent to other
// windows before the queued one arrives.
bool takeQueuedMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const MSG* queued = queuedMessage;
  if (!queued || queued->hwnd != hwnd || queued->message != msg || queued->wParam != wParam ||
      queued->lParam != lParam)
    return false;
  // The mark is used up by the first match, so a message with the same values that a handler sends
  // later is not taken for a queued one too.
  queuedMessage = nullptr;
  return true;
}

// Calls each observer registered when the walk starts, with exceptions handed to the
// application as a handler's are.
template <typename Call>
void notifyObservers(Call call) {
  auto& observers = messageObservers();
  if (observers.empty()) return;
  ++observerWalks;
  // Runs on each way out of the walk. With two walks nested, the inner one brings the count to 1
  // and leaves the null entries in place, so the outer one's index still fits; the outer one
  // brings it to 0 and takes them out.
  ScopeExit done([&observers] {
    if (--observerWalks == 0) std::erase(observers, static_cast<TWindowMessageObserver*>(nullptr));
  });
  // The count is read once and entries are reached by index: an observer added during the walk may
  // move the vector's storage, which would break iterators, and it first hears the next message.
  for (size_t i = 0, n = observers.size(); i < n; ++i) {
    TWindowMessageObserver* observer = observers[i];
    if (!observer) continue;
    try {
      call(observer);
    } catch (...) {
      controls_internal::handleControlException(nullptr);
    }
  }
}

}  // namespace

// Null and an observer already in the list are ignored, so an observer hears a message once and
// one removal is enough to take it out.
void AddWindowMessageObserver(TWindowMessageObserver* Observer) {
  auto& observers = messageObservers();
  if (Observer && std::find(observers.begin(), observers.end(), Observer) == observers.end())
    observers.push_back(Observer);
}

void RemoveWindowMessageObserver(TWindowMessageObserver* Observer) {
  auto& observers = messageObservers();
  auto it = std::find(observers.begin(), observers.end(), Observer);
  if (it == observers.end()) return;
  // Erasing during a walk would shift the later entries down. With A, B, C and B removing itself
  // at index 1, C would move to 1 while the loop goes on at 2, beyond the new end. A null keeps
  // the positions until the outermost walk is over.
  if (observerWalks > 0) *it = nullptr;
  else observers.erase(it);
}

// Uses the same walk as the messages do, so an observer may remove itself in this call too, and an
// exception from one does not keep the next from being called.
void NotifyApplicationIdle() {
  notifyObservers([](TWindowMessageObserver* Observer) { Observer->ApplicationIdle(); });
}

// Marks Msg as queued for the time of the dispatch, so controlWindowProc can tell the observers
// that it came through the loop. What is kept is a pointer to the caller's Msg, which must not
// outlast this call.
LRESULT DispatchQueuedMessage(const MSG& Msg) {
  // Puts the earlier pointer back at the end. That matters when a handler runs a message loop of
  // its own, which comes through here again before the outer dispatch has returned.
  ScopedRestore<const MSG*> guard(queuedMessage);
  queuedMessage = &Msg;
  return DispatchMessageA(&Msg);
}

namespace {

// The character a queued character message lost in its 8-bit form, for the message as the
// loop hands it on.
struct LostCharacter {
  HWND Window = nullptr;
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  WCHAR Character = 0;
};
// Holds one character per thread: PeekQueuedMessage fills it, TakeQueuedWideCharacter empties it.
thread_local LostCharacter lostCharacter;

}  // namespace

// Takes the next message from the queue in its Unicode form and turns the character messages into
// the 8-bit form the rest of the code works with, setting the wide character aside when the
// conversion loses it. It does not wait: false means the queue was empty.
bool PeekQueuedMessage(MSG& Msg) {
  if (!PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  // Cleared with each message fetched, so a character nobody asked for cannot be handed out for a
  // later message that happens to carry the same values.
  lostCharacter = LostCharacter{};
  switch (Msg.message) {
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSCHAR:
    case WM_SYSDEADCHAR:
    case WM_IME_CHAR:
    case WM_CHARTOITEM:
    case WM_MENUCHAR:
    case EM_SETPASSWORDCHAR: {
      // The character in the code page, as PeekMessageA gives it (the nearest letter, or '?').
      const WCHAR wide = LOWORD(Msg.wParam);
      // Codes below 0x80 are the same in both forms, so there is nothing to convert and nothing to
      // lose.
      if (wide < 0x80) break;
      char bytes[2] = {};
      const int n = WideCharToMultiByte(CP_ACP, 0, &wide, 1, bytes, 2, nullptr, nullptr);
      if (n < 1) break;
      // The cast to unsigned char matters: as a signed char a byte such as 0xE9 would widen to
      // 0xFFE9 instead of 0x00E9.
      WORD narrow = static_cast<unsigned char>(bytes[0]);
      if (n == 2 && Msg.message == WM_IME_CHAR) narrow = static_cast<WORD>(narrow << 8 | static_cast<unsigned char>(bytes[1]));
      WCHAR back[2] = {};
      // Converts the byte back to see whether the character survived. In code page 1252 the euro
      // sign U+20AC becomes 0x80 and returns as U+20AC, so it is kept. The Cyrillic U+0416 becomes
      // '?' (0x3F) and returns as U+003F, so it counts as lost. A character that takes two bytes
      // counts as lost as well.
      const bool kept = n == 1 && MultiByteToWideChar(CP_ACP, 0, bytes, 1, back, 2) == 1 && back[0] == wide;
      Msg.wParam = MAKEWPARAM(narrow, HIWORD(Msg.wParam));
      // Stored with the new wParam, not the fetched one, since that is what the window procedure
      // will see and TakeQueuedWideCharacter compares. Dead and system characters are narrowed but
      // not set aside.
      if (!kept && (Msg.message == WM_CHAR || Msg.message == WM_IME_CHAR))
        lostCharacter = LostCharacter{Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam, wide};
      break;
    }
  }
  return true;
}

// Gives the wide character that belongs to exactly this message, or 0 when nothing was lost or
// another message is asked about; on 0 the caller has the character in WParam.
WCHAR TakeQueuedWideCharacter(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  const LostCharacter lost = lostCharacter;
  if (lost.Character == 0 || lost.Window != Window || lost.Msg != Msg || lost.WParam != WParam ||
      lost.LParam != LParam)
    return 0;
  // Emptied once taken, so the same character is not delivered twice.
  lostCharacter = LostCharacter{};
  return lost.Character;
}

// The window procedure of every control window: finds the control and hands it the
// message once the observers heard it. Exceptions stop in MainWndProc.
LRESULT CALLBACK controlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& map = windowControls();
  auto it = map.find(hwnd);
  TWinControl* control = nullptr;
  if (it != map.end()) {
    control = it->second;
  } else if (creationControl) {
    // The window is not in the map yet because this is its first message, which arrives while
    // CreateWindowEx is still running. attachHandle ties the window to the control before the
    // message is handled.
    control = creationControl;
    // Cleared before anything else runs: attaching or handling the message may create more
    // windows, and their first messages must not be taken as belonging to this control.
    creationControl = nullptr;
    control->attachHandle(hwnd);
  } else {
    // No control is known and none is being created, as after WM_NCDESTROY has taken the window
    // out of the map; the system's default handling answers.
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  TMessage message;
  message.Msg = msg;
  message.WParam = wParam;
  message.LParam = lParam;
  message.Result = 0;
  // Asked before the observers run, because what they do may send further messages to this window,
  // and the mark belongs to the one being handled now.
  const bool posted = takeQueuedMessage(hwnd, msg, wParam, lParam);
  notifyObservers([&](TWindowMessageObserver* o) { o->WindowMessage(hwnd, message, posted); });
  if (msg == WM_NCDESTROY) {
    // The last message of the window: after the control saw it the window is forgotten,
    // and a window subclassed after its creation gets its own procedure back.
    WNDPROC original = control->subclassed_ && control->handle_ == hwnd ? control->defWndProc_ : nullptr;
    control->MainWndProc(message);
    // Erased by handle and not through the iterator found above. That one is the end of the map
    // when this very message attached the window, and windows entered while the message was
    // handled may have rehashed the map.
    map.erase(hwnd);
    if (original) SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    // The handler may already have let go of this window or taken another one; then the control's
    // handle is no longer hwnd and must be left alone.
    if (control->handle_ == hwnd) control->detachHandle();
  } else {
    control->MainWndProc(message);
  }
  return message.Result;
}

// Looks for this exact window. The answer is null for a null handle, for a window that is not a
// control's and for a control's window that has not had its first message yet; findControlAbove is
// the version that climbs.
TWinControl* FindControl(HWND Handle) {
  if (!Handle) return nullptr;
  auto& map = windowControls();
  auto it = map.find(Handle);
  return it == map.end() ? nullptr : it->second;
}

namespace {

// The first control window at or above Window (a system child window of a control, such
// as a combo box's edit, belongs to that control).
TWinControl* findControlAbove(HWND Window) {
  while (Window) {
    if (TWinControl* c = FindControl(Window)) return c;
    // For an owned popup window GetParent gives the owner, so the climb can lead from a popup to
    // the window that owns it.
    Window = GetParent(Window);
  }
  return nullptr;
}

}  // namespace

// Finds the control at a screen position in two steps: WindowFromPoint finds the window, and
// ControlAtPos then looks for a child at the same point in client coordinates. The second step is
// needed because graphic controls have no window the system could find. Null means that no control
// window lies there or above it.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  TWinControl* window = findControlAbove(WindowFromPoint(Pos));
  if (!window) return nullptr;
  TControl* result = window;
  if (TControl* child = window->ControlAtPos(window->ScreenToClient(Pos), AllowDisabled)) result = child;
  return result;
}

TControl* GetCaptureControl() {
  TControl* result = FindControl(GetCapture());
  // captureControl counts while its parent's window is the one holding the mouse. If another
  // window has taken the capture since, the pointer is out of date and the window's own control is
  // the answer.
  if (result && captureControl && captureControl->Parent() == result) result = captureControl;
  return result;
}

// A window control captures with its own window. A graphic control has none, so its parent's
// window captures and captureControl remembers for whom. Null just ends the capture.
void SetCaptureControl(TControl* Control) {
  // The system tells the losing window about the release during this call, while captureControl
  // still names the old control; the field is cleared after that.
  ReleaseCapture();
  captureControl = nullptr;
  if (!Control) return;
  TWinControl* window = dynamic_cast<TWinControl*>(Control);
  if (!window) {
    // Without a parent there is no window to capture through, so the request ends with no capture
    // at all.
    if (!Control->Parent()) return;
    captureControl = Control;
    window = Control->Parent();
  }
  SetCapture(window->Handle());
}

// Gives the edges that an alignment holds in place: alTop keeps left, top and right, so the
// control follows its parent's width but not its height. SetAlign compares against this to see
// whether the anchors were still the alignment's own set.
TAnchors AnchorAlign(TAlign Align) {
  switch (Align) {
    case alTop: return {akLeft, akTop, akRight};
    case alBottom: return {akLeft, akRight, akBottom};
    case alLeft: return {akLeft, akTop, akBottom};
    case alRight: return {akRight, akTop, akBottom};
    case alClient: return {akLeft, akTop, akRight, akBottom};
    default: return {akLeft, akTop};
  }
}

// ---------------------------------------------------------------------------------------
// Shift states.

TShiftState KeysToShiftState(Word Keys) {
  TShiftState result;
  if (Keys & MK_SHIFT) result.Include(ssShift);
  if (Keys & MK_CONTROL) result.Include(ssCtrl);
  if (Keys & MK_LBUTTON) result.Include(ssLeft);
  if (Keys & MK_RBUTTON) result.Include(ssRight);
  if (Keys & MK_MBUTTON) result.Include(ssMiddle);
  // A mouse message's key flags have no bit for Alt, so it is read from the keyboard state;
  // GetKeyState is negative while the key is down.
  if (GetKeyState(VK_MENU) < 0) result.Include(ssAlt);
  return result;
}

TShiftState KeyDataToShiftState(Integer KeyData) {
  // Bit 29 of a key message's data is the Alt key; Shift and Ctrl are read from the
  // keyboard, as the message does not carry them: both with one question to the system,
  // the thread's key state as of the message being handled.
  constexpr Integer AltMask = 0x20000000;
  TShiftState result;
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  if (keys[VK_SHIFT] & 0x80) result.Include(ssShift);
  if (keys[VK_CONTROL] & 0x80) result.Include(ssCtrl);
  if (KeyData & AltMask) result.Include(ssAlt);
  return result;
}

// Reads an array of 256 bytes as GetKeyboardState fills it. The high bit, 0x80, says the key is
// down. The low bit is the toggle state, so testing the whole byte would report a released key as
// held.
TShiftState KeyboardStateToShiftState(const BYTE* KeyboardState) {
  TShiftState result;
  if (KeyboardState[VK_SHIFT] & 0x80) result.Include(ssShift);
  if (KeyboardState[VK_CONTROL] & 0x80) result.Include(ssCtrl);
  if (KeyboardState[VK_MENU] & 0x80) result.Include(ssAlt);
  if (KeyboardState[VK_LBUTTON] & 0x80) result.Include(ssLeft);
  if (KeyboardState[VK_RBUTTON] & 0x80) result.Include(ssRight);
  if (KeyboardState[VK_MBUTTON] & 0x80) result.Include(ssMiddle);
  return result;
}

TShiftState KeyboardStateToShiftState() {
  // Zeroed first, so if the call fails the result is an empty shift state and not leftover memory.
  BYTE state[256] = {};
  GetKeyboardState(state);
  return KeyboardStateToShiftState(state);
}

// ---------------------------------------------------------------------------------------
// Hints.

std::string GetShortHint(const std::string& Hint) {
  // A hint holds a short and a long text around the first bar: "Save|Writes the file" gives "Save"
  // here and "Writes the file" from GetLongHint. Without a bar both functions return the whole
  // hint.
  size_t bar = Hint.find('|');
  return bar == std::string::npos ? Hint : Hint.substr(0, bar);
}

std::string GetLongHint(const std::string& Hint) {
  // Splits at the first bar, so later ones stay in the text: "A|B|C" gives "B|C".
  size_t bar = Hint.find('|');
  return bar == std::string::npos ? Hint : Hint.substr(bar + 1);
}

// ---------------------------------------------------------------------------------------
// Cursor names.

namespace {

struct CursorName {
  Integer Value;
  const char* Name;
};

// Serves both directions, number to name and name to number, by a search from the top; its order
// is also the order in which GetCursorValues reports the names.
constexpr CursorName kCursorNames[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},         {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},   {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
};

// Describes a signed 16-bit ordinal, with limits that are the full range of that size.
TTypeInfo cursorTypeInfo() {
  TTypeInfo t;
  t.Kind = tkInteger;
  t.Name = "TCursor";
  t.OrdType = otSWord;
  t.MinValue = -32768;
  t.MaxValue = 32767;
  return t;
}

}  // namespace

// The argument is not used: its type alone picks this overload. The static keeps the pointer the
// same and valid for the rest of the program.
PTypeInfo TypeInfoOf(TCursor*) {
  static const TTypeInfo ti = cursorTypeInfo();
  return &ti;
}

// When the cursor has no name the result is false and Ident is left as it was, which is why
// CursorToString tests the result before using it.
bool CursorToIdent(Integer Cursor, std::string& Ident) {
  for (const CursorName& c : kCursorNames)
    if (c.Value == Cursor) {
      Ident = c.Name;
      return true;
    }
  return false;
}

// SameText ignores case, so "crhelp" finds crHelp. On false, Cursor is left untouched.
bool IdentToCursor(const std::string& Ident, Integer& Cursor) {
  for (const CursorName& c : kCursorNames)
    if (SameText(Ident, c.Name)) {
      Cursor = c.Value;
      return true;
    }
  return false;
}

// A cursor without an entry in the table is written as its number, which StringToCursor reads
// back.
std::string CursorToString(TCursor Cursor) {
  std::string ident;
  if (CursorToIdent(Cursor, ident)) return ident;
  return IntToStr(static_cast<Integer>(Cursor));
}

TCursor StringToCursor(const std::string& S) {
  Integer value;
  // Names are tried first; text that is not a known name goes to StrToInt as a number. value is
  // read only after IdentToCursor has set it.
  if (IdentToCursor(S, value)) return static_cast<TCursor>(value);
  return static_cast<TCursor>(StrToInt(S));
}

void GetCursorValues(const std::function<void(const std::string&)>& Proc) {
  for (const CursorName& c : kCursorNames) Proc(c.Name);
}

// ---------------------------------------------------------------------------------------
// Small drawing helpers.

void paintOnCanvas(TCanvas* Canvas, HDC DC, const std::function<void()>& Paint) {
  // Locked before the handle is set and unlocked after it is taken off again, so the canvas is
  // held for the whole time it points at this DC.
  Canvas->Lock();
  Canvas->SetHandle(DC);
  {
    // Runs also when Paint throws. The DC belongs to the caller, so it is taken off the canvas but
    // not released here.
    ScopeExit atEnd([&] { Canvas->SetHandle(nullptr); Canvas->Unlock(); });
    Paint();
  }
}

// Shifts later drawing by (DX, DY). The window origin is subtracted from logical coordinates, so
// moving right means lowering it: from origin 0 and DX 10 it becomes -10, and logical x 0 lands 10
// further right.
void MoveWindowOrg(HDC DC, Integer DX, Integer DY) {
  POINT p;
  GetWindowOrgEx(DC, &p);
  SetWindowOrgEx(DC, p.x - DX, p.y - DY, nullptr);
}

// Lets the parent erase the area behind a control using its own coordinates. For a control at (20,
// 30) the origin moves by that much, so the parent's point (20, 30) lands on the control's top
// left corner. Without a parent nothing is erased.
void PerformEraseBackground(TControl* Control, HDC DC) {
  TWinControl* parent = Control->Parent();
  if (!parent) return;
  POINT last;
  GetWindowOrgEx(DC, &last);
  SetWindowOrgEx(DC, last.x + Control->Left(), last.y + Control->Top(), nullptr);
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
  // The caller goes on painting with this DC, so its origin has to be as it was.
  SetWindowOrgEx(DC, last.x, last.y, nullptr);
}

// Sends and waits for the answer. Before the application has a window, or without an application,
// the answer is 0, which a caller cannot tell from a handler's 0.
LRESULT SendAppMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Application && Application->Handle()) return SendMessageA(Application->Handle(), Msg, WParam, LParam);
  return 0;
}

// Swaps left and right for right-to-left layouts; centred text has no side and stays.
void ChangeBiDiModeAlignment(TAlignment& Alignment) {
  if (Alignment == taLeftJustify) Alignment = taRightJustify;
  else if (Alignment == taRightJustify) Alignment = taLeftJustify;
}

// =======================================================================================
// TSizeConstraints
// =======================================================================================

RTL_BEGIN_CLASS(TSizeConstraints)
b.Property("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
b.Property("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
b.Property("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
b.Property("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
RTL_END_CLASS

TSizeConstraints::TSizeConstraints(TControl* Control) : control_(Control) {}

// Copies the fields directly so that the four limits arrive together and Change runs once. Through
// the setters, a new limit could be bent to fit an old one that is itself about to be replaced.
void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TSizeConstraints*>(Source)) {
    minHeight_ = other->minHeight_;
    maxHeight_ = other->maxHeight_;
    minWidth_ = other->minWidth_;
    maxWidth_ = other->maxWidth_;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}

// The limit set last wins. With a minimum of 100, setting the maximum to 80 lowers the minimum to
// 80 too. Zero means no limit, so setting it leaves the minimum alone.
void TSizeConstraints::SetMaxHeight(Integer Value) {
  if (Value == maxHeight_) return;
  maxHeight_ = Value;
  if (Value > 0 && Value < minHeight_) minHeight_ = Value;
  Change();
}

void TSizeConstraints::SetMaxWidth(Integer Value) {
  if (Value == maxWidth_) return;
  maxWidth_ = Value;
  if (Value > 0 && Value < minWidth_) minWidth_ = Value;
  Change();
}

// The counterpart of SetMaxHeight: with a maximum of 80, a minimum of 100 raises the maximum to
// 100. A maximum of 0 stays 0, as there is no limit to push up.
void TSizeConstraints::SetMinHeight(Integer Value) {
  if (Value == minHeight_) return;
  minHeight_ = Value;
  if (maxHeight_ > 0 && Value > maxHeight_) maxHeight_ = Value;
  Change();
}

void TSizeConstraints::SetMinWidth(Integer Value) {
  if (Value == minWidth_) return;
  minWidth_ = Value;
  if (maxWidth_ > 0 && Value > maxWidth_) maxWidth_ = Value;
  Change();
}

// In a control this ends in TControl::DoConstraintsChange, which applies the new limits to the
// current size at once.
void TSizeConstraints::Change() {
  if (onChange_) onChange_(this);
}

// =======================================================================================
// TControlCanvas
// =======================================================================================

namespace {

// The control canvases that hold a DC, oldest first. A few are kept so that repeated
// painting outside WM_PAINT does not get and release a DC every time.
constexpr size_t kCanvasCacheSize = 4;
std::vector<TControlCanvas*>& canvasList() {
  static std::vector<TControlCanvas*> list;
  return list;
}

}  // namespace

// Also takes this canvas out of canvasList. The list holds plain pointers, so an entry left behind
// would point at a destroyed canvas.
TControlCanvas::~TControlCanvas() { freeDeviceContext(); }

TOwnedControlCanvas MakeControlCanvas(TControl* Control) {
  auto canvas = std::make_unique<TControlCanvas>();
  canvas->SetControl(Control);
  return canvas;
}

// The DC held so far was got for the old control's window, so it is given back before the control
// changes. Setting the same control again keeps it.
void TControlCanvas::SetControl(TControl* AControl) {
  if (control_ == AControl) return;
  freeDeviceContext();
  control_ = AControl;
}

// Gives the canvas a DC of its control's window for drawing outside WM_PAINT. A DC got earlier is
// used again, and without a control the canvas gets no handle.
void TControlCanvas::CreateHandle() {
  if (!control_) return;
  if (!deviceContext_) {
    auto& list = canvasList();
    // The list is in the order the DCs were got, so the front one is the oldest, even if it was
    // used a moment ago. With four held, a fifth canvas makes the first give up its DC; that
    // canvas gets a new one the next time CreateHandle runs.
    if (list.size() >= kCanvasCacheSize) list.front()->freeDeviceContext();
    deviceContext_ = control_->GetDeviceContext(windowHandle_);
    list.push_back(this);
  }
  SetHandle(deviceContext_);
  updateOrigin();
}

void TControlCanvas::updateOrigin() {
  // The brush origin follows the control's position in its window, so patterns line up
  // across controls.
  if (!control_ || !deviceContext_) return;
  TPoint origin = control_->ClientOrigin();
  SetBrushOrgEx(deviceContext_, origin.x, origin.y, nullptr);
}

void TControlCanvas::FreeHandle() { freeDeviceContext(); }

// Does nothing when no DC is held, so the destructor, SetControl and the cache can call it without
// checking.
void TControlCanvas::freeDeviceContext() {
  if (!deviceContext_) return;
  // The canvas lets go of the DC before it is released, so it does not keep a handle that the
  // system may already have given to someone else.
  SetHandle(nullptr);
  ReleaseDC(windowHandle_, deviceContext_);
  deviceContext_ = nullptr;
  windowHandle_ = nullptr;
  auto& list = canvasList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TControlCanvas::UpdateTextFlags() {
  if (!control_) return;
  // The bit is cleared first and then set if needed, so a control that has gone back to
  // left-to-right loses the flag again.
  Integer flags = TextFlags() & ~ETO_RTLREADING;
  if (control_->UseRightToLeftReading()) flags |= ETO_RTLREADING;
  SetTextFlags(flags);
}

void FreeDeviceContexts() {
  // Walks a copy, because freeDeviceContext erases the canvas from the list this loop would
  // otherwise be running over.
  auto list = canvasList();
  for (TControlCanvas* c : list) c->freeDeviceContext();
}

// The DCs got for one window (before the window goes away).
void freeDeviceContextsOf(HWND window) {
  // A copy again, as entries leave the list during the loop.
  auto list = canvasList();
  for (TControlCanvas* c : list)
    if (c->windowHandle_ == window) c->freeDeviceContext();
}

// =======================================================================================
// TControl
// =======================================================================================

RTL_BEGIN_CLASS(TControl)
b.Property("Left", &TControl::Left, &TControl::SetLeft);
b.Property("Top", &TControl::Top, &TControl::SetTop);
b.Property("Width", &TControl::Width, &TControl::SetWidth);
b.Property("Height", &TControl::Height, &TControl::SetHeight);
b.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
// The Stored functions answer false for a value linked to an action, so it is not written out
// twice: it comes back from the action when the control is loaded.
b.Property("Hint", &TControl::Hint, &TControl::SetHint).Stored(&TControl::IsHintStored);
b.Property("HelpType", &TControl::HelpType, &TControl::SetHelpType).Default(htContext);
b.Property("HelpKeyword", &TControl::HelpKeyword, &TControl::SetHelpKeyword).Stored(&TControl::IsHelpContextStored);
b.Property("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext)
    .Default(0)
    .Stored(&TControl::IsHelpContextStored);
b.Message(WM_LBUTTONDOWN, &TControl::WMLButtonDown);
b.Message(WM_RBUTTONDOWN, &TControl::WMRButtonDown);
b.Message(WM_MBUTTONDOWN, &TControl::WMMButtonDown);
b.Message(WM_LBUTTONDBLCLK, &TControl::WMLButtonDblClk);
b.Message(WM_RBUTTONDBLCLK, &TControl::WMRButtonDblClk);
b.Message(WM_MBUTTONDBLCLK, &TControl::WMMButtonDblClk);
b.Message(WM_LBUTTONUP, &TControl::WMLButtonUp);
b.Message(WM_RBUTTONUP, &TControl::WMRButtonUp);
b.Message(WM_MBUTTONUP, &TControl::WMMButtonUp);
b.Message(WM_MOUSEMOVE, &TControl::WMMouseMove);
b.Message(WM_MOUSEWHEEL, &TControl::WMMouseWheel);
b.Message(WM_CONTEXTMENU, &TControl::WMContextMenu);
b.Message(WM_CANCELMODE, &TControl::WMCancelMode);
b.Message(CM_VISIBLECHANGED, &TControl::CMVisibleChanged);
b.Message(CM_ENABLEDCHANGED, &TControl::CMEnabledChanged);
b.Message(CM_FONTCHANGED, &TControl::CMFontChanged);
b.Message(CM_COLORCHANGED, &TControl::CMColorChanged);
b.Message(CM_PARENTCOLORCHANGED, &TControl::CMParentColorChanged);
b.Message(CM_PARENTFONTCHANGED, &TControl::CMParentFontChanged);
b.Message(CM_PARENTSHOWHINTCHANGED, &TControl::CMParentShowHintChanged);
b.Message(CM_PARENTBIDIMODECHANGED, &TControl::CMParentBiDiModeChanged);
b.Message(CM_HITTEST, &TControl::CMHitTest);
b.Message(CM_MOUSEENTER, &TControl::CMMouseEnter);
b.Message(CM_MOUSELEAVE, &TControl::CMMouseLeave);
b.Message(CM_HINTSHOW, &TControl::CMHintShow);
b.Message(CM_MOUSEWHEEL, &TControl::CMMouseWheel);
b.Message(CM_DRAG, &TControl::CMDrag);
b.Message(CM_SYSCOLORCHANGE, &TControl::CMSysColorChange);
b.Message(CM_BIDIMODECHANGED, &TControl::CMBiDiModeChanged);
RTL_END_CLASS

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // Every control captures the mouse while a button is down, turns presses into clicks and
  // double clicks, and takes its caption from its name; descendants change the set.
  controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // Perform calls through this field and not WndProc directly, so whatever is stored here is the
  // first to see the messages sent that way.
  windowProc_ = TWndMethod(this, &TControl::WndProc);
  font_ = std::make_unique<TFont>();
  // From here on a change made on the font object itself reaches fontChanged, which stops the
  // control from following its parent's font.
  font_->SetOnChange(TNotifyEvent(this, &TControl::fontChanged));
  constraints_ = std::make_unique<TSizeConstraints>(this);
  constraints_->SetOnChange(TNotifyEvent(this, &TControl::DoConstraintsChange));
}

// Takes the control out of the places that know it by plain pointer: the application, a drag in
// progress, the mouse capture and, through SetParent(nullptr), the parent's list. The derived
// parts are already destroyed here, so virtual calls made from this body reach TControl's own
// versions.
TControl::~TControl() {
  if (Application) Application->ControlDestroyed(this);
  if (DragControlOf() == this) CancelDrag();
  if (captureControl == this) SetCaptureControl(nullptr);
  SetParent(nullptr);
}

// ---------------------------------------------------------------------------------------
// Messages.

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage message;
  message.Msg = Msg;
  message.WParam = WParam;
  message.LParam = LParam;
  message.Result = 0;
  // A direct call and not a SendMessage, so controls without a window of their own take messages
  // too. Result stays 0 when no handler sets it.
  if (windowProc_) windowProc_(message);
  return message.Result;
}

// Looks at a message before the message map does. Keys are offered to the form first; mouse
// messages keep csLButtonDown up to date, feed the hints and may start a drag. What is not used up
// here goes on to Dispatch.
void TControl::WndProc(TMessage& Message) {
  if (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST) {
    TCustomForm* form = GetParentForm(this);
    // True means the form has dealt with the key, so the control does not get to see it.
    if (form && form->WantChildKey(this, Message)) return;
  } else if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
    if (!controlStyle_.Contains(csDoubleClicks)) {
      // A control that takes no double clicks sees the second press as a press.
      switch (Message.Msg) {
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
          // The difference is 2, and the buttons' messages are laid out alike: 0x203 becomes 0x201
          // for the left button, 0x206 becomes 0x204 for the right and 0x209 becomes 0x207 for the
          // middle one.
          Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
          break;
      }
    }
    switch (Message.Msg) {
      case WM_MOUSEMOVE:
        if (Application) Application->HintMouseMessage(this, Message);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        if (dragMode_ == dmAutomatic) {
          BeginAutoDrag();
          // The press is used up by the drag: csLButtonDown is not set and the press does not go
          // on to WMLButtonDown from here.
          return;
        }
        controlState_.Include(csLButtonDown);
        break;
      case WM_LBUTTONUP:
        controlState_.Exclude(csLButtonDown);
        break;
    }
  }
  Dispatch(Message);
}

// Keeps the text of a control in text_ and answers the three text messages from it, so GetText and
// SetText work through messages even where there is no window.
void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(Message.LParam);
      size_t max = Message.WParam;
      if (!buffer || max == 0) {
        Message.Result = 0;
        break;
      }
      // One place is kept for the terminator: "Hello" into a buffer of 4 gives "Hel" and a Result
      // of 3. A size of 0 was turned away above, as max - 1 would wrap around to a huge number.
      size_t n = std::min(text_.size(), max - 1);
      std::memcpy(buffer, text_.data(), n);
      buffer[n] = '\0';
      Message.Result = static_cast<LRESULT>(n);
      break;
    }
    case WM_GETTEXTLENGTH:
      Message.Result = static_cast<LRESULT>(text_.size());
      break;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(Message.LParam);
      // A null pointer empties the text, just as an empty string does.
      text_ = text ? text : "";
      Message.Result = 1;
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Text.

std::string TControl::GetText() {
  Integer len = GetTextLen();
  // One more than the length, because WM_GETTEXT writes a terminator too and counts it in the
  // buffer size.
  std::string s(static_cast<size_t>(len) + 1, '\0');
  Integer got = GetTextBuf(s.data(), len + 1);
  // Cut to what was really copied. WM_GETTEXTLENGTH may report more than the text turns out to
  // have, and the terminator must not stay in the string.
  s.resize(static_cast<size_t>(std::max(0, got)));
  return s;
}

void TControl::SetText(const TCaption& Value) {
  // Emptied, a text is not read (copied) to be compared: a long log that is cleared.
  if (Value.empty() ? GetTextLen() != 0 : GetText() != Value) SetTextBuf(Value.c_str());
}

Integer TControl::GetTextBuf(char* Buffer, Integer BufSize) {
  return static_cast<Integer>(Perform(WM_GETTEXT, static_cast<WPARAM>(BufSize), reinterpret_cast<LPARAM>(Buffer)));
}

Integer TControl::GetTextLen() { return static_cast<Integer>(Perform(WM_GETTEXTLENGTH, 0, 0)); }

void TControl::SetTextBuf(const char* Buffer) {
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Buffer));
  // Sent after the text has been set, so a handler that reads the text gets the new one.
  Perform(CM_TEXTCHANGED, 0, 0);
}

// ---------------------------------------------------------------------------------------
// Position, size and alignment.

void TControl::SetLeft(Integer Value) { SetBounds(Value, top_, width_, height_); }
// These setters go through SetBounds with the other three values unchanged, so a single coordinate
// gets the same checks, repainting and aligning as a full move.
void TControl::SetTop(Integer Value) { SetBounds(left_, Value, width_, height_); }
void TControl::SetWidth(Integer Value) { SetBounds(left_, top_, Value, height_); }
void TControl::SetHeight(Integer Value) { SetBounds(left_, top_, width_, Value); }

void TControl::SetBoundsRect(const TRect& Rect) {
  SetBounds(Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top);
}

// The path for a change of position or size: settle the size, store it, measure the anchors again,
// invalidate the area in the parent, then tell the control, the parent and OnResize. The fields
// are stored before anyone is told, so handlers see the new bounds.
void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // CheckNewSize may change both sizes in place, and the comparison below uses the corrected ones.
  // With a maximum width of 100 already reached, a request for 150 comes back as 100 and ends as
  // no change.
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
  const TRect before = BoundsRect();
  left_ = ALeft;
  top_ = ATop;
  width_ = AWidth;
  height_ = AHeight;
  UpdateAnchorRules();
  if (visible_ && parent_ && parent_->HandleAllocated()) {
    // The old place is erased (what was there may not be covered again), the new one painted.
    // Places that overlap, as a label's before and after a text change, are invalidated as one
    // rectangle: each invalidation is a request to the window server.
    const TRect after = BoundsRect();
    // An opaque parent paints its whole area itself, so asking the system to erase the background
    // first would just add flicker.
    const bool parentOpaque = parent_->ControlStyle().Contains(csOpaque);
    TRect overlap, both;
    if (IntersectRect(&overlap, &before, &after) && UnionRect(&both, &before, &after)) {
      InvalidateRect(parent_->Handle(), &both, !parentOpaque);
    } else {
      InvalidateRect(parent_->Handle(), &before, !parentOpaque);
      InvalidateRect(parent_->Handle(), &after, !(controlStyle_.Contains(csOpaque) || parentOpaque));
    }
  }
  // Performed by hand, because the system sends this message to windows and a graphic control has
  // none.
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
  // The parent is asked after the new bounds are in place, since it may move this control or its
  // neighbours in turn. While the control is loading, OnResize is not called.
  RequestAlign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TControl::UpdateBoundsRect(const TRect& R) {
  UpdateAnchorRules();
  left_ = R.left;
  top_ = R.top;
  width_ = R.right - R.left;
  height_ = R.bottom - R.top;
}

// Adds to the outer size whatever the client area lacks: at width 120 with a client width of 100,
// asking for 150 gives 120 - 100 + 150 = 170, so the frame's 20 stay. In TControl itself the
// client area is the whole control, and the result is just Value.
void TControl::SetClientSize(const TPoint& Value) {
  TRect client = GetClientRect();
  SetBounds(left_, top_, width_ - client.right + Value.x, height_ - client.bottom + Value.y);
}

void TControl::SetClientWidth(Integer Value) { SetClientSize(Point(Value, ClientHeight())); }
void TControl::SetClientHeight(Integer Value) { SetClientSize(Point(ClientWidth(), Value)); }

TRect TControl::GetClientRect() { return Rect(0, 0, width_, height_); }

// Starts from the parent's client origin and adds this control's position. Through nested graphic
// and window controls the calls climb until a parent supplies its origin; without a parent there
// is nothing to measure from, hence the exception.
TPoint TControl::GetClientOrigin() {
  if (!parent_) throw EInvalidOperation(Format("Control '%s' has no parent window", {Name()}));
  TPoint p = parent_->ClientOrigin();
  p.x += left_;
  p.y += top_;
  return p;
}

TPoint TControl::ClientToScreen(const TPoint& Point) {
  TPoint origin = ClientOrigin();
  return ::Point(Point.x + origin.x, Point.y + origin.y);
}

TPoint TControl::ScreenToClient(const TPoint& Point) {
  TPoint origin = ClientOrigin();
  return ::Point(Point.x - origin.x, Point.y - origin.y);
}

// Adds up the positions on the way to AParent, whose own position is not added. For a control at
// (5, 5) on a panel at (10, 20) of a form, the point (1, 1) becomes (16, 26) in the form. A null
// AParent means the direct parent; one that is not above this control raises an exception.
TPoint TControl::ClientToParent(const TPoint& Point, TWinControl* AParent) {
  if (!AParent) AParent = parent_;
  if (!AParent) throw EInvalidOperation(Format("Control '%s' has no parent window", {Name()}));
  TPoint result = Point;
  TControl* c = this;
  while (c != AParent) {
    if (!c->parent_) throw EInvalidOperation(Format("'%s' is not a parent of '%s'", {AParent->Name(), Name()}));
    result.x += c->left_;
    result.y += c->top_;
    c = c->parent_;
  }
  return result;
}

TPoint TControl::ParentToClient(const TPoint& Point, TWinControl* AParent) {
  // Finds where this control's corner lies in AParent and subtracts it, so the same exceptions
  // apply as in ClientToParent.
  TPoint origin = ClientToParent(::Point(0, 0), AParent);
  return ::Point(Point.x - origin.x, Point.y - origin.y);
}

// Anchors still equal to the old alignment's set are taken along: from alNone to alTop, left and
// top become left, top and right. Anchors chosen by hand stay. While loading they are left alone.
void TControl::SetAlign(TAlign Value) {
  if (align_ == Value) return;
  TAlign old = align_;
  align_ = Value;
  // Anchors that matched the old alignment follow the new one.
  if (!ComponentState().Contains(csLoading) && anchors_ == AnchorAlign(old)) anchors_ = AnchorAlign(Value);
  RequestAlign();
  // Back at alNone the position is the control's own again, so the anchors are measured from where
  // it stands now.
  if (!ComponentState().Contains(csLoading) && Value == alNone) UpdateAnchorRules();
}

void TControl::SetAnchors(TAnchors Value) {
  if (anchors_ == Value) return;
  anchors_ = Value;
  if (!ComponentState().Contains(csLoading)) UpdateAnchorRules();
}

// Records what the anchors have to keep, one value per axis: the size when both sides are
// anchored, the position when just the far side is, and the centre when neither is. With left 10,
// width 100 and no horizontal anchor, x becomes 10 + 50 = 60. Nothing is measured while loading or
// while anchorMove_ is set.
void TControl::UpdateAnchorRules() {
  if (anchorMove_ || ComponentState().Contains(csLoading)) return;
  TAnchors anchors = anchors_;
  // A control held at its left and top does not react to the parent's size, so there is nothing to
  // measure; the zero size stands for that.
  if (anchors == TAnchors{akLeft, akTop}) {
    originalParentSize_ = Point(0, 0);
    return;
  }
  if (anchors.Contains(akRight))
    anchorRules_.x = anchors.Contains(akLeft) ? width_ : left_;
  else
    anchorRules_.x = left_ + width_ / 2;
  if (anchors.Contains(akBottom))
    anchorRules_.y = anchors.Contains(akTop) ? height_ : top_;
  else
    anchorRules_.y = top_ + height_ / 2;
  if (parent_) {
    // The parent's client size (computed from its bounds while it has no window), the
    // same measure AlignControls compares with later.
    TRect r = parent_->ClientRect();
    originalParentSize_ = Point(r.right, r.bottom);
  }
}

void TControl::RequestAlign() {
  if (parent_) parent_->AlignControl(this);
}

void TControl::Resize() {
  if (onResize_) onResize_(this);
}

void TControl::SetAutoSize(bool Value) {
  if (autoSize_ == Value) return;
  autoSize_ = Value;
  if (Value) AdjustSize();
}

// Asking for the present bounds is not idle: SetBounds runs CheckNewSize first, which applies
// AutoSize and the limits and may come back with another size. If it does not, SetBounds stops
// there.
void TControl::AdjustSize() {
  if (!ComponentState().Contains(csLoading)) SetBounds(left_, top_, width_, height_);
}

// The base accepts the size as it is. A descendant writes the size that fits into the two
// references; if it returns false, CheckNewSize drops what it wrote.
bool TControl::CanAutoSize(Integer&, Integer&) { return true; }

// The handler may change the proposed size as well as refuse it, since both numbers are passed on
// as references.
bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight) {
  bool result = true;
  if (onCanResize_) onCanResize_(this, NewWidth, NewHeight, result);
  return result;
}

void TControl::ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight) {
  if (onConstrainedResize_) onConstrainedResize_(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

void TControl::DoConstraintsChange(TObject*) { AdjustSize(); }

// Applies AutoSize, CanResize and the size constraints to a requested size; false when
// the control refuses to change its size.
bool TControl::CheckNewSize(Integer& NewWidth, Integer& NewHeight) {
  // Works on copies, so the caller's numbers stay as they were when the change is refused.
  Integer w = NewWidth, h = NewHeight;
  if (autoSize_ && !CanAutoSize(w, h)) {
    w = NewWidth;
    h = NewHeight;
  }
  if (!CanResize(w, h)) return false;
  Integer minW = constraints_->MinWidth(), minH = constraints_->MinHeight();
  Integer maxW = constraints_->MaxWidth(), maxH = constraints_->MaxHeight();
  // Gets copies of the limits, so a handler can tighten or lift them for this one change without
  // touching the stored constraints.
  ConstrainedResize(minW, minH, maxW, maxH);
  // The maximum is applied before the minimum, so the minimum wins if a handler makes them cross:
  // with maximum 50 and minimum 80, a width of 60 goes to 50 and then to 80. Limits of 0 are
  // skipped.
  if (maxW > 0 && w > maxW) w = maxW;
  if (minW > 0 && w < minW) w = minW;
  if (maxH > 0 && h > maxH) h = maxH;
  if (minH > 0 && h < minH) h = minH;
  NewWidth = w;
  NewHeight = h;
  return true;
}

// Scales the edges and takes the size from their difference, so controls that touch still touch.
// At 3/2 an area from 5 to 10 becomes 8 to 15, and a neighbour starting at 10 starts at 15.
// Scaling the width of 5 by itself would give 8 and overlap by one.
void TControl::ChangeScale(Integer M, Integer D) {
  if (M == D || D == 0) return;
  TRect r = BoundsRect();
  Integer left = MulDiv(r.left, M, D);
  Integer top = MulDiv(r.top, M, D);
  Integer width = MulDiv(r.right, M, D) - left;
  Integer height = MulDiv(r.bottom, M, D) - top;
  SetBounds(left, top, width, height);
  // A font that follows the parent is left alone, as it changes together with the parent's.
  if (!parentFont_) font_->SetSize(MulDiv(font_->Size(), M, D));
}

// ---------------------------------------------------------------------------------------
// Parent and z-order.

void TControl::SetParent(TWinControl* AParent) {
  if (parent_ == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // Leaves the old parent before joining the new one, so the control is not in two lists at a
  // time. The anchors are then measured against the new parent's size.
  if (parent_) parent_->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    UpdateAnchorRules();
  }
}

TComponent* TControl::GetParentComponent() const { return parent_; }

// A value that is no window control, null included, leaves the present parent in place.
void TControl::SetParentComponent(TComponent* Value) {
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

void TControl::SetZOrderPosition(Integer Position) {
  if (!parent_) return;
  auto& list = parent_->controls_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  Integer count = static_cast<Integer>(list.size());
  Integer index = static_cast<Integer>(it - list.begin());
  // Positions outside the list are moved to its nearest end. SetZOrder relies on the last place
  // being the front and 0 the back.
  Position = std::clamp(Position, 0, count - 1);
  if (Position == index) return;
  list.erase(it);
  // The position counts in the list without the control. Moving B to 2 in A, B, C, D first gives
  // A, C, D and then A, C, B, D, so B ends at index 2. begin() is taken anew because the erase
  // made the old iterators invalid.
  list.insert(list.begin() + Position, this);
  InvalidateControl(visible_, true);
}

void TControl::SetZOrder(bool TopMost) {
  if (!parent_) return;
  SetZOrderPosition(TopMost ? static_cast<Integer>(parent_->controls_.size()) - 1 : 0);
}

// ---------------------------------------------------------------------------------------
// Visibility and state.

void TControl::SetVisible(bool Value) {
  if (visible_ == Value) return;
  // Comes before the change, so an override that throws leaves the control as it was.
  VisibleChanging();
  visible_ = Value;
  // The new value is stored by now, so handlers read it; the parent then aligns again, since the
  // control may have gained or lost its place among the others.
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
  RequestAlign();
}

void TControl::Show() {
  if (parent_) parent_->ShowControl(this);
  SetVisible(true);
}

void TControl::SetEnabled(bool Value) {
  if (enabled_ == Value) return;
  enabled_ = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

// Sets a state flag for the time of Work and takes it off again even if Work throws. The flag is
// not counted: a nested call with the same Item clears it when the inner Work ends.
void TControl::withControlState(TControlStateItem Item, const std::function<void()>& Work) {
  controlState_.Include(Item);
  {
    ScopeExit atEnd([&] { controlState_.Exclude(Item); });
    Work();
  }
}

bool TControl::PaletteChanged(bool Foreground) {
  HPALETTE palette = GetPalette();
  if (!palette) return false;
  HWND window;
  HDC dc = GetDeviceContext(window);
  // The last argument forces the palette into the background, so it is the opposite of Foreground.
  // The old palette is selected again before the DC is released.
  HPALETTE old = SelectPalette(dc, palette, !Foreground);
  bool result = RealizePalette(dc) != 0;
  SelectPalette(dc, old, TRUE);
  ReleaseDC(window, dc);
  if (result) Invalidate();
  return result;
}

// ---------------------------------------------------------------------------------------
// Look.

void TControl::setParentFlag(bool& Flag, bool Value, UINT Msg) {
  if (Flag == Value) return;
  Flag = Value;
  // Sent for a change in either direction; the handlers return at once when the flag is now false.
  // Nothing is sent while the control is being read, because ReadState sends these messages itself
  // at the end.
  if (parent_ && !ComponentState().Contains(csReading)) Perform(Msg, 0, 0);
}

void TControl::SetColor(TColor Value) { setOwnValue(color_, Value, parentColor_, CM_COLORCHANGED); }

void TControl::SetParentColor(bool Value) { setParentFlag(parentColor_, Value, CM_PARENTCOLORCHANGED); }

void TControl::fontChanged(TObject*) {
  // A changed font is the control's own. CMParentFontChanged, which also changes the font,
  // therefore sets the flag back afterwards.
  parentFont_ = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) { setParentFlag(parentFont_, Value, CM_PARENTFONTCHANGED); }

void TControl::SetCursor(TCursor Value) {
  if (cursor_ == Value) return;
  cursor_ = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) { setOwnValue(showHint_, Value, parentShowHint_, CM_SHOWHINTCHANGED); }

void TControl::SetParentShowHint(bool Value) {
  setParentFlag(parentShowHint_, Value, CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetHelpKeyword(const std::string& Value) {
  helpKeyword_ = Value;
  // Giving a keyword also switches the kind of help, and SetHelpContext does the reverse. While
  // loading this is left out, so the result does not depend on the order in which the properties
  // are read.
  if (!ComponentState().Contains(csLoading) && !Value.empty()) helpType_ = htKeyword;
}

void TControl::SetHelpContext(THelpContext Value) {
  helpContext_ = Value;
  if (!ComponentState().Contains(csLoading) && Value != 0) helpType_ = htContext;
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (popupMenu_ == Value) return;
  popupMenu_ = Value;
  // Asks the menu to report its end; Notification then sets popupMenu_ to null, so no pointer to a
  // deleted menu remains.
  if (Value) Value->FreeNotification(this);
}

void TControl::SetBiDiMode(TBiDiMode Value) { setOwnValue(biDiMode_, Value, parentBiDiMode_, CM_BIDIMODECHANGED); }

void TControl::SetParentBiDiMode(bool Value) {
  setParentFlag(parentBiDiMode_, Value, CM_PARENTBIDIMODECHANGED);
}

bool TControl::IsRightToLeft() {
  return SysLocale.MiddleEast && biDiMode_ != bdLeftToRight;
}

// Narrower than the reading order: just bdRightToLeft mirrors the alignment, while
// UseRightToLeftReading holds for each mode other than bdLeftToRight. Both need a Middle East
// system.
bool TControl::UseRightToLeftAlignment() { return SysLocale.MiddleEast && biDiMode_ == bdRightToLeft; }

bool TControl::UseRightToLeftReading() { return SysLocale.MiddleEast && biDiMode_ != bdLeftToRight; }

bool TControl::UseRightToLeftScrollBar() {
  return SysLocale.MiddleEast && (biDiMode_ == bdRightToLeft || biDiMode_ == bdRightToLeftNoAlign);
}

Integer TControl::DrawTextBiDiModeFlags(Integer Flags) {
  Integer result = Flags;
  // Mirrors the horizontal alignment for right-to-left alignment.
  if (UseRightToLeftAlignment()) {
    // DT_LEFT is 0 and cannot be tested for, so what is neither right nor centred counts as left:
    // right becomes left, left becomes right and centred text stays.
    if ((result & DT_RIGHT) == DT_RIGHT) result &= ~DT_RIGHT;
    else if (!(result & DT_CENTER)) result |= DT_RIGHT;
  }
  result |= DrawTextBiDiModeFlagsReadingOnly();
  return result;
}

Integer TControl::DrawTextBiDiModeFlagsReadingOnly() { return UseRightToLeftReading() ? DT_RTLREADING : 0; }

// ---------------------------------------------------------------------------------------
// Painting.

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if (!IsVisible || !parent_ || !parent_->HandleAllocated()) return;
  TRect r = BoundsRect();
  // The background is erased unless the control or its parent covers the area by itself. The
  // rectangle is in the parent's coordinates, as it is the parent's window that gets painted.
  InvalidateRect(parent_->Handle(), &r, !(IsOpaque || parent_->ControlStyle().Contains(csOpaque)));
}

void TControl::Invalidate() { InvalidateControl(visible_, controlStyle_.Contains(csOpaque)); }

void TControl::Update() {
  if (parent_) parent_->Update();
}

// An opaque control is painted straight away into the parent's DC, clipped to its own bounds, with
// no erasing. One that lets the background show through needs the parent to paint beneath it, so
// it goes by way of an invalidation that is carried out at once.
void TControl::Repaint() {
  if (!visible_ || !parent_ || !parent_->HandleAllocated()) return;
  if (controlStyle_.Contains(csOpaque)) {
    HWND window = parent_->Handle();
    HDC dc = GetDC(window);
    IntersectClipRect(dc, left_, top_, left_ + width_, top_ + height_);
    parent_->PaintControls(dc, this);
    ReleaseDC(window, dc);
  } else {
    Invalidate();
    Update();
  }
}

// Takes the DC of the nearest parent with a window and shifts it so that (0, 0) is this control's
// corner; the clipping keeps drawing off the neighbours. The caller releases it with the
// WindowHandle given back, as PaletteChanged and the control canvas do.
HDC TControl::GetDeviceContext(HWND& WindowHandle) {
  if (!parent_) throw EInvalidOperation(Format("Control '%s' has no parent window", {Name()}));
  HDC dc = parent_->GetDeviceContext(WindowHandle);
  SetViewportOrgEx(dc, left_, top_, nullptr);
  IntersectClipRect(dc, 0, 0, width_, height_);
  return dc;
}

// ---------------------------------------------------------------------------------------
// Mouse.

bool TControl::MouseCapture() { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  // Besides saving work, this keeps a control that does not hold the mouse from ending another
  // control's capture when it is set to false.
  if (MouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

// Climbs the chain of parents, starting with this control itself, and passes Sender to each form
// on the way.
void TControl::SendCancelMode(TControl* Sender) {
  for (TControl* c = this; c; c = c->parent_)
    if (auto* form = dynamic_cast<TCustomForm*>(c)) form->SendCancelMode(Sender);
}

void TControl::Click() {
  // A control bound to an action runs the action, unless its OnClick is a handler of its
  // own (not the action's OnExecute).
  TBasicAction* action = Action();
  if (onClick_ && action && !(onClick_ == action->OnExecute()))
    onClick_(this);
  else if (!ComponentState().Contains(csDesigning) && actionLink_)
    actionLink_->Execute(this);
  else if (onClick_)
    onClick_(this);
}

void TControl::DblClick() {
  if (onDblClick_) onDblClick_(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (onMouseDown_) onMouseDown_(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (onMouseMove_) onMouseMove_(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (onMouseUp_) onMouseUp_(this, Button, Shift, X, Y);
}

// Joins the key state of the message with what the caller knows, which is ssDouble for a double
// click. Controls with csNoStdEvents get none of these calls.
void TControl::doMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift) {
  if (controlStyle_.Contains(csNoStdEvents)) return;
  TShiftState shift = KeysToShiftState(static_cast<Word>(Message.Keys)) + Shift;
  MouseDown(Button, shift, Message.XPos, Message.YPos);
}

void TControl::doMouseUp(TWMMouse& Message, TMouseButton Button) {
  if (controlStyle_.Contains(csNoStdEvents)) return;
  MouseUp(Button, KeysToShiftState(static_cast<Word>(Message.Keys)), Message.XPos, Message.YPos);
}

// The order matters to handlers: open modes elsewhere are cancelled first, then the mouse is
// captured and csClicked set, and OnMouseDown comes last, so it finds the press complete and may
// still release the capture.
void TControl::WMLButtonDown(TWMMouse& Message) {
  SendCancelMode(this);
  INHERITED_MESSAGE(Message);
  if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (controlStyle_.Contains(csClickEvents)) controlState_.Include(csClicked);
  doMouseDown(Message, mbLeft, {});
}

void TControl::WMRButtonDown(TWMMouse& Message) {
  INHERITED_MESSAGE(Message);
  doMouseDown(Message, mbRight, {});
}

void TControl::WMMButtonDown(TWMMouse& Message) {
  INHERITED_MESSAGE(Message);
  doMouseDown(Message, mbMiddle, {});
}

void TControl::WMLButtonDblClk(TWMMouse& Message) {
  SendCancelMode(this);
  INHERITED_MESSAGE(Message);
  if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(true);
  // Calls DblClick instead of setting csClicked, so the release that follows the second press does
  // not count as another click. DblClick comes before the MouseDown that carries ssDouble.
  if (controlStyle_.Contains(csClickEvents)) DblClick();
  doMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMRButtonDblClk(TWMMouse& Message) {
  INHERITED_MESSAGE(Message);
  doMouseDown(Message, mbRight, {ssDouble});
}

void TControl::WMMButtonDblClk(TWMMouse& Message) {
  INHERITED_MESSAGE(Message);
  doMouseDown(Message, mbMiddle, {ssDouble});
}

void TControl::WMLButtonUp(TWMMouse& Message) {
  INHERITED_MESSAGE(Message);
  // Released before Click, so a handler that opens a dialog does not do so with the mouse still
  // captured.
  if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(false);
  if (controlState_.Contains(csClicked)) {
    // Cleared before Click runs, as the handler may process further messages and this press must
    // not click a second time.
    controlState_.Exclude(csClicked);
    TRect client = ClientRect();
    // Moving off the control before letting go cancels the click. The right and bottom edges do
    // not belong to the area: at a width of 50, x from 0 to 49 clicks. Click comes before MouseUp.
    if (PtInRect(client, SmallPointToPoint(Message.Pos))) Click();
  }
  doMouseUp(Message, mbLeft);
}

void TControl::WMRButtonUp(TWMMouse& Message) {
  INHERITED_MESSAGE(Message);
  doMouseUp(Message, mbRight);
}

void TControl::WMMButtonUp(TWMMouse& Message) {
  INHERITED_MESSAGE(Message);
  doMouseUp(Message, mbMiddle);
}

void TControl::WMMouseMove(TWMMouse& Message) {
  INHERITED_MESSAGE(Message);
  if (!controlStyle_.Contains(csNoStdEvents))
    MouseMove(KeysToShiftState(static_cast<Word>(Message.Keys)), Message.XPos, Message.YPos);
}

void TControl::WMMouseWheel(TWMMouseWheel& Message) {
  // The wheel message goes to the form (which hands it to its focused control) as
  // CM_MOUSEWHEEL with the keys turned into a shift state.
  TShiftState shift = KeysToShiftState(Message.Keys);
  // A copy, so Message keeps its original keys for the inherited handler. The cast relies on both
  // structures having the same layout.
  TMessage m = reinterpret_cast<TMessage&>(Message);
  m.WParam = MAKEWPARAM(static_cast<WORD>(shift.ToBits()), static_cast<WORD>(Message.WheelDelta));
  m.Result = 0;
  MouseWheelHandler(m);
  Message.Result = m.Result;
  // Zero means that neither the form nor a control has used the wheel, so the message goes on to
  // the default handling.
  if (Message.Result == 0) INHERITED_MESSAGE(Message);
}

// Sends the message up to the form; a control without a form, or the form itself, turns it into
// CM_MOUSEWHEEL. The answer comes back in Message.Result, which the caller reads.
void TControl::MouseWheelHandler(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this)
    form->MouseWheelHandler(Message);
  else
    Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

// A control that does not use the wheel passes the message to its parent unchanged, and so on
// upwards until one answers with 1 or there is no parent left.
void TControl::CMMouseWheel(TCMMouseWheel& Message) {
  Message.Result = 0;
  TShiftState shift = Message.ShiftState();
  if (DoMouseWheel(shift, Message.WheelDelta, SmallPointToPoint(Message.Pos)))
    Message.Result = 1;
  else if (parent_)
    Message.Result = parent_->Perform(CM_MOUSEWHEEL, reinterpret_cast<TMessage&>(Message).WParam,
                                      reinterpret_cast<TMessage&>(Message).LParam);
}

// OnMouseWheel comes first, and if it handles the movement nothing is added up. Otherwise the
// steps are collected into notches of 120: three steps of 40 cause one DoMouseWheelUp, and the
// first two return false.
bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  bool result = false;
  if (onMouseWheel_) onMouseWheel_(this, Shift, WheelDelta, MousePos, result);
  if (result) return true;
  // Whole notches only: a high-resolution wheel's small steps add up.
  wheelAccumulator_ += WheelDelta;
  // Works on the amount without its sign and puts the sign back: -250 gives a notch down and -130,
  // then another and -10, which waits for the next message. With several notches the result is
  // that of the last one.
  while (std::abs(wheelAccumulator_) >= WHEEL_DELTA) {
    bool down = wheelAccumulator_ < 0;
    wheelAccumulator_ = std::abs(wheelAccumulator_) - WHEEL_DELTA;
    if (down) {
      wheelAccumulator_ = -wheelAccumulator_;
      result = DoMouseWheelDown(Shift, MousePos);
    } else {
      result = DoMouseWheelUp(Shift, MousePos);
    }
  }
  return result;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool result = false;
  if (onMouseWheelDown_) onMouseWheelDown_(this, Shift, MousePos, result);
  return result;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool result = false;
  if (onMouseWheelUp_) onMouseWheelUp_(this, Shift, MousePos, result);
  return result;
}

void TControl::WMCancelMode(TWMCancelMode& Message) {
  INHERITED_MESSAGE(Message);
  if (MouseCapture()) {
    SetMouseCapture(false);
    if (controlState_.Contains(csLButtonDown)) {
      // A point outside the client area: WMLButtonUp clears csClicked and calls MouseUp for a
      // press that was broken off, but does not call Click.
      TPoint p{-1, -1};
      Perform(WM_LBUTTONUP, 0, PointToLParam(p));
    }
  } else {
    // Without the capture no release is simulated, just the memory of the pressed button goes.
    controlState_.Exclude(csLButtonDown);
  }
}

void TControl::WMContextMenu(TWMContextMenu& Message) {
  // A result other than 0 says the message has been dealt with, so no second menu opens.
  if (Message.Result != 0) return;
  TPoint pt = SmallPointToPoint(Message.Pos);
  // (-1, -1): the menu key or Shift+F10, not the mouse.
  bool fromKeyboard = pt.x == -1 && pt.y == -1;
  TPoint local = pt;
  if (!fromKeyboard) {
    // The message carries screen coordinates. Outside the client area, on a scroll bar for
    // instance, the default handling answers.
    local = ScreenToClient(pt);
    TRect client = ClientRect();
    if (!PtInRect(client, local)) {
      INHERITED_MESSAGE(Message);
      return;
    }
  }
  bool handled = false;
  DoContextPopup(local, handled);
  Message.Result = handled ? 1 : 0;
  // The handler has shown something of its own or wants no menu, so the control's popup menu is
  // not tried.
  if (handled) return;
  TPopupMenu* menu = GetPopupMenu();
  if (menu && menu->AutoPopup()) {
    SendCancelMode(nullptr);
    menu->SetPopupComponent(this);
    // The keyboard gives no position, so the menu opens at the control's top left corner.
    if (fromKeyboard) pt = ClientToScreen(Point(0, 0));
    menu->Popup(pt.x, pt.y);
    Message.Result = 1;
  }
  if (Message.Result == 0) INHERITED_MESSAGE(Message);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (onContextPopup_) onContextPopup_(this, MousePos, Handled);
}

// ---------------------------------------------------------------------------------------
// Notifications.

void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, visible_ && controlStyle_.Contains(csOpaque)); }

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

// Applies while the control follows its parent. With WParam set, the colour comes in LParam;
// otherwise the parent is asked. The flag is set again at the end because SetColor is also the way
// to give a control its own colour, and it is handed this flag. The other CMParent handlers keep
// the same order.
void TControl::CMParentColorChanged(TMessage& Message) {
  if (!parentColor_) return;
  if (Message.WParam != 0) SetColor(static_cast<TColor>(Message.LParam));
  else if (parent_) SetColor(parent_->Color());
  parentColor_ = true;
}

void TControl::CMParentFontChanged(TMessage& Message) {
  if (!parentFont_) return;
  // LParam then carries a pointer to the font, not the font itself.
  if (Message.WParam != 0) SetFont(reinterpret_cast<TFont*>(Message.LParam));
  else if (parent_) SetFont(parent_->Font());
  parentFont_ = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!parentShowHint_ || !parent_) return;
  SetShowHint(parent_->ShowHint());
  parentShowHint_ = true;
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!parentBiDiMode_ || !parent_) return;
  SetBiDiMode(parent_->BiDiMode());
  parentBiDiMode_ = true;
}

void TControl::CMBiDiModeChanged(TMessage&) {
  if (SysLocale.MiddleEast) Invalidate();
}

void TControl::CMSysColorChange(TMessage&) { Invalidate(); }

void TControl::CMHitTest(TCMHitTest& Message) { Message.Result = HTCLIENT; }

void TControl::CMMouseEnter(TMessage& Message) {
  // The control under the mouse hears LParam 0; its parents hear which child it is.
  if (parent_) parent_->Perform(CM_MOUSEENTER, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
  if (Message.LParam == 0 && onMouseEnter_) onMouseEnter_(this);
}

void TControl::CMMouseLeave(TMessage& Message) {
  if (parent_) parent_->Perform(CM_MOUSELEAVE, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
  if (Message.LParam == 0 && onMouseLeave_) onMouseLeave_(this);
}

void TControl::CMHintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  // A link that answers false does not want the hint shown, and Result 1 says so to the sender.
  // The link gets the text itself and may change it.
  if (actionLink_ && info && !actionLink_->DoShowHint(info->HintStr)) Message.Result = 1;
}

// ---------------------------------------------------------------------------------------
// Actions.

TBasicAction* TControl::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

// Null drops the link and with it the tie to the action. Otherwise one link is kept and pointed at
// the new action; the control's properties are then filled from it.
void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    actionLink_.reset();
    controlStyle_.Exclude(csActionClient);
    return;
  }
  controlStyle_.Include(csActionClient);
  if (!actionLink_) {
    TClass linkClass = GetActionLinkClass();
    // The class comes from GetActionLinkClass, so a descendant can have a link that knows more
    // properties without changing this method.
    actionLink_.reset(static_cast<TControlActionLink*>(linkClass->CreateInstance(this)));
  }
  actionLink_->SetAction(Value);
  // Set after the action, so that later changes arrive through DoActionChange while the first
  // transfer is the explicit call below.
  actionLink_->SetOnChange(TNotifyEvent(this, &TControl::DoActionChange));
  // While loading, just the properties still at their defaults are filled, so values read from the
  // form are not overwritten.
  ActionChange(Value, ComponentState().Contains(csLoading));
  Value->FreeNotification(this);
}

TClass TControl::GetActionLinkClass() { return TControlActionLink::StaticClass(); }

void TControl::DoActionChange(TObject* Sender) {
  // A report from anything but the action linked now is ignored.
  if (actionLink_ && Sender == actionLink_->Action()) ActionChange(Sender, false);
}

// Copies the action's properties to the control. With CheckDefaults a value that differs from its
// default counts as set on purpose: a disabled control stays disabled and a handler of its own
// stays. A caption equal to the name counts as untouched. Actions that are not a TCustomAction
// have nothing to copy.
void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  // With CheckDefaults only the properties still at their defaults follow the action.
  if (!CheckDefaults || Caption().empty() || Caption() == Name()) SetCaption(action->Caption());
  if (!CheckDefaults || enabled_) SetEnabled(action->Enabled());
  if (!CheckDefaults || hint_.empty()) SetHint(action->Hint());
  if (!CheckDefaults || visible_) SetVisible(action->Visible());
  if (!CheckDefaults || !onClick_) SetOnClick(action->OnExecute());
  if (!CheckDefaults || helpContext_ == 0) SetHelpContext(action->HelpContext());
  if (!CheckDefaults || helpKeyword_.empty()) SetHelpKeyword(action->HelpKeyword());
  if (!CheckDefaults || helpType_ == htContext) SetHelpType(action->HelpType());
}

void TControl::InitiateAction() {
  if (actionLink_) actionLink_->Update();
}

bool TControl::ExecuteAction(TBasicAction* Action) {
  // False tells the caller that this control is no target for the action, so it can offer it to
  // another one.
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->ExecuteTarget(this);
  return true;
}

bool TControl::UpdateAction(TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->UpdateTarget(this);
  return true;
}

// Without a link the caption is the control's own and has to be stored. A linked one is left out,
// since Loaded takes it from the action again. The functions below follow the same rule.
bool TControl::IsCaptionStored() { return !actionLink_ || !actionLink_->IsCaptionLinked(); }
bool TControl::IsEnabledStored() { return !actionLink_ || !actionLink_->IsEnabledLinked(); }
bool TControl::IsHintStored() { return !actionLink_ || !actionLink_->IsHintLinked(); }
bool TControl::IsVisibleStored() { return !actionLink_ || !actionLink_->IsVisibleLinked(); }
bool TControl::IsHelpContextStored() { return !actionLink_ || !actionLink_->IsHelpContextLinked(); }
bool TControl::IsOnClickStored() { return !actionLink_ || !actionLink_->IsOnExecuteLinked(); }

// ---------------------------------------------------------------------------------------
// Component model.

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == popupMenu_) popupMenu_ = nullptr;
  else if (actionLink_ && AComponent == actionLink_->Action()) {
    // The click handler the action lent the control goes with the action.
    if (onClick_ && onClick_ == actionLink_->Action()->OnExecute()) onClick_ = TNotifyEvent();
    SetAction(nullptr);
  }
}

void TControl::DefineProperties(TFiler* Filer) {
  // Without an ancestor the flag is written just when it is true. With one, as in an inherited
  // form, it is written when it differs from the ancestor's, so false can be stored to override
  // true.
  bool store = isControl_;
  if (auto* ancestor = dynamic_cast<TControl*>(Filer->Ancestor())) store = ancestor->isControl_ != isControl_;
  Filer->DefineProperty(
      "IsControl", [this](TReader* Reader) { isControl_ = Reader->ReadBoolean(); },
      [this](TWriter* Writer) { Writer->WriteBoolean(isControl_); }, store);
}

void TControl::SetName(const std::string& NewName) {
  // A control whose text is its name keeps following it (a new button reads "Button1").
  bool changeText = controlStyle_.Contains(csSetCaption) && !ComponentState().Contains(csLoading) &&
                    Name() == GetText() &&
                    (!Owner() || !dynamic_cast<TControl*>(Owner()) || !Owner()->ComponentState().Contains(csLoading));
  // changeText is worked out before this line, as it compares the text with the old name, which is
  // gone afterwards.
  TComponent::SetName(NewName);
  if (changeText) SetText(NewName);
}

// Runs when the properties have been read: the action may now fill in what is still at its
// default, and the anchors can be measured, which UpdateAnchorRules refuses to do during loading.
void TControl::Loaded() {
  TComponent::Loaded();
  if (TBasicAction* action = Action()) ActionChange(action, true);
  UpdateAnchorRules();
}

void TControl::ReadState(TReader* Reader) {
  // Marks the control while it reads its state. The parent is set first, so it is already there
  // when the properties arrive.
  controlState_.Include(csReadingState);
  if (auto* parent = dynamic_cast<TWinControl*>(Reader->Parent())) SetParent(parent);
  {
    ScopeExit atEnd([&] { controlState_.Exclude(csReadingState); });
    TComponent::ReadState(Reader);
  }
  // Catches up on what setParentFlag held back during reading: the control now takes over colour,
  // font, hints and reading direction where it follows its parent.
  if (parent_) {
    Perform(CM_PARENTCOLORCHANGED, 0, 0);
    Perform(CM_PARENTFONTCHANGED, 0, 0);
    Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
  }
}

// =======================================================================================
// TGraphicControl and TCustomControl
// =======================================================================================

RTL_BEGIN_CLASS(TGraphicControl)
b.Message(WM_PAINT, &TGraphicControl::WMPaint);
RTL_END_CLASS

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  canvas_ = MakeControlCanvas(this);
}

TGraphicControl::~TGraphicControl() {
  if (captureControl == this) SetCaptureControl(nullptr);
}

// A graphic control has no window to begin painting in, so it draws in the DC that comes with the
// message and ignores a message without one. Nothing is drawn once destruction has begun, when a
// descendant's data may be gone.
void TGraphicControl::WMPaint(TWMPaint& Message) {
  if (!Message.DC || ComponentState().Contains(csDestroying)) return;
  paintOnCanvas(canvas_.get(), Message.DC, [this] { Paint(); });
}

RTL_BEGIN_CLASS(TCustomControl)
b.Message(WM_PAINT, &TCustomControl::WMPaint);
RTL_END_CLASS

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  canvas_ = MakeControlCanvas(this);
}

TCustomControl::~TCustomControl() {
  // The canvas must not outlive the window it may hold a DC of.
}

void TCustomControl::PaintWindow(HDC DC) {
  paintOnCanvas(canvas_.get(), DC, [this] {
    // Done inside the call, when the canvas already has its DC, and before Paint, so text is drawn
    // in the control's present reading direction.
    canvas_->UpdateTextFlags();
    Paint();
  });
}

void TCustomControl::WMPaint(TWMPaint& Message) {
  // The flag is on while the inherited handler runs and goes off again even if painting throws.
  withControlState(csCustomPaint, [&] { INHERITED_MESSAGE(Message); });
}

// =======================================================================================
// TMouse
// =======================================================================================

TMouse::TMouse() { SettingChanged(0); }

// Reads the system's mouse settings. Setting 0 means read everything, as the constructor does; a
// change of some other setting leaves the wheel lines alone. If the system gives no answer,
// scrollLines_ keeps its value.
void TMouse::SettingChanged(Integer Setting) {
  if (Setting == 0 || Setting == SPI_GETWHEELSCROLLLINES || Setting == SPI_SETWHEELSCROLLLINES) {
    UINT lines = 3;
    if (SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) scrollLines_ = static_cast<Integer>(lines);
  }
  mousePresent_ = GetSystemMetrics(SM_MOUSEPRESENT) != 0;
  wheelPresent_ = GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0;
}

TControl* TMouse::Capture() { return GetCaptureControl(); }

TPoint TMouse::CursorPos() {
  // Stays at (0, 0) if the system cannot tell the position.
  POINT p{0, 0};
  GetCursorPos(&p);
  return p;
}

// The leading :: picks the system function; without it the name would mean this method.
void TMouse::SetCursorPos(const TPoint& Value) { ::SetCursorPos(Value.x, Value.y); }

void TMouse::SetCaptureControl(TControl* Control) { ::SetCaptureControl(Control); }

// =======================================================================================
// Class descriptors: published properties and message maps
// =======================================================================================

RTL_IMPLEMENT_CLASS(TControlCanvas)
RTL_IMPLEMENT_CLASS(TDragObject)
RTL_IMPLEMENT_CLASS(TDragObjectEx)
RTL_IMPLEMENT_CLASS(TBaseDragControlObject)
RTL_IMPLEMENT_CLASS(TDragControlObject)
RTL_IMPLEMENT_CLASS(TDragControlObjectEx)
RTL_IMPLEMENT_CLASS(TDragDockObject)
RTL_IMPLEMENT_CLASS(TDragImageList)
RTL_IMPLEMENT_CLASS(TControlActionLink)
RTL_IMPLEMENT_CLASS(TWinControlActionLink)
RTL_IMPLEMENT_CLASS(TMouse)

// =======================================================================================
// Unit start and end
// =======================================================================================

namespace ControlsUnit {

void Initialize() {
  InitCommonControls();
  // Lets cursor values be written by name and read back in forms, through the pair of functions
  // that search kCursorNames.
  RegisterIntegerConsts(TypeInfo<TCursor>(), IdentToCursor, CursorToIdent);
  Mouse = new TMouse();
}

void Finalize() {
  // A drag still in progress is ended first, while the mouse object and the canvases exist; then
  // the kept DCs go back to the system.
  CancelDrag();
  FreeDeviceContexts();
  delete Mouse;
  Mouse = nullptr;
}

}  // namespace ControlsUnit
