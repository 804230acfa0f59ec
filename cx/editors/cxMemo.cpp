/*
 * Implements a multi-line text editor as a container control that hosts an inner native memo
 * window. Settings live in the properties object and are copied to the inner memo when the
 * properties change. Text the program replaces in the window is copied back into the container's
 * edit value while change events are locked, whereas a user's edits raise them as typing does. The
 * native scroll bars keep the scroll state but are hidden from painting; the container's own bars
 * lie over them and are realigned after anything that may move them. Several flags stop the two
 * windows from calling each other endlessly, so the order of setting a flag and sending a message
 * matters.
 */
#include "cx/editors/cxMemo.h"

#include <algorithm>

#include "cx/editors/cxEditRepository.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Posted to the memo editor: its scroll bars follow the inner memo's after the messages
// that changed them.
constexpr UINT CM_MEMOSCROLLBARSUPDATE = 0x8068;
// The class library's settings-change notice.
constexpr UINT CM_MEMOWININICHANGE = 0xB025;

// The inner memo whose frame is being painted without the native bars (their style taken off
// for the moment).
HWND frameWithoutBars = nullptr;

// The longest first line a single-line consumer shows.
constexpr size_t cxMemoSingleLineMax = 250;

// The inserted text with every line feed that a carriage return follows made into two line
// breaks (each bare break a line of its own); CR LF pairs stay as they are.
std::string splitReversedBreaks(const std::string& AText) {
  // Most text has no such pair and is returned without building a copy.
  if (AText.find("\n\r") == std::string::npos) return AText;
  std::string result;
  result.reserve(AText.size() + 8);
  for (size_t i = 0; i < AText.size(); ++i) {
    // CR LF has to be tested first and taken as a pair. In "\r\n\r\n" the middle two characters
    // also read as LF CR, and without this order a normal blank line would gain an extra break.
    if (AText[i] == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n') {
      result += "\r\n";
      ++i;
    } else if (AText[i] == '\n' && i + 1 < AText.size() && AText[i + 1] == '\r') {
      // "a\n\rb" becomes "a\r\n\r\nb", so an empty line stands between a and b.
      result += "\r\n\r\n";
      ++i;
    } else {
      // A lone CR or LF with no partner is copied unchanged.
      result += AText[i];
    }
  }
  return result;
}

bool hasHorizontalBar(TScrollStyle AStyle) { return AStyle == ssHorizontal || AStyle == ssBoth; }
bool hasVerticalBar(TScrollStyle AStyle) { return AStyle == ssVertical || AStyle == ssBoth; }

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxCustomMemoProperties.

RTL_IMPLEMENT_CLASS(TcxCustomMemoProperties)

RTL_BEGIN_CLASS(TcxMemoProperties)
  using T = TcxMemoProperties;
  b.Property("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  // The declared default must agree with what the constructor sets, because a property at its
  // default is not written to the stream and is expected to come back from construction alone.
  PUBLISH(AutoSelect).Default(false);
  PUBLISH(CharCase).Default(ecNormal);
  PUBLISH(HideSelection).Default(true);
  b.Property("MaxLength", &T::GetMaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  PUBLISH(OEMConvert).Default(false);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(ScrollBars).Default(ssNone);
  PUBLISH(WantReturns).Default(true);
  PUBLISH(WantTabs).Default(false);
  PUBLISH(WordWrap).Default(true);
  PUBLISH(OnChange);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnValidate);
RTL_END_CLASS

TcxCustomMemoProperties::TcxCustomMemoProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {
  GetAlignment()->SetVert(taTopJustify);
  SetAutoSelect(false);
}

// A source that is not a memo's properties object has only the settings the base class knows, so
// the four memo settings here keep their values.
void TcxCustomMemoProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomMemoProperties*>(Source);
  if (!source) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  // Each setter below may call Changed; the update bracket holds them together as one change, and
  // the scope exit closes it even when an assignment throws.
  ScopeExit end([this] { EndUpdate(true); });
  TcxCustomTextEditProperties::Assign(Source);
  SetScrollBars(source->ScrollBars());
  SetWantReturns(source->WantReturns());
  SetWantTabs(source->WantTabs());
  SetWordWrap(source->WordWrap());
}

TClass TcxCustomMemoProperties::GetViewDataClass() { return TcxCustomMemoViewData::StaticClass(); }
TClass TcxCustomMemoProperties::GetEditClass() { return TcxMemo::StaticClass(); }
TClass TcxCustomMemoProperties::GetViewInfoClass() { return TcxCustomMemoViewInfo::StaticClass(); }

