#pragma once
// Helpers for tests that run real windows: the application's message loop for a while or
// until something happens, real mouse and keyboard input, the pixels a window shows (as a
// bitmap, and as a PNG file for a person to look at), and message boxes that record
// instead of waiting for a click.
#include <windows.h>

#include <functional>
#include <memory>
#include <initializer_list>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "platform/gui/Forms.h"

namespace xserver {
class WindowManager;
}

namespace guitest {

// The point at the middle of R.
inline TPoint centreOf(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
// The middle of Control, in its client coordinates.
inline TPoint centreOf(TControl* Control) { return TPoint{Control->Width() / 2, Control->Height() / 2}; }

// --- The message loop. Messages go through Application's own handling (keyboard
// routing, hints ...), as in the program. The idle work (mouse tracking, actions) runs
// whenever the queue is empty.

// Handles messages for Milliseconds, and at least until the application's loop has looked at
// the queue once more after it began: whatever was waiting then has been handled.
void pumpFor(DWORD Milliseconds);
// How long a wait for what must come lasts at most, unless its caller says: a bound for a
// hang, which no loaded machine reaches.
constexpr DWORD kHangMs = 120000;
// Handles messages until Done() holds or Milliseconds pass; whether it held.
bool pumpUntil(const std::function<bool()>& Done, DWORD Milliseconds = kHangMs);
// Handles messages until Done() holds or a timer of this thread set to Milliseconds has run
// out; whether Done() held first. On a busy machine the timers of one thread are late
// together: a repetition compared with such a timer holds where a clock reading does not.
bool pumpUntilBeforeTimer(const std::function<bool()>& Done, DWORD Milliseconds);
// One thing a test does at a time of its own (actOnTimers): After milliseconds after the step
// before it.
struct TimedStep {
  DWORD After;
  std::function<void()> Act;
};
// Does each step from a timer of this thread, After milliseconds after the step before (the
// first at once), handling messages in between; returns once the last is done. A step's timer is
// started before the step before it acts, and the system hands out a thread's timers in the
// order they fall due: a timer of this thread a step starts for longer than the next step's
// After has not run when the next step is done, however late a busy machine runs the thread.
void actOnTimers(const std::vector<TimedStep>& Steps);
// Handles messages until the thread has none waiting (input, posted or sent) and none of
// its windows needs painting, or Milliseconds pass; whether it came to rest. For checks
// that something did NOT happen: every consequence of what was done has been handled.
bool pumpUntilIdle(DWORD Milliseconds = kHangMs);
// Handles messages until the thread has taken every input message waiting for it: what a
// step of real input does has been done, on a slow machine too. Every input helper below
// ends with it.
bool pumpUntilInputTaken(DWORD Milliseconds = kHangMs);
// Handles this thread's messages until Thread has ended, however long that takes, and closes
// its handle: a thread that reads what its starter owns (a script on the starter's stack) must
// be over before the starter goes on. The thread's own waits must be bounded.
void pumpUntilThreadEnds(HANDLE Thread);
// Keeps a timer's tick from running inside itself: a step that handles messages (capturing a
// window does) lets the timer's next tick in before it has returned, which would run the step
// again inside it and give it up while it still runs. Entered() is false for such a tick.
class TickGuard {
public:
  explicit TickGuard(bool& Busy) : busy_(Busy), entered_(!Busy) { busy_ = true; }
  ~TickGuard() {
    if (entered_) busy_ = false;
  }
  TickGuard(const TickGuard&) = delete;
  TickGuard& operator=(const TickGuard&) = delete;
  bool Entered() const { return entered_; }

private:
  bool& busy_;
  bool entered_;
};

// Reads a value as the thread takes from its queue the first timer message, since the reader
// was made, that is Window's with Id (any timer message when Window is null): the state input
// queued before it left, however late a busy machine hands the thread its timers (the system
// hands out queued input first).
class ReadAtFirstTimer {
public:
  explicit ReadAtFirstTimer(std::function<Integer()> Read, HWND Window = nullptr, UINT_PTR Id = 0);
  ~ReadAtFirstTimer();
  ReadAtFirstTimer(const ReadAtFirstTimer&) = delete;
  ReadAtFirstTimer& operator=(const ReadAtFirstTimer&) = delete;
  bool Taken() const;
  Integer Value() const;

private:
  HHOOK hook_;
};

// --- Input, as the system delivers it (SendInput): the messages reach whatever window is
// under the mouse or has the focus. Each call waits until the system took the input.

// Puts the mouse at a screen point, the X server's pointer first and then the system's, so
// that no event the X server sends afterwards reports the old place. Safe from any thread;
// the window under the mouse hears of the move from the X server.
void pointerTo(const TPoint& ScreenPoint);
// Moves the mouse to a screen point and lets the messages through.
void moveMouseTo(const TPoint& ScreenPoint);
// A click (or a double click) of Button at a point of Control's client area.
void clickAt(TControl* Control, const TPoint& ClientPoint, TMouseButton Button = mbLeft);
void doubleClickAt(TControl* Control, const TPoint& ClientPoint);
// Presses the left button at From (Control's client area) and moves the mouse to To in a
// few steps; the button stays down until releaseMouse.
void pressAndDrag(TControl* Control, const TPoint& From, const TPoint& To);
// Releases the left button where the mouse is.
void releaseMouse();
// A left click given to the X server at a screen point, as a user's mouse gives it: it goes
// to the window the display shows there, whatever the system's own order says. Returns once
// the server has taken it; the system hears of it from the server.
void clickOnDisplay(const TPoint& ScreenPoint);
// One step of input played by a thread of its own (playInput). HoldAfter: how long the
// player waits once the step is taken, where time itself is the behaviour (milliseconds). It is
// counted on a timer of the thread that takes the input, started once the step is handled: a
// timer of that thread the step started for less time (a rest before a bar docks) has run
// before the next step comes, however busy the machine.
struct InputStep {
  enum Type { Move, Down, Up, RightDown, RightUp, Key, KeyDown, KeyUp } Kind;
  TPoint At{0, 0};
  WORD VirtualKey = 0;
  DWORD HoldAfter = 0;
};
// Plays Steps from a thread of its own, as a user's input comes: a press may start a modal
// loop on this thread (a drag loop, the system's sizing loop) that sees the steps that follow
// while this thread waits in it. Each step is sent once this thread has taken the one before,
// however slow the machine (a loop of the system's that reads the input itself and hands out no
// timers, as the menu loop or the one that tells a drag from a click, holds the next step a few
// seconds, behind the one it has not taken yet). Moves put the mouse at At; Down/Up are the left button's,
// RightDown/RightUp the right one's; Key presses and releases VirtualKey.
// OnTaken, when given, runs on this thread each time more steps have been taken, with how many:
// what a step did is read there, before the next one is sent.
void playInput(const std::vector<InputStep>& Steps, const std::function<void(int Taken)>& OnTaken = {});
// The steps of a left-button drag at a user's pace: the press at From and the moves to To,
// without the release (a test adds what comes while the button is down, then an Up step).
std::vector<InputStep> dragSteps(const TPoint& From, const TPoint& To);
// A left-button drag from From to To (screen points) whose input comes from a thread of its
// own, as a user's does: the press may start a modal loop on this thread (the system's
// sizing loop), which sees the moves and the release while this thread waits in it.
// HoldAtEnd: how long the button stays down at To before its release (milliseconds).
void dragWithOwnInput(const TPoint& From, const TPoint& To, DWORD HoldAtEnd = 0);
// A right-click whose release is queued before the press is handled, as a user's quick
// click arrives: native controls that follow the button until it is released (the tree
// view) need the release while they wait for it.
void rightClickAt(TControl* Control, const TPoint& ClientPoint);
// A left click whose release is queued before the press is handled, as a quick click comes
// to a busy program: when the press is handled, the button is already up again.
void quickClickAt(TControl* Control, const TPoint& ClientPoint);
// A left click at a screen point, sent without waiting for it to be taken: for a timer callback
// that runs inside a modal loop (an open menu's) and clicks one of its items.
void clickFromModalLoop(const TPoint& ScreenPoint);
// A left click where the mouse is, its press and release queued at once, before anything
// else is handled: it comes right after what the test did last, however slow the machine (a
// timer that runs out meanwhile is handled after it, as the system hands out input first).
void quickClickHere();
// Returns once a press would no longer make a double click with the last press of the
// test's input (the system's double-click time has passed since it); at once when none was.
void waitPastDoubleClickTime();
// One key going down (Up false) or up, as real input, then a short pump: for holding a key
// across other input (Ctrl during a drag).
void key(WORD VirtualKey, bool Up);
// Presses and releases a key, with Shift held when asked.
void pressKey(WORD VirtualKey, bool WithShift = false);
// Types each character of Text (those the keyboard layout has) as its key, with Shift where
// the layout needs it, then lets the window handle them.
void typeText(const std::string& Text);
// Presses Key with the modifier keys held, released in the reverse order.
void pressWith(std::initializer_list<WORD> Modifiers, WORD Key);
// Types each UTF-16 unit of Text as a key of its own character, as an input method hands its
// text to the window (an emoji as its two halves), then lets the window handle them.
void typeCharacters(const std::u16string& Text);
// The text a system edit control holds (UTF-16), read from the control itself, past the
// program's procedures: what the user sees in it.
std::u16string editTextWide(HWND Edit);

// While it lives, Then runs right after Control's window procedure has handled the first
// message Msg it gets (a press, say): what handling it left is read there, before a timer it
// started can tick, however late the test's own loop comes back on a busy machine. Control
// must outlive it.
class AfterMessage : public TObject {
public:
  AfterMessage(TControl* Control, UINT Msg, std::function<void()> Then);
  ~AfterMessage() override;
  AfterMessage(const AfterMessage&) = delete;
  AfterMessage& operator=(const AfterMessage&) = delete;
  // Whether the message came.
  bool Seen() const { return seen_; }

private:
  void Proc(TMessage& Message);
  TControl* control_;
  UINT msg_;
  std::function<void()> then_;
  TWndMethod previous_;
  bool seen_ = false;
};

// Shows Form, brings it to the front and waits until it is active.
void showAndActivate(TCustomForm* Form);
// Starts the window manager Program on the test's display, into Manager, and returns once it
// manages the display; nothing for "" (no window manager). Fails the test when the manager is
// not installed or ends without managing.
void startWindowManager(const char* Program, std::unique_ptr<xserver::WindowManager>& Manager);

// While it lives, watches for the system's own popup menus of this thread (an edit's Undo,
// Cut, Paste ... menu) from a thread timer, which their modal loop still serves: counts each
// one that opens and closes it at once.
class NativeMenuWatch {
public:
  NativeMenuWatch();
  ~NativeMenuWatch();
  NativeMenuWatch(const NativeMenuWatch&) = delete;
  NativeMenuWatch& operator=(const NativeMenuWatch&) = delete;
  Integer Opened() const { return opened_; }

private:
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
  static inline NativeMenuWatch* watch_ = nullptr;
  UINT_PTR timer_ = 0;
  Integer opened_ = 0;
  bool wasOpen_ = false;
};

// --- Pixels.

// The client area of Control's window as it shows on the screen now (after pending
// painting), in a 24-bit bitmap.
void captureClient(TWinControl* Control, TBitmap& Bitmap);
// The whole window (frame and caption included).
void captureWindow(HWND Window, TBitmap& Bitmap);
// The screen over ScreenRect as the X server shows it: the windows stacked as the server
// stacks them, what a user sees there (captureWindow gives a window's own drawing wherever it
// lies). Pixels outside the screen stay black.
void captureScreen(const TRect& ScreenRect, TBitmap& Bitmap);
// How many pixels the screen shows darker than mid-grey over ScreenRect: the ink of text drawn
// in the default colours.
Integer inkOnScreen(const TRect& ScreenRect);
// The height of a row of text in Font on the screen (its cell height, tmHeight): as an edit
// control spaces its lines.
Integer rowHeightOf(TFont* Font);
// Whether the screen shows Window's own drawing at every pixel of Area (screen coordinates,
// inside the window): nothing lies over it there.
bool screenShowsWindow(HWND Window, const TRect& Area);
// Whether Window (a top-level window) lies above every other window over its whole
// rectangle, as the system sees it (WindowFromPoint, where a click goes) and as the screen
// shows it; once the messages waiting have been handled and the screen has caught up.
::testing::AssertionResult windowOnTop(HWND Window);
// The X window the system's driver shows Window (a top-level window) as; 0 for a child window
// or one not shown yet.
unsigned long xWindowOf(HWND Window);
// Whether the X server stacks Upper (a top-level window) above Lower, as the display shows
// them, whatever the system's own order says.
::testing::AssertionResult xStackedAbove(HWND Upper, HWND Lower);
// A screen point of Window's frame where the system's hit test answers HitCode (a caption
// button, HTCAPTION ...), on the middle row of its caption; (-1, -1) when there is none.
TPoint nonClientPoint(HWND Window, LRESULT HitCode);
// A click (or a double click) there, queued as a user's quick click comes, so that the
// system's own loop for a caption button or for moving the window sees the release; false
// when the frame has no such part.
bool clickFrame(HWND Window, LRESULT HitCode);
bool doubleClickFrame(HWND Window, LRESULT HitCode);
// One thing a user does, named for the failure's trace.
struct UserStep {
  const char* What;
  std::function<void()> Act;
};
// The ways a user minimizes Form and brings it back: by system commands, by the minimize button
// and the minimized caption's button, by a double click on the minimized caption. Each checks
// that the window Owned gives (owned by Form) hides while Form is minimized; each leaves Form
// on its way back, for the caller to wait on.
std::vector<UserStep> minimizeAndRestoreWays(HWND Form, const std::function<HWND()>& Owned);
// Saves Bitmap as Name.png in the screenshot folder (GUI_SCREENSHOT_DIR, else /tmp) and
// returns the file's path; "" when it could not be written.
std::string savePng(TBitmap& Bitmap, const std::string& Name);
// Whether Control's client area, as it shows now, differs from what a full repaint of it and
// its child windows shows: "" when it does not, else the first pixel that differs and the PNG
// (saved as Name) of what showed.
std::string differenceFromRepaint(TWinControl* Control, const std::string& Name);
// The colour at (X, Y) of Bitmap as 0x00BBGGRR.
uint32_t pixelAt(TBitmap& Bitmap, Integer X, Integer Y);
// A colour as "0xBBGGRR" text, so that failures show readable values.
std::string hexOf(uint32_t Color);
// The 0x00BBGGRR value a colour paints with (a system colour resolved).
uint32_t rgbOf(TColor Color);

// --- System colours.

// While it lives, the system colour Element is Colour. The change is announced to every
// window, as a change made by another program is (WM_SYSCOLORCHANGE), and handled; the old
// colour comes back, announced the same way, when it ends.
class SystemColourChange {
public:
  SystemColourChange(int Element, COLORREF Colour);
  ~SystemColourChange();
  SystemColourChange(const SystemColourChange&) = delete;
  SystemColourChange& operator=(const SystemColourChange&) = delete;

private:
  int element_;
  COLORREF old_;
};

// --- Stored descriptions.

// Reads the text form of a stored description into Root; the error message, or "" when it
// was read.
std::string readDescription(TComponent* Root, const std::string& Text);

// --- Message boxes.

// While it lives, Application->MessageBox (and so the display of exceptions) shows no box:
// each call is recorded and answered with Answer.
class MessageBoxLog {
public:
  struct Call {
    std::string Text;
    std::string Caption;
    Integer Flags;
  };

  explicit MessageBoxLog(Integer Answer = IDOK);
  ~MessageBoxLog();
  MessageBoxLog(const MessageBoxLog&) = delete;
  MessageBoxLog& operator=(const MessageBoxLog&) = delete;

  const std::vector<Call>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  void SetAnswer(Integer Answer) { answer_ = Answer; }

private:
  std::vector<Call> calls_;
  Integer answer_;
};

// The base of the GUI tests: every message box is recorded (a test that did not expect
// one fails), and the forms a test hands to own() are freed at its end, with the pending
// messages handled, so one test's windows never reach the next.
// Puts the mouse in the screen's bottom-right corner, away from every test's windows, at the
// start of each test of this program: a test then never begins with an item hot or a
// control under the mouse because of where the test before it left the mouse.
void parkPointerBeforeEachTest();
// Puts the system's look back as the program found it (no visual style, or the one it had; the
// system colours; the non-client metrics such as the scroll bars' width) after each test of
// this program that leaves it changed, and names that test in the output: a test then never
// begins with the look a test before it left, whatever order the tests run in.
void restoreSystemLookAfterEachTest();

class GuiTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Frees Form at the end of the test; returns it.
  template <class F> F* own(F* Form) {
    owned_.push_back(Form);
    return Form;
  }
  // The message boxes shown so far.
  MessageBoxLog& boxes() { return *boxes_; }
  // Marks the boxes shown so far as expected.
  void expectBoxes() { boxes_->Clear(); }

private:
  std::vector<TComponent*> owned_;
  MessageBoxLog* boxes_ = nullptr;
};

}  // namespace guitest
