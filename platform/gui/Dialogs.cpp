// Dialogs: common dialogs, message boxes and input boxes.
#include "platform/gui/Dialogs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

// =======================================================================================
// Common dialogs
// =======================================================================================

namespace {

// The dialog whose hook has not met its window yet (set just before the system call).
thread_local TCommonDialog* creatingDialog = nullptr;
// Window property that ties a hooked window to its dialog object; it is set at WM_INITDIALOG and
// removed at WM_NCDESTROY.
const char* const dialogProperty = "CommonDialogObject";

}  // namespace

// Packs one hook call into a TMessage and runs it through the dialog's WndProc. No exception may
// unwind into the system's dialog code that made the call, so one thrown by a handler goes to
// handleCallbackException and the hook answers 0, as if it had not handled the message.
UINT_PTR dispatchHook(TCommonDialog* Dialog, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage message;
  message.Msg = Msg;
  message.WParam = WParam;
  message.LParam = LParam;
  message.Result = 0;
  try {
    Dialog->WndProc(message);
  } catch (...) {
    handleCallbackException();
    return 0;
  }
  return static_cast<UINT_PTR>(message.Result);
}

// Shared hook of the common dialogs. It finds the object through the window property; the first
// WM_INITDIALOG has no property yet and takes the object from creatingDialog instead. Messages
// that arrive before WM_INITDIALOG find neither and get 0, which leaves them to the system.
UINT_PTR CALLBACK TCommonDialog::DialogHook(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* dialog = static_cast<TCommonDialog*>(GetPropA(Wnd, dialogProperty));
  if (!dialog && Msg == WM_INITDIALOG && creatingDialog) {
    dialog = creatingDialog;
    // The pending object is claimed once, so another hooked window opened later on this thread
    // cannot attach itself to the same dialog.
    creatingDialog = nullptr;
    SetPropA(Wnd, dialogProperty, dialog);
    // An explorer-style file dialog hooks a child of the dialog; the dialog is its parent.
    HWND parent = GetParent(Wnd);
    // GetParent also returns the owner of a popup window, so a non-null result is not enough; only
    // the WS_CHILD style shows that the hook sits inside the real dialog.
    bool childOfDialog = parent && (GetWindowLongA(Wnd, GWL_STYLE) & WS_CHILD);
    dialog->handle_ = childOfDialog ? parent : Wnd;
    dialog->hookIsChild_ = childOfDialog;
  }
  if (!dialog) return 0;
  UINT_PTR result = dispatchHook(dialog, Wnd, Msg, WParam, LParam);
  // Removed after the dispatch, so that WM_NCDESTROY itself still reaches the object.
  if (Msg == WM_NCDESTROY) RemovePropA(Wnd, dialogProperty);
  if (Msg == WM_NOTIFY) {
    // A hook dialog answers notifications (CDN_FILEOK refused ...) in its message result.
    SetWindowLongPtrA(Wnd, DWLP_MSGRESULT, static_cast<LONG_PTR>(result));
    // For WM_NOTIFY the return value only says whether the message was handled; the answer itself
    // travels in DWLP_MSGRESULT.
    return result != 0;
  }
  return result;
}

// Ties window messages to methods for the Dispatch call in WndProc. TOpenDialog adds WM_NOTIFY in
// its own table.
RTL_BEGIN_CLASS(TCommonDialog)
  b.Message(WM_INITDIALOG, &TCommonDialog::WMInitDialog);
  b.Message(WM_DESTROY, &TCommonDialog::WMDestroy);
  b.Message(WM_NCDESTROY, &TCommonDialog::WMNCDestroy);
  using T = TCommonDialog;
  PUBLISH(Ctl3D).Default(true);
  PUBLISH(HelpContext).Default(0);
  PUBLISH(OnClose);
  PUBLISH(OnShow);
RTL_END_CLASS

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

TCommonDialog::~TCommonDialog() = default;

// Owner window for the system dialog: the active form if there is one, else the application
// window. Without an Application the dialog has no owner.
HWND TCommonDialog::ParentWindow() {
  if (Application) {
    if (HWND active = Application->ActiveFormHandle()) return active;
    return Application->Handle();
  }
  return nullptr;
}

void TCommonDialog::WndProc(TMessage& Message) { Dispatch(Message); }

