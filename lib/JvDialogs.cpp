/*
 * Runs the system's open and save file dialogs with custom button and filter captions, a chosen
 * start view and size, and, on some older Windows releases, resizing done by the component itself.
 * Execute goes to a replaceable hook or to the inherited code, which reaches TaskModalDialog,
 * where the dialog's data is adjusted. DoShow then records the window handle and start size that
 * the later steps rely on, while folder changes and idle messages retry the view setup until the
 * shell's list exists. WM_DESTROY clears the handle, and the methods that touch the window return
 * early without it.
 */
#include "lib/JvDialogs.h"

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <vector>

#include "lib/jcl/JclSysInfo.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The shell's command that switches its file view to details.
constexpr WPARAM shellViewDetailsCommand = 0x702C;
// The longest size-command text taken from the main form's system menu.
constexpr int sizeMenuCaptionLength = 50;
const char* const defaultSizeMenuCaption = "Size";

// The audio compression library, loaded at most once (see TaskModalDialog) and freed at
// the unit's end.
HMODULE audioCompressionLibrary = nullptr;

}  // namespace

// The caller owns the returned procedure: it must outlive every window that uses it and then go to
// JvReleaseWindowMethod.
WNDPROC JvWrapWindowMethod(TWndMethod Method) { return MakeObjectInstance(Method); }

void JvReleaseWindowMethod(WNDPROC Instance) {
  if (Instance) FreeObjectInstance(Instance);
}

// =======================================================================================
// TJvOpenDialog
// =======================================================================================

RTL_BEGIN_CLASS(TJvOpenDialog)
  b.Message(WM_NOTIFY, &TJvOpenDialog::WMNotify);
  b.Message(WM_ENTERIDLE, &TJvOpenDialog::WMEnterIdle);
  b.Message(WM_DESTROY, &TJvOpenDialog::WMDestroy);
  using T = TJvOpenDialog;
  PUBLISH(ActiveControl).Default(acEdit);
  PUBLISH(ActiveStyle).Default(asSmallIcon);
  PUBLISH(AutoSize);
  PUBLISH(DefBtnCaption);
  PUBLISH(FilterLabelCaption);
  PUBLISH(Height).Default(0);
  PUBLISH(Width).Default(0);
  PUBLISH(UseUserSize).Default(false);
  PUBLISH(OnError);
  PUBLISH(OnShareViolation);
RTL_END_CLASS

TJvOpenDialog::TJvOpenDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  // On these releases the system's file dialog has no sizing of its own, so the component adds the
  // border, menu entry and control layout.
  TOsRelease release = OsReleaseKind();
  oldStyleSizing_ = release == os95 || release == os95OSR2 || release == osNT4;
  // Made once per component and reused by each run of the dialog; the destructor gives it back.
  frameProc_ = JvWrapWindowMethod(TWndMethod(this, &TJvOpenDialog::DialogFrameProc));
}

TJvOpenDialog::~TJvOpenDialog() { JvReleaseWindowMethod(frameProc_); }

// Returns the static itself, so assigning through the reference installs a hook for the whole
// process, and assigning an empty function restores the normal dialog.
std::function<bool(TJvOpenDialog*)>& TJvOpenDialog::ExecuteHook() {
  static std::function<bool(TJvOpenDialog*)> hook;
  return hook;
}

bool TJvOpenDialog::Execute() {
  if (ExecuteHook()) return ExecuteHook()(this);
  return inherited::Execute();
}

void TJvOpenDialog::SetDefBtnCaption(const std::string& Value) {
  if (Value == defBtnCaption_) return;
  defBtnCaption_ = Value;
  if (dialogWindow_) ApplyCaptions();
}

void TJvOpenDialog::SetFilterLabelCaption(const std::string& Value) {
  if (Value == filterLabelCaption_) return;
  filterLabelCaption_ = Value;
  if (dialogWindow_) ApplyCaptions();
}

