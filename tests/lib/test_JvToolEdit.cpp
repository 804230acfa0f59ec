// The combo edit and the file-name edit in real windows: typing, the keys the edit keeps
// from the window (Tab, Enter, Ctrl+Enter), the button's action with DirectInput and
// ReadOnly, the layout of the button and the text, disabled painting, groups, action
// links, the popup mechanics through a small descendant, the suggestion source and the
// shell's auto-complete objects, and the file-name edit's name handling, dialog (driven by
// a timer, with a watchdog), dropped files and stored properties.
#include <windows.h>

#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

#include "LibTestHelpers.h"
#include "TestFramework.h"
#include "ThemeTestSupport.h"
#include "lib/JvToolEdit.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ExtDlgs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

using namespace guitest;

namespace {

// A combo edit that counts its button's actions and can be given a popup value.
class TTestComboEdit : public TJvCustomComboEdit {
  RTL_DECLARE_CLASS(TTestComboEdit, TJvCustomComboEdit)
public:
  explicit TTestComboEdit(TComponent* AOwner) : TJvCustomComboEdit(AOwner) {}
  Integer Actions = 0;
  // The count goes up before the base method runs, so an action is counted whether or not a popup
  // opens. Tests set Actions back to 0 just before the step they measure.
  void ShowDropDown(bool DisableEdit) override {
    ++Actions;
    TJvCustomComboEdit::ShowDropDown(DisableEdit);
  }
  // Plays the part of a user choosing something in the popup. The value is only offered here;
  // whether it reaches the text depends on how the popup is closed afterwards, which is what the
  // popup tests check.
  void SetValue(const std::string& Value) { SetPopupValue(Variant(Value)); }
};

// A popup window owned by the form; showing it does not activate it.
// (Its deleting destructor pairs the global new with TObject's destroying delete, which the
// compiler takes for a mismatch when it inlines the destructor.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
class TTestPopup : public TCustomControl {
  RTL_DECLARE_CLASS(TTestPopup, TCustomControl)
public:
  // Hidden from the start, so a visible popup later on means that the edit has opened it.
  explicit TTestPopup(TComponent* AOwner) : TCustomControl(AOwner) { SetVisible(false); }

protected:
  // The base fills in the parameters first and then the window style is replaced outright, while
  // the extended style is only added to. Windows does not allow WS_CHILD together with WS_POPUP,
  // so or-ing the popup style onto a child control's style would not do.
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
  }
};
#pragma GCC diagnostic pop

// Records what the edits and the form report.
class TProbe : public TObject {
  RTL_DECLARE_CLASS(TProbe, TObject)
public:
  std::vector<std::string> Texts;  // the text at each OnChange
  std::vector<std::string> Log;
  std::string BeforeName, AfterName;
  bool AfterAction = false;
  bool RefuseBefore = false;
  Integer Drops = 0;
  // The edit whose focus AfterDialog reports. While it is null the log line says "no", so a
  // fixture that checks the focus has to set it first.
  TWinControl* Edit = nullptr;

  // Keeps the text as it stands during the event, so a test can see passing states and not just
  // the final one. The cast is unchecked: connect this handler to controls only.
  void Changed(TObject* Sender) { Texts.push_back(static_cast<TControl*>(Sender)->Text()); }
  void ButtonClicked(TObject*) { Log.push_back("button"); }
  void Executed(TObject*) { Log.push_back("action"); }
  void DefaultClicked(TObject*) { Log.push_back("default"); }
  void CancelClicked(TObject*) { Log.push_back("cancel"); }
  // Adds " ctrl" only when Ctrl is held, so Ctrl+Enter is logged as "form key 13 ctrl" and a plain
  // Enter would be "form key 13".
  void FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
    Log.push_back("form key " + IntToStr(Key) + (Shift.Contains(ssCtrl) ? " ctrl" : ""));
  }
  void EditKeyDown(TObject*, Word& Key, TShiftState) { Log.push_back("edit key " + IntToStr(Key)); }
  // The cast to unsigned char keeps characters above 127 from being logged as negative numbers
  // where char is signed.
  void EditKeyPress(TObject*, char& Key) { Log.push_back("edit char " + IntToStr(static_cast<unsigned char>(Key))); }
  // Action comes in by reference and is the handler's veto. It is only ever lowered to false here;
  // without RefuseBefore the caller's own value stands.
  void BeforeDialog(TObject*, std::string& Name, bool& Action) {
    BeforeName = Name;
    if (RefuseBefore) Action = false;
    Log.push_back("before");
  }
  // The focus is read while the event runs and written into the same log as "before", so a single
  // comparison of Log checks both the order of the events and where the focus was at that moment.
  void AfterDialog(TObject*, std::string& Name, bool& Action) {
    AfterName = Name;
    AfterAction = Action;
    Log.push_back(std::string("after, focus on the edit: ") + (Edit && GetFocus() == Edit->Handle() ? "yes" : "no"));
  }
  void Dropped(TObject*) { ++Drops; }
};

// Asks the window itself rather than the ReadOnly property. The two may differ: the window is also
// expected to be read-only without direct input and while a popup is open.
bool windowReadOnly(TWinControl* Control) {
  return (GetWindowLongA(Control->Handle(), GWL_STYLE) & ES_READONLY) != 0;
}

// The rectangle is in the parent's client coordinates, so the button host is measured against the
// edit, and the embedded button against its host.
TRect boundsOf(TControl* C) { return Rect(C->Left(), C->Top(), C->Left() + C->Width(), C->Top() + C->Height()); }

// Rectangles are compared as text so that a failed expectation prints the four numbers of both
// sides.
std::string boundsText(const TRect& R) {
  return "(" + IntToStr(R.left) + ", " + IntToStr(R.top) + ", " + IntToStr(R.right) + ", " + IntToStr(R.bottom) + ")";
}

// Reads a stored form description (text form) into Host.
void readStoredForm(TForm* Host, const std::string& Text) {
  // The text goes through the binary form because ReadComponent reads binary streams:
  // ObjectTextToBinary writes the binary copy, and Host is then filled from it.
  TStringStream in(Text);
  TMemoryStream binary;
  ObjectTextToBinary(&in, &binary);
  // Writing left the position at the end of the stream; without going back to 0 there would be
  // nothing to read.
  binary.SetPosition(0);
  binary.ReadComponent(Host);
}

// A file dropped from the shell: a DROPFILES block with the names.
HDROP makeDrop(const std::vector<std::string>& Names) {
  // Room for the header, each name with its terminator, and one more zero that ends the list. For
  // the names "a" and "bc" that is 2 + 3 + 1 = 6 bytes after the header.
  size_t size = sizeof(DROPFILES) + 1;
  for (const std::string& n : Names) size += n.size() + 1;
  // GHND gives movable memory filled with zeros, so the header fields not set below, such as the
  // drop point, are zero.
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
  // The names start right behind the header; pFiles is an offset in bytes from the start of the
  // block, not a pointer. With fWide FALSE the receiver reads the names as single-byte text.
  files->pFiles = sizeof(DROPFILES);
  files->fWide = FALSE;
  char* p = reinterpret_cast<char*>(files) + sizeof(DROPFILES);
  for (const std::string& n : Names) {
    memcpy(p, n.c_str(), n.size() + 1);
    p += n.size() + 1;
  }
  *p = '\0';
  GlobalUnlock(memory);
  // The caller gets the block and passes it on with WM_DROPFILES. The receiver ends its life with
  // DragFinish, so a test must not free it again after sending the message.
  return static_cast<HDROP>(memory);
}

// Runs Step from a timer while a modal dialog runs, until it returns true. A dialog still
// open after the watchdog's time is cancelled, so that no test waits on it.
class ToolEditDialogDriver {
public:
  // SetTimer with a callback carries no user pointer, so the driver keeps its data in one static
  // State that is reset here. For that reason two drivers must not live at the same time.
  explicit ToolEditDialogDriver(std::function<bool()> Step) {
    state().step = std::move(Step);
    state().ticks = 0;
    state().timedOut = false;
    // With no window given, Windows chooses the timer's id, and the destructor needs that id to
    // stop it. The callback runs from the message loop of this thread, which includes the loop of
    // a modal dialog.
    timer_ = SetTimer(nullptr, 0, 60, &ToolEditDialogDriver::tick);
  }
  // The step usually captures the test's local variables by reference, so it is dropped together
  // with the timer. Declare the driver after the objects its step uses, so that it is destroyed
  // before them.
  ~ToolEditDialogDriver() {
    KillTimer(nullptr, timer_);
    state().step = nullptr;
  }
  ToolEditDialogDriver(const ToolEditDialogDriver&) = delete;
  ToolEditDialogDriver& operator=(const ToolEditDialogDriver&) = delete;
  bool TimedOut() const { return state().timedOut; }

private:
  struct State {
    std::function<bool()> step;
    int ticks = 0;
    bool timedOut = false;
    bool inTick = false;
  };
  static State& state() {
    static State s;
    return s;
  }
  // "#32770" is the window class of the system's dialogs. Cancel is posted, not sent, so the
  // dialog closes from its own message loop after the enumeration is over. Returning TRUE goes on
  // to the next window, so that several open dialogs are all cancelled.
  static BOOL CALLBACK cancelDialog(HWND Window, LPARAM) {
    char cls[32] = {};
    GetClassNameA(Window, cls, sizeof cls);
    if (std::string(cls) == "#32770" && IsWindowVisible(Window)) PostMessageA(Window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    State& s = state();
    TickGuard guard(s.inTick);
    // A step may run messages itself and so bring in another tick. Such a nested tick leaves at
    // once: it neither runs the step again nor counts towards the watchdog.
    if (!guard.Entered()) return;
    try {
      // A step that returns true is dropped and not run again, but the ticks go on being counted,
      // so the watchdog also covers a dialog that stays open after its button was pressed.
      if (s.step && s.step()) s.step = nullptr;
    } catch (...) {
      // An exception must not pass through the system code that called this function. The failed
      // step is given up, and a dialog it leaves open is ended by the watchdog.
      s.step = nullptr;
    }
    // Ticks come no sooner than their interval: this many only on a hang.
    if (++s.ticks > static_cast<int>(kHangMs / 60)) {
      // The counter is not reset, so each later tick sends Cancel again until the driver goes
      // away. If kHangMs were 6000, the limit would be 6000 / 60 = 100 and the 101st tick would be
      // the first to get here.
      s.timedOut = true;
      EnumThreadWindows(GetCurrentThreadId(), &ToolEditDialogDriver::cancelDialog, 0);
    }
  }
  UINT_PTR timer_;
};

// Records the dialog's window when it shows.
class TDialogWatch : public TObject {
  RTL_DECLARE_CLASS(TDialogWatch, TObject)
public:
  // Null until the dialog has shown. The steps of the dialog driver poll this and do nothing while
  // it is null.
  HWND Window = nullptr;
  Integer Shows = 0;
  std::string TitleSeen, FileNameSeen, InitialDirSeen;
  // Connected to the dialog's OnShow, so the title, name and folder are those the dialog starts
  // with, before a driver step changes anything. Sender must be an open dialog or a descendant, as
  // the cast is unchecked.
  void Show(TObject* Sender) {
    auto* dialog = static_cast<TOpenDialog*>(Sender);
    Window = dialog->Handle();
    ++Shows;
    char title[128] = {};
    GetWindowTextA(Window, title, sizeof title);
    TitleSeen = title;
    FileNameSeen = dialog->FileName();
    InitialDirSeen = dialog->InitialDir();
  }
};

// The shell's list manager interface (add and remove lists of a multi-list).
const GUID kIidObjMgr = {0x00BB2761, 0x6A77, 0x11D0, {0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0, 0x62}};

// Explorer-style dialogs hold the name in the combo box cmb13, others in the plain edit edt1. The
// result is null when neither exists yet, which the caller takes as a sign to try again on a later
// tick.
HWND fileNameBox(HWND Dialog) {
  if (HWND combo = GetDlgItem(Dialog, cmb13)) return combo;
  return GetDlgItem(Dialog, edt1);
}

void pressDialogButton(HWND Dialog, int Id) {
  // Posting lets the timer callback return before the dialog handles the button. The message has
  // the form of a real click: the id and BN_CLICKED in wParam, the button's window in lParam.
  PostMessageA(Dialog, WM_COMMAND, MAKEWPARAM(Id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Dialog, Id)));
}

}  // namespace