// A result of 0 tells the system dialog that the hook left the message alone, so its own
// processing goes on.
void TCommonDialog::DefaultHandler(TMessage& Message) { Message.Result = 0; }

// DialogHook sets hookIsChild_ before it dispatches this message, so the test below already sees
// the right value. In the child case WMNotify calls DoShow at CDN_INITDONE, so OnShow fires once
// either way.
void TCommonDialog::WMInitDialog(TMessage& Message) {
  // A hook inside an explorer-style file dialog hears when the dialog is ready
  // (CDN_INITDONE); the other dialogs are ready now.
  if (!hookIsChild_) DoShow();
  Message.Result = 0;
}

// OnClose runs here and not at WM_NCDESTROY because handle_ is still set at this point and the
// handler can use it.
void TCommonDialog::WMDestroy(TMessage& Message) {
  DoClose();
  Message.Result = 0;
}

void TCommonDialog::WMNCDestroy(TMessage& Message) {
  handle_ = nullptr;
  Message.Result = 0;
}

void TCommonDialog::DoShow() {
  if (onShow_) onShow_(this);
}

void TCommonDialog::DoClose() {
  if (onClose_) onClose_(this);
}

// Runs a system dialog function modally and returns true only if the user accepted; cancelling and
// failing to open both give false. The other windows of the task are disabled for the duration.
// DialogData must point to the structure that DialogFunc expects, with DialogHook installed in it,
// or the object never learns its window handle.
bool TCommonDialog::TaskModalDialog(TDialogFunc DialogFunc, void* DialogData) {
  HWND active = GetActiveWindow();
  TTaskWindowList windows = DisableTaskWindows(nullptr);
  BOOL result = FALSE;
  // Must be set before DialogFunc runs, since the hook is called from inside that call.
  creatingDialog = this;
  if (Application) Application->ModalStarted();
  hookIsChild_ = false;
  result = DialogFunc(DialogData);
  // Normally the hook has cleared this already. If the dialog failed before creating its window, a
  // stale pointer would otherwise be picked up by the next hooked dialog.
  creatingDialog = nullptr;
  if (Application) Application->ModalFinished();
  // The windows are enabled before the old one is activated, because that one may be among those
  // disabled above.
  EnableTaskWindows(windows);
  // Event handlers run while the dialog is open and may have destroyed the window, hence the
  // IsWindow test.
  if (active && IsWindow(active)) SetActiveWindow(active);
  handle_ = nullptr;
  return result != FALSE;
}

// ---------------------------------------------------------------------------------------
// Open and save dialogs.

namespace {

// "A|*.a|B|*.b" as the system wants it: null-separated, with a double null at the end.
std::vector<char> filterBuffer(const std::string& Filter) {
  std::vector<char> buffer(Filter.begin(), Filter.end());
  for (char& c : buffer)
    if (c == '|') c = '\0';
  // The first null ends the last pattern and the second ends the list: "Text|*.txt" becomes Text,
  // null, *.txt, null, null.
  buffer.push_back('\0');
  buffer.push_back('\0');
  return buffer;
}

// Turns the option set into OFN_ flags. The table is indexed by the ordinal of TOpenOption, so its
// order must follow that enumeration; a new option needs its entry at the same position. The set
// {ofHideReadOnly, ofEnableSizing} gives OFN_HIDEREADONLY, OFN_ENABLESIZING and OFN_EXPLORER.
DWORD openOptionFlags(TOpenOptions Options) {
  static const DWORD flags[] = {OFN_READONLY,          OFN_OVERWRITEPROMPT,  OFN_HIDEREADONLY,     OFN_NOCHANGEDIR,
                                OFN_SHOWHELP,          OFN_NOVALIDATE,       OFN_ALLOWMULTISELECT, OFN_EXTENSIONDIFFERENT,
                                OFN_PATHMUSTEXIST,     OFN_FILEMUSTEXIST,    OFN_CREATEPROMPT,     OFN_SHAREAWARE,
                                OFN_NOREADONLYRETURN,  OFN_NOTESTFILECREATE, OFN_NONETWORKBUTTON,  OFN_NOLONGNAMES,
                                0 /* old style */,     OFN_NODEREFERENCELINKS, OFN_ENABLEINCLUDENOTIFY, OFN_ENABLESIZING,
                                OFN_DONTADDTORECENT,   OFN_FORCESHOWHIDDEN};
  DWORD result = 0;
  for (size_t i = 0; i < sizeof flags / sizeof flags[0]; ++i)
    if (Options.Contains(static_cast<TOpenOption>(i))) result |= flags[i];
  // The old style has no flag of its own, so its table entry is 0; it is requested by leaving
  // OFN_EXPLORER out.
  if (!Options.Contains(ofOldStyleDialog)) result |= OFN_EXPLORER;
  return result;
}

// Room for the names of a multiple selection.
constexpr DWORD multiSelectBufferSize = 0xFFFF;

}  // namespace

