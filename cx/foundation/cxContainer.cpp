/*
 * Implements the container controls: a bordered frame around an inner control, its shareable
 * style, popup windows and a list box with overlay scroll bars. A style value is looked up in the
 * style, then along its controller chain, then in defaults; a change travels through the change
 * events to the container, which recalculates its view info, places and colours the inner control,
 * sets the window region and invalidates itself. Popups share one list in opening order, and
 * thread hooks that exist while it is non-empty decide which popups close. The unit's Initialize
 * has to run before popups can be listed or scroll bar information read.
 */
#include "cx/foundation/cxContainer.h"

#include <memory>
#include <algorithm>

#include "platform/gui/GdiGuards.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/UnitPtr.h"

namespace {

// The names of the container's style values, by value.
const char* const styleValueNames[cxContainerStyleValueCount] = {
    "BorderColor", "BorderStyle", "Color", "Edges", "Font", "HotTrack", "Shadow", "TransparentBorder"};

// The shared screen canvas (unit start to unit end).
UnitPtr<TcxScreenCanvas> screenCanvas;

// GetScrollBarInfo, looked up by name at the unit's start.
using GetScrollBarInfoProc = BOOL(WINAPI*)(HWND, LONG, PSCROLLBARINFO);
// Stays null when the system lacks the function, and before Initialize and after Finalize; callers
// go through cxCanGetScrollBarInfo or cxGetScrollBarInfo, which treat null as not available.
GetScrollBarInfoProc getScrollBarInfo = nullptr;

// The shift state of the last mouse button event of a container.
TShiftState lastMouseShiftState;

// Removes the first match and keeps the order of the rest, which the popup list needs because its
// order is the opening order. An item that is not in the list is ignored.
template <class T> void removeItemFrom(std::vector<T*>& AList, T* AItem) {
  auto it = std::find(AList.begin(), AList.end(), AItem);
  if (it != AList.end()) AList.erase(it);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxContainerStyle: construction.

RTL_BEGIN_CLASS(TcxContainerStyle)
  b.Property("AssignedValues", &TcxContainerStyle::AssignedValues, &TcxContainerStyle::SetAssignedValues)
      .Stored(false);
  b.Property("BorderColor", &TcxContainerStyle::BorderColor, &TcxContainerStyle::SetBorderColor)
      .Stored(&TcxContainerStyle::IsBorderColorStored);
  b.Property("BorderStyle", &TcxContainerStyle::BorderStyle, &TcxContainerStyle::SetBorderStyle)
      .Stored(&TcxContainerStyle::IsBorderStyleStored);
  b.Property("Color", &TcxContainerStyle::Color, &TcxContainerStyle::SetColor)
      .Stored(&TcxContainerStyle::IsColorStored);
  b.Property("Edges", &TcxContainerStyle::Edges, &TcxContainerStyle::SetEdges)
      .Stored(&TcxContainerStyle::IsEdgesStored);
  b.Property("Font", &TcxContainerStyle::Font, &TcxContainerStyle::SetFont).Stored(&TcxContainerStyle::IsFontStored);
  b.Property("HotTrack", &TcxContainerStyle::HotTrack, &TcxContainerStyle::SetHotTrack)
      .Stored(&TcxContainerStyle::IsHotTrackStored);
  b.Property("LookAndFeel", &TcxContainerStyle::LookAndFeel, &TcxContainerStyle::SetLookAndFeel);
  b.Property("Shadow", &TcxContainerStyle::Shadow, &TcxContainerStyle::SetShadow)
      .Stored(&TcxContainerStyle::IsShadowStored);
  b.Property("StyleController", &TcxContainerStyle::StyleController, &TcxContainerStyle::SetStyleController);
  b.Property("TransparentBorder", &TcxContainerStyle::TransparentBorder, &TcxContainerStyle::SetTransparentBorder)
      .Stored(&TcxContainerStyle::IsTransparentBorderStored);
RTL_END_CLASS

TcxContainerStyle::TcxContainerStyle(TPersistent* AOwner, bool AIsInplace) : FIsInplace(AIsInplace), FOwner(AOwner) {
  // An in-place style creates no font: FFont is then a borrowed pointer, set by SetFont or Assign,
  // and the destructor leaves it alone.
  if (!FIsInplace) {
    FFont = new TFont;
    FFont->SetOnChange(TNotifyEvent(this, &TcxContainerStyle::FontChanged));
  }
  FLookAndFeel = New<TcxLookAndFeel>(static_cast<TPersistent*>(this));
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxContainerStyle::lookAndFeelChanged));
  // Written straight into the field, so no notification is raised during construction. The font
  // counts as assigned although FFont is still null, which is why FindAssignedFont also tests the
  // pointer.
  if (FIsInplace) FAssignedValues = TcxContainerStyleValues{csvColor, csvFont};
}

void TcxContainerStyle::AfterConstruction() {
  TPersistent::AfterConstruction();
  // Here rather than in the constructor: a descendant names its own default controller.
  FStyleController = GetDefaultStyleController();
  // Besides listing the style, this makes the look-and-feel of the controller's style the master
  // of this style's own, so FLookAndFeel must already exist.
  if (FStyleController) FStyleController->AddListener(this);
}

TcxContainerStyle::~TcxContainerStyle() {
  // Set before anything is taken apart: the steps below can still reach Changed, which raises no
  // event once this flag is on.
  FDestroying = true;
  if (FFont && !FIsInplace) {
    FFont->SetOnChange(nullptr);
    delete FFont;
  }
  FFont = nullptr;
  // RemoveListener clears the master of this style's look-and-feel, so it has to run before
  // FLookAndFeel is freed below.
  if (FStyleController) FStyleController->RemoveListener(this);
  FStyleController = nullptr;
  FLookAndFeel->SetOnChanged(nullptr);
  FreeAndNil(FLookAndFeel);
}

// Creates a style through a class reference, so that a container or controller can name a
// descendant; null means this class itself. If the class turns out not to be a style, the object
// made is freed again before the exception is thrown, so nothing leaks.
TcxContainerStyle* TcxContainerStyle::CreateOfClass(TClass AClass, TPersistent* AOwner, bool AIsInplace) {
  TCreateArgs args{AOwner, AIsInplace};
  TClass cls = AClass ? AClass : StaticClass();
  TObject* object = cls->CreateInstance(&args);
  auto* style = dynamic_cast<TcxContainerStyle*>(object);
  if (!style) {
    FreeObject(object);
    throw EInvalidCast("Invalid class typecast");
  }
  return style;
}

// ---------------------------------------------------------------------------------------
// TcxContainerStyle: assignment and notification.

void TcxContainerStyle::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxContainerStyle*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  if (source == this) return;
  {
    // The setters below each notify on their own; under the lock they only mark a change as
    // pending, and one event is raised when the lock ends.
    UpdateLock lock(this);
    // The getter gives null for the default controller, so a source on its default puts this style
    // on its own default as well.
    SetStyleController(source->StyleController());
    FLookAndFeel->Assign(source->LookAndFeel());
    // The fields are copied raw, assigned or not. Which of them count is settled by the assigned
    // set copied at the end.
    FBorderColor = source->FBorderColor;
    FBorderStyle = source->FBorderStyle;
    FEdges = source->FEdges;
    FHotTrack = source->FHotTrack;
    FShadow = source->FShadow;
    FTransparentBorder = source->FTransparentBorder;
    FColor = source->FColor;
    // An in-place source keeps its text colour apart from its font; otherwise the colour is the
    // font's, or clDefault when there is no font.
    TColor fontColor = source->IsInplace() ? source->TextColor() : (source->Font() ? source->Font()->Color() : clDefault);
    if (FIsInplace) {
      // Only the pointer is taken here, so both styles then refer to the same font object and this
      // one does not own it.
      FFont = source->Font();
      FTextColor = fontColor;
    } else if (source->Font()) {
      FFont->Assign(source->Font());
      FFont->SetColor(fontColor);
    }
    // Has to follow the font copy: FontChanged marks the font as assigned while the copy runs, and
    // this puts the source's set in its place. If the source had no font of its own, the
    // controller's font is then copied in again.
    SetAssignedValues(source->OwnAssignedValues());
    // Needed in addition to the setters, since the raw field copies notify nobody and
    // SetAssignedValues returns early when the sets are equal.
    Changed();
  }
}

// The one place where a style reports a change. Inside an update lock the change is only noted;
// outside, the owner's event is raised, except for an in-place style or one being destroyed.
void TcxContainerStyle::Changed() {
  if (FUpdateCount > 0) {
    FChangePending = true;
    return;
  }
  if (!FIsInplace && !FDestroying && FOnChanged) FOnChanged(this);
  FChangePending = false;
}

// Raises a held-back change when the outermost lock ends. With two nested locks and three changes
// inside, the count goes 2, 1, 0 and the event comes once, at 0. A call without a matching begin
// is ignored, so the count cannot become negative.
void TcxContainerStyle::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FChangePending) Changed();
}

// Called when the controller's style has changed. Most values are looked up through the chain when
// asked for, but the font is a copy held in FFont and has to be fetched again before the owner is
// told.
void TcxContainerStyle::ControllerChanged() {
  RefreshFontFromController();
  Changed();
}

// The same two steps for a style that was given another controller: the copied font may now be out
// of date.
void TcxContainerStyle::StyleControllerChanged() {
  RefreshFontFromController();
  Changed();
}

// A controller about to go calls this. A style that uses it moves to the default controller; a
// call from a controller it does not use changes nothing.
void TcxContainerStyle::ControllerFreeNotification(TcxStyleController* AController) {
  if (AController && AController == FStyleController) SetStyleController(nullptr);
}

// Changing the style's own font counts as assigning it. The exception is a change made by
// RefreshFontFromController: without the flag, a font inherited from the controller would turn
// into an assigned one and stop following the controller.
void TcxContainerStyle::FontChanged(TObject*) {
  if (!FRefreshingFont) FAssignedValues.Include(csvFont);
  Changed();
}

void TcxContainerStyle::RestoreDefaults() {
  {
    // Holds back the notifications of the steps below, so that the container sees one change with
    // the final state rather than several partial ones.
    UpdateLock lock(this);
    if (TcxContainer* container = GetOwnerContainer()) {
      container->SetParentColor(false);
      container->SetParentFont(true);
    }
    FLookAndFeel->Reset();
    // Emptying the set is enough to restore the defaults: the fields keep their old contents but
    // are no longer found by the look-ups.
    SetAssignedValues(TcxContainerStyleValues());
  }
}

// ---------------------------------------------------------------------------------------
// TcxContainerStyle: value resolution.

TcxContainer* TcxContainerStyle::GetOwnerContainer() const { return dynamic_cast<TcxContainer*>(FOwner); }

// Finds the style that supplies a value: this one, else the style of its controller, else the
// style of that one's controller, and so on. If this style assigns only the colour and its
// controller's style the shadow, a search for the shadow returns the controller's style. Null
// means that no style in the chain assigns it, and the getters then use their defaults.
TcxContainerStyle* TcxContainerStyle::findAssigning(TcxContainerStyleValue AValue) {
  // Controller cycles are refused when set; the walk still stops after going once around
  // so that no chain, however it came about, can recurse without end.
  std::vector<TcxContainerStyle*> visited;
  for (TcxContainerStyle* style = this; style;) {
    if (std::find(visited.begin(), visited.end(), style) != visited.end()) return nullptr;
    visited.push_back(style);
    if (style->FAssignedValues.Contains(AValue)) return style;
    TcxStyleController* controller = style->FStyleController;
    style = controller ? controller->Style() : nullptr;
  }
  return nullptr;
}

// Reads one field from the style that findAssigning names. AResult is left untouched when there is
// none, so callers must check the return value before they use it.
template <class V>
bool TcxContainerStyle::findAssignedField(TcxContainerStyleValue AValue, V TcxContainerStyle::*AField, V& AResult) {
  TcxContainerStyle* style = findAssigning(AValue);
  if (style) AResult = style->*AField;
  return style != nullptr;
}

bool TcxContainerStyle::FindAssignedBorderColor(TColor& AValue) {
  return findAssignedField(csvBorderColor, &TcxContainerStyle::FBorderColor, AValue);
}

bool TcxContainerStyle::FindAssignedBorderStyle(TcxContainerBorderStyle& AValue) {
  return findAssignedField(csvBorderStyle, &TcxContainerStyle::FBorderStyle, AValue);
}

bool TcxContainerStyle::FindAssignedColor(TColor& AValue) {
  return findAssignedField(csvColor, &TcxContainerStyle::FColor, AValue);
}

bool TcxContainerStyle::FindAssignedEdges(TcxBorders& AValue) {
  return findAssignedField(csvEdges, &TcxContainerStyle::FEdges, AValue);
}

bool TcxContainerStyle::FindAssignedFont(TFont*& AValue) {
  // An in-place style has the font assigned without holding one until it is given one.
  return findAssignedField(csvFont, &TcxContainerStyle::FFont, AValue) && AValue != nullptr;
}

bool TcxContainerStyle::FindAssignedHotTrack(bool& AValue) {
  return findAssignedField(csvHotTrack, &TcxContainerStyle::FHotTrack, AValue);
}

bool TcxContainerStyle::FindAssignedShadow(bool& AValue) {
  return findAssignedField(csvShadow, &TcxContainerStyle::FShadow, AValue);
}

bool TcxContainerStyle::FindAssignedTransparentBorder(bool& AValue) {
  return findAssignedField(csvTransparentBorder, &TcxContainerStyle::FTransparentBorder, AValue);
}

// Answers for the whole controller chain, not just for this style's own set. The locals only
// receive the values found and are dropped.
bool TcxContainerStyle::IsValueAssigned(TcxContainerStyleValue AValue) {
  TColor color;
  TcxContainerBorderStyle borderStyle;
  TcxBorders edges;
  TFont* font;
  bool flag;
  switch (AValue) {
    case csvBorderColor: return FindAssignedBorderColor(color);
    case csvBorderStyle: return FindAssignedBorderStyle(borderStyle);
    case csvColor: return FindAssignedColor(color);
    case csvEdges: return FindAssignedEdges(edges);
    case csvFont: return FindAssignedFont(font);
    case csvHotTrack: return FindAssignedHotTrack(flag);
    case csvShadow: return FindAssignedShadow(flag);
    case csvTransparentBorder: return FindAssignedTransparentBorder(flag);
    default: return false;
  }
}

void TcxContainerStyle::RefreshFontFromController() {
  // FFont is refilled only for a style that owns its font and has not assigned it. A font set by
  // the user must survive a controller change.
  if (FIsInplace || !FFont || FAssignedValues.Contains(csvFont) || !FStyleController) return;
  TFont* font = nullptr;
  // When no style in the controller's chain assigns a font, FFont keeps its present contents. The
  // last test avoids copying a font onto itself.
  if (!FStyleController->Style() || !FStyleController->Style()->FindAssignedFont(font) || font == FFont) return;
  // Tells FontChanged that this copy is not an assignment by the user. The scope exit resets the
  // flag even if the copy throws.
  FRefreshingFont = true;
  {
    ScopeExit atEnd([&] { FRefreshingFont = false; });
    FFont->Assign(font);
  }
}

// Follows the look-and-feel, so that a container without an assigned border style changes its
// border together with the look-and-feel's kind.
TcxContainerBorderStyle TcxContainerStyle::DefaultBorderStyle() {
  switch (FLookAndFeel->Kind()) {
    case lfFlat: return cbsFlat;
    case lfStandard: return cbs3D;
    default: return cbsUltraFlat;
  }
}

// The value is used as an index into the name table, so it is range-checked first. An unknown
// value clears AName and returns false.
bool TcxContainerStyle::GetStyleValueName(TcxContainerStyleValue AValue, std::string& AName) {
  Integer index = static_cast<Integer>(AValue);
  if (index >= 0 && index < cxContainerStyleValueCount) {
    AName = styleValueNames[index];
    return true;
  }
  AName.clear();
  return false;
}

// Decides whether a value belongs in a stored form: it must be assigned, and the owning container
// must not list it among the values it does not use. A style without an owning container stores
// each assigned value.
bool TcxContainerStyle::isValueStored(TcxContainerStyleValue AValue) {
  if (!AssignedValues().Contains(AValue)) return false;
  TcxContainer* container = GetOwnerContainer();
  return !container || !container->GetUnusedStyleValues().Contains(AValue);
}

// ---------------------------------------------------------------------------------------
// TcxContainerStyle: accessors.

TcxContainerStyleValues TcxContainerStyle::AssignedValues() {
  // An in-place style reports the full set as assigned, whatever FAssignedValues holds. Code that
  // needs the real set must use OwnAssignedValues, as Assign does.
  if (!FIsInplace) return FAssignedValues;
  TcxContainerStyleValues all;
  for (Integer i = 0; i < GetStyleValueCount(); ++i) all.Include(static_cast<TcxContainerStyleValue>(i));
  return all;
}

