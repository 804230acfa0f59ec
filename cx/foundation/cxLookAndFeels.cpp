/*
 * Keeps look-and-feel settings in step across a tree of objects and picks the painter that matches
 * them. A look-and-feel takes a value it does not assign itself from its explicit master, or else
 * from one process-wide root, and caches the result. A change refreshes that cache first and then
 * travels down through the registered listeners. Controllers hold no values and pass reads and
 * writes on to the root. One shared window turns the system colour message into notices, for the
 * brush cache first and the look-and-feels after it. Look-and-feels made before the initialize
 * function has run do not register with the root.
 */
#include "cx/foundation/cxLookAndFeels.h"

#include <memory>
#include <algorithm>

#include "cx/foundation/cxGraphics.h"
#include "cx/foundation/cxLookAndFeelPainters.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UnitPtr.h"

RTL_IMPLEMENT_CLASS(TcxSystemPaletteChangedNotifier)
RTL_IMPLEMENT_CLASS(TcxSystemPaletteChangedListener)

namespace {

TcxLookAndFeel* rootLookAndFeel = nullptr;
Integer controllerCount = 0;

// Indexed by the integer value of the kind. An empty slot is legal: cxLookAndFeelPainter answers
// it with the standard painter.
TcxCustomLookAndFeelPainterClass painterTable[3] = {nullptr, nullptr, nullptr};
TcxCustomLookAndFeelPainterClass nativePainter = nullptr;

UnitPtr<TcxSystemPaletteChangedListener> paletteListener;
// Reference count of the shared listener. Each notifier holds one reference for its whole life, so
// the window exists exactly while some notifier does.
Integer paletteListenerUsers = 0;

// The brush cache's notifier: primary, so its brushes are gone before anything repaints.
UnitPtr<TcxSystemPaletteChangedNotifier> brushCacheNotifier;

class BrushCacheClearer : public TObject {
public:
  void Changed(TObject*) {
    if (TcxSolidBrushCache* cache = cxSolidBrushCache()) cache->SystemPaletteChanged();
  }
};
UnitPtr<BrushCacheClearer> brushCacheClearer;

}  // namespace

// ---------------------------------------------------------------------------------------
// System colour change notification.

TcxSystemPaletteChangedNotifier::TcxSystemPaletteChangedNotifier(bool AIsPrimary) : FIsPrimary(AIsPrimary) {
  // The reference comes first: for the first notifier it creates the listener that the next line
  // dereferences.
  cxAddRefPaletteListener();
  paletteListener->AddNotifier(this);
}

TcxSystemPaletteChangedNotifier::~TcxSystemPaletteChangedNotifier() {
  // Leaves the list before giving up the reference, because releasing the last one destroys the
  // listener and its lists.
  if (paletteListener) paletteListener->RemoveNotifier(this);
  cxReleasePaletteListener();
}

void TcxSystemPaletteChangedNotifier::DoChanged() {
  if (FOnSystemPaletteChanged) FOnSystemPaletteChanged(this);
}

TcxSystemPaletteChangedListener::TcxSystemPaletteChangedListener() {
  FWindow = AllocateHWnd(TWndMethod(this, &TcxSystemPaletteChangedListener::wndProc));
}

TcxSystemPaletteChangedListener::~TcxSystemPaletteChangedListener() {
  if (FWindow) DeallocateHWnd(FWindow);
}

void TcxSystemPaletteChangedListener::AddNotifier(TcxSystemPaletteChangedNotifier* ANotifier) {
  (ANotifier->IsPrimary() ? FPrimary : FOthers).push_back(ANotifier);
}

void TcxSystemPaletteChangedListener::RemoveNotifier(TcxSystemPaletteChangedNotifier* ANotifier) {
  for (auto* list : {&FPrimary, &FOthers}) list->erase(std::remove(list->begin(), list->end(), ANotifier), list->end());
}

// Tells the whole primary list before it copies the other one. Each entry is looked up again in
// the live list just before its call, so a notifier freed by an earlier handler is skipped and its
// stale pointer is never followed.
void TcxSystemPaletteChangedListener::DoChange() {
  // Copies: a notifier's handler may free notifiers (a control repainting and going away).
  for (auto* list : {&FPrimary, &FOthers}) {
    std::vector<TcxSystemPaletteChangedNotifier*> snapshot = *list;
    for (auto* notifier : snapshot)
      if (std::find(list->begin(), list->end(), notifier) != list->end()) notifier->DoChanged();
  }
}

