#pragma once
// FormsApplication: the objects that run the program, apart from the form classes so that
// a unit which only reports to the application, reads the screen or pumps messages needs
// no control class.
//
// Sections, in order:
//   screen             TMonitor, TScreen and the global Screen
//   application        TApplication and the global Application, the message-box hook
//
// platform/gui/Forms.h includes this header; see there for the message loop.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/ActnList.h"
#include "platform/gui/ControlsTypes.h"
#include "platform/gui/Forward.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

// A help request: CallHelp cleared keeps the help file out of it.
using THelpEvent = TEvent<bool(Word Command, NativeInt Data, bool& CallHelp)>;

// =======================================================================================
// Screen
// =======================================================================================

RTL_ENUM(TMonitorDefaultTo, mdNearest, mdNull, mdPrimary)

// One display of the desktop.
class TMonitor : public TObject {
  RTL_DECLARE_CLASS(TMonitor, TObject)
public:
  TMonitor(HMONITOR AHandle, Integer AMonitorNum) : handle_(AHandle), monitorNum_(AMonitorNum) {}

  HMONITOR Handle() const { return handle_; }
  Integer MonitorNum() const { return monitorNum_; }
  TRect BoundsRect() const;
  TRect WorkareaRect() const;
  Integer Left() const { return BoundsRect().left; }
  Integer Top() const { return BoundsRect().top; }
  Integer Width() const { return RectWidth(BoundsRect()); }
  Integer Height() const { return RectHeight(BoundsRect()); }
  bool Primary() const;

private:
  HMONITOR handle_;
  Integer monitorNum_;
};

// The desktop, its monitors and fonts, the cursors the program uses, and its forms in
// z-order of activation (the active one first).
class TScreen : public TComponent {
  RTL_DECLARE_CLASS(TScreen, TComponent)
public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  // --- Geometry.
  Integer Width() const { return GetSystemMetrics(SM_CXSCREEN); }
  Integer Height() const { return GetSystemMetrics(SM_CYSCREEN); }
  Integer PixelsPerInch() const { return pixelsPerInch_; }
  TRect DesktopRect() const;
  Integer DesktopLeft() const { return GetSystemMetrics(SM_XVIRTUALSCREEN); }
  Integer DesktopTop() const { return GetSystemMetrics(SM_YVIRTUALSCREEN); }
  Integer DesktopWidth() const { return GetSystemMetrics(SM_CXVIRTUALSCREEN); }
  Integer DesktopHeight() const { return GetSystemMetrics(SM_CYVIRTUALSCREEN); }
  TRect WorkAreaRect() const;
  Integer WorkAreaLeft() const { return WorkAreaRect().left; }
  Integer WorkAreaTop() const { return WorkAreaRect().top; }
  Integer WorkAreaWidth() const { return RectWidth(WorkAreaRect()); }
  Integer WorkAreaHeight() const { return RectHeight(WorkAreaRect()); }

  // --- Monitors.
  Integer MonitorCount();
  TMonitor* Monitors(Integer Index);
  TMonitor* PrimaryMonitor();
  TMonitor* MonitorFromPoint(const TPoint& Point, TMonitorDefaultTo MonitorDefault = mdNearest);
  TMonitor* MonitorFromRect(const TRect& Rect, TMonitorDefaultTo MonitorDefault = mdNearest);
  TMonitor* MonitorFromWindow(HWND Handle, TMonitorDefaultTo MonitorDefault = mdNearest);

  // --- Cursors. Cursor overrides every control's cursor while it is not crDefault.
  // Cursors(id) is the cursor of an id (the default arrow for an unknown id); setting a
  // handle registers it (the screen destroys it at the end), setting null forgets it.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor Value);
  HCURSOR Cursors(Integer Index) const;
  void SetCursors(Integer Index, HCURSOR Handle);
  // Counts SetCursor calls (a modal loop restores the cursor only when nobody set it).
  Integer CursorCount() const { return cursorCount_; }

  // --- Forms.
  // The forms of class TForm (and descendants) among CustomForms, in the same order.
  Integer FormCount() const;
  TForm* Forms(Integer Index) const;
  Integer CustomFormCount() const { return static_cast<Integer>(customForms_.size()); }
  TCustomForm* CustomForms(Integer Index) const;
  TForm* ActiveForm() const { return activeForm_; }
  TCustomForm* ActiveCustomForm() const { return activeCustomForm_; }
  TWinControl* ActiveControl() const { return activeControl_; }
  TCustomForm* FocusedForm() const { return focusedForm_; }
  void SetFocusedForm(TCustomForm* Value) { focusedForm_ = Value; }
  std::vector<TCustomForm*>& SaveFocusedList() { return saveFocusedList_; }