void TcxContainerStyle::SetAssignedValues(TcxContainerStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  // If the font has just left the set, FFont still holds the user's font; this brings the
  // controller's font back into it.
  RefreshFontFromController();
  Changed();
}

TColor TcxContainerStyle::BorderColor() {
  // In-place styles do not ask the controller chain. This getter and those for edges, shadow and
  // transparent border answer with fixed values; border style and hot tracking use the own field
  // if assigned, else the default.
  if (FIsInplace) return clDefault;
  TColor value;
  return FindAssignedBorderColor(value) ? value : DefaultBorderColor();
}

void TcxContainerStyle::SetBorderColor(TColor Value) { assignValue(FBorderColor, Value, csvBorderColor); }

TcxContainerBorderStyle TcxContainerStyle::BorderStyle() {
  if (FIsInplace) return FAssignedValues.Contains(csvBorderStyle) ? FBorderStyle : DefaultBorderStyle();
  TcxContainerBorderStyle value;
  return FindAssignedBorderStyle(value) ? value : DefaultBorderStyle();
}

void TcxContainerStyle::SetBorderStyle(TcxContainerBorderStyle Value) {
  assignValue(FBorderStyle, Value, csvBorderStyle);
}

TColor TcxContainerStyle::GetColor() {
  if (FIsInplace) return FColor;
  TcxContainer* container = GetOwnerContainer();
  // With ParentColor on, the parent's colour wins here even over an assigned colour.
  // GetVisibleColor asks in the opposite order, so the two differ when a colour is assigned while
  // ParentColor is on.
  if (container && container->ParentColor() && container->Parent()) return container->Parent()->Color();
  TColor value;
  return FindAssignedColor(value) ? value : DefaultColor();
}

TColor TcxContainerStyle::GetVisibleColor() {
  if (FIsInplace) return FColor;
  TColor value;
  // An assigned colour comes first and the parent's second. StyleChanged compares this colour with
  // the control's to see whether the control has to be recoloured.
  if (FindAssignedColor(value)) return value;
  TcxContainer* container = GetOwnerContainer();
  if (container && container->ParentColor() && container->Parent()) return container->Parent()->Color();
  return DefaultColor();
}

void TcxContainerStyle::SetColor(TColor Value) { assignValue(FColor, Value, csvColor); }

TcxBorders TcxContainerStyle::Edges() {
  if (FIsInplace) return TcxBorders();
  TcxBorders value;
  return FindAssignedEdges(value) ? value : DefaultEdges();
}

void TcxContainerStyle::SetEdges(TcxBorders Value) { assignValue(FEdges, Value, csvEdges); }

void TcxContainerStyle::SetFont(TFont* Value) {
  // An in-place style just keeps the caller's pointer, without a copy, an entry in the set or a
  // notification.
  if (FIsInplace) {
    FFont = Value;
    return;
  }
  {
    UpdateLock lock(this);
    if (Value) FFont->Assign(Value);
    // Set here as well as in FontChanged, so that the font counts as assigned even when Value is
    // null and nothing was copied.
    FAssignedValues.Include(csvFont);
    Changed();
  }
}

bool TcxContainerStyle::HotTrack() {
  if (FIsInplace) return FAssignedValues.Contains(csvHotTrack) ? FHotTrack : DefaultHotTrack();
  bool value;
  return FindAssignedHotTrack(value) ? value : DefaultHotTrack();
}

void TcxContainerStyle::SetHotTrack(bool Value) { assignValue(FHotTrack, Value, csvHotTrack); }

bool TcxContainerStyle::Shadow() {
  if (FIsInplace) return false;
  bool value;
  return FindAssignedShadow(value) ? value : DefaultShadow();
}

void TcxContainerStyle::SetShadow(bool Value) { assignValue(FShadow, Value, csvShadow); }

bool TcxContainerStyle::TransparentBorder() {
  if (FIsInplace) return true;
  bool value;
  return FindAssignedTransparentBorder(value) ? value : DefaultTransparentBorder();
}

void TcxContainerStyle::SetTransparentBorder(bool Value) {
  assignValue(FTransparentBorder, Value, csvTransparentBorder);
}

// Hides the default controller: it is reported as null, and setting null selects the default
// again, so reading the property and writing it back changes nothing.
TcxStyleController* TcxContainerStyle::StyleController() {
  return FStyleController == GetDefaultStyleController() ? nullptr : FStyleController;
}

void TcxContainerStyle::SetStyleController(TcxStyleController* Value) {
  if (!Value) Value = GetDefaultStyleController();
  // A controller whose style chain leads back to this style would make every look-up
  // go round for ever: refused, the old controller stays.
  std::vector<TcxContainerStyle*> visited;
  // Follows the chain the style would get. For example, a style that belongs to controller A and
  // is given A meets itself at the first step and is refused. A loop that does not contain this
  // style ends the walk through the visited list.
  for (TcxStyleController* c = Value; c && c->Style();) {
    TcxContainerStyle* style = c->Style();
    if (style == this) return;
    if (std::find(visited.begin(), visited.end(), style) != visited.end()) break;
    visited.push_back(style);
    c = style->FStyleController;
  }
  if (Value == FStyleController) return;
  // The old controller has to be left before the new one is joined: RemoveListener clears the
  // look-and-feel's master and AddListener sets it, so the other order would end without a master.
  if (FStyleController) FStyleController->RemoveListener(this);
  FStyleController = Value;
  if (FStyleController) FStyleController->AddListener(this);
  StyleControllerChanged();
}

// ---------------------------------------------------------------------------------------
// TcxStyleController.

RTL_BEGIN_CLASS(TcxStyleController)
  b.Property("Style", &TcxStyleController::Style, &TcxStyleController::SetStyle);
  b.Property("OnStyleChanged", &TcxStyleController::OnStyleChanged, &TcxStyleController::SetOnStyleChanged);
RTL_END_CLASS

void TcxStyleController::AfterConstruction() {
  TComponent::AfterConstruction();
  // Until this line FStyle is null, which AddListener allows for: a style that joins earlier is
  // listed but gets no master look-and-feel.
  FStyle = TcxContainerStyle::CreateOfClass(GetStyleClass(), this, false);
  FStyle->SetOnChanged(TNotifyEvent(this, &TcxStyleController::styleChanged));
}

void TcxStyleController::BeforeDestruction() {
  // Marked before the styles are told. Each of them calls RemoveListener on its way to another
  // controller, and that must not edit the list of a controller that is going.
  MarkDestroying();
  // Every style leaves the controller before it goes: they fall back to their defaults.
  std::vector<TcxContainerStyle*> listeners = FListeners;
  for (TcxContainerStyle* style : listeners) style->ControllerFreeNotification(this);
  FListeners.clear();
  TComponent::BeforeDestruction();
}

TcxStyleController::~TcxStyleController() {
  // Has to be set before the loop, which walks FListeners itself: RemoveListener erases from the
  // list unless the controller is being destroyed, and that would break the walk.
  FDestroying = true;
  for (TcxContainerStyle* style : FListeners) style->ControllerFreeNotification(this);
  FListeners.clear();
  if (FStyle) {
    FStyle->SetOnChanged(nullptr);
    FreeAndNil(FStyle);
  }
}

void TcxStyleController::Loaded() {
  TComponent::Loaded();
  AfterLoad();
}

// Lists a style once, however often it is added, so that it is notified once per change. Its
// look-and-feel then follows that of the controller's style.
void TcxStyleController::AddListener(TcxContainerStyle* AStyle) {
  if (!AStyle || std::find(FListeners.begin(), FListeners.end(), AStyle) != FListeners.end()) return;
  FListeners.push_back(AStyle);
  if (FStyle) AStyle->LookAndFeel()->SetMasterLookAndFeel(FStyle->LookAndFeel());
}

void TcxStyleController::RemoveListener(TcxContainerStyle* AStyle) {
  if (!AStyle) return;
  if (!IsDestroying()) removeItemFrom(FListeners, AStyle);
  // Done even when the list is left alone, because the master belongs to the controller's style
  // and the listener's look-and-feel must not keep a pointer to it.
  if (AStyle->LookAndFeel()) AStyle->LookAndFeel()->SetMasterLookAndFeel(nullptr);
}

// The style is refreshed before the event is raised, so a handler already sees the new values.
// With Changed this gives one event for the controller's own style and one for each listener: two
// listeners make three events.
void TcxStyleController::NotifyListener(TcxContainerStyle* AStyle) {
  AStyle->ControllerChanged();
  if (FOnStyleChanged) FOnStyleChanged(this, AStyle);
}

void TcxStyleController::Changed() {
  if (FOnStyleChanged) FOnStyleChanged(this, FStyle);
  if (IsDestroying()) return;
  // A listener may leave while it is told (its container goes away): each one still
  // listening is told once.
  std::vector<TcxContainerStyle*> listeners = FListeners;
  for (TcxContainerStyle* style : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), style) != FListeners.end()) NotifyListener(style);
}

// ---------------------------------------------------------------------------------------
// Routines.

namespace {

// The painted border style by hot state (rows) and the style's border style (columns).
const TcxContainerBorderStyle paintedBorderStyles[3][6] = {
    {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsSingle},
    {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsSingle},
    {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsSingle},
};
// The width of each painted border style.
const Integer borderWidths[6] = {0, 1, 2, 2, 2, 1};

// Uses the style as an index, so the order of the border style enum, of the columns above and of
// the widths must stay the same: none, single, thick, flat, 3D, ultra-flat. Thick, for example, is
// index 2 and gives a width of 2.
Integer borderWidthOf(TcxContainerBorderStyle AStyle) { return borderWidths[static_cast<int>(AStyle)]; }

// R widened by AWidth on each side in ASides.
TRect widenBySides(TRect R, TcxBorders ASides, Integer AWidth) {
  if (ASides.Contains(bLeft)) R.left -= AWidth;
  if (ASides.Contains(bTop)) R.top -= AWidth;
  if (ASides.Contains(bRight)) R.right += AWidth;
  if (ASides.Contains(bBottom)) R.bottom += AWidth;
  return R;
}

bool rectsEqual(const TRect& A, const TRect& B) { return EqualRect(&A, &B) != 0; }

// The four strips between AOuter and AInner, empty ones left out.
std::vector<TRect> frameStrips(const TRect& AOuter, const TRect& AInner) {
  // The top and bottom strips take the full width and the side strips only the height between
  // them, so nothing is covered twice. An outer (0,0,100,50) with an inner (2,2,98,48) gives
  // (0,0,100,2), (0,48,100,50), (0,2,2,48) and (98,2,100,48).
  std::vector<TRect> strips = {
      TRect{AOuter.left, AOuter.top, AOuter.right, AInner.top},
      TRect{AOuter.left, AInner.bottom, AOuter.right, AOuter.bottom},
      TRect{AOuter.left, AInner.top, AInner.left, AInner.bottom},
      TRect{AInner.right, AInner.top, AOuter.right, AInner.bottom},
  };
  std::vector<TRect> result;
  for (const TRect& r : strips)
    if (r.right > r.left && r.bottom > r.top) result.push_back(r);
  return result;
}

// Gives ADefault both when the theme class cannot be opened and when the theme does not define the
// property, so callers always get a usable colour.
TColor themeColor(TdxThemeClassIndex AClass, Integer APart, Integer AState, Integer AProperty, TColor ADefault) {
  TdxTheme theme = dxGetThemeHandle(AClass);
  COLORREF color = 0;
  if (theme && dxGetThemeColor(theme, APart, AState, AProperty, &color) == S_OK) return static_cast<TColor>(color);
  return ADefault;
}

constexpr Integer themeBorderColorProperty = 3801;  // TMT_BORDERCOLOR
constexpr Integer themeFillColorProperty = 3802;    // TMT_FILLCOLOR

}  // namespace

TcxMouseButton cxMouseButtonToCode(TMouseButton AButton) {
  switch (AButton) {
    case mbLeft: return cxmbLeft;
    case mbRight: return cxmbRight;
    case mbMiddle: return cxmbMiddle;
    default: return cxmbNone;
  }
}

bool cxIsWindowInControlForm(HWND AWnd, TControl* AControl) {
  TCustomForm* form = AControl ? GetParentForm(AControl) : nullptr;
  // A form whose window does not exist yet contains no windows, so the answer is false without
  // going further.
  if (!AWnd || !form || !form->HandleAllocated()) return false;
  HWND formWindow = form->Handle();
  return AWnd == formWindow || IsChild(formWindow, AWnd);
}

void cxDrawContainerShadow(TcxCanvas* ACanvas, const TRect& R) {
  const Integer w = cxContainerShadowWidth;
  // The shadow is the rectangle shifted right and down. The right strip starts one width below the
  // top and runs down through the corner, the bottom strip stops at the right edge, so they meet
  // without overlapping: for (0,0,10,10) and a width of 2 they are (10,2,12,12) and (2,10,10,12).
  TRect right{R.right, R.top + w, R.right + w, R.bottom + w};
  TRect bottom{R.left + w, R.bottom, R.right, R.bottom + w};
  ACanvas->SetBrushColor(clBtnShadow);
  ACanvas->Canvas()->FillRect(right);
  ACanvas->Canvas()->FillRect(bottom);
  // Taken out of the clip area so that the frame and background painted afterwards cannot cover
  // the shadow.
  ACanvas->ExcludeFromClip(right);
  ACanvas->ExcludeFromClip(bottom);
}

// AMargins is not a position: its four fields are the distances to move each side inwards. Nothing
// stops the sides from crossing when the margins exceed the size.
TRect cxDeflateRectByMargins(const TRect& R, const TRect& AMargins) {
  return TRect{R.left + AMargins.left, R.top + AMargins.top, R.right - AMargins.right, R.bottom - AMargins.bottom};
}

TRect cxGetControlSizeRect(TControl* AControl) { return TRect{0, 0, AControl->Width(), AControl->Height()}; }

bool cxIsControlHandle(TWinControl* AControl, HWND AWnd) {
  return AControl && AWnd && AControl->HandleAllocated() && AControl->WindowHandle() == AWnd;
}

// A null list counts as an empty one, so null equals a list without strings. Order matters, since
// the strings are compared by index.
bool cxStringsEqual(TStrings* AList1, TStrings* AList2) {
  Integer count1 = AList1 ? AList1->Count() : 0;
  Integer count2 = AList2 ? AList2->Count() : 0;
  if (count1 != count2) return false;
  for (Integer i = 0; i < count1; ++i)
    if (AList1->Strings(i) != AList2->Strings(i)) return false;
  return true;
}

void cxFillFrameArea(TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, TColor AColor) {
  // An empty outer rectangle or one equal to the inner leaves no frame. An empty inner rectangle,
  // further down, means that the whole outer one is filled.
  if (IsRectEmpty(&AOuter) || rectsEqual(AOuter, AInner)) return;
  ACanvas->SetBrushColor(AColor);
  if (IsRectEmpty(&AInner)) {
    ACanvas->Canvas()->FillRect(AOuter);
    return;
  }
  for (const TRect& strip : frameStrips(AOuter, AInner)) ACanvas->Canvas()->FillRect(strip);
}

TPoint cxCurrentCursorPos() { return cxGetCursorPos(); }

TShiftState cxGetKeyboardShiftState() { return KeyboardStateToShiftState(); }

void cxInvalidateFrameArea(TWinControl* AControl, const TRect& AOuter, const TRect& AInner) {
  if (!AControl || !AControl->HandleAllocated()) return;
  // Works like cxFillFrameArea: without an inner rectangle the whole outer one is invalidated,
  // else just the four strips, so the inner part is not repainted needlessly. The background is
  // not erased in either case.
  if (IsRectEmpty(&AInner)) {
    InvalidateRect(AControl->WindowHandle(), &AOuter, FALSE);
    return;
  }
  for (const TRect& strip : frameStrips(AOuter, AInner)) InvalidateRect(AControl->WindowHandle(), &strip, FALSE);
}

void cxInvalidateWinControlRect(TWinControl* AControl, const TRect& R, bool AEraseBackground) {
  if (AControl && AControl->HandleAllocated()) InvalidateRect(AControl->WindowHandle(), &R, AEraseBackground);
}

bool cxIsControlVisible(TWinControl* AControl) {
  // IsWindowVisible also looks at the parent windows, so a control whose own visible flag is set
  // still counts as hidden inside a hidden parent.
  return AControl && AControl->HandleAllocated() && IsWindowVisible(AControl->WindowHandle());
}

bool cxIsChildWindowOf(HWND AParent, HWND AWnd) { return AParent && AWnd && IsChild(AParent, AWnd); }

bool cxIsWindowInsideControl(HWND AWnd, TWinControl* AControl) {
  if (!AWnd || !AControl || !AControl->HandleAllocated()) return false;
  HWND control = AControl->WindowHandle();
  return AWnd == control || IsChild(control, AWnd);
}