bool TJvOpenDialog::TaskModalDialog(TDialogFunc DialogFunc, void* DialogData) {
  auto* data = static_cast<OPENFILENAMEA*>(DialogData);
  // The system looks for a custom dialog template in this module, so it must be the one that holds
  // the class.
  data->hInstance = FindClassHInstance(ClassType());
  // The system wants the default extension without its dot: ".txt" would give "name..txt".
  if (data->lpstrDefExt && data->lpstrDefExt[0] == '.') ++data->lpstrDefExt;
  // Where the component sizes the dialog itself, the system must not do it as well, or
  // every control would move twice.
  if (oldStyleSizing_) data->Flags &= ~static_cast<DWORD>(OFN_ENABLESIZING);
  // Each run creates a new window, whose view and size have to be set again.
  viewPrepared_ = false;
  // The details view of that release's file dialog is given the audio compression
  // library, loaded once and kept until the unit ends.
  if (Win32Platform == VER_PLATFORM_WIN32_NT && Win32MajorVersion >= 5 && activeStyle_ == asReport &&
      OsReleaseKind() == os2000 && !audioCompressionLibrary)
    audioCompressionLibrary = LoadLibraryA("msacm32.dll");
  bool result = inherited::TaskModalDialog(DialogFunc, DialogData);
  // The system reports 0 when the user merely cancelled, so OnError handlers also get that code.
  if (!result) DoError(CommDlgExtendedError());
  return result;
}

void TJvOpenDialog::DoError(DWORD ErrorCode) {
  if (onError_) onError_(this, ErrorCode);
}

void TJvOpenDialog::DoShow() {
  dialogWindow_ = Handle();
  if (dialogWindow_) {
    // The baseline for RepositionControls, which moves controls by the difference from the last
    // recorded client size.
    GetClientRect(dialogWindow_, &previousClientRect_);
    TRect window;
    GetWindowRect(dialogWindow_, &window);
    // The size the system gave the dialog becomes its smallest size. Width and Height are raised
    // to it: with a 420 pixel wide window, a Width of 0 becomes 420 and one of 600 stays.
    minTrackSize_ = {RectWidth(window), RectHeight(window)};
    width_ = std::max(width_, static_cast<Integer>(minTrackSize_.x));
    height_ = std::max(height_, static_cast<Integer>(minTrackSize_.y));
    if (oldStyleSizing_ && Options().Contains(ofEnableSizing)) {
      // A new border style takes effect only after a SetWindowPos with SWP_FRAMECHANGED, hence the
      // call that neither moves nor sizes the window.
      SetWindowLongA(dialogWindow_, GWL_STYLE, GetWindowLongA(dialogWindow_, GWL_STYLE) | WS_THICKFRAME);
      SetWindowPos(dialogWindow_, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOCOPYBITS);
      std::string caption = SizeMenuCaption();
      InsertMenuA(GetSystemMenu(dialogWindow_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_SIZE, caption.c_str());
      // Kept apart from dialogWindow_, which WMDestroy clears while the replaced window procedure
      // can still receive messages that need a handle.
      frameWindow_ = dialogWindow_;
      previousFrameProc_ = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(dialogWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frameProc_)));
      // The border changed before the window procedure was replaced, so DialogFrameProc saw no
      // WM_SIZE for it; this fits the controls to the client area that is left.
      RepositionControls();
    }
    ApplyCaptions();
  }
  inherited::DoShow();
}

void TJvOpenDialog::DoFolderChange() {
  // Runs before the inherited call, so that view and size are tried before an OnFolderChange
  // handler runs.
  PrepareView();
  inherited::DoFolderChange();
}

void TJvOpenDialog::WMEnterIdle(TMessage& Message) {
  PrepareView();
  INHERITED_MESSAGE(Message);
}

void TJvOpenDialog::WMDestroy(TMessage& Message) {
  // The handle is dropped last, so anything the inherited handling triggers can still use it.
  INHERITED_MESSAGE(Message);
  dialogWindow_ = nullptr;
}

void TJvOpenDialog::WMNotify(TWMNotify& Message) {
  if (Message.NMHdr && Message.NMHdr->code == static_cast<UINT>(CDN_SHAREVIOLATION) && onShareViolation_) {
    // Starts as true, so a handler that leaves it alone accepts the file in spite of the sharing
    // violation; false refuses it without the system's warning.
    bool canClose = true;
    onShareViolation_(this, canClose);
    // The hook hands a notification's result to the dialog as its message result too.
    Message.Result = canClose ? OFN_SHAREFALLTHROUGH : OFN_SHARENOWARN;
    return;
  }
  INHERITED_MESSAGE(Message);
}

// Borrows the main form's text for the command, so the entry appears in the language of the other
// windows. Without a main form, at design time, or when its menu has no size command, the text
// stays empty and the default is used.
std::string TJvOpenDialog::SizeMenuCaption() {
  std::string caption;
  TForm* mainForm = Application ? Application->MainForm() : nullptr;
  if (mainForm && !ComponentState().Contains(csDesigning)) {
    char text[sizeMenuCaptionLength + 1] = {};
    GetMenuStringA(GetSystemMenu(mainForm->Handle(), FALSE), SC_SIZE, text, sizeof text, MF_BYCOMMAND);
    caption = text;
  }
  return caption.empty() ? defaultSizeMenuCaption : caption;
}