// With AFullText the text comes back whole. Otherwise it is reduced to its first line: "ab\r\ncd"
// gives "ab", and a text that starts with a line break gives an empty string.
void TcxCustomMemoProperties::GetDisplayText(const Variant& AEditValue, bool AFullText, std::string& AText) {
  TcxCustomTextEditProperties::GetDisplayText(AEditValue, AText);
  if (AFullText) return;
  // Only the first 250 bytes are searched, so a long memo costs no more than a short one. A break
  // further on does not matter, as the length cut below removes it anyway.
  size_t lineBreak = AText.substr(0, cxMemoSingleLineMax).find_first_of("\r\n");
  if (lineBreak != std::string::npos) AText.erase(lineBreak);
  if (AText.size() > cxMemoSingleLineMax) AText.erase(cxMemoSingleLineMax);
}

// Data that the provider reports as a blob is handled as a value; without a provider the memo
// counts as text.
TcxEditValueKind TcxCustomMemoProperties::GetEditValueKind(bool AFocused) {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider && provider->IsBlobValue() ? evsValue : evsText;
}

// This setter and the three below return early on an equal value, so that Changed, and with it the
// work in PropertiesChanged, runs only for a real change.
void TcxCustomMemoProperties::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  Changed();
}

void TcxCustomMemoProperties::SetWantReturns(bool Value) {
  if (Value == FWantReturns) return;
  FWantReturns = Value;
  Changed();
}

void TcxCustomMemoProperties::SetWantTabs(bool Value) {
  if (Value == FWantTabs) return;
  FWantTabs = Value;
  Changed();
}

void TcxCustomMemoProperties::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------
// View data and view info.

RTL_IMPLEMENT_CLASS(TcxCustomMemoViewData)
RTL_IMPLEMENT_CLASS(TcxCustomMemoViewInfo)

TcxTextLayoutFlags TcxCustomMemoViewData::GetDrawTextFlags() {
  TcxTextLayoutFlags flags = tlfWholeRowsOnly | tlfPreventLeftExceed;
  switch (HorzAlignment) {
    case taRightJustify: flags |= tlfAlignRight; break;
    case taCenter: flags |= tlfAlignCenter; break;
    default: flags |= tlfAlignLeft; break;
  }
  auto* properties = static_cast<TcxCustomMemoProperties*>(GetProperties());
  // A horizontal bar means that long lines scroll instead of wrapping, as in the native edit
  // control, so WordWrap alone does not decide. The painted text must break where the live memo
  // would.
  if (properties->WordWrap() && !hasHorizontalBar(properties->ScrollBars())) flags |= tlfWordBreak | tlfCharBreak;
  return flags;
}

TRect TcxCustomMemoViewData::GetTextMargins(TcxCustomEditViewInfo* AViewInfo) {
  return cxGetMemoTextMargins(HorzAlignment);
}

void TcxCustomMemoViewInfo::DrawText(TcxCanvas* ACanvas) { cxDrawMemoText(ACanvas, this); }

// ---------------------------------------------------------------------------------------
// TcxCustomInnerMemo.

RTL_BEGIN_CLASS(TcxCustomInnerMemo)
  b.Message<TMessage>(WM_GETDLGCODE, &TcxCustomInnerMemo::WMGetDlgCode);
  b.Message<TMessage>(WM_SETFOCUS, &TcxCustomInnerMemo::WMSetFocus);
  b.Message<TMessage>(WM_KILLFOCUS, &TcxCustomInnerMemo::WMKillFocus);
  b.Message<TMessage>(WM_CUT, &TcxCustomInnerMemo::WMCut);
  b.Message<TMessage>(WM_PASTE, &TcxCustomInnerMemo::WMPaste);
  b.Message<TMessage>(WM_CLEAR, &TcxCustomInnerMemo::WMClear);
  b.Message<TMessage>(WM_CONTEXTMENU, &TcxCustomInnerMemo::WMContextMenu);
  b.Message(WM_ERASEBKGND, &TcxCustomInnerMemo::WMEraseBkgnd);
  b.Message(WM_NCPAINT, &TcxCustomInnerMemo::WMNCPaint);
  b.Message(WM_SETFONT, &TcxCustomInnerMemo::WMSetFont);
  b.Message(WM_WINDOWPOSCHANGED, &TcxCustomInnerMemo::WMWindowPosChanged);
RTL_END_CLASS