HWND cxNativeWindowHandle(TWinControl* AControl) { return AControl ? AControl->WindowHandle() : nullptr; }

TcxCanvas* cxGetScreenCanvas() { return screenCanvas.get(); }

void cxSetChildWindowRegion(TWinControl* AControl, const std::optional<TRect>& R) {
  if (!AControl || !AControl->HandleAllocated()) return;
  // Without a rectangle the region is null, which removes an earlier clipping and shows the whole
  // window again.
  HRGN region = R ? CreateRectRgnIndirect(&*R) : nullptr;
  SetWindowRgn(AControl->WindowHandle(), region, TRUE);  // the system owns the region now
}

void cxSetControlWindowRegion(TWinControl* AControl, const TRect& R, bool AShadow, bool ANativeStyle) {
  if (!AControl || !AControl->HandleAllocated()) return;
  HWND window = AControl->WindowHandle();
  // The guard object frees the region if the function returns early below; only Release, in the
  // last line, hands it over.
  GdiRegion region;
  // A themed control gets no region and so shows its whole rectangle. Otherwise the region is the
  // frame rectangle, joined with the same rectangle shifted by the shadow width when there is a
  // shadow.
  if (!ANativeStyle) {
    region.Reset(CreateRectRgnIndirect(&R));
    if (AShadow) {
      TRect shadow = R;
      OffsetRect(&shadow, cxContainerShadowWidth, cxContainerShadowWidth);
      GdiRegion shadowRegion(CreateRectRgnIndirect(&shadow));
      CombineRgn(region.Handle(), region.Handle(), shadowRegion.Handle(), RGN_OR);
    }
  }
  // GetWindowRgn copies into an existing region, hence the empty one made here. Its ERROR result
  // means that the window has no region at all.
  GdiRegion current(CreateRectRgn(0, 0, 0, 0));
  bool hasCurrent = GetWindowRgn(window, current.Handle()) != ERROR;
  // The same means either equal regions or none on both sides. Setting a region redraws the window
  // and sends it position messages, so an unchanged one is not set again on each refresh.
  bool same = hasCurrent ? (region && EqualRgn(current.Handle(), region.Handle())) : !region;
  if (same) return;
  SetWindowRgn(window, region.Release(), TRUE);  // the system owns the region now
}

bool cxCanGetScrollBarInfo() { return getScrollBarInfo != nullptr; }

bool cxGetScrollBarInfo(HWND AWnd, LONG AObjectId, SCROLLBARINFO& AInfo) {
  if (!getScrollBarInfo || !AWnd) return false;
  AInfo = SCROLLBARINFO{};
  // The system call needs the structure's size filled in beforehand and fails without it.
  AInfo.cbSize = sizeof(SCROLLBARINFO);
  return getScrollBarInfo(AWnd, AObjectId, &AInfo) != 0;
}

bool cxIsThemeAvailable(bool ANativeStyle, TdxThemeClassIndex AThemeClass) {
  return ANativeStyle && dxGetThemeHandle(AThemeClass) != nullptr;
}

// One state for all containers: the latest mouse press or release in any of them writes it, and a
// mouse leave empties it.
TShiftState cxContainerShiftState() { return lastMouseShiftState; }

// ---------------------------------------------------------------------------------------
// TcxFreeNotificator.

RTL_IMPLEMENT_CLASS(TcxFreeNotificator)

void TcxFreeNotificator::AddSender(TComponent* ASender) {
  if (ASender) ASender->FreeNotification(this);
}

void TcxFreeNotificator::RemoveSender(TComponent* ASender) {
  if (ASender) ASender->RemoveFreeNotification(this);
}

void TcxFreeNotificator::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Reports the removal of a component that reaches this object; it does not compare it with the
  // senders that were added, so the handler has to look at the component it is given.
  if (Operation == opRemove && FOnFreeNotification) FOnFreeNotification(AComponent);
}

// ---------------------------------------------------------------------------------------
// TcxContainerViewInfo.

RTL_IMPLEMENT_CLASS(TcxContainerViewInfo)

void TcxContainerViewInfo::DrawBorder(TcxCanvas* ACanvas, TRect R) {
  switch (BorderStyle) {
    case cbsSingle:
    case cbsThick:
      // Drawn on all four sides whatever Edges says; sides that are switched off are hidden by the
      // window region.
      ACanvas->DrawFrame(R, BorderColor, cxBordersAll, BorderWidth);
      break;
    case cbsFlat:
      // Flat and 3D borders are two rings: this edge, then after shrinking the rectangle by one
      // pixel a second line inside it. Together they make the width of 2 given in the width table.
      ACanvas->Draw3DEdge(R, true, false, Edges);
      InflateRect(&R, -1, -1);
      ACanvas->DrawFrame(R, clBtnFace);
      break;
    case cbs3D:
      ACanvas->Draw3DEdge(R, true, false, Edges);
      InflateRect(&R, -1, -1);
      ACanvas->FrameSides(R, cl3DDkShadow, cl3DLight, 1, Edges);
      break;
    default:  // none, and ultra-flat (painted as single by the hot-state table)
      break;
  }
}

void TcxContainerViewInfo::Paint(TcxCanvas* ACanvas) {
  if (NativeStyle) {
    // Starts as the full bounds: if no theme can be opened, the background fills everything and
    // cxFillFrameArea below finds no frame to paint.
    TRect content = Bounds;
    if (TdxTheme theme = dxGetThemeHandle(ThemeClass))
      dxGetThemeBackgroundContentRect(theme, ACanvas->Handle(), ThemePart, ThemeState, &Bounds, &content);
    ACanvas->SetBrushColor(BackgroundColor);
    ACanvas->Canvas()->FillRect(content);
    cxFillFrameArea(ACanvas, Bounds, content, themeColor(totComboBox, 0, 0, themeBorderColorProperty, clBtnShadow));
    return;
  }
  // The border rectangle moved out by the border: always at the left and top; at the
  // right and bottom first only where the border has a side, so that the shadow hugs the
  // painted frame, then on the missing sides too (the window region hides those).
  TRect r = BorderRect;
  // For example, with BorderRect (2,2,98,48), a width of 2 and no right edge, r is first
  // (0,0,98,50), where the shadow is drawn, and then (0,0,100,50) for the border.
  r.left -= BorderWidth;
  r.top -= BorderWidth;
  if (Edges.Contains(bRight)) r.right += BorderWidth;
  if (Edges.Contains(bBottom)) r.bottom += BorderWidth;
  // Must come before DrawBorder: the shadow takes its strips out of the clip area, so the frame,
  // once widened to the missing sides, does not paint over them.
  if (Shadow) cxDrawContainerShadow(ACanvas, r);
  if (!Edges.Contains(bRight)) r.right += BorderWidth;
  if (!Edges.Contains(bBottom)) r.bottom += BorderWidth;
  DrawBorder(ACanvas, r);
  ACanvas->SetBrushColor(BackgroundColor);
  // Last, so that the background covers whatever the border drawing left inside BorderRect.
  ACanvas->Canvas()->FillRect(BorderRect);
}

void TcxContainerViewInfo::AssignFrom(TcxContainerViewInfo* Source) {
  // Only the client rectangle is taken over; a null source changes nothing.
  if (Source) ClientRect = Source->ClientRect;
}

void TcxContainerViewInfo::MoveBy(Integer DX, Integer DY) {
  OffsetRect(&Bounds, DX, DY);
  OffsetRect(&BorderRect, DX, DY);
  OffsetRect(&ClientRect, DX, DY);
}

// ---------------------------------------------------------------------------------------
// TcxContainerMouseTrackingHelper.

RTL_BEGIN_CLASS(TcxContainerMouseTrackingHelper)
  b.Interface<IcxMouseTrackingCaller>();
RTL_END_CLASS

void TcxContainerMouseTrackingHelper::MouseLeave() {
  // The tracking code knows the helper, not the container; this passes the leave on to the
  // container that owns the helper.
  if (FContainer) FContainer->HandleTrackedMouseLeave();
}

// ---------------------------------------------------------------------------------------
// TcxContainer: construction.

RTL_BEGIN_CLASS(TcxContainer)
  b.Message(CM_COLORCHANGED, &TcxContainer::CMColorChanged);
  b.Message(CM_FONTCHANGED, &TcxContainer::CMFontChanged);
  b.Message(CM_CURSORCHANGED, &TcxContainer::CMCursorChanged);
  b.Message(CM_ENABLEDCHANGED, &TcxContainer::CMEnabledChanged);
  b.Message(CM_CTL3DCHANGED, &TcxContainer::CMCtl3DChanged);
  b.Message(CM_SYSCOLORCHANGE, &TcxContainer::CMSysColorChange);
  b.Message(CM_PARENTCOLORCHANGED, &TcxContainer::CMParentColorChanged);
  b.Message(CM_PARENTFONTCHANGED, &TcxContainer::CMParentFontChanged);
  b.Message(WM_CXSCROLLBARMETRICS, &TcxContainer::WMScrollBarMetrics);
  b.Message(WM_NCPAINT, &TcxContainer::WMNCPaint);
  b.Message(WM_SETCURSOR, &TcxContainer::WMSetCursor);
  b.Message(WM_WINDOWPOSCHANGING, &TcxContainer::WMWindowPosChanging);
  b.Message(WM_SETFOCUS, &TcxContainer::WMSetFocus);
RTL_END_CLASS

TcxContainer::TcxContainer(TComponent* AOwner) : TcxControl(AOwner) {
  FMouseTrackingHelper = New<TcxContainerMouseTrackingHelper>(this);
  controlStyle_ = TControlStyle{csCaptureMouse, csSetCaption};
  SetTabStop(true);
  SetParentColor(false);
  // Runs while FStyle is still null. CMColorChanged tests for that and leaves the style out, so
  // the colour set here does not count as an assigned style value.
  SetColor(clWindow);
}

void TcxContainer::AfterConstruction() {
  // The style and the view info are made here rather than in the constructor because a descendant
  // may name its own classes for them. Both have to exist before the inherited call, which can
  // already lead to code that uses them.
  FStyle = TcxContainerStyle::CreateOfClass(GetStyleClass(), this, IsInplace());
  FStyle->SetOnChanged(TNotifyEvent(this, &TcxContainer::styleChanged));
  TObject* viewInfo = GetViewInfoClass()->CreateInstance();
  FViewInfo = dynamic_cast<TcxContainerViewInfo*>(viewInfo);
  if (!FViewInfo) {
    FreeObject(viewInfo);
    throw EInvalidCast("Invalid class typecast");
  }
  // The control's look-and-feel follows the style's (and through it the controller's).
  LookAndFeel()->SetMasterLookAndFeel(FStyle->LookAndFeel());
  TcxControl::AfterConstruction();
  // Cleared last: StyleChanged, Resize and AlignControls hold back their work while the flag is
  // set, since until then the container is only partly built.
  FCreating = false;
}

void TcxContainer::BeforeDestruction() {
  // Tracking ends before the container is taken apart, so that no tracked mouse leave arrives at a
  // container that is going away.
  cxEndMouseTracking(MouseTrackingCaller());
  FDestroying = true;
  TcxControl::BeforeDestruction();
}

TcxContainer::~TcxContainer() {
  FDestroying = true;
  cxEndMouseTracking(MouseTrackingCaller());
  // The inner list box passes its events to the container through a pointer of its own; it is
  // cleared here because the list box can outlive this destructor. The inner control itself is not
  // freed here.
  if (auto* listBox = dynamic_cast<TcxCustomInnerListBox*>(FInnerControl)) listBox->SetContainer(nullptr);
  FInnerControl = nullptr;
  FreeAndNil(FViewInfo);
  if (FStyle) {
    FStyle->SetOnChanged(nullptr);
    FreeAndNil(FStyle);
  }
  // Freed after the tracking was ended above, which still needs the helper as the caller's
  // identity. From here on MouseTrackingCaller returns null.
  FreeAndNil(FMouseTrackingHelper);
}

HRESULT STDMETHODCALLTYPE TcxContainer::QueryInterface(const ::IID& riid, void** obj) {
  // The tracking interface is answered by the helper object; requests for other interfaces go to
  // the base class.
  if (FMouseTrackingHelper && IsEqualGUID(riid, IcxMouseTrackingCaller::IID()))
    return FMouseTrackingHelper->QueryInterface(riid, obj);
  return TcxControl::QueryInterface(riid, obj);
}

IcxMouseTrackingCaller* TcxContainer::MouseTrackingCaller() const {
  return FMouseTrackingHelper ? static_cast<IcxMouseTrackingCaller*>(FMouseTrackingHelper) : nullptr;
}

// ---------------------------------------------------------------------------------------
// TcxContainer: view info and refreshing.

void TcxContainer::GetBorderExtent(TRect& AExtent) {
  // With a transparent border or hot tracking the margin is fixed, so the contents do not move
  // when the painted border gets thicker or thinner as the hot state changes. Otherwise the margin
  // is the width of the painted border, read from the view info, whose BorderStyle must therefore
  // be current.
  Integer w = (FStyle->TransparentBorder() || FStyle->HotTrack()) ? cxContainerTransparentBorderExtent
                                                                   : borderWidthOf(FViewInfo->BorderStyle);
  AExtent = TRect{w, w, w, w};
  if (HasShadow()) {
    AExtent.right += cxContainerShadowWidth;
    AExtent.bottom += cxContainerShadowWidth;
  }
}

// A themed container has no shadow. NativeStyle in the view info must be up to date before this is
// asked.
bool TcxContainer::HasShadow() { return FStyle->Shadow() && !FViewInfo->NativeStyle; }

TRect TcxContainer::GetHotTrackArea() {
  if (FViewInfo->NativeStyle) return FViewInfo->Bounds;
  TRect extent;
  GetBorderExtent(extent);
  // The bounds less the margins, widened again by the border on the sides that exist: the frame as
  // painted. For a 100 by 50 container with margins and border of 2 and no shadow, (2,2,98,48)
  // becomes (0,0,100,50), or (0,0,98,50) without the right edge.
  TRect r = cxDeflateRectByMargins(FViewInfo->Bounds, extent);
  return widenBySides(r, FStyle->Edges(), borderWidthOf(FViewInfo->BorderStyle));
}

Integer TcxContainer::GetBorderThemeState() {
  TcxContainerStateFlags state = FViewInfo->ContainerState;
  // The order of the tests is a ranking, since the flags can be combined: disabled beats focused,
  // and focused beats hot.
  if (state & csDisabled) return 4;
  if (state & csFocused) return 5;
  if (state & csHotTrack) return 2;
  return 1;
}

// Fills the view info from the style, the focus and the point P, given in client coordinates. The
// steps depend on each other: NativeStyle is needed by HasShadow, the state by the hot state, the
// hot state by the border style and the border style by the margins. Moving one of them up would
// make it use a value from the previous calculation.
void TcxContainer::CalculateViewInfo(const TPoint& P, bool AHotTestAllowed) {
  TcxContainerViewInfo* vi = FViewInfo;
  vi->Bounds = TRect{0, 0, Width(), Height()};
  vi->NativeStyle = cxIsThemeAvailable(LookAndFeel()->NativeStyle(), GetBorderThemeClass());
  if (vi->NativeStyle) {
    vi->ThemeClass = GetBorderThemeClass();
    vi->ThemePart = GetBorderThemePart();
  }
  vi->Shadow = HasShadow();

  // A disabled container and one in the designer get neither the focused nor the hot flag.
  // Elsewhere the two can occur together.
  TcxContainerStateFlags state;
  if (!Enabled()) {
    state = csDisabled;
  } else if (IsDesigning()) {
    state = csNormal;
  } else {
    state = HasFocus() ? csFocused : csNormal;
    // Measured with the border style of the last calculation, because the new one depends on the
    // result of this hit test.
    TRect hotArea = GetHotTrackArea();
    if (AHotTestAllowed && PtInRect(&hotArea, P)) state |= csHotTrack;
  }
  vi->ContainerState = state;

  bool hotTrack = FStyle->HotTrack();
  // Without hot tracking the state is none, whatever the mouse does. With it, either the focus or
  // the mouse makes the container active.
  if (!hotTrack)
    vi->HotState = cxHotStateNone;
  else
    vi->HotState = (state & (csFocused | csHotTrack)) ? cxHotStateActive : cxHotStateIdle;

  TcxContainerBorderStyle styleBorder = FStyle->BorderStyle();
  // The hot state picks the row. In the active row a single border is painted thick, a flat one 3D
  // and a missing one flat; an ultra-flat border is painted single in each row.
  vi->BorderStyle = paintedBorderStyles[vi->HotState][static_cast<int>(styleBorder)];
  TRect extent;
  // Must follow the line above, since the margins can depend on the painted border style.
  GetBorderExtent(extent);
  vi->BorderRect = cxDeflateRectByMargins(vi->Bounds, extent);
  vi->BorderWidth = borderWidthOf(vi->BorderStyle);
  vi->Edges = FStyle->Edges();
  vi->ClientRect = vi->BorderRect;
  if (vi->NativeStyle) vi->ThemeState = GetBorderThemeState();

  // An ultra-flat border shows the state by colour instead of shape: highlighted when focused,
  // when hot with hot tracking on, or when enabled in the designer, else in the shadow colour. The
  // style's border colour is used for the other styles only.
  if (styleBorder != cbsUltraFlat) {
    vi->BorderColor = FStyle->BorderColor();
  } else {
    bool highlighted = (state & csFocused) || ((state & csHotTrack) && hotTrack) || (IsDesigning() && Enabled());
    vi->BorderColor = highlighted ? clHighlight : clBtnShadow;
  }

  // Enabled, a themed container uses the control's own colour and an unthemed one the style's,
  // which may be the parent's. Disabled, they use the theme's fill colour, with button face as the
  // fallback, or button face directly.
  if (vi->NativeStyle)
    vi->SetBackgroundColor(Enabled() ? Color()
                                     : themeColor(vi->ThemeClass, vi->ThemePart, vi->ThemeState,
                                                  themeFillColorProperty, clBtnFace));
  else
    vi->SetBackgroundColor(Enabled() ? FStyle->GetColor() : clBtnFace);
}