RTL_BEGIN_CLASS(TOpenDialog)
  b.Message(WM_NOTIFY, &TOpenDialog::WMNotify);
  using T = TOpenDialog;
  PUBLISH(DefaultExt);
  PUBLISH(FileEditStyle).Default(fsEdit);
  PUBLISH(FileName);
  PUBLISH(Filter);
  PUBLISH(FilterIndex).Default(1);
  PUBLISH(HistoryList);
  PUBLISH(InitialDir);
  PUBLISH(Options).Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
  PUBLISH(OptionsEx).Default(TOpenOptionsEx{});
  PUBLISH(Title);
  PUBLISH(OnCanClose);
  PUBLISH(OnFolderChange);
  PUBLISH(OnSelectionChange);
  PUBLISH(OnTypeChange);
RTL_END_CLASS

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), files_(std::make_unique<TStringList>()), historyList_(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() { return DoExecute(reinterpret_cast<TDialogFunc>(GetOpenFileNameA)); }

// Fills the OPENFILENAMEA structure, runs the given system function and reads the choice back. The
// structure points straight into filter, file and the string members, so these must stay alive and
// unmoved until TaskModalDialog returns.
bool TOpenDialog::DoExecute(TDialogFunc DialogFunc) {
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = ParentWindow();
  ofn.hInstance = GetModuleHandleA(nullptr);
  std::vector<char> filter = filterBuffer(filter_);
  // An empty filter is passed as null, so the dialog shows no file types instead of an empty
  // entry.
  ofn.lpstrFilter = filter_.empty() ? nullptr : filter.data();
  ofn.nFilterIndex = static_cast<DWORD>(filterIndex_);
  DWORD size = options_.Contains(ofAllowMultiSelect) ? multiSelectBufferSize : MAX_PATH;
  // The system is told about size bytes only. The two extra zero bytes keep the list ended by a
  // double null, which the loop in readFileNames relies on to stop.
  std::vector<char> file(size + 2, '\0');
  // Copies at most size - 1 characters, so the initial name is always null-terminated. With
  // MAX_PATH (260) a longer name is cut to 259 characters.
  std::memcpy(file.data(), fileName_.data(), std::min<size_t>(fileName_.size(), size - 1));
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = size;
  ofn.lpstrInitialDir = initialDir_.empty() ? nullptr : initialDir_.c_str();
  ofn.lpstrTitle = title_.empty() ? nullptr : title_.c_str();
  ofn.lpstrDefExt = defaultExt_.empty() ? nullptr : defaultExt_.c_str();
  ofn.Flags = openOptionFlags(options_) | OFN_ENABLEHOOK;
  if (optionsEx_.Contains(ofExNoPlacesBar)) ofn.FlagsEx = OFN_EX_NOPLACESBAR;
  // A derived dialog can supply a resource name through Template(); it is looked up in the module
  // given by hInstance.
  if (Template()) {
    ofn.Flags |= OFN_ENABLETEMPLATE;
    ofn.lpTemplateName = Template();
  }
  ofn.lpfnHook = reinterpret_cast<LPOFNHOOKPROC>(&TCommonDialog::DialogHook);
  ofn.lCustData = reinterpret_cast<LPARAM>(this);
  bool result = TaskModalDialog(DialogFunc, &ofn);
  if (result) {
    readFileNames(ofn);
    // The system reports back through the same Flags field it was given, so both options are set
    // or cleared to match what the user did.
    if (ofn.Flags & OFN_EXTENSIONDIFFERENT) options_.Include(ofExtensionDifferent);
    else options_.Exclude(ofExtensionDifferent);
    if (ofn.Flags & OFN_READONLY) options_.Include(ofReadOnly);
    else options_.Exclude(ofReadOnly);
    filterIndex_ = static_cast<Integer>(ofn.nFilterIndex);
  }
  return result;
}

// Rebuilds files_ from the returned buffer and makes the first entry fileName_. With multiple
// selection, "C:\docs", "a.txt", "b.txt" become C:\docs\a.txt and C:\docs\b.txt. If only one file
// was picked, the buffer holds its full path and nothing after it, so the else branch takes it
// whole.
void TOpenDialog::readFileNames(const OPENFILENAMEA& Ofn) {
  files_->Clear();
  const char* p = Ofn.lpstrFile;
  std::string first = p;
  // Steps over the terminating null. The zero padding from DoExecute keeps this position readable
  // even when one name fills the buffer.
  p += first.size() + 1;
  if (options_.Contains(ofAllowMultiSelect) && *p) {
    // A folder, then the names chosen in it, each ended by a null, the list by two.
    std::string dir = IncludeTrailingPathDelimiter(first);
    while (*p) {
      std::string name = p;
      files_->Add(dir + name);
      p += name.size() + 1;
    }
  } else {
    files_->Add(first);
  }
  fileName_ = files_->Count() > 0 ? files_->Strings(0) : std::string();
}

// Starts from true, so a dialog without an OnCanClose handler accepts the choice.
bool TOpenDialog::DoCanClose() {
  bool canClose = true;
  if (onCanClose_) onCanClose_(this, canClose);
  return canClose;
}

void TOpenDialog::DoFolderChange() {
  if (onFolderChange_) onFolderChange_(this);
}

void TOpenDialog::DoSelectionChange() {
  if (onSelectionChange_) onSelectionChange_(this);
}

void TOpenDialog::DoTypeChange() {
  if (onTypeChange_) onTypeChange_(this);
}

void TOpenDialog::WndProc(TMessage& Message) { TCommonDialog::WndProc(Message); }

// Turns the notifications of an explorer-style dialog into events. Message.Result goes back
// through DialogHook as the dialog's answer: 0 lets it carry on, and a non-zero value at
// CDN_FILEOK keeps it open.
void TOpenDialog::WMNotify(TWMNotify& Message) {
  auto* notify = reinterpret_cast<OFNOTIFYA*>(Message.NMHdr);
  switch (notify->hdr.code) {
    case CDN_INITDONE:
      DoShow();
      break;
    case CDN_FILEOK: {
      // The names as they are now, for OnCanClose to look at; refusing keeps the dialog.
      char buffer[MAX_PATH * 4] = {};
      // CDM_GETFILEPATH has to go to the dialog itself and not to the hook's child window, which
      // is why DialogHook stores the parent in handle_. A negative reply means failure, and
      // fileName_ and files_ then keep their previous contents.
      if (HWND dialog = Handle(); dialog && SendMessageA(dialog, CDM_GETFILEPATH, sizeof buffer, reinterpret_cast<LPARAM>(buffer)) > 0) {
        fileName_ = buffer;
        files_->Clear();
        files_->Add(fileName_);
      }
      if (!DoCanClose()) {
        Message.Result = 1;
        return;
      }
      break;
    }
    case CDN_FOLDERCHANGE:
      DoFolderChange();
      break;
    case CDN_SELCHANGE:
      DoSelectionChange();
      break;
    case CDN_TYPECHANGE:
      // Updated before the event so that an OnTypeChange handler reads the new index; a missing
      // structure leaves the old one.
      filterIndex_ = static_cast<Integer>(notify->lpOFN ? notify->lpOFN->nFilterIndex : filterIndex_);
      DoTypeChange();
      break;
  }
  Message.Result = 0;
}

// Only the system function differs from TOpenDialog; the setup, the hook and the reading of
// results are shared in DoExecute.
bool TSaveDialog::Execute() { return DoExecute(reinterpret_cast<TDialogFunc>(GetSaveFileNameA)); }

// ---------------------------------------------------------------------------------------
// Colour dialog.

RTL_BEGIN_CLASS(TColorDialog)
  using T = TColorDialog;
  PUBLISH(Color).Default(clBlack);
  PUBLISH(CustomColors);
  PUBLISH(Options).Default(TColorDialogOptions{});
RTL_END_CLASS

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), customColors_(std::make_unique<TStringList>()) {}