void TcxSystemPaletteChangedListener::wndProc(TMessage& Message) {
  // The message still goes on to the default procedure, which supplies the result for this and all
  // other messages.
  if (Message.Msg == WM_SYSCOLORCHANGE) DoChange();
  Message.Result = DefWindowProcA(FWindow, Message.Msg, Message.WParam, Message.LParam);
}

TcxSystemPaletteChangedListener* cxSystemPaletteChangedListener() { return paletteListener.get(); }

void cxAddRefPaletteListener() {
  if (paletteListenerUsers++ == 0) paletteListener = std::make_unique<TcxSystemPaletteChangedListener>();
}

void cxReleasePaletteListener() {
  if (paletteListenerUsers == 0) return;
  if (--paletteListenerUsers == 0) paletteListener.reset();
}

// ---------------------------------------------------------------------------------------
// TcxLookAndFeel.

RTL_BEGIN_CLASS(TcxLookAndFeel)
  b.Interface<IcxLookAndFeelListener>();
  b.Property("Kind", &TcxLookAndFeel::Kind, &TcxLookAndFeel::SetKind)
      .Default(lfUltraFlat)
      .Stored(&TcxLookAndFeel::IsKindStored);
  b.Property("NativeStyle", &TcxLookAndFeel::NativeStyle, &TcxLookAndFeel::SetNativeStyle)
      .Default(false)
      .Stored(&TcxLookAndFeel::IsNativeStyleStored);
  // Never stored itself: reading Kind or NativeStyle marks them assigned.
  b.Property("AssignedValues", &TcxLookAndFeel::AssignedValues, &TcxLookAndFeel::SetAssignedValues).Stored(false);
RTL_END_CLASS

TcxLookAndFeel::TcxLookAndFeel(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  // Not primary, so paletteChanged runs after the brush cache has dropped its brushes.
  FPaletteNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(false);
  FPaletteNotifier->SetOnSystemPaletteChanged(TNotifyEvent(this, &TcxLookAndFeel::paletteChanged));
}

// Joins the root and takes over its values. The cache is filled directly rather than through
// Changed, so creation raises no change notice.
void TcxLookAndFeel::AfterConstruction() {
  TcxInterfacedPersistent::AfterConstruction();
  if (rootLookAndFeel) {
    rootLookAndFeel->RegisterListener(this);
    FKind = ComputeKind();
    FNativeStyle = ComputeNativeStyle();
  }
}

TcxLookAndFeel::~TcxLookAndFeel() {
  // Dropped first so that no colour change can reach an object that is being taken apart.
  FPaletteNotifier.reset();
  // The root leaves its place first, so that its listeners recompute against no root.
  if (FIsRoot && rootLookAndFeel == this) rootLookAndFeel = nullptr;
  // While this is set, Changed does nothing and UnregisterListener leaves FListeners alone, which
  // keeps the index loop below valid when listeners detach from inside the call.
  FIsDestroying = true;
  // Listeners fall back to the root; the list is left intact while they unregister.
  for (size_t i = 0; i < FListeners.size(); ++i) FListeners[i]->MasterLookAndFeelDestroying(this);
  FIsDestroying = false;
  FListeners.clear();
  // A root gets null here and has nothing to leave. Any other object must go now, as its master
  // holds only a plain pointer to it.
  if (TcxLookAndFeel* master = EffectiveMaster()) master->UnregisterListener(this);
  if (FIsRoot) {
    if (rootLookAndFeel == this) rootLookAndFeel = nullptr;
    FIsRoot = false;
  }
}

HRESULT STDMETHODCALLTYPE TcxLookAndFeel::QueryInterface(const ::IID& riid, void** obj) {
  return TcxInterfacedPersistent::QueryInterface(riid, obj);
}
ULONG STDMETHODCALLTYPE TcxLookAndFeel::_AddRef() { return TcxInterfacedPersistent::_AddRef(); }
ULONG STDMETHODCALLTYPE TcxLookAndFeel::_Release() { return TcxInterfacedPersistent::_Release(); }

void TcxLookAndFeel::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxLookAndFeel*>(Source);
  if (!source) {
    TcxInterfacedPersistent::Assign(Source);
    return;
  }
  // The fields are written directly, without notices. FKind and FNativeStyle keep the old
  // effective values until Changed runs, and the comparisons below depend on that.
  FOwnKind = source->FOwnKind;
  FOwnNativeStyle = source->FOwnNativeStyle;
  FAssignedValues = source->FAssignedValues;
  // A new master reports every difference itself (the effective values are still the old
  // ones); what is left is reported against the values after that, so no change is told
  // twice.
  SetMasterLookAndFeel(source->EffectiveMaster());
  RememberEffectiveValues();
  ReportEffectiveChanges();
}