RTL_IMPLEMENT_CLASS(TTestComboEdit)
RTL_IMPLEMENT_CLASS(TTestPopup)
RTL_IMPLEMENT_CLASS(TProbe)
RTL_IMPLEMENT_CLASS(TDialogWatch)

// =======================================================================================
// Combo edit
// =======================================================================================

class JvComboEditTest : public GuiTest {
protected:
  // The form is built but not shown, so tests of plain properties need no visible window; those
  // that type or click call showFocused or showAndActivate themselves. The second edit gives the
  // focus somewhere else to go.
  void SetUp() override {
    GuiTest::SetUp();
    form = own(TForm::CreateNew(nullptr));
    form->SetBounds(100, 100, 420, 220);
    probe.reset(new TProbe());
    edit = New<TTestComboEdit>(form);
    edit->SetName("Combo1");
    edit->SetParent(form);
    edit->SetBounds(10, 10, 200, 21);
    other = New<TEdit>(form);
    other->SetParent(form);
    other->SetBounds(10, 100, 100, 21);
    edit->SetOnChange(TNotifyEvent(probe.get(), &TProbe::Changed));
    edit->SetOnButtonClick(TNotifyEvent(probe.get(), &TProbe::ButtonClicked));
  }
  void showFocused() {
    showAndActivate(form);
    // Keys from the test go to the window with the focus, so typing must not begin before the edit
    // really has it.
    edit->SetFocus();
    pumpUntil([&] { return edit->Focused(); });
  }
  // A left click on the middle of the embedded button.
  void clickButton() {
    // The point is in the button's own coordinates: (10, 10) for a button of 21 by 21. The short
    // pump afterwards lets messages caused by the click run before the test looks at the result.
    TJvEditButton* b = edit->EmbeddedButton();
    clickAt(b, Point(b->Width() / 2, b->Height() / 2));
    pumpFor(50);
  }

  // The tests' default look is the classic one; a themed test switches the style on.
  VisualStyleGuard style{false};
  TForm* form = nullptr;
  TTestComboEdit* edit = nullptr;
  TEdit* other = nullptr;
  TObjectPtr<TProbe> probe;
};

TEST_F(JvComboEditTest, StartsAsASingleLineEditWithTheButtonAtItsRightEdge) {
  EXPECT_EQ(21, edit->Height());
  EXPECT_TRUE(edit->DirectInput());
  EXPECT_FALSE(edit->ReadOnly());
  // A shortcut packs the Alt flag 0x8000 with the key code, here 0x28 for VK_DOWN.
  EXPECT_EQ(0x8028, edit->ClickKey()) << "Alt+Down";
  EXPECT_EQ(clWindow, edit->DisabledColor());
  EXPECT_EQ(clGrayText, edit->DisabledTextColor());
  EXPECT_EQ(-1, edit->GroupIndex());
  EXPECT_EQ(ikCustom, edit->ImageKind());
  EXPECT_EQ(-1, edit->ImageIndex());
  EXPECT_EQ(1, edit->NumGlyphs());
  EXPECT_EQ(21, edit->ButtonWidth());
  EXPECT_TRUE(edit->ShowButton());
  EXPECT_TRUE(edit->ControlStyle().Contains(csCaptureMouse));
  EXPECT_TRUE(edit->ButtonHost()->ControlStyle().Contains(csReplicatable));
  EXPECT_TRUE(edit->EmbeddedButton()->ControlStyle().Contains(csReplicatable));
  EXPECT_EQ(edit->ButtonHost(), edit->EmbeddedButton()->Parent());
  EXPECT_EQ(edit, edit->ButtonHost()->Parent());
  EXPECT_TRUE(edit->EmbeddedButton()->AcceptOnClose());
  EXPECT_FALSE(edit->EmbeddedButton()->ThemedArrow());

  // Windows lets only a multiline edit have its formatting rectangle set, and the text has to stop
  // short of the button, hence ES_MULTILINE on an edit of one line. WS_CLIPCHILDREN keeps the edit
  // from painting over the button host, which is its child.
  const LONG style = GetWindowLongA(edit->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_TRUE(style & WS_CLIPCHILDREN);
  struct Case {
    TAlignment Alignment;
    LONG Bits;
  };
  for (const Case& c : {Case{taLeftJustify, ES_LEFT}, Case{taRightJustify, ES_RIGHT}, Case{taCenter, ES_CENTER}}) {
    edit->SetAlignment(c.Alignment);
    // ES_LEFT is zero and cannot be tested as a bit, so all three alignment bits are masked out
    // and the whole result is compared. The style is read anew in each round from the current
    // handle.
    EXPECT_EQ(c.Bits, GetWindowLongA(edit->Handle(), GWL_STYLE) & (ES_LEFT | ES_RIGHT | ES_CENTER))
        << "alignment " << static_cast<int>(c.Alignment);
  }
}

TEST_F(JvComboEditTest, ButtonAndTextAreLaidOutByTheBorder) {
  // Without visual styles (the tests' default).
  struct Case {
    const char* Name;
    TBorderStyle Border;
    bool Ctl3D;
    TRect Host;
  };
  // The expected hosts for 200 by 24: a 3-D border takes 2 pixels on each side, so the client area
  // is 196 by 20 and the host spans 175 to 196. The flat border is drawn inside the client area,
  // so the host is inset by 2 and spans 177 to 198. Without a border it spans 179 to 200 at full
  // height.
  const Integer w = 200, h = 24;
  const Case cases[] = {
      {"single border, 3D", bsSingle, true, Rect(w - 21 - 4, 0, w - 4, h - 4)},
      {"single border, flat", bsSingle, false, Rect(w - 21 - 2, 2, w - 2, h - 2)},
      {"no border", bsNone, true, Rect(w - 21, 0, w, h)},
  };
  showAndActivate(form);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    edit->SetBorderStyle(c.Border);
    edit->SetCtl3D(c.Ctl3D);
    // The bounds are given again after the border has changed, because the height may follow the
    // kind of frame and the expected rectangles hold for a height of 24 only.
    edit->SetBounds(10, 10, w, h);
    edit->HandleNeeded();
    pumpFor(20);
    EXPECT_EQ(boundsText(c.Host), boundsText(boundsOf(edit->ButtonHost())));
    // The button fills its host, so it starts at (0, 0) there. It is 20 high in the two bordered
    // cases and 24 without a border.
    EXPECT_EQ(boundsText(Rect(0, 0, 21, c.Host.bottom - c.Host.top)), boundsText(boundsOf(edit->EmbeddedButton())));
    // The system's edit keeps its own margins inside the rectangle it is given.
    RECT r{};
    SendMessageA(edit->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    // The limit is 200 - (21 + 2) - 3 = 174. The check below allows up to 7 pixels less for the
    // system's own margins, so the right edge has to lie between 167 and 174.
    EXPECT_LE(r.right, w - (21 + 2) - 3) << "the text stops left of the button";
    EXPECT_GT(r.right, w - (21 + 2) - 3 - 8);
  }
}

TEST_F(JvComboEditTest, UnderVisualStylesTheFrameIsOnePixelAndTheArrowIsTheThemes) {
  // This guard lives inside the one of the fixture, which keeps the style off. It ends first, so
  // the fixture's setting is in force again when the fixture is taken down.
  VisualStyleGuard themed(true);
  ASSERT_TRUE(themed.Ok()) << "the visual style could not be switched on";
  // The fixture's edit was made with the style off. A new one is made here so that it is built
  // under the style from the beginning.
  auto* combo = New<TTestComboEdit>(form);
  combo->SetParent(form);
  const Integer w = 200;
  combo->SetBounds(10, 40, w, 24);
  combo->SetText("C:\\dados");
  showAndActivate(form);
  // Placement by the frame (H is the edit's height, which follows the frame's kind).
  for (bool ctl3D : {true, false}) {
    SCOPED_TRACE(ctl3D ? "3D" : "flat");
    combo->SetCtl3D(ctl3D);
    combo->HandleNeeded();
    pumpFor(30);
    const Integer H = combo->Height();
    // With 3-D on, the host spans 177 to 198 and is H - 2 high, filling the client area at the
    // right. Flat, the one-pixel frame lies inside the client area, so the host spans 178 to 199
    // and runs from 1 to H - 1.
    const TRect host = ctl3D ? Rect(w - 21 - 2, 0, w - 2, H - 2) : Rect(w - 21 - 1, 1, w - 1, H - 1);
    EXPECT_EQ(boundsText(host), boundsText(boundsOf(combo->ButtonHost())));
    if (ctl3D) {
      EXPECT_EQ(w - 2, combo->ClientWidth()) << "a one-pixel frame";
    }
  }
  // The loop ended with the flat frame, so 3-D is put back before the arrow is examined.
  combo->SetCtl3D(true);
  combo->SetImageKind(ikDropDown);
  EXPECT_TRUE(combo->EmbeddedButton()->ThemedArrow());
  EXPECT_EQ(0, combo->Glyph()->Width()) << "the theme draws the arrow";
  pumpFor(50);
  TBitmap shot;
  captureClient(form, shot);
  savePng(shot, "JvComboEdit-themed");
  combo->SetButtonFlat(true);
  // The two ways of showing an arrow exclude each other: when the theme draws it the glyph is
  // empty, and when the theme does not, a glyph has to be there.
  EXPECT_FALSE(combo->EmbeddedButton()->ThemedArrow()) << "a flat button shows the system's arrow";
  EXPECT_GT(combo->Glyph()->Width(), 0);
}

TEST_F(JvComboEditTest, HeightHoldsOneLineOfTheFontAndOnlyGrows) {
  // The class library's own height rule (AutoSize) stays out of the way.
  edit->SetAutoSize(false);
  edit->HandleNeeded();
  const Integer b = GetSystemMetrics(SM_CYBORDER);
  // Works back from MinimumHeight, taken as one line + 4 borders + 1. With a border of 1 and a
  // MinimumHeight of 21 the line would be 16, and the height expected below 16 + 8 = 24. This way
  // the test does not depend on the font's measures.
  const Integer line = edit->MinimumHeight() - 4 * b - 1;
  // Far too small on purpose: the edit has to correct the height itself.
  edit->SetHeight(5);
  pumpFor(20);
  EXPECT_EQ(line + 8 * b, edit->Height()) << "one line and the 3-D border's allowance";
  edit->SetHeight(60);
  pumpFor(20);
  EXPECT_EQ(60, edit->Height()) << "a taller edit stays as tall";
  edit->Font()->SetSize(36);
  pumpUntil([&] { return edit->Height() != 60; });
  const Integer bigLine = edit->MinimumHeight() - 4 * b - 1;
  // Makes sure that the big font needs more than the 60 pixels already there. Otherwise the edit
  // would rightly stay at 60 and the next check would say nothing about growing.
  ASSERT_GT(bigLine + 8 * b, 60);
  EXPECT_EQ(bigLine + 8 * b, edit->Height()) << "a bigger font makes the edit taller";
}

TEST_F(JvComboEditTest, TypingChangesTheTextAndFiresOnChange) {
  showFocused();
  typeText("abc");
  EXPECT_EQ("abc", edit->Text());
  ASSERT_FALSE(probe->Texts.empty());
  // Only the last report is compared; how many times OnChange fires for three letters is left
  // open.
  EXPECT_EQ("abc", probe->Texts.back());
}

TEST_F(JvComboEditTest, DirectInputAndReadOnlyDecideWhatTypingAndTheButtonDo) {
  struct Case {
    const char* Name;
    bool DirectInput, ReadOnly, AlwaysEnabled;
    bool Types;    // typed letters reach the text
    bool Actions;  // Alt+Down and the button run the action
  };
  const Case cases[] = {
      {"normal", true, false, false, true, true},
      {"no direct input", false, false, false, false, true},
      {"read-only", true, true, false, false, false},
      {"read-only, button always enabled", true, true, true, false, true},
  };
  showFocused();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both locks are opened before the text is set, so each case starts from "x" whatever the
    // previous one left behind. The settings of the case follow only then.
    edit->SetReadOnly(false);
    edit->SetDirectInput(true);
    edit->SetText("x");
    edit->SetDirectInput(c.DirectInput);
    edit->SetReadOnly(c.ReadOnly);
    edit->SetButtonAlwaysEnabled(c.AlwaysEnabled);
    // Either setting makes the window refuse typing, yet they differ for the button: without
    // direct input its action still runs, while a read-only edit also needs ButtonAlwaysEnabled.
    EXPECT_EQ(c.ReadOnly || !c.DirectInput, windowReadOnly(edit));
    edit->SetFocus();
    // Puts the caret behind the "x" with nothing selected, so an accepted "y" gives "xy" and does
    // not replace the text.
    SendMessageA(edit->Handle(), EM_SETSEL, 1, 1);
    typeText("y");
    EXPECT_EQ(c.Types ? "xy" : "x", edit->Text());
    edit->Actions = 0;
    probe->Log.clear();
    pressWith({VK_MENU}, VK_DOWN);
    clickButton();
    // One action comes from Alt+Down and one from the click, so a working case counts 2. The log
    // must hold just as many entries, since OnButtonClick belongs to each action.
    EXPECT_EQ(c.Actions ? 2 : 0, edit->Actions);
    EXPECT_EQ(c.Actions ? 2u : 0u, probe->Log.size()) << "OnButtonClick with each action";
  }
}