TColorDialog::~TColorDialog() = default;

// Shows the colour dialog with the custom colours kept as text, one "ColorX=hex" line for each of
// the 16 slots, ColorA to ColorP. Cancelling leaves both color_ and customColors_ as they were,
// even if the user edited custom slots.
bool TColorDialog::Execute() {
  COLORREF custom[16];
  for (Integer i = 0; i < 16; ++i) {
    std::string name = std::string("Color") + static_cast<char>('A' + i);
    std::string value = customColors_->Values(name);
    // White is the fallback for a slot that is missing, holds FFFFFFFF or cannot be parsed.
    custom[i] = RGB(255, 255, 255);
    if (!value.empty() && value != "FFFFFFFF") {
      try {
        // The "$" prefix makes StrToInt read hexadecimal. COLORREF keeps red in its lowest byte,
        // so "0000FF" is pure red, not blue.
        custom[i] = static_cast<COLORREF>(StrToInt("$" + value));
      } catch (const EConvertError&) {
      }
    }
  }
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = ParentWindow();
  // color_ may be a symbolic system colour, which ChooseColor does not understand, so it is
  // resolved to plain RGB first. CC_RGBINIT makes the dialog start from it.
  cc.rgbResult = static_cast<COLORREF>(ColorToRGB(color_));
  // The dialog reads and writes this array in place and expects exactly 16 entries.
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT | CC_ENABLEHOOK;
  if (options_.Contains(cdFullOpen)) cc.Flags |= CC_FULLOPEN;
  if (options_.Contains(cdPreventFullOpen)) cc.Flags |= CC_PREVENTFULLOPEN;
  if (options_.Contains(cdShowHelp)) cc.Flags |= CC_SHOWHELP;
  if (options_.Contains(cdSolidColor)) cc.Flags |= CC_SOLIDCOLOR;
  if (options_.Contains(cdAnyColor)) cc.Flags |= CC_ANYCOLOR;
  cc.lpfnHook = reinterpret_cast<LPCCHOOKPROC>(&TCommonDialog::DialogHook);
  bool result = TaskModalDialog(reinterpret_cast<TDialogFunc>(ChooseColorA), &cc);
  if (result) {
    color_ = static_cast<TColor>(cc.rgbResult);
    customColors_->Clear();
    // Writes the slots back in the form that the loop at the top reads, six hex digits after the
    // name: slot 1 holding RGB(255, 0, 0) becomes ColorB with the value 0000FF.
    for (Integer i = 0; i < 16; ++i)
      customColors_->Add(Format("Color%s=%.6x", std::string(1, static_cast<char>('A' + i)), static_cast<Integer>(custom[i])));
  }
  return result;
}

