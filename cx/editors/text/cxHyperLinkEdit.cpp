// The hyperlink editor.
#include "cx/editors/text/cxHyperLinkEdit.h"

#include <shellapi.h>

#include <algorithm>
#include <array>

#include "cx/editors/cxEditRepository.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Gives the Windows call the plain signature of HyperLinkShellOpen, so that it can be stored in
// currentShellOpen and swapped for another function.
HINSTANCE shellOpen(HWND AOwner, const char* AVerb, const char* AFile, const char* AParameters,
                    const char* ADirectory, INT AShowCommand) {
  return ShellExecuteA(AOwner, AVerb, AFile, AParameters, ADirectory, AShowCommand);
}

// Never null: it starts at shellOpen, and setHyperLinkShellOpen turns null back into shellOpen.
// ActivateLink therefore calls it without a check.
HyperLinkShellOpen currentShellOpen = &shellOpen;

const char* const kRefusedLink = "O texto \"%s\" não é um endereço que possa ser aberto como link.";
const char* const kFailedLink = "Não foi possível abrir o link \"%s\".";

// The link text goes in as an argument and not as part of the format, so a percent sign in it, as
// in "%20", is shown as it is.
void showLinkMessage(const char* AFormat, const std::string& AText) {
  Application->MessageBox(Format(AFormat, {AText}), Application->Title(), MB_OK | MB_ICONWARNING);
}

}  // namespace

// Returns the function used until now, so a caller can put it back afterwards; passing null
// selects the Windows shell again.
HyperLinkShellOpen setHyperLinkShellOpen(HyperLinkShellOpen AOpen) {
  HyperLinkShellOpen previous = currentShellOpen;
  currentShellOpen = AOpen ? AOpen : &shellOpen;
  return previous;
}

bool isOpenableHyperLink(const std::string& AText) {
  const std::string text = Trim(AText);
  static const std::array<const char*, 5> prefixes = {"http://", "https://", "ftp://", "mailto:", "www."};
  for (const char* prefix : prefixes) {
    const size_t length = std::char_traits<char>::length(prefix);
    // Something must follow the prefix.
    if (text.size() > length && SameText(text.substr(0, length), prefix)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// TcxCustomHyperLinkEditProperties.

RTL_BEGIN_CLASS(TcxCustomHyperLinkEditProperties)
RTL_END_CLASS

TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  // Has to agree with the Default(false) published for AutoSelect below, because a value equal to
  // the default is not written to the form.
  SetAutoSelect(false);
}

RTL_BEGIN_CLASS(TcxHyperLinkEditProperties)
  using T = TcxHyperLinkEditProperties;
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  PUBLISH(AutoSelect).Default(false);
  PUBLISH(LinkColor).Default(clBlue);
  PUBLISH(LookupItems);
  b.Property("LookupItemsSorted", &T::GetLookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(SingleClick).Default(false);
  PUBLISH(StartKey).Default(16397);
  PUBLISH(UseLeftAlignmentOnEditing).Stored(&T::IsUseLeftAlignmentOnEditingStored);
  PUBLISH(ValidateOnEnter).Default(false);
  PUBLISH(OnChange);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnStartClick);
  PUBLISH(OnValidate);
RTL_END_CLASS

void TcxCustomHyperLinkEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Source);
  // A null source, a source of another kind and self-assignment go straight to the inherited
  // method, as there are no link settings to take over.
  if (!source || source == this) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  // The lock spans the inherited copy and the setters, whose Changed() calls would otherwise
  // announce a half-copied state.
  UpdateLock<TcxCustomEditProperties> update(this);
  TcxCustomTextEditProperties::Assign(Source);
  SetLinkColor(source->LinkColor());
  SetSingleClick(source->SingleClick());
  SetStartKey(source->StartKey());
  SetOnStartClick(source->OnStartClick());
}

TClass TcxCustomHyperLinkEditProperties::GetEditClass() { return TcxCustomHyperLinkEdit::StaticClass(); }
TClass TcxCustomHyperLinkEditProperties::GetViewDataClass() { return TcxHyperLinkEditViewData::StaticClass(); }
TClass TcxCustomHyperLinkEditProperties::GetViewInfoClass() { return TcxHyperLinkEditViewInfo::StaticClass(); }

// The answer depends on SingleClick and can change during the object's life; SetSingleClick
// reports that through Changed(). The flag goes together with HasHotButton of the view info, which
// turns true for the same setting.
TcxEditSupportedOperations TcxCustomHyperLinkEditProperties::GetCapabilities() {
  TcxEditSupportedOperations result = TcxCustomTextEditProperties::GetCapabilities();
  if (FSingleClick) result |= esoAlwaysHotTrack;
  return result;
}