TEST_F(JvComboEditTest, CutAndPasteNeedDirectInputAndAnEditableEdit) {
  edit->HandleNeeded();
  for (bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "direct input" : "no direct input");
    edit->SetDirectInput(direct);
    edit->SetText("abc");
    edit->SelectAll();
    // A known value goes in before the cut, so a refused cut shows as "zz" still being there and
    // an earlier test's clipboard cannot pass for a success.
    Clipboard()->SetAsText("zz");
    edit->CutToClipboard();
    EXPECT_EQ(direct ? "" : "abc", edit->Text());
    EXPECT_EQ(direct ? "abc" : "zz", Clipboard()->AsText());
    edit->SetText("abc");
    edit->SelectAll();
    // Without direct input the clipboard still holds "zz" at this point, so a paste that got
    // through would turn the selected "abc" into "zz".
    edit->PasteFromClipboard();
    EXPECT_EQ(direct ? Clipboard()->AsText() : "abc", edit->Text());
  }
}

TEST_F(JvComboEditTest, ClearDeletesOnlyTheSelection) {
  edit->HandleNeeded();
  edit->SetText("C:\\dados\\pesquisa.mdb");
  // The first 9 characters are "C:\dados\", so only the file name may remain.
  SendMessageA(edit->Handle(), EM_SETSEL, 0, 9);
  SendMessageA(edit->Handle(), WM_CLEAR, 0, 0);
  EXPECT_EQ("pesquisa.mdb", edit->Text()) << "the rest of the text is kept";
}

TEST_F(JvComboEditTest, AReadOnlyEditKeepsOnlyCopy) {
  const TJvClipboardCommands all{caCopy, caCut, caPaste, caClear, caUndo};
  edit->SetClipboardCommands(all);
  EXPECT_EQ(all, edit->ClipboardCommands()) << "an editable edit keeps them all";
  edit->SetReadOnly(true);
  // The full set is asked for again after the edit has become read-only, since the filter is
  // applied to what SetClipboardCommands is given.
  edit->SetClipboardCommands(all);
  EXPECT_EQ(TJvClipboardCommands{caCopy}, edit->ClipboardCommands());
  // Paste alone is asked for and copy alone comes back. The read-only result is therefore a fixed
  // set and not the common part of the request and copy, which would be empty here.
  edit->SetClipboardCommands(TJvClipboardCommands{caPaste});
  EXPECT_EQ(TJvClipboardCommands{caCopy}, edit->ClipboardCommands());
}

TEST_F(JvComboEditTest, AButtonWidthBelowTwoHidesTheButtonAndShowButtonBringsItBack) {
  edit->HandleNeeded();
  edit->SetButtonWidth(30);
  EXPECT_EQ(30, edit->ButtonWidth());
  EXPECT_EQ(30, edit->EmbeddedButton()->Width());
  // A width of 1 counts as a request to hide the button, not as a new width, so the 30 from before
  // has to survive for SetShowButton to use.
  edit->SetButtonWidth(1);
  EXPECT_FALSE(edit->ShowButton());
  EXPECT_FALSE(edit->ButtonHost()->Visible());
  EXPECT_EQ(30, edit->ButtonWidth()) << "the width it comes back with";
  edit->SetShowButton(true);
  EXPECT_TRUE(edit->ShowButton());
  EXPECT_EQ(30, edit->ButtonWidth());
  EXPECT_EQ(30, edit->ButtonHost()->Width());
  // Hidden by ShowButton, with a new width set meanwhile.
  edit->SetShowButton(false);
  edit->SetButtonWidth(25);
  edit->SetShowButton(true);
  // The width set while the button was hidden wins over the 30 it last showed with.
  EXPECT_EQ(25, edit->EmbeddedButton()->Width());
}

TEST_F(JvComboEditTest, ImageKindsGiveTheirWidthsAndPictures) {
  edit->HandleNeeded();
  edit->SetImageKind(ikDropDown);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), edit->ButtonWidth());
  // A width that the image kind gives by itself need not be written to a stored form; reading the
  // kind back brings it again.
  EXPECT_FALSE(edit->IsButtonWidthStored()) << "the arrow's own width";
  ASSERT_NE(nullptr, edit->Glyph());
  EXPECT_GT(edit->Glyph()->Width(), 0) << "the system's combo arrow (no visual styles)";
  EXPECT_FALSE(edit->EmbeddedButton()->ThemedArrow());

  edit->SetImageKind(ikEllipsis);
  // The dots are drawn to suit the button's width, so the width is fixed before the glyph is
  // measured: 21 - 6 = 15 pixels wide, and 4 high.
  edit->SetButtonWidth(21);
  TBitmap* glyph = edit->Glyph();
  ASSERT_EQ(15, glyph->Width());
  ASSERT_EQ(4, glyph->Height());
  EXPECT_FALSE(edit->IsButtonWidthStored());

  TBitmap* custom = new TBitmap();
  custom->SetWidth(32);
  custom->SetHeight(16);
  edit->SetGlyph(custom);
  // The bitmap stays the test's own and is gone from here on, so the checks below must hold
  // without it.
  delete custom;
  EXPECT_EQ(ikCustom, edit->ImageKind());
  // The number of cells follows from the shape: 32 / 16 = 2.
  EXPECT_EQ(2, edit->NumGlyphs()) << "two square cells";
}