// =======================================================================================
// Message and input boxes
// =======================================================================================

namespace {

// Null for mtCustom, on which callers use the application title instead.
const char* dialogCaption(TMsgDlgType Type) {
  switch (Type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    default: return nullptr;
  }
}

UINT dialogIcon(TMsgDlgType Type) {
  switch (Type) {
    case mtWarning: return MB_ICONWARNING;
    case mtError: return MB_ICONERROR;
    case mtInformation: return MB_ICONINFORMATION;
    case mtConfirmation: return MB_ICONQUESTION;
    default: return 0;
  }
}

// These are numeric resource identifiers cast to pointers, fit for LoadIconA but not to be read as
// strings. Null means that the dialog shows no picture.
const char* systemIcon(TMsgDlgType Type) {
  switch (Type) {
    case mtWarning: return IDI_WARNING;
    case mtError: return IDI_ERROR;
    case mtInformation: return IDI_INFORMATION;
    case mtConfirmation: return IDI_QUESTION;
    default: return nullptr;
  }
}

// Name becomes the component name and Caption the visible text, with & before the access key.
// Result is what ShowModal returns when the button is pressed; mrNone, used for Help, does not
// close the form.
struct ButtonInfo {
  const char* Name;
  const char* Caption;
  TModalResult Result;
};

// Indexed by the ordinal of TMsgDlgBtn, so the rows must stay in the order of that enumeration.
const ButtonInfo& buttonInfo(TMsgDlgBtn Button) {
  static const ButtonInfo info[] = {{"Yes", "&Yes", mrYes},          {"No", "&No", mrNo},
                                    {"OK", "OK", mrOk},              {"Cancel", "Cancel", mrCancel},
                                    {"Abort", "&Abort", mrAbort},    {"Retry", "&Retry", mrRetry},
                                    {"Ignore", "&Ignore", mrIgnore}, {"All", "&All", mrAll},
                                    {"NoToAll", "N&o to All", mrNoToAll}, {"YesToAll", "Yes to &All", mrYesToAll},
                                    {"Help", "&Help", mrNone}};
  return info[Button];
}

// The system message box style of a set of buttons; false when it has no such box.
bool messageBoxStyle(TMsgDlgButtons Buttons, UINT& Style) {
  // Buttons is a copy, so the caller still sees mbHelp and adds MB_HELP itself. The sets must
  // match exactly: {mbOK, mbHelp} gives MB_OK, while {mbYes, mbOK} has no system box and gives
  // false.
  Buttons.Exclude(mbHelp);
  if (Buttons == TMsgDlgButtons{mbOK}) Style = MB_OK;
  else if (Buttons == TMsgDlgButtons{mbOK, mbCancel}) Style = MB_OKCANCEL;
  else if (Buttons == TMsgDlgButtons{mbYes, mbNo}) Style = MB_YESNO;
  else if (Buttons == TMsgDlgButtons{mbYes, mbNo, mbCancel}) Style = MB_YESNOCANCEL;
  else if (Buttons == TMsgDlgButtons{mbAbort, mbRetry, mbIgnore}) Style = MB_ABORTRETRYIGNORE;
  else if (Buttons == TMsgDlgButtons{mbRetry, mbCancel}) Style = MB_RETRYCANCEL;
  else return false;
  return true;
}

std::string applicationTitle() { return Application ? Application->Title() : std::string(); }

}  // namespace