TcxCustomInnerMemo::TcxCustomInnerMemo(TComponent* AOwner) : TcxInnerEditForwarding<TMemo>(AOwner) {
  FCreating = true;
  FHelper = std::make_unique<TcxInnerTextEditHelperT<TcxCustomInnerMemo>>(this);
  // The container is the tab stop; if the inner window were one too, Tab would stop twice on the
  // same editor.
  SetTabStop(false);
  SetBorderStyle(bsNone);
  // At design time the cursor is left alone, since the control is then moved about and not typed
  // in.
  if (!ComponentState().Contains(csDesigning)) SetCursor(crIBeam);
  SetParentColor(true);
  SetParentFont(true);
  FKeyConsumed = false;
  FCreating = false;
}

TcxCustomInnerMemo::~TcxCustomInnerMemo() = default;

// The owner serves as the link to the editor. The answer is null when the owner is not a memo
// editor, which is why callers test it before use.
TcxCustomMemo* TcxCustomInnerMemo::Container() const { return dynamic_cast<TcxCustomMemo*>(Owner()); }

void TcxCustomInnerMemo::SetInnerEditValue(const Variant& Value) {
  const std::string text = VarToStr(Value);
  TcxCustomMemo* memo = Container();
  // Without a window there are no window lines to compare or replace, so the text is only set on
  // the control.
  if (!HandleAllocated()) {
    SetText(text);
    return;
  }
  // A value read from the window's lines (which end every line, the last one too, with a line
  // break) and handed back unchanged, as leaving the editor does, leaves the window as it is:
  // written back, it would add a line break nobody typed.
  if (text == Lines()->Text()) return;
  if (memo) memo->LockChangeEvents(true);
  // The scope exit releases the lock even when setting the lines throws; a lock left behind would
  // silence the editor's change events from then on.
  ScopeExit unlock([memo] {
    if (memo) memo->LockChangeEvents(false);
  });
  if (memo && memo->IsInplace() && WordWrap()) Lines()->Clear();
  Lines()->SetText(text);
}

// Takes the focus while leaving the selection as it is: DoEnter selects the whole text when
// FAutoSelect is on, so the flag is off during the call and is put back afterwards, also after an
// exception.
void TcxCustomInnerMemo::SafelySetFocus() {
  bool autoSelect = FAutoSelect;
  FAutoSelect = false;
  ScopeExit restore([&] { FAutoSelect = autoSelect; });
  SetFocus();
}

void TcxCustomInnerMemo::CreateParams(TCreateParams& Params) {
  TMemo::CreateParams(Params);
  // The container is responsible for the border, so each frame style is taken off the inner
  // window.
  Params.Style &= ~static_cast<DWORD>(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  Params.WindowClass.style &= ~static_cast<UINT>(CS_VREDRAW);
  // With wrapped lines a new width moves the line breaks, so the full redraw on a width change
  // stays. Without wrapping the lines keep their breaks and the redraw would only flicker.
  if (hasHorizontalBar(ScrollBars()) || !WordWrap()) Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW);
}

void TcxCustomInnerMemo::CreateWnd() {
  TMemo::CreateWnd();
  // A newly made window comes with fresh native bars, and the container's bars have to be matched
  // to them.
  if (TcxCustomMemo* memo = Container()) memo->AdjustInnerScrollBars();
}

bool TcxCustomInnerMemo::TypesTab() {
  TcxCustomMemo* memo = Container();
  return memo && memo->GetActiveMemoProperties()->WantTabs();
}

// DeleteSelection marks the memo as deleting around its own ClearSelection. That clear must act on
// the window; if it went to the editor again, it would start another deletion.
bool TcxCustomInnerMemo::ClearGoesToEditor() {
  TcxCustomMemo* memo = Container();
  return memo && !memo->MemoDeleting();
}

void TcxCustomInnerMemo::DoEnter() {
  TMemo::DoEnter();
  if (FAutoSelect) SelectAll();
}

// Handles EM_REPLACESEL, whether it comes from the program or the user: the line breaks are made
// regular, the window replaces its selection, and the resulting lines are stored as the edit
// value.
void TcxCustomInnerMemo::replaceSelection(TMessage& Message) {
  const char* original = reinterpret_cast<const char*>(Message.LParam);
  std::string text = original ? splitReversedBreaks(original) : std::string();
  Message.LParam = reinterpret_cast<LPARAM>(text.c_str());
  // The message points into a local string during the call. The original pointer must be back
  // before that string is destroyed, or the sender would be left with a dangling one; declared
  // after the string, this guard runs before the string goes.
  ScopeExit restore([&] { Message.LParam = reinterpret_cast<LPARAM>(original); });
  TcxCustomMemo* memo = Container();
  // Text the program puts in (Lines) becomes the value without change events; a user's
  // paste changes the text as typing does.
  const bool silent = memo && !memo->IsUserChange();
  if (silent) memo->LockChangeEvents(true);
  ScopeExit unlock([memo, silent] {
    if (silent) memo->LockChangeEvents(false, false);
  });
  // Calls the base procedure directly, because sending the message through this class's WndProc
  // would lead straight back here.
  TMemo::WndProc(Message);
  // Must follow the base call, which changes the lines, and still runs under the lock, which is
  // released only when the method ends.
  if (memo) memo->StoreLinesAsEditValue();
}