// The single path by which a change becomes visible: calculate the view info, then place the inner
// control, colour it, set the window region and invalidate. The calculation must come first, as
// the other steps only read its results.
bool TcxContainer::RefreshContainer(const TPoint& P, TcxMouseButton, TShiftState AShift, bool) {
  // While the inner list box passes its mouse press on, nothing is recalculated. The other tests
  // cover calls that arrive before construction is complete or during destruction.
  if (FInnerMouseDown || IsDestroying() || !FStyle || !FViewInfo) return true;
  // The hot test is made only with no key or mouse button held, so moving the mouse with a button
  // down does not light up the container.
  CalculateViewInfo(P, FStyle->HotTrack() && AShift.Empty());
  AdjustInnerControlBounds();
  SyncInnerControlLook();
  UpdateWindowRegion();
  if (HandleAllocated()) {
    // An inner control covers the area inside the border, so only the frame around it needs
    // painting. Without one the whole container is repainted.
    if (FInnerControl)
      cxInvalidateFrameArea(this, FViewInfo->Bounds, FViewInfo->BorderRect);
    else
      InvalidateRect(WindowHandle(), &FViewInfo->Bounds, FALSE);
  }
  return true;
}

// Refreshes for changes that bring no mouse position of their own, such as focus, font or size,
// using the present cursor position and keyboard state. Without a window it does nothing;
// CreateWnd calls it once the window exists.
void TcxContainer::RefreshAtCursor(bool AIsMouseEvent) {
  if (!HandleAllocated() || IsDestroying()) return;
  TPoint p = ScreenToClient(cxCurrentCursorPos());
  RefreshContainer(p, cxmbNone, cxGetKeyboardShiftState(), AIsMouseEvent);
}

void TcxContainer::UpdateWindowRegion() {
  if (!HandleAllocated() || !FViewInfo) return;
  TRect extent;
  GetBorderExtent(extent);
  // The frame on its existing sides, as in GetHotTrackArea but with the values already in the view
  // info. Everything outside it, such as the transparent margin and the missing sides, is cut off
  // by the region.
  TRect r = widenBySides(cxDeflateRectByMargins(FViewInfo->Bounds, extent), FViewInfo->Edges, FViewInfo->BorderWidth);
  cxSetControlWindowRegion(this, r, FViewInfo->Shadow, FViewInfo->NativeStyle);
}

void TcxContainer::SyncInnerControlLook() {
  if (!FInnerControl || !FViewInfo) return;
  FInnerControl->SetColor(FViewInfo->BackgroundColor);
  // One assignment: the inner control is told of a font change only when something
  // differs.
  TFont font;
  font.Assign(Font());
  // A disabled container shows its inner text in the shadow colour. The change is made on a local
  // copy, so the container's own font keeps its colour.
  font.SetColor(Enabled() ? Font()->Color() : clBtnShadow);
  FInnerControl->SetFont(&font);
}

void TcxContainer::AdjustInnerControlBounds() {
  if (!FInnerControl || !FViewInfo) return;
  const TRect& client = FViewInfo->ClientRect;
  // Unchanged bounds are not set again, which keeps repeated refreshes from moving the inner
  // control's window each time.
  if (rectsEqual(FInnerControl->BoundsRect(), client)) return;
  // Marks that the container itself is moving the inner control; the scope exit clears the mark
  // even if SetBounds throws.
  FPositioningInner = true;
  {
    ScopeExit atEnd([&] { FPositioningInner = false; });
    FInnerControl->SetBounds(client.left, client.top, client.right - client.left, client.bottom - client.top);
  }
}

// Lays the container's own scroll bars exactly over the native ones of the inner control and
// copies their range and position. It returns without effect when the system cannot report scroll
// bar information or one of the two windows does not exist.
void TcxContainer::AdjustInnerScrollBars() {
  if (!FInnerControl || !HasScrollBars() || IsDestroying() || !cxCanGetScrollBarInfo()) return;
  if (!HandleAllocated() || !FInnerControl->HandleAllocated()) return;
  struct Bar {
    TcxControlScrollBar* Control;
    LONG ObjectId;
    int Kind;
  };
  const Bar bars[] = {{HScrollBar(), static_cast<LONG>(OBJID_HSCROLL), SB_HORZ},
                      {VScrollBar(), static_cast<LONG>(OBJID_VSCROLL), SB_VERT}};
  TRect own = cxGetControlSizeRect(this);
  for (const Bar& bar : bars) {
    if (!bar.Control) continue;
    SCROLLBARINFO info;
    // The first state entry describes the scroll bar as a whole; one that is invisible or scrolled
    // off the screen gets no overlay.
    bool shown = cxGetScrollBarInfo(FInnerControl->WindowHandle(), bar.ObjectId, info) &&
                 !(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN));
    TRect r{0, 0, 0, 0};
    if (shown) {
      r = info.rcScrollBar;
      // The system reports the bar in screen coordinates; both corners are converted to the
      // container's, in which the overlay is placed.
      MapWindowPoints(nullptr, WindowHandle(), reinterpret_cast<POINT*>(&r), 2);
      // A bar that reaches even partly beyond the container is treated as not shown.
      shown = r.left >= own.left && r.top >= own.top && r.right <= own.right && r.bottom <= own.bottom;
    }
    TcxScrollBarData& data = bar.Control->PendingData();
    if (!shown) {
      bar.Control->SetBounds(0, 0, 0, 0);
      data.Visible = false;
      bar.Control->SetVisible(false);
      continue;
    }
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(FInnerControl->WindowHandle(), bar.Kind, &si);
    data.Min = si.nMin;
    // Keeps the range valid for an empty control: a minimum of 0 with a maximum of -1 becomes 0 to
    // 0.
    data.Max = std::max(si.nMax, si.nMin);
    data.PageSize = static_cast<Integer>(si.nPage);
    data.Position = si.nPos;
    data.Enabled = !(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) && Enabled();
    data.Visible = true;
    bar.Control->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    bar.Control->SetCtl3D(false);
    bar.Control->BringToFront();
    bar.Control->ApplyData();
  }
}

void TcxContainer::CalculateInnerControlRegion(const TRect& AAlignRect, TWinControl* AControl,
                                               std::optional<TRect>& ARegion) {
  // The result is in the control's own coordinates and stays empty when the control fits. For an
  // align rectangle (2,2,98,48) and a control at (0,0,100,40), the left, top and right overhang by
  // 2 each and the bottom does not, so the region is (2,2,98,40).
  ARegion.reset();
  if (!AControl) return;
  TRect region = cxGetControlSizeRect(AControl);
  TRect bounds = AControl->BoundsRect();
  bool cut = false;
  if (bounds.left < AAlignRect.left) {
    region.left += AAlignRect.left - bounds.left;
    cut = true;
  }
  if (bounds.top < AAlignRect.top) {
    region.top += AAlignRect.top - bounds.top;
    cut = true;
  }
  if (bounds.right > AAlignRect.right) {
    region.right -= bounds.right - AAlignRect.right;
    cut = true;
  }
  if (bounds.bottom > AAlignRect.bottom) {
    region.bottom -= bounds.bottom - AAlignRect.bottom;
    cut = true;
  }
  if (cut) ARegion = region;
}

bool TcxContainer::InnerControlRegionChanged(TWinControl* AControl, const std::optional<TRect>& ARegion) {
  // Only the region of the inner control is remembered, so other controls always count as changed.
  // So does the inner control when either the stored or the new region is empty.
  if (AControl != FInnerControl) return true;
  return !(FStoredInnerRegion && ARegion && rectsEqual(*FStoredInnerRegion, *ARegion));
}

void TcxContainer::StoreInnerControlRegion(TWinControl* AControl, const std::optional<TRect>& ARegion) {
  if (AControl == FInnerControl) FStoredInnerRegion = ARegion;
}

// ---------------------------------------------------------------------------------------
// TcxContainer: style.

void TcxContainer::StyleChanged(TObject*) {
  // Changes during construction and loading are skipped; Loaded applies the style once when
  // everything has been read.
  if (FCreating || IsLoading() || !FStyle) return;
  RefreshAtCursor(false);
  // The colour and font set below send change messages back to this container. The flag tells
  // their handlers that the values came from the style, so they are not written into the style
  // again.
  FApplyingStyle = true;
  {
    ScopeExit atEnd([&] { FApplyingStyle = false; });
    if (FStyle->GetVisibleColor() != Color()) {
      // ParentColor has to be off before GetColor is asked, because GetColor prefers the parent's
      // colour while it is on.
      SetParentColor(false);
      SetColor(FStyle->GetColor());
    }
    if (FStyle->Font()) SetFont(FStyle->Font());
  }
}

void TcxContainer::Loaded() {
  TcxControl::Loaded();
  // Makes up for the style changes that StyleChanged ignored while the container was loading.
  StyleChanged(FStyle);
}

// ---------------------------------------------------------------------------------------
// TcxContainer: focus, keys, mouse.

bool TcxContainer::innerControlHasFocus() {
  if (!FInnerControl || !FInnerControl->HandleAllocated()) return false;
  HWND focus = GetFocus();
  // Windows inside the inner control count too, so a nested edit window keeps the container
  // looking focused.
  return focus && (focus == FInnerControl->WindowHandle() || IsChild(FInnerControl->WindowHandle(), focus));
}

bool TcxContainer::HasFocus() {
  if (IsDesigning()) return false;
  // The container counts as focused when either its own window or its inner control has the focus.
  // In the designer it is never shown as focused.
  return (HandleAllocated() && GetFocus() == WindowHandle()) || innerControlHasFocus();
}

bool TcxContainer::AcceptsFocus() { return !innerControlHasFocus(); }

bool TcxContainer::CanFocusOnClick() {
  // A press that the inner control has just passed on must not pull the focus from it to the
  // container.
  if (innerControlHasFocus() || FInnerMouseDown) return false;
  return TcxControl::CanFocusOnClick();
}

void TcxContainer::FocusInnerControl() {
  if (FInnerControl && FInnerControl->CanFocus()) FInnerControl->SetFocus();
}

void TcxContainer::SetFocus() {
  if (IsDesigning() || HasFocus()) return;
  TcxControl::SetFocus();
  // The focus goes to the container first and on to the inner control only if the container really
  // received it; an event handler may have sent it elsewhere.
  if (HandleAllocated() && GetFocus() == WindowHandle() && FInnerControl && FInnerControl->HandleAllocated())
    FocusInnerControl();
}

void TcxContainer::FocusChanged() {
  TcxControl::FocusChanged();
  // The focus is part of the container's state, so border and colour may have to change with it.
  RefreshAtCursor(false);
}

void TcxContainer::GetTabOrderList(TList* List) {
  TcxControl::GetTabOrderList(List);
  if (UsesStandardTabOrder() || !FInnerControl) return;
  TCustomForm* form = GetParentForm(this);
  if (!form || form->ActiveControl() != FInnerControl) return;
  // The inner control stands in the container's place, so that Tab leaves the container
  // from where the focus really is.
  Integer innerIndex = List->IndexOf(FInnerControl);
  // Removed before the container's index is looked up, because the removal can shift that index.
  // The list A, container, inner, B becomes A, inner, B.
  if (innerIndex >= 0) List->Delete(innerIndex);
  Integer index = List->IndexOf(this);
  if (index >= 0) List->Put(index, FInnerControl);
}

void TcxContainer::KeyDown(Word& Key, TShiftState Shift) {
  // The key handler called by the base class may free this container. The guard pointer is then
  // set to null, and no member may be touched after that; the mouse methods below use the same
  // pattern.
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  TcxControl::KeyDown(Key, Shift);
  if (!guard) return;
  RemoveDestroyGuard(&guard);
  // Only a plain Tab or Shift+Tab moves the focus from here. With Ctrl or Alt, without the focus,
  // or in a descendant that uses Tab itself, the key is left as it is.
  if (Key != VK_TAB || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || !HasFocus() || HandlesTabKey()) return;
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  // Marks the key as used, so that the inner list box, which passes its keys here first, does not
  // handle it again.
  Key = 0;
  TWinControl* current = innerControlHasFocus() ? FInnerControl : this;
  // Starts from the control that really has the focus; starting from the container could select
  // its own inner control as the next one.
  form->SelectNext(current, !Shift.Contains(ssShift), true);
  // If the search came back to this container, for instance as the only stop on the form, the
  // focus is passed on inwards.
  if (HandleAllocated() && GetFocus() == WindowHandle()) FocusInnerControl();
}

void TcxContainer::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (!guard) return;
  RemoveDestroyGuard(&guard);
  lastMouseShiftState = Shift;
  // For a press, Shift contains the button held, so RefreshContainer makes no hot test here; after
  // a release with nothing else held it makes one again.
  RefreshContainer(TPoint{X, Y}, cxMouseButtonToCode(Button), Shift, true);
}

void TcxContainer::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (!guard) return;
  RemoveDestroyGuard(&guard);
  lastMouseShiftState = Shift;
  RefreshContainer(TPoint{X, Y}, cxMouseButtonToCode(Button), Shift, true);
}

void TcxContainer::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  TcxControl::MouseMove(Shift, X, Y);
  if (!guard) return;
  RemoveDestroyGuard(&guard);
  RefreshContainer(TPoint{X, Y}, cxmbNone, Shift, true);
  // Tracking is started anew at each move, with the current area, because the refresh above may
  // have changed the frame. The test is needed since handlers may have begun the destruction.
  if (!IsDestroying()) cxBeginMouseTracking(this, GetHotTrackArea(), MouseTrackingCaller());
}

void TcxContainer::MouseEnter(TControl* AControl) {
  TcxControl::MouseEnter(AControl);
  RefreshAtCursor(true);
  if (!IsDestroying()) cxBeginMouseTracking(this, GetHotTrackArea(), MouseTrackingCaller());
}

void TcxContainer::MouseLeave(TControl* AControl) {
  TcxControl::MouseLeave(AControl);
  // Cleared so that a later query does not see the keys and buttons of a visit that is over.
  lastMouseShiftState = TShiftState();
  RefreshAtCursor(true);
  cxEndMouseTracking(MouseTrackingCaller());
}

void TcxContainer::HandleTrackedMouseLeave() {
  // The tracker names no control that was left, hence null; from there the leave is handled like
  // an ordinary one.
  MouseLeave(nullptr);
  cxEndMouseTracking(MouseTrackingCaller());
}

void TcxContainer::DoContextPopup(TPoint MousePos, bool& Handled) {
  // A menu asked for from the keyboard has no mouse point (-1, -1): only a real point
  // outside the client area suppresses the menu.
  bool fromKeyboard = MousePos.x == -1 && MousePos.y == -1;
  if (FContextMenuLockCount > 0 || (!fromKeyboard && FViewInfo && !PtInRect(&FViewInfo->ClientRect, MousePos))) {
    Handled = true;
    return;
  }
  TcxControl::DoContextPopup(MousePos, Handled);
}

void TcxContainer::SuspendInnerAlignment(bool ASuspend) {
  // Calls are counted and so can be nested; AlignControls does nothing for the children while the
  // count is above zero. A surplus release is ignored.
  if (ASuspend)
    ++FInnerAlignmentLockCount;
  else if (FInnerAlignmentLockCount > 0)
    --FInnerAlignmentLockCount;
}

void TcxContainer::SetDragMode(TDragMode Value) {
  TcxControl::SetDragMode(Value);
  if (FInnerControl) FInnerControl->SetDragMode(Value);
}

void TcxContainer::SetDragKind(TDragKind Value) {
  TcxControl::SetDragKind(Value);
  if (FInnerControl) FInnerControl->SetDragKind(Value);
}

// ---------------------------------------------------------------------------------------
// TcxContainer: layout.