// Builds a message form by measuring the text and captions first and then placing icon, text and a
// centred row of buttons. The form owns its controls; the caller owns the form and must free it.
TForm* CreateMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  // Holds the form until release() at the end, so an exception during the layout does not leak it.
  TObjectPtr<TForm> owned(New<TForm>(Application, 0));
  TForm* form = owned.get();
  form->SetBorderStyle(bsDialog);
  form->SetBorderIcons(TBorderIcons{biSystemMenu});
  form->SetPosition(poScreenCenter);
  const char* caption = dialogCaption(DlgType);
  form->SetCaption(caption ? caption : applicationTitle());
  // The sizes follow the font: one average character and one line.
  HDC dc = GetDC(nullptr);
  TEXTMETRICA tm{};
  // Half the screen width is the wrapping limit. DT_CALCRECT draws nothing; it changes the
  // rectangle to the size the wrapped text needs.
  TRect textRect = Rect(0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0);
  SIZE buttonText{0, 0};
  {
    const GdiSelection font(dc, form->Font()->Handle());
    GetTextMetricsA(dc, &tm);
    DrawTextA(dc, Msg.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    // Finds the widest caption, since all buttons get the same width.
    for (Integer b = mbYes; b <= mbHelp; ++b) {
      if (!Buttons.Contains(static_cast<TMsgDlgBtn>(b))) continue;
      SIZE s{};
      const char* text = buttonInfo(static_cast<TMsgDlgBtn>(b)).Caption;
      GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
      buttonText.cx = std::max(buttonText.cx, s.cx);
    }
  }
  ReleaseDC(nullptr, dc);
  // The floor of 4 keeps margins and gaps usable with a very narrow font, or if the metrics could
  // not be read and tm is still zero.
  Integer unitX = std::max<Integer>(tm.tmAveCharWidth, 4), lineHeight = tm.tmHeight;
  Integer margin = unitX * 2;
  // With unitX 6 and a widest caption of 60 pixels this is max(75, 60 + 18) = 78.
  Integer buttonWidth = std::max<Integer>(75, buttonText.cx + unitX * 3);
  Integer buttonHeight = std::max<Integer>(25, lineHeight + 10);
  Integer buttonSpacing = unitX;
  Integer buttonCount = static_cast<Integer>(Buttons.Count());
  // There is one gap fewer than there are buttons: three of 75 with gaps of 6 take 225 + 12 = 237.
  // The inner max keeps an empty set from giving a negative gap.
  Integer buttonsWidth = buttonCount * buttonWidth + std::max(0, buttonCount - 1) * buttonSpacing;
  Integer iconSize = 0;
  if (const char* icon = systemIcon(DlgType)) {
    iconSize = 32;
    TImage* image = New<TImage>(form);
    image->SetName("Image");
    image->SetParent(form);
    TObjectPtr<TIcon> picture(new TIcon());
    picture->SetHandle(LoadIconA(nullptr, icon));
    image->Picture()->SetIcon(picture.get());
    image->SetBounds(margin, margin, iconSize, iconSize);
  }
  // With a margin of 12 the text starts at 12 + 32 + 12 = 56 beside an icon, or at 12 without one.
  Integer textLeft = margin + (iconSize ? iconSize + margin : 0);
  TLabel* label = New<TLabel>(form);
  label->SetName("Message");
  label->SetParent(form);
  label->SetWordWrap(true);
  label->SetCaption(Msg);
  // Two pixels wider than measured, so the label does not wrap earlier than the measurement did.
  label->SetBounds(textLeft, margin, textRect.right + 2, textRect.bottom);
  Integer contentWidth = textLeft + textRect.right + margin;
  Integer clientWidth = std::max(contentWidth, buttonsWidth + 2 * margin);
  Integer buttonTop = margin + std::max<Integer>(iconSize, textRect.bottom) + margin;
  form->SetClientWidth(clientWidth);
  form->SetClientHeight(buttonTop + buttonHeight + margin);
  Integer x = (clientWidth - buttonsWidth) / 2;
  // Enter presses OK, else Yes, else Retry. A set with none of these, such as only mbIgnore, gets
  // no default button and no initial focus from here.
  TMsgDlgBtn defaultButton = Buttons.Contains(mbOK) ? mbOK : Buttons.Contains(mbYes) ? mbYes : mbRetry;
  // Escape presses Cancel, else No, else OK, so a box with just OK can still be dismissed by it.
  // For Abort, Retry and Ignore none matches, and no button answers Escape.
  TMsgDlgBtn cancelButton = Buttons.Contains(mbCancel) ? mbCancel : Buttons.Contains(mbNo) ? mbNo : mbOK;
  // The order of the enumeration is also the order of the buttons from left to right.
  for (Integer b = mbYes; b <= mbHelp; ++b) {
    auto which = static_cast<TMsgDlgBtn>(b);
    if (!Buttons.Contains(which)) continue;
    const ButtonInfo& info = buttonInfo(which);
    TButton* button = New<TButton>(form);
    button->SetName(info.Name);
    button->SetParent(form);
    button->SetCaption(info.Caption);
    button->SetModalResult(info.Result);
    button->SetDefault(which == defaultButton);
    button->SetCancel(which == cancelButton);
    button->SetBounds(x, buttonTop, buttonWidth, buttonHeight);
    if (which == defaultButton) form->SetActiveControl(button);
    x += buttonWidth + buttonSpacing;
  }
  return owned.release();
}

