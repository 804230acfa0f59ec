/*
 * Implements a masked edit with a button at its right side that opens a popup, a layer for file
 * and folder names, and a file-name edit that opens a common dialog instead. A click or the click
 * key reaches RunButtonAction, which closes a showing popup or calls ShowDropDown. The popupShown_
 * flag steers keys, cancel messages and change events while a popup is up. Layout and shell
 * auto-complete need a window, so CreateWnd sets them up for each new one. Default pictures sit in
 * one shared list that Finalize frees.
 */
#include "lib/JvToolEdit.h"

#include <shldisp.h>
#include <shlobj.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "lib/JvThemes.h"
#include "lib/JvUtils.h"
#include "platform/gui/ExtDlgs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Themes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Scoped.h"

namespace {

// The texts of the unit.
const char* const RsInvalidFileName = "Invalid file name - %s";
// This text and the default filter are also what IsDialogTitleStored and IsFilterStored compare
// with, so a changed text also changes what counts as a default.
const char* const RsBrowseCaption = "Browse";
const char* const RsDefaultFilter = "All files (*.*)|*.*";

// The shell's auto-complete objects and their interfaces.
const GUID kClsidAutoComplete = {0x00BB2763, 0x6A77, 0x11D0, {0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0, 0x62}};
const GUID kIidAutoComplete = {0x00BB2762, 0x6A77, 0x11D0, {0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0, 0x62}};
const GUID kIidAutoComplete2 = {0xEAC04BC0, 0x3791, 0x11D2, {0xBB, 0x95, 0x00, 0x60, 0x97, 0x7B, 0x46, 0x4C}};
const GUID kClsidACLMulti = {0x00BB2765, 0x6A77, 0x11D0, {0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0, 0x62}};
const GUID kClsidACLMRU = {0x6756A641, 0xDE71, 0x11D0, {0x83, 0x1B, 0x00, 0xAA, 0x00, 0x5B, 0x43, 0x83}};
const GUID kClsidACLHistory = {0x00BB2764, 0x6A77, 0x11D0, {0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0, 0x62}};
const GUID kClsidACListISF = {0x03C036F1, 0xA186, 0x11D0, {0x82, 0x4A, 0x00, 0xAA, 0x00, 0x5B, 0x43, 0x83}};
const GUID kIidObjMgr = {0x00BB2761, 0x6A77, 0x11D0, {0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0, 0x62}};
const GUID kIidACList2 = {0x470141A0, 0x5186, 0x11D2, {0xBB, 0xB6, 0x00, 0x60, 0x97, 0x7B, 0x46, 0x4C}};

// The shell list's option bits: file-system names only, and folders only.
constexpr DWORD kListFileSystemOnly = 0x10;
// Used together with the bit above: 0x10 | 0x20 = 0x30 lists folders only, while 0x10 alone lists
// files as well.
constexpr DWORD kListFolders = 0x20;

// The system's combo-box arrow bitmap.
constexpr int kObmCombo = 32738;

// Error modes around file-system calls: no box for a missing disk or an unreadable file.
constexpr UINT kQuietErrorMode = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;

// The reference is cleared before Release, so code that runs during the release already finds it
// null. A null reference is left alone.
template <class I> void releaseAndClear(I*& Ref) {
  if (!Ref) return;
  I* p = Ref;
  Ref = nullptr;
  p->Release();
}

// Returns a reference that the caller owns, or null on failure. The pointer is really of the
// interface named by Iid, which is why BindAutoComplete may cast it back.
IUnknown* createInProc(const GUID& Clsid, const GUID& Iid) {
  void* obj = nullptr;
  if (FAILED(CoCreateInstance(Clsid, nullptr, CLSCTX_INPROC_SERVER, Iid, &obj))) return nullptr;
  return static_cast<IUnknown*>(obj);
}

// The cell height of a font's text on the screen.
Integer textHeightOf(HGDIOBJ Font) {
  HDC dc = GetDC(nullptr);
  TEXTMETRICA tm{};
  {
    // The inner block ends the font's selection before the DC is released. The metrics start at
    // zero, so a failed query gives a height of 0.
    const GdiSelection font(dc, Font);
    GetTextMetricsA(dc, &tm);
  }
  ReleaseDC(nullptr, dc);
  return tm.tmHeight;
}

Integer fontHeight(TFont* Font) { return textHeightOf(Font->Handle()); }

Integer systemFontHeight() { return textHeightOf(GetStockObject(SYSTEM_FONT)); }

// The form's key handling, which is protected in the class library.
struct FormKeys : TWinControl {
  // Naming the member through FormKeys satisfies the access check, and the pointer then works on
  // any TWinControl. No FormKeys object is made, and a virtual handler still reaches the form's
  // own override.
  static void keyDown(TWinControl* Control, Word& Key, TShiftState Shift) {
    (Control->*(&FormKeys::KeyDown))(Key, Shift);
  }
  static void keyPress(TWinControl* Control, char& Key) { (Control->*(&FormKeys::KeyPress))(Key); }
};

// The image list every combo edit shares for its default pictures.
TImageList* sharedDefaultImages = nullptr;
// The file-name edit's two pictures in that list (-1 until loaded).
Integer classicFolderIndex = -1;
// Both pictures can be in the list at once, so a switch of visual styles needs only the other
// index. Finalize resets both indexes together with the list they point into.
Integer styledFolderIndex = -1;

}  // namespace

// =======================================================================================
// Embedded button
// =======================================================================================

RTL_BEGIN_CLASS(TJvEditButton)
b.Message(WM_CONTEXTMENU, &TJvEditButton::WMContextMenu);
RTL_END_CLASS

TJvEditButton::TJvEditButton(TComponent* AOwner) : TJvImageSpeedButton(AOwner) {
  controlStyle_.Include(csReplicatable);
  SetParentShowHint(true);
}

// Null when the owner is not a combo edit; MouseDown then does no more than the inherited
// handling.
TJvCustomComboEdit* TJvEditButton::ownerEdit() const { return dynamic_cast<TJvCustomComboEdit*>(Owner()); }

void TJvEditButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TJvImageSpeedButton::MouseDown(Button, Shift, X, Y);
  TJvCustomComboEdit* edit = ownerEdit();
  if (Button != mbLeft || !edit) return;
  // Noted before ClosePopup resets the state. The click that ends this same press is then
  // swallowed, since it would otherwise open the popup again right after it was closed here.
  swallowNextClick_ = edit->PopupShown();
  if (edit->PopupShown()) {
    edit->ClosePopup(edit->AttachedPopup(), acceptOnClose_);
  } else if (edit->TabStop() && edit->CanFocus() && GetFocus() != edit->Handle()) {
    edit->SetFocus();
  }
}

void TJvEditButton::Click() {
  if (swallowNextClick_) {
    // Only one click is swallowed; the next press sets the flag afresh.
    swallowNextClick_ = false;
    return;
  }
  TJvImageSpeedButton::Click();
}

// Counts above 5 are cut to 5, so 8 becomes 5; smaller values, 0 included, pass unchanged.
void TJvEditButton::SetNumGlyphs(Byte Value) { TJvImageSpeedButton::SetNumGlyphs(std::min<Byte>(Value, 5)); }

// Nonzero marks the message as handled, and no inherited handler runs, so a right click on the
// button brings up no menu from here.
void TJvEditButton::WMContextMenu(TMessage& Message) { Message.Result = 1; }

void TJvEditButton::Paint() {
  if (JvThemesActive() && themedArrow_) {
    // The order of the tests sets the priority: disabled wins over pressed, and pressed over hot.
    TThemedComboBox detail = tcDropDownButtonNormal;
    if (!Enabled()) detail = tcDropDownButtonDisabled;
    else if (DrawState() == sdsDown || DrawState() == sdsExclusive) detail = tcDropDownButtonPressed;
    else if (MouseInside() || Pressing()) detail = tcDropDownButtonHot;
    ThemeServices()->DrawElement(Canvas()->Handle(), ThemeServices()->GetElementDetails(detail), ClientRect());
    return;
  }
  TJvImageSpeedButton::Paint();
  if (JvThemesActive() || DrawState() == sdsDown) return;
  // The line that parts the button from the text.
  TCanvas* canvas = Canvas();
  // LineTo leaves out its end point. With a height of 17 the first line covers rows 0 to 15 in
  // column 0, and the highlight covers rows 1 to 14 in column 1.
  canvas->Pen()->SetColor(NewStyleControls ? clBtnFace : clBtnShadow);
  canvas->MoveTo(0, 0);
  canvas->LineTo(0, Height() - 1);
  canvas->Pen()->SetColor(clBtnHighlight);
  canvas->MoveTo(1, 1);
  canvas->LineTo(1, Height() - 2);
}

void TJvEditButton::PaintContent(TCanvas* Canvas, const TRect& Rect, bool PopupMark, TSpeedButtonDrawState State,
                                 const TPoint& Offset) {
  if (!Images() || ImageIndex() < 0) {
    // The glyph alone: an edit's button has no caption and no drop-down mark.
    ButtonGlyph()->DrawAll(Canvas, Rect, Offset, "", Layout(), Margin(), Spacing(), false, State, 0);
    return;
  }
  TJvImageSpeedButton::PaintContent(Canvas, Rect, PopupMark, State, Offset);
}

// =======================================================================================
// Action link
// =======================================================================================

TJvCustomComboEditActionLink::TJvCustomComboEditActionLink(TObject* AClient) : TWinControlActionLink(AClient) {
  // A virtual call made in the base constructor cannot reach this class's override, so the client
  // is assigned again here; without this edit_ would stay unset.
  AssignClient(AClient);
}

// For a client that is not a combo edit edit_ becomes null. The tests for hint, image, handler and
// shortcut check it, and the setters rely on those tests before they use it.
void TJvCustomComboEditActionLink::AssignClient(TObject* AClient) {
  TWinControlActionLink::AssignClient(AClient);
  edit_ = dynamic_cast<TJvCustomComboEdit*>(AClient);
}

bool TJvCustomComboEditActionLink::IsCaptionLinked() { return false; }

// The hint counts as linked only while the edit's button hint equals the action's. SetHint runs
// this test before it writes, so a hint set by hand on the edit is not overwritten. Image index,
// shortcut and handler follow the same scheme.
bool TJvCustomComboEditActionLink::IsHintLinked() {
  TCustomAction* action = CustomAction();
  return TActionLink::IsHintLinked() && action && edit_ && edit_->ButtonHint() == action->Hint();
}