// An empty caption leaves the dialog's own text as it is.
void TJvOpenDialog::ApplyCaptions() {
  if (!dialogWindow_) return;
  if (!defBtnCaption_.empty())
    SendMessageA(dialogWindow_, CDM_SETCONTROLTEXT, IDOK, reinterpret_cast<LPARAM>(defBtnCaption_.c_str()));
  if (!filterLabelCaption_.empty())
    SendMessageA(dialogWindow_, CDM_SETCONTROLTEXT, stc2, reinterpret_cast<LPARAM>(filterLabelCaption_.c_str()));
}

void TJvOpenDialog::PrepareView() {
  // Called from several events, but the work is done once per run, so a view or size the user
  // changes later is not overridden.
  if (viewPrepared_ || !dialogWindow_) return;
  HWND shellView = FindWindowExA(dialogWindow_, nullptr, "SHELLDLL_DefView", nullptr);
  HWND list = shellView ? FindWindowExA(shellView, nullptr, "SysListView32", nullptr) : nullptr;
  // The shell builds its view after the dialog shows: try again at the next chance.
  if (!list) return;
  if (activeStyle_ == asReport) SendMessageA(shellView, WM_COMMAND, shellViewDetailsCommand, 0);
  if (activeControl_ == acListView) {
    // The space key selects the focused item. It is posted, so the list handles it from the
    // message loop, after the focus has moved.
    SetFocus(list);
    PostMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
  }
  viewPrepared_ = true;
  ApplyUserSize();
}

void TJvOpenDialog::ApplyUserSize() {
  if (!useUserSize_ || !dialogWindow_) return;
  TMonitor* monitor = nullptr;
  // Prefers the monitor of the main form and falls back to the first one on the screen.
  if (Application && Application->MainForm()) monitor = Application->MainForm()->Monitor();
  if (!monitor && Screen && Screen->MonitorCount() > 0) monitor = Screen->Monitors(0);
  if (!monitor) return;
  // Centred across, but with a third of the free height above. On a 1920 x 1080 monitor at (0, 0),
  // a 600 x 480 dialog goes to (660, 200).
  SetWindowPos(dialogWindow_, nullptr, monitor->Left() + (monitor->Width() - width_) / 2,
               monitor->Top() + (monitor->Height() - height_) / 3, width_, height_, SWP_NOACTIVATE | SWP_NOZORDER);
}

// Stands in for the dialog's window procedure once DoShow has installed it. Messages still go on
// to the previous procedure, whose result is returned; painting and layout follow it.
void TJvOpenDialog::DialogFrameProc(TMessage& Message) {
  if (Message.Msg == WM_GETMINMAXINFO)
    reinterpret_cast<MINMAXINFO*>(Message.LParam)->ptMinTrackSize = minTrackSize_;
  Message.Result = previousFrameProc_
                       ? CallWindowProcA(previousFrameProc_, frameWindow_, Message.Msg, Message.WParam, Message.LParam)
                       : DefWindowProcA(frameWindow_, Message.Msg, Message.WParam, Message.LParam);
  switch (Message.Msg) {
    case WM_PAINT:
      // After the dialog's own painting, which erases the background the grip lies on.
      PaintSizeGrip();
      break;
    case WM_SIZE:
      if (dialogWindow_) {
        // The grip is drawn straight onto the client area, so the whole area is erased to remove
        // it from its old corner.
        InvalidateRect(dialogWindow_, nullptr, TRUE);
        RepositionControls();
      }
      break;
  }
}

void TJvOpenDialog::PaintSizeGrip() {
  if (!dialogWindow_) return;
  TRect client;
  GetClientRect(dialogWindow_, &client);
  TRect r = Rect(client.right - 15, client.bottom - 15, client.right, client.bottom);
  HDC dc = GetDC(dialogWindow_);
  if (!dc) return;
  {
    // The inner block ends the lives of the selection and the pens before ReleaseDC. The selection
    // is declared last, so it is destroyed first, while both pens still exist.
    const GdiPen shadowPen(CreatePen(PS_SOLID, 1, static_cast<COLORREF>(ColorToRGB(clBtnShadow))));
    const GdiPen windowPen(CreatePen(PS_SOLID, 1, static_cast<COLORREF>(ColorToRGB(clWindow))));
    GdiSelection pen(dc, shadowPen.Handle());
    // Diagonals repeat every 4 pixels from the corner: shadow at distances 4i and 4i + 1, window
    // colour at 4i + 2, and 4i + 3 left as background. For i = 1 these are 4, 5, 6 and 7.
    for (int i = 0; i <= 3; ++i) {
      MoveToEx(dc, r.right, r.bottom - 4 * i, nullptr);
      LineTo(dc, r.right - 4 * i, r.bottom);
      MoveToEx(dc, r.right, r.bottom - 4 * i - 1, nullptr);
      LineTo(dc, r.right - 4 * i - 1, r.bottom);
    }
    pen.Select(windowPen.Handle());
    for (int i = 0; i <= 3; ++i) {
      MoveToEx(dc, r.right, r.bottom - 4 * i - 2, nullptr);
      LineTo(dc, r.right - 4 * i - 2, r.bottom);
    }
  }
  ReleaseDC(dialogWindow_, dc);
}