// Uses the system message box when no position is asked for and the button set has a matching
// style; otherwise it builds its own form. HelpCtx reaches only the form, not the system box.
Integer MessageDlgPos(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, THelpContext HelpCtx,
                      Integer X, Integer Y) {
  UINT style = 0;
  if (X < 0 && Y < 0 && Application && messageBoxStyle(Buttons, style)) {
    if (Buttons.Contains(mbHelp)) style |= MB_HELP;
    const char* caption = dialogCaption(DlgType);
    std::string title = caption ? caption : applicationTitle();
    return Application->MessageBox(Msg, title, static_cast<Integer>(style | dialogIcon(DlgType)));
  }
  TObjectPtr<TForm> form(CreateMessageDialog(Msg, DlgType, Buttons));
  form->SetHelpContext(HelpCtx);
  if (X >= 0) form->SetLeft(X);
  if (Y >= 0) form->SetTop(Y);
  // poScreenCenter would override the coordinates when the form is shown. If just one coordinate
  // is given, the other keeps the form's own value and is not centred.
  if (X >= 0 || Y >= 0) form->SetPosition(poDesigned);
  return form->ShowModal();
}

// Negative coordinates mean no position, which allows the system message box.
Integer MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, THelpContext HelpCtx) {
  return MessageDlgPos(Msg, DlgType, Buttons, HelpCtx, -1, -1);
}