// Assigning the value already inherited sends no notice but still cuts the link: with lfUltraFlat
// inherited, SetKind(lfUltraFlat) marks lfvKind assigned, and later changes of the master's kind
// no longer apply here.
void TcxLookAndFeel::SetKind(TcxLookAndFeelKind Value) {
  RememberEffectiveValues();
  FAssignedValues.Include(lfvKind);
  FOwnKind = Value;
  if (ComputeKind() != FSavedKind) Changed(TcxLookAndFeelValues{lfvKind});
}

void TcxLookAndFeel::SetNativeStyle(bool Value) {
  RememberEffectiveValues();
  FAssignedValues.Include(lfvNativeStyle);
  FOwnNativeStyle = Value;
  if (ComputeNativeStyle() != FSavedNativeStyle) Changed(TcxLookAndFeelValues{lfvNativeStyle});
}

// Removing a value from the set returns it to the master's. FOwnKind and FOwnNativeStyle are kept,
// so including the value again brings the earlier setting back.
void TcxLookAndFeel::SetAssignedValues(TcxLookAndFeelValues Value) {
  if (Value == FAssignedValues) return;
  RememberEffectiveValues();
  FAssignedValues = Value;
  ReportEffectiveChanges();
}

TcxLookAndFeel* TcxLookAndFeel::EffectiveMaster() const {
  if (FIsRoot) return nullptr;
  if (FMasterLookAndFeel) return FMasterLookAndFeel;
  return rootLookAndFeel;
}

// Example: if A has B as its master, A.chainLeadsTo(B) is true, so SetMasterLookAndFeel refuses to
// make A the master of B.
bool TcxLookAndFeel::chainLeadsTo(const TcxLookAndFeel* ATarget) const {
  // Walks the explicit masters only: the root has no master, so a chain that reaches an
  // object without an explicit master ends there.
  for (const TcxLookAndFeel* p = this; p; p = p->FMasterLookAndFeel)
    if (p == ATarget) return true;
  return false;
}

// Null means following the root. Passing the root to an object that already follows it implicitly
// returns early and leaves FMasterLookAndFeel null. A refused value is ignored silently.
void TcxLookAndFeel::SetMasterLookAndFeel(TcxLookAndFeel* Value) {
  if (FIsRoot || Value == this || Value == EffectiveMaster()) return;
  // A master that follows this object (directly or through its own masters) would close
  // a loop in which every value lookup recursed without end.
  if (Value && Value->chainLeadsTo(this)) return;
  RememberEffectiveValues();
  // Must precede the assignment, since EffectiveMaster finds the old master through
  // FMasterLookAndFeel.
  if (TcxLookAndFeel* old = EffectiveMaster()) old->UnregisterListener(this);
  FMasterLookAndFeel = Value;
  if (TcxLookAndFeel* master = EffectiveMaster()) master->RegisterListener(this);
  ReportEffectiveChanges();
}

TcxLookAndFeelKind TcxLookAndFeel::MasterKind() const {
  if (FIsRoot) return lfUltraFlat;
  if (TcxLookAndFeel* master = EffectiveMaster()) return master->Kind();
  return lfUltraFlat;
}

bool TcxLookAndFeel::MasterNativeStyle() const {
  if (FIsRoot) return false;
  if (TcxLookAndFeel* master = EffectiveMaster()) return master->NativeStyle();
  return false;
}

TcxLookAndFeelKind TcxLookAndFeel::ComputeKind() const {
  return FAssignedValues.Contains(lfvKind) ? FOwnKind : MasterKind();
}

bool TcxLookAndFeel::ComputeNativeStyle() const {
  return FAssignedValues.Contains(lfvNativeStyle) ? FOwnNativeStyle : MasterNativeStyle();
}

// Reports lfvNativeStyle although its value need not have changed, so that listeners and
// FOnChanged react to the new colours. An empty set would stop in Changed.
void TcxLookAndFeel::SystemPaletteChanged() { Changed(TcxLookAndFeelValues{lfvNativeStyle}); }