void TcxCustomHyperLinkEditProperties::SetLinkColor(TColor Value) {
  if (FLinkColor == Value) return;
  FLinkColor = Value;
  Changed();
}

void TcxCustomHyperLinkEditProperties::SetSingleClick(bool Value) {
  if (FSingleClick == Value) return;
  FSingleClick = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------
// View info and view data.

RTL_IMPLEMENT_CLASS(TcxHyperLinkEditViewInfo)

void TcxHyperLinkEditViewInfo::AssignFrom(TcxContainerViewInfo* Source) {
  // A source of another kind leaves the two link fields as they are and still passes on the
  // inherited part.
  if (auto* source = dynamic_cast<TcxHyperLinkEditViewInfo*>(Source)) {
    LinkColor = source->LinkColor;
    SingleClick = source->SingleClick;
  }
  TcxCustomTextEditViewInfo::AssignFrom(Source);
}

bool TcxHyperLinkEditViewInfo::HasHotButton() { return TcxCustomTextEditViewInfo::HasHotButton() || SingleClick; }

// The point is ignored on purpose: with SingleClick the whole cell acts as one button, not just an
// area within it.
bool TcxHyperLinkEditViewInfo::IsPointOnButton(const TPoint&) { return HasHotButton(); }

void TcxHyperLinkEditViewInfo::PrepareCanvasFont(TcxCanvas* ACanvas) {
  TFont* font = ACanvas->Font();
  TFontStyles style = font->Style();
  style.Include(fsUnderline);
  font->SetStyle(style);
  // A selected cell that is not being edited shows the selection's text colour.
  if (!(IsInplace && IsSelected && !Focused)) font->SetColor(LinkColor);
}

RTL_IMPLEMENT_CLASS(TcxHyperLinkEditViewData)

void TcxHyperLinkEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                         TcxMouseButton AButton, TShiftState AShift,
                                         TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The link settings are copied before the inherited calculation, so that HasHotButton and
  // PrepareCanvasFont already see the current values if it calls them.
  if (auto* info = dynamic_cast<TcxHyperLinkEditViewInfo*>(AViewInfo)) {
    auto* properties = static_cast<TcxCustomHyperLinkEditProperties*>(GetProperties());
    info->LinkColor = properties->LinkColor();
    info->SingleClick = properties->SingleClick();
  }
  TcxCustomTextEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
}

// ---------------------------------------------------------------------------------------
// TcxCustomHyperLinkEdit.

RTL_IMPLEMENT_CLASS(TcxCustomHyperLinkEdit)

TClass TcxCustomHyperLinkEdit::GetPropertiesClass() { return TcxHyperLinkEditProperties::StaticClass(); }

void TcxCustomHyperLinkEdit::ActivateLink() {
  TcxCustomHyperLinkEditProperties* properties = GetActiveHyperLinkProperties();
  // A handler replaces the whole default action: the text is neither checked nor opened, and the
  // handler runs even when the text is empty.
  if (const TNotifyEvent& event = properties->OnStartClick()) {
    event(this);
    return;
  }
  const std::string text = GetDisplayText();
  if (Trim(text).empty()) return;
  if (!isOpenableHyperLink(text)) {
    showLinkMessage(kRefusedLink, Trim(text));
    return;
  }
  const HINSTANCE result = currentShellOpen(nullptr, "OPEN", text.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
  // The shell answers a value above 32 when it opened the link.
  if (reinterpret_cast<INT_PTR>(result) <= 32) showLinkMessage(kFailedLink, Trim(text));
}

bool TcxCustomHyperLinkEdit::inClientArea(Integer X, Integer Y) {
  const TRect r = GetViewInfo()->ClientRect;
  // The right and bottom edges lie outside: with left 0 and right 100, X = 99 is inside and X =
  // 100 is not.
  return X >= r.left && X < r.right && Y >= r.top && Y < r.bottom;
}

void TcxCustomHyperLinkEdit::KeyDown(Word& Key, TShiftState Shift) {
  const TShortCut startKey = GetActiveHyperLinkProperties()->StartKey();
  // StartKey holds key and modifiers in one value, as ShortCut builds it; 0 switches the keyboard
  // start off. Zeroing Key marks the press as handled before the link opens or a message appears.
  if (startKey != 0 && ShortCut(Key, Shift) == startKey) {
    Key = 0;
    ActivateLink();
    return;
  }
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomHyperLinkEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
  // Opens on the second press of a double click. With SingleClick on, MouseUp does the opening
  // instead, so one click sequence does not trigger both paths.
  if (Button == mbLeft && Shift.Contains(ssDouble) && !GetActiveHyperLinkProperties()->SingleClick() &&
      inClientArea(X, Y))
    ActivateLink();
}

void TcxCustomHyperLinkEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomTextEdit::MouseUp(Button, Shift, X, Y);
  // Waiting for the release lets the user drag over the text to select it: a selection left by the
  // drag keeps the link from opening.
  if (Button == mbLeft && GetActiveHyperLinkProperties()->SingleClick() && GetSelectionLength() == 0 &&
      inClientArea(X, Y))
    ActivateLink();
}

