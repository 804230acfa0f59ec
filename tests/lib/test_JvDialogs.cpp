// The library's file dialogs: the system's dialog shown for real and driven from a timer
// (custom texts, details view and list focus, sizes and placement, share violations,
// errors, the save dialog, the self-made sizing frame), and the parts that need no dialog
// on a small window of their own (control repositioning, the size grip). No test can
// hang: every modal run has a watchdog that cancels the dialog.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LibTestHelpers.h"
#include "TestFramework.h"
#include "lib/JvDialogs.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/MenusTestSupport.h"

using namespace guitest;

namespace {

// ---------------------------------------------------------------------------------------
// Driving a modal dialog.

BOOL CALLBACK collectDialog(HWND w, LPARAM p) {
  // "#32770" is the window class of the system's dialogs. Hidden ones are left out, so a dialog
  // counts only once it shows; returning TRUE keeps the enumeration going past every match.
  char cls[32] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (std::string(cls) == "#32770" && IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
  return TRUE;
}

// The dialog windows this thread shows now.
std::vector<HWND> threadDialogs() {
  // The enumeration calls back before it returns, so handing it the address of a local vector is
  // sound. It covers top-level windows only, not the children inside a dialog.
  std::vector<HWND> found;
  EnumThreadWindows(GetCurrentThreadId(), collectDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The file dialog showing now (none: null).
HWND shownDialog() {
  // With several dialogs up, such as a message box over the file dialog, this is merely the first
  // one enumerated.
  std::vector<HWND> dialogs = threadDialogs();
  return dialogs.empty() ? nullptr : dialogs.front();
}

// Builds the message a real click would send. It is posted, not sent, so the driver's step returns
// to the modal loop before the dialog handles the button and starts to close.
void pressButton(HWND Dialog, int Id) {
  PostMessageA(Dialog, WM_COMMAND, MAKEWPARAM(Id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Dialog, Id)));
}

// Runs Step from a timer while a dialog's modal loop runs, until it returns true. A
// watchdog cancels every dialog still showing after LimitMs and records that it had to.
class DialogDriver {
public:
  // Must be created before the modal call, on the same thread: a timer without a window is served
  // by whatever message loop that thread runs, here the dialog's own. It ticks about every 50 ms.
  explicit DialogDriver(std::function<bool()> Step, DWORD LimitMs = guitest::kHangMs) {
    // There is one slot for the running driver, so two must not overlap: a second would take over
    // the first one's ticks, and its destructor would empty the slot. Tests that run several
    // dialogs give each driver a scope of its own.
    current() = this;
    step_ = std::move(Step);
    limit_ = LimitMs;
    start_ = GetTickCount();
    timer_ = SetTimer(nullptr, 0, 50, &DialogDriver::tick);
  }
  // A timer message already in the queue outlives KillTimer. The slot is emptied as well, so that
  // a late tick finds null and returns.
  ~DialogDriver() {
    KillTimer(nullptr, timer_);
    current() = nullptr;
  }
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  bool TimedOut() const { return timedOut_; }

private:
  // A timer procedure gets no pointer of the caller's, so the tick reaches its driver through this
  // static.
  static DialogDriver*& current() {
    static DialogDriver* d = nullptr;
    return d;
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogDriver* d = current();
    if (!d) return;
    // A step may send messages or pump the queue, which can deliver the next tick while it still
    // runs. The guard's flag lives in the driver, and a tick that does not get in is dropped.
    TickGuard guard(d->inTick_);
    if (!guard.Entered()) return;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // it gives 0x200, that is 512 ms.
    if (GetTickCount() - d->start_ > d->limit_) {
      d->timedOut_ = true;
      // The step is dropped, but the timer goes on and this branch is taken at each later tick
      // too. A dialog that ignored the first cancel, or appeared after it, is therefore cancelled
      // again.
      d->step_ = nullptr;
      for (HWND w : threadDialogs()) pressButton(w, IDCANCEL);
      return;
    }
    try {
      // A finished step is cleared so that it runs no more. The watchdog stays armed: if the
      // button the step pressed does not close the dialog, the time limit still ends the run.
      if (d->step_ && d->step_()) d->step_ = nullptr;
    } catch (...) {
      // An exception must not travel out of a callback into the system's message loop. It becomes
      // a test failure here, and cancelling the dialogs lets the blocked Execute return.
      d->step_ = nullptr;
      ADD_FAILURE() << "the dialog's driver raised";
      for (HWND w : threadDialogs()) pressButton(w, IDCANCEL);
    }
  }
  std::function<bool()> step_;
  DWORD limit_ = 0;
  DWORD start_ = 0;
  UINT_PTR timer_ = 0;
  bool timedOut_ = false;
  bool inTick_ = false;
};

std::string windowText(HWND Window) {
  // The zeroed buffer makes a missing window or control read as an empty text. Texts over 255
  // characters are cut.
  char text[256] = {};
  GetWindowTextA(Window, text, sizeof text);
  return text;
}

std::string itemText(HWND Dialog, int Id) { return windowText(GetDlgItem(Dialog, Id)); }

// In screen coordinates; an all-zero rectangle if the window does not exist.
TRect windowRect(HWND Window) {
  TRect r{};
  GetWindowRect(Window, &r);
  return r;
}

// A control's rectangle in its parent's client coordinates.
TRect childRect(HWND Parent, HWND Child) {
  // A rectangle is laid out as two points, hence the count of 2; the null source window stands for
  // the screen.
  TRect r = windowRect(Child);
  MapWindowPoints(nullptr, Parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

HWND shellList(HWND Dialog) {
  // The shell builds the view and its list some time after the dialog, so null is a normal answer
  // early on. The test on view matters: a null parent would make the second search run over the
  // desktop's children.
  HWND view = FindWindowExA(Dialog, nullptr, "SHELLDLL_DefView", nullptr);
  return view ? FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
}

// The window of a dialog that its hook procedure serves (the child of an explorer-style
// dialog that the hook was installed on).
BOOL CALLBACK findHookWindow(HWND w, LPARAM p) {
  // The window is recognised by a property attached to it, not by its class or position. FALSE
  // ends the enumeration at the first match.
  if (!GetPropA(w, "CommonDialogObject")) return TRUE;
  *reinterpret_cast<HWND*>(p) = w;
  return FALSE;
}

HWND hookWindow(HWND Dialog) {
  // Stays null while no child carries the property; callers in a driver's step then try again at
  // the next tick.
  HWND found = nullptr;
  EnumChildWindows(Dialog, findHookWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// ---------------------------------------------------------------------------------------
// Test access to the dialog's inner steps.

template <class Base> class Opened : public Base {
public:
  explicit Opened(TComponent* AOwner) : Base(AOwner) {}
  // Sets the flag directly, so that the self-made frame can be tested on a system whose file
  // dialog sizes itself. Call it before Execute.
  void ForceOldStyleSizing() { this->oldStyleSizing_ = true; }
  // Lays the dialog's steps on a window of the test's own, as if it were the dialog.
  void AttachTo(HWND Window) {
    // Only these two fields are set; no hook or window procedure is installed, so messages have to
    // be handed to the dialog object by the test. The client rectangle taken here is the baseline
    // for RepositionControls: attach first, resize afterwards.
    this->dialogWindow_ = Window;
    GetClientRect(Window, &this->previousClientRect_);
  }
  // Call this before the window is destroyed, since the dialog object outlives it in these tests
  // and would keep a dead handle.
  void Detach() { this->dialogWindow_ = nullptr; }
  using Base::ApplyUserSize;
  using Base::PaintSizeGrip;
  using Base::PrepareView;
  using Base::RepositionControls;
  using Base::TaskModalDialog;
};
using TestOpenDialog = Opened<TJvOpenDialog>;
using TestSaveDialog = Opened<TJvSaveDialog>;

// Records the dialog's events.
class Events : public TObject {
  RTL_DECLARE_CLASS(Events, TObject)
public:
  std::vector<DWORD> errors;
  int shareViolations = 0;
  // The value CanClose had when the event arrived, kept apart from the answer the handler then
  // gives.
  bool canCloseOnEntry = false;
  bool acceptShared = true;
  // One entry per OnShow, so a test can check both how often the event came and that the view was
  // still unprepared then.
  std::vector<bool> preparedAtShow;
  void Error(TObject*, DWORD Code) { errors.push_back(Code); }
  // The cast is unchecked: connect this handler to a TJvOpenDialog or a descendant only.
  void Show(TObject* Sender) { preparedAtShow.push_back(static_cast<TJvOpenDialog*>(Sender)->ViewPrepared()); }
  void ShareViolation(TObject*, bool& CanClose) {
    ++shareViolations;
    // Read before the next line overwrites it.
    canCloseOnEntry = CanClose;
    CanClose = acceptShared;
  }
};
RTL_IMPLEMENT_CLASS(Events)

std::string tempFolder() {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  return dir;
}

// Gives each test a fresh event recorder and a list that keeps its dialogs until the test is over.
// Tests create dialogs through make, which connects OnError to the recorder, run them under a
// DialogDriver, and compare what was recorded after Execute has returned.
class JvDialogsTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    events = std::make_unique<Events>();
  }
  void TearDown() override {
    // The hooks belong to the classes, not to single dialogs. Left set, they would replace the
    // dialogs of later tests and call lambdas that refer to locals of a finished one.
    TJvOpenDialog::ExecuteHook() = nullptr;
    TJvSaveDialog::ExecuteHook() = nullptr;
    GuiTest::TearDown();
  }
  // The returned pointer is plain because the fixture's list holds the dialog; do not delete it.
  // Calling this in a loop gives a new dialog each time, with none of the previous one's settings.
  template <class D> D* make() {
    D* d = New<D>(nullptr);
    dialogs.emplace_back(d);
    d->SetOnError(TDialogErrorEvent(events.get(), &Events::Error));
    d->SetInitialDir(tempFolder());
    return d;
  }
  std::unique_ptr<Events> events;
  // Declared after events so that it is destroyed first: the dialogs hold handlers that point into
  // the recorder.
  std::vector<TObjectPtr<TComponent>> dialogs;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Properties and stored descriptions.

TEST_F(JvDialogsTest, StoredDescriptionSetsThePropertiesAndOnlyAutoSizeIsAlwaysStored) {
  TObjectPtr<TJvSaveDialog> fresh(New<TJvSaveDialog>(nullptr));
  fresh->SetName("Fresh");
  const std::string defaults = textFormOf(fresh.get());
  EXPECT_NE(defaults.find("AutoSize = False"), std::string::npos) << defaults;
  // These are all at their defaults, so none of the names may appear anywhere in the stored text.
  for (const char* name : {"ActiveControl", "ActiveStyle", "DefBtnCaption", "FilterLabelCaption", "Height", "Width",
                           "UseUserSize"})
    EXPECT_EQ(defaults.find(name), std::string::npos) << "default " << name << " stored in:\n" << defaults;

  // The \xE1 escape is a single byte; it ends before the r because r is no hexadecimal digit. The
  // title thus also checks that a non-ASCII character survives the reading.
  const std::string text =
      "object Root: TComponent\n"
      "  object JSalvar: TJvSaveDialog\n"
      "    DefaultExt = 'txt'\n    Title = 'Salvar a \xE1rvore'\n"
      "    ActiveControl = acListView\n    ActiveStyle = asReport\n    AutoSize = True\n"
      "    DefBtnCaption = 'Gravar'\n    FilterLabelCaption = 'Formato:'\n"
      "    Height = 419\n    Width = 563\n    UseUserSize = True\n"
      "  end\n"
      "end\n";
  TObjectPtr<TComponent> read(New<TComponent>(nullptr));
  TStringStream in(text);
  TMemoryStream binary;
  ObjectTextToBinary(&in, &binary);
  // Writing left the position at the end of the stream; without going back to the start the reader
  // would find no data.
  binary.SetPosition(0);
  binary.ReadComponent(read.get());
  auto* d = dynamic_cast<TJvSaveDialog*>(read->FindComponent("JSalvar"));
  // Null both when no component of that name was read and when it has another class; the test
  // stops here because the checks below use the pointer.
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Title(), "Salvar a \xE1rvore");
  EXPECT_EQ(d->DefaultExt(), "txt");
  EXPECT_EQ(d->ActiveControl(), acListView);
  EXPECT_EQ(d->ActiveStyle(), asReport);
  EXPECT_TRUE(d->AutoSize());
  EXPECT_EQ(d->DefBtnCaption(), "Gravar");
  EXPECT_EQ(d->FilterLabelCaption(), "Formato:");
  EXPECT_EQ(d->Height(), 419);
  EXPECT_EQ(d->Width(), 563);
  EXPECT_TRUE(d->UseUserSize());
  EXPECT_FALSE(d->OldStyleSizing()) << "this system's file dialog sizes itself";
  EXPECT_EQ(d->DialogWindow(), nullptr);
}

TEST_F(JvDialogsTest, EachExecuteHookReplacesOnlyItsOwnKindOfDialog) {
  auto* open = make<TJvOpenDialog>();
  auto* save = make<TJvSaveDialog>();
  std::vector<std::string> calls;
  TJvOpenDialog::ExecuteHook() = [&](TJvOpenDialog* d) {
    calls.push_back("open");
    d->SetFileName("C:\\dados\\casas.mdb");
    return true;
  };
  TJvSaveDialog::ExecuteHook() = [&](TJvSaveDialog* d) {
    calls.push_back("save");
    d->SetFileName("C:\\dados\\arvore.txt");
    // The name is set although the answer is false: Execute has to hand on the hook's result as it
    // is, while the change to FileName stays. The two hooks answer differently so that a mix-up
    // would show in the results too.
    return false;
  };
  EXPECT_TRUE(open->Execute());
  EXPECT_FALSE(save->Execute());
  EXPECT_EQ(calls, (std::vector<std::string>{"open", "save"}));
  EXPECT_EQ(open->FileName(), "C:\\dados\\casas.mdb");
  EXPECT_EQ(save->FileName(), "C:\\dados\\arvore.txt");
  EXPECT_TRUE(events->errors.empty()) << "a hooked run shows no dialog that could fail";
}

// ---------------------------------------------------------------------------------------
// Errors.

// The system refuses a structure of the wrong size; the extended error reaches OnError.
// Both dialogs also put the module of their class into the structure first.
TEST_F(JvDialogsTest, AFailedDialogRaisesOnErrorWithTheExtendedError) {
  auto* open = make<TestOpenDialog>();
  auto* save = make<TestSaveDialog>();
  // The list's type is spelled out because the two pointers have different types. Through the
  // common base pointer TaskModalDialog is not accessible, which is why the call below picks the
  // concrete object again.
  for (TJvOpenDialog* d : std::initializer_list<TJvOpenDialog*>{open, save}) {
    events->errors.clear();
    char file[MAX_PATH] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = 3;  // no valid structure has this size
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    bool result = d == open ? open->TaskModalDialog(reinterpret_cast<TDialogFunc>(GetOpenFileNameA), &ofn)
                            : save->TaskModalDialog(reinterpret_cast<TDialogFunc>(GetOpenFileNameA), &ofn);
    EXPECT_FALSE(result);
    // Compares the whole list, so a second OnError call for the same failure would fail the test
    // as well.
    EXPECT_EQ(events->errors, std::vector<DWORD>{CDERR_STRUCTSIZE}) << d->ClassName();
    EXPECT_EQ(ofn.hInstance, FindClassHInstance(d->ClassType())) << d->ClassName();
  }
}

TEST_F(JvDialogsTest, ACancelledDialogRaisesOnErrorWithZeroAndAConfirmedOneNothing) {
  auto* d = make<TJvOpenDialog>();
  {
    // The inner scope ends this driver before the second one is created, as there is only one slot
    // for a running driver.
    DialogDriver driver([&] {
      // Null until the dialog's window is known; returning false asks for another try at the next
      // tick.
      if (!d->DialogWindow()) return false;
      pressButton(d->DialogWindow(), IDCANCEL);
      return true;
    });
    EXPECT_FALSE(d->Execute());
    EXPECT_FALSE(driver.TimedOut());
  }
  // Cancelling is no failure to the system, so the extended error is 0, but the event is still
  // raised, exactly once.
  EXPECT_EQ(events->errors, std::vector<DWORD>{0});
  EXPECT_EQ(d->DialogWindow(), nullptr) << "no window once the dialog is gone";

  events->errors.clear();
  ScratchDir dir;
  // The file really exists, so confirming its name cannot stop at a message about a missing file.
  writeFileBytes(dir.File("casas.mdb"), "x");
  d->SetInitialDir(dir.Path());
  d->SetFileName("casas.mdb");
  {
    DialogDriver driver([&] {
      if (!d->DialogWindow()) return false;
      pressButton(d->DialogWindow(), IDOK);
      return true;
    });
    EXPECT_TRUE(d->Execute());
    EXPECT_FALSE(driver.TimedOut());
  }
  // Compared without regard to case, as Windows treats file names.
  EXPECT_TRUE(SameText(d->FileName(), dir.File("casas.mdb"))) << d->FileName();
  EXPECT_TRUE(events->errors.empty());
}

// ---------------------------------------------------------------------------------------
// The dialog as it shows.

TEST_F(JvDialogsTest, CustomTextsGoToTheOkButtonAndTheFileTypeLabelAtOnceWhileShowing) {
  auto* d = make<TJvOpenDialog>();
  d->SetFilter("Bancos (*.mdb)|*.mdb");
  d->SetDefBtnCaption("Abrir banco");
  d->SetFilterLabelCaption("Formato:");
  std::string okAtShow, labelAtShow, okChanged, labelChanged;
  DialogDriver driver([&] {
    HWND w = d->DialogWindow();
    if (!w) return false;
    // The texts are copied while the window lives and compared after Execute, when the controls
    // are gone.
    okAtShow = itemText(w, IDOK);
    labelAtShow = itemText(w, stc2);
    d->SetDefBtnCaption("Usar");
    okChanged = itemText(w, IDOK);
    // The label already shows "Formato:" here, so the empty text can be seen to change nothing.
    d->SetFilterLabelCaption("");
    labelChanged = itemText(w, stc2);
    pressButton(w, IDCANCEL);
    return true;
  });
  d->Execute();
  EXPECT_FALSE(driver.TimedOut());
  EXPECT_EQ(okAtShow, "Abrir banco");
  EXPECT_EQ(labelAtShow, "Formato:");
  EXPECT_EQ(okChanged, "Usar") << "a new text applies while the dialog shows";
  EXPECT_EQ(labelChanged, "Formato:") << "an empty text leaves the label as it is";
  EXPECT_EQ(d->DefBtnCaption(), "Usar");
}

TEST_F(JvDialogsTest, DetailsViewAndListFocusAreSetOnceTheFileListExists) {
  struct Case {
    TJvOpenDialogAS style;
    TJvOpenDialogAC control;
  };
  // One dialog run twice: each run prepares its view anew.
  auto* d = make<TJvOpenDialog>();
  d->SetOnShow(TNotifyEvent(events.get(), &Events::Show));
  d->SetDefBtnCaption("Abrir banco");
  d->SetFilterLabelCaption("Formato:");
  // The second case reverses both expectations, so a details view or list focus carried over from
  // the first run would be noticed.
  for (Case c : {Case{asReport, acListView}, Case{asSmallIcon, acEdit}}) {
    events->preparedAtShow.clear();
    d->SetActiveStyle(c.style);
    d->SetActiveControl(c.control);
    bool report = false, listFocused = false, prepared = false;
    // Counted only on ticks where the dialog is visible and its view prepared, because the
    // conditions before the increment end the test early. The third such tick passes, about 100 ms
    // after the first.
    int shownTicks = 0;
    DialogDriver driver([&] {
      HWND w = d->DialogWindow();
      // Looked at once the dialog shows and has settled (activation moves the focus too).
      if (!w || !d->ViewPrepared() || !IsWindowVisible(w) || ++shownTicks < 3) return false;
      HWND list = shellList(w);
      prepared = true;
      // The view type is a two-bit field, not a flag: LVS_REPORT is 1 and LVS_LIST is 3, so
      // testing the bit alone would take the list view for the details view.
      report = list && (GetWindowLongA(list, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT;
      // GetFocus sees the focus of the calling thread, which is the dialog's thread as the step
      // runs in its loop. The check on list keeps "no list" and "no focus" from comparing equal.
      listFocused = list && GetFocus() == list;
      if (c.style == asReport) {
        TBitmap shot;
        captureWindow(w, shot);
        savePng(shot, "JvDialogs-details-view");
      }
      pressButton(w, IDCANCEL);
      return true;
    });
    d->Execute();
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(events->preparedAtShow, std::vector<bool>{false}) << "not yet prepared when the dialog shows";
    EXPECT_TRUE(prepared) << "the view is prepared at the first folder change";
    EXPECT_EQ(report, c.style == asReport) << "style " << static_cast<int>(c.style);
    EXPECT_EQ(listFocused, c.control == acListView) << "control " << static_cast<int>(c.control);
  }
}

TEST_F(JvDialogsTest, WithoutUserSizeTheSizesGrowToTheShownDialogAndNothingMoves) {
  auto* d = make<TJvOpenDialog>();
  // (Not sizeable: the system would give it the size the last sizeable dialog had.)
  d->SetOptions(TOpenOptions{ofHideReadOnly});
  // One value is below the dialog's width and the other above its height, so the test shows that
  // each dimension grows independently of the other.
  d->SetWidth(5);
  d->SetHeight(3000);
  TRect atShow{}, afterPrepare{};
  DialogDriver driver([&] {
    HWND w = d->DialogWindow();
    if (!w) return false;
    // A right edge of zero means not yet recorded; only the first sight of the window is kept,
    // before the view is prepared.
    if (!atShow.right) atShow = windowRect(w);
    if (!d->ViewPrepared()) return false;
    afterPrepare = windowRect(w);
    pressButton(w, IDCANCEL);
    return true;
  });
  d->Execute();
  EXPECT_FALSE(driver.TimedOut());
  EXPECT_EQ(d->Width(), RectWidth(atShow)) << "a smaller width grows to the dialog's";
  EXPECT_EQ(d->Height(), 3000) << "a larger height stays";
  EXPECT_EQ(d->MinTrackSize().x, RectWidth(atShow));
  // The smallest tracking size is the height the dialog showed with, not the 3000 that the Height
  // property keeps.
  EXPECT_EQ(d->MinTrackSize().y, RectHeight(atShow));
  EXPECT_TRUE(EqualRect(&atShow, &afterPrepare)) << "the dialog is neither moved nor sized";
}

TEST_F(JvDialogsTest, UserSizeCentresTheDialogAcrossAndAThirdDownTheMonitor) {
  auto* d = make<TJvOpenDialog>();
  d->SetUseUserSize(true);
  d->SetWidth(700);
  d->SetHeight(560);
  TRect placed{};
  TPoint shownSize{};
  DialogDriver driver([&] {
    HWND w = d->DialogWindow();
    if (!w || !d->ViewPrepared()) return false;
    placed = windowRect(w);
    // MinTrackSize holds the size the system gave the dialog at first, which the expected size
    // below needs as a lower bound.
    shownSize = d->MinTrackSize();
    pressButton(w, IDCANCEL);
    return true;
  });
  d->Execute();
  EXPECT_FALSE(driver.TimedOut());
  // The size asked for, or the dialog's own where that is larger.
  const Integer w = std::max<Integer>(700, shownSize.x), h = std::max<Integer>(560, shownSize.y);
  EXPECT_EQ(d->Width(), w);
  EXPECT_EQ(d->Height(), h);
  TMonitor* m = Screen->Monitors(0);
  // Both divisions drop the remainder. On a 1920 x 1080 monitor at (0, 0), a 700 x 560 dialog goes
  // to left 1220 / 2 = 610 and top 520 / 3 = 173.
  EXPECT_EQ(placed.left, m->Left() + (m->Width() - w) / 2);
  EXPECT_EQ(placed.top, m->Top() + (m->Height() - h) / 3);
  EXPECT_EQ(RectWidth(placed), w);
  EXPECT_EQ(RectHeight(placed), h);
}

// Laid on a window of known size, the placement follows the rule exactly: a 563 x 419
// dialog on a 1024 x 768 area at (0, 0) goes to (230, 116).
TEST_F(JvDialogsTest, UserSizePlacementRule) {
  auto* d = make<TestOpenDialog>();
  // A bare popup that is never shown: the placement only needs a window handle, and without a real
  // dialog no size of the system's can override the one asked for.
  HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP, 10, 10, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  d->AttachTo(w);
  d->SetUseUserSize(true);
  d->SetWidth(563);
  d->SetHeight(419);
  d->ApplyUserSize();
  TMonitor* m = Screen->Monitors(0);
  TRect r = windowRect(w);
  EXPECT_EQ(r.left, m->Left() + (m->Width() - 563) / 2);
  EXPECT_EQ(r.top, m->Top() + (m->Height() - 419) / 3);
  if (m->Width() == 1024 && m->Height() == 768) {
    // Left and top are packed into one number so that one check covers both: 461 / 2 = 230 and 349
    // / 3 = 116 give 230116.
    EXPECT_EQ(r.left * 1000 + r.top, 230 * 1000 + 116);
  }
  EXPECT_EQ(RectWidth(r), 563);
  EXPECT_EQ(RectHeight(r), 419);

  d->SetUseUserSize(false);
  // Puts the window back at a known place first; otherwise it would already stand where a wrong
  // second placement would put it.
  SetWindowPos(w, nullptr, 10, 10, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  d->ApplyUserSize();
  r = windowRect(w);
  EXPECT_EQ(r.left * 1000 + r.top, 10 * 1000 + 10) << "without UseUserSize nothing moves";
  d->Detach();
  DestroyWindow(w);
}

namespace {
// Stand-ins for the shell's view window (recording its messages) and its file list.
std::vector<UINT>& viewMessages() {
  static std::vector<UINT> messages;
  return messages;
}
// Writes two kinds of message into one list: commands as their wParam, key presses with 0x10000
// added. A space (0x20) is recorded as 0x10020 and cannot be taken for a command 0x20.
LRESULT CALLBACK recordingProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) viewMessages().push_back(static_cast<UINT>(wp));
  if (msg == WM_KEYDOWN) viewMessages().push_back(0x10000 + static_cast<UINT>(wp));
  return DefWindowProcA(w, msg, wp, lp);
}
HWND makeChild(HWND Parent, const char* ClassName) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = recordingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = ClassName;
  RegisterClassA(&wc);
  return CreateWindowExA(0, ClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 50, 50, Parent, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}
}  // namespace

// The view is prepared once the shell's view and its list exist, at the first idle moment
// or folder change, and only once per run; without them nothing happens and no error.
TEST_F(JvDialogsTest, ViewIsPreparedOnceTheShellsFileListExists) {
  auto* d = make<TestOpenDialog>();
  d->SetActiveStyle(asReport);
  d->SetActiveControl(acListView);
  d->SetUseUserSize(true);
  d->SetWidth(500);
  d->SetHeight(400);
  TObjectPtr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBounds(10, 10, 100, 100);
  // Focus can only be given inside an active window, and the focus is checked below; a hidden
  // popup would not do here.
  showAndActivate(form.get());
  HWND w = form->Handle();
  const Integer widthBefore = RectWidth(windowRect(w));
  d->AttachTo(w);
  d->PrepareView();
  EXPECT_FALSE(d->ViewPrepared()) << "no shell view yet";
  EXPECT_EQ(RectWidth(windowRect(w)), widthBefore) << "the user size waits for the prepared view";

  HWND view = makeChild(w, "SHELLDLL_DefView");
  // The list is a child of the view, not of the dialog, matching the nesting in the system's
  // dialog.
  HWND list = view ? makeChild(view, "SysListView32") : nullptr;
  ASSERT_TRUE(view && list);
  viewMessages().clear();
  // Given straight to the dialog object, because an attached window has no hook that would pass
  // its messages on.
  TMessage idle{};
  idle.Msg = WM_ENTERIDLE;
  d->Dispatch(idle);
  // Messages waiting in the thread's queue reach the recording procedure only while it is pumped.
  pumpUntil([&] { return viewMessages().size() >= 2; });
  EXPECT_TRUE(d->ViewPrepared());
  EXPECT_EQ(viewMessages(), (std::vector<UINT>{0x702C, 0x10000 + VK_SPACE})) << "details view, then a space to the list";
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(RectWidth(windowRect(w)), 500) << "then the user size";

  viewMessages().clear();
  d->PrepareView();
  // Gives a message that was wrongly posted the time to arrive; checking at once could miss it.
  pumpFor(30);
  EXPECT_TRUE(viewMessages().empty()) << "once per run";
  // The form goes away at the end of this test, the dialog only with the fixture, so the link is
  // cut first.
  d->Detach();
}

// ---------------------------------------------------------------------------------------
// Share violations.

// The dialog's hook gets CDN_SHAREVIOLATION: with OnShareViolation the answer is the
// event's (2 accepts the name, 1 refuses it silently), also as the hook window's message
// result; without it the class library's handling answers.
TEST_F(JvDialogsTest, ShareViolationIsAnsweredByTheEvent) {
  struct Case {
    bool assigned;
    bool accept;
    LRESULT answer;
  };
  for (Case c : {Case{true, true, OFN_SHAREFALLTHROUGH}, Case{true, false, OFN_SHARENOWARN}, Case{false, true, 0}}) {
    // A new dialog per case: reusing one would leave the event assigned in the last case, which
    // needs it unset.
    auto* d = make<TJvOpenDialog>();
    events->shareViolations = 0;
    events->acceptShared = c.accept;
    if (c.assigned) d->SetOnShareViolation(TCloseQueryEvent(events.get(), &Events::ShareViolation));
    // Neither value is one of the expected answers, so a step that never got as far as sending
    // would be noticed.
    LRESULT sent = -1;
    LONG_PTR msgResult = -1;
    DialogDriver driver([&] {
      HWND w = d->DialogWindow();
      HWND hook = w ? hookWindow(w) : nullptr;
      if (!hook) return false;
      char file[] = "C:\\dados\\casas.mdb";
      // The notification is made up by hand, so no file has to be locked to bring the violation
      // about.
      OFNOTIFYA notify{};
      notify.hdr.hwndFrom = w;
      notify.hdr.idFrom = 0;
      notify.hdr.code = CDN_SHAREVIOLATION;
      notify.pszFile = file;
      // Filled with -1 beforehand, which proves in the last case that the handler really stored 0
      // and did not leave the result untouched.
      SetWindowLongPtrA(hook, DWLP_MSGRESULT, -1);
      sent = SendMessageA(hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
      msgResult = GetWindowLongPtrA(hook, DWLP_MSGRESULT);
      pressButton(w, IDCANCEL);
      return true;
    });
    d->Execute();
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(events->shareViolations, c.assigned ? 1 : 0);
    if (c.assigned) {
      EXPECT_TRUE(events->canCloseOnEntry) << "CanClose starts true";
    }
    EXPECT_EQ(msgResult, c.answer) << "assigned " << c.assigned << " accept " << c.accept;
    EXPECT_EQ(sent != 0, c.answer != 0);
  }
}

// ---------------------------------------------------------------------------------------
// The save dialog.

TEST_F(JvDialogsTest, SaveDialogAlwaysShowsTheSystemsSaveDialog) {
  // The system's own titles tell the two dialogs apart.
  auto titleOf = [](const std::function<void()>& Run) {
    // Looks for any visible dialog of this thread instead of asking a dialog object, so that the
    // same function serves the plain library dialogs as well.
    std::string title;
    DialogDriver driver([&] {
      HWND w = shownDialog();
      if (!w) return false;
      title = windowText(w);
      pressButton(w, IDCANCEL);
      return true;
    });
    Run();
    EXPECT_FALSE(driver.TimedOut());
    return title;
  };
  // The expected titles are read from plain dialogs at run time, since the system's texts depend
  // on its language.
  TObjectPtr<TOpenDialog> plainOpen(New<TOpenDialog>(nullptr));
  TObjectPtr<TSaveDialog> plainSave(New<TSaveDialog>(nullptr));
  const std::string openTitle = titleOf([&] { plainOpen->Execute(); });
  const std::string saveTitle = titleOf([&] { plainSave->Execute(); });
  // If both titles were equal, the comparisons below could not tell the dialogs apart and would
  // prove nothing.
  ASSERT_NE(openTitle, saveTitle);

  auto* jvOpen = make<TJvOpenDialog>();
  auto* jvSave = make<TestSaveDialog>();
  EXPECT_EQ(titleOf([&] { jvOpen->Execute(); }), openTitle);
  EXPECT_EQ(titleOf([&] { jvSave->Execute(); }), saveTitle);
  // Handed the open dialog's function, it still runs the save dialog.
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.Flags = OFN_EXPLORER;
  EXPECT_EQ(titleOf([&] { jvSave->TaskModalDialog(reinterpret_cast<TDialogFunc>(GetOpenFileNameA), &ofn); }),
            saveTitle);
}

// The application gives the extension with its dot (".txt"): a typed name gets it once.
TEST_F(JvDialogsTest, SaveDialogAddsTheDefaultExtensionOnce) {
  ScratchDir dir;
  for (const char* ext : {".txt", "txt"}) {
    auto* d = make<TJvSaveDialog>();
    d->SetInitialDir(dir.Path());
    d->SetDefaultExt(ext);
    d->SetTitle("Salvar a \xE1rvore");
    std::string title;
    int shownTicks = 0;
    DialogDriver driver([&] {
      HWND w = d->DialogWindow();
      // The file name field is a combo box (cmb13) in some forms of the dialog and an edit field
      // (edt1) in others; the combo box is preferred where both exist.
      HWND box = w ? (GetDlgItem(w, cmb13) ? GetDlgItem(w, cmb13) : GetDlgItem(w, edt1)) : nullptr;
      // (a few ticks after it shows, so that the picture has been painted)
      if (!box || !IsWindowVisible(w) || ++shownTicks < 3) return false;
      title = windowText(w);
      // Typed without an extension, so the one in the result can only come from DefaultExt; ".txt"
      // and "txt" must both give arvore.txt.
      SetWindowTextA(box, "arvore");
      TBitmap shot;
      captureWindow(w, shot);
      savePng(shot, "JvDialogs-save");
      pressButton(w, IDOK);
      return true;
    });
    // Stops the test when the dialog was cancelled, because FileName would then say nothing about
    // the extension. The folder is new, so no question about overwriting a file can come up.
    ASSERT_TRUE(d->Execute()) << ext;
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(title, "Salvar a \xE1rvore");
    EXPECT_TRUE(SameText(d->FileName(), dir.File("arvore.txt"))) << ext << ": " << d->FileName();
  }
}

// ---------------------------------------------------------------------------------------
// The self-made sizing frame (used where the system's file dialog cannot be sized).

TEST_F(JvDialogsTest, OldStyleSizingMakesTheDialogSizeableAndMovesItsControls) {
  auto* d = make<TestOpenDialog>();
  // Has to come before Execute, since the frame and menu entry are looked for as soon as the
  // window is known.
  d->ForceOldStyleSizing();
  ASSERT_TRUE(d->Options().Contains(ofEnableSizing));
  LONG style = 0;
  std::string sizeText;
  int sizePos = -1, closePos = -1;
  TRect okBefore{}, okAfter{}, lookInBefore{}, lookInAfter{}, window{};
  POINT minTrack{};
  bool subclassed = false;
  uint32_t gripShadow = 0, gripLight = 0;
  // Phase 0 measures and resizes, then sets 1; the next five ticks only count up to 6, and the
  // tick after them takes the picture. That leaves about 300 ms for painting.
  int phase = 0;
  DialogDriver driver([&] {
    HWND w = d->DialogWindow();
    if (!w) return false;
    if (phase == 0) {
      style = GetWindowLongA(w, GWL_STYLE);
      HMENU menu = GetSystemMenu(w, FALSE);
      for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (GetMenuItemID(menu, i) == SC_CLOSE) closePos = i;
      // Requires a place before the close command, so the index cannot become -1. If the neighbour
      // is another command, sizePos keeps its -1 and the check after the run fails.
      if (closePos > 0 && GetMenuItemID(menu, closePos - 1) == SC_SIZE) {
        sizePos = closePos - 1;
        char text[64] = {};
        GetMenuStringA(menu, sizePos, text, sizeof text, MF_BYPOSITION);
        sizeText = text;
      }
      // A window procedure set on this one window differs from the one its class has; equal values
      // would mean that nobody replaced it.
      subclassed = GetWindowLongPtrA(w, GWLP_WNDPROC) != 0 &&
                   static_cast<ULONG_PTR>(GetWindowLongPtrA(w, GWLP_WNDPROC)) != GetClassLongPtrA(w, GCLP_WNDPROC);
      okBefore = childRect(w, GetDlgItem(w, IDOK));
      lookInBefore = childRect(w, GetDlgItem(w, cmb2));
      // Taken before the resize below, as it is also the expected smallest tracking size.
      window = windowRect(w);
      SetWindowPos(w, nullptr, 20, 20, RectWidth(window) + 100, RectHeight(window) + 80,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // Asks the window as the system does during sizing, so the answer has to come through the
      // replaced window procedure.
      MINMAXINFO info{};
      SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
      minTrack = info.ptMinTrackSize;
      phase = 1;
      return false;
    }
    // Read again at each later tick; the values of the last one count, when the layout has
    // settled.
    okAfter = childRect(w, GetDlgItem(w, IDOK));
    lookInAfter = childRect(w, GetDlgItem(w, cmb2));
    if (phase < 6) {
      // Let the resized dialog paint before looking at it.
      ++phase;
      return false;
    }
    // The grip shows in the bottom-right corner of the client area once the dialog painted.
    TBitmap shot;
    captureWindow(w, shot);
    savePng(shot, "JvDialogs-old-style-sizing");
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    TRect client{};
    GetClientRect(w, &client);
    const TRect frame = windowRect(w);
    // The picture includes the frame, so the client corner is shifted by the frame's width. With
    // the frame's left at 20, the client origin at 28 and a client width of 400, right becomes
    // 408.
    const int right = origin.x - frame.left + client.right, bottom = origin.y - frame.top + client.bottom;
    gripShadow = pixelAt(shot, right - 1, bottom - 4);  // on the line from (R, B - 5) to (R - 5, B)
    gripLight = pixelAt(shot, right - 1, bottom - 5);   // on the line from (R, B - 6) to (R - 6, B)
    pressButton(w, IDCANCEL);
    return true;
  });
  d->Execute();
  EXPECT_FALSE(driver.TimedOut());
  EXPECT_TRUE(style & WS_THICKFRAME) << "a sizing frame";
  EXPECT_GE(sizePos, 0) << "a size command just before the close command of the system menu";
  EXPECT_EQ(sizeText, "Size") << "without a main form the command's text is the default";
  EXPECT_TRUE(subclassed);
  EXPECT_EQ(okAfter.left - okBefore.left, 100) << "OK follows the right edge";
  EXPECT_EQ(okAfter.top - okBefore.top, 80) << "OK follows the bottom edge";
  EXPECT_EQ(RectWidth(okAfter), RectWidth(okBefore));
  EXPECT_EQ(RectWidth(lookInAfter) - RectWidth(lookInBefore), 100) << "the look-in box widens";
  EXPECT_EQ(lookInAfter.top, lookInBefore.top);
  EXPECT_EQ(minTrack.x, d->MinTrackSize().x);
  EXPECT_EQ(minTrack.y, d->MinTrackSize().y);
  EXPECT_EQ(d->MinTrackSize().x, RectWidth(window)) << "the size the dialog showed with";
  EXPECT_EQ(d->MinTrackSize().y, RectHeight(window));
  EXPECT_EQ(hexOf(gripShadow), hexOf(static_cast<uint32_t>(ColorToRGB(clBtnShadow)) & 0xFFFFFF)) << "the grip shows";
  EXPECT_EQ(hexOf(gripLight), hexOf(static_cast<uint32_t>(ColorToRGB(clWindow)) & 0xFFFFFF));
}

// A window of the test's own with children of the file dialog's identifiers: each control
// follows its rule when the window grows.
TEST_F(JvDialogsTest, RepositionControlsMovesAndStretchesEachControlByItsRule) {
  // A popup without a border has a client area as large as the window, so growing the window by 30
  // grows the client area by exactly 30.
  HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  struct Child {
    int id;
    const char* cls;
    // Factors, not pixels: they are multiplied by dX and dY below. For edt1 (0, 1, 1, 0) with dX =
    // 30 and dY = -12, the control moves up 12 and gets 30 wider.
    int dx, dy, dw, dh;  // change per (dX, dY) = (1, 1)
    HWND wnd = nullptr;
    TRect before{};
  };
  // The toolbar has identifier 0, so only its class can single it out. The last entry has an
  // identifier with no rule and must stay where it is.
  std::vector<Child> children = {
      {IDOK, "BUTTON", 1, 1, 0, 0},     {IDCANCEL, "BUTTON", 1, 1, 0, 0}, {pshHelp, "BUTTON", 1, 1, 0, 0},
      {edt1, "EDIT", 0, 1, 1, 0},       {cmb1, "STATIC", 0, 1, 1, 0},     {chx1, "BUTTON", 0, 1, 0, 0},
      {stc2, "STATIC", 0, 1, 0, 0},     {stc3, "STATIC", 0, 1, 0, 0},     {cmb2, "STATIC", 0, 0, 1, 0},
      {lst2, "STATIC", 0, 0, 1, 1},     {0, TOOLBARCLASSNAMEA, 1, 0, 0, 0}, {0x7777, "STATIC", 0, 0, 0, 0},
  };
  int y = 5;
  for (Child& c : children) {
    // A toolbar normally aligns and sizes itself to its parent. These styles stop that, so any
    // change measured is the work of RepositionControls.
    DWORD extra = std::string(c.cls) == TOOLBARCLASSNAMEA ? CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER : 0;
    c.wnd = CreateWindowExA(0, c.cls, "", WS_CHILD | WS_VISIBLE | extra, 10, y, 60, 18, w,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), nullptr, nullptr);
    ASSERT_NE(c.wnd, nullptr) << c.cls;
    // Measured, not assumed from the creation values, because a control may adjust its own size.
    c.before = childRect(w, c.wnd);
    y += 22;
  }
  auto* d = make<TestOpenDialog>();
  // Before the resize: the difference is taken against the client rectangle remembered here.
  d->AttachTo(w);
  // The width grows by 30 and the height shrinks by 12, so swapped axes or a wrong sign cannot
  // pass. The 60 x 18 list box ends at 90 x 6, still a valid size.
  SetWindowPos(w, nullptr, 0, 0, 400 + 30, 300 - 12, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  d->RepositionControls();
  const int dX = 30, dY = -12;
  for (const Child& c : children) {
    TRect after = childRect(w, c.wnd);
    SCOPED_TRACE("control " + std::to_string(c.id) + " " + c.cls);
    EXPECT_EQ(after.left - c.before.left, c.dx * dX);
    EXPECT_EQ(after.top - c.before.top, c.dy * dY);
    EXPECT_EQ(RectWidth(after) - RectWidth(c.before), c.dw * dX);
    EXPECT_EQ(RectHeight(after) - RectHeight(c.before), c.dh * dY);
  }
  TRect client{};
  GetClientRect(w, &client);
  EXPECT_TRUE(EqualRect(&client, &d->PreviousClientRect())) << "the new client rectangle is remembered";
  // Nothing changed since: a second run moves nothing.
  TRect okNow = childRect(w, children[0].wnd);
  d->RepositionControls();
  TRect okAgain = childRect(w, children[0].wnd);
  EXPECT_TRUE(EqualRect(&okNow, &okAgain));
  d->Detach();
  DestroyWindow(w);
}

TEST_F(JvDialogsTest, SizeGripIsPaintedInTheBottomRightCorner) {
  TObjectPtr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(100, 100, 120, 90);
  // Yellow differs from both grip colours, so a pixel the grip left alone can be recognised.
  form->SetColor(clYellow);
  showAndActivate(form.get());
  // The form has to finish its own painting first; a background painted later would cover the
  // grip.
  pumpFor(50);
  auto* d = make<TestOpenDialog>();
  d->AttachTo(form->Handle());
  d->PaintSizeGrip();
  d->Detach();
  TBitmap bitmap;
  captureClient(form.get(), bitmap);
  savePng(bitmap, "JvDialogs-size-grip");
  const int W = form->ClientWidth(), H = form->ClientHeight();
  const uint32_t shadow = static_cast<uint32_t>(ColorToRGB(clBtnShadow)) & 0xFFFFFF;
  const uint32_t window = static_cast<uint32_t>(ColorToRGB(clWindow)) & 0xFFFFFF;
  // Colours hold blue in the high byte and red in the low one, so 0x00FFFF is full green and red.
  const uint32_t yellow = 0x00FFFF;
  struct Pixel {
    int x, y;  // from the bottom-right corner (W, H)
    uint32_t colour;
  };
  // Line i of each kind runs from (W, H - k) to (W - k, H): pixel (W - j, H - k + j).
  const Pixel pixels[] = {
      {1, 3, shadow}, {3, 1, shadow},   // i = 1, k = 4
      {1, 4, shadow}, {4, 1, shadow},   // i = 1, k = 5
      {1, 12, shadow}, {12, 1, shadow}, // i = 3, k = 13
      {1, 1, window}, {1, 5, window},   // k = 2, k = 6
      {8, 2, window}, {1, 13, window},  // k = 10, k = 14
      {1, 2, yellow}, {2, 5, yellow},   // between the lines
      {1, 16, yellow}, {16, 1, yellow}, // outside the 15 x 15 square
  };
  // The two offsets of a pixel add up to the k of its line: {1, 12} lies on k = 13. With W = 120
  // and H = 90 that is pixel (119, 78), one step along the line that starts at (120, 77). {1, 2}
  // adds up to 3, between the lines for 2 and 4.
  for (const Pixel& p : pixels)
    EXPECT_EQ(hexOf(pixelAt(bitmap, W - p.x, H - p.y)), hexOf(p.colour)) << "at (W-" << p.x << ", H-" << p.y << ")";
}

// ---------------------------------------------------------------------------------------
// Window methods.

namespace {
// Takes the place of a window procedure: it notes each message and answers it without passing it
// on to the default handling.
class Receiver : public TObject {
  RTL_DECLARE_CLASS(Receiver, TObject)
public:
  std::vector<UINT> seen;
  void Handle(TMessage& Message) {
    seen.push_back(Message.Msg);
    // The one non-zero answer shows that Result finds its way back to the sender; a message lost
    // on the way would hardly return 42.
    Message.Result = Message.Msg == WM_USER + 7 ? 42 : 0;
  }
};
RTL_IMPLEMENT_CLASS(Receiver)
}  // namespace

TEST_F(JvDialogsTest, WrappedWindowMethodReceivesTheWindowsMessagesUntilReleased) {
  Receiver receiver;
  WNDPROC proc = JvWrapWindowMethod(TWndMethod(&receiver, &Receiver::Handle));
  ASSERT_NE(proc, nullptr);
  HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The old procedure is kept because it has to be put back before the wrapper is released;
  // otherwise the window would go on calling a released one.
  auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  EXPECT_EQ(SendMessageA(w, WM_USER + 7, 0, 0), 42);
  EXPECT_EQ(receiver.seen, std::vector<UINT>{WM_USER + 7});
  SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  JvReleaseWindowMethod(proc);
  // Null is accepted and must do nothing, so callers need no check of their own.
  JvReleaseWindowMethod(nullptr);
  // Calls the released pointer on purpose: it must remain callable and answer 0 without reaching
  // the receiver, whose list therefore still has one entry.
  EXPECT_EQ(CallWindowProcA(proc, w, WM_USER + 7, 0, 0), 0) << "a released procedure no longer calls the method";
  EXPECT_EQ(receiver.seen.size(), 1u);
  DestroyWindow(w);
}