TRect TcxContainer::GetClientBounds() {
  // Before the view info exists and during destruction the plain client bounds of the base class
  // are used.
  if (!FViewInfo || IsDestroying()) return TcxControl::GetClientBounds();
  return FViewInfo->ClientRect;
}

void TcxContainer::AdjustClientRect(TRect& Rect) {
  if (FViewInfo && !IsDestroying()) Rect = FViewInfo->ClientRect;
}

void TcxContainer::setInnerRegion(TWinControl* AControl, const TRect& AAlignRect) {
  std::optional<TRect> region;
  CalculateInnerControlRegion(AAlignRect, AControl, region);
  // The comparison comes before the window call, and the new region is stored only after it was
  // set, so the stored one describes what the window really has.
  if (!InnerControlRegionChanged(AControl, region)) return;
  cxSetChildWindowRegion(AControl, region);
  StoreInnerControlRegion(AControl, region);
}

void TcxContainer::AlignControls(TControl* AControl, TRect& Rect) {
  // A container that accepts dropped controls aligns them in the usual way. The others only clip
  // their children to the client rectangle.
  if (ControlStyle().Contains(csAcceptsControls)) {
    TcxControl::AlignControls(AControl, Rect);
    return;
  }
  // The container's own helper controls, such as its scroll bars, are placed elsewhere and must
  // not be clipped to the client area, since they may lie beside it.
  if (FInnerAlignmentLockCount > 0 || (AControl && IsInternalControl(AControl))) return;
  // The inherited alignment runs only for a pass over all children. When a single control changed,
  // just its clipping is renewed below.
  if (!AControl) TcxControl::AlignControls(nullptr, Rect);
  if (FCreating) return;
  TRect alignRect = GetClientRect();
  AdjustClientRect(alignRect);
  if (AControl) {
    auto* windowed = dynamic_cast<TWinControl*>(AControl);
    if (windowed && windowed->HandleAllocated()) setInnerRegion(windowed, alignRect);
    return;
  }
  for (Integer i = 0; i < ControlCount(); ++i) {
    auto* windowed = dynamic_cast<TWinControl*>(Controls(i));
    if (windowed && windowed->HandleAllocated() && !IsInternalControl(windowed)) setInnerRegion(windowed, alignRect);
  }
}

void TcxContainer::Resize() {
  TcxControl::Resize();
  if (!FCreating) RefreshAtCursor(false);
}

void TcxContainer::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // Without these styles Windows does not repaint the whole window at each size change; Resize
  // refreshes the container, which invalidates what is needed.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TcxContainer::CreateWnd() {
  Canvas()->SetFont(Font());
  TcxControl::CreateWnd();
  // Earlier refreshes had no window to work on, so the view info, the inner bounds and the window
  // region are first brought up to date here.
  RefreshAtCursor(false);
}

void TcxContainer::Paint() {
  if (!FViewInfo) return;
  TcxCanvas* canvas = GetCanvas();
  if (canvas->IsRectVisible(FViewInfo->Bounds)) FViewInfo->Draw(canvas);
}

// ---------------------------------------------------------------------------------------
// TcxContainer: messages.

void TcxContainer::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      // A hidden container drops the focus message altogether; a visible one goes on with the test
      // shared by both messages.
      if (!Visible()) return;
      [[fallthrough]];
    // The word parameter names the other window in both messages, the one losing the focus or the
    // one receiving it, so one test serves both directions.
    case WM_KILLFOCUS:
      // The focus moving between the container and its own inner control is no focus
      // change of the container.
      if (FInnerControl && FInnerControl->HandleAllocated() &&
          reinterpret_cast<HWND>(Message.WParam) == FInnerControl->WindowHandle()) {
        Message.Result = 0;
        return;
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
      // Keys that reach the container's window are meant for the inner control. They are sent to
      // its window, or straight to the control while it has none, and the container's own handling
      // is skipped.
      if (FInnerControl) {
        if (FInnerControl->HandleAllocated())
          Message.Result = SendMessageA(FInnerControl->WindowHandle(), Message.Msg, Message.WParam, Message.LParam);
        else
          Message.Result = FInnerControl->Perform(Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    default:
      break;
  }
  TcxControl::WndProc(Message);
}

void TcxContainer::WMSetFocus(TWMSetFocus& Message) {
  INHERITED_MESSAGE(Message);
  if (FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->CanFocus()) FocusInnerControl();
}

// Answered without the inherited handling, so nothing is painted in the non-client area; the
// border is drawn in the client area by the view info.
void TcxContainer::WMNCPaint(TMessage& Message) { Message.Result = 0; }

void TcxContainer::WMSetCursor(TWMSetCursor& Message) {
  // The system also offers this message to the parents of the window under the cursor, hence the
  // test for the container's own window. On its border, inside the window but outside the client
  // rectangle, the arrow is shown instead of the control's cursor.
  if (FViewInfo && HandleAllocated() && Message.CursorWnd == WindowHandle() &&
      static_cast<SmallInt>(Message.HitTest) == HTCLIENT) {
    TPoint p = ScreenToClient(cxGetCursorPos());
    if (!PtInRect(&FViewInfo->ClientRect, p)) {
      ::SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
      Message.Result = 1;
      return;
    }
  }
  INHERITED_MESSAGE(Message);
}

void TcxContainer::WMWindowPosChanging(TWMWindowPosChanging& Message) {
  if (IsDestroying()) {
    Message.Result = 0;
    return;
  }
  INHERITED_MESSAGE(Message);
  // If the focus is found on the container's own window at this point, it is passed on to the
  // inner control.
  if (HandleAllocated() && GetFocus() == WindowHandle() && FInnerControl && FInnerControl->HandleAllocated() &&
      FInnerControl->CanFocus())
    FocusInnerControl();
}

void TcxContainer::CMColorChanged(TMessage& Message) {
  // A colour that StyleChanged is just setting must not go back into the style, so it gets only
  // the inherited handling and a refresh. A colour set from outside goes to the style instead,
  // whose change notification brings the container up to date.
  if (!FStyle || FApplyingStyle) {
    INHERITED_MESSAGE(Message);
    if (FStyle) RefreshAtCursor(false);
    return;
  }
  FStyle->SetColor(Color());
}

void TcxContainer::ApplyFontChange(TMessage& Message) {
  // Counts the font changes that were really handled; CMFontChanged compares the count to find out
  // whether the style's notification already led here.
  ++FFontChangesApplied;
  Canvas()->SetFont(Font());
  INHERITED_MESSAGE(Message);
  AdjustInnerControlBounds();
  AdjustInnerScrollBars();
  // The inner control takes the font before the refresh, which gives it the text colour
  // of the container's state (a disabled container's inner text stays greyed).
  if (FInnerControl) FInnerControl->SetFont(Font());
  if (HandleAllocated()) RefreshAtCursor(false);
}

void TcxContainer::CMFontChanged(TMessage& Message) {
  if (!FStyle) {
    INHERITED_MESSAGE(Message);
    return;
  }
  if (FApplyingStyle) {
    ApplyFontChange(Message);
    return;
  }
  // Example: the control gets a font of size 12. If the controller's style assigns size 10, the
  // style falls back to 10, copies it to the control and so raises this count. If no controller
  // assigns a font, the style already equals the control, the count stays, and the handling is run
  // below.
  Integer appliedBefore = FFontChangesApplied;
  {
    // Both steps belong together: the style takes over the control's font, but without counting it
    // as assigned, so that the controller's font still has precedence. Without the lock the
    // container would be told in between.
    UpdateLock lock(FStyle);
    FStyle->SetFont(Font());
    FStyle->SetAssignedValues(FStyle->OwnAssignedValues() - TcxContainerStyleValues{csvFont});
  }
  Canvas()->SetFont(Font());
  // Copying the style's font back runs the font handling only when the copy changes
  // something; a font that already equals the style's is still handled once.
  if (FFontChangesApplied == appliedBefore) {
    FApplyingStyle = true;
    {
      ScopeExit atEnd([&] { FApplyingStyle = false; });
      ApplyFontChange(Message);
    }
  }
}

void TcxContainer::CMCursorChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (FInnerControl) FInnerControl->SetCursor(Cursor());
}

void TcxContainer::EnabledChanged() {
  // The inner control is switched first, so that the refresh at the end gives it the colours that
  // fit its new state.
  if (FInnerControl) FInnerControl->SetEnabled(Enabled());
  if (HasScrollBars()) {
    if (HScrollBar()) HScrollBar()->SetEnabled(Enabled());
    if (VScrollBar()) VScrollBar()->SetEnabled(Enabled());
  }
  RefreshAtCursor(false);
}

void TcxContainer::CMEnabledChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  EnabledChanged();
}

void TcxContainer::CMCtl3DChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  RefreshAtCursor(false);
}

void TcxContainer::CMSysColorChange(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  RefreshAtCursor(false);
}

void TcxContainer::WMScrollBarMetrics(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (!FCreating && !IsLoading()) RefreshAtCursor(false);
}

void TcxContainer::CMParentColorChanged(TMessage& Message) {
  // Read before the inherited handling, which may change the colour; CMColorChanged would then
  // mark it as assigned, and the earlier state could no longer be told.
  bool wasAssigned = FStyle && FStyle->OwnAssignedValues().Contains(csvColor);
  INHERITED_MESSAGE(Message);
  if (!FStyle) return;
  // The colour stays assigned only if it was so before and the container does not take its
  // parent's. In the other cases it leaves the set, so a colour inherited from the parent is not
  // kept as an own value.
  if (!(wasAssigned && !ParentColor()))
    FStyle->SetAssignedValues(FStyle->OwnAssignedValues() - TcxContainerStyleValues{csvColor});
  if (FStyle->GetColor() != Color()) StyleChanged(FStyle);
}

void TcxContainer::CMParentFontChanged(TMessage& Message) {
  // Remembered because taking over the parent's font runs CMFontChanged, which alters the assigned
  // set; the entry is put back to its earlier state at the end.
  bool wasAssigned = FStyle && FStyle->OwnAssignedValues().Contains(csvFont);
  INHERITED_MESSAGE(Message);
  if (!FStyle) return;
  // A container that does not use its parent's font gets the controller's one again, if a style in
  // the chain assigns it.
  if (!ParentFont()) FStyle->RefreshFontFromController();
  TcxContainerStyleValues values = FStyle->OwnAssignedValues();
  if (wasAssigned)
    values.Include(csvFont);
  else
    values.Exclude(csvFont);
  FStyle->SetAssignedValues(values);
}

// ---------------------------------------------------------------------------------------
// Popup windows: the open list and the hooks' state.

namespace {

// The open popups in opening order (unit start to unit end).
UnitPtr<std::vector<TcxCustomPopupWindow*>> openPopups;
// Null while not installed. installPopupHooks looks at this one alone, so the three are set and
// cleared together.
HHOOK callWndProcHook = nullptr;
HHOOK getMessageHook = nullptr;
HHOOK mouseHook = nullptr;
// The popup being shown or hidden (null when none).
TcxCustomPopupWindow* showingPopup = nullptr;
// A click is closing popups.
bool closingPopupsByClick = false;
// Popups destroyed while a caller still walks them: a caller registers a cell, the
// destructor clears it.
std::vector<TcxCustomPopupWindow**> popupGuards;

// Gives an empty list before the unit is initialized and after it is finalized, so that code
// walking the popups needs no test of its own. Additions go through addOpenPopup, which refuses
// them at those times.
std::vector<TcxCustomPopupWindow*>& popupList() {
  static std::vector<TcxCustomPopupWindow*> empty;
  return openPopups ? *openPopups : empty;
}

// The hooks watch the GUI thread only while a popup is open: they do nothing otherwise, and
// a hooked thread pays for every message it receives (under Wine, several round trips to
// the server each), which a long run of the program would feel.
void installPopupHooks() {
  if (callWndProcHook) return;
  DWORD thread = GetCurrentThreadId();
  callWndProcHook = SetWindowsHookExA(WH_CALLWNDPROC, &cxCallWndProcHook, nullptr, thread);
  getMessageHook = SetWindowsHookExA(WH_GETMESSAGE, &cxGetMessageHook, nullptr, thread);
  mouseHook = SetWindowsHookExA(WH_MOUSE, &cxMouseHook, nullptr, thread);
}

void removePopupHooks() {
  for (HHOOK* hook : {&mouseHook, &getMessageHook, &callWndProcHook}) {
    if (*hook) UnhookWindowsHookEx(*hook);
    *hook = nullptr;
  }
}

// New popups go to the end, so the list stays in opening order, and a popup is entered once only.
// The first entry starts the hooks.
void addOpenPopup(TcxCustomPopupWindow* APopup) {
  if (openPopups && std::find(openPopups->begin(), openPopups->end(), APopup) == openPopups->end()) {
    openPopups->push_back(APopup);
    installPopupHooks();
  }
}

void removeOpenPopup(TcxCustomPopupWindow* APopup) {
  if (!openPopups) return;
  removeItemFrom(*openPopups, APopup);
  // The hooks go with the last open popup, including when the popup leaves the list from its
  // destructor.
  if (openPopups->empty()) removePopupHooks();
}

// Keeps a popup pointer valid for a walk: null once the popup was destroyed.
class PopupGuard {
public:
  // Registers the address of the member itself, which the popup's destructor sets to null. Code
  // that calls event handlers or closes popups tests the guard before it uses the popup again.
  explicit PopupGuard(TcxCustomPopupWindow* APopup) : FPopup(APopup) { popupGuards.push_back(&FPopup); }
  ~PopupGuard() { removeItemFrom(popupGuards, &FPopup); }
  // A copy would have its own pointer cell that nobody registered and that would never be cleared,
  // so copying is ruled out.
  PopupGuard(const PopupGuard&) = delete;
  PopupGuard& operator=(const PopupGuard&) = delete;
  TcxCustomPopupWindow* get() const { return FPopup; }
  explicit operator bool() const { return FPopup != nullptr; }

private:
  TcxCustomPopupWindow* FPopup;
};

// Watches one component: Watched becomes null when it is freed.
class ComponentWatch : public TComponent {
public:
  explicit ComponentWatch(TComponent* AWatched) : TComponent(nullptr), Watched(AWatched) {
    if (Watched) Watched->FreeNotification(this);
  }
  ~ComponentWatch() override {
    // Once the watched component is gone the pointer is null, and there is nothing left to
    // unregister from.
    if (Watched) Watched->RemoveFreeNotification(this);
  }
  TComponent* Watched;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Watched) Watched = nullptr;
  }
};

bool isControlDestroying(TComponent* AComponent) {
  // False for null as well, so callers that need a live component test the pointer separately.
  return AComponent && AComponent->ComponentState().Contains(csDestroying);
}

bool isTopmostWindow(HWND AWnd) { return AWnd && (GetWindowLongA(AWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// The form of the popup's owner control (null without owner or form).
TCustomForm* ownerFormOf(TcxCustomPopupWindow* APopup) {
  return APopup->OwnerControl() ? GetParentForm(APopup->OwnerControl()) : nullptr;
}

// The rectangle beside which the popup opened, on the screen: the anchor bounds, or the
// owner control's client area without an anchor parent.
TRect ownerScreenBounds(TcxCustomPopupWindow* APopup) {
  TControl* anchor = APopup->AnchorParent();
  TRect r = APopup->AnchorBounds();
  if (!anchor) {
    anchor = APopup->OwnerControl();
    r = anchor ? cxGetControlSizeRect(anchor) : TRect{0, 0, 0, 0};
  }
  if (!anchor) return r;
  // An anchor without a window cannot convert to screen coordinates, so the rectangle is returned
  // as it stands.
  if (auto* windowed = dynamic_cast<TWinControl*>(anchor); windowed && !windowed->HandleAllocated()) return r;
  TPoint topLeft = anchor->ClientToScreen(TPoint{r.left, r.top});
  TPoint bottomRight = anchor->ClientToScreen(TPoint{r.right, r.bottom});
  return TRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// The clicked window is the MDI client, the MDI frame or a window of another MDI child
// than AForm.
bool cxIsWindowInOtherMdiForm(HWND AWnd, TCustomForm* AForm) {
  TForm* frame = Application ? Application->MainForm() : nullptr;
  if (!frame || !frame->HandleAllocated() || !AWnd) return false;
  HWND client = frame->ClientHandle();
  if (AWnd == client || AWnd == frame->WindowHandle()) return true;
  if (!client) return false;
  // Climbs to the ancestor that lies directly in the MDI client, which is the MDI child form, and
  // compares it with AForm. A button inside another child thus gives true, and a window inside
  // AForm gives false.
  for (HWND w = AWnd; w; w = GetParent(w))
    if (GetParent(w) == client) return !AForm->HandleAllocated() || w != AForm->WindowHandle();
  return false;
}

// A window whose next message is answered 1 without reaching its procedure (the owner
// form's caption stays active while its popup takes the activation).
struct SwallowedWindow {
  HWND Window;
  WNDPROC OldProc;
};
std::vector<SwallowedWindow> swallowedWindows;

LRESULT CALLBACK swallowOneMessage(HWND AWnd, UINT, WPARAM, LPARAM) {
  for (auto it = swallowedWindows.begin(); it != swallowedWindows.end(); ++it) {
    if (it->Window != AWnd) continue;
    // The old procedure is put back before returning, so exactly one message is swallowed. The
    // entry is then erased and the loop left at once, since the iterator is no longer valid.
    SetWindowLongPtrA(AWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->OldProc));
    swallowedWindows.erase(it);
    break;
  }
  return 1;
}

void swallowNextMessage(HWND AWnd) {
  // A window already waiting is not replaced twice: the saved procedure would then be
  // swallowOneMessage itself, and the real one would be lost.
  for (const SwallowedWindow& w : swallowedWindows)
    if (w.Window == AWnd) return;
  auto old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(AWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&swallowOneMessage)));
  if (old) swallowedWindows.push_back({AWnd, old});
}

// Closes (CloseUp without query) through a guard; false when the popup went away.
bool closeUpGuarded(TcxCustomPopupWindow* APopup) {
  PopupGuard guard(APopup);
  APopup->CloseUp(false);
  return static_cast<bool>(guard);
}

}  // namespace