TEST(JvComboEditRoutines, EllipsisBitmapHasThreeCentredDots) {
  struct Case {
    Integer ButtonWidth;
    Integer Width;
    std::vector<Integer> DotLefts;
  };
  // S = (width - 6) div 2 clamped to 1..3, X = (width - 6 - 2S) div 2.
  const Case cases[] = {
      {21, 15, {1, 6, 11}},
      {16, 10, {0, 4, 8}},   // S = 2
      {13, 7, {0, 3, 6}},    // S = 1, X = (7 - 6 - 2) div 2 = 0 (truncated)
      {4, 1, {-3, 0, 3}},    // no room: one pixel wide, X = (1 - 6 - 2) div 2 = -3
  };
  // For a button of 21 the bitmap is 15 wide: S = 9 div 2 = 4, clamped to 3, and X = (15 - 6 - 6)
  // div 2 = 1. The dots are S + 2 = 5 pixels apart and so start at 1, 6 and 11.
  for (const Case& c : cases) {
    SCOPED_TRACE("button width " + IntToStr(c.ButtonWidth));
    // The caller owns the bitmap it gets back, so it goes straight into a unique_ptr.
    std::unique_ptr<TBitmap> b(MakeEllipsisBitmap(c.ButtonWidth));
    EXPECT_TRUE(b->Monochrome());
    EXPECT_EQ(c.Width, b->Width());
    EXPECT_EQ(4, b->Height());
    for (Integer x = 0; x < b->Width(); ++x) {
      bool dot = false;
      // Each dot is two pixels wide, and columns outside the bitmap are simply not visited. With a
      // width of 7 the third dot would cover columns 6 and 7, and only 6 is checked.
      for (Integer left : c.DotLefts) dot = dot || (x == left || x == left + 1);
      for (Integer y = 0; y < 4; ++y) {
        const bool black = (ColorToRGB(b->Canvas()->Pixels(x, y)) & 0xFFFFFF) == 0;
        // Every pixel is compared, not just the dots, so a stray black pixel fails too. The dots
        // fill the two middle rows of the four.
        EXPECT_EQ(dot && (y == 1 || y == 2), black) << "pixel (" << x << ", " << y << ")";
      }
    }
  }
}

TEST_F(JvComboEditTest, DisabledEditShowsItsTextInItsOwnColours) {
  edit->SetBounds(10, 10, 200, 24);
  edit->SetText("MMMMMM");
  edit->SetEnabled(false);
  showAndActivate(form);
  TBitmap shot;
  captureClient(edit, shot);
  savePng(shot, "JvComboEdit-disabled");
  const uint32_t window = static_cast<uint32_t>(ColorToRGB(clWindow));
  const uint32_t gray = static_cast<uint32_t>(ColorToRGB(clGrayText));
  // The sample lies near the lower edge and 30 pixels from the right of the client area, which is
  // left of the 21-pixel button and behind the short text, so it shows plain background.
  EXPECT_EQ(hexOf(window), hexOf(pixelAt(shot, edit->ClientWidth() - 30, edit->ClientHeight() - 2)));
  Integer grayPixels = 0;
  // Counts pixels of exactly the gray colour where the text begins. A lower limit is enough,
  // because the precise number depends on the font.
  for (Integer x = 0; x < 60; ++x)
    for (Integer y = 0; y < shot.Height(); ++y) grayPixels += pixelAt(shot, x, y) == gray;
  EXPECT_GT(grayPixels, 10) << "the text is drawn in clGrayText";
  EXPECT_FALSE(edit->EmbeddedButton()->Enabled()) << "the button follows";

  edit->SetDisabledColor(clYellow);
  // Repainting comes with later messages, so the edit is captured again and again until the new
  // colour appears. If it does not, the check that follows fails and prints both colours.
  pumpUntil([&] {
    captureClient(edit, shot);
    return pixelAt(shot, edit->ClientWidth() - 30, edit->ClientHeight() - 2) == static_cast<uint32_t>(ColorToRGB(clYellow));
  });
  EXPECT_EQ(hexOf(static_cast<uint32_t>(ColorToRGB(clYellow))),
            hexOf(pixelAt(shot, edit->ClientWidth() - 30, edit->ClientHeight() - 2)));

  edit->SetEnabled(true);
  // Red is set while the edit is enabled, so any red in the picture would mean that the disabled
  // colour is used in the wrong state.
  edit->SetDisabledColor(clRed);
  pumpUntil([&] {
    captureClient(edit, shot);
    return pixelAt(shot, edit->ClientWidth() - 30, edit->ClientHeight() - 2) == window;
  });
  EXPECT_EQ(hexOf(window), hexOf(pixelAt(shot, edit->ClientWidth() - 30, edit->ClientHeight() - 2)))
      << "an enabled edit is painted in its own colour";
}

TEST_F(JvComboEditTest, TabAndCtrlEnterInsertNothingAndEnterReachesTheDefaultButton) {
  auto* ok = New<TButton>(form);
  ok->SetParent(form);
  ok->SetBounds(250, 150, 75, 25);
  ok->SetDefault(true);
  ok->SetOnClick(TNotifyEvent(probe.get(), &TProbe::DefaultClicked));
  auto* cancel = New<TButton>(form);
  cancel->SetParent(form);
  cancel->SetBounds(330, 150, 75, 25);
  cancel->SetCancel(true);
  cancel->SetOnClick(TNotifyEvent(probe.get(), &TProbe::CancelClicked));
  form->SetOnKeyDown(TKeyEvent(probe.get(), &TProbe::FormKeyDown));
  edit->SetOnKeyPress(TKeyPressEvent(probe.get(), &TProbe::EditKeyPress));
  edit->SetText("abc");
  showFocused();
  SendMessageA(edit->Handle(), EM_SETSEL, 3, 3);

  probe->Log.clear();
  pressWith({VK_CONTROL}, VK_RETURN);
  EXPECT_EQ("abc", edit->Text()) << "no line break";
  // The whole log is compared: Ctrl+Enter reaches the form's OnKeyDown, and neither the default
  // button nor the edit's OnKeyPress may run for it.
  EXPECT_EQ((std::vector<std::string>{"form key 13 ctrl"}), probe->Log);

  probe->Log.clear();
  pressKey(VK_RETURN);
  EXPECT_EQ("abc", edit->Text());
  // The order counts here: the default button is clicked first and the edit sees character 13
  // afterwards. The form's OnKeyDown has no entry for the plain Enter.
  EXPECT_EQ((std::vector<std::string>{"default", "edit char 13"}), probe->Log);

  probe->Log.clear();
  pressKey(VK_ESCAPE);
  EXPECT_EQ("abc", edit->Text());
  ASSERT_FALSE(probe->Log.empty());
  // Just the first entry is fixed; what else Esc may log after the cancel button is left open.
  EXPECT_EQ("cancel", probe->Log.front());

  pressKey(VK_TAB);
  EXPECT_EQ("abc", edit->Text()) << "no tab character";
  EXPECT_NE(edit->Handle(), GetFocus()) << "Tab moves on";
}

TEST_F(JvComboEditTest, OnKeyDownSeesTheKeysAfterTheGroupIsEmptied) {
  auto* sibling = New<TTestComboEdit>(form);
  sibling->SetName("Combo2");
  sibling->SetParent(form);
  sibling->SetBounds(10, 40, 200, 21);
  auto* stranger = New<TTestComboEdit>(form);
  stranger->SetName("Combo3");
  stranger->SetParent(form);
  stranger->SetBounds(10, 70, 200, 21);
  edit->SetGroupIndex(3);
  sibling->SetGroupIndex(3);
  stranger->SetGroupIndex(4);
  sibling->SetText("outro");
  stranger->SetText("alheio");
  // A handler has to belong to a TObject, so this small type notes the sibling's text at the very
  // moment OnKeyDown runs. Looking only after the key press could not tell which of the two came
  // first.
  struct Seen : TObject {
    TTestComboEdit* Sibling = nullptr;
    // Starts as "?" so that an empty sibling can be told from a handler that was not called at
    // all.
    std::string SiblingText = "?";
    void KeyDown(TObject*, Word&, TShiftState) { SiblingText = Sibling->Text(); }
  };
  TObjectPtr<Seen> seen(new Seen());
  seen->Sibling = sibling;
  edit->SetOnKeyDown(TKeyEvent(seen.get(), &Seen::KeyDown));
  showFocused();
  pressKey('A');
  EXPECT_EQ("a", edit->Text());
  EXPECT_EQ("", seen->SiblingText) << "the sibling was emptied before OnKeyDown";
  EXPECT_EQ("", sibling->Text());
  EXPECT_EQ("alheio", stranger->Text()) << "another group keeps its text";

  // Pasting empties the group too.
  sibling->SetText("outro");
  Clipboard()->SetAsText("colado");
  edit->PasteFromClipboard();
  EXPECT_EQ("", sibling->Text());
}