// Cases that return have already passed the message to the base procedure or dropped it on
// purpose; those that break reach the single base call at the end.
void TcxCustomInnerMemo::WndProc(TMessage& Message) {
  TcxCustomMemo* memo = Container();
  switch (Message.Msg) {
    case EM_REPLACESEL:
      replaceSelection(Message);
      return;
    case WM_SETTEXT: {
      // The window takes the text first, then the editor's value follows it.
      TMemo::WndProc(Message);
      // Setting the value may write the text to this window again. The flag lets that inner
      // WM_SETTEXT change the window without setting the value a second time.
      if (memo && !FSettingText) {
        ScopedRestore<bool> guard(FSettingText);
        FSettingText = true;
        const char* text = reinterpret_cast<const char*>(Message.LParam);
        memo->SetInternalEditValue(Variant(std::string(text ? text : "")));
      }
      return;
    }
    case WM_KEYDOWN: {
      if (!memo) break;
      // The text is compared by its length: reading a long memo's whole text at every key
      // would cost more than the key.
      const int lengthBefore = GetWindowTextLengthA(WindowHandle());
      // The text member stays empty because only the caret, the selection and the length are
      // compared here.
      TcxCustomInnerTextEditPrevState before{std::string(), SelLength(), SelStart()};
      FKeyConsumed = false;
      // The key is saved before dispatch, since a key handler can set the message's key to zero.
      Word key = static_cast<Word>(Message.WParam);
      TMemo::WndProc(Message);
      // A key can scroll the text without changing it, so the bars are updated after each key
      // down.
      memo->RequestScrollBarUpdate();
      const bool changed = SelStart() != before.SelStart || SelLength() != before.SelLength ||
                           GetWindowTextLengthA(WindowHandle()) != lengthBefore;
      // A key that had no effect is reported to the editor, which may act on it. Left at the start
      // of the text is one: the caret is 0 before and after, nothing is selected and the length is
      // equal, so DoAfterKeyDown runs. Up and Down are left out, and so is a key already consumed.
      if (!FKeyConsumed && !changed && key != VK_UP && key != VK_DOWN && key != 0) {
        TShiftState shift = KeyDataToShiftState(static_cast<Integer>(Message.LParam));
        memo->DoAfterKeyDown(key, shift);
      }
      return;
    }
    case WM_WINDOWPOSCHANGING:
      TMemo::WndProc(Message);
      if (memo) memo->AdjustInnerScrollBars();
      return;
    case CN_COMMAND:
      // A memo that draws its own lines changes them without EM_REPLACESEL (lines added or
      // deleted by the program): the value follows the lines, without change events, as it does
      // for text the program replaces.
      if (HIWORD(Message.WParam) == EN_CHANGE && DrawsOwnLines() && memo && !memo->IsUserChange()) {
        memo->LockChangeEvents(true);
        ScopeExit unlock([memo] { memo->LockChangeEvents(false, false); });
        TMemo::WndProc(Message);
        memo->StoreLinesAsEditValue();
        return;
      }
      break;
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
      // The bars' style taken off and put back while the frame is painted is no change of the
      // memo's: a memo that draws its own lines would draw them again, and its drawing would
      // paint the frame again, without end.
      if (frameWithoutBars == WindowHandle()) return;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A click that starts a drag goes no further, so the memo does not move its caret or drop
      // the selection.
      if (StartsAutomaticDrag(Message)) return;
      break;
    default:
      break;
  }
  TMemo::WndProc(Message);
}