  // --- Fonts.
  TFont* HintFont() const { return hintFont_.get(); }
  void SetHintFont(TFont* Value) { hintFont_->Assign(Value); }
  TFont* IconFont() const { return iconFont_.get(); }
  void SetIconFont(TFont* Value) { iconFont_->Assign(Value); }
  TFont* MenuFont() const { return menuFont_.get(); }
  void SetMenuFont(TFont* Value) { menuFont_->Assign(Value); }
  // The names of the installed font families, sorted.
  TStrings* Fonts();
  // Reads the system's fonts again (after WM_SETTINGCHANGE).
  void ResetFonts();
  HKL DefaultKbLayout() const { return defaultKbLayout_; }

  const TNotifyEvent& OnActiveControlChange() const { return onActiveControlChange_; }
  void SetOnActiveControlChange(const TNotifyEvent& Value) { onActiveControlChange_ = Value; }
  const TNotifyEvent& OnActiveFormChange() const { return onActiveFormChange_; }
  void SetOnActiveFormChange(const TNotifyEvent& Value) { onActiveFormChange_ = Value; }

private:
  friend class TCustomForm;
  friend class TApplication;
  void addForm(TCustomForm* AForm);
  void removeForm(TCustomForm* AForm);
  void moveToFront(TCustomForm* AForm);
  void updateLastActive();
  void enumMonitors();
  void loadSystemFonts();

  Integer pixelsPerInch_ = 96;
  TCursor cursor_ = crDefault;
  Integer cursorCount_ = 0;
  std::vector<std::pair<Integer, HCURSOR>> cursors_;  // registered cursors
  HCURSOR defaultCursor_ = nullptr;
  std::vector<TCustomForm*> customForms_;
  std::vector<TCustomForm*> saveFocusedList_;
  std::vector<std::unique_ptr<TMonitor>> monitors_;
  TForm* activeForm_ = nullptr;
  TCustomForm* activeCustomForm_ = nullptr;
  TWinControl* activeControl_ = nullptr;
  TCustomForm* focusedForm_ = nullptr;
  TCustomForm* lastActiveCustomForm_ = nullptr;
  TWinControl* lastActiveControl_ = nullptr;
  std::unique_ptr<TFont> hintFont_;
  std::unique_ptr<TFont> iconFont_;
  std::unique_ptr<TFont> menuFont_;
  std::unique_ptr<TStringList> fonts_;
  HKL defaultKbLayout_ = nullptr;
  TNotifyEvent onActiveControlChange_;
  TNotifyEvent onActiveFormChange_;
};

extern TScreen* Screen;

// =======================================================================================
// Application
// =======================================================================================

using TMessageEvent = TEvent<void(MSG& Msg, bool& Handled)>;
using TExceptionEvent = TEvent<void(TObject* Sender, const Exception& E)>;
using TIdleEvent = TEvent<void(TObject* Sender, bool& Done)>;
using TShowHintEvent = TEvent<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;

// The program: its message loop, its main form, exception display, hints and help.
//
// HandleException is called inside a catch block (the exception being handled is the one
// shown): EAbort is silent, OnException gets the others when assigned, else ShowException
// shows the message in a box titled with Title.
class TApplication : public TComponent {
  RTL_DECLARE_CLASS(TApplication, TComponent)
public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Starts COM for the thread (apartment model, as the data access components need).
  void Initialize();
  // Builds a form of the class (stored description, OnCreate) owned by the application and
  // sets Reference to it; the first form built becomes the main form.
  void CreateForm(TClass InstanceClass, void* Reference);
  template <class T> void CreateForm(T*& Reference) {
    Reference = nullptr;
    auto instance = std::make_unique<T>(this);
    Reference = instance.get();
    ScopeExit forget([&Reference] { Reference = nullptr; });
    instance->AfterConstruction();
    forget.Dismiss();
    adoptMainForm(instance.release());
  }
  // Shows the main form and handles messages until Terminate.
  void Run();
  // Handles every message waiting in the queue, then returns. A call that comes less than a
  // few milliseconds after one that found the queue empty returns at once without asking:
  // each look at the queue is a request to the window server, and a long task that calls
  // this after every small step would otherwise make thousands of them that find nothing.
  // Input still gets through within those few milliseconds; a form's Release makes the next
  // call look again, so Release followed by ProcessMessages still frees the form.
  void ProcessMessages();
  // How long a queue found empty is taken to stay empty (milliseconds, on the performance
  // counter): a call that comes at least this long after the last look always looks.
  static constexpr LONGLONG QuietQueueMs = 16;
  // Handles one message; when there is none, does the idle work and waits for one.
  void HandleMessage();
  // Ends Run (posts WM_QUIT).
  void Terminate();
  bool Terminated() const { return terminated_; }