void TcxLookAndFeel::Changed(TcxLookAndFeelValues AChangedValues) {
  if (AChangedValues.Empty() || FIsDestroying) return;
  // The cache is refreshed before any listener is called, because listeners compute their
  // inherited values by asking this object.
  FKind = ComputeKind();
  FNativeStyle = ComputeNativeStyle();
  // A listener that unregisters during the call shortens the list; the index then stays
  // so that the next listener is not skipped.
  size_t index = 0;
  while (index < FListeners.size()) {
    size_t count = FListeners.size();
    FListeners[index]->MasterLookAndFeelChanged(this, AChangedValues);
    if (FListeners.size() == count) ++index;
  }
  if (FOnChanged) FOnChanged(this, AChangedValues);
}

void TcxLookAndFeel::RememberEffectiveValues() {
  FSavedKind = FKind;
  FSavedNativeStyle = FNativeStyle;
}

// Compares freshly computed values with those saved by RememberEffectiveValues, which must
// therefore run before the fields or the master are altered. If nothing differs, the set stays
// empty and Changed returns at once.
void TcxLookAndFeel::ReportEffectiveChanges() {
  TcxLookAndFeelValues changed;
  if (ComputeKind() != FSavedKind) changed.Include(lfvKind);
  if (ComputeNativeStyle() != FSavedNativeStyle) changed.Include(lfvNativeStyle);
  Changed(changed);
}

// The native painter needs all three: the native style in effect, a registered native painter and
// usable themes. Otherwise the kind decides.
TcxCustomLookAndFeelPainterClass TcxLookAndFeel::GetPainterClass() const {
  if (FNativeStyle && nativePainter && dxCanUseThemes()) return nativePainter;
  return cxLookAndFeelPainter(FKind);
}

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::GetThemedPainterClass(TdxThemeClasses AClasses) const {
  if (FNativeStyle && nativePainter && dxCanUseThemes(AClasses)) return nativePainter;
  return cxLookAndFeelPainter(FKind);
}

// Listeners are not owned and must unregister before they die. Controllers are accepted by the
// root alone, and a duplicate is dropped before the count goes up, so one controller counts once.
void TcxLookAndFeel::RegisterListener(IcxLookAndFeelListener* AListener) {
  if (!AListener) return;
  bool isController = dynamic_cast<TcxLookAndFeelController*>(AListener->GetObject()) != nullptr;
  if (isController && !FIsRoot) return;
  if (std::find(FListeners.begin(), FListeners.end(), AListener) != FListeners.end()) return;
  if (isController) ++controllerCount;
  FListeners.push_back(AListener);
}

void TcxLookAndFeel::UnregisterListener(IcxLookAndFeelListener* AListener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AListener);
  if (it == FListeners.end()) return;
  if (!FIsDestroying) FListeners.erase(it);
  // With two controllers on the root, the first to leave takes the count from 2 to 1 and the
  // second from 1 to 0, which runs Reset on the root. An unknown listener has already returned
  // above and cannot disturb the count.
  bool isController = dynamic_cast<TcxLookAndFeelController*>(AListener->GetObject()) != nullptr;
  if (isController && FIsRoot) {
    if (controllerCount > 0) --controllerCount;
    if (controllerCount == 0) Reset();
  }
}

void TcxLookAndFeel::MasterLookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues AChangedValues) {
  // Values assigned here hide the master's. If the master reports both values and lfvKind is
  // assigned here, only lfvNativeStyle passes on; if both are assigned, the set is empty and the
  // notice ends here.
  Changed(AChangedValues - FAssignedValues);
}

void TcxLookAndFeel::MasterLookAndFeelDestroying(TcxLookAndFeel* Sender) {
  if (Sender == FMasterLookAndFeel) {
    SetMasterLookAndFeel(nullptr);
  } else {
    // The root is going away (it is no longer the process root): inherited values become
    // the defaults.
    RememberEffectiveValues();
    // The global root pointer is already null, so an inherited lfStandard now computes as
    // lfUltraFlat and is reported as a change of kind.
    ReportEffectiveChanges();
  }
}

// ---------------------------------------------------------------------------------------
// TcxLookAndFeelController.

RTL_BEGIN_CLASS(TcxLookAndFeelController)
  b.Interface<IcxLookAndFeelListener>();
  b.Property("Kind", &TcxLookAndFeelController::Kind, &TcxLookAndFeelController::SetKind).NoDefaultValue();
  b.Property("NativeStyle", &TcxLookAndFeelController::NativeStyle, &TcxLookAndFeelController::SetNativeStyle)
      .NoDefaultValue();
RTL_END_CLASS

TcxLookAndFeelController::TcxLookAndFeelController(TComponent* AOwner) : TComponent(AOwner) {
  if (rootLookAndFeel) rootLookAndFeel->RegisterListener(this);
}