TEST_F(JvComboEditTest, ShiftDeleteCtrlInsertAndShiftInsertTakeTheEditsOwnCutCopyAndPaste) {
  // The keys go through the edit's clipboard messages, so its command filter holds for them.
  struct Case {
    const char* Name;
    WORD Modifier;
    WORD Key;
    TJvClipboardCommand Command;
    const char* TextAfter;  // when allowed
    const char* ClipAfter;  // when allowed
  };
  // "abc" typed, "bc" selected with Shift+Left twice; the clipboard holds "XY".
  const Case cases[] = {
      {"Shift+Delete", VK_SHIFT, VK_DELETE, caCut, "a", "bc"},
      {"Ctrl+Insert", VK_CONTROL, VK_INSERT, caCopy, "abc", "bc"},
      {"Shift+Insert", VK_SHIFT, VK_INSERT, caPaste, "aXY", "XY"},
  };
  const TJvClipboardCommands all{caCopy, caCut, caPaste, caClear, caUndo};
  showFocused();
  for (const Case& c : cases) {
    for (bool allowed : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (allowed ? " allowed" : " refused"));
      // All commands are allowed while the start is prepared, because the round before may have
      // left one of them out.
      edit->SetClipboardCommands(all);
      edit->SetText("");
      typeText("abc");
      pressKey(VK_LEFT, true);
      pressKey(VK_LEFT, true);
      // The selection is made by real key presses, so the test waits until both have been handled.
      // "bc" is now selected behind the "a", which gives "a" after a cut and "aXY" after a paste.
      ASSERT_TRUE(pumpUntil([&] { return edit->SelLength() == 2; })) << edit->SelLength();
      Clipboard()->SetAsText("XY");
      // Takes away just the command under test, so a refusal cannot be due to another one missing.
      edit->SetClipboardCommands(allowed ? all : all - TJvClipboardCommands{c.Command});
      pressWith({c.Modifier}, c.Key);
      if (allowed) {
        // Text and clipboard are awaited together, since a cut changes both.
        EXPECT_TRUE(pumpUntil([&] { return edit->Text() == c.TextAfter && Clipboard()->AsText() == c.ClipAfter; }))
            << "text \"" << edit->Text() << "\", clipboard \"" << Clipboard()->AsText() << "\"";
      } else {
        // A refused key leaves nothing to wait for, so End follows it as a marker. Once the caret
        // stands at 3, the key before it has been dealt with and the text and clipboard can be
        // judged.
        pressKey(VK_END);
        ASSERT_TRUE(pumpUntil([&] { return edit->SelStart() == 3; }));
        EXPECT_EQ("abc", edit->Text()) << "a refused command leaves the text";
        EXPECT_EQ("XY", Clipboard()->AsText()) << "a refused command leaves the clipboard";
      }
    }
  }
}

TEST_F(JvComboEditTest, AnActionGivesTheButtonItsHintImageShortcutAndHandler) {
  auto* list = New<TActionList>(form);
  auto* action = New<TAction>(form);
  action->SetActionList(list);
  action->SetCaption("Procurar");
  action->SetHint("Escolher o arquivo");
  action->SetImageIndex(2);
  action->SetShortCut(ShortCut(VK_F4, TShiftState{}));
  action->SetOnExecute(TNotifyEvent(probe.get(), &TProbe::Executed));
  // The text is set before the action is attached, so a caption that leaked into it would show as
  // "Procurar" in the first check.
  edit->SetText("C:\\dados");
  edit->SetAction(action);
  EXPECT_EQ("C:\\dados", edit->Text()) << "the caption never reaches the text";
  EXPECT_EQ("Escolher o arquivo", edit->ButtonHint());
  EXPECT_EQ(2, edit->ImageIndex());
  EXPECT_EQ(ShortCut(VK_F4, TShiftState{}), edit->ClickKey());
  // The fixture had connected the probe's ButtonClicked; attaching the action puts its own handler
  // in that place.
  EXPECT_TRUE(edit->OnButtonClick() == action->OnExecute());
  EXPECT_FALSE(edit->IsImageIndexStored()) << "the action supplies it";

  TActionLink* link = edit->ActionLink();
  ASSERT_NE(nullptr, link);
  EXPECT_FALSE(link->IsCaptionLinked());
  EXPECT_TRUE(link->IsHintLinked());
  EXPECT_TRUE(link->IsImageIndexLinked());
  EXPECT_TRUE(link->IsShortCutLinked());
  EXPECT_TRUE(link->IsOnExecuteLinked());

  // The action's changes reach the edit.
  action->SetHint("Outro arquivo");
  EXPECT_EQ("Outro arquivo", edit->ButtonHint());
  action->SetShortCut(ShortCut(VK_F5, TShiftState{}));
  EXPECT_EQ(ShortCut(VK_F5, TShiftState{}), edit->ClickKey());
  action->SetImageIndex(3);
  EXPECT_EQ(3, edit->ImageIndex());

  // A value the edit changed is no longer linked (and so stored with the edit).
  edit->SetButtonHint("Meu texto");
  EXPECT_FALSE(link->IsHintLinked());
  edit->SetImageIndex(7);
  EXPECT_FALSE(link->IsImageIndexLinked());
  EXPECT_TRUE(edit->IsImageIndexStored());
  edit->SetClickKey(ShortCut(VK_F6, TShiftState{}));
  EXPECT_FALSE(link->IsShortCutLinked());

  // The button runs the action's handler.
  probe->Log.clear();
  // Called directly, so the form need not be shown. The log must read "action" alone: a "button"
  // entry would mean that the handler replaced by the action still runs.
  edit->HandleEmbeddedButtonClick(edit->EmbeddedButton());
  EXPECT_EQ((std::vector<std::string>{"action"}), probe->Log);
}

TEST_F(JvComboEditTest, StoredFormsMayUseTheEarlierPropertyNames) {
  // The reader makes components from the class names in the text, so the test's own class has to
  // be known to it while the form is read. It is taken out again at the end.
  RegisterClass(TTestComboEdit::StaticClass());
  TForm* host = own(TForm::CreateNew(nullptr));
  const std::string text =
      "object F: TForm\n"
      "  object Combo: TTestComboEdit\n    Left = 8\n    Top = 8\n    Width = 150\n    Height = 21\n"
      "    GlyphKind = gkEllipsis\n    Ctl3D = False\n  end\n"
      "end\n";
  readStoredForm(host, text);
  auto* combo = dynamic_cast<TTestComboEdit*>(host->FindComponent("Combo"));
  ASSERT_NE(nullptr, combo);
  // The text says GlyphKind = gkEllipsis, and Ctl3D = False stands for Flat being true. Forms
  // saved with these names have to go on loading.
  EXPECT_EQ(ikEllipsis, combo->ImageKind());
  EXPECT_TRUE(combo->Flat());
  UnRegisterClass(TTestComboEdit::StaticClass());
}

// --- Popup mechanics, with a small popup window of the test's own.

class JvComboEditPopupTest : public JvComboEditTest {
protected:
  // The order matters: the popup needs its owner window and its place on the edit before a test
  // clicks the button, and the form is shown and focused last. "antes" is the text that must
  // survive whenever the popup's value is not taken.
  void SetUp() override {
    JvComboEditTest::SetUp();
    popup = New<TTestPopup>(form);
    popup->SetBounds(0, 0, 120, 80);
    popup->SetParentWindow(form->Handle());
    edit->SetAttachedPopup(popup);
    edit->SetText("antes");
    showFocused();
  }
  TTestPopup* popup = nullptr;
};

TEST_F(JvComboEditPopupTest, TheButtonOpensThePopupUnderTheEditAndMakesTheWindowReadOnly) {
  clickButton();
  ASSERT_TRUE(edit->PopupShown());
  EXPECT_TRUE(popup->Visible());
  RECT r;
  GetWindowRect(edit->Handle(), &r);
  RECT p;
  GetWindowRect(popup->Handle(), &p);
  // The popup is 120 wide, so its left edge lies 120 pixels left of the edit's right edge. Both
  // rectangles are in screen coordinates.
  EXPECT_EQ(r.right - 120, p.left) << "right edges together";
  EXPECT_EQ(r.top + edit->Height(), p.top);
  EXPECT_TRUE(windowReadOnly(edit));

  pressKey(VK_ESCAPE);
  EXPECT_FALSE(edit->PopupShown());
  EXPECT_FALSE(popup->Visible());
  // The read-only style belongs to the open popup only and has to go with it, or the edit could
  // not be typed in any more.
  EXPECT_FALSE(windowReadOnly(edit)) << "typing is open again";
  EXPECT_EQ("antes", edit->Text()) << "Esc does not take the popup's value";
}

TEST_F(JvComboEditPopupTest, EnterTakesThePopupsValue) {
  clickButton();
  ASSERT_TRUE(edit->PopupShown());
  // The value is offered while the popup is open, and the text stays "antes" until Enter accepts
  // it.
  edit->SetValue("escolhido");
  pressKey(VK_RETURN);
  EXPECT_FALSE(edit->PopupShown());
  EXPECT_EQ("escolhido", edit->Text());
  EXPECT_TRUE(edit->Modified());
}

TEST_F(JvComboEditPopupTest, PressingTheButtonWhileThePopupShowsClosesItWithoutOpeningItAgain) {
  clickButton();
  ASSERT_TRUE(edit->PopupShown());
  edit->SetValue("pelo botão");
  // The first click has already counted one action, so the counter is cleared to leave just what
  // the closing click does.
  edit->Actions = 0;
  clickButton();
  EXPECT_FALSE(edit->PopupShown());
  // One click has two effects to keep apart: it closes the popup, and it would also run the
  // button's action, which would open the popup again. The second must not happen.
  EXPECT_EQ(0, edit->Actions) << "the click that closed the popup is swallowed";
  EXPECT_EQ("pelo botão", edit->Text()) << "AcceptOnClose";
}

TEST_F(JvComboEditPopupTest, LeavingTheEditClosesThePopupWithoutTakingItsValue) {
  clickButton();
  ASSERT_TRUE(edit->PopupShown());
  edit->SetValue("perdido");
  other->SetFocus();
  pumpUntil([&] { return !edit->PopupShown(); });
  EXPECT_FALSE(edit->PopupShown());
  EXPECT_EQ("antes", edit->Text());
}

TEST_F(JvComboEditPopupTest, AReadOnlyEditOpensThePopupOnlyWhenAllowed) {
  edit->SetReadOnly(true);
  // The button may be pressed on this read-only edit, but that alone does not open the popup;
  // PopupWhenReadOnly is a separate permission.
  edit->SetButtonAlwaysEnabled(true);
  clickButton();
  EXPECT_FALSE(edit->PopupShown());
  edit->SetPopupWhenReadOnly(true);
  clickButton();
  EXPECT_TRUE(edit->PopupShown());
  edit->SetValue("ignorado");
  // The second argument asks for the value to be accepted, so it is the read-only state that has
  // to keep it out of the text.
  edit->ClosePopup(popup, true);
  EXPECT_EQ("antes", edit->Text()) << "a read-only edit takes no value";
}