void TcxCustomInnerMemo::WMEraseBkgnd(TMessage& Message) {
  // The nonzero result tells Windows that the background is taken care of, and it is set before
  // the early returns so that it holds for them too.
  Message.Result = 1;
  // In double-buffered painting the erase that counts carries the same device context in both
  // parameters; any other would show as flicker before the buffer is copied.
  if (DoubleBuffered() && Message.WParam != static_cast<WPARAM>(Message.LParam)) return;
  // Only below the text lines: the lines paint their own background.
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  TcxCustomMemo* memo = Container();
  if (!dc || !memo) return;
  RECT client;
  ::GetClientRect(WindowHandle(), &client);
  // The lower limit of 1 keeps the division below from dividing by zero.
  Integer h = std::max(1, memo->GetCanvas()->TextHeight("Zg"));
  // Counts the rows that the text covers, at most the whole rows that fit. With a client height of
  // 100 and a row height of 13, three lines give n = 3 and the fill covers 39 to 100; twenty lines
  // give n = 7 and only the strip from 91 to 100 is filled.
  Integer n = std::min<Integer>(client.bottom / h, static_cast<Integer>(SendMessageA(WindowHandle(), EM_GETLINECOUNT, 0, 0)));
  RECT below{client.left, n * h, client.right, client.bottom};
  if (below.top >= below.bottom) return;
  const GdiBrush brush(CreateSolidBrush(ColorToRGB(Color())));
  FillRect(dc, &below, brush.Handle());
}

void TcxCustomInnerMemo::WMNCPaint(TMessage& Message) {
  // Without scroll bar information the native bars stay in use, so the frame is painted the
  // ordinary way.
  if (!cxCanGetScrollBarInfo()) {
    INHERITED_MESSAGE(Message);
    return;
  }
  // The native bars lie under the set's own: the frame is painted without them.
  HWND wnd = WindowHandle();
  LONG style = GetWindowLongA(wnd, GWL_STYLE);
  {
    // The marker has to cover both style changes: each SetWindowLongA sends style messages, which
    // WndProc drops for this window while the marker is set. The inner block ends its reach before
    // the corner is painted.
    ScopedRestore<HWND> painting(frameWithoutBars);
    frameWithoutBars = wnd;
    SetWindowLongA(wnd, GWL_STYLE, style & ~(WS_HSCROLL | WS_VSCROLL));
    INHERITED_MESSAGE(Message);
    // The bars to put back come from the ScrollBars property, while the other style bits are read
    // afresh, so a change made to them during painting is kept.
    LONG bars = 0;
    if (hasHorizontalBar(ScrollBars())) bars |= WS_HSCROLL;
    if (hasVerticalBar(ScrollBars())) bars |= WS_VSCROLL;
    SetWindowLongA(wnd, GWL_STYLE, (GetWindowLongA(wnd, GWL_STYLE) & ~(WS_HSCROLL | WS_VSCROLL)) | bars);
  }
  // The square between the bars exists only when both are there.
  if (ScrollBars() != ssBoth) return;
  RECT window;
  GetWindowRect(wnd, &window);
  RECT client;
  ::GetClientRect(wnd, &client);
  // Brings the client rectangle to screen coordinates; subtracting the window's origin then gives
  // the coordinates a window device context uses. For a window at (100, 50) whose client area ends
  // at (285, 139), the corner starts at (185, 89), and with bars 17 wide it ends at (202, 106).
  MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  RECT corner{client.right - window.left, client.bottom - window.top,
              client.right - window.left + GetSystemMetrics(SM_CXVSCROLL),
              client.bottom - window.top + GetSystemMetrics(SM_CYHSCROLL)};
  // A client device context could not paint here, as the corner lies outside the client area.
  HDC dc = GetWindowDC(wnd);
  FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(wnd, dc);
}

void TcxCustomInnerMemo::WMSetFont(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  TcxCustomMemo* memo = Container();
  // An edit control may set its margins anew when it gets a font, so the zero margins of an
  // in-place memo have to be applied after the inherited handling.
  if (memo && memo->IsInplace()) SendMessageA(WindowHandle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
}

void TcxCustomInnerMemo::WMWindowPosChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (TcxCustomMemo* memo = Container()) memo->AdjustInnerScrollBars();
}

// ---------------------------------------------------------------------------------------
// TcxCustomMemo.

RTL_BEGIN_CLASS(TcxMemo)
  using T = TcxMemo;
  publishPlacement(b);
  PUBLISH(Constraints);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(ImeMode).Default(imDontCare);
  PUBLISH(ImeName);
  b.Property("Lines", &T::Lines, &T::SetLines);
  PUBLISH(ParentColor).Default(false);
  publishParentFlags(b);
  PUBLISH(PopupMenu);
  b.Property("Properties", &T::Properties, &T::SetProperties);
  PUBLISH(RepositoryItem);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(Style);
  PUBLISH(TabOrder).Default(-1);
  PUBLISH(TabStop).Default(true);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  PUBLISH(OnEditing);
  publishFocusEvents(b);
  publishKeyEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS

RTL_BEGIN_CLASS(TcxCustomMemo)
  b.Message(WM_COMMAND, &TcxCustomMemo::WMCommand);
  b.Message(CM_MEMOSCROLLBARSUPDATE, &TcxCustomMemo::CMScrollBarsUpdate);
RTL_END_CLASS

TcxCustomMemo::TcxCustomMemo(TComponent* AOwner) : TcxCustomTextEdit(AOwner) {
  SetWidth(185);
  SetHeight(89);
}

void TcxCustomMemo::AfterConstruction() {
  TcxCustomTextEdit::AfterConstruction();
  SetAutoSize(false);
}

TClass TcxCustomMemo::GetInnerEditClass() { return TcxCustomInnerMemo::StaticClass(); }
TClass TcxCustomMemo::GetPropertiesClass() { return TcxMemoProperties::StaticClass(); }

void TcxCustomMemo::ReadState(TReader* Reader) {
  TcxCustomTextEdit::ReadState(Reader);
  // The stored lines are the value.
  const std::string text = InnerEdit() ? VarToStr(InnerMemo()->InnerEditValue()) : std::string();
  // Empty lines leave the edit value as the base class read it. Otherwise the converted text goes
  // straight into the field, so loading does not pass through the value setter.
  if (!text.empty()) {
    Variant value;
    ConvertDisplayToEditValue(Variant(text), value, IsFocusedForDisplay());
    FEditValue = value;
  }
}

void TcxCustomMemo::WndProc(TMessage& Message) {
  TcxCustomTextEdit::WndProc(Message);
  // These messages can change the size, the frame or the system's bar measurements. The update is
  // posted, not made at once, so it runs when the layout has settled.
  if (Message.Msg == WM_WINDOWPOSCHANGED || Message.Msg == WM_NCCALCSIZE || Message.Msg == CM_MEMOWININICHANGE)
    RequestScrollBarUpdate();
}

void TcxCustomMemo::KeyDown(Word& Key, TShiftState Shift) {
  if (IsInplace() && Key == VK_RETURN) {
    const bool wantReturns = GetActiveMemoProperties()->WantReturns();
    // Ctrl reverses the setting: with WantReturns a plain Enter makes a new line and Ctrl+Enter
    // goes to the base handling; without it the roles are exchanged.
    if (wantReturns != Shift.Contains(ssCtrl)) {
      // A new line: no validation and no posting.
      DoEditKeyDown(Key, Shift);
      return;
    }
  }
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMemo::WMCommand(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  const WORD code = HIWORD(Message.WParam);
  // An edit control reports to its parent through WM_COMMAND with the notification in the high
  // word; these four follow scrolling or a change of text, either of which can move the bars.
  if (code == EN_VSCROLL || code == EN_HSCROLL || code == EN_CHANGE || code == EN_UPDATE) AdjustInnerScrollBars();
}

void TcxCustomMemo::CMScrollBarsUpdate(TMessage& Message) { AdjustInnerScrollBars(); }

void TcxCustomMemo::RequestScrollBarUpdate() {
  // Without an inner memo or a window there is nothing to align, and during destruction the
  // message would be addressed to a window about to vanish.
  if (IsDestroying() || !InnerEdit() || !HandleAllocated()) return;
  PostMessageA(WindowHandle(), CM_MEMOSCROLLBARSUPDATE, 0, 0);
}

void TcxCustomMemo::AdjustInnerScrollBars() {
  // Aligning the bars can move or resize windows, and the inner memo answers position messages by
  // calling this method again. The flag ends that circle at the first nested call.
  if (FAdjustingScrollBars) return;
  ScopedRestore<bool> guard(FAdjustingScrollBars);
  FAdjustingScrollBars = true;
  TcxCustomTextEdit::AdjustInnerScrollBars();
}

// Passes a movement of the container's own bars on to the inner memo. AScrollPos goes in as the
// wanted position and comes back as the one reached.
void TcxCustomMemo::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (!InnerEdit() || !InnerEdit()->HandleAllocated()) return;
  HWND wnd = InnerEdit()->WindowHandle();
  // The enumeration's ordinals are used directly as the Windows SB_ codes, so their order must not
  // change.
  const int code = static_cast<int>(AScrollCode);
  if (AScrollBarKind == sbVertical) {
    if (AScrollCode == scLineUp)
      SendMessageA(wnd, EM_LINESCROLL, 0, -1);
    else if (AScrollCode == scLineDown)
      SendMessageA(wnd, EM_LINESCROLL, 0, 1);
    else
      SendMessageA(wnd, WM_VSCROLL, MAKEWPARAM(code, AScrollPos), 0);
    // The position is read back because the memo limits scrolling to its text and may stop short
    // of what was asked.
    AScrollPos = GetScrollPos(wnd, SB_VERT);
  } else {
    SendMessageA(wnd, WM_HSCROLL, MAKEWPARAM(code, AScrollPos), 0);
    AScrollPos = GetScrollPos(wnd, SB_HORZ);
  }
  AdjustInnerScrollBars();
}