bool TJvCustomComboEditActionLink::IsImageIndexLinked() {
  TCustomAction* action = CustomAction();
  return TActionLink::IsImageIndexLinked() && action && edit_ && edit_->ImageIndex() == action->ImageIndex();
}

bool TJvCustomComboEditActionLink::IsOnExecuteLinked() {
  // The handlers' code is compared: the edit's handler may be bound to another object.
  return TActionLink::IsOnExecuteLinked() && Action() && edit_ &&
         edit_->OnButtonClick().AsMethod().Code == Action()->OnExecute().AsMethod().Code;
}

bool TJvCustomComboEditActionLink::IsShortCutLinked() {
  TCustomAction* action = CustomAction();
  return TActionLink::IsShortCutLinked() && action && edit_ && edit_->ClickKey() == action->ShortCut();
}

void TJvCustomComboEditActionLink::SetHint(const std::string& Value) {
  if (IsHintLinked()) edit_->SetButtonHint(Value);
}

void TJvCustomComboEditActionLink::SetImageIndex(Integer Value) {
  if (IsImageIndexLinked()) edit_->SetImageIndex(Value);
}

void TJvCustomComboEditActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) edit_->SetOnButtonClick(Value);
}

// The action's shortcut becomes the edit's click key, which KeyDown compares with the pressed key.
void TJvCustomComboEditActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) edit_->SetClickKey(Value);
}

// =======================================================================================
// Suggestions
// =======================================================================================

RTL_BEGIN_CLASS(TAutoCompleteSource)
b.Interface<IJvEnumString>();
RTL_END_CLASS

TAutoCompleteSource::TAutoCompleteSource(TJvCustomComboEdit* AEdit, Integer AIndex) : edit_(AEdit), index_(AIndex) {}