TcxLookAndFeelController::~TcxLookAndFeelController() {
  // Has to happen in this destructor: once it has finished, the dynamic_cast in UnregisterListener
  // would no longer recognise a controller and the count would stay too high.
  if (rootLookAndFeel) rootLookAndFeel->UnregisterListener(this);
}

HRESULT STDMETHODCALLTYPE TcxLookAndFeelController::QueryInterface(const ::IID& riid, void** obj) {
  return TComponent::QueryInterface(riid, obj);
}
ULONG STDMETHODCALLTYPE TcxLookAndFeelController::_AddRef() { return TComponent::_AddRef(); }
ULONG STDMETHODCALLTYPE TcxLookAndFeelController::_Release() { return TComponent::_Release(); }

TcxLookAndFeelKind TcxLookAndFeelController::Kind() const {
  return rootLookAndFeel ? rootLookAndFeel->Kind() : lfUltraFlat;
}

// Writes the setting shared by the whole process, so every controller shows the same values.
// Without a root the write is dropped and Kind reads as lfUltraFlat.
void TcxLookAndFeelController::SetKind(TcxLookAndFeelKind Value) {
  if (rootLookAndFeel) rootLookAndFeel->SetKind(Value);
}

bool TcxLookAndFeelController::NativeStyle() const {
  return rootLookAndFeel ? rootLookAndFeel->NativeStyle() : false;
}

void TcxLookAndFeelController::SetNativeStyle(bool Value) {
  if (rootLookAndFeel) rootLookAndFeel->SetNativeStyle(Value);
}

void TcxLookAndFeelController::MasterLookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  if (ComponentState().Contains(csDesigning)) Modified();
}

void TcxLookAndFeelController::MasterLookAndFeelDestroying(TcxLookAndFeel*) {
  // A form designer would be told here; there is none at run time.
}

// ---------------------------------------------------------------------------------------
// Root, painter table, unit start and end.

TcxLookAndFeel* cxRootLookAndFeel() { return rootLookAndFeel; }
Integer cxLookAndFeelControllerCount() { return controllerCount; }

// AKind must convert to 0, 1 or 2, the slots of painterTable.
TcxCustomLookAndFeelPainterClass cxLookAndFeelPainter(TcxLookAndFeelKind AKind) {
  TcxCustomLookAndFeelPainterClass painter = painterTable[static_cast<int>(AKind)];
  return painter ? painter : TcxStandardLookAndFeelPainter::Instance();
}

// Passing null empties the slot, which brings back the standard painter for that kind. No
// look-and-feel is notified of the switch.
void cxSetLookAndFeelPainter(TcxLookAndFeelKind AKind, TcxCustomLookAndFeelPainterClass APainter) {
  painterTable[static_cast<int>(AKind)] = APainter;
}

TcxCustomLookAndFeelPainterClass cxNativeLookAndFeelPainter() { return nativePainter; }
void cxSetNativeLookAndFeelPainter(TcxCustomLookAndFeelPainterClass APainter) { nativePainter = APainter; }

void cxLookAndFeelsInitialize() {
  // Fills the slot only when it is empty, so a painter registered earlier stays in place.
  if (!painterTable[lfStandard]) painterTable[lfStandard] = TcxStandardLookAndFeelPainter::Instance();
  // Made before the notifier, whose event points at this object; finalizing frees the two in the
  // opposite order for the same reason.
  brushCacheClearer = std::make_unique<BrushCacheClearer>();
  brushCacheNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(true);
  brushCacheNotifier->SetOnSystemPaletteChanged(
      TNotifyEvent(brushCacheClearer.get(), &BrushCacheClearer::Changed));
  // The root is made while no root exists, so it registers nowhere.
  auto* root = New<TcxLookAndFeel>(static_cast<TPersistent*>(nullptr));
  // Marked before it is published: with the global set and the mark missing, EffectiveMaster would
  // name the root as its own master.
  root->SetIsRoot(true);
  rootLookAndFeel = root;
}

void cxLookAndFeelsFinalize() {
  // Remaining look-and-feels are told and fall back to no root.
  delete rootLookAndFeel;
  rootLookAndFeel = nullptr;
  // Controllers still registered when the root dies are cleared from its list without being
  // counted down. Their destructors later find no root and do nothing.
  controllerCount = 0;
  brushCacheNotifier.reset();
  brushCacheClearer.reset();
}

namespace cxLookAndFeelsUnit {
void Initialize() { cxLookAndFeelsInitialize(); }
void Finalize() { cxLookAndFeelsFinalize(); }
}  // namespace cxLookAndFeelsUnit