void TcxCustomMemo::AdjustInnerEditPosition(Integer AHeight) {
  // Setting the bounds below can bring the editor's layout back here; the flag makes the nested
  // call do nothing.
  if (FAdjustingInnerMemo || !InnerEdit()) return;
  ScopedRestore<bool> guard(FAdjustingInnerMemo);
  FAdjustingInnerMemo = true;
  TRect c = GetViewInfo()->ClientRect;
  TRect bounds = c;
  // Leaves one pixel on each side for the frame: a client area of 185 by 89 gives an inner memo of
  // 183 by 87 at (1, 1).
  InflateRect(&bounds, -1, -1);
  const TRect current = InnerEdit()->BoundsRect();
  if (!EqualRect(&bounds, &current))
    InnerEdit()->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  if (InnerEdit()->HandleAllocated()) {
    TRect region = c;
    // A window region is given in the window's own coordinates. With the inner memo at (1, 1), a
    // client area starting at (0, 0) becomes a region starting at (-1, -1).
    OffsetRect(&region, -InnerEdit()->Left(), -InnerEdit()->Top());
    // The last region is remembered and an equal one is not set again, which spares the window a
    // repaint.
    if (InnerControlRegionChanged(InnerEdit(), region)) {
      cxSetChildWindowRegion(InnerEdit(), region);
      StoreInnerControlRegion(InnerEdit(), region);
    }
  }
}

bool TcxCustomMemo::IsModifyingKey(Word Key, TShiftState Shift) {
  TcxCustomMemoProperties* properties = GetActiveMemoProperties();
  return TcxCustomTextEdit::IsModifyingKey(Key, Shift) ||
         (Key == VK_RETURN && (properties->WantReturns() || Shift.Contains(ssCtrl))) ||
         (Key == VK_TAB && properties->WantTabs());
}

void TcxCustomMemo::InnerEditChanged(TObject* Sender) {
  TcxCustomTextEdit::InnerEditChanged(Sender);
  RequestScrollBarUpdate();
}

void TcxCustomMemo::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
  // Runs after the base handling, so a key which that has set to zero no longer matches. Alt is
  // excluded because AltGr arrives as Ctrl with Alt and may type a character.
  if (Key == 'A' && Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && Lines()->Count() > 0) {
    InnerMemo()->SelectAll();
    DoAfterKeyDown(Key, Shift);
    // Zero marks the key as handled; it comes last because DoAfterKeyDown still needs the real
    // key.
    Key = 0;
  }
}

// Paging, Home and End count in either case, while the arrows count only when AFlag is false.
bool TcxCustomMemo::IsMemoNavigationKey(Word Key, bool AFlag) {
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
      return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      return !AFlag;
    default:
      return false;
  }
}

void TcxCustomMemo::InitializeViewData(TcxCustomEditViewData* AViewData) {
  TcxCustomTextEdit::InitializeViewData(AViewData);
  // The own bars lie over the inner memo's native ones: they take no room of their own.
  AViewData->HScrollBar = nullptr;
  AViewData->VScrollBar = nullptr;
}

void TcxCustomMemo::PropertiesChanged(TObject* Sender) {
  if (IsDestroying()) return;
  TcxCustomMemoProperties* properties = GetActiveMemoProperties();
  if (TcxCustomInnerMemo* inner = InnerMemo()) {
    if (properties->ScrollBars() != inner->ScrollBars()) {
      // Both windows are made again with the new bars.
      inner->SetScrollBars(properties->ScrollBars());
      if (HandleAllocated()) RecreateWnd();
    }
    inner->SetWantReturns(properties->WantReturns());
    inner->SetWantTabs(properties->WantTabs());
    inner->SetWordWrap(properties->WordWrap());
  }
  // The base class reacts last, when the inner memo already has its new bars, wrapping and key
  // settings.
  TcxCustomTextEdit::PropertiesChanged(Sender);
}

// The copy is made before the deletion asks for permission to edit. If that is refused, the
// clipboard holds the text and the memo stays as it was.
void TcxCustomMemo::CutToClipboard() {
  if (GetSelectionLength() == 0 || !GetInnerTextEdit()) return;
  GetInnerTextEdit()->CopyToClipboard();
  DeleteSelection();
}