  // --- Exceptions.
  void HandleException(TObject* Sender);
  void ShowException(const Exception& E);
  const TExceptionEvent& OnException() const { return onException_; }
  void SetOnException(const TExceptionEvent& Value) { onException_ = Value; }

  // --- Message boxes.
  // MessageBoxA over the active window with the other windows disabled; Caption null: the
  // application's Title.
  Integer MessageBox(const std::string& Text, const char* Caption = nullptr, Integer Flags = MB_OK);
  Integer MessageBox(const std::string& Text, const std::string& Caption, Integer Flags = MB_OK) {
    return MessageBox(Text, Caption.c_str(), Flags);
  }

  // --- Main form and window.
  TForm* MainForm() const { return mainForm_; }
  // The hidden application window (owner of the forms' windows and of the hint window).
  HWND Handle() const { return handle_; }
  std::string Title() const;
  void SetTitle(const std::string& Value);
  std::string ExeName() const;
  bool Active() const { return active_; }
  bool ShowMainForm() const { return showMainForm_; }
  void SetShowMainForm(bool Value) { showMainForm_ = Value; }
  bool MainFormOnTaskBar() const { return true; }
  TIcon* Icon() const { return icon_.get(); }
  void SetIcon(TIcon* Value) { icon_->Assign(Value); }
  void BringToFront();
  void Minimize();
  void Restore();
  void NormalizeTopMosts();
  void RestoreTopMosts();
  // The form whose window is active, or the main form.
  HWND ActiveFormHandle();
  void ModalStarted();
  void ModalFinished();
  const TNotifyEvent& OnModalBegin() const { return onModalBegin_; }
  void SetOnModalBegin(const TNotifyEvent& Value) { onModalBegin_ = Value; }
  const TNotifyEvent& OnModalEnd() const { return onModalEnd_; }
  void SetOnModalEnd(const TNotifyEvent& Value) { onModalEnd_ = Value; }

  // --- Hints.
  const std::string& Hint() const { return hint_; }
  // Fires OnHint when the text changes.
  void SetHint(const std::string& Value);
  TColor HintColor() const { return hintColor_; }
  void SetHintColor(TColor Value);
  Integer HintPause() const { return hintPause_; }
  void SetHintPause(Integer Value) { hintPause_ = Value; }
  Integer HintShortPause() const { return hintShortPause_; }
  void SetHintShortPause(Integer Value) { hintShortPause_ = Value; }
  Integer HintHidePause() const { return hintHidePause_; }
  void SetHintHidePause(Integer Value) { hintHidePause_ = Value; }
  bool HintShortCuts() const { return hintShortCuts_; }
  void SetHintShortCuts(bool Value) { hintShortCuts_ = Value; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool Value);
  THintWindowClass HintWindowClass() const { return hintWindowClass_; }
  void SetHintWindowClass(THintWindowClass Value) { hintWindowClass_ = Value; }
  // Shows the hint of the control under CursorPos (screen coordinates) now.
  void ActivateHint(const TPoint& CursorPos);
  void CancelHint();
  void HideHint();
  // The hint window showing now (null when none).
  THintWindow* HintWindow() const { return hintWindow_; }
  // Called by controls for every mouse move: starts or stops the hint timer.
  void HintMouseMessage(TControl* Control, TMessage& Message);
  const TNotifyEvent& OnHint() const { return onHint_; }
  void SetOnHint(const TNotifyEvent& Value) { onHint_ = Value; }
  const TShowHintEvent& OnShowHint() const { return onShowHint_; }
  void SetOnShowHint(const TShowHintEvent& Value) { onShowHint_ = Value; }

  // --- Idle work and the mouse.
  // The work HandleMessage does when the queue is empty (mouse tracking, the hint, the
  // actions of the showing forms, OnIdle), without waiting for the next message.
  void DoApplicationIdle();
  // Sends CM_MOUSELEAVE to the control the mouse left and CM_MOUSEENTER to the one it is
  // over now (graphic or windowed); returns the control under the mouse.
  TControl* DoMouseIdle();
  // The control DoMouseIdle last found under the mouse.
  TControl* MouseControl() const { return mouseControl_; }
  // Forgets a control that goes away (controls call it from their destructor).
  void ControlDestroyed(TControl* Control);
  const TIdleEvent& OnIdle() const { return onIdle_; }
  void SetOnIdle(const TIdleEvent& Value) { onIdle_ = Value; }
  const TMessageEvent& OnMessage() const { return onMessage_; }
  void SetOnMessage(const TMessageEvent& Value) { onMessage_ = Value; }
  const TNotifyEvent& OnActivate() const { return onActivate_; }
  void SetOnActivate(const TNotifyEvent& Value) { onActivate_ = Value; }
  const TNotifyEvent& OnDeactivate() const { return onDeactivate_; }
  void SetOnDeactivate(const TNotifyEvent& Value) { onDeactivate_ = Value; }
  const TNotifyEvent& OnMinimize() const { return onMinimize_; }
  void SetOnMinimize(const TNotifyEvent& Value) { onMinimize_ = Value; }
  const TNotifyEvent& OnRestore() const { return onRestore_; }
  void SetOnRestore(const TNotifyEvent& Value) { onRestore_ = Value; }