// Reads the edit's current list on each call, so changes to the list show at once. With 3 items,
// index_ at 2 and Count 5, one string is handed out, index_ becomes 3 and the result is S_FALSE.
// The caller frees the strings with CoTaskMemFree.
HRESULT STDMETHODCALLTYPE TAutoCompleteSource::Next(ULONG Count, LPOLESTR* Items, ULONG* Fetched) {
  if (!Items) return E_FAIL;
  TStrings* items = edit_->SuggestionItems();
  ULONG fetched = 0;
  while (fetched < Count && index_ < items->Count()) {
    const std::string text = items->Strings(index_);
    // The count includes the terminating zero, and a text never needs more wide characters than it
    // has bytes. For "abc" this is 4 characters, thus 8 bytes.
    const int chars = static_cast<int>(text.size()) + 1;
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(static_cast<SIZE_T>(chars) * 2));
    if (!copy) {
      // Nothing is handed out when a copy cannot be made: the caller owns no strings.
      for (ULONG i = 0; i < fetched; ++i) CoTaskMemFree(Items[i]);
      // The position goes back as well, so a repeated call starts with the same string.
      index_ -= static_cast<Integer>(fetched);
      return E_OUTOFMEMORY;
    }
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), chars, copy, chars);
    Items[fetched++] = copy;
    ++index_;
  }
  if (Fetched) *Fetched = fetched;
  return fetched == Count ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE TAutoCompleteSource::Skip(ULONG Count) {
  const Integer count = edit_->SuggestionItems()->Count();
  // The sum is made in 64 bits because Count may be as large as a ULONG allows. With 3 items and
  // index_ 1, Skip(2) ends at 3 with S_OK, while Skip(3) would reach 4, so it stops at 3 with
  // S_FALSE.
  const Int64 next = static_cast<Int64>(index_) + Count;
  if (next > count) {
    index_ = count;
    return S_FALSE;
  }
  index_ = static_cast<Integer>(next);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAutoCompleteSource::Reset() {
  index_ = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAutoCompleteSource::Clone(IEnumString** Enum) {
  if (!Enum) return E_POINTER;
  *Enum = nullptr;
  // No exception may cross a COM call, so it is turned into an error code, and the result is still
  // null then. On success the copy starts at the current position and carries one reference for
  // the caller.
  try {
    auto* copy = new TAutoCompleteSource(edit_, index_);
    copy->_AddRef();
    *Enum = copy->AsEnumString();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// =======================================================================================
// Combo edit
// =======================================================================================

RTL_BEGIN_CLASS(TJvCustomComboEdit)
b.Message(CM_JVDEFERREDCLOSE, &TJvCustomComboEdit::CMDeferredClose);
b.Message(CM_CTL3DCHANGED, &TJvCustomComboEdit::CMCtl3DChanged);
b.Message(CM_CANCELMODE, &TJvCustomComboEdit::CMCancelMode);
b.Message(CM_WANTSPECIALKEY, &TJvCustomComboEdit::CMWantSpecialKey);
b.Message(CM_BIDIMODECHANGED, &TJvCustomComboEdit::CMBiDiModeChanged);
b.Message(CM_ENTER, &TJvCustomComboEdit::CMEnter);
b.Message(CN_CTLCOLOREDIT, &TJvCustomComboEdit::CNCtlColorEdit);
b.Message(WM_PAINT, &TJvCustomComboEdit::WMPaint);
b.Message(WM_NCCALCSIZE, &TJvCustomComboEdit::WMNCCalcSize);
b.Message(WM_NCPAINT, &TJvCustomComboEdit::WMNCPaint);
b.Message(WM_NCHITTEST, &TJvCustomComboEdit::WMNCHitTest);
b.Message(WM_CUT, &TJvCustomComboEdit::WMCut);
b.Message(WM_PASTE, &TJvCustomComboEdit::WMPaste);
b.Message(WM_LBUTTONDOWN, &TJvCustomComboEdit::WMLButtonDown);
RTL_END_CLASS

TJvCustomComboEdit::TJvCustomComboEdit(TComponent* AOwner) : TJvExCustomMaskEdit(AOwner) {
  // Each edit holds COM for its thread while it lives (the shell's auto-complete objects).
  comInitialized_ = SUCCEEDED(CoInitialize(nullptr));
  SetHeight(21);
  controlStyle_.Include(csCaptureMouse);
  suggestionItems_.reset(new TStringList());

  // The host is a child window of the edit that carries the button. Its alCustom alignment sends
  // its placement through CustomAlignPosition, and the button fills it by alClient.
  buttonHost_ = New<TWinControl>(this);
  buttonHost_->SetControlStyle(buttonHost_->ControlStyle() + TControlStyle{csReplicatable});
  buttonHost_->SetBounds(0, 0, 21, 17);
  buttonHost_->SetVisible(true);
  buttonHost_->SetParent(this);
  buttonHost_->SetAlign(alCustom);

  button_ = New<TJvEditButton>(this);
  button_->SetBounds(0, 0, 21, 17);
  button_->SetVisible(true);
  button_->SetParent(buttonHost_);
  button_->SetAlign(alClient);
  button_->SetOnClick(TNotifyEvent(this, &TJvCustomComboEdit::HandleEmbeddedButtonClick));

  // The class library's key-down slot: the group is emptied before the published event.
  TWinControl::SetOnKeyDown(TKeyEvent(this, &TJvCustomComboEdit::hookedKeyDown));
}

TJvCustomComboEdit::~TJvCustomComboEdit() {
  // An exception that left a destructor would end the program, so a failure while closing the
  // popup is dropped.
  try {
    ClosePopup(this, false);
  } catch (...) {
  }
  // COM objects have to go before COM is closed for the thread. The lists of TJvFileDirEdit are
  // gone by now, because a derived destructor runs first.
  releaseAutoCompleteObject();
  // Only a successful CoInitialize is balanced. S_FALSE, meaning that COM was already running on
  // the thread, counts as success and needs its CoUninitialize too.
  if (comInitialized_) CoUninitialize();
}

// --- The button.

bool TJvCustomComboEdit::ButtonFlat() const { return button_->Flat(); }

void TJvCustomComboEdit::SetButtonFlat(bool Value) {
  button_->SetFlat(Value);
  // With themes on, flatness decides whether the theme or a bitmap draws the arrow, so the glyph
  // has to be chosen again.
  if (JvThemesActive() && imageKind_ == ikDropDown) RefreshButtonGlyph();
}

std::string TJvCustomComboEdit::ButtonHint() const { return button_->Hint(); }

void TJvCustomComboEdit::SetButtonHint(const std::string& Value) { button_->SetHint(Value); }

bool TJvCustomComboEdit::ShowButton() const { return buttonHost_->Visible(); }

// For a hidden button this is the width it will have when shown again, not 0.
Integer TJvCustomComboEdit::ButtonWidth() const { return ShowButton() ? button_->Width() : hiddenButtonWidth_; }

void TJvCustomComboEdit::SetButtonWidth(Integer Value) {
  // While the form loads, the width is only noted, and Loaded applies it. A width that arrives
  // here is an explicit one, so it is no longer marked as the arrow's own.
  if (ComponentState().Contains(csLoading)) {
    pendingButtonWidth_ = Value;
    pendingFixedWidth_ = false;
    return;
  }
  // The width of a hidden button is only remembered. SetShowButton therefore makes the host
  // visible before it calls this method.
  if (!ShowButton()) {
    hiddenButtonWidth_ = Value;
    return;
  }
  if (Value == ButtonWidth()) return;
  // A width below 2 hides the button. The old width is read before hiding, because afterwards
  // ButtonWidth returns the remembered value: hiding a 21 pixel button stores 21, and
  // SetShowButton(true) brings back 21.
  if (Value < 2) {
    hiddenButtonWidth_ = ButtonWidth();
    buttonHost_->SetVisible(false);
  } else {
    buttonHost_->SetVisible(true);
  }
  // During creation the sizes are set directly, without the limit test and without making the
  // window again. TJvFileDirEdit::AfterConstruction relies on this for its default picture.
  if (ControlState().Contains(csCreating)) {
    buttonHost_->SetWidth(Value);
    button_->SetWidth(Value);
    button_->SetControlStyle(button_->ControlStyle() - TControlStyle{csFixedWidth});
  } else {
    // A button as wide as the edit or wider would leave no room for text, so such a value is not
    // applied to the sizes.
    const Integer limit = Parent() ? ClientWidth() : Width();
    if (Value >= limit) return;
    // The host keeps its right edge.
    buttonHost_->SetBounds(buttonHost_->Left() + buttonHost_->Width() - Value, buttonHost_->Top(), Value,
                           buttonHost_->Height());
    button_->SetWidth(Value);
    // A new width drops csFixedWidth. SetImageKind and Loaded set it again after their call when
    // the width is the arrow's own.
    button_->SetControlStyle(button_->ControlStyle() - TControlStyle{csFixedWidth});
    // The new window passes through CreateWnd, which aligns the host and sets the text rectangle
    // for the new width.
    if (HandleAllocated()) RecreateWnd();
  }
  RefreshButtonGlyph();
}

bool TJvCustomComboEdit::IsButtonWidthStored() {
  // The width the picture alone would give; only a width that differs from it is stored. With the
  // shared 14 pixel pictures it is max(14 + 6, 21) = 21.
  Integer natural = 21;
  if (imageKind_ == ikDefault) {
    TCustomImageList* images = DefaultImages();
    if (images && DefaultImageIndex() >= 0) natural = std::max<Integer>(images->Width() + 6, 21);
  } else if (imageKind_ == ikDropDown) {
    natural = GetSystemMetrics(SM_CXVSCROLL);
  }
  return ButtonWidth() != natural;
}

void TJvCustomComboEdit::SetShowButton(bool Value) {
  if (Value) {
    buttonHost_->SetVisible(true);
    SetButtonWidth(hiddenButtonWidth_);
  } else {
    SetButtonWidth(0);
  }
}

TBitmap* TJvCustomComboEdit::Glyph() const { return button_->Glyph(); }

void TJvCustomComboEdit::SetGlyph(TBitmap* Value) {
  // The kind changes first, because switching to ikCustom puts the edit's images, index and glyph
  // count on the button; the new glyph then comes on top of them.
  SetImageKind(ikCustom);
  button_->SetGlyph(Value);
  numGlyphs_ = button_->NumGlyphs();
}

// For the arrow and the ellipsis the button itself is set to one glyph, so the count meant for a
// custom picture is kept in numGlyphs_ and reported from there.
Integer TJvCustomComboEdit::NumGlyphs() const { return imageKind_ == ikCustom ? button_->NumGlyphs() : numGlyphs_; }

void TJvCustomComboEdit::SetNumGlyphs(Integer Value) {
  numGlyphs_ = Value;
  if (imageKind_ == ikCustom) button_->SetNumGlyphs(static_cast<Byte>(std::clamp<Integer>(Value, 0, 255)));
}

void TJvCustomComboEdit::SetImageKind(TJvImageKind Value) {
  if (imageKind_ == Value) return;
  imageKind_ = Value;
  RefreshButtonGlyph();
  switch (imageKind_) {
    case ikDefault: {
      TCustomImageList* images = DefaultImages();
      const Integer index = DefaultImageIndex();
      button_->SetImages(images);
      button_->SetImageIndex(index);
      // The button only grows here. Pictures 14 wide ask for 20, so a button of 21 keeps its
      // width, while pictures 24 wide make it 30.
      if (images && index >= 0) SetButtonWidth(std::max<Integer>(images->Width() + 6, ButtonWidth()));
      break;
    }
    case ikDropDown:
      if (!ComponentState().Contains(csLoading)) {
        // The width is set before the style bit, since SetButtonWidth clears csFixedWidth.
        SetButtonWidth(GetSystemMetrics(SM_CXVSCROLL));
        button_->SetControlStyle(button_->ControlStyle() + TControlStyle{csFixedWidth});
      } else if (pendingButtonWidth_ == -1 || pendingFixedWidth_) {
        // Only a width the form did not store (or the arrow's own) follows the arrow.
        pendingButtonWidth_ = GetSystemMetrics(SM_CXVSCROLL);
        pendingFixedWidth_ = true;
      }
      break;
    case ikCustom:
      // The other kinds may have changed the button's list, index and glyph count, so all three
      // come back from the edit's own fields.
      button_->SetImages(images_);
      button_->SetImageIndex(imageIndex_);
      button_->SetNumGlyphs(numGlyphs_);
      break;
    case ikEllipsis: break;
  }
}

void TJvCustomComboEdit::SetImageIndex(TImageIndex Value) {
  // The index is kept for every kind, but it reaches the button only for ikCustom; SetImageKind
  // hands it over on a later switch.
  imageIndex_ = Value;
  if (imageKind_ == ikCustom) button_->SetImageIndex(Value);
}

bool TJvCustomComboEdit::IsImageIndexStored() { return !ActionLink() || !ActionLink()->IsImageIndexLinked(); }

void TJvCustomComboEdit::SetImages(TCustomImageList* Value) {
  if (images_ == Value) return;
  // The free notification follows the list, so that Notification can drop images_ when the list is
  // destroyed. Setting null also resets the image index to -1.
  if (images_) images_->RemoveFreeNotification(this);
  images_ = Value;
  if (images_) images_->FreeNotification(this);
  else SetImageIndex(-1);
  if (imageKind_ == ikCustom) button_->SetImages(images_);
}

void TJvCustomComboEdit::RefreshButtonGlyph() {
  // A hidden button gets no picture now; SetButtonWidth calls this again once the button shows.
  if (!ShowButton()) return;
  if (imageKind_ == ikDropDown || imageKind_ == ikEllipsis) {
    // An index below 0 makes PaintContent draw the glyph instead of a picture from an image list.
    button_->SetImageIndex(-1);
    button_->SetNumGlyphs(1);
  }
  button_->SetThemedArrow(imageKind_ == ikDropDown);
  if (imageKind_ == ikDropDown) {
    // With a non-flat themed button, TJvEditButton::Paint draws the whole arrow button, so the
    // glyph is emptied. In the other cases SetThemedArrow(false) returns painting to the normal
    // path with the system's bitmap.
    if (JvThemesActive() && !button_->Flat()) {
      // The theme draws the arrow.
      TBitmap empty;
      button_->SetGlyph(&empty);
    } else {
      button_->SetThemedArrow(false);
      TBitmap arrow;
      arrow.SetHandle(LoadBitmapA(nullptr, MAKEINTRESOURCEA(kObmCombo)));
      button_->SetGlyph(&arrow);
    }
  } else if (imageKind_ == ikEllipsis) {
    std::unique_ptr<TBitmap> dots(MakeEllipsisBitmap(ButtonWidth()));
    button_->SetGlyph(dots.get());
  }
  button_->Invalidate();
}

// Draws three dots of 2 by 2 pixels and returns a bitmap the caller must free. For a button of 21
// the width is 15, s is clamped from 4 to 3 and x is (15 - 6 - 6) / 2 = 1, so the dots start at 1,
// 6 and 11. The bitmap is at least 1 pixel wide, even for a very narrow button.
TBitmap* MakeEllipsisBitmap(Integer ButtonWidth) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetMonochrome(true);
  const Integer width = std::max<Integer>(1, ButtonWidth - 6);
  bitmap->SetWidth(width);
  bitmap->SetHeight(4);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, width, 4));
  const Integer s = std::clamp<Integer>((width - 6) / 2, 1, 3);
  const Integer x = (width - 6 - 2 * s) / 2;
  canvas->Brush()->SetColor(clBlack);
  for (Integer left : {x, x + s + 2, x + 2 * s + 4}) canvas->FillRect(Rect(left, 1, left + 2, 3));
  return bitmap.release();
}

TCustomImageList* TJvCustomComboEdit::SharedDefaultImages() {
  // Made at first use and without an owner, so no edit frees it; Finalize does. Pictures added to
  // it have to be 14 by 12.
  if (!sharedDefaultImages) {
    sharedDefaultImages = New<TImageList>(nullptr);
    sharedDefaultImages->SetWidth(14);
    sharedDefaultImages->SetHeight(12);
  }
  return sharedDefaultImages;
}

// --- Editing.

void TJvCustomComboEdit::applyWindowReadOnly() { TCustomEdit::SetReadOnly(readOnly_ || !directInput_); }

void TJvCustomComboEdit::SetDirectInput(bool Value) {
  // The window is read-only when either readOnly_ is set or direct input is off. Both wishes stay
  // in their own fields, so applyWindowReadOnly can work out the state again after a popup has
  // locked the window for a while.
  directInput_ = Value;
  applyWindowReadOnly();
}

void TJvCustomComboEdit::SetReadOnly(bool Value) {
  if (readOnly_ == Value) return;
  readOnly_ = Value;
  applyWindowReadOnly();
}

void TJvCustomComboEdit::SetAlignment(TAlignment Value) {
  if (alignment_ == Value) return;
  alignment_ = Value;
  // The alignment is a window style set in CreateParams, so a new window is needed for it to take
  // effect.
  RecreateWnd();
}

void TJvCustomComboEdit::SetClipboardCommands(TJvClipboardCommands Value) {
  // For a read-only edit any command besides copy reduces the set to copy alone: {caCopy, caPaste}
  // becomes {caCopy}. An empty set stays empty.
  if (ReadOnly() && !(Value - TJvClipboardCommands{caCopy}).Empty()) Value = TJvClipboardCommands{caCopy};
  TJvExCustomMaskEdit::SetClipboardCommands(Value);
}

void TJvCustomComboEdit::SetDisabledColor(TColor Value) {
  if (disabledColor_ == Value) return;
  disabledColor_ = Value;
  // The colour is used only while the edit is disabled, so an enabled one need not repaint.
  if (!Enabled()) Invalidate();
}

void TJvCustomComboEdit::SetDisabledTextColor(TColor Value) {
  if (disabledTextColor_ == Value) return;
  disabledTextColor_ = Value;
  if (!Enabled()) Invalidate();
}

void TJvCustomComboEdit::SetGroupIndex(Integer Value) {
  groupIndex_ = Value;
  ClearGroupSiblings();
}

void TJvCustomComboEdit::ClearGroupSiblings() {
  // An index of -1 means no group. The siblings are the combo edits of the same owner with the
  // same index; SetText on them passes through none of the places that call this method, so they
  // do not empty this edit in return.
  if (groupIndex_ == -1 || !Owner()) return;
  TComponent* owner = Owner();
  for (Integer i = 0; i < owner->ComponentCount(); ++i) {
    auto* other = dynamic_cast<TJvCustomComboEdit*>(owner->Components(i));
    // Edits with equal names are passed over, which includes the case that neither has a name.
    if (!other || other == this || other->Name() == Name() || other->GroupIndex() != groupIndex_) continue;
    other->SetText("");
  }
}

void TJvCustomComboEdit::Change() {
  // While the popup shows, a text change goes to PopupChange and not to the inherited change
  // handling. ClosePopup clears the flag before it applies a value for this reason.
  if (popupShown_) PopupChange();
  else DoInheritedChange();
}

void TJvCustomComboEdit::DoInheritedChange() { TJvExCustomMaskEdit::Change(); }

// --- Layout.

Integer TJvCustomComboEdit::MinimumHeight() {
  Integer h = fontHeight(Font());
  // With a text height of 13 and a border of 1, a single border gives 13 + 4 + 1 = 18.
  if (BorderStyle() == bsSingle) h += GetSystemMetrics(SM_CYBORDER) * 4 + 1;
  return h;
}

void TJvCustomComboEdit::growToFontHeight() {
  const Integer b = GetSystemMetrics(SM_CYBORDER);
  Integer allowance;
  // With a text height of 13 and a border of 1, a 3D edit grows to 21 and a flat one to 19. The
  // height is only raised, never lowered, so a taller edit keeps its size.
  if (NewStyleControls) allowance = Ctl3D() ? b * 8 : b * 6;
  else allowance = b * 4 + std::min(systemFontHeight(), fontHeight(Font())) / 4;
  const Integer wanted = fontHeight(Font()) + allowance;
  if (Height() < wanted) SetHeight(wanted);
}

TRect TJvCustomComboEdit::buttonHostBounds() {
  const Integer w = button_->Width();
  const bool single = BorderStyle() == bsSingle;
  // The host sits in client coordinates while Width is the outer width, so both frame sides are
  // taken off. For an edit 120 wide and a button of 21, the themed 3D frame of 1 pixel per side
  // gives 97 to 118, and the classic edge of 2 gives 95 to 116.
  if (!NewStyleControls || !single) return Rect(Width() - w, 0, Width(), Height());
  if (JvThemesActive()) {
    if (Ctl3D()) return Rect(Width() - w - 2, 0, Width() - 2, Height() - 2);
    return Rect(Width() - w - 1, 1, Width() - 1, Height() - 1);
  }
  if (Ctl3D()) return Rect(Width() - w - 4, 0, Width() - 4, Height() - 4);
  return Rect(Width() - w - 2, 2, Width() - 2, Height() - 2);
}

void TJvCustomComboEdit::CustomAlignPosition(TControl* Control, Integer& NewLeft, Integer& NewTop,
                                             Integer& NewWidth, Integer& NewHeight, TRect& AlignRect,
                                             const TAlignInfo& AlignInfo) {
  if (Control != buttonHost_) {
    TJvExCustomMaskEdit::CustomAlignPosition(Control, NewLeft, NewTop, NewWidth, NewHeight, AlignRect, AlignInfo);
    return;
  }
  // The proposed position is ignored; the host's place follows from the button's width and the
  // border alone.
  const TRect r = buttonHostBounds();
  NewLeft = r.left;
  NewTop = r.top;
  NewWidth = r.right - r.left;
  NewHeight = r.bottom - r.top;
}

void TJvCustomComboEdit::ReserveButtonSpace(Integer& LeftMargin, Integer& RightMargin) {
  RightMargin += buttonHost_->Width() + 2;
}

void TJvCustomComboEdit::UpdateEditRect() {
  // Both cases are made up for later: Loaded and CreateWnd call this method again.
  if (ComponentState().Contains(csLoading) || !HandleAllocated()) return;
  growToFontHeight();
  Integer left = 0, right = 0, top = 0;
  const bool single = BorderStyle() == bsSingle;
  if (JvThemesActive()) {
    if (single && Ctl3D()) {
      left = 1;
      top = 1;
      right = 1;
    } else if (single) {
      left = 3;
      right = -1;
    }
  } else if (single && Ctl3D()) {
    top = 2;
  }
  ReserveButtonSpace(left, right);
  // With a themed 3D edit 120 wide and a host of 21, right is 1 + 21 + 2 = 24 and the text ends at
  // 120 - 24 - 3 = 93, clear of the host that starts at 97.
  RECT r = {left, top, Width() - right - 3, ClientHeight() - 1};
  // This message works only on multi-line edits and does not repaint, so RefreshLayout invalidates
  // afterwards.
  SendMessageA(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TJvCustomComboEdit::RefreshLayout() {
  // The host is placed first, because the text rectangle is computed from its width.
  Realign();
  AdjustButtonLayout();
  UpdateEditRect();
  Invalidate();
}

void TJvCustomComboEdit::NotifyBoundsChanged() {
  TJvExCustomMaskEdit::NotifyBoundsChanged();
  if (ComponentState().Contains(csLoading)) return;
  const Integer minimum = MinimumHeight();
  if (Height() < minimum) {
    // The new height brings another bounds notification, and that one does the layout; going on
    // here would only repeat it.
    SetHeight(minimum);
    return;
  }
  AdjustButtonLayout();
  UpdateEditRect();
}

// --- Window.

void TJvCustomComboEdit::CreateParams(TCreateParams& Params) {
  TJvExCustomMaskEdit::CreateParams(Params);
  // Multi-line, so that the formatting rectangle can leave room for the button.
  Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
  // The alignment bits are cleared first so that exactly one alignment remains.
  Params.Style &= ~static_cast<DWORD>(ES_LEFT | ES_RIGHT | ES_CENTER);
  switch (alignment_) {
    case taRightJustify: Params.Style |= ES_RIGHT; break;
    case taCenter: Params.Style |= ES_CENTER; break;
    default: Params.Style |= ES_LEFT; break;
  }
}

void TJvCustomComboEdit::CreateWnd() {
  TJvExCustomMaskEdit::CreateWnd();
  // The host's place depends on the border the new window has.
  Realign();
  AdjustButtonLayout();
  UpdateEditRect();
  // Auto-complete is bound to a window handle, so each new window needs a new object;
  // BindAutoComplete releases the old one.
  if (!autoCompleteOptions_.Empty()) {
    BindAutoComplete();
    ApplyAutoCompleteOptions();
  }
}

void TJvCustomComboEdit::Loaded() {
  TJvExCustomMaskEdit::Loaded();
  if (pendingButtonWidth_ != -1) {
    const Integer width = pendingButtonWidth_;
    const bool fixed = pendingFixedWidth_;
    // Reset before the call, so the noted width is applied only once. The inherited Loaded has
    // ended the loading state by now, so SetButtonWidth applies the width instead of noting it
    // again.
    pendingButtonWidth_ = -1;
    SetButtonWidth(width);
    if (fixed) button_->SetControlStyle(button_->ControlStyle() + TControlStyle{csFixedWidth});
  }
  AdjustButtonLayout();
  UpdateEditRect();
}

void TJvCustomComboEdit::readGlyphKind(TReader* Reader) {
  // The position in this table is cast to the image kind, so the order has to follow that
  // enumeration. An unknown name changes nothing.
  static const char* const names[] = {"gkCustom", "gkDefault", "gkDropDown", "gkEllipsis"};
  const std::string ident = Reader->ReadIdent();
  for (int i = 0; i < 4; ++i)
    if (SameText(ident, names[i])) SetImageKind(static_cast<TJvImageKind>(i));
}

void TJvCustomComboEdit::readCtl3D(TReader* Reader) { SetCtl3D(Reader->ReadBoolean()); }

void TJvCustomComboEdit::DefineProperties(TFiler* Filer) {
  TJvExCustomMaskEdit::DefineProperties(Filer);
  // Names of earlier versions, read but never written.
  Filer->DefineProperty("GlyphKind", [this](TReader* r) { readGlyphKind(r); }, nullptr, false);
  Filer->DefineProperty("Ctl3D", [this](TReader* r) { readCtl3D(r); }, nullptr, false);
}

void TJvCustomComboEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TJvExCustomMaskEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Going through SetImages also takes the list off the button and resets the index, so neither
  // keeps a pointer to the destroyed list.
  if (AComponent == images_) SetImages(nullptr);
  if (AComponent == popup_) popup_ = nullptr;
}

void TJvCustomComboEdit::NotifyEnabledChanged() {
  TJvExCustomMaskEdit::NotifyEnabledChanged();
  Invalidate();
  button_->SetEnabled(Enabled());
  if (onEnabledSwitch_) onEnabledSwitch_(this);
}

void TJvCustomComboEdit::NotifyFontChanged() {
  TJvExCustomMaskEdit::NotifyFontChanged();
  if (HandleAllocated()) UpdateEditRect();
}

void TJvCustomComboEdit::CMCtl3DChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  RefreshLayout();
}

// --- Focus and keys.

void TJvCustomComboEdit::HandleFocusGained(HWND PreviousWindow) {
  TJvExCustomMaskEdit::HandleFocusGained(PreviousWindow);
  editFocused_ = true;
  ShowEditCaret();
}

void TJvCustomComboEdit::HandleFocusLost(HWND NextWindow) {
  TJvExCustomMaskEdit::HandleFocusLost(NextWindow);
  editFocused_ = false;
  // The close is posted, because ClosePopup moves the focus itself and must not do so in the
  // middle of a focus change. The popup stays open when the focus goes to it or to a window inside
  // it.
  if (popup_ && NextWindow != WindowHandle() && !isInPopup(NextWindow)) PostDeferredClose(false);
}

bool TJvCustomComboEdit::isInPopup(HWND Window) {
  // A null window, as when the focus leaves for another program, counts as outside the popup.
  if (!popup_ || !popup_->HandleAllocated() || !Window) return false;
  return Window == popup_->WindowHandle() || IsChild(popup_->WindowHandle(), Window);
}

void TJvCustomComboEdit::ShowEditCaret() {
  if (!HandleAllocated()) return;
  // CreateCaret replaces the caret the window had, so calling this repeatedly is harmless. Bold
  // text gets a caret 2 pixels wide.
  const Integer width = Font()->Style().Contains(fsBold) ? 2 : 1;
  CreateCaret(WindowHandle(), nullptr, width, fontHeight(Font()));
  ShowCaret(WindowHandle());
}

// Entry by mouse selects nothing, so the click can place the caret, and an edit without direct
// input is not selected either.
void TJvCustomComboEdit::CMEnter(TCMEnter& Message) {
  // The multi-line window does not select its text on entry by itself.
  if (AutoSelect() && !ControlState().Contains(csLButtonDown) && directInput_) SelectAll();
  INHERITED_MESSAGE(Message);
}

void TJvCustomComboEdit::hookedKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  ClearGroupSiblings();
  if (onKeyDownOwn_) onKeyDownOwn_(Sender, Key, Shift);
}