void TcxCustomMemo::ApplyInnerEditColors() {
  TcxCustomTextEdit::ApplyInnerEditColors();
}

void TcxCustomMemo::PasteFromClipboard() {
  if (Clipboard()->HasFormat(CF_TEXT)) InsertText(Clipboard()->AsText());
}

// Inserts at the selection. A user's text is first cut to the maximum length and needs permission
// to edit; text from the program skips both steps.
void TcxCustomMemo::InsertText(const std::string& AText) {
  IcxInnerTextEdit* inner = GetInnerTextEdit();
  if (!inner) return;
  std::string text = AText;
  const Integer maxLength = GetActiveTextProperties()->GetMaxLength();
  if (IsUserChange() && maxLength > 0) {
    const std::string before = GetDisplayText().substr(0, static_cast<size_t>(std::max(0, inner->GetSelStart())));
    // The limit counts characters, not bytes, so the text is measured as wide characters: three
    // double-byte characters take 6 bytes but count as 3. Empty text is handled apart, since the
    // function treats a length of zero as an error.
    const Integer beforeLength =
        before.empty() ? 0
                       : MultiByteToWideChar(CP_ACP, 0, before.data(), static_cast<int>(before.size()), nullptr, 0);
    const Integer room = maxLength - beforeLength;
    if (room <= 0) return;
    // The inserted text cut to the room left, never inside a double-byte character.
    Integer kept = 0;
    size_t bytes = 0;
    while (bytes < text.size() && kept < room) {
      // A lead byte and its follower advance by two but count once. With room for 2, a double-byte
      // character followed by "ab" keeps 3 bytes and drops the "b". A lead byte at the very end
      // advances by one, so the count cannot pass the end and the erase below stays in range.
      bytes += IsDBCSLeadByte(static_cast<BYTE>(text[bytes])) && bytes + 1 < text.size() ? 2 : 1;
      ++kept;
    }
    text.erase(bytes);
  }
  // Tested before permission is asked, so that inserting nothing does not put the editor into
  // editing.
  if (text.empty()) return;
  if (IsUserChange() && !RequestEditing()) return;
  inner->SetSelText(text);
  AfterTextInserted();
}

// Finishes a change made by the program: the value is taken from the displayed text and the editor
// counts as unmodified. The flag is cleared last, so that nothing the synchronisation does leaves
// it set. A user's change returns at once and keeps its modified state.
void TcxCustomMemo::AfterTextInserted() {
  if (IsUserChange()) return;
  ResetLookupHighlight();
  SyncEditValueFromDisplay();
  SetModified(false);
}

void TcxCustomMemo::DeleteSelection() {
  if (GetSelectionLength() == 0 || !GetInnerTextEdit()) return;
  if (IsUserChange() && !RequestEditing()) return;
  {
    // The flag is confined to the clearing itself and is restored before the follow-up work, even
    // if clearing throws.
    ScopedRestore<bool> deleting(FMemoDeleting);
    FMemoDeleting = true;
    InnerMemo()->ClearSelection();
  }
  AfterTextInserted();
}

// WM_NULL has no effect of its own, which makes it a suitable message for prompting the inner
// memo.
void TcxCustomMemo::flushPendingLines() {
  // Any message the inner memo gets hands it the waiting lines first.
  if (InnerEdit() && InnerEdit()->HandleAllocated() && !IsDestroying()) InnerEdit()->Perform(WM_NULL, 0, 0);
}

Variant TcxCustomMemo::GetEditValue() {
  // Lines still waiting in the inner memo would be missing from the value if it were read first.
  flushPendingLines();
  return TcxCustomTextEdit::GetEditValue();
}

void TcxCustomMemo::SyncDisplayFromEditValue() {
  // The waiting lines are handed over before the display is rebuilt from the value, so that the
  // value is current when it is shown.
  flushPendingLines();
  TcxCustomTextEdit::SyncDisplayFromEditValue();
}

void TcxCustomMemo::StoreLinesAsEditValue() {
  if (!InnerEdit()) return;
  // Writes the field directly: the window already shows this text, so going through the value
  // setter would only send it back there.
  FEditValue = Variant(Lines()->Text());
}

namespace cxMemoUnit {

void Initialize() {
  cxGetEditorRegistry()->Register(TcxMemoProperties::StaticClass(), cxGetResourceString(&scxEditRegMemo));
}

void Finalize() {
  // The registry is asked only while the properties list still exists, since at shutdown the list
  // may already be gone.
  if (cxEditPropertiesList) cxGetEditorRegistry()->Unregister(TcxMemoProperties::StaticClass());
}

}  // namespace cxMemoUnit