  // --- Actions.
  bool ExecuteAction(TBasicAction* Action);
  bool UpdateAction(TBasicAction* Action);
  const TActionEvent& OnActionExecute() const { return onActionExecute_; }
  void SetOnActionExecute(const TActionEvent& Value) { onActionExecute_ = Value; }
  const TActionEvent& OnActionUpdate() const { return onActionUpdate_; }
  void SetOnActionUpdate(const TActionEvent& Value) { onActionUpdate_ = Value; }

  // --- Help.
  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(const std::string& Value) { helpFile_ = Value; }
  // Shows help for a context number / a command; false when there is no help file.
  bool HelpContext(THelpContext Context);
  bool HelpCommand(Integer Command, NativeInt Data);
  bool HelpKeyword(const std::string& Keyword);
  // Sees every help request first; clearing CallHelp keeps the help file out of it and
  // the handler's answer is the request's.
  const THelpEvent& OnHelp() const { return onHelp_; }
  void SetOnHelp(const THelpEvent& Value) { onHelp_ = Value; }

  // --- Format settings.
  // Whether WM_SETTINGCHANGE re-reads the format settings from the locale.
  bool UpdateFormatSettings() const { return updateFormatSettings_; }
  void SetUpdateFormatSettings(bool Value) { updateFormatSettings_ = Value; }

  // Windows hooks on the application window's messages: Hook returns true to keep the
  // message from the application's own handling.
  using TWindowHook = std::function<bool(TMessage& Message)>;
  int HookMainWindow(TWindowHook Hook);
  void UnhookMainWindow(int Id);

private:
  friend class TCustomForm;
  void adoptMainForm(TComponent* Instance);
  bool ProcessMessage(MSG& Msg);
  void Idle(const MSG& Msg);
  bool idleWork();
  bool IsKeyMsg(MSG& Msg);
  bool IsHintMsg(const MSG& Msg);
  bool IsMDIMsg(const MSG& Msg);
  void WndProc(TMessage& Message);
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void createHandle();
  void startHintTimer(UINT Pause, bool ShowMode);
  void stopHintTimer();
  void hintTimerExpired();
  void setActive(bool Value);

  HWND handle_ = nullptr;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool running_ = false;
  bool active_ = true;
  bool showMainForm_ = true;
  std::string title_;
  std::unique_ptr<TIcon> icon_;
  bool comInitialized_ = false;
  bool updateFormatSettings_ = true;
  std::string helpFile_;
  Integer modalLevel_ = 0;

  std::string hint_;
  TColor hintColor_ = clInfoBk;
  Integer hintPause_ = 500;
  Integer hintShortPause_ = 0;
  Integer hintHidePause_ = 2500;
  bool hintShortCuts_ = true;
  bool showHint_ = false;
  bool hintActive_ = false;
  bool hintTimerShowMode_ = true;
  bool hintTimerRunning_ = false;
  THintWindowClass hintWindowClass_;
  THintWindow* hintWindow_ = nullptr;
  TControl* hintControl_ = nullptr;
  TRect hintCursorRect_{0, 0, 0, 0};
  TControl* mouseControl_ = nullptr;

  std::vector<std::pair<int, TWindowHook>> windowHooks_;
  int nextHookId_ = 1;

  TExceptionEvent onException_;
  TNotifyEvent onHint_;
  THelpEvent onHelp_;
  TShowHintEvent onShowHint_;
  TIdleEvent onIdle_;
  TMessageEvent onMessage_;
  TNotifyEvent onActivate_;
  TNotifyEvent onDeactivate_;
  TNotifyEvent onMinimize_;
  TNotifyEvent onRestore_;
  TNotifyEvent onModalBegin_;
  TNotifyEvent onModalEnd_;
  TActionEvent onActionExecute_;
  TActionEvent onActionUpdate_;
};

extern TApplication* Application;

// Replaces the message boxes of Application->MessageBox (and so of exception display) by
// Hook, which returns the button "pressed"; null puts the real boxes back. For tests and
// automation, which must not stop at a box nobody can close.
using TMessageBoxHook = std::function<Integer(const std::string& Text, const std::string& Caption, Integer Flags)>;
void setMessageBoxHook(TMessageBoxHook Hook);