void TJvCustomComboEdit::KeyDown(Word& Key, TShiftState Shift) {
  ClearGroupSiblings();
  // Ctrl+Tab and Ctrl+Enter belong to the form. The key is set to 0 so that the multi-line window
  // does not use it as well.
  if ((Key == VK_TAB || Key == VK_RETURN) && Shift.Contains(ssCtrl)) {
    if (TCustomForm* form = GetParentForm(this)) FormKeys::keyDown(form, Key, Shift);
    Key = 0;
    return;
  }
  TJvExCustomMaskEdit::KeyDown(Key, Shift);
  // Tested after the inherited handling, because a key handler may have used up the key by setting
  // it to 0. ButtonWidth reports the remembered width of a hidden button, so the click key works
  // for that too.
  if (Key != 0 && ButtonWidth() > 0 && ShortCut(Key, Shift) == clickKey_) {
    HandleEmbeddedButtonClick(this);
    Key = 0;
  }
}

void TJvCustomComboEdit::KeyPress(char& Key) {
  TCustomForm* form = GetParentForm(this);
  if (Key == '\r' || Key == 27 || (Key == '\n' && popupShown_)) {
    // While the popup shows, Enter accepts its value and Esc drops it, and the key goes no
    // further, so the form's default and cancel buttons do not act on it.
    if (popupShown_) {
      ClosePopup(popup_, Key != 27);
      Key = 0;
      return;
    }
    // The window is multi-line: Enter and Esc reach the form's default and cancel buttons
    // only from here.
    if (form) form->Perform(CM_DIALOGKEY, static_cast<unsigned char>(Key), 0);
    // Enter still reaches the key handlers but is then cleared, as the multi-line window would
    // insert a line break. Esc goes on to the normal handling below.
    if (Key == '\r') {
      TJvExCustomMaskEdit::KeyPress(Key);
      Key = 0;
      return;
    }
  }
  if (Key == '\t' || Key == '\n') {
    Key = 0;
    if (form) FormKeys::keyPress(form, Key);
    return;
  }
  TJvExCustomMaskEdit::KeyPress(Key);
}