void TJvOpenDialog::RepositionControls() {
  if (!dialogWindow_) return;
  TRect client;
  GetClientRect(dialogWindow_, &client);
  // Growing from 400 x 300 to 460 x 320 gives dX 60 and dY 20: the buttons move by both, the file
  // name box moves down 20 and widens by 60, and the lists grow both ways.
  const int dX = RectWidth(client) - RectWidth(previousClientRect_);
  const int dY = RectHeight(client) - RectHeight(previousClientRect_);
  previousClientRect_ = client;

  // Twelve is the number of controls handled below; batching moves them together, with less
  // flicker.
  HDWP batch = BeginDeferWindowPos(12);
  auto change = [&](HWND control, int moveX, int moveY, int growX, int growY) {
    // Controls this dialog lacks are skipped. A failed DeferWindowPos returns null and abandons
    // the batch, so nothing more may be added to it or ended.
    if (!control || !batch) return;
    TRect bounds;
    GetWindowRect(control, &bounds);
    // GetWindowRect gives screen coordinates, while child windows are placed in the parent's
    // client coordinates.
    MapWindowPoints(nullptr, dialogWindow_, reinterpret_cast<POINT*>(&bounds), 2);
    batch = DeferWindowPos(batch, control, nullptr, bounds.left + moveX, bounds.top + moveY,
                           RectWidth(bounds) + growX, RectHeight(bounds) + growY, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  auto item = [&](int id) { return GetDlgItem(dialogWindow_, id); };
  for (int id : {IDOK, IDCANCEL, pshHelp}) change(item(id), dX, dY, 0, 0);
  for (int id : {edt1, cmb1}) change(item(id), 0, dY, dX, 0);
  for (int id : {chx1, stc2, stc3}) change(item(id), 0, dY, 0, 0);
  change(item(cmb2), 0, 0, dX, 0);
  for (int id : {lst2, lst1}) change(item(id), 0, 0, dX, dY);
  change(FindWindowExA(dialogWindow_, nullptr, "ToolbarWindow32", nullptr), dX, 0, 0, 0);
  if (batch) EndDeferWindowPos(batch);
}

// =======================================================================================
// TJvSaveDialog
// =======================================================================================

std::function<bool(TJvSaveDialog*)>& TJvSaveDialog::ExecuteHook() {
  static std::function<bool(TJvSaveDialog*)> hook;
  return hook;
}

bool TJvSaveDialog::Execute() {
  if (ExecuteHook()) return ExecuteHook()(this);
  // The open dialogs' hook is not meant for save dialogs: go past it.
  return TOpenDialog::Execute();
}

bool TJvSaveDialog::TaskModalDialog(TDialogFunc, void* DialogData) {
  // Replaces the function passed in, which would open an open dialog. Both functions take the same
  // structure, so the inherited adjustments of extension, flags and view apply to saving too.
  return inherited::TaskModalDialog(reinterpret_cast<TDialogFunc>(GetSaveFileNameA), DialogData);
}

// =======================================================================================
// Class descriptors
// =======================================================================================

RTL_IMPLEMENT_CLASS(TJvSaveDialog)

namespace JvDialogsUnit {

namespace {
// Shared by Initialize and Finalize, so the classes registered and unregistered stay the same.
std::vector<TClass> jvDialogsClasses() { return {TJvOpenDialog::StaticClass(), TJvSaveDialog::StaticClass()}; }
}  // namespace

void Initialize() { RegisterClasses(jvDialogsClasses()); }

void Finalize() {
  UnRegisterClasses(jvDialogsClasses());
  if (audioCompressionLibrary) {
    FreeLibrary(audioCompressionLibrary);
    // Cleared so that a second Finalize does not free it again and a later dialog can load it
    // anew.
    audioCompressionLibrary = nullptr;
  }
}

}  // namespace JvDialogsUnit