const std::vector<TcxCustomPopupWindow*>& cxOpenPopupWindows() { return popupList(); }

bool cxPopupHooksInstalled() { return callWndProcHook || getMessageHook || mouseHook; }

void cxPostPopupCloseMessage(TcxCustomPopupWindow* APopup) {
  // Posted rather than sent, so the popup closes only after the current message has been dealt
  // with, and the caller can still use it until then.
  if (APopup && APopup->HandleAllocated()) PostMessageA(APopup->WindowHandle(), WM_CXCLOSEPOPUPWINDOW, 0, 0);
}

bool cxIsWindowInPopupTree(TcxCustomPopupWindow* APopup, HWND AWnd) {
  if (!APopup || !AWnd || !APopup->HandleAllocated()) return false;
  HWND popupWindow = APopup->WindowHandle();
  // The simple case needs no search. Otherwise the popups opened from inside this one are
  // followed: when a drop-down in popup A has opened popup B, a window in B also belongs to A.
  if (AWnd == popupWindow || IsChild(popupWindow, AWnd)) return true;
  // Popups opened from a control inside this popup belong to it too. Every popup is
  // looked at once, so the walk ends whatever the owners are.
  std::vector<TcxCustomPopupWindow*> pending{APopup};
  std::vector<TcxCustomPopupWindow*> seen{APopup};
  while (!pending.empty()) {
    TcxCustomPopupWindow* parent = pending.back();
    pending.pop_back();
    for (TcxCustomPopupWindow* child : popupList()) {
      if (std::find(seen.begin(), seen.end(), child) != seen.end()) continue;
      TWinControl* owner = child->OwnerControl();
      // A popup is a child in this sense when the control that owns it lies inside the popup being
      // looked at; popups with no owner window are passed over.
      if (!owner || !owner->HandleAllocated() || !cxIsWindowInsideControl(owner->WindowHandle(), parent)) continue;
      seen.push_back(child);
      if (child->HandleAllocated() &&
          (AWnd == child->WindowHandle() || IsChild(child->WindowHandle(), AWnd)))
        return true;
      pending.push_back(child);
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// TcxCustomPopupWindow.

RTL_BEGIN_CLASS(TcxCustomPopupWindow)
  b.Message(WM_ERASEBKGND, &TcxCustomPopupWindow::WMEraseBkgnd);
  b.Message(WM_ACTIVATEAPP, &TcxCustomPopupWindow::WMActivateApp);
  b.Message(WM_CXCLOSEPOPUPWINDOW, &TcxCustomPopupWindow::WMCloseMessage);
  b.Message(WM_CXSHOWPOPUPWINDOW, &TcxCustomPopupWindow::WMShowMessage);
  b.Message(CM_MOUSEENTER, &TcxCustomPopupWindow::CMMouseEnter);
  b.Message(CM_MOUSELEAVE, &TcxCustomPopupWindow::CMMouseLeave);
RTL_END_CLASS

TcxCustomPopupWindow::TcxCustomPopupWindow(TWinControl* AOwnerControl)
    : TcxPopupWindow(nullptr), FOwnerControl(AOwnerControl) {
  SetFormStyle(fsNormal);
  SetVisible(false);
  // With key preview the form gets keys before its focused control does, which the Escape handling
  // in KeyDown relies on.
  SetKeyPreview(true);
  // The popup must not keep a control that goes away: it closes then.
  if (FOwnerControl) FOwnerControl->FreeNotification(this);
}

void TcxCustomPopupWindow::AfterConstruction() {
  TcxPopupWindow::AfterConstruction();
  FStyle = TcxContainerStyle::CreateOfClass(GetStyleClass(), this, false);
  FStyle->SetOnChanged(TNotifyEvent(this, &TcxCustomPopupWindow::styleChanged));
  TObject* viewInfo = GetViewInfoClass()->CreateInstance();
  FViewInfo = dynamic_cast<TcxContainerViewInfo*>(viewInfo);
  if (!FViewInfo) {
    FreeObject(viewInfo);
    throw EInvalidCast("Invalid class typecast");
  }
}

TcxCustomPopupWindow::~TcxCustomPopupWindow() {
  // Takes the popup off the list first, so that neither the hooks nor a walk over the open popups
  // can find one that is half destroyed.
  removeOpenPopup(this);
  if (showingPopup == this) showingPopup = nullptr;
  // Tells the callers further up the stack, which may be in the middle of closing or showing this
  // popup, that it no longer exists.
  for (TcxCustomPopupWindow** guard : popupGuards)
    if (*guard == this) *guard = nullptr;
  if (FOwnerControl) FOwnerControl->RemoveFreeNotification(this);
  FreeAndNil(FViewInfo);
  if (FStyle) {
    FStyle->SetOnChanged(nullptr);
    FreeAndNil(FStyle);
  }
}

TcxCustomPopupWindow* TcxCustomPopupWindow::CreateForControl(TClass AClass, TWinControl* AOwnerControl) {
  TClass cls = AClass ? AClass : StaticClass();
  // The class is checked before anything is created, so a wrong one costs no object; null stands
  // for this class. The check also makes the static cast below valid.
  if (!cls->InheritsFrom(StaticClass())) throw EInvalidCast("Invalid class typecast");
  return static_cast<TcxCustomPopupWindow*>(cls->CreateInstance(AOwnerControl));
}

void TcxCustomPopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TcxPopupWindow::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FOwnerControl) {
    // Closed while FOwnerControl is still set, since the close events and the hiding may still ask
    // for the owner; the pointers are dropped afterwards.
    CloseUp(false);
    FOwnerControl = nullptr;
    FControlToFocus = nullptr;
  }
  if (Operation == opRemove && AComponent && AComponent == FControlToFocus) FControlToFocus = nullptr;
}

void TcxCustomPopupWindow::DoAfterClose(bool ACloseQuery) {
  if (FOnAfterClose) FOnAfterClose(this, ACloseQuery);
}

void TcxCustomPopupWindow::DoBeforeClose(bool ACloseQuery) {
  if (FOnBeforeClose) FOnBeforeClose(this, ACloseQuery);
}

void TcxCustomPopupWindow::DoAfterShow() {
  if (FOnAfterShow) FOnAfterShow(this);
}

void TcxCustomPopupWindow::DoBeforeShow() {
  if (FOnBeforeShow) FOnBeforeShow(this);
}

// Keys that may go on to the program together with Alt while this popup is the last one open: the
// range from Page Up to the down arrow, and F4. cxGetMessageHook turns other system keys into
// empty messages.
bool TcxCustomPopupWindow::AcceptsSysKey(Word AKey) { return (AKey >= VK_PRIOR && AKey <= VK_DOWN) || AKey == VK_F4; }

// Open means being on the list, not being visible: a popup is listed shortly before it is shown
// and leaves the list before it is hidden.
bool TcxCustomPopupWindow::IsOpen() const {
  const auto& list = popupList();
  return std::find(list.begin(), list.end(), this) != list.end();
}

bool TcxCustomPopupWindow::HasFocus() {
  // The focus may also be in a popup opened from this one, which counts as its own. A popup that
  // does not take the focus never reports having it.
  return IsOpen() && FTakesFocus && cxIsWindowInPopupTree(this, GetFocus());
}

bool TcxCustomPopupWindow::HasCapture() {
  HWND capture = GetCapture();
  if (!capture || !HandleAllocated()) return false;
  return capture == WindowHandle() || IsChild(WindowHandle(), capture);
}

TWinControl* TcxCustomPopupWindow::GetControlToFocus(TWinControl* AControl) {
  // The requested control is used only if it can take the focus and is a tab stop; then the first
  // control in tab order is tried, and last the popup itself.
  if (AControl && AControl->CanFocus() && AControl->TabStop()) return AControl;
  if (TWinControl* first = FindNextControl(nullptr, true, true, false)) return first;
  return this;
}

void TcxCustomPopupWindow::recreateKeepingOpen() {
  // The two settings that lead here act on the window's creation styles, so an existing window has
  // to be made again. Without a window there is nothing to do: the next creation reads the new
  // values.
  if (!HandleAllocated()) return;
  bool wasOpen = IsOpen();
  TWinControl* control = FControlToFocus;
  if (wasOpen) CloseUp(false);
  RecreateWnd();
  if (wasOpen) OpenPopup(control);
}

void TcxCustomPopupWindow::SetTakesFocus(bool Value) {
  if (FTakesFocus == Value) return;
  FTakesFocus = Value;
  recreateKeepingOpen();
}

void TcxCustomPopupWindow::SetTopmostWithOwner(bool Value) {
  if (FTopmostWithOwner == Value) return;
  FTopmostWithOwner = Value;
  recreateKeepingOpen();
}

// Sizes, places and shows the popup, and for a focus-taking popup that asks for it runs a message
// loop until it closes. An open popup is left as it is. The events called on the way may free the
// popup, so the guard is tested after them and nothing of the object is touched once it is empty.
void TcxCustomPopupWindow::OpenPopup(TWinControl* AControlToFocus) {
  if (IsOpen()) return;
  PopupGuard guard(this);
  InitPopup();
  // The size has to be settled before the position, because fitting a popup beside its owner
  // depends on its extent.
  CalculateSize();
  TPoint p{Left(), Top()};
  CalculatePosition(p);
  SetBounds(p.x, p.y, Width(), Height());

  // Saved and put back, because one popup may be opened or closed while another is being shown. If
  // this popup was destroyed meanwhile, the saved value is not restored.
  TcxCustomPopupWindow* previousShowing = showingPopup;
  showingPopup = this;
  {
    ScopeExit restoreShowing([&] {
      if (guard) showingPopup = previousShowing;
    });
    // Listed before it is shown, so that the hooks are in place and IsOpen is already true for the
    // messages and events that showing causes.
    addOpenPopup(this);
    TWinControl* control = AControlToFocus;
    if (FTakesFocus) control = GetControlToFocus(control);
    FControlToFocus = control;
    // Lets Notification clear FControlToFocus if the control is freed before the popup is.
    if (control && control != this) control->FreeNotification(this);
    DoBeforeShow();
    if (!guard) return;
    if (FTakesFocus) {
      Show();
      if (control == this)
        ::SetFocus(WindowHandle());
      else if (control && control->CanFocus())
        control->SetFocus();
    } else {
      Show();
      if (control && control->CanFocus()) control->SetFocus();
      // Such a popup is raised without being activated, leaving the owner form active. It goes
      // above topmost windows only if its owner form is topmost itself or there is none; behind a
      // topmost owner it would not be seen.
      TCustomForm* ownerForm = ownerFormOf(this);
      bool topmost = !ownerForm || (ownerForm->HandleAllocated() && isTopmostWindow(ownerForm->WindowHandle()));
      SetWindowPos(WindowHandle(), topmost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    }
  }
  if (!guard) return;
  SetModalResult(mrNone);
  DoAfterShow();
  if (!guard || !FTakesFocus || !FRunsModalLoop) return;

  // Ends when the popup is closed, destroyed or the program stops. A modal result leads to a close
  // with query; if that is refused, CloseUp resets the result and the loop goes on.
  while (guard && Visible() && Application && !Application->Terminated()) {
    // Alt, Enter or Space with Alt would reach the owner form's menu: dropped unhandled.
    MSG msg;
    if (PeekMessageA(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
        (msg.wParam == VK_RETURN || msg.wParam == VK_MENU || msg.wParam == VK_SPACE))
      PeekMessageA(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
    if (ModalResult() != mrNone)
      CloseUp(true);
    else
      Application->HandleMessage();
  }
}

// Closes an open popup; with ACloseQuery the popup may refuse and then stays open. Events run
// before and after hiding, and the guard is tested after each step that could free the popup.
void TcxCustomPopupWindow::CloseUp(bool ACloseQuery) {
  if (!IsOpen()) return;
  PopupGuard guard(this);
  if (ACloseQuery && !CloseQuery()) {
    // The refused result must be cleared, or the modal loop in OpenPopup would try to close again
    // at once without handling messages.
    if (guard) SetModalResult(mrNone);
    return;
  }
  if (!guard) return;
  // Leaves the list before the events and the hiding, so a second CloseUp that they cause finds
  // the popup closed and returns.
  removeOpenPopup(this);
  DoBeforeClose(ACloseQuery);
  if (!guard) return;
  TcxCustomPopupWindow* previousShowing = showingPopup;
  showingPopup = this;
  {
    ScopeExit restoreShowing([&] {
      if (guard) showingPopup = previousShowing;
    });
    if (HandleAllocated()) ShowWindow(WindowHandle(), SW_HIDE);
    Hide();
  }
  if (!guard) return;
  DoAfterClose(ACloseQuery);
  if (guard && HasCapture()) ReleaseCapture();
}

void TcxCustomPopupWindow::DoClose(TCloseAction& Action) {
  TcxPopupWindow::DoClose(Action);
  // Closing the form closes the popup (it leaves the open list with its events).
  if (Action == caHide && IsOpen()) {
    // CloseUp already hides the popup and raises its events, so the form's own close action is
    // cancelled to avoid hiding it twice.
    CloseUp(false);
    Action = caNone;
  }
}

void TcxCustomPopupWindow::Deactivate() {
  // Goes directly to the form's version, past that of TcxPopupWindow; which popups close is
  // decided below.
  TForm::Deactivate();
  FDeactivating = false;
  // While the popup closes by message or by a click outside, losing the activation is just a side
  // effect and must not close further popups.
  if (FClosingByMessage) return;
  PopupGuard guard(this);
  // From the last popup down to the active window: every enabled popup passed closes.
  bool metActive = false;
  HWND active = GetActiveWindow();
  // Closing can remove more than one entry, so the index is checked again at each step. With A, B
  // and C open and A's window active, C and B close and the walk ends at A. Popups with a disabled
  // window are passed over.
  for (size_t i = popupList().size(); i-- > 0;) {
    if (i >= popupList().size()) continue;
    TcxCustomPopupWindow* popup = popupList()[i];
    if (popup->HandleAllocated() && popup->WindowHandle() == active) {
      metActive = true;
      break;
    }
    if (popup->HandleAllocated() && IsWindowEnabled(popup->WindowHandle())) closeUpGuarded(popup);
  }
  // If no popup is active but some remain, this popup is closed too, unless it already was, in
  // which case CloseUp does nothing.
  if (guard && !metActive && !popupList().empty()) CloseUp(false);
}

void TcxCustomPopupWindow::VisibleChanged() {
  TcxPopupWindow::VisibleChanged();
  if (Visible() || !FOwnerControl) return;
  TCustomForm* form = GetParentForm(FOwnerControl);
  if (!form || !form->HandleAllocated() || form->ComponentState().Contains(csDesigning)) return;
  HWND focus = GetFocus();
  bool focusInForm = focus && (focus == form->WindowHandle() || IsChild(form->WindowHandle(), focus));
  // The focus returns to the owner control only if it is already somewhere in the owner's form; if
  // the user has gone to another window, it is not taken from there.
  if (focusInForm && FOwnerControl->CanFocus()) FOwnerControl->SetFocus();
}

void TcxCustomPopupWindow::CreateParams(TCreateParams& Params) {
  TcxPopupWindow::CreateParams(Params);
  TCustomForm* ownerForm = ownerFormOf(this);
  // Cleared first, so that the popup is topmost only when the conditions below ask for it.
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
  if (FTakesFocus) {
    if (ownerForm) Params.WndParent = ownerForm->Handle();
    Params.Style &= ~static_cast<DWORD>(WS_CHILD);
    Params.Style |= WS_POPUP;
    bool ownerTopmost = !ownerForm || (ownerForm->HandleAllocated() && isTopmostWindow(ownerForm->WindowHandle()));
    if (FTopmostWithOwner && ownerTopmost) Params.ExStyle |= WS_EX_TOPMOST;
  } else {
    // A child window made top-level after its creation never takes the activation.
    Params.Style = WS_CHILD;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    // A child window cannot be created without a parent, so the owner control lends its window;
    // CreateWnd detaches the popup from it afterwards.
    if (!Params.WndParent && FOwnerControl) Params.WndParent = FOwnerControl->Handle();
  }
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxCustomPopupWindow::CreateWnd() {
  // The popup counts as open while its window is being made, and so the hooks are in place then.
  // Only an entry added here is taken back, even if the creation throws; a popup that was already
  // open stays listed.
  bool added = !IsOpen();
  if (added) addOpenPopup(this);
  {
    ScopeExit dropOpen([this, added] {
      if (added) removeOpenPopup(this);
    });
    TcxPopupWindow::CreateWnd();
  }
  // The second half of what CreateParams began: the child window becomes top-level only after its
  // creation, so it takes no activation when shown.
  if (!FTakesFocus) ::SetParent(WindowHandle(), nullptr);
}

void TcxCustomPopupWindow::Paint() {
  if (FViewInfo) FViewInfo->Paint(cxCanvas());
}

void TcxCustomPopupWindow::AdjustClientRect(TRect& Rect) {
  if (FViewInfo) Rect = FViewInfo->ClientRect;
}

void TcxCustomPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // While something in the popup holds the mouse capture, Escape only ends that capture; the key
  // is used up, so the popup itself stays open.
  if (Key == VK_ESCAPE && IsOpen() && HasCapture()) {
    ReleaseCapture();
    Key = 0;
    return;
  }
  TcxPopupWindow::KeyDown(Key, Shift);
}

void TcxCustomPopupWindow::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  if (!ErasesBackground()) {
    Message.Result = 1;
    return;
  }
  INHERITED_MESSAGE(Message);
}

void TcxCustomPopupWindow::WMActivateApp(TMessage& Message) {
  // The popup window base would close on an application switch; the hooks decide here.
  DispatchFrom(TcxPopupWindow::inherited::StaticClass(), Message);
}

void TcxCustomPopupWindow::WMCloseMessage(TMessage&) {
  PopupGuard guard(this);
  // Keeps Deactivate from closing other popups while this one closes; reset only if the popup
  // still exists.
  FClosingByMessage = true;
  CloseUp(false);
  if (!guard) return;
  FClosingByMessage = false;
  // Tells the owner to act as if it had received the focus; a container passes it on to its inner
  // control.
  if (FOwnerControl && FOwnerControl->HandleAllocated()) SendMessageA(FOwnerControl->WindowHandle(), WM_SETFOCUS, 0, 0);
}

void TcxCustomPopupWindow::WMShowMessage(TMessage& Message) {
  // The parameter is a pointer to the control that should get the focus, so the message makes
  // sense only within this process.
  OpenPopup(reinterpret_cast<TWinControl*>(Message.WParam));
}

void TcxCustomPopupWindow::CMMouseEnter(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  auto* control = reinterpret_cast<TControl*>(Message.LParam);
  MouseEnter(control ? control : this);
}

void TcxCustomPopupWindow::CMMouseLeave(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  auto* control = reinterpret_cast<TControl*>(Message.LParam);
  MouseLeave(control ? control : this);
}

// ---------------------------------------------------------------------------------------
// The hooks.

namespace {

void handleDestroyMessage(HWND AWnd) {
  // Walks a copy, since Close changes the open list.
  for (TcxCustomPopupWindow* popup : std::vector<TcxCustomPopupWindow*>(popupList())) {
    if (isControlDestroying(popup) || !popup->HandleAllocated() || popup->WindowHandle() != AWnd) continue;
    popup->Close();
    return;
  }
}

// Handles a window about to close. If it is a popup's own window, that popup is closed, possibly
// with its owner's form after it. Otherwise the first popup that takes no focus and has an owner
// form decides: it closes when that form is the one closing or has no window, and the walk ends
// there either way.
void handleCloseMessage(HWND AWnd) {
  for (size_t i = 0; i < popupList().size(); ++i) {
    TcxCustomPopupWindow* popup = popupList()[i];
    if (isControlDestroying(popup)) continue;
    if (popup->HandleAllocated() && popup->WindowHandle() == AWnd) {
      PopupGuard guard(popup);
      // Closing may free the popup, its owner or the form, so each is watched, and the form is
      // sent its own close message only if they are still there and the popup really closed.
      ComponentWatch owner(popup->OwnerControl());
      ComponentWatch ownerForm(ownerFormOf(popup));
      popup->Close();
      // Closing a focus-taking popup's window closes its owner's form after it (Alt+F4).
      auto* form = static_cast<TCustomForm*>(ownerForm.Watched);
      if (guard && !popup->IsOpen() && popup->TakesFocus() && form && form->HandleAllocated() && owner.Watched &&
          !isControlDestroying(owner.Watched) && !isControlDestroying(form))
        SendMessageA(form->WindowHandle(), WM_CLOSE, 0, 0);
      return;
    }
    if (popup->TakesFocus()) continue;
    TWinControl* owner = popup->OwnerControl();
    if (isControlDestroying(owner)) continue;
    // A popup without an owner form has nothing to close with: the walk passes it.
    TCustomForm* ownerForm = ownerFormOf(popup);
    if (!ownerForm) continue;
    if (!ownerForm->HandleAllocated() || ownerForm->WindowHandle() == AWnd) popup->CloseUp(false);
    return;
  }
}

void handleHiddenWindow(HWND AWnd) {
  auto& list = popupList();
  // Looks for the latest popup whose owner window is being hidden. With A, B and C open and B's
  // owner hidden, C closes first, then B, and A stays. The inner loop tests the index again
  // because one close can take others with it.
  for (size_t i = list.size(); i-- > 0;) {
    TcxCustomPopupWindow* popup = list[i];
    if (isControlDestroying(popup)) continue;
    TWinControl* owner = popup->OwnerControl();
    if (!owner || isControlDestroying(owner) || !owner->HandleAllocated() || owner->WindowHandle() != AWnd) continue;
    // This popup and every popup opened after it, the last first.
    for (size_t j = list.size(); j-- > i;)
      if (j < list.size()) closeUpGuarded(list[j]);
    return;
  }
}

void handleActivateApp(bool AActive) {
  if (AActive) return;
  // An application switch closes the popups one at a time, starting the search again after each,
  // since a close may change the list. An active popup that takes the focus is spared; the round
  // limit keeps handlers that reopen popups from holding the program here.
  for (size_t guard = 0; guard <= 64 && !popupList().empty(); ++guard) {
    // Posted rather than sent: the call hook sees sent messages only, so handleNCActivate does not
    // swallow these, and the captions of the owner forms can turn inactive.
    for (TcxCustomPopupWindow* popup : popupList())
      if (TCustomForm* form = ownerFormOf(popup); form && form->HandleAllocated())
        PostMessageA(form->WindowHandle(), WM_NCACTIVATE, FALSE, 0);
    TcxCustomPopupWindow* victim = nullptr;
    for (TcxCustomPopupWindow* popup : popupList())
      if (!(popup->TakesFocus() && popup->Active())) {
        victim = popup;
        break;
      }
    if (!victim) return;
    ComponentWatch owner(victim->OwnerControl());
    closeUpGuarded(victim);
    // The owner may look different without its popup or the activation, so it is refreshed,
    // provided it survived the close.
    if (auto* control = dynamic_cast<TcxControl*>(owner.Watched); control && !isControlDestroying(control))
      control->FocusChanged();
  }
}

void handleWindowPosChanged(HWND AWnd) {
  // The class library hides a control by moving its window hidden, which sends no
  // WM_SHOWWINDOW: a popup whose owner was hidden so closes here, and with it every popup
  // opened after it (they may belong to it), as for a hidden window.
  if (IsWindowVisible(AWnd)) return;
  // One call closes from the latest popup of this owner onwards; an earlier one with the same
  // owner is found in the next round. The loop stops when a round closes nothing, and after 65
  // rounds at the latest.
  for (size_t guard = 0; guard <= 64; ++guard) {
    size_t before = popupList().size();
    handleHiddenWindow(AWnd);
    if (popupList().size() == before) return;
  }
}

void handleNCActivate(HWND AWnd, bool AActive) {
  if (AActive) return;
  bool ownerForm = false;
  for (TcxCustomPopupWindow* popup : popupList()) {
    TCustomForm* form = ownerFormOf(popup);
    if (form && form->HandleAllocated() && form->WindowHandle() == AWnd) {
      ownerForm = true;
      break;
    }
  }
  // The call hook runs before the window's own procedure, so the message swallowed is this very
  // one: the caption of the owner form keeps its active look while the popup has the activation.
  if (closingPopupsByClick || ownerForm) swallowNextMessage(AWnd);
}

}  // namespace

LRESULT CALLBACK cxCallWndProcHook(int ACode, WPARAM AWParam, LPARAM ALParam) {
  // The hook must do nothing for other codes or without open popups. The call to the next hook
  // stands outside the branch, so it is made in any case.
  if (ACode == HC_ACTION && !popupList().empty()) {
    try {
      const CWPSTRUCT& m = *reinterpret_cast<const CWPSTRUCT*>(ALParam);
      switch (m.message) {
        case WM_DESTROY: handleDestroyMessage(m.hwnd); break;
        case WM_CLOSE: handleCloseMessage(m.hwnd); break;
        case WM_SHOWWINDOW:
          // A zero word parameter means that the window is being hidden; showing a window closes
          // nothing.
          if (m.wParam == 0) handleHiddenWindow(m.hwnd);
          break;
        case WM_ACTIVATEAPP: handleActivateApp(m.wParam != 0); break;
        case WM_WINDOWPOSCHANGED: handleWindowPosChanged(m.hwnd); break;
        case WM_NCACTIVATE: handleNCActivate(m.hwnd, m.wParam != 0); break;
        default: break;
      }
    } catch (...) {
      // Nothing may leave a hook; the message goes on as if no popup cared.
    }
  }
  return CallNextHookEx(callWndProcHook, ACode, AWParam, ALParam);
}

LRESULT CALLBACK cxGetMessageHook(int ACode, WPARAM AWParam, LPARAM ALParam) {
  // Only messages that are really being taken from the queue are looked at; one that is merely
  // peeked at will come by again.
  if (ACode == HC_ACTION && AWParam == PM_REMOVE && !popupList().empty()) {
    MSG& m = *reinterpret_cast<MSG*>(ALParam);
    if (m.message == WM_SYSKEYDOWN) {
      try {
        TcxCustomPopupWindow* last = popupList().back();
        // The popup opened last decides. One that runs its own modal loop filters such keys there;
        // for the others a key that is not accepted becomes an empty message, so it does not open
        // the owner form's menu.
        if (!(last->TakesFocus() && last->RunsModalLoop()) && !last->AcceptsSysKey(static_cast<Word>(m.wParam)))
          m.message = WM_NULL;
      } catch (...) {
        // Nothing may leave a hook; the key goes on as if no popup cared.
      }
    }
  }
  return CallNextHookEx(getMessageHook, ACode, AWParam, ALParam);
}

LRESULT CALLBACK cxMouseHook(int ACode, WPARAM AWParam, LPARAM ALParam) {
  if (ACode == HC_ACTION && !popupList().empty()) {
    switch (AWParam) {
      case WM_NCLBUTTONDOWN:
      case WM_NCLBUTTONDBLCLK:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        const MOUSEHOOKSTRUCT& info = *reinterpret_cast<const MOUSEHOOKSTRUCT*>(ALParam);
        bool pass = true;
        try {
          pass = cxClosePopupsOnClick(static_cast<UINT>(AWParam), info.hwnd, info.pt);
        } catch (...) {
          pass = true;
        }
        // A non-zero result stops the click from reaching its target window, which is used when
        // the owner vanished while its popup closed. The next hook is then not called.
        if (!pass) return 1;
        break;
      }
      default: break;
    }
  }
  return CallNextHookEx(mouseHook, ACode, AWParam, ALParam);
}

// Closes the popups that a click outside them ends. A click within the owner's form closes the
// popup, as does one in another MDI child when the owner's form is an MDI child; clicks inside a
// popup or the popups opened from it leave it open. False means that the click should be dropped.
bool cxClosePopupsOnClick(UINT AMessage, HWND AWnd, const TPoint& AScreenPoint) {
  bool result = true;
  // Saved instead of simply cleared afterwards, because closing can bring another click through
  // here while this one is still being handled.
  bool wasClosing = closingPopupsByClick;
  closingPopupsByClick = true;
  ScopeExit endClosing([wasClosing] { closingPopupsByClick = wasClosing; });
  // After each close the walk starts again from the first popup: closing changes the
  // list. Each pass closes one popup, so the passes end.
  bool closed = true;
  for (size_t pass = 0; closed && pass <= popupList().size() + 1; ++pass) {
    closed = false;
    for (TcxCustomPopupWindow* popup : std::vector<TcxCustomPopupWindow*>(popupList())) {
      // A popup that takes the focus but is not active has another window in front, which has to
      // be dealt with first.
      if (popup->TakesFocus() && !popup->Active()) continue;
      if (cxIsWindowInPopupTree(popup, AWnd)) continue;
      TWinControl* owner = popup->OwnerControl();
      if (owner && cxIsWindowInControlForm(AWnd, owner)) {
        bool leftClick = AMessage == WM_LBUTTONDOWN || AMessage == WM_LBUTTONDBLCLK;
        TRect bounds = ownerScreenBounds(popup);
        bool inOwnerBounds = PtInRect(&bounds, AScreenPoint) != 0;
        // Records that this very click on the owner closed the popup, which lets the owner tell it
        // from a click meant to open it.
        if (leftClick && inOwnerBounds && cxIsWindowInsideControl(AWnd, owner)) popup->SetClosedByOwnerClick(true);
        PopupGuard guard(popup);
        ComponentWatch ownerWatch(owner);
        // Set around the close so that the loss of activation it causes does not make Deactivate
        // close other popups on its own.
        popup->FClosingByMessage = true;
        popup->CloseUp(false);
        if (guard) popup->FClosingByMessage = false;
        // The owner went away or hid while its popup closed: the click has no target.
        auto* watched = static_cast<TWinControl*>(ownerWatch.Watched);
        if (inOwnerBounds && (!watched || isControlDestroying(watched) || !watched->Visible())) result = false;
        closed = true;
        break;
      }
      TCustomForm* ownerForm = ownerFormOf(popup);
      if (ownerForm && ownerForm->FormStyle() == fsMDIChild && cxIsWindowInOtherMdiForm(AWnd, ownerForm)) {
        // A click on the MDI frame, the MDI client or another child form leaves the owner's form,
        // so the popup goes too; the click itself is let through.
        closeUpGuarded(popup);
        closed = true;
        break;
      }
    }
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// TcxCustomInnerListBox.

RTL_BEGIN_CLASS(TcxCustomInnerListBox)
  b.Interface<IcxContainerInnerControl>();
  b.Message(WM_GETDLGCODE, &TcxCustomInnerListBox::WMGetDlgCode);
  b.Message(WM_SETFOCUS, &TcxCustomInnerListBox::WMSetFocus);
  b.Message(WM_KILLFOCUS, &TcxCustomInnerListBox::WMKillFocus);
  b.Message(WM_LBUTTONDOWN, &TcxCustomInnerListBox::WMLButtonDown);
  b.Message(WM_NCPAINT, &TcxCustomInnerListBox::WMNCPaint);
  b.Message(CN_DRAWITEM, &TcxCustomInnerListBox::CNDrawItem);
RTL_END_CLASS

TcxCustomInnerListBox::TcxCustomInnerListBox(TComponent* AOwner) : TListBox(AOwner) {
  FCanvas = std::make_unique<TcxCanvas>(Canvas());
  FLookAndFeel.reset(New<TcxLookAndFeel>(static_cast<TPersistent*>(this)));
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxCustomInnerListBox::lookAndFeelChanged));
  // The bars have no owner, and placeOverlay gives them a parent later. The list box frees them in
  // its destructor.
  FHScrollBar = New<TcxScrollBar>(nullptr);
  FHScrollBar->SetKind(sbHorizontal);
  FHScrollBar->SetOnScroll(TScrollEvent(this, &TcxCustomInnerListBox::hScrolled));
  FVScrollBar = New<TcxScrollBar>(nullptr);
  FVScrollBar->SetKind(sbVertical);
  FVScrollBar->SetOnScroll(TScrollEvent(this, &TcxCustomInnerListBox::vScrolled));
  for (TcxScrollBar* bar : {FHScrollBar, FVScrollBar}) {
    bar->SetVisible(false);
    bar->SetSmallChange(1);
    bar->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel.get());
    // The parent that shows a bar may free it before the list box goes; Notification then clears
    // the pointer, so it is neither used nor freed again.
    bar->FreeNotification(this);
  }
  SetBorderStyle(bsNone);
  controlStyle_.Include(csDoubleClicks);
  SetParentColor(false);
  SetParentFont(true);
}

TcxCustomInnerListBox::~TcxCustomInnerListBox() {
  // The overlays go with the list box even when they stand in its parent: left behind,
  // they would scroll a list box that no longer exists.
  for (TcxScrollBar** bar : {&FHScrollBar, &FVScrollBar}) {
    // The member is cleared before the bar is freed, so messages that arrive meanwhile find no bar
    // to place, and the handler is removed so that no scroll event comes back.
    TcxScrollBar* overlay = *bar;
    *bar = nullptr;
    if (!overlay) continue;
    overlay->RemoveFreeNotification(this);
    overlay->SetOnScroll(TScrollEvent());
    overlay->Free();
  }
  if (FLookAndFeel) FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent());
  FLookAndFeel.reset();
}

void TcxCustomInnerListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TListBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FHScrollBar) FHScrollBar = nullptr;
  if (AComponent == FVScrollBar) FVScrollBar = nullptr;
}

// --- Input forwarding.

void TcxCustomInnerListBox::Click() {
  // A click can scroll the list natively when the selected item is not fully shown, so the overlay
  // is set to the new top item.
  if (FVScrollBar && FVScrollBar->Visible()) FVScrollBar->SetPosition(TopIndex());
  TListBox::Click();
  if (FContainer) FContainer->Click();
}

void TcxCustomInnerListBox::DblClick() {
  TListBox::DblClick();
  if (FContainer) FContainer->DblClick();
}

void TcxCustomInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseDown(Button, Shift, X, Y);
  if (!FContainer) return;
  // Kept in a local so that the flag is reset on the same container even if a handler changes
  // FContainer.
  TcxContainer* container = FContainer;
  // Tells the container that the press comes from inside: it neither refreshes itself nor takes
  // the focus while the flag is set.
  container->FInnerMouseDown = true;
  {
    ScopeExit atEnd([&] { container->FInnerMouseDown = false; });
    // Positions are moved from the list box to the container: with the list box at (2,2), a press
    // at (5,7) is reported as (7,9). The other mouse and drag methods do the same.
    container->MouseDown(Button, Shift, X + Left(), Y + Top());
  }
}

void TcxCustomInnerListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseMove(Shift, X, Y);
  if (FContainer) FContainer->MouseMove(Shift, X + Left(), Y + Top());
}

void TcxCustomInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseUp(Button, Shift, X, Y);
  if (FContainer) FContainer->MouseUp(Button, Shift, X + Left(), Y + Top());
}

void TcxCustomInnerListBox::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // With a container, its handlers alone decide about dropping; the list box's own are used only
  // without one.
  if (FContainer)
    FContainer->DragOver(Source, X + Left(), Y + Top(), State, Accept);
  else
    TListBox::DragOver(Source, X, Y, State, Accept);
}

void TcxCustomInnerListBox::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (FContainer)
    FContainer->DragDrop(Source, X + Left(), Y + Top());
  else
    TListBox::DragDrop(Source, X, Y);
}

bool TcxCustomInnerListBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // The container is asked first, and the list box scrolls only if the container did not use the
  // wheel.
  if (FContainer && FContainer->DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  return TListBox::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TcxCustomInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  // The container sees the key first and may use it up by setting it to zero, as it does with Tab;
  // the list box then does not get it.
  if (FContainer) FContainer->KeyDown(Key, Shift);
  if (Key != 0) TListBox::KeyDown(Key, Shift);
}

void TcxCustomInnerListBox::KeyPress(char& Key) {
  // Tab goes neither to the container nor to the list box, as it was dealt with on key down.
  // Enter, below, reaches the container but not the list box.
  if (Key == '\t') Key = 0;
  if (Key != 0 && FContainer) FContainer->KeyPress(Key);
  if (Key == '\r') Key = 0;
  if (Key != 0) TListBox::KeyPress(Key);
}

void TcxCustomInnerListBox::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_TAB) Key = 0;
  if (Key != 0 && FContainer) FContainer->KeyUp(Key, Shift);
  if (Key != 0) TListBox::KeyUp(Key, Shift);
}

TPopupMenu* TcxCustomInnerListBox::GetPopupMenu() {
  // The container's menu takes precedence; without one, or if it is of another kind, the list box
  // shows its own.
  if (FContainer)
    if (auto* menu = dynamic_cast<TPopupMenu*>(FContainer->PopupMenu())) return menu;
  return TListBox::GetPopupMenu();
}

void TcxCustomInnerListBox::WMGetDlgCode(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (!FContainer) return;
  Message.Result |= DLGC_WANTCHARS;
  // Tab is asked for only while Ctrl is up, GetKeyState being negative for a key held down.
  // Ctrl+Tab so stays with the form.
  if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
}

void TcxCustomInnerListBox::WMSetFocus(TWMSetFocus& Message) {
  INHERITED_MESSAGE(Message);
  if (!FContainer || FContainer->IsDestroying()) return;
  // Focus that comes from the container's own window is no change for the container, which already
  // counted as focused.
  if (FContainer->HandleAllocated() && Message.FocusedWnd == FContainer->WindowHandle()) return;
  FContainer->FocusChanged();
}

void TcxCustomInnerListBox::WMKillFocus(TWMKillFocus& Message) {
  INHERITED_MESSAGE(Message);
  if (FContainer && !FContainer->IsDestroying()) FContainer->FocusChanged();
}

void TcxCustomInnerListBox::WMLButtonDown(TWMMouse& Message) {
  if (!FContainer || FContainer->DragMode() != dmAutomatic || FContainer->IsDesigning()) {
    INHERITED_MESSAGE(Message);
    return;
  }
  // The container is dragged, not the list box.
  TDragMode ownMode = DragMode();
  // Turned to manual for the length of this message, so that the inherited handling does not start
  // dragging the list box itself; the scope exit restores the mode.
  SetDragMode(dmManual);
  TShiftState shift = KeysToShiftState(static_cast<Word>(Message.Keys));
  bool selectKeys = shift.Contains(ssShift) || shift.Contains(ssCtrl);
  bool shiftOnly = shift.Contains(ssShift) && !shift.Contains(ssCtrl);
  Integer item = ItemAtPos(TPoint{Message.XPos, Message.YPos}, true);
  TcxContainer* container = FContainer;
  {
    ScopeExit atEnd([&] { SetDragMode(ownMode); });
    // Pressing an already selected item of a multiple selection starts the drag without the
    // inherited handling, which would reduce the selection to that one item. With Shift alone the
    // press is treated as a selection instead.
    if (MultiSelect() && item >= 0 && Selected(item) && !shiftOnly) {
      container->BeginDrag(false);
    } else {
      INHERITED_MESSAGE(Message);
      // In a multiple selection a press with Shift or Ctrl changes the selection and starts no
      // drag.
      if (!(MultiSelect() && selectKeys)) container->BeginDrag(false);
    }
  }
}

// --- Owner drawing.

void TcxCustomInnerListBox::CNDrawItem(TWMDrawItem& Message) {
  DRAWITEMSTRUCT& dis = *Message.DrawItemStruct;
  TOwnerDrawState state = OwnerDrawStateOf(dis.itemState);
  // The item number is unsigned in the structure; for an empty list the system sends all bits set,
  // which becomes -1 here. Then no item is drawn and the area is just filled.
  Integer index = static_cast<Integer>(static_cast<int>(dis.itemID));
  TCanvas* canvas = Canvas();
  // The canvas borrows the device context for this message only. The scope exit detaches it even
  // if a drawing handler throws, so that no later drawing uses a context that is gone.
  canvas->SetHandle(dis.hDC);
  {
    ScopeExit atEnd([&] { canvas->SetHandle(nullptr); });
    canvas->SetFont(Font());
    canvas->SetBrush(Brush());
    if (index >= 0 && state.Contains(odSelected)) {
      canvas->Brush()->SetColor(clHighlight);
      canvas->Font()->SetColor(clHighlightText);
    }
    if (index >= 0)
      DrawItem(index, dis.rcItem, state);
    else
      canvas->FillRect(dis.rcItem);
    // With a draw handler attached, the focus rectangle is left to that handler.
    if (state.Contains(odFocused) && !OnDrawItem()) DrawFocusRect(dis.hDC, &dis.rcItem);
  }
  Message.Result = 1;
}

// --- Overlay scroll bars.

void TcxCustomInnerListBox::WndProc(TMessage& Message) {
  // The native handling comes first, because the overlays are copied from the state it leaves
  // behind.
  TListBox::WndProc(Message);
  switch (Message.Msg) {
    case WM_SETREDRAW:
      // Turning the redraw back on updates the bars at once, which makes up for the item messages
      // skipped in the meantime.
      FRedrawOff = Message.WParam == 0;
      if (!FRedrawOff) UpdateScrollBars();
      break;
    case WM_WINDOWPOSCHANGED:
      UpdateScrollBars();
      paintSizeGrip();
      break;
    case WM_NCDESTROY:
      // A window made again starts with its redraw on.
      FRedrawOff = false;
      break;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
      // Placing the bars asks the system's server; a fill with the redraw off leaves them to
      // the redraw's return instead of asking once per item.
      if (!FRedrawOff) UpdateScrollBars();
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case LB_SETCURSEL:
    case LB_SETHORIZONTALEXTENT:
    case LB_SETTOPINDEX:
    case LB_SETCARETINDEX:
    case WM_MOUSEWHEEL:
    case CM_SHOWINGCHANGED:
      UpdateScrollBars();
      break;
    case WM_NCCALCSIZE:
      // Placing the bars can cause another size calculation of the window; the flag keeps the
      // nested one from starting the placement again.
      if (!FScrollBarsCalculating) {
        FScrollBarsCalculating = true;
        {
          ScopeExit atEnd([&] { FScrollBarsCalculating = false; });
          UpdateScrollBars();
        }
      }
      break;
    default:
      break;
  }
}

void TcxCustomInnerListBox::UpdateScrollBars() {
  // Without a window, without the system function or under the lock there is nothing reliable to
  // copy, so the bars stay as they are until a later message.
  if (IsDestroying() || FScrollBarsLockCount > 0 || !cxCanGetScrollBarInfo() || !HandleAllocated()) return;
  placeOverlay(FHScrollBar, static_cast<LONG>(OBJID_HSCROLL), SB_HORZ);
  placeOverlay(FVScrollBar, static_cast<LONG>(OBJID_VSCROLL), SB_VERT);
}

void TcxCustomInnerListBox::placeOverlay(TcxScrollBar* ABar, LONG AObjectId, Integer ABarKind) {
  if (!ABar) return;
  TWinControl* parent = Parent();
  SCROLLBARINFO info;
  // The overlay lies in the list box's parent, above the native bar, so it needs a parent that has
  // a window. Like AdjustInnerScrollBars, this hides the bar when the native one is invisible or
  // off the screen.
  bool shown = parent && parent->HandleAllocated() && cxGetScrollBarInfo(WindowHandle(), AObjectId, info) &&
               !(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN));
  TRect r{0, 0, 0, 0};
  if (shown) {
    r = info.rcScrollBar;
    // From screen coordinates to those of the parent, in which the overlay is placed.
    MapWindowPoints(nullptr, parent->WindowHandle(), reinterpret_cast<POINT*>(&r), 2);
    TRect area = parent->ClientRect();
    // A bar that does not lie completely inside the parent, or has no area, is hidden instead of
    // being shown in part.
    shown = r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom &&
            r.right > r.left && r.bottom > r.top;
  }
  // Moving and showing the overlay can send messages that lead back to UpdateScrollBars; the lock
  // turns those calls away.
  LockScrollBars();
  {
    ScopeExit atEnd([&] { UnlockScrollBars(); });
    if (shown) {
      if (ABar->Parent() != parent) ABar->SetParent(parent);
      ABar->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
      ABar->SetCtl3D(false);
      ABar->BringToFront();
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_ALL;
      GetScrollInfo(WindowHandle(), ABarKind, &si);
      // With a range of 0 to 9 and a native page of 10, the page passed on is 9. A maximum below
      // the minimum is raised to it, and the upper limit of the clamp is kept at 0 or more,
      // because a limit below the lower one is not allowed there.
      Integer maximum = std::max(si.nMax, si.nMin);
      // The native page may reach one past the maximum; the bar takes at most its range.
      Integer page = std::clamp(static_cast<Integer>(si.nPage), 0, std::max(maximum, 0));
      ABar->SetScrollParams(si.nMin, maximum, si.nPos, page);
      ABar->SetEnabled(!(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) && Enabled());
      ABar->SetVisible(true);
    } else {
      ABar->SetBounds(0, 0, 0, 0);
      ABar->SetVisible(false);
    }
  }
}

void TcxCustomInnerListBox::scrolled(TcxScrollBar* ABar, UINT AMessage, TScrollCode AScrollCode,
                                     Integer& AScrollPos) {
  if (!HandleAllocated()) return;
  WPARAM w = MAKEWPARAM(static_cast<WORD>(AScrollCode), static_cast<WORD>(AScrollPos));
  // Calls the native procedure directly, past this class's WndProc, so the overlay is not placed
  // again in the middle of its own scroll event.
  CallWindowProcA(DefWndProc(), WindowHandle(), AMessage, w, 0);
  // The list may stop at another position than the one asked for; handing back the real one keeps
  // the overlay in step with it.
  AScrollPos = GetScrollPos(WindowHandle(), AMessage == WM_HSCROLL ? SB_HORZ : SB_VERT);
}

void TcxCustomInnerListBox::hScrolled(TObject*, TScrollCode AScrollCode, Integer& AScrollPos) {
  scrolled(FHScrollBar, WM_HSCROLL, AScrollCode, AScrollPos);
}

void TcxCustomInnerListBox::vScrolled(TObject*, TScrollCode AScrollCode, Integer& AScrollPos) {
  scrolled(FVScrollBar, WM_VSCROLL, AScrollCode, AScrollPos);
}

TRect TcxCustomInnerListBox::sizeGripRect() {
  if (!FHScrollBar || !FVScrollBar || !FHScrollBar->Visible() || !FVScrollBar->Visible() || !HandleAllocated())
    return TRect{0, 0, 0, 0};
  // The square where the vertical bar's column meets the horizontal bar's row, in window
  // coordinates.
  TRect window;
  GetWindowRect(WindowHandle(), &window);
  TPoint v = FVScrollBar->ClientToScreen(TPoint{0, 0});
  TPoint h = FHScrollBar->ClientToScreen(TPoint{0, 0});
  TRect grip{v.x, h.y, v.x + FVScrollBar->Width(), h.y + FHScrollBar->Height()};
  // Window coordinates are needed because paintSizeGrip draws through a window device context,
  // whose origin is the corner of the window rather than of its client area.
  OffsetRect(&grip, -window.left, -window.top);
  return grip;
}

void TcxCustomInnerListBox::paintSizeGrip() {
  TRect grip = sizeGripRect();
  // Unless both bars are visible there is no corner between them, and the rectangle is empty.
  if (IsRectEmpty(&grip)) return;
  HDC dc = GetWindowDC(WindowHandle());
  if (!dc) return;
  FillRect(dc, &grip, GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(WindowHandle(), dc);
}

void TcxCustomInnerListBox::WMNCPaint(TMessage& Message) {
  // The inherited painting comes first, as it would otherwise draw the native corner over the one
  // painted here.
  INHERITED_MESSAGE(Message);
  paintSizeGrip();
}

// ---------------------------------------------------------------------------------------
// Unit start and end.

namespace {

void cxContainerInitialize() {
  screenCanvas = std::make_unique<TcxScreenCanvas>();
  // Until the list exists addOpenPopup enters nothing, so a popup opened earlier would not count
  // as open.
  openPopups = std::make_unique<std::vector<TcxCustomPopupWindow*>>();
  // If the function is missing the pointer stays null, and the overlay scroll bars are simply not
  // placed.
  if (HMODULE user32 = GetModuleHandleA("USER32"))
    getScrollBarInfo =
        reinterpret_cast<GetScrollBarInfoProc>(reinterpret_cast<void*>(GetProcAddress(user32, "GetScrollBarInfo")));
  RegisterClasses({TcxStyleController::StaticClass()});
}

void cxContainerFinalize() {
  UnRegisterClass(TcxStyleController::StaticClass());
  // The hooks go before the list they work on, so that no further message reaches them; afterwards
  // popupList gives its empty list.
  removePopupHooks();
  openPopups.reset();
  showingPopup = nullptr;
  getScrollBarInfo = nullptr;
  screenCanvas.reset();
}

}  // namespace

namespace cxContainerUnit {
void Initialize() { cxContainerInitialize(); }
void Finalize() { cxContainerFinalize(); }
}  // namespace cxContainerUnit