void TcxCustomHyperLinkEdit::showHandCursor() {
  // MouseMove calls this over and over. Without this exit the second call would save the hand
  // itself as the cursor to restore. An editor whose own cursor is the hand also leaves here, with
  // FHandShown still false, so restoreCursor does not touch it.
  if (Cursor() == crHandPoint) return;
  FSavedCursor = Cursor();
  FHandShown = true;
  SetCursor(crHandPoint);
  if (InnerEdit()) InnerEdit()->SetCursor(crHandPoint);
}

void TcxCustomHyperLinkEdit::restoreCursor() {
  if (!FHandShown) return;
  FHandShown = false;
  SetCursor(FSavedCursor);
  if (InnerEdit()) InnerEdit()->SetCursor(FSavedCursor);
}

void TcxCustomHyperLinkEdit::MouseEnter(TControl* AControl) {
  TcxCustomTextEdit::MouseEnter(AControl);
  if (GetActiveHyperLinkProperties()->SingleClick()) showHandCursor();
}

void TcxCustomHyperLinkEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomTextEdit::MouseMove(Shift, X, Y);
  if (GetActiveHyperLinkProperties()->SingleClick()) showHandCursor();
}

void TcxCustomHyperLinkEdit::MouseLeave(TControl* AControl) {
  TcxCustomTextEdit::MouseLeave(AControl);
  // Does not ask for SingleClick, so the hand also goes away when the setting was switched off
  // while the mouse was inside.
  restoreCursor();
}

void TcxCustomHyperLinkEdit::ActivateByMouse(TShiftState AShift, Integer X, Integer Y,
                                             TcxCustomEditData*& AEditData) {
  // The control's cursor property takes effect at the next cursor message from Windows, so the
  // global ::SetCursor shows the hand at once for the click that opens the in-place editor.
  if (GetActiveHyperLinkProperties()->SingleClick()) {
    showHandCursor();
    ::SetCursor(Screen->Cursors(crHandPoint));
  }
  TcxCustomTextEdit::ActivateByMouse(AShift, X, Y, AEditData);
}

// The inherited method sets the normal colours first and the link's look goes on top; the other
// order would lose it. The inner editor may not exist yet. Its bounds stay locked while the font
// changes, and the scope guard releases them even if a font call throws.
void TcxCustomHyperLinkEdit::ApplyInnerEditColors() {
  TcxCustomTextEdit::ApplyInnerEditColors();
  if (!InnerEdit() || !InnerEditIntf()) return;
  InnerEditIntf()->LockBounds(true);
  ScopeExit unlock([this] { InnerEditIntf()->LockBounds(false); });
  TFont* font = InnerEdit()->Font();
  TFontStyles style = font->Style();
  style.Include(fsUnderline);
  font->SetStyle(style);
  font->SetColor(GetActiveHyperLinkProperties()->LinkColor());
}

void TcxCustomHyperLinkEdit::SelectAllText() {
  // MouseUp opens the link only when nothing is selected. Selecting all the text as the cell's
  // editor appears would make the activating click fail that test.
  if (IsInplace() && GetActiveHyperLinkProperties()->SingleClick()) return;
  TcxCustomTextEdit::SelectAllText();
}

RTL_BEGIN_CLASS(TcxHyperLinkEdit)
  publishTextEditControl(b);
RTL_END_CLASS

namespace cxHyperLinkEditUnit {

void Initialize() {
  cxGetEditorRegistry()->Register(TcxHyperLinkEditProperties::StaticClass(),
                                  cxGetResourceString(&scxEditRegHyperLink));
}

void Finalize() {}

}  // namespace cxHyperLinkEditUnit