// mtCustom gives no icon and puts the application title in the caption.
void ShowMessagePos(const std::string& Msg, Integer X, Integer Y) {
  MessageDlgPos(Msg, mtCustom, TMsgDlgButtons{mbOK}, 0, X, Y);
}

void ShowMessage(const std::string& Msg) { ShowMessagePos(Msg, -1, -1); }

// Asks for one line of text in a small modal form. Value supplies the initial text and is written
// only when the user presses OK; otherwise it is untouched and the result is false.
bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& Value) {
  TObjectPtr<TForm> form(New<TForm>(Application, 0));
  form->SetBorderStyle(bsDialog);
  form->SetBorderIcons(TBorderIcons{biSystemMenu});
  form->SetPosition(poScreenCenter);
  form->SetCaption(ACaption);
  HDC dc = GetDC(nullptr);
  TEXTMETRICA tm{};
  {
    const GdiSelection font(dc, form->Font()->Handle());
    GetTextMetricsA(dc, &tm);
  }
  ReleaseDC(nullptr, dc);
  Integer unit = std::max<Integer>(tm.tmAveCharWidth, 4);
  Integer margin = unit * 2;
  Integer width = unit * 45;
  form->SetClientWidth(width + 2 * margin);
  TLabel* prompt = New<TLabel>(form.get());
  prompt->SetName("Prompt");
  prompt->SetParent(form.get());
  prompt->SetCaption(APrompt);
  prompt->SetBounds(margin, margin, width, tm.tmHeight);
  TEdit* edit = New<TEdit>(form.get());
  edit->SetName("Value");
  edit->SetParent(form.get());
  // Passes the edit's own height back, so only its position and width change.
  edit->SetBounds(margin, prompt->Top() + prompt->Height() + unit, width, edit->Height());
  edit->SetMaxLength(255);
  edit->SetText(Value);
  Integer buttonTop = edit->Top() + edit->Height() + margin;
  Integer buttonWidth = 75, buttonHeight = 25;
  TButton* ok = New<TButton>(form.get());
  ok->SetName("OK");
  ok->SetParent(form.get());
  ok->SetCaption("OK");
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  // The two buttons sit on either side of the centre, one unit apart. With a unit of 6 the client
  // width is 270 + 24 = 294, so OK spans 69 to 144 and Cancel starts at 150.
  ok->SetBounds(form->ClientWidth() / 2 - buttonWidth - unit / 2, buttonTop, buttonWidth, buttonHeight);
  TButton* cancel = New<TButton>(form.get());
  cancel->SetName("Cancel");
  cancel->SetParent(form.get());
  cancel->SetCaption("Cancel");
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  cancel->SetBounds(form->ClientWidth() / 2 + unit / 2, buttonTop, buttonWidth, buttonHeight);
  form->SetClientHeight(buttonTop + buttonHeight + margin);
  form->SetActiveControl(edit);
  if (form->ShowModal() != mrOk) return false;
  // The edit belongs to the form, which lives until this function returns, so its text can still
  // be read after ShowModal.
  Value = edit->Text();
  return true;
}

// Cancelling returns ADefault, so the caller cannot tell it from OK with unchanged text;
// InputQuery makes that difference visible.
std::string InputBox(const std::string& ACaption, const std::string& APrompt, const std::string& ADefault) {
  std::string value = ADefault;
  InputQuery(ACaption, APrompt, value);
  return value;
}

// =======================================================================================
// Class descriptors
// =======================================================================================

RTL_IMPLEMENT_CLASS(TSaveDialog)

namespace DialogsUnit {

namespace {
// One list serves both Initialize and Finalize, so what is registered and what is unregistered
// stay the same. A new dialog class is added here.
std::vector<TClass> dialogsClasses() {
  return {TOpenDialog::StaticClass(), TSaveDialog::StaticClass(), TColorDialog::StaticClass()};
}
}  // namespace

// Registration lets the classes be found by name, as when a form with these components is loaded
// from a stream.
void Initialize() {
  RegisterClasses(dialogsClasses());
}

void Finalize() {
  UnRegisterClasses(dialogsClasses());
}

}  // namespace DialogsUnit