void TJvCustomComboEdit::CMWantSpecialKey(TMessage& Message) {
  if (popupShown_ && Message.WParam == VK_TAB) {
    // Claims Tab for the edit, so that it arrives as a key for the popup instead of moving the
    // focus to the next control.
    Message.Result = 1;
    return;
  }
  INHERITED_MESSAGE(Message);
}

void TJvCustomComboEdit::WMCut(TMessage& Message) {
  // Without direct input, or when read-only, the message ends here and the text stays.
  if (directInput_ && !readOnly_) INHERITED_MESSAGE(Message);
}

void TJvCustomComboEdit::WMPaste(TMessage& Message) {
  if (!directInput_ || readOnly_) return;
  INHERITED_MESSAGE(Message);
  // A paste may come from a menu without any key press, so the group is emptied here as well as in
  // KeyDown.
  ClearGroupSiblings();
}

// --- The button's action.

void TJvCustomComboEdit::HandleEmbeddedButtonClick(TObject* Sender) {
  // The mouse click and the click key both arrive here. buttonAlwaysEnabled_ lets the action run
  // on a read-only edit, but ShowDropDown still makes its own read-only test.
  if (!readOnly_ || buttonAlwaysEnabled_) RunButtonAction();
}

void TJvCustomComboEdit::RunButtonAction() {
  if (onButtonClick_) onButtonClick_(this);
  // The state is read after the handler, which may itself have changed it.
  if (popupShown_) ClosePopup(popup_, true);
  else ShowDropDown(true);
}

// --- Popup.

void TJvCustomComboEdit::SetAttachedPopup(TWinControl* Value) {
  if (popup_ == Value) return;
  // The notification lets Notification clear popup_ when the popup is destroyed elsewhere. It is
  // removed from the old popup before the field changes.
  if (popup_) popup_->RemoveFreeNotification(this);
  popup_ = Value;
  if (popup_) popup_->FreeNotification(this);
}

Variant TJvCustomComboEdit::PopupValue() { return popupValue_; }

void TJvCustomComboEdit::SetPopupValue(const Variant& Value) { popupValue_ = Value; }