// --- The suggestion source.

TEST_F(JvComboEditTest, SuggestionSourceEnumeratesTheItems) {
  edit->SuggestionItems()->Add("alfa");
  edit->SuggestionItems()->Add("beta");
  edit->SuggestionItems()->Add("gama");
  auto* source = new TAutoCompleteSource(edit, 0);
  // The raw object is held by one reference taken here, which en->Release() gives back at the end
  // of the test.
  source->_AddRef();
  IEnumString* en = source->AsEnumString();
  auto next = [&](ULONG count, HRESULT expected, std::vector<std::string> items) {
    std::vector<LPOLESTR> out(count + 1, nullptr);
    // Starts at an unlikely number, so a call that fails to report its count is noticed.
    ULONG fetched = 99;
    EXPECT_EQ(expected, en->Next(count, out.data(), &fetched));
    ASSERT_EQ(items.size(), fetched);
    for (ULONG i = 0; i < fetched; ++i) {
      char text[64];
      WideCharToMultiByte(CP_ACP, 0, out[i], -1, text, sizeof text, nullptr, nullptr);
      EXPECT_EQ(items[i], text);
      // By the rules of IEnumString each returned string belongs to the caller and is freed with
      // the COM task allocator.
      CoTaskMemFree(out[i]);
    }
  };
  // Three items read in pairs: the first call moves from 0 to 2, the second finds only one more
  // and says S_FALSE, and the third has nothing left and reports 0 items.
  next(2, S_OK, {"alfa", "beta"});
  next(2, S_FALSE, {"gama"});
  next(1, S_FALSE, {});
  EXPECT_EQ(E_FAIL, en->Next(1, nullptr, nullptr));
  EXPECT_EQ(S_OK, en->Reset());
  EXPECT_EQ(S_OK, en->Skip(2));
  next(1, S_OK, {"gama"});
  EXPECT_EQ(S_OK, en->Reset());
  EXPECT_EQ(S_FALSE, en->Skip(5));
  EXPECT_EQ(3, source->Index()) << "skipping stops at the end";
  en->Reset();
  en->Skip(1);
  IEnumString* copy = nullptr;
  ASSERT_EQ(S_OK, en->Clone(&copy));
  ASSERT_NE(nullptr, copy);
  LPOLESTR item = nullptr;
  // The count may be left out when a single item is asked for, so a null pointer has to be
  // accepted here.
  ASSERT_EQ(S_OK, copy->Next(1, &item, nullptr));
  char text[64];
  WideCharToMultiByte(CP_ACP, 0, item, -1, text, sizeof text, nullptr, nullptr);
  EXPECT_STREQ("beta", text) << "the copy starts where the original was";
  CoTaskMemFree(item);
  copy->Release();
  IUnknown* unknown = nullptr;
  EXPECT_EQ(S_OK, en->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
  if (unknown) unknown->Release();
  en->Release();
}

TEST_F(JvComboEditTest, TheShellCompletesTypedTextFromTheSuggestions) {
  edit->SuggestionItems()->Add("alfa");
  edit->SuggestionItems()->Add("beta");
  edit->SuggestionItems()->Add("betume");
  edit->SetAutoCompleteOptions(TJvAutoCompleteOptions{acoAutoAppend});
  showFocused();
  ASSERT_NE(nullptr, edit->AutoCompleteObject()) << "the shell's object is bound to the window";
  // Only "alfa" begins with "al"; the other two items begin with "be" and must not be offered.
  typeText("al");
  pumpUntil([&] { return edit->Text() == "alfa"; });
  EXPECT_EQ("alfa", edit->Text()) << "the rest of the suggestion is appended";
  // The caret stays behind the typed "al" and the added "fa" is selected, so typing on replaces
  // it.
  EXPECT_EQ(2, edit->SelStart());
  EXPECT_EQ(2, edit->SelLength());
}

// =======================================================================================
// File-name edit
// =======================================================================================

class JvFilenameEditTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    form = own(TForm::CreateNew(nullptr));
    form->SetBounds(100, 100, 420, 200);
    probe.reset(new TProbe());
    edit = New<TJvFilenameEdit>(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 250, 21);
    edit->SetOnChange(TNotifyEvent(probe.get(), &TProbe::Changed));
    // Lets the probe's AfterDialog tell whether this edit has the focus.
    probe->Edit = edit;
  }

  VisualStyleGuard style{false};
  TForm* form = nullptr;
  TJvFilenameEdit* edit = nullptr;
  TObjectPtr<TProbe> probe;
  ScratchDir dir;
};

TEST_F(JvFilenameEditTest, StartsWithTheFolderPictureAndTheDialogsDefaults) {
  EXPECT_EQ(ikDefault, edit->ImageKind());
  EXPECT_TRUE(edit->AddQuotes());
  EXPECT_TRUE(edit->AcceptFiles());
  EXPECT_EQ(dkOpen, edit->DialogKind());
  EXPECT_EQ(TJvAutoCompleteOptions{acoAutoSuggest}, edit->AutoCompleteOptions());
  EXPECT_EQ(TJvAutoCompleteFileOptions{acfFileSystem}, edit->AutoCompleteFileOptions());
  EXPECT_EQ("Browse", edit->DialogTitle());
  EXPECT_EQ("All files (*.*)|*.*", edit->Filter());
  EXPECT_EQ(TOpenOptions{ofHideReadOnly}, edit->DialogOptions());
  EXPECT_FALSE(edit->IsFilterStored());
  EXPECT_FALSE(edit->IsDialogTitleStored());
  EXPECT_TRUE(edit->OEMConvert());
  EXPECT_EQ(21, edit->ButtonWidth());
  TJvEditButton* button = edit->EmbeddedButton();
  EXPECT_EQ(TJvCustomComboEdit::SharedDefaultImages(), button->Images());
  EXPECT_GE(button->ImageIndex(), 0);
  EXPECT_EQ(14, button->Images()->Width());
  EXPECT_EQ(12, button->Images()->Height());

  edit->SetFilter("Bancos|*.mdb");
  edit->SetDialogTitle("Abrir");
  // Filter and title are written to a stored form only once they differ from the defaults, which
  // were still in place in the checks above.
  EXPECT_TRUE(edit->IsFilterStored());
  EXPECT_TRUE(edit->IsDialogTitleStored());

  // The picture: folder colours on the button, the see-through colour nowhere.
  showAndActivate(form);
  TBitmap shot;
  captureClient(edit, shot);
  savePng(shot, "JvFilenameEdit");
  Integer yellow = 0, fuchsia = 0;
  const TRect host = boundsOf(edit->ButtonHost());
  // Only the host's area is scanned. The colours are in blue-green-red order, so 0x00FFFF is
  // yellow, 0x008080 its dark shade and 0xFF00FF fuchsia.
  for (Integer x = host.left; x < host.right; ++x)
    for (Integer y = host.top; y < host.bottom; ++y) {
      const uint32_t c = pixelAt(shot, x, y);
      yellow += c == 0x00FFFF || c == 0x008080;
      fuchsia += c == 0xFF00FF;
    }
  EXPECT_GT(yellow, 20) << "the folder shows";
  EXPECT_EQ(0, fuchsia) << "its key colour does not";
}

TEST_F(JvFilenameEditTest, ThePictureFollowsASwitchOfVisualStyles) {
  edit->HandleNeeded();
  const Integer classic = edit->EmbeddedButton()->ImageIndex();
  ASSERT_GE(classic, 0);
  VisualStyleGuard themed(true);
  ASSERT_TRUE(themed.Ok()) << "the visual style could not be switched on";
  // Perform hands the message straight to the edit, so the new picture must be in place when the
  // next line reads the index.
  edit->Perform(CM_SYSCOLORCHANGE, 0, 0);
  const Integer styled = edit->EmbeddedButton()->ImageIndex();
  EXPECT_GE(styled, 0);
  EXPECT_NE(classic, styled) << "the picture drawn for visual styles";
  showAndActivate(form);
  TBitmap shot;
  captureClient(edit, shot);
  savePng(shot, "JvFilenameEdit-themed");
  edit->SetImageKind(ikEllipsis);
  edit->Perform(CM_SYSCOLORCHANGE, 0, 0);
  // With the ellipsis chosen the button uses no picture from the list, and the message must not
  // bring the folder back.
  EXPECT_EQ(-1, edit->EmbeddedButton()->ImageIndex()) << "only the default picture follows";
}