void TJvCustomComboEdit::ShowPopupAt(const TPoint& Origin) {
  popup_->SetBounds(Origin.x, Origin.y, popup_->Width(), popup_->Height());
  popup_->SetVisible(true);
  // SWP_NOACTIVATE leaves the activation alone while the popup comes to the top, so typing still
  // goes to the edit, whose WndProc passes the keys on.
  SetWindowPos(popup_->Handle(), HWND_TOP, Origin.x, Origin.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TJvCustomComboEdit::HidePopup() {
  if (popup_->HandleAllocated())
    SetWindowPos(popup_->WindowHandle(), nullptr, 0, 0, 0, 0,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  popup_->SetVisible(false);
}

void TJvCustomComboEdit::ShowDropDown(bool DisableEdit) {
  if ((readOnly_ && !popupWhenReadOnly_) || popupShown_) return;
  // BeforePopup may still supply the popup, so popup_ is tested only after it.
  BeforePopup();
  if (!popup_) return;
  RECT window;
  GetWindowRect(Handle(), &window);
  const TPoint p = Point(window.left, window.top);
  const TRect m = Screen->MonitorFromWindow(Handle())->BoundsRect();
  const Integer pw = popup_->Width(), ph = popup_->Height();
  Integer y = p.y + Height();
  // An edit 21 high at y 700 on a monitor that ends at 768 has no room below for a popup of 150:
  // 721 + 150 = 871, so it opens above at 550.
  if (y + ph > m.bottom) y = p.y - ph;
  Integer x;
  if (popupSide_ == 0) {
    // Side 0 lines up the right edges: an edit 120 wide at x 100 and a popup of 200 give x = 20.
    // If that lies beyond the monitor's left edge, the left edges are lined up instead.
    x = p.x + Width() - pw;
    if (x < m.left) x = p.x;
  } else {
    x = p.x;
    if (p.x + pw > m.right) x = p.x + Width() - pw;
  }
  if (x + pw > m.right) x = m.right - pw;
  // The left limit is applied last, so a popup wider than the monitor shows its left part.
  if (x < m.left) x = m.left;
  const std::string text = Text();
  // An empty edit gives the popup an empty variant and not an empty string.
  SetPopupValue(text.empty() ? Variant() : Variant(text));
  if (CanFocus()) SetFocus();
  ShowPopupAt(Point(x, y));
  // Set once the popup is on the screen; until then the key routing and ClosePopup treat it as
  // closed.
  popupShown_ = true;
  if (DisableEdit) {
    // Only the window is locked; readOnly_ keeps its value, so ClosePopup can undo this through
    // applyWindowReadOnly.
    TCustomEdit::SetReadOnly(true);
    HideCaret(Handle());
  }
  if (onPopupOpened_) onPopupOpened_(this);
}

void TJvCustomComboEdit::ClosePopup(TObject* Sender, bool Accept) {
  if (!popup_ || !popupShown_) return;
  // A control in the popup may still hold the mouse, so its capture is cancelled before the popup
  // disappears.
  if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  // The value is fetched while the popup is still up and applied only after it has closed.
  const Variant value = PopupValue();
  HidePopup();
  try {
    TCustomForm* form = GetParentForm(this);
    if (form && form->Visible() && CanFocus()) SetFocus();
    if (HandleAllocated() && GetFocus() == WindowHandle()) ShowEditCaret();
  } catch (...) {
    // The popup is closed whatever happened to the focus.
  }
  // Cleared before the value is applied, so that the resulting Change takes the ordinary path and
  // not PopupChange.
  popupShown_ = false;
  applyWindowReadOnly();
  Invalidate();
  if (Accept && AcceptsPopupValue(value) && !readOnly_) {
    ApplyPopupValue(value);
    if (HandleAllocated() && GetFocus() == WindowHandle()) SelectAll();
  }
  if (onPopupClosed_) onPopupClosed_(this);
}

void TJvCustomComboEdit::ApplyPopupValue(const Variant& Value) {
  const std::string text = VarToStr(Value);
  // An equal text is not set again, so choosing the present value neither raises a change nor
  // marks the edit as modified.
  if (Text() == text) return;
  SetText(text);
  SetModified(true);
  // Handlers run by the text change may have shown the popup again, so the flag is taken from what
  // is visible.
  popupShown_ = popup_ && popup_->Visible();
}

void TJvCustomComboEdit::PostDeferredClose(bool Accept) {
  // Accept travels as WParam 1 or 0 and CMDeferredClose reads it back. Without a window nothing is
  // posted.
  if (HandleAllocated()) PostMessageA(WindowHandle(), CM_JVDEFERREDCLOSE, Accept ? 1 : 0, 0);
}

void TJvCustomComboEdit::CMDeferredClose(TMessage& Message) { ClosePopup(this, Message.WParam != 0); }

void TJvCustomComboEdit::CMCancelMode(TMessage& Message) {
  auto* sender = reinterpret_cast<TControl*>(Message.LParam);
  // The button is left out because its own MouseDown closes the popup. Closing it here first would
  // make that press look like a request to open it. Controls inside the popup do not close it
  // either.
  if (popupShown_ && sender != this && sender != popup_ && sender != button_ &&
      !(popup_ && sender && popup_->ContainsControl(sender)))
    ClosePopup(popup_, false);
  INHERITED_MESSAGE(Message);
}

void TJvCustomComboEdit::CMBiDiModeChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (popup_) popup_->SetBiDiMode(BiDiMode());
}

void TJvCustomComboEdit::WMLButtonDown(TMessage& Message) {
  if (popup_ && popupShown_) {
    // A click into the text while the popup shows discards the popup's value and then acts as a
    // normal click.
    if (CanFocus()) SetFocus();
    ClosePopup(popup_, false);
  }
  INHERITED_MESSAGE(Message);
}

// Keys go to the active control when the popup is a form that has one, otherwise to the popup
// itself.
TWinControl* TJvCustomComboEdit::popupActiveControl() {
  if (auto* form = dynamic_cast<TCustomForm*>(popup_))
    if (form->ActiveControl()) return form->ActiveControl();
  return popup_;
}

void TJvCustomComboEdit::WndProc(TMessage& Message) {
  if (popupShown_ && popup_) {
    switch (Message.Msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYUP:
      case WM_CHAR:
      case WM_CONTEXTMENU: {
        // The popup's control has the first word on keys while it shows.
        if (TWinControl* target = popupActiveControl(); target && target->HandleAllocated()) {
          const LRESULT result = target->Perform(Message.Msg, Message.WParam, Message.LParam);
          // Only a nonzero result keeps the message from the edit; with 0 the edit handles the
          // same message as well.
          if (result != 0) {
            Message.Result = result;
            return;
          }
        }
        break;
      }
      default: break;
    }
  }
  TJvExCustomMaskEdit::WndProc(Message);
}

// --- Painting.

bool TJvCustomComboEdit::PaintBackground(TCanvas* Canvas, LPARAM Param) {
  // True reports the background as done, so nothing is painted while the control is being
  // destroyed.
  if (ComponentState().Contains(csDestroying)) return true;
  if (Enabled()) return TJvExCustomMaskEdit::PaintBackground(Canvas, Param);
  Canvas->Brush()->SetColor(disabledColor_);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(ClientRect());
  return true;
}

void TJvCustomComboEdit::WMPaint(TWMPaint& Message) {
  if (ComponentState().Contains(csDestroying)) return;
  if (Enabled()) {
    INHERITED_MESSAGE(Message);
    return;
  }
  // False means that nothing was painted, as for a focused edit, and the window then paints
  // itself.
  if (!PaintDisabledText(Text(), alignment_, reinterpret_cast<TMessage&>(Message), paintCanvas_, editFocused_,
                         disabledTextColor_, false))
    INHERITED_MESSAGE(Message);
}

// Paints the text by hand and returns true, or returns false to leave the work to the window.
// ACanvas is made on first use and kept by the caller between paints.
bool TJvCustomComboEdit::PaintDisabledText(const std::string& Text, TAlignment AAlignment, TMessage& Message,
                                           std::unique_ptr<TCanvas>& ACanvas, bool IsFocused, TColor TextColor,
                                           bool LeftAlign) {
  TAlignment alignment = AAlignment;
  if (UseRightToLeftAlignment()) {
    if (alignment == taLeftJustify) alignment = taRightJustify;
    else if (alignment == taRightJustify) alignment = taLeftJustify;
  }
  if (IsFocused && !ControlState().Contains(csPaintCopy)) {
    if (SysLocale.MiddleEast && UseRightToLeftReading() && HandleAllocated()) {
      LONG ex = GetWindowLongA(WindowHandle(), GWL_EXSTYLE);
      // Both direction bits are cleared and then set from the present state, so an earlier
      // alignment leaves nothing behind.
      ex &= ~static_cast<LONG>(WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR);
      if (alignment == taRightJustify) ex |= WS_EX_RIGHT;
      if (UseRightToLeftScrollBar()) ex |= WS_EX_LEFTSCROLLBAR;
      SetWindowLongA(WindowHandle(), GWL_EXSTYLE, ex);
    }
    return false;
  }
  if (!ACanvas) ACanvas = std::make_unique<TCanvas>();
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps{};
  // A DC in WParam comes from a caller that wants the image drawn there; BeginPaint and EndPaint
  // are used only when there is none.
  const bool began = dc == nullptr;
  if (began) dc = BeginPaint(Handle(), &ps);
  ACanvas->SetHandle(dc);
  ScopeExit endPaint([&] {
    // The canvas lets go of the DC before EndPaint ends its use, also when the painting raises.
    ACanvas->SetHandle(nullptr);
    if (began) EndPaint(WindowHandle(), &ps);
  });
  ACanvas->SetFont(Font());
  RECT formatting{};
  // This is the rectangle UpdateEditRect set, so the text drawn by hand stays clear of the button
  // as typed text does.
  SendMessageA(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&formatting));
  TRect r = Rect(formatting.left, formatting.top, formatting.right, formatting.bottom);
  if ((!NewStyleControls || !Ctl3D()) && BorderStyle() == bsSingle) {
    ACanvas->Brush()->SetColor(clWindowFrame);
    ACanvas->FrameRect(ClientRect());
  }
  const Integer textWidth = ACanvas->TextWidth(Text);
  Integer x = r.left;
  // With a rectangle from 1 to 93 and a text 40 wide, right alignment starts at 53 and centring at
  // (94 - 40) / 2 = 27.
  if (!LeftAlign && alignment == taRightJustify) x = r.right - textWidth;
  else if (!LeftAlign && alignment == taCenter) x = (r.left + r.right - textWidth) / 2;
  if (Enabled()) {
    ACanvas->Brush()->SetColor(Color());
    ACanvas->TextRect(r, x, r.top, Text);
  } else {
    // The background is erased in the same DC first; the clear brush below then keeps the text
    // output from painting over it.
    SendMessageA(Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const int saved = SaveDC(dc);
    {
      ScopeExit atEnd([&] { RestoreDC(dc, saved); });
      ACanvas->Brush()->SetStyle(bsClear);
      ACanvas->Font()->SetColor(TextColor);
      ACanvas->TextRect(r, x, r.top, Text);
    }
  }
  return true;
}

void TJvCustomComboEdit::CNCtlColorEdit(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (!NewStyleControls) return;
  TColor color = Font()->Color();
  // Disabled text turns grey unless the edit itself has that grey as its colour, where the text
  // would vanish. The colour is set after the inherited handler so that it prevails.
  if (!Enabled() && Color() != clGrayText) color = clGrayText;
  SetTextColor(reinterpret_cast<HDC>(Message.WParam), static_cast<COLORREF>(ColorToRGB(color)));
}

void TJvCustomComboEdit::WMNCCalcSize(TWMNCCalcSize& Message) {
  // The rectangle grows before the standard calculation takes off its 2 pixel edge. A width from 0
  // to 120 becomes -1 to 121 and ends as 1 to 119, which is the 1 pixel frame that
  // buttonHostBounds reckons with.
  if (JvThemesActive() && Ctl3D() && BorderStyle() == bsSingle) {
    // The themed frame is one pixel wide: the system's sunken edge is two.
    if (auto* r = reinterpret_cast<RECT*>(Message.CalcSize_Params)) InflateRect(r, 1, 1);
  }
  INHERITED_MESSAGE(Message);
}

void TJvCustomComboEdit::WMNCPaint(TMessage& Message) {
  if (!(JvThemesActive() && Ctl3D() && BorderStyle() == bsSingle)) {
    INHERITED_MESSAGE(Message);
    return;
  }
  HDC dc = GetWindowDC(WindowHandle());
  RECT window;
  GetWindowRect(WindowHandle(), &window);
  OffsetRect(&window, -window.left, -window.top);
  // A window DC starts at the window's corner, hence the shifted rectangle. Excluding the inside
  // leaves just the 1 pixel frame to be drawn, so the client area is not painted over.
  ExcludeClipRect(dc, window.left + 1, window.top + 1, window.right - 1, window.bottom - 1);
  ThemeServices()->DrawElement(dc, ThemeServices()->GetElementDetails(teEditTextNormal),
                               Rect(window.left, window.top, window.right, window.bottom));
  ReleaseDC(WindowHandle(), dc);
  Message.Result = 0;
}

void TJvCustomComboEdit::WMNCHitTest(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (Message.Result != HTCLIENT || ComponentState().Contains(csDesigning) || !ShowButton()) return;
  // The signed casts keep coordinates right on a monitor left of or above the main one, where
  // 0xFFF6 means -10 and not 65526.
  const TPoint p = ScreenToClient(Point(static_cast<SmallInt>(LOWORD(Message.LParam)),
                                        static_cast<SmallInt>(HIWORD(Message.LParam))));
  // From the host's left edge on, the point is reported as border and not as text area.
  if (p.x >= buttonHost_->Left()) Message.Result = HTBORDER;
}

// --- Shell auto-complete.

void TJvCustomComboEdit::SetAutoCompleteOptions(TJvAutoCompleteOptions Value) {
  if (autoCompleteOptions_ == Value) return;
  autoCompleteOptions_ = Value;
  // Without a window both calls return at once and only the field is kept; CreateWnd does the work
  // later. An existing object is not bound again, it just gets the new options.
  if (!autoCompleteObject_) BindAutoComplete();
  ApplyAutoCompleteOptions();
}

void TJvCustomComboEdit::releaseAutoCompleteObject() { releaseAndClear(autoCompleteObject_); }

void TJvCustomComboEdit::BindAutoComplete() {
  if (!HandleAllocated() || ComponentState().Contains(csDesigning) || autoCompleteOptions_.Empty()) return;
  releaseAutoCompleteObject();
  auto* autoComplete = reinterpret_cast<IAutoComplete*>(createInProc(kClsidAutoComplete, kIidAutoComplete));
  if (!autoComplete) return;
  autoCompleteObject_ = autoComplete;
  IUnknown* source = CreateAutoCompleteSource();
  autoComplete->Init(WindowHandle(), source, nullptr, nullptr);
  // The auto-complete object holds its own reference to the source, so the one received here is
  // given back. A derived class may return null.
  if (source) source->Release();
}

void TJvCustomComboEdit::ApplyAutoCompleteOptions() {
  if (!HandleAllocated() || ComponentState().Contains(csDesigning) || !autoCompleteObject_) return;
  IAutoComplete2* autoComplete2 = nullptr;
  if (FAILED(autoCompleteObject_->QueryInterface(kIidAutoComplete2, reinterpret_cast<void**>(&autoComplete2))) ||
      !autoComplete2)
    return;
  // The set's bits go to the shell as they are, so the order of the option enumeration has to
  // follow the shell's flags.
  autoComplete2->SetOptions(static_cast<DWORD>(autoCompleteOptions_.ToBits()));
  autoComplete2->Release();
}

IUnknown* TJvCustomComboEdit::CreateAutoCompleteSource() {
  auto* source = new TAutoCompleteSource(this, 0);
  // The reference taken here belongs to the caller; BindAutoComplete releases it.
  source->_AddRef();
  return reinterpret_cast<IUnknown*>(source->AsEnumString());
}

// --- Actions.

TClass TJvCustomComboEdit::GetActionLinkClass() { return TJvCustomComboEditActionLink::StaticClass(); }

void TJvCustomComboEdit::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  // With CheckDefaults, a value already set on the edit stays: the action's images are taken only
  // if there are none, and its shortcut only while clickKey_ is 0.
  if (action->ActionList() && action->Images() && (!CheckDefaults || !images_)) SetImages(action->Images());
  if (!CheckDefaults || Enabled()) SetEnabled(action->Enabled());
  if (!CheckDefaults || HelpContext() == 0) SetHelpContext(action->HelpContext());
  if (!CheckDefaults || Hint().empty()) SetButtonHint(action->Hint());
  if (!CheckDefaults || imageIndex_ == -1) SetImageIndex(action->ImageIndex());
  if (!CheckDefaults || clickKey_ == 0) SetClickKey(action->ShortCut());
  if (!CheckDefaults || Visible()) SetVisible(action->Visible());
  if (!CheckDefaults || !onButtonClick_) SetOnButtonClick(action->OnExecute());
}

// =======================================================================================
// File and folder edits
// =======================================================================================

std::string JvResolveEditFileName(const std::string& Text) {
  // An existing file wins over a folder, and a folder gets a closing delimiter. Text without
  // quotes is only trimmed, while text such as "a b.txt" in quotes is split and yields its program
  // part.
  if (FileExists(Text)) return Text;
  if (DirectoryExists(Text)) return IncludeTrailingPathDelimiter(Text);
  // A name without quotes is the whole text: a name with blanks that names no file yet is
  // still that name, not its first word.
  if (Text.find('"') == std::string::npos) return Trim(Text);
  std::string program, args;
  JvSplitProgramAndArgs(Text, program, args);
  return program;
}

std::string JvQuoteFileName(const std::string& Name) {
  // Quotes are added only for a blank: a b.txt gets them, ab.txt does not, and a name that already
  // starts with a quote is left as it is.
  if (Name.find(' ') != std::string::npos && (Name.empty() || Name[0] != '"')) return Format("\"%s\"", Name);
  return Name;
}

RTL_BEGIN_CLASS(TJvFileDirEdit)
b.Message(WM_DROPFILES, &TJvFileDirEdit::WMDropFiles);
RTL_END_CLASS

TJvFileDirEdit::TJvFileDirEdit(TComponent* AOwner) : TJvCustomComboEdit(AOwner) {
  SetOEMConvert(true);
  // There is no window yet, so this only stores the option; CreateWnd binds the shell object.
  SetAutoCompleteOptions(TJvAutoCompleteOptions{acoAutoSuggest});
}

void TJvFileDirEdit::AfterConstruction() {
  TJvCustomComboEdit::AfterConstruction();
  // The default picture comes from the most derived class; while the control is marked as
  // being created the button takes its width directly.
  controlState_.Include(csCreating);
  {
    ScopeExit atEnd([&] { controlState_.Exclude(csCreating); });
    SetImageKind(ikDefault);
  }
}

TJvFileDirEdit::~TJvFileDirEdit() {
  releaseAndClear(shellMRUList_);
  releaseAndClear(shellHistoryList_);
  releaseAndClear(shellFileSystemList_);
  releaseAndClear(shellMultiList_);
}

void TJvFileDirEdit::enableFileDrop(bool Value) {
  if (HandleAllocated()) DragAcceptFiles(WindowHandle(), Value ? TRUE : FALSE);
}

void TJvFileDirEdit::SetAcceptFiles(bool Value) {
  if (acceptFiles_ == Value) return;
  // Without a window only the field changes, and CreateWnd registers the window later. The
  // registration belongs to one window, so DestroyWnd withdraws it before the handle is gone.
  enableFileDrop(Value);
  acceptFiles_ = Value;
}

void TJvFileDirEdit::CreateWnd() {
  TJvCustomComboEdit::CreateWnd();
  if (acceptFiles_) enableFileDrop(true);
}

void TJvFileDirEdit::DestroyWnd() {
  if (acceptFiles_) enableFileDrop(false);
  TJvCustomComboEdit::DestroyWnd();
}

void TJvFileDirEdit::Change() {
  // Line breaks can only come by pasting into the multi-line window: the first line stays.
  const std::string text = Text();
  // For "a", CR, LF, "b" the LF is found first and "a" with the CR remains. The Change raised by
  // SetText then finds the CR and leaves "a".
  size_t cut = text.find('\n');
  if (cut == std::string::npos) cut = text.find('\r');
  if (cut != std::string::npos) {
    SetText(text.substr(0, cut));
    // The shortened text raises its own Change, so going on here would report the change twice.
    return;
  }
  TJvCustomComboEdit::Change();
}

void TJvFileDirEdit::WMDropFiles(TMessage& Message) {
  auto drop = reinterpret_cast<HDROP>(Message.WParam);
  Message.Result = 0;
  ScopeExit finish([drop] { DragFinish(drop); });
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  if (count > 0) {
    // Emptied before the loop, so that TakeDroppedName can tell the first name by the empty list.
    ClearSelectedFiles();
    for (UINT i = 0; i < count; ++i) {
      // The whole name, however long.
      const UINT length = DragQueryFileA(drop, i, nullptr, 0);
      // The length leaves out the terminating zero, so one more character is reserved and then cut
      // off by resize.
      std::string name(length + 1, '\0');
      DragQueryFileA(drop, i, name.data(), length + 1);
      name.resize(length);
      TakeDroppedName(name);
      if (!multiSelect_) break;
    }
    if (onDropFiles_) onDropFiles_(this);
  }
}

IUnknown* TJvFileDirEdit::CreateAutoCompleteSource() {
  releaseAndClear(shellMultiList_);
  // A new multi-list holds none of the lists yet: they are made again and appended.
  releaseAndClear(shellMRUList_);
  releaseAndClear(shellHistoryList_);
  releaseAndClear(shellFileSystemList_);
  shellMultiList_ = createInProc(kClsidACLMulti, IID_IUnknown);
  // Two references are needed: one for the field and one for the caller, which BindAutoComplete
  // releases.
  if (shellMultiList_) shellMultiList_->AddRef();
  return shellMultiList_;
}

namespace {

// Makes List into the multi-list when On and it is missing; removes and releases it when
// not On.
void syncShellList(IObjMgr* Manager, bool On, const GUID& Clsid, IUnknown*& List) {
  if (On) {
    // A list that is already in is not appended a second time. If creating it fails, List stays
    // null and the next call tries again.
    if (List) return;
    List = createInProc(Clsid, IID_IUnknown);
    if (List) Manager->Append(List);
  } else if (List) {
    Manager->Remove(List);
    releaseAndClear(List);
  }
}

}  // namespace

void TJvFileDirEdit::ApplyAutoCompleteOptions() {
  IObjMgr* manager = nullptr;
  if (shellMultiList_ &&
      SUCCEEDED(shellMultiList_->QueryInterface(kIidObjMgr, reinterpret_cast<void**>(&manager))) && manager) {
    const TJvAutoCompleteFileOptions options = ShellListOptions();
    syncShellList(manager, options.Contains(acfURLMRU), kClsidACLMRU, shellMRUList_);
    syncShellList(manager, options.Contains(acfURLHistory), kClsidACLHistory, shellHistoryList_);
    // Files and folders come from one shell list, and its options make the difference. When both
    // choices are set, folders only prevails.
    const bool fileSystem = options.Contains(acfFileSystem) || options.Contains(acfFileSysDirs);
    syncShellList(manager, fileSystem, kClsidACListISF, shellFileSystemList_);
    IACList2* list2 = nullptr;
    if (fileSystem && shellFileSystemList_ &&
        SUCCEEDED(shellFileSystemList_->QueryInterface(kIidACList2, reinterpret_cast<void**>(&list2))) && list2) {
      list2->SetOptions(options.Contains(acfFileSysDirs) ? kListFileSystemOnly | kListFolders : kListFileSystemOnly);
      list2->Release();
    }
    // Gives back the reference from QueryInterface. The lists themselves stay in their fields, so
    // a later call can remove them.
    manager->Release();
  }
  TJvCustomComboEdit::ApplyAutoCompleteOptions();
}

// There is a single slot for the old mode, so calls must come in pairs and must not nest: a second
// one would save the quiet mode as the old one.
void TJvFileDirEdit::SuppressCriticalErrors() { savedErrorMode_ = SetErrorMode(kQuietErrorMode); }

void TJvFileDirEdit::RestoreErrorMode() { SetErrorMode(savedErrorMode_); }

// --- File-name edit.

RTL_BEGIN_CLASS(TJvFilenameEdit)
  using T = TJvFilenameEdit;
  b.Message(CM_SYSCOLORCHANGE, &TJvFilenameEdit::CMSysColorChange);
  // Of the file and folder edits.
  PUBLISH(AcceptFiles).Default(true);
  PUBLISH(OnBeforeDialog);
  PUBLISH(OnAfterDialog);
  PUBLISH(OnDropFiles);
  PUBLISH(OnButtonClick);
  PUBLISH(ClipboardCommands).Default(TJvClipboardCommands{caCopy, caCut, caPaste, caClear, caUndo});
  PUBLISH(DisabledTextColor).Default(clGrayText);
  PUBLISH(DisabledColor).Default(clWindow);
  // Of the file-name edit.
  PUBLISH(Action);
  PUBLISH(AddQuotes).Default(true);
  PUBLISH(DialogKind).Default(dkOpen);
  PUBLISH(DefaultExt);
  PUBLISH(AutoCompleteOptions).Default(TJvAutoCompleteOptions{acoAutoSuggest});
  PUBLISH(AutoCompleteFileOptions).Default(TJvAutoCompleteFileOptions{acfFileSystem});
  PUBLISH(Flat).Stored(&T::IsFlatStored);
  PUBLISH(ParentCtl3D).Default(true);
  PUBLISH(FileEditStyle).Stored(false);
  // Only a view of Text, which is published separately, so it is not stored.
  PUBLISH(FileName).Stored(false);
  PUBLISH(Filter).Stored(&T::IsFilterStored);
  PUBLISH(FilterIndex).Default(1);
  PUBLISH(InitialDir);
  PUBLISH(HistoryList).Stored(false);
  PUBLISH(DialogOptions).Default(TOpenOptions{ofHideReadOnly});
  PUBLISH(DialogTitle).Stored(&T::IsDialogTitleStored);
  PUBLISH(ButtonHint);
  PUBLISH(ButtonFlat).Default(false);
  PUBLISH(ClickKey).Default(0x8028);
  PUBLISH(DirectInput).Default(true);
  PUBLISH(Glyph).Stored(&T::IsCustomGlyph);
  PUBLISH(GroupIndex).Default(-1);
  PUBLISH(ImageIndex).Default(-1).Stored(&T::IsImageIndexStored);
  PUBLISH(Images);
  PUBLISH(ImageKind).Default(ikDefault);
  PUBLISH(NumGlyphs).Default(1);
  PUBLISH(ButtonWidth).Stored(&T::IsButtonWidthStored);
  PUBLISH(ShowButton).Default(true);
  PUBLISH(ReadOnly).Default(false);
  PUBLISH(OnMouseEnter);
  PUBLISH(OnMouseLeave);
  // The class library's edit properties and events.
  publishPlacement(b);
  PUBLISH(AutoSelect).Default(true);
  PUBLISH(AutoSize).Default(true);
  PUBLISH(BorderStyle).Default(bsSingle);
  PUBLISH(CharCase).Default(ecNormal);
  publishLook(b);
  publishDragProperties(b);
  PUBLISH(EditMask);
  PUBLISH(HideSelection).Default(true);
  PUBLISH(ImeMode).Default(imDontCare);
  PUBLISH(ImeName);
  PUBLISH(ParentColor).Default(false);
  publishParentFlags(b);
  PUBLISH(TabOrder).Default(-1);
  PUBLISH(TabStop).Default(true);
  PUBLISH(Text);
  publishEditEvents(b);
RTL_END_CLASS

TJvFilenameEdit::TJvFilenameEdit(TComponent* AOwner) : TJvFileDirEdit(AOwner) { makeFileDialog(); }

void TJvFilenameEdit::makeFileDialog() {
  TOpenDialog* dialog = nullptr;
  switch (dialogKind_) {
    case dkOpen: dialog = New<TOpenDialog>(this); break;
    case dkSave: dialog = New<TSaveDialog>(this); break;
    case dkOpenPicture: dialog = New<TOpenPictureDialog>(this); break;
    case dkSavePicture: dialog = New<TSavePictureDialog>(this); break;
  }
  // The first call, from the constructor, sets the defaults. Later ones come from a change of kind
  // and carry the settings over, which has to be finished before the old dialog is freed.
  if (!dialog_) {
    dialog->SetTitle(RsBrowseCaption);
    dialog->SetFilter(RsDefaultFilter);
    dialog->SetOptions(TOpenOptions{ofHideReadOnly});
  } else {
    dialog->SetDefaultExt(dialog_->DefaultExt());
    dialog->SetFileEditStyle(dialog_->FileEditStyle());
    dialog->SetFileName(dialog_->FileName());
    dialog->SetFilter(dialog_->Filter());
    dialog->SetFilterIndex(dialog_->FilterIndex());
    dialog->SetInitialDir(dialog_->InitialDir());
    dialog->SetHistoryList(dialog_->HistoryList());
    dialog->Files()->Assign(dialog_->Files());
    dialog->SetOptions(dialog_->Options());
    dialog->SetTitle(dialog_->Title());
    dialog_->Free();
  }
  dialog_ = dialog;
}

void TJvFilenameEdit::SetDialogKind(TFileDialogKind Value) {
  if (dialogKind_ == Value) return;
  dialogKind_ = Value;
  makeFileDialog();
}

bool TJvFilenameEdit::IsDialogTitleStored() const { return dialog_->Title() != RsBrowseCaption; }

bool TJvFilenameEdit::IsFilterStored() const { return dialog_->Filter() != RsDefaultFilter; }

void TJvFilenameEdit::SetDialogOptions(TOpenOptions Value) {
  if (dialog_->Options() == Value) return;
  dialog_->SetOptions(Value);
  // Kept in step with ofAllowMultiSelect because WMDropFiles reads it to decide whether to go past
  // the first file. When it is off, the list of chosen files is emptied too.
  multiSelect_ = Value.Contains(ofAllowMultiSelect);
  if (!multiSelect_) ClearSelectedFiles();
}

void TJvFilenameEdit::SetAutoCompleteFileOptions(TJvAutoCompleteFileOptions Value) {
  if (autoCompleteFileOptions_ == Value) return;
  autoCompleteFileOptions_ = Value;
  if (!ComponentState().Contains(csDesigning)) ApplyAutoCompleteOptions();
}

std::string TJvFilenameEdit::FileName() {
  // Without AddQuotes the text is taken literally, so quotes in it count as part of the name.
  if (!addQuotes_) return Text();
  return JvResolveEditFileName(Text());
}

void TJvFilenameEdit::SetFileName(const std::string& Value) {
  if (Value.empty()) {
    SetText("");
    return;
  }
  // The check runs before anything changes, so an invalid name leaves text and file list as they
  // were. An empty name is allowed and handled above.
  if (!JvIsValidFileName(JvResolveEditFileName(Value))) throw EComboEditError(Format(RsInvalidFileName, Value));
  SetText(addQuotes_ ? JvQuoteFileName(Value) : Value);
  ClearSelectedFiles();
}

std::string TJvFilenameEdit::NameInLongForm() { return JvLongFileName(FileName()); }

std::string TJvFilenameEdit::NameInShortForm() { return JvShortFileName(FileName()); }

void TJvFilenameEdit::ClearSelectedFiles() { dialog_->Files()->Clear(); }

void TJvFilenameEdit::TakeDroppedName(const std::string& Name) {
  if (!multiSelect_) {
    SetFileName(Name);
    return;
  }
  // SetFileName empties the list, so the first name must be added after it. Later names find the
  // list filled and leave the text alone.
  if (dialog_->Files()->Count() == 0) SetFileName(Name);
  dialog_->Files()->Add(Name);
}

Integer TJvFilenameEdit::DefaultImageIndex() {
  const bool styled = JvThemesActive();
  // The reference makes the assignment below update the right global, so each picture is loaded
  // once and then shared. A negative result leaves the index below 0, and the next call tries
  // again.
  Integer& index = styled ? styledFolderIndex : classicFolderIndex;
  if (index < 0) {
    TBitmap picture;
    picture.LoadFromResourceName(GetModuleHandleA(nullptr), styled ? "JvFilenameEditXPGLYPH" : "JvFilenameEditGLYPH");
    index = SharedDefaultImages()->AddMasked(&picture, static_cast<TColor>(0xFF00FF));
  }
  return index;
}

void TJvFilenameEdit::CMSysColorChange(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // The picture follows a switch of visual styles.
  if (ImageKind() == ikDefault) EmbeddedButton()->SetImageIndex(DefaultImageIndex());
}

// Replaces the popup by the dialog. The base method is not called, so popupShown_ stays false and
// each button action opens the dialog.
void TJvFilenameEdit::ShowDropDown(bool DisableEdit) { RunFileDialog(); }

void TJvFilenameEdit::RunFileDialog() {
  std::string name = JvResolveEditFileName(Text());
  bool action = true;
  // The handler may change the name or call the dialog off by setting action to false; nothing has
  // been touched by then.
  if (OnBeforeDialog()) OnBeforeDialog()(this, name, action);
  if (!action) return;
  if (JvIsValidFileName(name)) {
    try {
      const std::string folder = ExtractFilePath(name);
      if (!folder.empty() && DirectoryExists(folder)) dialog_->SetInitialDir(folder);
      const std::string file = ExtractFileName(name);
      // A folder ends in a delimiter after resolving, so its file part is empty. The dialog then
      // starts in that folder without a file name.
      if (file.empty() || !JvIsValidFileName(file)) name.clear();
      dialog_->SetFileName(name);
    } catch (...) {
      // A name the file system cannot look at opens the dialog without it.
    }
  }
  dialog_->SetHelpContext(HelpContext());
  SuppressCriticalErrors();
  {
    // The error mode belongs to the whole process, so it is restored even when the dialog raises.
    ScopeExit atEnd([&] { RestoreErrorMode(); });
    action = dialog_->Execute();
  }
  // After a cancel, the handler below still gets the name the dialog started from.
  if (action) name = dialog_->FileName();
  if (CanFocus()) SetFocus();
  if (OnAfterDialog()) OnAfterDialog()(this, name, action);
  if (action) {
    // SetText is used instead of SetFileName, which would empty the dialog's list of chosen files.
    SetText(AddQuotes() ? JvQuoteFileName(name) : name);
    // The next dialog starts in the folder of the file just chosen.
    dialog_->SetInitialDir(ExtractFilePath(dialog_->FileName()));
  }
}

// =======================================================================================
// Class descriptors
// =======================================================================================

RTL_IMPLEMENT_CLASS(EComboEditError)
RTL_IMPLEMENT_CLASS(TJvCustomComboEditActionLink)

// =======================================================================================
// Unit
// =======================================================================================

namespace JvToolEditUnit {

namespace {
// One list serves both registering and unregistering, so a class added here is covered by both.
std::vector<TClass> jvToolEditClasses() {
  return {TJvEditButton::StaticClass(), TJvCustomComboEdit::StaticClass(), TJvFileDirEdit::StaticClass(),
          TJvFilenameEdit::StaticClass()};
}
}  // namespace

void Initialize() { RegisterClasses(jvToolEditClasses()); }

void Finalize() {
  UnRegisterClasses(jvToolEditClasses());
  // The list has no owner and is freed here, so edits that show its pictures must be gone by now.
  // The indexes are reset with it, so that a later use loads the pictures again.
  if (sharedDefaultImages) {
    sharedDefaultImages->Free();
    sharedDefaultImages = nullptr;
  }
  classicFolderIndex = -1;
  styledFolderIndex = -1;
}

}  // namespace JvToolEditUnit