TEST_F(JvFilenameEditTest, FileNameReadsTheTextBackAsAName) {
  const std::string folder = dir.Path();
  writeFileBytes(dir.File("com espaço.mdb"), "x");
  struct Case {
    const char* Name;
    std::string Text;
    std::string FileName;
  };
  // A quoted name ends at its closing quote, so the " -x" behind it is dropped. Without quotes the
  // whole text is the name, blanks inside included, and only blanks at the ends are cut. An
  // existing folder comes back with a backslash added.
  const Case cases[] = {
      {"an existing file with a blank, unquoted", dir.File("com espaço.mdb"), dir.File("com espaço.mdb")},
      {"a quoted name", "\"" + dir.File("novo arquivo.mdb") + "\"", dir.File("novo arquivo.mdb")},
      {"a quoted name and more", "\"C:\\My Data\\a.mdb\" -x", "C:\\My Data\\a.mdb"},
      {"an existing folder", folder, folder + "\\"},
      {"a new name with blanks, unquoted", "C:\\My Data\\b.mdb", "C:\\My Data\\b.mdb"},
      {"blanks around", "  C:\\dados\\c.mdb ", "C:\\dados\\c.mdb"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    edit->SetText(c.Text);
    EXPECT_EQ(c.FileName, edit->FileName());
  }
  edit->SetAddQuotes(false);
  edit->SetText("\"C:\\My Data\\a.mdb\"");
  EXPECT_EQ("\"C:\\My Data\\a.mdb\"", edit->FileName()) << "without AddQuotes the text as it is";
}

TEST_F(JvFilenameEditTest, WritingFileNameQuotesNamesWithBlanks) {
  struct Case {
    bool AddQuotes;
    std::string Value;
    std::string Text;
    std::string ReadBack;
  };
  // A name that is already quoted gets no second pair, and an empty name stays empty instead of
  // becoming two quotes. Whatever the text looks like, reading FileName gives the bare name again.
  const Case cases[] = {
      {true, "C:\\My Data\\a.mdb", "\"C:\\My Data\\a.mdb\"", "C:\\My Data\\a.mdb"},
      {true, "C:\\dados\\a.mdb", "C:\\dados\\a.mdb", "C:\\dados\\a.mdb"},
      {true, "\"C:\\My Data\\a.mdb\"", "\"C:\\My Data\\a.mdb\"", "C:\\My Data\\a.mdb"},
      {false, "C:\\My Data\\a.mdb", "C:\\My Data\\a.mdb", "C:\\My Data\\a.mdb"},
      {true, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    edit->SetAddQuotes(c.AddQuotes);
    edit->SetFileName(c.Value);
    EXPECT_EQ(c.Text, edit->Text());
    EXPECT_EQ(c.ReadBack, edit->FileName());
  }
}

TEST_F(JvFilenameEditTest, AnInvalidNameIsRefusedAndTheTextStays) {
  edit->SetFileName("C:\\dados\\a.mdb");
  // Besides |, * and <, a forward slash is refused too, although Windows itself often accepts it
  // in paths.
  for (const std::string& bad : {std::string("C:\\dados\\a|b.mdb"), std::string("C:\\dados\\*.mdb"),
                                 std::string("C:/dados/a.mdb"), std::string("a<b")}) {
    SCOPED_TRACE(bad);
    try {
      edit->SetFileName(bad);
      // Reached only if SetFileName did not throw. Without it, a name wrongly accepted would slip
      // past the catch block.
      ADD_FAILURE() << "no exception";
    } catch (EComboEditError& e) {
      EXPECT_EQ("Invalid file name - " + bad, e.Message());
    }
    // The name is judged before anything is written, so the valid text from the start is still
    // there after each attempt.
    EXPECT_EQ("C:\\dados\\a.mdb", edit->Text());
  }
  // Going through Exception* makes this a check of the class tree: code that catches EJvException
  // also catches this error.
  EXPECT_TRUE(dynamic_cast<EJvException*>(static_cast<Exception*>(new EComboEditError("x"))) != nullptr);
}

TEST_F(JvFilenameEditTest, PastedLinesLeaveOnlyTheFirst) {
  edit->HandleNeeded();
  edit->SetText("");
  probe->Texts.clear();
  Clipboard()->SetAsText("C:\\um.mdb\r\nC:\\dois.mdb");
  edit->PasteFromClipboard();
  EXPECT_EQ("C:\\um.mdb", edit->Text());
  ASSERT_FALSE(probe->Texts.empty());
  // Not just the final text but every state reported by OnChange has to be free of line breaks, so
  // a listener does not get to see the two-line paste.
  for (const std::string& t : probe->Texts) EXPECT_EQ(std::string::npos, t.find_first_of("\r\n")) << t;
  EXPECT_EQ("C:\\um.mdb", probe->Texts.back());
  // A lone carriage return is cut as well.
  edit->SetText("C:\\tres.mdb\rresto");
  EXPECT_EQ("C:\\tres.mdb", edit->Text());
}

TEST_F(JvFilenameEditTest, TypedNamesReachFileNameAndOnChange) {
  showAndActivate(form);
  edit->SetFocus();
  edit->SetText("");
  typeText("c");
  pressWith({VK_SHIFT}, VK_OEM_1);  // ':' on the test keyboard layout
  typeText("x");
  EXPECT_FALSE(edit->Text().empty());
  // The text is compared with FileName instead of a fixed string, because the character that the
  // shifted key gives depends on the keyboard layout.
  EXPECT_EQ(edit->Text(), edit->FileName());
  ASSERT_FALSE(probe->Texts.empty());
  EXPECT_EQ(edit->Text(), probe->Texts.back());
}

TEST_F(JvFilenameEditTest, TheButtonRunsTheDialogAndWritesTheChosenNameBack) {
  // The file really exists, so the dialog can accept it, and the blank in its name forces the
  // quotes checked further down.
  writeFileBytes(dir.File("meu arquivo.mdb"), "x");
  edit->SetFileName(dir.File("antigo.mdb"));
  edit->SetOnBeforeDialog(TExecOpenDialogEvent(probe.get(), &TProbe::BeforeDialog));
  edit->SetOnAfterDialog(TExecOpenDialogEvent(probe.get(), &TProbe::AfterDialog));
  TObjectPtr<TDialogWatch> watch(new TDialogWatch());
  edit->FileDialog()->SetOnShow(TNotifyEvent(watch.get(), &TDialogWatch::Show));
  showAndActivate(form);
  // Setting the name above may already have fired OnChange, so the list is emptied to leave only
  // what the dialog causes.
  probe->Texts.clear();
  // Runs on the timer while the dialog is open. It returns false until the dialog and its name box
  // exist, then fills in the name, presses OK and ends.
  ToolEditDialogDriver driver([&] {
    if (!watch->Window || !fileNameBox(watch->Window)) return false;
    SetWindowTextA(fileNameBox(watch->Window), "meu arquivo.mdb");
    pressDialogButton(watch->Window, IDOK);
    return true;
  });
  TJvEditButton* b = edit->EmbeddedButton();
  clickAt(b, Point(b->Width() / 2, b->Height() / 2));
  // The event after the dialog is the second entry in the log, so two entries mean that the dialog
  // has closed and its result was handled.
  pumpUntil([&] { return probe->Log.size() >= 2; });
  EXPECT_FALSE(driver.TimedOut());
  EXPECT_EQ(1, watch->Shows);
  EXPECT_EQ("Browse", watch->TitleSeen);
  EXPECT_EQ(dir.File("antigo.mdb"), watch->FileNameSeen) << "the dialog starts with the edit's name";
  // Paths that went through the shell may come back in another case, so they are compared with
  // SameText.
  EXPECT_TRUE(SameText(IncludeTrailingPathDelimiter(dir.Path()), watch->InitialDirSeen)) << watch->InitialDirSeen;
  EXPECT_EQ(dir.File("antigo.mdb"), probe->BeforeName);
  EXPECT_TRUE(probe->AfterAction);
  EXPECT_TRUE(SameText(dir.File("meu arquivo.mdb"), probe->AfterName)) << probe->AfterName;
  EXPECT_EQ((std::vector<std::string>{"before", "after, focus on the edit: yes"}), probe->Log);
  EXPECT_TRUE(SameText("\"" + dir.File("meu arquivo.mdb") + "\"", edit->Text())) << edit->Text();
  EXPECT_TRUE(SameText(dir.File("meu arquivo.mdb"), edit->FileName()));
  ASSERT_FALSE(probe->Texts.empty()) << "OnChange";
}

TEST_F(JvFilenameEditTest, ACancelledDialogKeepsTheTextAndStillReportsAfterwards) {
  edit->SetFileName(dir.File("fica.mdb"));
  edit->SetOnAfterDialog(TExecOpenDialogEvent(probe.get(), &TProbe::AfterDialog));
  TObjectPtr<TDialogWatch> watch(new TDialogWatch());
  edit->FileDialog()->SetOnShow(TNotifyEvent(watch.get(), &TDialogWatch::Show));
  showAndActivate(form);
  // The focus is put on another control first, so "focus on the edit: yes" in the log can only
  // come from the edit taking it back.
  auto* other = New<TEdit>(form);
  other->SetParent(form);
  other->SetBounds(10, 60, 100, 21);
  other->SetFocus();
  probe->Texts.clear();
  ToolEditDialogDriver driver([&] {
    if (!watch->Window) return false;
    pressDialogButton(watch->Window, IDCANCEL);
    return true;
  });
  // Runs the modal dialog and returns once it has closed, so no further waiting is needed. The
  // driver must already be in place by then, or nothing would press Cancel.
  edit->ShowDropDown(true);
  EXPECT_FALSE(driver.TimedOut());
  EXPECT_EQ(1, watch->Shows);
  EXPECT_EQ(dir.File("fica.mdb"), edit->Text());
  EXPECT_TRUE(probe->Texts.empty()) << "no change";
  EXPECT_FALSE(probe->AfterAction);
  // The entry also proves that OnAfterDialog ran, which AfterAction alone could not: false is its
  // starting value too.
  EXPECT_EQ((std::vector<std::string>{"after, focus on the edit: yes"}), probe->Log);
}

TEST_F(JvFilenameEditTest, OnBeforeDialogMayStopTheDialog) {
  probe->RefuseBefore = true;
  edit->SetOnBeforeDialog(TExecOpenDialogEvent(probe.get(), &TProbe::BeforeDialog));
  edit->SetOnAfterDialog(TExecOpenDialogEvent(probe.get(), &TProbe::AfterDialog));
  TObjectPtr<TDialogWatch> watch(new TDialogWatch());
  edit->FileDialog()->SetOnShow(TNotifyEvent(watch.get(), &TDialogWatch::Show));
  // The step does nothing; the driver is here for its watchdog, which would end a dialog that
  // opened against the veto.
  ToolEditDialogDriver driver([] { return false; });
  edit->ShowDropDown(true);
  EXPECT_EQ(0, watch->Shows);
  EXPECT_FALSE(driver.TimedOut());
  // OnAfterDialog is connected as well, yet "before" stands alone: after a refusal no closing
  // event follows.
  EXPECT_EQ((std::vector<std::string>{"before"}), probe->Log);
}

TEST_F(JvFilenameEditTest, AnotherDialogKindKeepsTheDialogsSettings) {
  edit->SetFilter("Bancos|*.mdb|Todos|*.*");
  edit->SetFilterIndex(2);
  edit->SetDialogTitle("Banco de dados");
  edit->SetDefaultExt("mdb");
  edit->SetInitialDir("C:\\dados");
  // Multi-selection is switched on before a name goes into Files, because the list is emptied when
  // it is off.
  edit->SetDialogOptions(TOpenOptions{ofHideReadOnly, ofAllowMultiSelect});
  edit->HistoryList()->Add("C:\\velho.mdb");
  edit->FileDialog()->Files()->Add("C:\\a.mdb");
  struct Case {
    TFileDialogKind Kind;
    TClass Class;
  };
  const Case kinds[] = {{dkSave, TSaveDialog::StaticClass()},
                        {dkOpenPicture, TOpenPictureDialog::StaticClass()},
                        {dkSavePicture, TSavePictureDialog::StaticClass()},
                        {dkOpen, TOpenDialog::StaticClass()}};
  // Each round starts from the dialog the round before left behind, so a setting lost once stays
  // lost and is noticed. The last round returns to the kind the edit started with.
  for (const Case& c : kinds) {
    SCOPED_TRACE(c.Class->ClassName());
    edit->SetDialogKind(c.Kind);
    // The pointer is fetched again in each round. A change of kind puts a dialog of another class
    // in place, so an earlier pointer may not be used afterwards.
    TOpenDialog* d = edit->FileDialog();
    EXPECT_EQ(c.Class, d->ClassType());
    EXPECT_EQ(edit, d->Owner());
    EXPECT_EQ("Bancos|*.mdb|Todos|*.*", d->Filter());
    EXPECT_EQ(2, d->FilterIndex());
    EXPECT_EQ("Banco de dados", d->Title());
    EXPECT_EQ("mdb", d->DefaultExt());
    EXPECT_EQ("C:\\dados", d->InitialDir());
    EXPECT_EQ((TOpenOptions{ofHideReadOnly, ofAllowMultiSelect}), d->Options());
    EXPECT_EQ(1, d->HistoryList()->Count());
    EXPECT_EQ(1, d->Files()->Count());
  }
  EXPECT_TRUE(edit->MultiSelect());
  edit->SetDialogOptions(TOpenOptions{ofHideReadOnly});
  EXPECT_FALSE(edit->MultiSelect());
  EXPECT_EQ(0, edit->FileDialog()->Files()->Count()) << "the selected files go with multi-selection";
}

TEST_F(JvFilenameEditTest, DroppedFilesAreTakenAsTheShellGivesThem) {
  edit->SetOnDropFiles(TNotifyEvent(probe.get(), &TProbe::Dropped));
  edit->HandleNeeded();
  // 3 + 280 + 4 = 287 characters, more than MAX_PATH, which is 260. A fixed buffer of that size
  // would cut the name short.
  const std::string longName = "C:\\" + std::string(280, 'a') + ".mdb";
  struct Case {
    const char* Name;
    bool MultiSelect;
    std::vector<std::string> Dropped;
    std::string Text;
    Integer Files;
  };
  const Case cases[] = {
      {"three files, one taken", false, {"C:\\um arquivo.mdb", "C:\\dois.mdb", "C:\\tres.mdb"},
       "\"C:\\um arquivo.mdb\"", 0},
      {"three files, multi-selection", true, {"C:\\um.mdb", "C:\\dois.mdb", "C:\\tres.mdb"}, "C:\\um.mdb", 3},
      {"a long name is taken whole", false, {longName}, longName, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    edit->SetDialogOptions(c.MultiSelect ? TOpenOptions{ofHideReadOnly, ofAllowMultiSelect}
                                         : TOpenOptions{ofHideReadOnly});
    // A leftover from an earlier choice. The drop has to clear it, so the expected counts are 0
    // and 3, not 1 and 4.
    edit->FileDialog()->Files()->Add("C:\\antes.mdb");
    probe->Drops = 0;
    HDROP drop = makeDrop(c.Dropped);
    EXPECT_EQ(0, SendMessageA(edit->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0));
    EXPECT_EQ(c.Text, edit->Text());
    EXPECT_EQ(c.Files, edit->FileDialog()->Files()->Count());
    // OnDropFiles is fired once for the whole drop, even when it brings three files.
    EXPECT_EQ(1, probe->Drops);
  }
}

TEST_F(JvFilenameEditTest, AnInvalidDroppedNameIsReportedAndTheDropIsStillFinished) {
  edit->HandleNeeded();
  edit->SetOnDropFiles(TNotifyEvent(probe.get(), &TProbe::Dropped));
  edit->SetText("C:\\fica.mdb");
  HDROP drop = makeDrop({"C:\\a|b.mdb"});
  SendMessageA(edit->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  ASSERT_EQ(1u, boxes().Calls().size()) << "the error reaches the application";
  // A find result of 0 means that the message begins with this text; whatever follows it is not
  // checked.
  EXPECT_EQ(0u, boxes().Calls()[0].Text.find("Invalid file name - C:\\a|b.mdb")) << boxes().Calls()[0].Text;
  expectBoxes();
  EXPECT_EQ("C:\\fica.mdb", edit->Text());
  EXPECT_EQ(0, probe->Drops);
  // GlobalFlags returns GMEM_INVALID_HANDLE for memory that is no longer valid, so this shows that
  // the drop was released even though the name raised an error.
  EXPECT_EQ(static_cast<UINT>(GMEM_INVALID_HANDLE), GlobalFlags(drop)) << "DragFinish freed the drop";
}

TEST_F(JvFilenameEditTest, TheWindowAcceptsDroppedFilesOnlyWithAcceptFiles) {
  EXPECT_TRUE(GetWindowLongA(edit->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  edit->SetAcceptFiles(false);
  EXPECT_FALSE(GetWindowLongA(edit->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  // A new window gets its styles afresh, so the setting has to be applied again on creation and
  // not just to the window that was there when it changed.
  edit->RecreateWnd();
  EXPECT_FALSE(GetWindowLongA(edit->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  edit->SetAcceptFiles(true);
  edit->RecreateWnd();
  EXPECT_TRUE(GetWindowLongA(edit->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

TEST_F(JvFilenameEditTest, TheShellsFileListIsInTheSuggestionsAfterEveryWindow) {
  // The shell of the test platform has the auto-complete object, the multi-list and the
  // file-system list, but no history or recent-address list.
  auto inMultiList = [&](IUnknown* List) {
    // IObjMgr has Append and Remove but nothing to ask whether a list is in it. The reference from
    // QueryInterface is given back before the answer is returned, and a missing list counts as not
    // contained.
    IObjMgr* manager = nullptr;
    if (!edit->ShellMultiList() || !List ||
        FAILED(edit->ShellMultiList()->QueryInterface(kIidObjMgr, reinterpret_cast<void**>(&manager))))
      return false;
    // Removing tells whether the list was there; it is put back at once.
    const bool there = manager->Remove(List) == S_OK;
    if (there) manager->Append(List);
    manager->Release();
    return there;
  };
  edit->HandleNeeded();
  ASSERT_NE(nullptr, edit->AutoCompleteObject());
  ASSERT_NE(nullptr, edit->ShellMultiList());
  ASSERT_NE(nullptr, edit->ShellFileSystemList());
  EXPECT_TRUE(inMultiList(edit->ShellFileSystemList()));
  // The suggestion objects are bound to a window, so a new window needs its list filled again.
  edit->RecreateWnd();
  edit->HandleNeeded();
  ASSERT_NE(nullptr, edit->ShellFileSystemList());
  EXPECT_TRUE(inMultiList(edit->ShellFileSystemList())) << "a new window's list holds the file list too";

  edit->SetAutoCompleteFileOptions(TJvAutoCompleteFileOptions{acfURLMRU, acfURLHistory});
  EXPECT_EQ(nullptr, edit->ShellFileSystemList()) << "removed";
  EXPECT_EQ(nullptr, edit->ShellMRUList()) << "not on this system: left out";
  EXPECT_EQ(nullptr, edit->ShellHistoryList());
  // The file-system list was taken out by the previous options, so this checks that it is created
  // and added again, now on behalf of acfFileSysDirs.
  edit->SetAutoCompleteFileOptions(TJvAutoCompleteFileOptions{acfFileSysDirs});
  ASSERT_NE(nullptr, edit->ShellFileSystemList());
  EXPECT_TRUE(inMultiList(edit->ShellFileSystemList()));
}

TEST_F(JvFilenameEditTest, LongAndShortFormsOfAnExistingFile) {
  writeFileBytes(dir.File("nome comprido.mdb"), "x");
  edit->SetFileName(dir.File("nome comprido.mdb"));
  // The long form is the bare file name without its folder.
  EXPECT_EQ("nome comprido.mdb", edit->NameInLongForm());
  EXPECT_FALSE(edit->NameInShortForm().empty());
  EXPECT_EQ(std::string::npos, edit->NameInShortForm().find(' '));
  edit->SetFileName(dir.File("nada.mdb"));
  // For a file that does not exist there is no long form to look up, and the result is empty
  // rather than the name as given.
  EXPECT_EQ("", edit->NameInLongForm());
}

TEST_F(JvFilenameEditTest, AStoredDescriptionSetsTheDialogThroughTheEdit) {
  TForm* host = own(TForm::CreateNew(nullptr));
  const std::string text =
      "object F: TForm\n"
      "  object EdArquivo: TJvFilenameEdit\n    Left = 8\n    Top = 22\n    Width = 250\n    Height = 21\n"
      "    Hint = 'Coloque aqui o arquivo'\n"
      "    Filter = 'Acess Files|*.MDB;*.mdb|Todos Arquivos|*.*'\n"
      "    DialogKind = dkSave\n    ButtonWidth = 25\n    TabOrder = 0\n"
      "    Text = 'C:\\pesquisa.mdb'\n  end\n"
      "end\n";
  readStoredForm(host, text);
  auto* e = dynamic_cast<TJvFilenameEdit*>(host->FindComponent("EdArquivo"));
  ASSERT_NE(nullptr, e);
  EXPECT_EQ("Acess Files|*.MDB;*.mdb|Todos Arquivos|*.*", e->Filter());
  // In the stored text Filter comes before DialogKind, so the filter reaches the first dialog and
  // has to be carried over when the save dialog replaces it.
  EXPECT_EQ(dkSave, e->DialogKind());
  EXPECT_TRUE(dynamic_cast<TSaveDialog*>(e->FileDialog()) != nullptr);
  EXPECT_EQ("C:\\pesquisa.mdb", e->FileName());
  EXPECT_EQ(25, e->ButtonWidth());
  EXPECT_EQ("Coloque aqui o arquivo", e->Hint());
}
