// dxBar: the core of the bar unit. The list of live managers, the categories, the manager
// (its items, bars, images, fonts and options), the items and their links, the bars, the
// bar windows (layout of their links, lines of a wrapping bar, the mark), the item
// controls, the published properties and the unit's start and end.

#include <algorithm>

#include "cx/foundation/cxClasses.h"
#include "cx/foundation/dxOffice11.h"
#include "cx/foundation/dxThemeManager.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarContainerItems.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarCustomizing.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarMDI.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarPopupMenu.h"
#include "dx/bars/dxBarShadows.h"
#include "dx/bars/dxBarStrs.h"
#include "dx/bars/dxBarTypes.h"
#include "dx/bars/dxBarWindowItems.h"
#include "platform/gui/DisplayStacking.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/UnitPtr.h"

// Our own message for a stored description whose link names no item of the form.
const char* const dxBarMissingLinkItemMessage = "The bar or menu '%s' links to the item '%s', which does not exist";

// The docking unit's thread-wide pieces (the owner-form hook, the helper window), held
// while a manager exists.
void dxBarDockingAttach();
// Balances dxBarDockingAttach(), which the manager's constructor calls as its last step. The
// destructor calls this only after the dock sites have been told that the manager is gone.
void dxBarDockingDetach();

namespace {

// Both exist between the unit's start and end.
UnitPtr<TdxBarManagerList> managerList;

// Ties an item class to the function that makes its view. The lookup compares the exact class, so
// a derived item class needs an entry of its own, or its links get no view.
struct ItemRegistration {
  TClass ItemClass;
  TdxBarItemControlFactory Factory;
  // Decides whether RegisteredItemClassCount() and GetRegisteredItemClass() count the class. A
  // class left out there still gets its views.
  bool ShowInCustomizing = false;
};
UnitPtr<std::vector<ItemRegistration>> registrations;

// Every live bar window; a handler may free one, so callers check before touching it again.
std::vector<const TCustomdxBarControl*>& liveBarControls() {
  // A function-local static exists from the first call on, whatever order the sources' other
  // statics are set up in.
  static std::vector<const TCustomdxBarControl*> list;
  return list;
}

// Every live item: a click handler may free the item it was called for.
std::vector<const TdxBarItem*>& liveItems() {
  // Searched by address only: the entry asked about is not dereferenced, which is what lets
  // IsAlive() take a pointer to an item that may be gone.
  static std::vector<const TdxBarItem*> list;
  return list;
}

// Linear search by address, -1 when the value is not in the list. The second type parameter lets a
// const pointer be looked up in a list of non-const ones.
template <class T, class U> Integer indexIn(const std::vector<T*>& list, const U* value) {
  auto it = std::find(list.begin(), list.end(), value);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

// Removes each occurrence and keeps the order of the rest. A value that is not in the list changes
// nothing, so callers need no check first.
template <class T, class U> void eraseFrom(std::vector<T*>& list, const U* value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Zero or negative width or height counts as empty. The layout gives an unplaced link Rect(0, 0,
// 0, 0), so this is also the test for a link that was left out.
bool isEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

TSize measureText(HFONT Font, const std::string& Text) {
  HDC dc = GetDC(nullptr);
  ScopeExit release([dc] { ReleaseDC(nullptr, dc); });
  // Declared after the release guard, so it is destroyed first, while the screen's device context
  // is still held. Without a font the stock GUI font is measured.
  GdiSelection font(dc, Font ? Font : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
  return size;
}

bool bitmapIsEmpty(TBitmap* Bitmap) { return !Bitmap || Bitmap->Empty(); }

// Sets a window's capture state and restores it when it goes out of scope.
class MouseHandlerScope {
public:
  // Counts how deeply the window is inside its own mouse handlers: up here, down in the
  // destructor, also when a handler throws. ReleaseLinks() reads the count to choose between
  // freeing the window now and posting CM_RELEASE. The counter is held by reference and must
  // outlive the scope.
  explicit MouseHandlerScope(Integer& Depth) : FDepth(Depth) { ++FDepth; }
  ~MouseHandlerScope() { --FDepth; }
  MouseHandlerScope(const MouseHandlerScope&) = delete;
  MouseHandlerScope& operator=(const MouseHandlerScope&) = delete;

private:
  Integer& FDepth;
};

}  // namespace

// Null before the unit's first start and after its last end, so callers test the result.
TdxBarManagerList* dxBarManagerList() { return managerList.get(); }

// The registration functions share one rule: without the list, that is before the unit's start or
// after its end, they do nothing or return an empty result.
void dxBarRegisterItem(TClass ItemClass, TdxBarItemControlFactory Factory, bool ShowInCustomizing) {
  if (!registrations) return;
  // A class registered already takes the new view only: it keeps its place among the
  // classes the customizing offers.
  for (ItemRegistration& r : *registrations)
    if (r.ItemClass == ItemClass) {
      r.Factory = Factory;
      return;
    }
  registrations->push_back({ItemClass, Factory, ShowInCustomizing});
}

Integer RegisteredItemClassCount() {
  if (!registrations) return 0;
  return static_cast<Integer>(
      std::count_if(registrations->begin(), registrations->end(), [](const ItemRegistration& r) { return r.ShowInCustomizing; }));
}

TClass GetRegisteredItemClass(Integer N) {
  if (!registrations || N < 0) return nullptr;
  // N counts only the classes offered in the customizing. With A shown, B not shown and C shown, N
  // = 1 drops to 0 at A, stays untouched at B because the && stops early, and C is returned. An N
  // that is too large ends in null.
  for (const ItemRegistration& r : *registrations)
    if (r.ShowInCustomizing && N-- == 0) return r.ItemClass;
  return nullptr;
}

void dxBarUnregisterItem(TClass ItemClass) {
  if (!registrations) return;
  std::erase_if(*registrations, [&](const ItemRegistration& r) { return r.ItemClass == ItemClass; });
}

TdxBarItemControlFactory dxBarItemControlFactory(TClass ItemClass) {
  if (!registrations) return nullptr;
  for (const ItemRegistration& r : *registrations)
    if (r.ItemClass == ItemClass) return r.Factory;
  return nullptr;
}

// Takes the access-key marks out of a caption: a lone & is dropped and && stands for one real &.
// "&Save && E&xit" becomes "Save & Exit", and an & at the very end is dropped.
std::string RemoveAmpersands(const std::string& S) {
  std::string result;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '&') {
      if (i + 1 < S.size() && S[i + 1] == '&') {
        result += '&';
        ++i;
      }
      continue;
    }
    result += S[i];
  }
  return result;
}

// =======================================================================================
// Manager list
// =======================================================================================

RTL_IMPLEMENT_CLASS(TdxBarManagerList)

// A manager still alive at the unit's end goes now. It is taken off the list first: the
// list may already be out of reach (dxBarManagerList() null) while it goes.
TdxBarManagerList::~TdxBarManagerList() {
  while (!FManagers.empty()) {
    TdxBarManager* manager = FManagers.front();
    // Erasing the entry before Free() also makes the loop end, whatever the manager's own
    // destructor does to the list.
    FManagers.erase(FManagers.begin());
    manager->Free();
  }
}

TdxBarManager* TdxBarManagerList::Items(Integer Index) const {
  return Index >= 0 && Index < Count() ? FManagers[Index] : nullptr;
}

// Matches the owner form by pointer. The manager's constructor refuses a second manager for the
// same form, so the first match is the only one.
TdxBarManager* TdxBarManagerList::ManagerOf(TComponent* Form) const {
  for (TdxBarManager* m : FManagers)
    if (m->OwnerForm() == Form) return m;
  return nullptr;
}

void TdxBarManagerList::Remove(TdxBarManager* Manager) { eraseFrom(FManagers, Manager); }

// =======================================================================================
// Categories
// =======================================================================================

class TdxBarManagerCategories::Record : public TObject {
public:
  // The state in force. SetCategoryItemsVisible() also uses its old value to tell which items
  // still follow the category.
  TdxBarItemVisible ItemsVisible = ivAlways;
  // The state read from the stored form. It waits here while the manager loads; Loaded() compares
  // it with ItemsVisible and carries a difference on to the items.
  TdxBarItemVisible LoadedItemsVisible = ivAlways;
  // Read by GetVisibleCategoryIndex(), which skips hidden categories at run time. It has no effect
  // on the category's items.
  bool Visible = true;
};

// Defined here, where Record is a complete type, because destroying the vector of owning pointers
// has to delete the records.
TdxBarManagerCategories::~TdxBarManagerCategories() = default;

// A slot's object counts only if it is one of this list's own records. Right after the base
// Assign() a slot can point at another list's record; this search keeps it from being taken for
// ours. The pointer is only compared, not followed.
TdxBarManagerCategories::Record* TdxBarManagerCategories::RecordOf(Integer Index) const {
  TObject* object = Objects(Index);
  if (!object) return nullptr;
  for (const std::unique_ptr<Record>& record : FRecords)
    if (record.get() == object) return record.get();
  return nullptr;
}

// Records are made on demand; a category without one reads as visible with ivAlways. FRecords owns
// the record and the slot merely points at it, so its address must not change, which the separate
// allocation ensures when the vector grows.
TdxBarManagerCategories::Record* TdxBarManagerCategories::EnsureRecord(Integer Index) {
  if (Record* record = RecordOf(Index)) return record;
  FRecords.push_back(std::make_unique<Record>());
  Record* record = FRecords.back().get();
  SetObjects(Index, record);
  return record;
}

// Must run while the slot still points at the record, as the slot is the way to find it; Delete()
// therefore calls it before the line itself goes. A category without a record needs nothing.
void TdxBarManagerCategories::dropRecord(Integer Index) {
  if (Record* record = RecordOf(Index))
    std::erase_if(FRecords, [record](const std::unique_ptr<Record>& r) { return r.get() == record; });
}

void TdxBarManagerCategories::Clear() {
  // The slots go before the records they point at.
  TStringList::Clear();
  FRecords.clear();
}

// The slots now point at the source's records: each category takes a record of its own
// with the same state.
void TdxBarManagerCategories::Assign(TPersistent* Source) {
  TStringList::Assign(Source);
  auto* source = dynamic_cast<TdxBarManagerCategories*>(Source);
  if (!source || source == this) return;
  for (Integer i = 0; i < Count(); ++i) {
    Record* theirs = i < source->Count() ? source->RecordOf(i) : nullptr;
    // A category whose source has no record gets none here either and so reads as the defaults.
    if (!theirs) continue;
    Record* ours = EnsureRecord(i);
    ours->ItemsVisible = theirs->ItemsVisible;
    ours->LoadedItemsVisible = theirs->LoadedItemsVisible;
    ours->Visible = theirs->Visible;
  }
}

void TdxBarManagerCategories::DefineProperties(TFiler* Filer) {
  TStringList::DefineProperties(Filer);
  // Both extra properties are lists with one value per category, in category order. Reading
  // tolerates a list that does not match: a value past Count(), or a state outside ivNever to
  // ivAlways, is read and dropped, so the reader stays in step.
  Filer->DefineProperty(
      "ItemsVisibles",
      [this](TReader* r) {
        r->ReadListBegin();
        for (Integer i = 0; !r->EndOfList(); ++i) {
          Integer v = r->ReadInteger();
          if (FManager && i < Count() && v >= ivNever && v <= ivAlways)
            FManager->SetCategoryItemsVisible(i, static_cast<TdxBarItemVisible>(v));
        }
        r->ReadListEnd();
      },
      [this](TWriter* w) {
        w->WriteListBegin();
        for (Integer i = 0; i < Count(); ++i) w->WriteInteger(FManager ? FManager->GetCategoryItemsVisible(i) : ivAlways);
        w->WriteListEnd();
      },
      true);
  Filer->DefineProperty(
      "Visibles",
      [this](TReader* r) {
        r->ReadListBegin();
        for (Integer i = 0; !r->EndOfList(); ++i) {
          bool v = r->ReadBoolean();
          if (FManager && i < Count()) FManager->SetCategoryVisible(i, v);
        }
        r->ReadListEnd();
      },
      [this](TWriter* w) {
        w->WriteListBegin();
        for (Integer i = 0; i < Count(); ++i) w->WriteBoolean(FManager ? FManager->GetCategoryVisible(i) : true);
        w->WriteListEnd();
      },
      true);
}

RTL_BEGIN_CLASS(TdxBarManagerCategories)
RTL_END_CLASS

TdxBarManagerCategories::TdxBarManagerCategories(TdxBarManager* Manager) : FManager(Manager) {
  // A new manager starts with one default category. While it is loading none is added, as the
  // stored categories are read into the list.
  if (FManager && !FManager->IsLoading()) Add(cxGetResourceString(&dxSBAR_DEFAULTCATEGORYNAME));
}

// Gives every item of one category another number. To is not bound by Count(): Insert() sends the
// last category's items to Count() before the new line exists.
void TdxBarManagerCategories::ReassignCategory(Integer From, Integer To) {
  if (!FManager || From < 0 || From >= Count() || To < 0) return;
  for (TdxBarItem* item : FManager->ItemList())
    if (item->Category() == From) item->RenumberCategory(To);
}

void TdxBarManagerCategories::Delete(Integer Index) {
  // FMoving is set only by Move(), which has renumbered the items already. Then only the line
  // itself goes and no item is freed.
  if (FMoving || !FManager) {
    TStringList::Delete(Index);
    return;
  }
  if (Index < 0 || Index >= Count()) return;
  // The category's items go with it; the later categories' items move down by one.
  std::vector<TdxBarItem*> doomed;
  for (TdxBarItem* item : FManager->ItemList())
    if (item->Category() == Index) doomed.push_back(item);
  // Freed from a separate list, because each item takes itself off ItemList() as it goes, which
  // would upset a loop over that list.
  for (TdxBarItem* item : doomed) item->Free();
  // Ascending order keeps the categories apart. With four categories and Index 1, items go from 2
  // to 1, then from 3 to 2; starting with 3 to 2 would mix them with the items still at 2.
  for (Integer i = Index + 1; i < Count(); ++i) ReassignCategory(i, i - 1);
  dropRecord(Index);
  TStringList::Delete(Index);
  // Deleting the last category puts a fresh default one in its place, so there is still a number
  // for items to have.
  if (Count() == 0) Add(cxGetResourceString(&dxSBAR_DEFAULTCATEGORYNAME));
}

void TdxBarManagerCategories::Insert(Integer Index, const std::string& S) {
  // Descending, so a category moves up only after the one above it has made room: inserting at 1
  // among three sends items from 2 to 3, then from 1 to 2. An insert at the end moves nothing.
  if (!FMoving && FManager && Index >= 0 && Index < Count())
    for (Integer i = Count() - 1; i >= Index; --i) ReassignCategory(i, i + 1);
  TStringList::Insert(Index, S);
}

void TdxBarManagerCategories::Exchange(Integer Index1, Integer Index2) {
  if (FManager && Index1 >= 0 && Index1 < Count() && Index2 >= 0 && Index2 < Count() && Index1 != Index2) {
    // Both directions are handled in one pass, so an item sent from the first category to the
    // second is not met again and sent back.
    for (TdxBarItem* item : FManager->ItemList()) {
      if (item->Category() == Index1) item->RenumberCategory(Index2);
      else if (item->Category() == Index2) item->RenumberCategory(Index1);
    }
  }
  TStringList::Exchange(Index1, Index2);
}

void TdxBarManagerCategories::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex || CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count()) return;
  if (FManager) {
    // A number that no real category has. It keeps the moving items apart while the other
    // categories pass through the old and new numbers.
    constexpr Integer parked = -1000;
    // Park the moving category's items, shift the ones between, then land them.
    std::vector<TdxBarItem*> movingItems;
    for (TdxBarItem* item : FManager->ItemList())
      if (item->Category() == CurIndex) movingItems.push_back(item);
    for (TdxBarItem* item : movingItems) item->RenumberCategory(parked);
    // Moving 0 to 2: the items of 0 are parked, 1 goes to 0, 2 goes to 1, and the parked items
    // land on 2. Each step fills the number the step before has emptied, so the direction of the
    // loop follows the direction of the move.
    if (CurIndex < NewIndex)
      for (Integer i = CurIndex + 1; i <= NewIndex; ++i) ReassignCategory(i, i - 1);
    else
      for (Integer i = CurIndex - 1; i >= NewIndex; --i) ReassignCategory(i, i + 1);
    for (TdxBarItem* item : movingItems) item->RenumberCategory(NewIndex);
  }
  ScopedRestore<bool> restoreMoving(FMoving);
  // While this is set, Delete() and Insert() act on the lines only. Without it a Delete() on the
  // way would free the items of the category being moved.
  FMoving = true;
  TStringList::Move(CurIndex, NewIndex);
}

void TdxBarManagerCategories::Changed() { TStringList::Changed(); }

// =======================================================================================
// Manager
// =======================================================================================

TComponent* TdxBarManager::ownerFor(TComponent* AOwner) {
  // Without an owner the manager goes to the application's main form, if there is one. The
  // constructor still refuses an owner that is not a form.
  if (!AOwner && Application) return Application->MainForm();
  return AOwner;
}

RTL_BEGIN_CLASS(TdxBarManager)
  using T = TdxBarManager;
  PUBLISH(Font);
  PUBLISH(Bars);
  PUBLISH(AlwaysSaveText).Default(false);
  PUBLISH(ButtonArrowWidth).Default(11);
  PUBLISH(AutoDockColor).Default(true);
  PUBLISH(AllowCallFromAnotherForm).Default(false);
  PUBLISH(CanCustomize).Default(true);
  PUBLISH(Categories);
  // DockColor() gives the form's colour while AutoDockColor is on, so a method decides about
  // storing it, rather than a comparison with a fixed default.
  PUBLISH(DockColor).Stored(&T::IsDockColorStored);
  PUBLISH(LargeIcons).Default(false);
  PUBLISH(LookAndFeel);
  PUBLISH(DisabledImages);
  PUBLISH(HotImages);
  PUBLISH(Images);
  PUBLISH(ImageListBkColor).Default(clFuchsia);
  PUBLISH(LargeImages);
  PUBLISH(MakeDisabledImagesFaded).Default(false);
  PUBLISH(MostRecentItemsPercents).Default(95);
  PUBLISH(Scaled).Default(true);
  PUBLISH(ShowHint).Default(true);
  PUBLISH(IniFileName);
  PUBLISH(RegistryPath);
  PUBLISH(ShowHintForDisabledItems).Default(true);
  PUBLISH(ShowShortCutInHint).Default(false);
  PUBLISH(StoreInIniFile).Default(false);
  PUBLISH(StoreInRegistry).Default(false);
  PUBLISH(Style).Default(bmsEnhanced);
  PUBLISH(UseF10ForMenu).Default(true);
  PUBLISH(UseFullReset).Default(false);
  PUBLISH(AllowReset).Default(true);
  PUBLISH(MenuAnimations).Default(TdxBarMenuAnimations::maNone);
  PUBLISH(MenusShowRecentItemsFirst).Default(true);
  PUBLISH(ShowFullMenusAfterDelay).Default(true);
  PUBLISH(OnShowCustomizingForm);
  PUBLISH(OnHideCustomizingForm);
  PUBLISH(UseLargeImagesForLargeIcons).Default(false);
  PUBLISH(UseSystemFont);
  PUBLISH(HideFloatingBarsWhenInactive).Default(true);
  PUBLISH(NotDocking).Default(TdxBarDockingStyles{});
  PUBLISH(SunkenBorder).Default(false);
  PUBLISH(WaitForDockingTime).Default(21);
  PUBLISH(OnBarAfterReset);
  PUBLISH(OnBarBeforeReset);
  PUBLISH(OnBarClose);
  PUBLISH(OnBarDockingStyleChange);
  PUBLISH(OnDocking);
  PUBLISH(OnBarVisibleChange);
  PUBLISH(OnClickItem);
  PUBLISH(OnItemLinkAdd);
  PUBLISH(OnItemLinkDelete);
  PUBLISH(AlwaysMerge).Default(false);
  PUBLISH(AutoHideEmptyBars).Default(false);
  PUBLISH(Backgrounds);
  PUBLISH(DisabledLargeImages);
  PUBLISH(FlatCloseButton).Default(false);
  PUBLISH(HelpButtonGlyph);
  PUBLISH(HelpContext).Default(0);
  PUBLISH(LargeButtonArrowWidth).Default(13);
  PUBLISH(PopupMenuLinks);
  PUBLISH(ShowCloseButton).Default(false);
  PUBLISH(ShowHelpButton).Default(false);
  PUBLISH(StretchGlyphs).Default(true);
  PUBLISH(OnBarAdd);
  PUBLISH(OnBarDelete);
  PUBLISH(OnCloseButtonClick);
  PUBLISH(OnHelpButtonClick);
  PUBLISH(OnItemLinkChange);
  PUBLISH(OnMenuMerge);
  PUBLISH(OnShowCustomizingPopup);
  PUBLISH(OnShowToolbarsPopup);
RTL_END_CLASS

TdxBarManager::TdxBarManager(TComponent* AOwner) : TComponent(ownerFor(AOwner)) {
  // The checks come before anything is registered: the owner must be a form, the unit must be
  // started and the form must have no manager yet. While FConstructing is set, BeforeDestruction()
  // and the destructor skip the manager's own teardown.
  FOwnerForm = dynamic_cast<TCustomForm*>(Owner());
  if (!FOwnerForm) throw Exception(cxGetResourceString(&dxSBAR_BARMANAGERBADOWNER));
  if (!managerList) throw Exception("The bar unit is not started");
  if (managerList->ManagerOf(FOwnerForm)) throw Exception(cxGetResourceString(&dxSBAR_BARMANAGERMORETHANONE));
  FConstructing = false;
  // From here on ManagerOf() finds this manager for the form, which is how a new item gets to its
  // manager.
  managerList->Add(this);
  FCategories = std::make_unique<TdxBarManagerCategories>(this);
  FFont = std::make_unique<TFont>();
  FFont->SetOnChange(TNotifyEvent(this, &TdxBarManager::fontChanged));
  FBars = std::make_unique<TdxBars>(this);
  createDockingOptions();
  FHelpButtonGlyph->SetOnChange(TNotifyEvent(this, &TdxBarManager::helpButtonGlyphChanged));
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TdxBarManager::lookAndFeelChanged));
  CalcRecentUseThreshold();
  // Needs the look-and-feel and the bars made above. The brushes do not exist yet, so it leaves
  // the theme brush alone; createPaintObjects() below makes that one together with the rest.
  StyleChanged();
  SetUseSystemFont(true);
  createPaintObjects();
  FThemeNotificator = std::make_unique<TdxThemeChangedNotificator>();
  FThemeNotificator->SetOnThemeChanged(TEvent<void()>(this, &TdxBarManager::themeChanged));
  InstallHooks();
  dxBarDockingAttach();
}

void TdxBarManager::themeChanged() {
  // StyleChanged() asks again whether themes can be used, so a manager that follows the
  // look-and-feel may switch to or from bmsXP here.
  if (!IsDestroying()) StyleChanged();
}

void TdxBarManager::BeforeDestruction() {
  TComponent::BeforeDestruction();
  if (FConstructing) return;
  // An open customizing form of this manager goes before what it shows.
  CustomizingManagerDestroyed(this);
  SetCustomizing(false);
  dxBarHooks::Release(this);
  // The windows go first, then the bars and links, then the items; the groups, which
  // belong to the form, are unlisted.
  if (FBars) FBars->Clear();
  DestroyItems();
  for (TdxBarGroup* group : FGroups) group->ManagerDestroyed();
  FGroups.clear();
}

TdxBarManager::~TdxBarManager() {
  if (FConstructing) return;
  FThemeNotificator.reset();
  if (DisplayStackingWatch* display = dxBarDisplayWatch()) display->Forget(this);
  dxBarHooks::Release(this);
  // The bars go while the sites still know their manager. The sites are told next, from a copy of
  // the list, and only then is the docking unit's shared part let go.
  FBars.reset();
  // The sites outlive this body (they are components of the manager).
  for (TdxDockControl* dock : std::vector<TdxDockControl*>(FDockControls)) dock->ManagerDestroyed();
  FDockControls.clear();
  dxBarDockingDetach();
  destroyPaintObjects();
  FThemeToolbarBrush.Reset();
  // Gives back the one reference that createPaintObjects() took.
  if (FOffice11ColorsHeld) dxOffice11ColorsRelease();
  if (managerList) managerList->Remove(this);
}

void TdxBarManager::SetBars(TdxBars* Value) { FBars->Assign(Value); }

void TdxBarManager::SetAutoDockColor(bool Value) {
  if (FAutoDockColor == Value) return;
  FAutoDockColor = Value;
  RefreshDockControlsAndBars();
}

// The colour in force, which need not be the one set: with AutoDockColor on it is the owner form's
// current colour, or the button face without a form, while FDockColor keeps the value set by hand.
TColor TdxBarManager::DockColor() const {
  if (FAutoDockColor) return FOwnerForm ? FOwnerForm->Color() : clBtnFace;
  return FDockColor;
}

void TdxBarManager::SetDockColor(TColor Value) {
  // A colour set by hand ends the following of the form's colour, even when it equals the one
  // stored.
  FAutoDockColor = false;
  if (FDockColor == Value) return;
  FDockColor = Value;
  RefreshDockControlsAndBars();
}

void TdxBarManager::SetMakeDisabledImagesFaded(bool Value) {
  if (FMakeDisabledImagesFaded == Value) return;
  FMakeDisabledImagesFaded = Value;
  rebuildBarWindows();
}

// The shared brushes, each colour taken to the nearest the screen shows: the flat frame
// (button shadow at 80 %), the flat bar (button face 16 % nearer white) and three mixes of
// face, highlight and window for down, down-and-selected and selected faces.
void TdxBarManager::createPaintObjects() {
  destroyPaintObjects();
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
  // MulDiv rounds to the nearest whole number: a channel of 128 gives 102, from 102.4.
  auto scaled = [](COLORREF c) { return RGB(MulDiv(GetRValue(c), 8, 10), MulDiv(GetGValue(c), 8, 10), MulDiv(GetBValue(c), 8, 10)); };
  auto lighter = [](COLORREF c) {
    // Adds 16 % of what the channel lacks to 255. A channel of 192 gains MulDiv(63, 16, 100) = 10
    // and becomes 202; 255 stays 255.
    auto ch = [](Integer v) { return v + MulDiv(255 - v, 16, 100); };
    return RGB(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
  };
  // FBrushes[i] is made from colors[i], so the order here must match the brush indices that
  // pbCount counts. A new brush needs its colour in the matching place.
  const COLORREF colors[pbCount] = {
      scaled(shadow),
      lighter(face),
      static_cast<COLORREF>(ColorToRGB(dxMixSystemColors(11, 9, 73))),
      static_cast<COLORREF>(ColorToRGB(dxMixSystemColors(14, 44, 40))),
      static_cast<COLORREF>(ColorToRGB(dxMixSystemColors(-2, 30, 72))),
  };
  HDC screen = GetDC(nullptr);
  for (Integer i = 0; i < pbCount; ++i) FBrushes[i].Reset(CreateSolidBrush(GetNearestColor(screen, colors[i])));
  ReleaseDC(nullptr, screen);
  rebuildThemeToolbarBrush();
  // The office colours are shared by every manager: each holds one reference while it lives.
  if (!FOffice11ColorsHeld) {
    dxOffice11ColorsAddRef();
    FOffice11ColorsHeld = true;
  }
  // Sites and bars paint with these brushes, so they are refreshed once all of them are in place.
  RefreshDockControlsAndBars();
}

// Without usable themes the brush stays empty. With them it takes the colour the toolbar theme
// gives, or the system's button face when the theme cannot be opened or does not give one.
void TdxBarManager::rebuildThemeToolbarBrush() {
  FThemeToolbarBrush.Reset();
  if (!FThemesUsable) return;
  COLORREF color = GetSysColor(COLOR_BTNFACE);
  if (TdxTheme theme = dxGetThemeHandle(totToolBar)) {
    COLORREF fill = 0;
    if (SUCCEEDED(dxGetThemeColor(theme, 0, 0, 3802, &fill))) color = fill;
  }
  FThemeToolbarBrush.Reset(CreateSolidBrush(color));
}

void TdxBarManager::destroyPaintObjects() {
  for (GdiBrush& brush : FBrushes) brush.Reset();
}

// The shared objects and the office colours are renewed before this manager's own brushes.
// createPaintObjects() would not do it: it only takes a reference to the office colours, and only
// the first time.
void TdxBarManager::RefreshPaintObjects() {
  dxBarPaintObjects::Create();
  if (FOffice11ColorsHeld) dxOffice11ColorsRecalculate();
  createPaintObjects();
}

void TdxBarManager::RefreshDockControlsAndBars() {
  if (!FBars || IsDestroying()) return;
  // Every site of the manager: its own four and the application's.
  for (TdxDockControl* dock : FDockControls) {
    dock->UpdateColor();
    // Dropped before the redraw is asked for, so the site does not bring back a background kept
    // from the old look.
    dock->ClearBackgroundCache();
    if (dock->HandleAllocated()) RedrawWindow(dock->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* control = FBars->Items(i)->Control()) control->RefreshStyle();
}

void TdxBarManager::SetStyle(TdxBarManagerStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  StyleChanged();
}

void TdxBarManager::SetMostRecentItemsPercents(Byte Value) {
  // Values above 100 count as 100. The use count that new links start with is derived from this
  // percentage, so it is worked out again.
  FMostRecentItemsPercents = std::min<Byte>(Value, 100);
  CalcRecentUseThreshold();
}

// Finds the smallest use count of which (100 - p) percent, rounded down, is at least 1. For p =
// 95, n * 5 / 100 first reaches 1 at n = 20, so links start with 20 uses. For p = 100 the product
// is 0 for each n and the loop would not end, hence the separate case.
void TdxBarManager::CalcRecentUseThreshold() {
  Integer p = FMostRecentItemsPercents;
  if (p == 100) {
    FRecentUseThreshold = 0;
    return;
  }
  Integer n = 1;
  while (n * (100 - p) / 100 <= 0) ++n;
  FRecentUseThreshold = n;
}

void TdxBarManager::SetButtonArrowWidth(Integer Value) {
  // A width below 2 is ignored, not raised to 2.
  if (Value < 2 || Value == FButtonArrowWidth) return;
  FButtonArrowWidth = Value;
  CalcImageMetrics();
  rebuildBarWindows();
}

void TdxBarManager::SetLargeIcons(bool Value) {
  if (FLargeIcons == Value) return;
  FLargeIcons = Value;
  // The sizes derived from the icon size must be new before the bars measure their views with
  // them.
  CalcImageMetrics();
  rebuildBarWindows();
  RefreshCustomizingOptions();
}

// The look-and-feel's native style gives the themed look when themes serve it; otherwise
// its kind maps flat to Enhanced, standard to Standard and ultra-flat to Flat.
TdxBarManagerStyle TdxBarManager::GetEffectiveStyle() const {
  // A style set outright is returned as it is; only bmsUseLookAndFeel asks the look-and-feel.
  // Without a look-and-feel object the kind counts as lfFlat, which gives bmsEnhanced.
  if (FStyle != bmsUseLookAndFeel) return FStyle;
  if (FLookAndFeel && FLookAndFeel->NativeStyle() && FThemesUsable) return bmsXP;
  switch (FLookAndFeel ? FLookAndFeel->Kind() : lfFlat) {
    case lfStandard: return bmsStandard;
    case lfUltraFlat: return bmsFlat;
    default: return bmsEnhanced;
  }
}

void TdxBarManager::lookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  if (!IsDestroying()) StyleChanged();
}

// The order counts. The painter depends on the effective style and on whether themes can be used,
// the drag mark and the button sizes depend on the painter, and the sites, bars and customizing
// form are refreshed last, when all of these are new.
void TdxBarManager::StyleChanged() {
  FThemesUsable = dxCanUseThemes(TdxThemeClasses{totComboBox, totEdit, totProgress, totRebar, totScrollBar, totSpin,
                                                 totStatus, totToolBar, totWindow});
  FPainter = dxBarPainterOf(GetEffectiveStyle(), FThemesUsable);
  // Only once the brushes exist. During construction createPaintObjects() makes the theme brush
  // with the others.
  if (!FConstructing && FBrushes[0]) rebuildThemeToolbarBrush();
  FDragMarkOffset = FPainter->GetDragMarkOffset();
  FDragMarkSize = FPainter->GetDragMarkSize();
  CalcImageMetrics();
  RefreshDockControlsAndBars();
  RefreshCustomizingStyle();
}

void TdxBarManager::CalcImageMetrics() {
  TCustomImageList* large = LargeImages();
  // 16 for small icons. For large ones it is the width of the LargeImages list when that list is
  // set and wanted, otherwise 32. The one number serves for both width and height; the painter
  // then adds its margins.
  FImageSize = !FLargeIcons ? 16 : FUseLargeImagesForLargeIcons && large ? large->Width() : 32;
  FButtonGlyphWidth = FImageSize + FPainter->GetButtonExtraWidth();
  FButtonGlyphHeight = FImageSize + FPainter->GetButtonExtraHeight();
  FArrowWidth = FPainter->GetButtonArrowWidth(this);
}

void TdxBarManager::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  // Turning the option off leaves the font as it is. There is no test for an unchanged value, so a
  // call with true takes the system's font again.
  if (Value) UpdateFontFromSystem();
}

void TdxBarManager::SetScaled(bool Value) {
  if (FScaled == Value) return;
  FScaled = Value;
  // With a font of the manager's own, turning Scaled on makes its height follow the system's. In
  // the other cases the font object stays as it is, and the handle and the bars are redone here.
  if (Value && !FUseSystemFont) UpdateFontFromSystem();
  else {
    rebuildFontHandle();
    rebuildBarWindows();
  }
}

// The system's menu font: taken whole while UseSystemFont, else only its height when
// Scaled.
void TdxBarManager::UpdateFontFromSystem() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  // If the system does not answer, the font stays as it was.
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return;
  ScopedRestore<bool> restoreGuard(FFontGuard);
  // For fontChanged(), which the font calls when it is changed below: with the guard set it
  // neither ends UseSystemFont nor calls this method again.
  FFontGuard = true;
  if (FUseSystemFont) FFont->SetHandle(CreateFontIndirectA(&metrics.lfMenuFont));
  else if (FScaled) FFont->SetHeight(metrics.lfMenuFont.lfHeight);
}

// A font set by hand ends the use of the system font; with Scaled its height still
// follows the system's.
void TdxBarManager::fontChanged(TObject*) {
  if (!FFontGuard) {
    FUseSystemFont = false;
    if (FScaled) UpdateFontFromSystem();
  }
  rebuildFontHandle();
  // The bars' and popup menus' Font objects follow, unless they have their own.
  if (FBars)
    for (Integer i = 0; i < FBars->Count(); ++i) FBars->Items(i)->ManagerFontChanged();
  // Walks a copy, so a menu that is listed or unlisted on the way does not upset the loop.
  std::vector<TdxBarPopupMenu*> menus = FPopupMenus;
  for (TdxBarPopupMenu* menu : menus) menu->ManagerFontChanged();
  rebuildBarWindows();
}

void TdxBarManager::AddPopupMenu(TdxBarPopupMenu* Menu) {
  // A menu is listed once however often it asks, and null is ignored.
  if (Menu && std::find(FPopupMenus.begin(), FPopupMenus.end(), Menu) == FPopupMenus.end())
    FPopupMenus.push_back(Menu);
}

void TdxBarManager::RemovePopupMenu(TdxBarPopupMenu* Menu) { eraseFrom(FPopupMenus, Menu); }

// With Scaled, the handle has the font's face at the system icon-title height (never
// smaller than 11 pixels); otherwise it is a copy of the font.
void TdxBarManager::rebuildFontHandle() {
  LOGFONTA lf{};
  GetObjectA(FFont->Handle(), sizeof(lf), &lf);
  if (FScaled) {
    // A negative height is a character height in pixels, so -10 and anything closer to zero is
    // below 11: -8 becomes -11 and -13 stays. A zero or positive height becomes -11 too. If the
    // system gives no answer, the font's own height is kept.
    LOGFONTA title{};
    if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(title), &title, 0))
      lf.lfHeight = title.lfHeight >= -10 ? -11 : title.lfHeight;
  }
  // Made before the angle is set. The turned font below starts from the same description, so both
  // share face and height.
  FFontHandle.Reset(CreateFontIndirectA(&lf));
  // Turned by -90 degrees; only outline fonts turn.
  lf.lfEscapement = lf.lfOrientation = -900;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  FRotatedFontHandle.Reset(CreateFontIndirectA(&lf));
}

// A list that changes or goes may change which views show an image, and so the bars' sizes.
void TdxBarManager::setImageList(ImageListSlot Slot, TCustomImageList* Value) {
  ImageListRef& ref = FImageLists[Slot];
  if (ref.list == Value) return;
  if (ref.list) {
    // A link whose sender is no longer this list has been let go already and is not taken off a
    // second time.
    if (ref.link && ref.link->Sender() == ref.list) ref.list->UnRegisterChanges(ref.link.get());
    // Another slot may still hold the same list and need its free notification.
    bool stillHeld = false;
    for (Integer i = 0; i < ilCount; ++i)
      if (i != Slot && FImageLists[i].list == ref.list) stillHeld = true;
    if (!stillHeld) ref.list->RemoveFreeNotification(this);
  }
  ref.list = Value;
  if (Value) {
    // The slot's link is made for its first list and serves the later ones too.
    if (!ref.link) {
      ref.link = std::make_unique<TChangeLink>();
      ref.link->SetOnChange(TNotifyEvent(this, &TdxBarManager::imageListChanged));
    }
    Value->RegisterChanges(ref.link.get());
    // Brings Notification() here when the list is freed, which then empties the slot.
    Value->FreeNotification(this);
  }
  // The buttons take the size of the large images they show.
  if (Slot == ilLarge) CalcImageMetrics();
  imageListChanged(Value);
}

void TdxBarManager::imageListChanged(TObject*) { rebuildBarWindows(); }

void TdxBarManager::SetImageListBkColor(TColor Value) {
  if (FImageListBkColor == Value) return;
  FImageListBkColor = Value;
  rebuildBarWindows();
}

void TdxBarManager::SetUseLargeImagesForLargeIcons(bool Value) {
  if (FUseLargeImagesForLargeIcons == Value) return;
  FUseLargeImagesForLargeIcons = Value;
  CalcImageMetrics();
  rebuildBarWindows();
  RefreshCustomizingOptions();
}

void TdxBarManager::rebuildBarWindows() {
  // Skipped while loading, where each property read would lay the bars out again; Loaded() brings
  // them up at the end.
  if (!FBars || IsLoading() || IsDestroying()) return;
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* control = FBars->Items(i)->Control()) control->Rebuild();
}

TdxBarItem* TdxBarManager::Items(Integer Index) const {
  return Index >= 0 && Index < ItemCount() ? FItems[Index] : nullptr;
}

// Component names are compared without regard to case, unlike the bar names in BarByName().
TdxBarItem* TdxBarManager::ItemByName(const std::string& Name) const {
  for (TdxBarItem* item : FItems)
    if (SameText(item->Name(), Name)) return item;
  return nullptr;
}

void TdxBarManager::MoveItem(Integer CurIndex, Integer NewIndex) {
  if (CurIndex < 0 || CurIndex >= ItemCount() || NewIndex < 0 || NewIndex >= ItemCount()) return;
  TdxBarItem* item = FItems[CurIndex];
  // NewIndex is the place the item has afterwards, since it counts in the list without the item.
  // Moving 0 to 2 in A B C D takes A out and inserts it at 2 of B C D, which gives B C A D.
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, item);
}

Integer TdxBarManager::GetItemsByCategory(Integer Category, TList* List) const {
  // The caller's list is emptied even when the category turns out not to exist. It only points at
  // the items, in the manager's item order.
  List->Clear();
  if (Category < 0 || Category >= FCategories->Count()) return 0;
  for (TdxBarItem* item : FItems)
    if (item->Category() == Category) List->Add(item);
  return List->Count();
}

// Each item leaves the list as it goes.
void TdxBarManager::DestroyItems() {
  while (!FItems.empty()) FItems.back()->Free();
}

TdxBarItemVisible TdxBarManager::GetCategoryItemsVisible(Integer Index) const {
  if (Index < 0 || Index >= FCategories->Count()) return ivAlways;
  TdxBarManagerCategories::Record* record = FCategories->RecordOf(Index);
  return record ? record->ItemsVisible : ivAlways;
}

// The category's items that share its old state take the new one; an item set apart
// keeps its own state.
void TdxBarManager::SetCategoryItemsVisible(Integer Index, TdxBarItemVisible Value) {
  if (Index < 0 || Index >= FCategories->Count()) return;
  TdxBarManagerCategories::Record* record = FCategories->EnsureRecord(Index);
  // ItemsVisible must keep its old value here: Loaded() compares the two to find the items that
  // follow the category.
  if (IsLoading()) {
    record->LoadedItemsVisible = Value;
    return;
  }
  TdxBarItemVisible old = record->ItemsVisible;
  record->ItemsVisible = Value;
  // With AutoHideEmptyBars the bars this change empties are hidden (and marked), and
  // marked bars it fills again come back; bars that were empty before are left alone.
  bool autoHide = !IsDesigning() && FAutoHideEmptyBars;
  // Updates are held while the items change one by one. The guard puts the former state back
  // however the method is left, and it keeps the old value rather than assuming false because a
  // caller may hold the lock already.
  bool wasLocked = FLockUpdate;
  ScopeExit unlock([&] {
    if (!IsDesigning()) SetLockUpdate(wasLocked);
  });
  if (!IsDesigning()) SetLockUpdate(true);
  std::vector<TdxBar*> emptyBefore;
  if (autoHide)
    for (Integer i = 0; i < FBars->Count(); ++i)
      if (FBars->Items(i)->ItemLinks()->AvailableCount() == 0) emptyBefore.push_back(FBars->Items(i));
  // Picked by the old state before the first change. When a category goes from ivAlways to
  // ivNever, an item that was ivInCustomizing does not take part.
  std::vector<TdxBarItem*> items;
  for (TdxBarItem* item : FItems)
    if (item->Category() == Index && item->Visible() == old) items.push_back(item);
  // VisibleChanged() puts the links of a reappearing item at the front of the recency order. Going
  // backwards, the first item is done last and so ends up ranking first.
  if (Value == ivAlways) std::reverse(items.begin(), items.end());
  for (TdxBarItem* item : items) item->SetVisible(Value);
  if (autoHide)
    for (Integer i = 0; i < FBars->Count(); ++i) {
      TdxBar* bar = FBars->Items(i);
      bool empty = bar->ItemLinks()->AvailableCount() == 0;
      if (Value == ivNever && empty && bar->Visible() &&
          std::find(emptyBefore.begin(), emptyBefore.end(), bar) == emptyBefore.end()) {
        bar->SetVisible(false);
        // Marked after the bar is hidden, because SetVisible() clears the mark.
        bar->SetAutoHidden(true);
      } else if (Value == ivAlways && !empty && bar->AutoHidden()) {
        bar->SetVisible(true);
        bar->SetAutoHidden(false);
      }
    }
}

bool TdxBarManager::GetCategoryVisible(Integer Index) const {
  if (Index < 0 || Index >= FCategories->Count()) return true;
  TdxBarManagerCategories::Record* record = FCategories->RecordOf(Index);
  return record ? record->Visible : true;
}

void TdxBarManager::SetCategoryVisible(Integer Index, bool Value) {
  if (Index < 0 || Index >= FCategories->Count()) return;
  FCategories->EnsureRecord(Index)->Visible = Value;
}

Integer TdxBarManager::GetVisibleCategoryIndex(Integer N) const {
  // Turns a place among the visible categories into a category index. With 0 and 2 visible and 1
  // hidden, N = 1 gives 2 and N = 2 gives -1. In the designer hidden categories count too, so N
  // already is the index.
  if (IsDesigning()) return N;
  for (Integer i = 0; i < FCategories->Count(); ++i)
    if (GetCategoryVisible(i) && N-- == 0) return i;
  return -1;
}

// An exact comparison, case included. TdxBar::SetCaption() uses it to refuse a caption that is
// taken.
TdxBar* TdxBarManager::BarByCaption(const std::string& Caption) const {
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->Caption() == Caption) return FBars->Items(i);
  return nullptr;
}

TdxBar* TdxBarManager::BarByName(const std::string& Name) const {
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->Name() == Name) return FBars->Items(i);
  return nullptr;
}

// Null for dsNone, which has no site, and once the bars are gone.
TdxDockControl* TdxBarManager::BuiltInDockControl(TdxBarDockingStyle Style) const {
  return FBars ? FBars->DockControls(Style) : nullptr;
}

void TdxBarManager::DoClickItem(TdxBarItem* Item) {
  if (FOnClickItem) FOnClickItem(this, Item);
}

void TdxBarManager::HideAll() {
  // An open chain of this manager's windows closes from its head.
  TCustomdxBarControl* head = dxBarActiveBarControl();
  // The active window may belong to another manager, whose chain is left open.
  if (head && head->BarManager() == this) head->HideAll();
  // Then each bar gives up its selection, except one with a control being pressed, which still
  // needs it until the button goes up.
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* control = FBars->Items(i)->Control())
      if (!control->PressedControl()) control->SelectControl(nullptr, false);
}

void TdxBarManager::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      "DockControlHeights", [this](TReader* r) { readDockControlHeights(r); },
      [this](TWriter* w) { writeDockControlHeights(w); }, true);
}

void TdxBarManager::readDockControlHeights(TReader* Reader) {
  // The order of the stored values, the same as in writeDockControlHeights(). Changing one without
  // the other would give the sites each other's sizes.
  static const TdxBarDockingStyle order[] = {dsLeft, dsRight, dsTop, dsBottom};
  Reader->ReadListBegin();
  for (TdxBarDockingStyle style : order) {
    // A shorter list leaves the remaining sites as they are. A longer one is read to its end
    // below, so the reader stays in step.
    if (Reader->EndOfList()) break;
    Integer value = Reader->ReadInteger();
    if (TdxDockControl* dock = BuiltInDockControl(style)) {
      // A vertical site's stored number is its width, a horizontal one's its height: in both cases
      // the size across the bars.
      if (dock->IsVertical()) dock->SetWidth(value);
      else dock->SetHeight(value);
    }
  }
  while (!Reader->EndOfList()) Reader->ReadInteger();
  Reader->ReadListEnd();
}

void TdxBarManager::writeDockControlHeights(TWriter* Writer) {
  static const TdxBarDockingStyle order[] = {dsLeft, dsRight, dsTop, dsBottom};
  Writer->WriteListBegin();
  for (TdxBarDockingStyle style : order) {
    TdxDockControl* dock = BuiltInDockControl(style);
    // A site that does not exist is written as 0, so the values after it keep their places.
    Writer->WriteInteger(!dock ? 0 : dock->IsVertical() ? dock->Width() : dock->Height());
  }
  Writer->WriteListEnd();
}

// A link whose item was named but not found must not stay as an empty link: the stored
// description is refused, naming what is missing.
void TdxBarManager::checkLinksResolved() {
  auto check = [this](TdxBarItemLinks* links, const std::string& ownerName) {
    for (Integer i = 0; i < links->Count(); ++i) {
      if (links->Items(i)->Item()) continue;
      auto names = std::make_unique<TStringList>();
      GetFixupReferenceNames(FOwnerForm, names.get());
      // The first name still waiting in the form's fix-ups is reported as the missing one. If none
      // is waiting, the link's index takes its place, such as #2 for the third link.
      std::string missing = names->Count() > 0 ? names->Strings(0) : Format("#%d", i);
      // The waiting references are dropped before the throw, so that no later fix-up works on this
      // form's failed load.
      for (Integer n = 0; n < names->Count(); ++n) RemoveFixupReferences(FOwnerForm, names->Strings(n));
      throw EReadError(Format(dxBarMissingLinkItemMessage, ownerName, missing));
    }
  };
  for (Integer i = 0; i < FBars->Count(); ++i) check(FBars->Items(i)->ItemLinks(), FBars->Items(i)->Caption());
  for (TdxBarItem* item : FItems)
    if (auto* sub = dynamic_cast<TCustomdxBarSubItem*>(item)) check(sub->ItemLinks(), sub->Name());
}

void TdxBarManager::Loaded() {
  TComponent::Loaded();
  checkLinksResolved();
  // The categories' stored states reach their items before the items take their states
  // (the items are still being read, so their setters would only record).
  for (Integer i = 0; i < FCategories->Count(); ++i) {
    TdxBarManagerCategories::Record* record = FCategories->RecordOf(i);
    if (!record || record->LoadedItemsVisible == record->ItemsVisible) continue;
    for (TdxBarItem* item : FItems)
      if (item->Category() == i && item->LoadedVisible() == record->ItemsVisible)
        item->SetLoadedVisible(record->LoadedItemsVisible);
    record->ItemsVisible = record->LoadedItemsVisible;
  }
  // The items' own states come next, with the category states merged in, and the links after them,
  // because a link's place in the shown lists depends on whether its item is visible.
  for (TdxBarItem* item : FItems) item->ApplyLoadedVisible();
  for (TdxBarItem* item : FItems)
    if (auto* sub = dynamic_cast<TCustomdxBarSubItem*>(item)) sub->ItemLinks()->ApplyRecentData(true);
  rebuildFontHandle();
  {
    // Loaded bars land in their stored rows.
    const bool wasRestoring = FBars->Restoring();
    FBars->SetRestoring(true);
    ScopeExit restoring([&] { FBars->SetRestoring(wasRestoring); });
    for (Integer i = 0; i < FBars->Count(); ++i) {
      // Ranking and shown links are settled before ApplyLoadedState(), which can bring up the
      // bar's window.
      FBars->Items(i)->ItemLinks()->ApplyRecentData(true);
      FBars->Items(i)->ApplyLoadedState();
      FBars->Items(i)->SetLoadedFromResource(true);
    }
  }
  // Goes on top of what the form describes, so it must come after the bars have their loaded
  // state. The sites arrange their bars last, once both are in.
  loadStoredLayout();
  for (TdxDockControl* dock : FDockControls) dock->UpdateDock();
}

void TdxBarManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (FPopupMenuLinks) FPopupMenuLinks->ComponentRemoved(AComponent);
  // The layout is saved when the owner form announces its removal, before the manager itself is
  // torn down.
  if (AComponent == FOwnerForm) saveStoredLayout();
  bool listGone = false;
  for (ImageListRef& ref : FImageLists)
    if (ref.list && ref.list == AComponent) {
      // A list being freed has already let go of its change links.
      if (ref.link && ref.link->Sender() == ref.list) ref.list->UnRegisterChanges(ref.link.get());
      ref.list = nullptr;
      listGone = true;
    }
  // One list can fill several slots. The loop empties each of them, and the bars are rebuilt once
  // afterwards.
  if (listGone) rebuildBarWindows();
  if (FBars) FBars->DockControlRemoved(AComponent);
}

// =======================================================================================
// Items
// =======================================================================================

RTL_BEGIN_CLASS(TdxBarItem)
  using T = TdxBarItem;
  PUBLISH(Action);
  PUBLISH(Align).Default(iaLeft);
  PUBLISH(Caption).Stored(&T::IsCaptionStored);
  PUBLISH(Category);
  PUBLISH(Description);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(HelpContext).Default(0).Stored(&T::IsHelpContextStored);
  PUBLISH(Hint).Stored(&T::IsHintStored);
  PUBLISH(Visible).Stored(&T::IsVisibleStored);
  PUBLISH(OnDestroy);
RTL_END_CLASS

TdxBarItem::TdxBarItem(TComponent* AOwner) : TComponent(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  if (managerList) {
    FBarManager = managerList->ManagerOf(AOwner);
    // An item whose owner has no manager yet joins the first manager there is. ReadState() or
    // Loaded() moves it to the right one later.
    if (!FBarManager && managerList->Count() > 0) FBarManager = managerList->Items(0);
  }
  if (FBarManager) FBarManager->AttachItem(this);
  liveItems().push_back(this);
  FGlyph->SetOnChange(TNotifyEvent(this, &TdxBarItem::glyphChanged));
}

void TdxBarItem::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // The handler runs while the item still has its links and its manager.
  if (FOnDestroy) FOnDestroy(this);
  // From here on IsAlive() says no, so a click still running further up the stack leaves the item
  // alone when it returns.
  eraseFrom(liveItems(), this);
  // The links placing this item go with it; toolbars showing it are rebuilt once.
  TdxBarManager* manager = FBarManager;
  // The lock is worth taking only when a toolbar shows the item and the manager is staying.
  bool lock = manager && !manager->IsDestroying() && HasViewOnToolbar();
  bool wasLocked = manager && manager->LockUpdate();
  ScopeExit unlock([&] {
    if (lock && manager) manager->SetLockUpdate(wasLocked);
  });
  if (lock) manager->SetLockUpdate(true);
  while (!FLinks.empty()) {
    TdxBarItemLink* link = FLinks.back();
    // Taken off FLinks and made to forget the item before it is freed: the link's destructor would
    // otherwise call RemoveLink() on an item that is on its way out.
    FLinks.pop_back();
    link->ForgetItem();
    link->Free();
  }
  if (FBarManager) FBarManager->DetachItem(this);
  // The customizing form's commands list holds no row of a dead item.
  if (FBarManager) CustomizingItemDestroyed();
  FBarManager = nullptr;
}

// BeforeDestruction() has normally done this already, and erasing a missing entry changes nothing.
TdxBarItem::~TdxBarItem() { eraseFrom(liveItems(), this); }

bool TdxBarItem::IsAlive(const TdxBarItem* Item) { return Item && indexIn(liveItems(), Item) >= 0; }

void TdxBarItem::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  // The component the item is read under overrules the manager the constructor settled for.
  if (auto* manager = dynamic_cast<TdxBarManager*>(Reader->Parent())) joinManager(manager);
}

void TdxBarItem::joinManager(TdxBarManager* Manager) {
  if (FBarManager == Manager) return;
  if (FBarManager) FBarManager->DetachItem(this);
  Manager->AttachItem(this);
  FBarManager = Manager;
  // Last, when FBarManager is the new manager already: a sub-item answers by passing BarManager()
  // on to its links.
  BarManagerChanged();
}

void TdxBarItem::Loaded() {
  // An item stored before its form's manager was made without it (or with another form's).
  if (managerList && (!FBarManager || FBarManager->OwnerForm() != Owner()))
    if (TdxBarManager* own = managerList->ManagerOf(Owner())) joinManager(own);
  TComponent::Loaded();
  // With CheckDefaults true only what the stored item left at its default is taken from the
  // action, so settings made for the item itself survive loading.
  if (TBasicAction* action = Action()) ActionChange(action, true);
}

void TdxBarItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !FActionLink) return;
  // The action detaches its links before its free notifications go out: a link left
  // without an action means the action is gone.
  if (!FActionLink->Action() || AComponent == FActionLink->Action()) FActionLink.reset();
}

// --- Image, shortcut and action.

TCustomImageList* TdxBarItem::GetImages() const { return FBarManager ? FBarManager->Images() : nullptr; }

bool TdxBarItem::HasValidImage() const {
  TCustomImageList* images = GetImages();
  return images && GetImageIndex() >= 0 && GetImageIndex() < images->Count();
}

void TdxBarItem::StoreImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  // As in the other setters, the views are not told while the item is being read.
  if (!ComponentState().Contains(csLoading)) GlyphChanged();
}

void TdxBarItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  if (!ComponentState().Contains(csLoading)) ShortCutChanged();
}

void TdxBarItem::ShortCutChanged() {
  for (TdxBarItemLink* link : FLinks)
    if (link->Control()) link->Control()->ShortCutChanged();
}

TBasicAction* TdxBarItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TdxBarItem::SetAction(TBasicAction* Value) {
  if (Value == Action()) return;
  // Without its action the item keeps the values it last took from it.
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TdxBarItemActionLink>(this);
  FActionLink->SetAction(Value);
  FActionLink->SetOnChange(TNotifyEvent(this, &TdxBarItem::doActionChange));
  // An action that is itself still being read counts as loading too: its values only fill in the
  // item's defaults.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
  // So that Notification() can drop the link when the action is freed.
  Value->FreeNotification(this);
}

void TdxBarItem::doActionChange(TObject* Sender) {
  // A change reported by an action that is no longer the item's is ignored.
  if (Sender == Action()) ActionChange(Sender, false);
}

// With CheckDefaults a value is taken only where the item still has its default: empty caption,
// hint or OnClick, help context or shortcut 0, image index -1, enabled, ivAlways, not down.
// Without it each of them is overwritten. A sender that is no TCustomAction has none of these
// values and changes nothing.
void TdxBarItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  auto* button = dynamic_cast<TdxBarButton*>(this);
  if (!CheckDefaults || FCaption.empty()) SetCaption(action->Caption());
  if (button && (!CheckDefaults || !button->Down())) button->SetDown(action->Checked());
  if (!CheckDefaults || Enabled()) SetEnabled(action->Enabled());
  if (!CheckDefaults || FHelpContext == 0) FHelpContext = action->HelpContext();
  if (!CheckDefaults || FHint.empty()) FHint = action->Hint();
  if (!CheckDefaults || GetImageIndex() == -1) SetImageIndexVirtual(action->ImageIndex());
  if (!CheckDefaults || FShortCut == 0) SetShortCut(action->ShortCut());
  if (!CheckDefaults || FVisible == ivAlways) SetVisible(action->Visible() ? ivAlways : ivNever);
  if (!CheckDefaults || !FOnClick) FOnClick = action->OnExecute();
}

void TdxBarItem::AssignTo(TPersistent* Dest) {
  auto* action = dynamic_cast<TCustomAction*>(Dest);
  if (!action) {
    TComponent::AssignTo(Dest);
    return;
  }
  action->SetCaption(FCaption);
  if (auto* button = dynamic_cast<TdxBarButton*>(this)) action->SetChecked(button->Down());
  action->SetEnabled(Enabled());
  action->SetHelpContext(FHelpContext);
  action->SetHint(FHint);
  action->SetImageIndex(GetImageIndex());
  action->SetShortCut(FShortCut);
  // An action is either visible or not. ivInCustomizing is neither, so the action then keeps its
  // own value.
  if (FVisible != ivInCustomizing) action->SetVisible(FVisible == ivAlways);
  action->SetOnExecute(FOnClick);
}

// An item without an action link stores its own value. With one, a value is stored only when it no
// longer follows the action; the rest comes back from the action when the item is loaded.
bool TdxBarItem::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }
bool TdxBarItem::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TdxBarItem::IsHelpContextStored() const { return !FActionLink || !FActionLink->IsHelpContextLinked(); }
bool TdxBarItem::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TdxBarItem::IsImageIndexStored() const { return !FActionLink || !FActionLink->IsImageIndexLinked(); }
bool TdxBarItem::IsShortCutStored() const { return !FActionLink || !FActionLink->IsShortCutLinked(); }
bool TdxBarItem::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }
bool TdxBarItem::IsOnClickStored() const { return !FActionLink || !FActionLink->IsOnExecuteLinked(); }

RTL_BEGIN_CLASS(TdxBarButton)
  using T = TdxBarButton;
  PUBLISH(AllowAllUp).Default(false);
  PUBLISH(ButtonStyle).Default(bsDefault);
  PUBLISH(CloseSubMenuOnClick).Default(true);
  PUBLISH(DropDownEnabled).Default(true);
  PUBLISH(GroupIndex).Default(0);
  // Listed after ButtonStyle and GroupIndex, whose setters both call SetDown(false), and
  // SetDown(true) needs bsChecked. A Down read before them would be lost.
  PUBLISH(Down).Default(false).Stored(&T::IsDownStored);
  PUBLISH(DropDownMenu);
  PUBLISH(Glyph);
  PUBLISH(ImageIndex).Default(-1).Stored(&T::IsImageIndexStored);
  PUBLISH(Lowered).Default(false);
  PUBLISH(PaintStyle).Default(psStandard);
  PUBLISH(ShortCut).Default(0).Stored(&T::IsShortCutStored);
  PUBLISH(UnclickAfterDoing).Default(true);
  PUBLISH(OnClick).Stored(&T::IsOnClickStored);
RTL_END_CLASS

bool TdxBarButton::IsDownStored() const { return !ActionLink() || !ActionLink()->IsCheckedLinked(); }

// --- Action link.

RTL_IMPLEMENT_CLASS(TdxBarItemActionLink)

TdxBarItemActionLink::TdxBarItemActionLink(TObject* AClient) : TActionLink(AClient) { AssignClient(AClient); }

void TdxBarItemActionLink::AssignClient(TObject* AClient) { FClient = dynamic_cast<TdxBarItem*>(AClient); }

// ivInCustomizing does not come out of this, so an item in that state does not count as linked in
// its visibility.
static TdxBarItemVisible visibleOf(bool Visible) { return Visible ? ivAlways : ivNever; }

// The tests here share one rule: a property follows the action only while the item still has the
// action's value. A caption changed by hand breaks the link for the caption alone. The base test
// comes first, so CustomAction() is used only once it has passed.
bool TdxBarItemActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && FClient->Caption() == CustomAction()->Caption();
}
bool TdxBarItemActionLink::IsCheckedLinked() {
  // Only a button item has a Down state, so for other items the answer is false. SetChecked()
  // relies on that for its static_cast.
  auto* button = dynamic_cast<TdxBarButton*>(FClient);
  return TActionLink::IsCheckedLinked() && button && button->Down() == CustomAction()->Checked();
}
bool TdxBarItemActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
}
bool TdxBarItemActionLink::IsHelpContextLinked() {
  return TActionLink::IsHelpContextLinked() && FClient->HelpContext() == CustomAction()->HelpContext();
}
bool TdxBarItemActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && FClient->Hint() == CustomAction()->Hint();
}
bool TdxBarItemActionLink::IsImageIndexLinked() {
  return TActionLink::IsImageIndexLinked() && FClient->GetImageIndex() == CustomAction()->ImageIndex();
}
bool TdxBarItemActionLink::IsShortCutLinked() {
  return TActionLink::IsShortCutLinked() && FClient->ShortCut() == CustomAction()->ShortCut();
}
bool TdxBarItemActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == visibleOf(CustomAction()->Visible());
}
// Handlers are compared by their code only, as the item and the action may name them on
// different objects.
bool TdxBarItemActionLink::IsOnExecuteLinked() {
  return TActionLink::IsOnExecuteLinked() && Action() &&
         FClient->OnClick().AsMethod().Code == Action()->OnExecute().AsMethod().Code;
}

// The test compares the item with the action's present caption, so the call has an effect only if
// it comes before the action takes the new one. The setters below depend on the same order.
void TdxBarItemActionLink::SetCaption(const std::string& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TdxBarItemActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) static_cast<TdxBarButton*>(FClient)->SetDown(Value);
}
void TdxBarItemActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TdxBarItemActionLink::SetHelpContext(THelpContext Value) {
  if (IsHelpContextLinked()) FClient->SetHelpContext(Value);
}
void TdxBarItemActionLink::SetHint(const std::string& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TdxBarItemActionLink::SetImageIndex(Integer Value) {
  if (IsImageIndexLinked()) FClient->SetImageIndexVirtual(Value);
}
void TdxBarItemActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}
void TdxBarItemActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(visibleOf(Value));
}
void TdxBarItemActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) FClient->SetOnClick(Value);
}

TdxBarItemLink* TdxBarItem::Links(Integer Index) const {
  return Index >= 0 && Index < LinkCount() ? FLinks[Index] : nullptr;
}

// Drops the first & and the first three dots only: "&Open..." gives "Open". SetCaption() compares
// the result with the hint to see whether the hint still follows the caption.
std::string TdxBarItem::CleanCaption() const {
  std::string s = FCaption;
  size_t amp = s.find('&');
  if (amp != std::string::npos) s.erase(amp, 1);
  size_t dots = s.find("...");
  if (dots != std::string::npos) s.erase(dots, 3);
  return s;
}

bool TdxBarItem::IsVisibleInMode() const {
  // An ivAlways item shows when it has content, and without content only while customizing. An
  // ivInCustomizing item shows only while customizing, and an ivNever item not at all. An item
  // without a manager counts as not customizing.
  bool customizing = FBarManager && FBarManager->IsCustomizing();
  return (FVisible == ivAlways && (HasContent() || customizing)) || (FVisible == ivInCustomizing && customizing);
}

void TdxBarItem::SetAlign(TdxBarItemAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  // Only the last view of a bar uses the alignment, but which link is last differs from bar to
  // bar, so each view is told.
  for (TdxBarItemLink* link : FLinks)
    if (link->Control()) link->Control()->VisibleChanged();
}

// The hint follows the caption while it is empty or still shows the old caption.
void TdxBarItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  // The part of the hint before the | is the short hint. Without a | find() gives npos and
  // substr() takes the whole text.
  std::string shortHint = FHint.substr(0, FHint.find('|'));
  // Must be worked out before FCaption changes, as CleanCaption() has to give the old caption
  // here. A sub-item's hint does not follow its caption.
  bool hintFollows = !dynamic_cast<TCustomdxBarSubItem*>(this) && (FHint.empty() || shortHint == CleanCaption());
  FCaption = Value;
  if (ComponentState().Contains(csLoading)) return;
  if (hintFollows) {
    size_t bar = FHint.find('|');
    // The long part is kept: when the caption goes from Open to Load, the hint "Open|Opens a file"
    // becomes "Load|Opens a file".
    FHint = bar == std::string::npos ? CleanCaption() : CleanCaption() + "|" + FHint.substr(bar + 1);
  }
  CaptionChanged();
}

void TdxBarItem::SetCategory(Integer Value) {
  if (FCategory == Value) return;
  // While loading the number is taken as it comes, since the categories need not have been read
  // yet. Later it must name an existing category, and any other number is ignored.
  if (ComponentState().Contains(csLoading)) {
    FCategory = Value;
    return;
  }
  if (!FBarManager || Value < 0 || Value >= FBarManager->Categories()->Count()) return;
  FCategory = Value;
}

void TdxBarItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (!ComponentState().Contains(csLoading)) EnabledChanged();
}

void TdxBarItem::SetVisible(TdxBarItemVisible Value) {
  if (ComponentState().Contains(csLoading)) {
    // Only noted while loading. The manager's Loaded() merges the category's state into it, and
    // ApplyLoadedVisible() then makes it the item's own.
    FLoadedVisible = Value;
    return;
  }
  if (FVisible == Value) return;
  FVisible = Value;
  VisibleChanged();
}

void TdxBarItem::CaptionChanged() {
  // A link with a caption of its own does not show the item's, so its view is left alone.
  // GlyphChanged() treats a link's own glyph the same way.
  for (TdxBarItemLink* link : FLinks)
    if (link->Control() && !link->UserDefine().Contains(udCaption)) link->Control()->CaptionChanged();
}

void TdxBarItem::EnabledChanged() {
  for (TdxBarItemLink* link : FLinks)
    if (link->Control()) link->Control()->EnabledChanged();
}

void TdxBarItem::GlyphChanged() {
  for (TdxBarItemLink* link : FLinks)
    if (link->Control() && !link->UserDefine().Contains(udGlyph)) link->Control()->GlyphChanged();
}

// Each link's collection decides again what it shows; its window makes or frees the view.
void TdxBarItem::VisibleChanged() {
  // In the designer a link shows whatever state its item has, so there is nothing to decide again.
  if (FBarManager && FBarManager->IsDesigning()) return;
  // Walks a copy, so that links added or removed while a bar is rebuilt do not upset the loop.
  std::vector<TdxBarItemLink*> links = FLinks;
  for (TdxBarItemLink* link : links) {
    TdxBarItemLinks* collection = link->Links();
    if (!collection) continue;
    collection->RebuildShownLists();
    // A link that comes back goes to the front of the recency order without this counting as a
    // use. One that disappears goes to the end.
    if (IsVisibleInMode()) link->UseLink(0);
    else link->MoveToRecentEnd();
    if (TCustomdxBarControl* bar = collection->BarControl()) bar->Rebuild();
  }
}

void TdxBarItem::Click() {
  if (!Enabled()) return;
  try {
    // The manager's OnClickItem runs before the item's own click. An Exception from either goes to
    // the application's handler and does not travel on to the code that caused the click.
    if (FBarManager) FBarManager->DoClickItem(this);
    DoClick();
  } catch (Exception&) {
    Application->HandleException(this);
  }
}

// OnClick runs unless it is the action's own handler: then the action runs, through its
// list and its own checks.
void TdxBarItem::DoClick() {
  TBasicAction* action = Action();
  // ActionChange() copies the action's OnExecute into FOnClick, so equal code means that the click
  // belongs to the action.
  if (FOnClick && (!action || FOnClick.AsMethod().Code != action->OnExecute().AsMethod().Code)) FOnClick(this);
  else if (FActionLink && !ComponentState().Contains(csDesigning)) FActionLink->Execute(this);
}

void TdxBarItem::DirectClick() {
  if (CanClickByShortCut()) Click();
}

// --- Button item.

void TdxBarButton::relayoutViews() {
  // VisibleChanged() makes the view's window rebuild and measure the button again, so this serves
  // changes that can alter its size.
  for (Integer i = 0; i < LinkCount(); ++i)
    if (TdxBarItemControl* view = Links(i)->Control()) view->VisibleChanged();
}

void TdxBarButton::repaintViews() {
  // For changes that leave the size alone, such as Down.
  for (Integer i = 0; i < LinkCount(); ++i)
    if (TdxBarItemControl* view = Links(i)->Control()) view->Repaint();
}

void TdxBarButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  // Group 0 means no group. Otherwise all buttons of the group have to agree, so the value goes
  // straight into their fields; using the setter would start the round through the group again
  // from each of them.
  if (FGroupIndex == 0 || !BarManager()) return;
  for (Integer i = 0; i < BarManager()->ItemCount(); ++i)
    if (auto* other = dynamic_cast<TdxBarButton*>(BarManager()->Items(i)))
      if (other->FGroupIndex == FGroupIndex) other->FAllowAllUp = Value;
}

void TdxBarButton::SetButtonStyle(TdxBarButtonStyle Value) {
  if (FButtonStyle == Value) return;
  FButtonStyle = Value;
  // Released with the new style already in place. A button that leaves bsChecked is then past the
  // group rule in SetDown(), which could refuse the release to the last one down.
  SetDown(false);
  if (FButtonStyle != bsChecked) FGroupIndex = 0;
  if (!ComponentState().Contains(csLoading)) relayoutViews();
}

void TdxBarButton::SetDown(bool Value) {
  // Only a bsChecked button can go down, while a release is possible in any style.
  if (Value == FDown || (Value && FButtonStyle != bsChecked)) return;
  // While loading, the button takes its stored state as it is, without touching its group or its
  // views.
  bool loading = ComponentState().Contains(csLoading);
  TdxBarButton* toRelease = nullptr;
  if (!loading && FButtonStyle == bsChecked && FGroupIndex != 0 && BarManager()) {
    // Going down looks for a group mate that is down and has to be released. Going up looks for
    // one that would still be down afterwards.
    if (Value) {
      for (Integer i = 0; i < BarManager()->ItemCount() && !toRelease; ++i)
        if (auto* other = dynamic_cast<TdxBarButton*>(BarManager()->Items(i)))
          if (other != this && other->FButtonStyle == bsChecked && other->FGroupIndex == FGroupIndex && other->FDown)
            toRelease = other;
    } else {
      bool anotherDown = false;
      for (Integer i = 0; i < BarManager()->ItemCount(); ++i)
        if (auto* other = dynamic_cast<TdxBarButton*>(BarManager()->Items(i)))
          if (other != this && other->FGroupIndex == FGroupIndex && other->FDown) anotherDown = true;
      // Without AllowAllUp the last button down in its group stays down: the release is refused by
      // returning before FDown changes.
      if (!FAllowAllUp && !anotherDown) return;
    }
  }
  FDown = Value;
  if (loading) return;
  repaintViews();
  if (toRelease) {
    // Set directly, since SetDown() would search the group once more for a result that is known
    // here.
    toRelease->FDown = false;
    toRelease->repaintViews();
  }
}

void TdxBarButton::SetGroupIndex(Integer Value) {
  if (FGroupIndex == Value) return;
  // Only a bsChecked button can belong to a group; any other keeps 0, whatever is asked for.
  FGroupIndex = FButtonStyle == bsChecked ? Value : 0;
  SetDown(false);
}

void TdxBarButton::SetLowered(bool Value) {
  if (FLowered == Value) return;
  FLowered = Value;
  if (!ComponentState().Contains(csLoading)) relayoutViews();
}

void TdxBarButton::SetPaintStyle(TdxBarPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  if (ComponentState().Contains(csLoading)) return;
  for (Integer i = 0; i < LinkCount(); ++i)
    if (TdxBarItemControl* view = Links(i)->Control())
      if (!Links(i)->UserDefine().Contains(udPaintStyle)) view->VisibleChanged();
}

void TdxBarButton::DirectClick() {
  // A click on the view toggles a checked button in TdxBarButtonControl::ControlClick(). A direct
  // click does not pass through a view, so the toggle is done here, before the handler runs and
  // can look at Down.
  if (Enabled() && FButtonStyle == bsChecked) SetDown(!FDown);
  TdxBarItem::DirectClick();
}

// --- Sub-item.

RTL_BEGIN_CLASS(TCustomdxBarSubItem)
  using T = TCustomdxBarSubItem;
  PUBLISH(BarSize).Default(0);
  PUBLISH(Detachable).Default(false);
  PUBLISH(DetachingBar).Default(-1);
  PUBLISH(Glyph);
  PUBLISH(ImageIndex).Default(-1).Stored(&T::IsImageIndexStored);
  PUBLISH(ShowCaption).Default(true);
  PUBLISH(OnClick);
  PUBLISH(OnDetaching);
  PUBLISH(OnPaintBar);
RTL_END_CLASS

TCustomdxBarSubItem::TCustomdxBarSubItem(TComponent* AOwner) : TdxBarItem(AOwner) {
  // The sub-item is the owner of its links. CanContainItem() and UseLink() later go by that owner.
  FItemLinks = std::make_unique<TdxBarItemLinks>(BarManager(), this);
}

TCustomdxBarSubItem::~TCustomdxBarSubItem() { SetDetachingBar(-1); }

void TCustomdxBarSubItem::SetItemLinks(TdxBarItemLinks* Value) { FItemLinks->Assign(Value); }

// The links were made with the manager known at construction and have to follow when the item
// joins another one.
void TCustomdxBarSubItem::BarManagerChanged() { FItemLinks->SetBarManager(BarManager()); }

void TCustomdxBarSubItem::SetShowCaption(bool Value) {
  FShowCaption = Value;
  if (ComponentState().Contains(csLoading)) return;
  for (Integer i = 0; i < LinkCount(); ++i)
    if (TdxBarItemControl* view = Links(i)->Control()) view->VisibleChanged();
}

RTL_BEGIN_CLASS(TdxBarSubItem)
  using T = TdxBarSubItem;
  PUBLISH(AllowCustomizing).Default(true);
  PUBLISH(ItemLinks);
  PUBLISH(OnCloseUp);
  PUBLISH(OnPopup);
RTL_END_CLASS

// =======================================================================================
// Item links
// =======================================================================================

RTL_BEGIN_CLASS(TdxBarItemLink)
  using T = TdxBarItemLink;
  PUBLISH(BeginGroup).Default(false);
  PUBLISH(Item);
  PUBLISH(MostRecentlyUsed).Default(true);
  PUBLISH(UserCaption);
  PUBLISH(UserDefine).Default(TdxBarUserDefines{});
  PUBLISH(UserGlyph);
  PUBLISH(UserPaintStyle).Default(psStandard);
  PUBLISH(UserWidth).Default(0);
  PUBLISH(Visible);
RTL_END_CLASS

TdxBarItemLink::TdxBarItemLink(TCollection* Collection)
    : TCollectionItem(Collection), FUserGlyph(std::make_unique<TBitmap>()) {}

TdxBarItemLink::~TdxBarItemLink() {
  dxBarForgetSourceLink(this);
  // The view goes first, as it still points at this link. Then the item forgets the link, and last
  // the collection's lists, which hold bare pointers, drop it.
  DestroyControl();
  if (FItem) FItem->RemoveLink(this);
  FItem = nullptr;
  if (TdxBarItemLinks* links = Links()) links->RemoveFromLists(this);
}

TdxBarItemLinks* TdxBarItemLink::Links() const { return static_cast<TdxBarItemLinks*>(Collection()); }

TdxBarManager* TdxBarItemLink::BarManager() const { return Links() ? Links()->BarManager() : nullptr; }

TCustomdxBarControl* TdxBarItemLink::BarControl() const { return Links() ? Links()->BarControl() : nullptr; }

void TdxBarItemLink::Changed() {
  // Tells the collection that this one link changed, which leads to Update() and the bar's
  // rebuild. The manager's event comes after that.
  TCollectionItem::Changed(false);
  if (TdxBarManager* manager = BarManager()) manager->DoItemLinkChange(this);
}

// A separator of a hidden link moves to the next shown link; the first shown link never
// begins a group.
bool TdxBarItemLink::BeginGroup() const {
  TdxBarItemLinks* links = Links();
  if (!links) return FBeginGroup;
  // Three answers need no search: a link that is not shown gives its own flag, the first shown
  // link gives false, and a shown link with the flag set gives true.
  Integer shown = ShownPosition();
  if (shown < 0) return FBeginGroup;
  if (shown == 0) return false;
  if (FBeginGroup) return true;
  // The flags of the links between the previous shown link and this one count as well. With A, B
  // and C available and B not shown but flagged, the search from A to C finds B, and C begins the
  // group in its place.
  const std::vector<TdxBarItemLink*>& available = links->AvailableLinks();
  const TdxBarItemLink* previous = links->ShownLinks()[shown - 1];
  Integer from = indexIn(available, previous), to = AvailablePosition();
  for (Integer i = from + 1; i >= 0 && i < to; ++i)
    if (available[i]->FBeginGroup) return true;
  return false;
}

void TdxBarItemLink::SetBeginGroup(bool Value) {
  if (FBeginGroup == Value) return;
  FBeginGroup = Value;
  Changed();
}

namespace {

bool itemHolds(const TdxBarItem* Item, const TPersistent* Owner, std::vector<const TdxBarItemLinks*>& Seen);

// Whether Links, or the links their sub-items and drop-down menus open, hold Owner; each
// collection is searched once.
bool linksHold(const TdxBarItemLinks* Links, const TPersistent* Owner, std::vector<const TdxBarItemLinks*>& Seen) {
  if (!Links || std::find(Seen.begin(), Seen.end(), Links) != Seen.end()) return false;
  // Noted before going deeper, so menus that lead to each other do not keep the search going
  // round.
  Seen.push_back(Links);
  for (Integer i = 0; i < Links->Count(); ++i) {
    const TdxBarItem* item = Links->Items(i)->Item();
    if (item && (item == Owner || itemHolds(item, Owner, Seen))) return true;
  }
  return false;
}

bool itemHolds(const TdxBarItem* Item, const TPersistent* Owner, std::vector<const TdxBarItemLinks*>& Seen) {
  if (auto* sub = dynamic_cast<const TCustomdxBarSubItem*>(Item)) return linksHold(sub->ItemLinks(), Owner, Seen);
  // Apart from sub-items only a button with a drop-down menu opens further links. The menu itself
  // is compared too, because the owner asked about may be a popup menu.
  if (auto* button = dynamic_cast<const TdxBarButton*>(Item))
    if (TdxBarPopupMenu* menu = button->DropDownMenu()) return menu == Owner || linksHold(menu->ItemLinks(), Owner, Seen);
  return false;
}

}  // namespace

// False when placing Item among Owner's links would close a circle: Item is Owner itself, or
// something that Item opens leads back to Owner. With A holding B, B may not take A. Without an
// owner or an item there is no circle to close.
bool TCustomdxBarSubItem::CanContainItem(const TPersistent* Owner, const TdxBarItem* Item) {
  if (!Owner || !Item) return true;
  if (Item == Owner) return false;
  std::vector<const TdxBarItemLinks*> seen;
  return !itemHolds(Item, Owner, seen);
}

void TdxBarItemLink::SetItem(TdxBarItem* Value) {
  if (FItem == Value) return;
  if (FItem) FItem->RemoveLink(this);
  FItem = nullptr;
  if (!Value) {
    // A link exists to place an item, so giving it null frees the link itself; the caller must not
    // use it afterwards.
    Free();
    return;
  }
  TdxBarItemLinks* links = Links();
  if (links && !TCustomdxBarSubItem::CanContainItem(links->Owner(), Value)) {
    // The former item has been let go by now, so a refused link is left without an item.
    Changed();
    throw Exception(cxGetResourceString(&dxSBAR_RECURSIVESUBITEMS));
  }
  FItem = Value;
  Value->AddLink(this);
  if (links) {
    // Links without an item are passed over there, so this has to wait until FItem is set.
    links->RebuildShownLists();
    // A menu's new link ranks first; a bar's keeps its place at the end of the recency
    // list, so a short bar shows its first links until they are used.
    auto* ownerComponent = dynamic_cast<TComponent*>(links->Owner());
    // While the owner is being read the ranking waits: the manager's Loaded() does it for all
    // links together.
    if (ownerComponent && !ownerComponent->ComponentState().Contains(csLoading)) ApplyMostRecentlyUsed();
  }
  Changed();
}

void TdxBarItemLink::SetMostRecentlyUsed(bool Value) {
  FMostRecentlyUsed = Value;
  ApplyMostRecentlyUsed();
  Changed();
}

void TdxBarItemLink::SetUserCaption(const std::string& Value) {
  FUserCaption = Value;
  // Setting a value of the link's own turns its flag on, so the item's value no longer shows.
  // SetUserDefine() is the way back: taking a flag away also clears the value.
  FUserDefine.Include(udCaption);
  if (FControl) FControl->CaptionChanged();
  Changed();
}

void TdxBarItemLink::SetUserDefine(TdxBarUserDefines Value) {
  if (!Value.Contains(udCaption)) FUserCaption.clear();
  if (!Value.Contains(udGlyph)) FUserGlyph->Assign(nullptr);
  if (!Value.Contains(udPaintStyle)) FUserPaintStyle = psStandard;
  if (!Value.Contains(udWidth)) FUserWidth = 0;
  FUserDefine = Value;
  if (FControl) {
    FControl->CaptionChanged();
    FControl->GlyphChanged();
  }
  Changed();
}

void TdxBarItemLink::SetUserGlyph(TBitmap* Value) {
  FUserGlyph->Assign(Value);
  FUserDefine.Include(udGlyph);
  if (FControl) FControl->GlyphChanged();
  Changed();
}

void TdxBarItemLink::SetUserPaintStyle(TdxBarPaintStyle Value) {
  // Compared with the style in force, so setting what the item already gives does not cut the link
  // off from the item.
  if (Value == PaintStyle()) return;
  FUserPaintStyle = Value;
  FUserDefine.Include(udPaintStyle);
  if (FControl) FControl->VisibleChanged();
  Changed();
}

void TdxBarItemLink::SetUserWidth(Integer Value) {
  // 20 is the least width, and smaller values are raised to it. Width() gives 0 for a link without
  // a width of its own, so the first value set differs from it and is taken.
  if (Value < 20) Value = 20;
  if (Value == Width()) return;
  FUserWidth = Value;
  FUserDefine.Include(udWidth);
  Changed();
}

void TdxBarItemLink::SetVisible(bool Value) {
  TdxBarItemLinks* links = Links();
  bool loading = BarManager() && BarManager()->IsLoading();
  // While loading or assigning, the value is only noted and the lists stay as they are.
  // ApplyRecentData() or the collection's Assign() applies it once all links are there.
  if (loading || (links && links->IsAssigning())) {
    FRecordedVisible = Value;
    FVisible = Value;
    return;
  }
  if (FVisible == Value) return;
  FVisible = Value;
  FRecordedVisible = Value;
  if (links && !(BarManager() && BarManager()->IsDesigning())) {
    // Rebuilt before the ranking changes, since UseLink() asks these lists whether the link is
    // shown and whether it can be.
    links->RebuildShownLists();
    if (Value) UseLink(0);
    else MoveToRecentEnd();
  }
  Changed();
}

std::string TdxBarItemLink::Caption() const {
  // The link's own value counts when its flag is set, and also when there is no item to ask.
  // Glyph() and PaintStyle() follow the same rule.
  return FUserDefine.Contains(udCaption) || !FItem ? FUserCaption : FItem->Caption();
}

TBitmap* TdxBarItemLink::Glyph() const {
  return FUserDefine.Contains(udGlyph) || !FItem ? FUserGlyph.get() : FItem->Glyph();
}

TdxBarPaintStyle TdxBarItemLink::PaintStyle() const {
  if (FUserDefine.Contains(udPaintStyle) || !FItem) return FUserPaintStyle;
  if (auto* button = dynamic_cast<TdxBarButton*>(FItem)) return button->PaintStyle();
  return psStandard;
}

Integer TdxBarItemLink::Width() const { return FUserDefine.Contains(udWidth) ? FUserWidth : 0; }

// The positions are searched for at each call and are -1 when the link is not in the list. Shown
// links are also among those that can show, and these among the available ones, so a shown link
// has all three positions.
Integer TdxBarItemLink::RecentIndex() const { return Links() ? indexIn(Links()->RecencyList(), this) : -1; }
Integer TdxBarItemLink::AvailablePosition() const { return Links() ? indexIn(Links()->AvailableLinks(), this) : -1; }
Integer TdxBarItemLink::CanShowPosition() const { return Links() ? indexIn(Links()->CanShowLinks(), this) : -1; }
Integer TdxBarItemLink::ShownPosition() const { return Links() ? indexIn(Links()->ShownLinks(), this) : -1; }

void TdxBarItemLink::ApplyMostRecentlyUsed() {
  // A link that counts as recently used gets the use count a new link starts with and goes to the
  // front. Otherwise it starts at 0 and goes to the end, so it is the first to be left out of a
  // short bar.
  if (FMostRecentlyUsed) {
    FUseCount = BarManager() ? BarManager()->RecentUseThreshold() : 0;
    UseLink(0);
  } else {
    FUseCount = 0;
    MoveToRecentEnd();
  }
}

// A docked toolbar that shows its most used links lays itself out again once the current
// message is done, when a link it did not show moved in the ranking.
static void relayoutLater(TdxBarItemLinks* Links, bool WasShown) {
  auto* bar = dynamic_cast<TdxBarControl*>(Links->BarControl());
  if (WasShown || !bar || bar->IsFloating() || !bar->HandleAllocated() || !Links->BarManager() ||
      !Links->BarManager()->IsRecentItemsStyle())
    return;
  // Posted, not called, because a link is often used from within a click on the very window that
  // would be laid out, and the layout may free views.
  PostMessageA(bar->Handle(), TCustomdxBarControl::WM_REBUILD, 0, 0);
}

void TdxBarItemLink::UseLink(Integer Count) {
  TdxBarItemLinks* links = Links();
  // Count 1 is a real use and raises the use count; 0 only moves the link to the front. A link
  // that cannot be seen keeps its rank.
  if (!links || !FItem || !FItem->IsVisibleInMode() || !FVisible) return;
  bool wasShown = ShownPosition() >= 0;
  links->PlaceInRecency(this, 0);
  if (Count == 1) ++FUseCount;
  // A link that is not in the list of those that can show passes no credit on.
  if (CanShowPosition() < 0) return;
  relayoutLater(links, wasShown);
  // A link with a source link hands the use on to it, and the source goes on up its own chain from
  // there.
  if (FSourceLink) {
    FSourceLink->UseLink(Count);
    return;
  }
  // The credit goes up to the entry the menu was opened from: a sub-item's open link, or
  // the drop-down button's link for its popup menu.
  auto* menu = dynamic_cast<TdxBarSubMenuControl*>(links->BarControl());
  // Only a menu window that is still alive can be asked for its opener. For a toolbar the cast
  // gives null, and this is where the climb ends.
  if (!menu || !TCustomdxBarControl::IsBarControlAlive(menu)) return;
  TdxBarItemControl* opener = nullptr;
  if (dynamic_cast<TCustomdxBarSubItem*>(links->Owner())) opener = menu->OwnerSubItemControl();
  else if (dynamic_cast<TdxBarPopupMenu*>(links->Owner())) opener = menu->OwnerButtonControl();
  // Where the opener's link has a source link, the source gets the credit. The recursion then goes
  // up one menu at a time.
  if (TdxBarItemLink* openerLink = opener ? opener->ItemLink() : nullptr)
    (openerLink->SourceLink() ? openerLink->SourceLink() : openerLink)->UseLink(Count);
}

void TdxBarItemLink::MoveToRecentEnd() {
  TdxBarItemLinks* links = Links();
  if (!links) return;
  bool wasShown = ShownPosition() >= 0;
  links->PlaceInRecency(this, links->Count());
  // relayoutLater() ignores a link that was shown, which is right for a link moving up. Here a
  // shown link loses its rank and may have to make room for another, so false is passed to get the
  // layout.
  if (wasShown) relayoutLater(links, false);
}

void TdxBarItemLink::MoveInRecency(Integer Position) {
  TdxBarItemLinks* links = Links();
  if (!links) return;
  links->PlaceInRecency(this, Position);
  // Unlike the two moves above, this one brings the shown lists up to date at once and asks for no
  // later layout.
  links->RebuildShownLists();
}

void TdxBarItemLink::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TdxBarItemLink*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The fields are written directly, as each setter would turn its flag on and report a change of
  // its own.
  FUserCaption = src->FUserCaption;
  FUserGlyph->Assign(src->FUserGlyph.get());
  FUserPaintStyle = src->FUserPaintStyle;
  FUserWidth = src->FUserWidth;
  SetItem(src->FItem);
  FUserDefine = src->FUserDefine;
  // Takes the separator the source shows, not just its flag: one that it inherited from a hidden
  // link before it becomes the copy's own.
  FBeginGroup = src->BeginGroup();
  SetVisible(src->FVisible);
}

void TdxBarItemLink::CreateControl() {
  // Needs an item, a window and a registered view class. If one is missing the link has no view
  // and the layout passes over it. An existing view is kept with its state.
  if (FControl || !FItem || !BarControl()) return;
  if (TdxBarItemControlFactory factory = dxBarItemControlFactory(FItem->ClassType())) FControl = factory(this);
}

void TdxBarItemLink::DestroyControl() { FControl.reset(); }

// --- The collection.

TdxBarItemLinks::TdxBarItemLinks(TdxBarManager* Manager, TPersistent* Owner)
    : TCollection(TdxBarItemLink::StaticClass()), FManager(Manager), FOwner(Owner) {}

TdxBarItemLinks::~TdxBarItemLinks() {
  // The window goes while links and views still exist. BeginUpdate() is not ended again, so
  // clearing the links no longer calls Update().
  FreeBarWindow();
  BeginUpdate();
  Clear();
}

void TdxBarItemLinks::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  auto* link = static_cast<TdxBarItemLink*>(Item);
  if (Action == cnAdded) {
    link->SetUseCount(FManager ? FManager->RecentUseThreshold() : 0);
    // A new link joins the recency order at its end, but with the use count of a recently used
    // one.
    FRecency.push_back(link);
    if (FManager && !FManager->IsLoading() && FManager->OnItemLinkAdd()) FManager->OnItemLinkAdd()(FManager, link);
  } else if (Action == cnExtracting) {
    // The handler runs first, while the link still has its view and its place in the lists.
    if (FManager && !FManager->IsDestroying() && FManager->OnItemLinkDelete())
      FManager->OnItemLinkDelete()(FManager, link);
    link->DestroyControl();
    RemoveFromLists(link);
  }
}

void TdxBarItemLinks::Update(TCollectionItem*) {
  if (auto* owner = dynamic_cast<TComponent*>(FOwner))
    if (owner->ComponentState().Contains(csDestroying)) return;
  // The window makes its views from the shown lists, so these come first.
  RebuildShownLists();
  if (FBarControl) FBarControl->Rebuild();
}

// The entry of a maximized MDI child's system menu stays the first of a main menu whose
// links are replaced.
void TdxBarItemLinks::Assign(TPersistent* Source) {
  TdxBarItem* systemMenu = nullptr;
  if (Count() > 0 && dynamic_cast<TSystemMenuSubItem*>(Items(0)->Item())) systemMenu = Items(0)->Item();
  {
    ScopedRestore<bool> restoreAssigning(FAssigning);
    // While this is set, a link's SetVisible() only notes the value. The loop below applies the
    // notes when all links are in place.
    FAssigning = true;
    TCollection::Assign(Source);
  }
  for (Integer i = 0; i < Count(); ++i) {
    TdxBarItemLink* link = Items(i);
    link->ReapplyRecordedVisible();
  }
  // The item was remembered by address, and replacing the links may have freed it, so it is looked
  // up among the live ones first. If the new links already begin with it, nothing is added.
  if (systemMenu && TdxBarItem::IsAlive(systemMenu) && !(Count() > 0 && Items(0)->Item() == systemMenu)) {
    TdxBarItemLink* link = Add();
    link->SetIndex(0);
    link->SetItem(systemMenu);
  }
}

// A bar or a popup menu says for itself; a sub-item's menu follows the bar or popup menu
// it was opened from, through the windows of the chain, and says for itself only when it
// hangs from no window.
bool TdxBarItemLinks::IsRecentMode() const {
  // The Standard look has no recent-items mode, whatever the bar says.
  if (!FManager || FManager->GetEffectiveStyle() == bmsStandard) return false;
  const TdxBarItemLinks* links = this;
  // Climbs from each window to the one it was opened from until the links belong to a bar or a
  // popup menu. It also stops at a parent without links, or with the same links, where climbing
  // would not lead on.
  while (!dynamic_cast<TdxBar*>(links->FOwner) && !dynamic_cast<TdxBarPopupMenu*>(links->FOwner)) {
    TCustomdxBarControl* parent = links->FBarControl ? links->FBarControl->ParentBarControl() : nullptr;
    if (!parent || !parent->ItemLinks() || parent->ItemLinks() == links) break;
    links = parent->ItemLinks();
  }
  return links->FUseRecentItems;
}

void TdxBarItemLinks::RebuildShownLists() {
  // Three lists in collection order, each a part of the one before: links whose item can be seen
  // now, those of them that are visible themselves, and those that are shown. A recent count of -1
  // shows all that can show, 0 shows none, and a positive count shows that many.
  FAvailable.clear();
  FCanShow.clear();
  FShown.clear();
  bool designing = FManager && FManager->IsDesigning();
  // While customizing, every visible link shows, used recently or not.
  bool showAll = FManager && FManager->Customizing();
  for (Integer i = 0; i < Count(); ++i) {
    TdxBarItemLink* link = Items(i);
    if (!link->Item() || link->Expanded() || !(designing || link->Item()->IsVisibleInMode())) continue;
    FAvailable.push_back(link);
    if (!(designing || link->Visible())) continue;
    FCanShow.push_back(link);
    if (designing || showAll || FRecentCount == -1) FShown.push_back(link);
  }
  if (designing || showAll || FRecentCount <= 0) return;
  // Takes the best-ranked links and then restores their bar order. With A B C D able to show, the
  // recency order D B A C and a count of 2, D and B are taken and the sort gives B D.
  for (TdxBarItemLink* link : FRecency) {
    if (static_cast<Integer>(FShown.size()) >= FRecentCount) break;
    if (indexIn(FCanShow, link) >= 0) FShown.push_back(link);
  }
  std::sort(FShown.begin(), FShown.end(), [this](const TdxBarItemLink* a, const TdxBarItemLink* b) {
    return indexIn(FCanShow, a) < indexIn(FCanShow, b);
  });
}

void TdxBarItemLinks::SetRecentCount(Integer Count) {
  // Only the count of the last call is kept, so one RestoreRecentCount() undoes one
  // SetRecentCount() and pairs cannot be nested. Outside recent mode any count becomes -1.
  FSavedRecentCount = FRecentCount;
  FRecentCount = IsRecentMode() ? Count : -1;
  RebuildShownLists();
}

void TdxBarItemLinks::RestoreRecentCount() {
  FRecentCount = FSavedRecentCount;
  RebuildShownLists();
}

Integer TdxBarItemLinks::CalcRecentCount() const {
  if (!IsRecentMode() || FCanShow.empty()) return -1;
  Integer n = static_cast<Integer>(FCanShow.size());
  Integer lo = FCanShow.front()->UseCount(), hi = lo;
  for (const TdxBarItemLink* link : FCanShow) {
    lo = std::min(lo, link->UseCount());
    hi = std::max(hi, link->UseCount());
  }
  // A link counts as recent when its use count lies at least (100 - percents) percent of the way
  // from the lowest to the highest. With counts from 20 to 60 and 95 percent the limit is 20 +
  // MulDiv(40, 5, 100) = 22.
  Integer limit = lo + MulDiv(hi - lo, 100 - FManager->MostRecentItemsPercents(), 100);
  Integer result = 0;
  // Looks for the last recent link from the back; the result is the number of places up to and
  // including it, so a rarely used link ranked before it counts too. With a limit of 22 and the
  // counts 60, 20, 25, 20 in recency order, place 2 is the last to reach it and the result is 3.
  for (Integer pos = std::min<Integer>(n, static_cast<Integer>(FRecency.size())) - 1; pos >= 0; --pos)
    if (FRecency[pos]->UseCount() >= limit && FRecency[pos]->Collection() == this) {
      result = pos + 1;
      break;
    }
  // When no link would be left out, the answer is -1, which stands for showing all.
  return result == n ? -1 : result;
}

void TdxBarItemLinks::ApplyRecentData(bool ApplyVisible) {
  // From last to first, because each recently used link goes to the front: the visible ones then
  // rank in bar order. The recorded visibility comes in a second pass, when the ranks are settled.
  for (Integer i = Count() - 1; i >= 0; --i)
    if (Items(i)->Item()) Items(i)->ApplyMostRecentlyUsed();
  if (ApplyVisible)
    for (Integer i = Count() - 1; i >= 0; --i) Items(i)->ApplyRecordedVisible();
  RebuildShownLists();
}

void TdxBarItemLinks::PackRecencyList() {
  // Puts the links that can show before the others and keeps the order within both parts.
  // CalcRecentCount() looks only at as many places as there are links that can show.
  std::stable_partition(FRecency.begin(), FRecency.end(),
                        [this](const TdxBarItemLink* link) { return indexIn(FCanShow, link) >= 0; });
}

void TdxBarItemLinks::RemoveFromLists(const TdxBarItemLink* Link) {
  eraseFrom(FRecency, Link);
  eraseFrom(FAvailable, Link);
  eraseFrom(FCanShow, Link);
  eraseFrom(FShown, Link);
}

void TdxBarItemLinks::PlaceInRecency(TdxBarItemLink* Link, Integer Position) {
  eraseFrom(FRecency, Link);
  // The position counts in the list without the link and is cut to its length: in A B C, placing A
  // at 9 gives B C A.
  Integer at = std::clamp<Integer>(Position, 0, static_cast<Integer>(FRecency.size()));
  FRecency.insert(FRecency.begin() + at, Link);
}

// Looks into the links of sub-items at any depth. SetItem() refuses an item that would lead back
// to its owner, and this is what lets the recursion end.
bool TdxBarItemLinks::ContainsItem(const TdxBarItem* Item) const {
  for (Integer i = 0; i < Count(); ++i) {
    TdxBarItem* item = Items(i)->Item();
    if (item == Item) return true;
    if (auto* sub = dynamic_cast<TCustomdxBarSubItem*>(item))
      if (sub->ItemLinks() != this && sub->ItemLinks()->ContainsItem(Item)) return true;
  }
  return false;
}

TdxBarControl* TdxBarItemLinks::CreateBarWindow() {
  // A collection has at most one window. An existing one is returned, or null if it is not a
  // toolbar window. Links that do not belong to a bar get no window here.
  if (FBarControl) return dynamic_cast<TdxBarControl*>(FBarControl);
  auto* bar = dynamic_cast<TdxBar*>(FOwner);
  if (!bar || !FManager) return nullptr;
  auto* window = new TdxBarControl(FManager, bar);
  FBarControl = window;
  return window;
}

void TdxBarItemLinks::FreeBarWindow() {
  TCustomdxBarControl* window = FBarControl;
  if (!window) return;
  // Cleared first, so nothing below finds the window through its links again. The views go while
  // the window still has the links; ReleaseLinks() then frees it or, inside one of its mouse
  // handlers, puts that off.
  FBarControl = nullptr;
  window->DestroyControls();
  window->ReleaseLinks();
}

// =======================================================================================
// Bars
// =======================================================================================

RTL_BEGIN_CLASS(TdxBar)
  using T = TdxBar;
  PUBLISH(AllowClose).Default(true);
  PUBLISH(AllowCustomizing).Default(true);
  PUBLISH(AllowQuickCustomizing).Default(true);
  PUBLISH(AllowReset).Default(true);
  PUBLISH(BackgroundBitmap);
  PUBLISH(BorderStyle).Default(bbsSingle);
  PUBLISH(Caption);
  PUBLISH(Color).Default(clDefault);
  PUBLISH(DockControl);
  PUBLISH(DockedDockControl);
  PUBLISH(DockedDockingStyle).Stored(&T::IsDockedDockingStyleStored);
  PUBLISH(DockedLeft);
  PUBLISH(DockedTop);
  PUBLISH(DockingStyle).Stored(&T::IsDockingStyleStored);
  PUBLISH(FloatLeft);
  PUBLISH(FloatTop);
  PUBLISH(FloatClientWidth);
  PUBLISH(FloatClientHeight);
  PUBLISH(Font).Stored(&T::IsFontStored);
  PUBLISH(Hidden).Default(false);
  PUBLISH(IsMainMenu).Default(false);
  PUBLISH(ItemLinks);
  PUBLISH(MultiLine).Default(false);
  PUBLISH(Name);
  PUBLISH(NotDocking).Default(TdxBarDockingStyles{});
  PUBLISH(OneOnRow);
  PUBLISH(RotateWhenVertical).Default(true);
  PUBLISH(Row);
  PUBLISH(ShowMark).Default(true);
  PUBLISH(SizeGrip).Default(true);
  PUBLISH(UseOwnFont);
  PUBLISH(UseRecentItems).Default(true);
  PUBLISH(UseRestSpace).Default(false);
  PUBLISH(Visible);
  PUBLISH(WholeRow);
  PUBLISH(AlphaBlendValue).Default(255);
RTL_END_CLASS

TdxBar::TdxBar(TCollection* Collection)
    : TCollectionItem(Collection), FBackgroundBitmap(std::make_unique<TBitmap>()) {
  FBackgroundBitmap->SetOnChange(TNotifyEvent(this, &TdxBar::backgroundChanged));
  // The font becomes a copy of the manager's once the bar is in its collection.
  FFont = std::make_unique<TFont>();
  FFont->SetOnChange(TNotifyEvent(this, &TdxBar::fontChanged));
}

void TdxBar::backgroundChanged(TObject*) {
  if (Control()) Control()->RepaintBar();
}

TdxBar::~TdxBar() {
  // The manager's event comes first, while the bar is still whole. The window and the links go
  // last.
  if (TdxBarManager* manager = BarManager()) manager->DoBarDelete(this);
  TCustomdxBarSubItem::BarRemoved(this);
  // The customizing form's toolbar list holds no row of a dead bar.
  RemoveCustomizingBar(this);
  if (FItemLinks) FItemLinks->FreeBarWindow();
  FItemLinks.reset();
}

TdxBars* TdxBar::Bars() const { return static_cast<TdxBars*>(Collection()); }

TdxBarManager* TdxBar::BarManager() const { return Bars() ? Bars()->BarManager() : nullptr; }

TdxBarControl* TdxBar::Control() const {
  return FItemLinks ? dynamic_cast<TdxBarControl*>(FItemLinks->BarControl()) : nullptr;
}

TdxDockControl* TdxBar::RealDockControl() const {
  // A site set for the bar wins over the one at its edge. A floating bar without such a site has
  // none, and the result is null.
  if (FDockControl) return FDockControl;
  return Bars() ? Bars()->DockControls(FDockingStyle) : nullptr;
}

void TdxBar::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TdxBar*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  FAllowClose = src->FAllowClose;
  FAllowCustomizing = src->FAllowCustomizing;
  FAllowQuickCustomizing = src->FAllowQuickCustomizing;
  FAllowReset = src->FAllowReset;
  // SetCaption() ignores a caption that another bar of the manager has, so a copy made within one
  // manager keeps the caption it had.
  SetCaption(src->FCaption);
  SetDockedDockControl(src->FDockedDockControl);
  FDockedDockingStyle = src->FDockedDockingStyle;
  FDockedLeft = src->FDockedLeft;
  FDockedTop = src->FDockedTop;
  FFloatLeft = src->FFloatLeft;
  FFloatTop = src->FFloatTop;
  FFloatClientWidth = src->FFloatClientWidth;
  FFloatClientHeight = src->FFloatClientHeight;
  FHidden = src->FHidden;
  SetIsMainMenu(src->FIsMainMenu);
  FItemLinks->Assign(src->FItemLinks.get());
  SetNotDocking(src->FNotDocking);
  FOneOnRow = src->FOneOnRow;
  FRotateWhenVertical = src->FRotateWhenVertical;
  FRow = src->FRow;
  FWholeRow = src->FWholeRow;
  // Position, row and row flags are in place before the bar docks, and SetVisible() comes last, so
  // the window appears with everything set.
  SetDockingStyleAndControl(src->FDockingStyle, src->FDockControl);
  SetUseRecentItems(src->FUseRecentItems);
  FUseRestSpace = src->FUseRestSpace;
  SetColor(src->FColor);
  SetFont(src->FFont.get());
  SetUseOwnFont(src->FUseOwnFont);
  SetVisible(src->FVisible);
}

void TdxBar::SetBorderStyle(TdxBarBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (Control()) Control()->RefreshStyle();
}

void TdxBar::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  TdxBarManager* manager = BarManager();
  // Captions are unique within a manager. One that is taken is ignored without an error.
  if (manager && manager->BarByCaption(Value)) return;
  FCaption = Value;
  // A bar without a name gets one from its first caption. If another bar is named Tools already,
  // Tools1, Tools2 and so on are tried until one is free. Later captions leave the name alone, and
  // while loading none is made up.
  if (FName.empty() && manager && !manager->IsLoading()) {
    if (!manager->BarByName(Value)) FName = Value;
    else
      for (Integer n = 1;; ++n) {
        std::string candidate = Value + IntToStr(n);
        if (!manager->BarByName(candidate)) {
          FName = candidate;
          break;
        }
      }
  }
  if (Control()) Control()->UpdateCaption();
  RefreshCustomizingBar(this);
}

void TdxBar::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  if (Control()) Control()->Invalidate();
}

void TdxBar::SetIsMainMenu(bool Value) {
  if (FIsMainMenu == Value) return;
  // The main menu bar before gives up its whole row and wrapping.
  if (Value && Bars())
    for (Integer i = 0; i < Bars()->Count(); ++i)
      if (Bars()->Items(i) != this) Bars()->Items(i)->SetIsMainMenu(false);
  FIsMainMenu = Value;
  // Whole row and wrapping go with the main menu both ways: the bar that gives the role up loses
  // both.
  FWholeRow = Value;
  FMultiLine = Value;
  // The main menu bar takes its whole row and wraps; its window is laid out again.
  if (TdxBarManager* manager = BarManager(); manager && !manager->IsLoading() && Control() && FDockingStyle != dsNone)
    Control()->Rebuild();
  RefreshCustomizingBar(this);
}

void TdxBar::SetMultiLine(bool Value) {
  // The main menu bar keeps wrapping, so turning it off is ignored there. SetIsMainMenu() writes
  // the field itself and does not pass through this check.
  if (!Value && FIsMainMenu) return;
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  if (Control()) Control()->Rebuild();
}

void TdxBar::SetRotateWhenVertical(bool Value) {
  if (FRotateWhenVertical == Value) return;
  FRotateWhenVertical = Value;
  if (Control()) Control()->Rebuild();
}

void TdxBar::SetShowMark(bool Value) {
  if (FShowMark == Value) return;
  FShowMark = Value;
  if (Control()) Control()->Rebuild();
}

void TdxBar::SetAllowQuickCustomizing(bool Value) {
  if (FAllowQuickCustomizing == Value) return;
  FAllowQuickCustomizing = Value;
  if (Control()) Control()->Rebuild();
}

void TdxBar::CreateItemLinks(TdxBarManager* Manager) {
  FItemLinks = std::make_unique<TdxBarItemLinks>(Manager, this);
}

void TdxBar::SetRow(Integer Value) {
  // A negative row counts as 0. The site arranges its bars again only when this bar has a window
  // to place.
  FRow = Value < 0 ? 0 : Value;
  if (TdxDockControl* dock = RealDockControl())
    if (Control()) dock->ArrangeBars();
}

void TdxBar::SetUseRecentItems(bool Value) {
  if (FUseRecentItems == Value) return;
  FUseRecentItems = Value;
  if (FItemLinks) {
    FItemLinks->SetUseRecentItems(Value);
    // A count chosen under the old setting is dropped, so all links show until the window's next
    // layout picks a new one.
    FItemLinks->SetRecentCount(-1);
  }
  if (TdxBarControl* window = Control()) window->Rebuild();
}

void TdxBar::SetDockingStyle(TdxBarDockingStyle Value) {
  if (FDockingStyle == Value) return;
  TdxBarManager* manager = BarManager();
  if (manager && manager->IsLoading()) {
    FDockingStyle = Value;
    return;
  }
  bool reshow = Control() != nullptr && Control()->DockingStyle() != Value;
  // Hidden while the bar still has its old style and site, and shown again below under the new
  // ones.
  if (reshow) hideWindow();
  FDockingStyle = Value;
  // Remembers the last edge the bar was docked at, which stays known while it floats.
  if (Value != dsNone) FDockedDockingStyle = Value;
  // A plain change of style means the edge's own site, so a site set for the bar is dropped. With
  // FDockingChange set a larger change is under way: the site is kept and the event at the end
  // does not fire.
  if (!FDockingChange) FDockControl = nullptr;
  if (FItemLinks) FItemLinks->SetRecentCount(-1);
  if (reshow) showWindow();
  if (manager && !FDockingChange) manager->DoBarDockingStyleChange(this);
}

void TdxBar::SetVisible(bool Value) {
  TdxBarManager* manager = BarManager();
  if (FVisible == Value) return;
  // A manager on its way out shows no bar again; hiding one still works.
  if (Value && manager && manager->IsDestroying()) return;
  if (manager && manager->IsLoading()) {
    // No window is made while loading. ApplyLoadedState() does it from this value at the end.
    FLoadedVisible = Value;
    FVisible = Value;
    return;
  }
  // Shown or hidden by hand, the bar is no longer one its emptied category hid.
  FAutoHidden = false;
  FVisible = Value;
  if (Value) showWindow();
  else hideWindow();
  RefreshCustomizingBar(this);
  if (manager && !manager->IsDestroying() && manager->OnBarVisibleChange())
    manager->OnBarVisibleChange()(manager, this);
}

void TdxBar::ApplyLoadedState() {
  // SetVisible() has stored the loaded value in FVisible already and would see no change. Clearing
  // it first makes a visible bar really show its window.
  FVisible = false;
  SetVisible(FLoadedVisible);
}

// Showing and hiding the bar's window are in dxBarDocking.cpp.

// --- The collection.

TdxBars::TdxBars(TdxBarManager* Manager) : TOwnedCollection(Manager, TdxBar::StaticClass()), FManager(Manager) {
  static const TdxBarDockingStyle edges[] = {dsLeft, dsTop, dsRight, dsBottom};
  for (TdxBarDockingStyle style : edges) {
    auto* dock = new TdxDockControl(Manager, style);
    // The site is made with the manager as its owner and FDocks only points at it. The
    // notification reaches the manager, which passes it on to DockControlRemoved().
    dock->FreeNotification(Manager);
    FDocks[style] = dock;
  }
}

TdxBars::~TdxBars() {
  BeginUpdate();
  Clear();
}

TdxDockControl* TdxBars::DockControls(TdxBarDockingStyle Style) const {
  return Style > dsNone && Style <= dsBottom ? FDocks[Style] : nullptr;
}

void TdxBars::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  auto* bar = static_cast<TdxBar*>(Item);
  if (Action != cnAdded) return;
  // The links are made before the font is taken over and the manager's event runs, so a handler
  // finds a complete bar.
  bar->CreateItemLinks(FManager);
  bar->ManagerFontChanged();
  if (FManager) FManager->DoBarAdd(bar);
}

// =======================================================================================
// Dock sites
// =======================================================================================

// The sites, their rows and the arrangement of their bars are in dxBarDocking.cpp.

// =======================================================================================
// Bar windows
// =======================================================================================

RTL_BEGIN_CLASS(TCustomdxBarControl)
  b.Message(WM_MOUSELEAVE, &TCustomdxBarControl::WMMouseLeave);
  b.Message(CM_RELEASE, &TCustomdxBarControl::CMRelease);
  b.Message(CM_HINTSHOW, &TCustomdxBarControl::CMHintShow);
  // Posted by relayoutLater(), so that the bar rebuilds after the message being handled.
  b.Message(TCustomdxBarControl::WM_REBUILD, &TCustomdxBarControl::WMRebuild);
  b.Message(WM_GETDLGCODE, &TCustomdxBarControl::WMGetDlgCode);
  b.Message(WM_COMMAND, &TCustomdxBarControl::WMCommand);
  b.Message(WM_MOUSEACTIVATE, &TCustomdxBarControl::WMMouseActivate);
  b.Message(WM_CTLCOLOREDIT, &TCustomdxBarControl::WMCtlColor);
  b.Message(WM_CTLCOLORSTATIC, &TCustomdxBarControl::WMCtlColor);
  b.Message(WM_SETFOCUS, &TCustomdxBarControl::WMSetFocus);
  b.Message(WM_KILLFOCUS, &TCustomdxBarControl::WMKillFocus);
  b.Message(WM_NCACTIVATE, &TCustomdxBarControl::WMNCActivate);
RTL_END_CLASS

TCustomdxBarControl::TCustomdxBarControl(TdxBarManager* Manager, TdxBarItemLinks* Links)
    : TCustomControl(Manager), FManager(Manager), FLinks(Links) {
  liveBarControls().push_back(this);
  CalcDrawingConsts();
}

TCustomdxBarControl::~TCustomdxBarControl() {
  // The window leaves the open chain and the list of live windows before its views go, so code
  // reached from there finds it no longer alive.
  dropFromChain();
  eraseFrom(liveBarControls(), this);
  DestroyControls();
  if (FLinks) FLinks->DetachBarControl(this);
}

bool TCustomdxBarControl::IsBarControlAlive(const TCustomdxBarControl* Control) {
  return Control && indexIn(liveBarControls(), Control) >= 0;
}

// The links let the window go. Inside one of its own mouse handlers the window only
// hides and frees itself once the handler has returned.
void TCustomdxBarControl::ReleaseLinks() {
  // With FLinks null, painting, layout and hit testing end at their first check while a posted
  // release is still on its way.
  FLinks = nullptr;
  eraseFrom(liveBarControls(), this);
  if (FInHandler > 0) {
    SetVisible(false);
    if (HandleAllocated()) {
      PostMessageA(Handle(), CM_RELEASE, 0, 0);
      return;
    }
  }
  Free();
}

void TCustomdxBarControl::CMRelease(TMessage&) { Free(); }

void TCustomdxBarControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // A change of size repaints the whole window, because centred and right-aligned views move with
  // it. CS_DBLCLKS is what makes Windows send double clicks at all.
  Params.WindowClass.style |= CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
}

void TCustomdxBarControl::CalcDrawingConsts() {
  // The height of a digit plus 6. It is the least height of a captioned button and the starting
  // value for the height of a menu row.
  FTextSize = measureText(GetFontHandle(), "0").cy + 6;
}

Integer TCustomdxBarControl::PointSize() const { return FManager->Font()->Size(); }

void TCustomdxBarControl::CreateControls() {
  if (!FLinks) return;
  // Brings the views in line with the shown list: a newly shown link gets a view, one no longer
  // shown loses it, and the others keep theirs together with their state.
  for (Integer i = 0; i < FLinks->Count(); ++i) {
    TdxBarItemLink* link = FLinks->Items(i);
    bool shown = link->ShownPosition() >= 0;
    if (shown && !link->Control()) link->CreateControl();
    else if (!shown && link->Control()) link->DestroyControl();
  }
}

void TCustomdxBarControl::DestroyControls() {
  // The lock keeps painting and mouse handling away while the views go. Selection and press are
  // dropped first, as both point at views.
  FLocked = true;
  FSelected = nullptr;
  FPressed = nullptr;
  if (FLinks)
    for (Integer i = 0; i < FLinks->Count(); ++i) FLinks->Items(i)->DestroyControl();
  FLocked = false;
}

bool TCustomdxBarControl::HoldsControl(const TdxBarItemControl* Control) const {
  if (!FLinks) return false;
  // Only addresses are compared, so the question can be asked about a view that a click handler
  // may have freed.
  for (const TdxBarItemLink* link : FLinks->ShownLinks())
    if (link->Control() == Control) return true;
  return false;
}

TdxBarItemControl* TCustomdxBarControl::ControlAt(const TPoint& P) const {
  if (!FLinks) return nullptr;
  // Goes by the rectangles of the last layout and by shown links only. Separators and the empty
  // rest of the bar give null.
  for (TdxBarItemLink* link : FLinks->ShownLinks())
    if (link->Control() && PtInRect(&link->ItemRect(), P)) return link->Control();
  return nullptr;
}

void TCustomdxBarControl::InvalidateItem(const TdxBarItemControl* Control) {
  if (!HandleAllocated() || !Control || !Control->ItemLink()) return;
  TRect r = Control->ItemLink()->ItemRect();
  InvalidateRect(Handle(), &r, FALSE);
}

void TCustomdxBarControl::RepaintBar() {
  if (HandleAllocated()) Invalidate();
}

void TCustomdxBarControl::SelectControl(TdxBarItemControl* Control, bool ByMouse) {
  // The same view again only updates whether the mouse or the keyboard selected it, which matters
  // for how a disabled view looks.
  if (FSelected == Control) {
    if (Control) Control->SetHotSelected(ByMouse);
    return;
  }
  TdxBarItemControl* previous = FSelected;
  FSelected = Control;
  if (Control) Control->SetHotSelected(ByMouse);
  if (previous) InvalidateItem(previous);
  if (Control) InvalidateItem(Control);
  // While customizing, the manager's selection follows the customizing gestures instead.
  if (!IsCustomizing()) FManager->SetSelectedItemControl(Control);
  FManager->UpdateHint(true, "");
  updateApplicationHint();
}

// The long part of the selected item's hint becomes the window's Hint, which the
// application takes as its own while the mouse is over the window. A popup menu's chain
// runs its own message loop, so there the application's Hint is set at once.
void TCustomdxBarControl::updateApplicationHint() {
  TdxBarItemControl* control = FSelected;
  std::string hint;
  if (control && (control->GetEnabled() || FManager->ShowHintForDisabledItems())) hint = GetLongHint(control->GetHint());
  SetHint(hint);
  const TCustomdxBarControl* root = this;
  while (root->FParentBar) root = root->FParentBar;
  if (Application && root->IsMenu() && root->FLinks && dynamic_cast<TdxBarPopupMenu*>(root->FLinks->Owner()))
    Application->SetHint(hint);
}

// Closing climbs the chain: each window leaves it, then the one it was opened from closes.
void TCustomdxBarControl::HideAll() {
  SetActive(false);
  // Leaving the active state may end this window, so FParentBar is read only after the check.
  if (!IsBarControlAlive(this)) return;
  if (FParentBar && IsBarControlAlive(FParentBar)) FParentBar->HideAll();
  else if (!IsMenu()) FManager->HideAll();
}

void TCustomdxBarControl::trackLeave() {
  // Windows answers one request with one WM_MOUSELEAVE, so tracking is asked for again after each
  // leave. FTracking keeps it to one request at a time.
  if (FTracking || !HandleAllocated()) return;
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof(track);
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = Handle();
  FTracking = TrackMouseEvent(&track) != FALSE;
}

void TCustomdxBarControl::WMMouseLeave(TMessage& Message) {
  FTracking = false;
  // Coming back to the same point is a move again.
  FLastCursor = Point(-1, -1);
  // An open menu keeps its opener selected; an active toolbar keeps its keyboard selection;
  // an in-place window being edited keeps its view selected; customizing keeps its selection.
  if (!FPressed && !FChildSubMenu && !(FActive && !IsMenu()) && !dxBarInPlaceWindowFocused(FManager) &&
      !IsCustomizing())
    SelectControl(nullptr, true);
  INHERITED_MESSAGE(Message);
}

void TCustomdxBarControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  MouseHandlerScope scope(FInHandler);
  TCustomControl::MouseMove(Shift, X, Y);
  if (FLocked) return;
  if (IsCustomizing()) {
    CustomizingMouseMove(Shift, X, Y);
    return;
  }
  trackLeave();
  // Windows also sends moves without the mouse having moved, for example when a window above it
  // closes. Such a move must not take the selection away from the keyboard.
  if (!FPressed && IsMouseStill(X, Y)) return;
  TdxBarItemControl* control = ControlAt(Point(X, Y));
  if (FPressed) {
    // The pressed look follows the cursor in and out of the pressed control.
    bool hot = control == FPressed;
    if (hot != FPressedHot) {
      FPressedHot = hot;
      InvalidateItem(FPressed);
    }
    return;
  }
  // While an in-place window of the manager is being edited, the mouse selects nothing.
  if (dxBarInPlaceWindowFocused(FManager)) return;
  if (control && !control->CanSelect()) control = nullptr;
  SelectControlByMouse(control);
}

void TCustomdxBarControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  MouseHandlerScope scope(FInHandler);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // A press is offered in this order: customizing takes it whole, the right button opens the bar's
  // popup, the mark may use a left press, and only what is left reaches a view.
  if (!FLocked && IsCustomizing()) {
    CustomizingMouseDown(Button, Shift, X, Y);
    return;
  }
  if (!FLocked && Button == mbRight) {
    ShowBarPopup(ClientToScreen(Point(X, Y)));
    return;
  }
  if (!FLocked && Button == mbLeft && MarkMouseDown(Point(X, Y))) return;
  if (Button != mbLeft || FLocked) return;
  TdxBarItemControl* control = ControlAt(Point(X, Y));
  if (!control || !control->GetEnabled() || !control->AcceptsMouse()) return;
  // A double click on the selected view that wants it goes to the view; one that does not
  // want it sees a second press.
  if (Shift.Contains(ssDouble) && control->WantsDblClick()) {
    SelectControl(control, true);
    if (!FManager->IsDesigning()) control->DblClick();
    return;
  }
  SelectControl(control, true);
  // The press only notes the view and lets it react. The click itself runs in MouseUp(), if the
  // button goes up over the same view.
  FPressed = control;
  FPressedHot = true;
  // With the capture the release arrives here even when the mouse has left the window.
  if (control->CapturesMouse()) SetCapture(Handle());
  control->ControlActivate(true);
  InvalidateItem(control);
}

bool TCustomdxBarControl::PassKeyToSelected(Word Key) {
  if (!FSelected || !FSelected->GetEnabled() || !FSelected->WantsKey(Key)) return false;
  FSelected->KeyDown(Key);
  return true;
}

void TCustomdxBarControl::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0 || FLocked) return;
  // The selected view is asked first, then an active bar moves its selection, and only then do
  // Enter and Escape have their general meaning. A key that was used is set to 0 so that nobody
  // handles it again.
  if (PassKeyToSelected(Key)) {
    Key = 0;
    return;
  }
  if (FActive && NavigateByKey(Key, Shift)) return;
  switch (Key) {
    case VK_RETURN:
      if (TdxBarItemControl* control = FSelected) {
        Key = 0;
        // The click may free this window and the control: nothing of either is touched after.
        control->Execute(false);
      }
      break;
    case VK_ESCAPE:
      Key = 0;
      HideAll();
      break;
  }
}

void TCustomdxBarControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  MouseHandlerScope scope(FInHandler);
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (IsCustomizing()) {
    CustomizingMouseUp(Button, Shift, X, Y);
    return;
  }
  if (Button != mbLeft) return;
  TdxBarItemControl* control = FPressed;
  // Cleared before the capture is let go and before the click, so nothing reached from there still
  // sees a press; TdxBarManager::HideAll(), for one, spares a bar with a pressed control.
  FPressed = nullptr;
  if (GetCapture() == Handle()) ReleaseCapture();
  if (!control) return;
  InvalidateItem(control);
  // The button went up elsewhere, or the view was disabled in the meantime: there is no click.
  if (ControlAt(Point(X, Y)) != control || !control->GetEnabled()) {
    if (ControlAt(Point(X, Y)) != control) SelectControl(nullptr, true);
    return;
  }
  // The click may free this window and the control: nothing of either is touched after.
  control->ControlClick(true);
}

void TCustomdxBarControl::DrawBackground(HDC DC, const TRect& R, HBRUSH Brush) const {
  if (!isEmpty(R)) FillRect(DC, &R, Brush);
}

void TCustomdxBarControl::drawItems(HDC DC, TdxBarPaintType Type) {
  if (!FLinks) return;
  HBRUSH brush = BackgroundBrush();
  for (TdxBarItemLink* link : FLinks->ShownLinks()) {
    TdxBarItemControl* control = link->Control();
    const TRect& r = link->ItemRect();
    if (!control || isEmpty(r)) continue;
    // A separator lies outside its item's rectangle, so it is drawn before the clipping to that
    // rectangle starts.
    if (!isEmpty(control->SeparatorRect()))
      Painter()->DrawSeparator(this, DC, control->SeparatorIsHorizontal(), brush, control->SeparatorRect());
    // Each view is clipped to its rectangle and the context is restored after it, so it cannot
    // draw over a neighbour or leave its settings behind for the next one.
    int saved = SaveDC(DC);
    IntersectClipRect(DC, r.left, r.top, r.right, r.bottom);
    control->Paint(DC, r, Type);
    RestoreDC(DC, saved);
  }
}

// --- Toolbar window.

RTL_BEGIN_CLASS(TdxBarControl)
  b.Message(WM_NCCALCSIZE, &TdxBarControl::WMNCCalcSize);
  b.Message(WM_NCPAINT, &TdxBarControl::WMNCPaint);
  b.Message(WM_ERASEBKGND, &TdxBarControl::WMEraseBkgnd);
  b.Message(WM_NCHITTEST, &TdxBarControl::WMNCHitTest);
  b.Message(WM_MOUSELEAVE, &TdxBarControl::WMMouseLeave);
  b.Message(WM_SIZING, &TdxBarControl::WMSizing);
  b.Message(WM_GETMINMAXINFO, &TdxBarControl::WMGetMinMaxInfo);
  b.Message(WM_WINDOWPOSCHANGING, &TdxBarControl::WMWindowPosChanging);
  b.Message(WM_WINDOWPOSCHANGED, &TdxBarControl::WMWindowPosChanged);
  b.Message(WM_NCACTIVATE, &TdxBarControl::WMNCActivate);
  b.Message(WM_MOUSEACTIVATE, &TdxBarControl::WMMouseActivate);
  b.Message(WM_SETFOCUS, &TdxBarControl::WMSetFocus);
  b.Message(WM_CLOSE, &TdxBarControl::WMClose);
  b.Message(WM_DESTROY, &TdxBarControl::WMDestroy);
  b.Message(WM_CANCELMODE, &TdxBarControl::WMCancelMode);
  b.Message(WM_SETCURSOR, &TdxBarControl::WMSetCursor);
  b.Message(WM_NCLBUTTONDOWN, &TdxBarControl::WMNCLButtonDown);
RTL_END_CLASS

TdxBarControl::TdxBarControl(TdxBarManager* Manager, TdxBar* Bar)
    : TCustomdxBarControl(Manager, Bar->ItemLinks()), FBar(Bar) {}

bool TdxBarControl::IsLastControl(const TdxBarItemControl* Control) const {
  if (!FLinks || FLinks->ShownLinks().empty()) return false;
  // Compares with the last shown link, not the last of the collection. EffectiveAlign() uses the
  // answer: only the last view can be aligned other than left.
  return FLinks->ShownLinks().back()->Control() == Control;
}

// The bar's bitmap tiled over its client area, else its own colour, else the dock site's
// colour running on under the bar.
void TdxBarControl::DrawBackground(HDC DC, const TRect& R, HBRUSH Brush) const {
  if (isEmpty(R)) return;
  // A bar shown as a status bar has the look's status background, unless a picture is set
  // for it or for the manager's bars.
  TBitmap* barsPicture = FManager->Backgrounds()->Bar();
  if (FBar->IsStatusBar() && FBar->BackgroundBitmap()->Empty() && (!barsPicture || barsPicture->Empty())) {
    RECT client{};
    ::GetClientRect(const_cast<TdxBarControl*>(this)->Handle(), &client);
    Painter()->DrawStatusBackground(this, DC, clBtnFace, Painter()->GetToolbarBrush(this),
                                    Rect(client.left, client.top, client.right, client.bottom), R);
    return;
  }
  // A background drawn by the look, docked or floating, goes before the bar's own bitmap and
  // colour.
  if (Painter()->DrawsDockedBarBackground(this)) {
    Painter()->DrawDockedBarBackground(this, DC, R);
    return;
  }
  if (Painter()->DrawsFloatingBarBackground(this)) {
    Painter()->DrawFloatingBarBackground(this, DC, R);
    return;
  }
  if (!FBar->BackgroundBitmap()->Empty()) {
    RECT client;
    ::GetClientRect(const_cast<TdxBarControl*>(this)->Handle(), &client);
    TileBitmap(DC, R, client, FBar->BackgroundBitmap());
    return;
  }
  TColor color = FBar->Color() != clDefault ? FBar->Color() : FManager->DockColor();
  GdiBrush own(CreateSolidBrush(ColorToRGB(color)));
  // The brush passed in is used only if the colour brush could not be made.
  FillRect(DC, &R, own ? own.Handle() : Brush);
}

bool TdxBarControl::NeedsDoubleBuffering() const {
  if (!FBar->BackgroundBitmap()->Empty() || Painter()->DrawsDockedBarBackground(this) ||
      Painter()->DrawsFloatingBarBackground(this))
    return true;
  TColor color = FBar->Color() != clDefault ? FBar->Color() : FManager->DockColor();
  return static_cast<COLORREF>(ColorToRGB(color)) != GetSysColor(COLOR_BTNFACE);
}

TRect TdxBarControl::NonClientExtent() const {
  // The result holds the thickness of the four frame sides, not coordinates. A docked bar without
  // the single border has only a top and a right side.
  if (DockingStyle() == dsNone) return FloatingExtent();
  if (FBar->BorderStyle() != bbsSingle) return Rect(0, FBar->GetBorderHeight(dsBottom), FBar->GetBorderWidth(dsBottom), 0);
  // The look gives the plain border; the drag area is added at the head of the bar, at the top of
  // a vertical one and at the left of a horizontal one.
  TRect r = Painter()->GetBarBorderRect(FBar, DockingStyle());
  if (IsVertical()) r.top += FManager->DragAreaSize(FBar);
  else r.left += FManager->DragAreaSize(FBar);
  return r;
}

bool TdxBarControl::markWanted(bool Hidden) const {
  if (IsFloating()) return false;
  // Hidden says that links were left out, and then the mark shows in any look. Otherwise it takes
  // a look that supports the mark and a bar that allows quick customizing. A floating bar has its
  // mark in the caption, not here.
  return FBar->ShowMark() && (Hidden || (Painter()->SupportsMark() && FBar->AllowQuickCustomizing()));
}

TSize TdxBarControl::CalcFullSize() {
  CalcDrawingConsts();
  // Every link counts, also those a short bar leaves out.
  ScopeExit restoreRecent([this] {
    if (FLinks) FLinks->RestoreRecentCount();
  });
  // CreateControls() must follow, because a link that a short bar leaves out has no view to
  // measure. The guard above puts the bar's own count back on return.
  if (FLinks) FLinks->SetRecentCount(-1);
  CreateControls();
  bool vertical = IsVertical();
  Integer length = 0, thickness = 0;
  bool first = true;
  if (FLinks)
    for (TdxBarItemLink* link : FLinks->ShownLinks()) {
      TdxBarItemControl* control = link->Control();
      if (!control) continue;
      if (!first && link->BeginGroup()) length += BeginGroupSize();
      first = false;
      length += vertical ? control->RealHeight() : control->RealWidth();
      thickness = std::max(thickness, vertical ? control->RealWidth() : control->RealHeight());
    }
  // No view was found: an empty bar keeps the size of one button and does not shrink to its frame.
  if (first) {
    length = vertical ? FManager->ButtonGlyphHeight() : FManager->ButtonGlyphWidth();
    thickness = vertical ? FManager->ButtonGlyphWidth() : FManager->ButtonGlyphHeight();
  }
  if (markWanted(false)) length += MarkSize;
  // In a vertical bar the area of the caption buttons is turned, so its thickness adds to the
  // length and its length may widen the bar.
  if (HasCaptionButtons()) {
    length += vertical ? CaptionButtonAreaThickness() : CaptionButtonAreaLength();
    thickness = std::max(thickness, vertical ? CaptionButtonAreaLength() : CaptionButtonAreaThickness());
  }
  TRect nc = NonClientExtent();
  Integer w = vertical ? thickness : length, h = vertical ? length : thickness;
  return TSize{w + nc.left + nc.right, h + nc.top + nc.bottom};
}

Integer TdxBarControl::CalcThicknessForLength(Integer Length) {
  CalcDrawingConsts();
  CreateControls();
  TRect nc = NonClientExtent();
  bool vertical = IsVertical();
  Integer clientLength = Length - (vertical ? nc.top + nc.bottom : nc.left + nc.right);
  // The lines' thickness does not depend on the room across, so any will do.
  TRect client = vertical ? Rect(0, 0, 1000, clientLength) : Rect(0, 0, clientLength, 1000);
  // Only a layout tells how many lines a wrapping bar needs at this length. It overwrites the
  // links' rectangles, which is why the layout for the real client area is repeated below.
  Integer across = CalcLayoutIn(client);
  // Nothing was placed: the thickness of one button, as for an empty bar in CalcFullSize().
  if (across <= 0) across = vertical ? FManager->ButtonGlyphWidth() : FManager->ButtonGlyphHeight();
  Integer result = across + (vertical ? nc.left + nc.right : nc.top + nc.bottom);
  // The window keeps its real layout for painting.
  if (HandleAllocated()) CalcLayout();
  return result;
}

void TdxBarControl::CalcLayout() { CalcLayoutIn(ClientRect()); }

// A look with its own mark reserves room for it; otherwise the mark appears (and takes
// its room) only when links were left out.
Integer TdxBarControl::CalcLayoutIn(const TRect& Client) {
  if (!FLinks) return 0;
  CreateControls();
  chooseRecentLinks(Client);
  // Fewer shown links than could show means that the choice above left some out.
  bool leftOut = FLinks->ShownLinks().size() < FLinks->CanShowLinks().size();
  bool mark = markWanted(false);
  Integer across = layoutLinks(Client, mark);
  // layoutLinks() starts by clearing FLinksHidden and sets it only for links that did not fit, so
  // the ones left out by the recent choice are added here.
  if (leftOut) FLinksHidden = true;
  if (!mark && FLinksHidden && markWanted(true)) {
    // The mark shortens the line, so the links are laid out a second time, and one more of them
    // may drop out.
    mark = true;
    across = layoutLinks(Client, mark);
    if (leftOut) FLinksHidden = true;
  }
  FHasMark = mark;
  return across;
}

// The length the shown links take along the bar, with their group separators.
Integer TdxBarControl::shownLinksLength() {
  Integer length = 0;
  bool first = true;
  for (TdxBarItemLink* link : FLinks->ShownLinks()) {
    TdxBarItemControl* control = link->Control();
    if (!control) continue;
    if (!first && link->BeginGroup()) length += BeginGroupSize();
    first = false;
    length += IsVertical() ? control->RealHeight() : control->RealWidth();
  }
  return length;
}

// A docked one-line bar whose links use recent items and do not all fit shows the most
// recently used ones that do, in their bar order: one, two, ... links are tried until one
// more would overflow.
void TdxBarControl::chooseRecentLinks(const TRect& Client) {
  // A wrapping bar finds room for its links in further lines, and while customizing each link must
  // be there to be handled. Both show all links, and the count is reset only when needed because
  // that rebuilds the lists.
  if (IsWrapping() || IsCustomizing() || !FLinks->IsRecentMode()) {
    if (FLinks->RecentCount() != -1) FLinks->SetRecentCount(-1);
    return;
  }
  // All links are measured first, so that nothing is left out of a bar that has room.
  FLinks->SetRecentCount(-1);
  CreateControls();
  bool vertical = IsVertical();
  Integer length = vertical ? Client.bottom - Client.top : Client.right - Client.left;
  if (HasCaptionButtons()) length -= vertical ? CaptionButtonAreaThickness() : CaptionButtonAreaLength();
  if (shownLinksLength() <= length - (markWanted(false) ? MarkSize : 0)) return;
  // Links are left out, so the mark shows.
  Integer room = length - (markWanted(true) ? MarkSize : 0);
  Integer n = static_cast<Integer>(FLinks->CanShowLinks().size()), fitting = n;
  // Each step adds the next link of the recency order. If three fit and the fourth overflows,
  // fitting is 3; it is 0 when not even the first fits, and the bar then shows only its mark.
  for (Integer k = 1; k <= n; ++k) {
    // Only the lists change during the tries. The views made for the full set stay and can be
    // measured; the CreateControls() at the end frees those left out.
    FLinks->SetRecentCount(k);
    if (shownLinksLength() > room) {
      fitting = k - 1;
      break;
    }
  }
  FLinks->SetRecentCount(fitting < n ? fitting : -1);
  CreateControls();
}

// The links in lines along the bar. A line break is due when an item does not fit in the
// rest of the line; a bar that does not wrap then stops, leaving the other links out. Each
// finished line is centred across its thickness; in a vertical bar the lines run from
// right to left. A link that begins a group gets a separator in front of it, or above its
// line when it starts a new one.
Integer TdxBarControl::layoutLinks(const TRect& Client, bool Mark) {
  FLinksHidden = false;
  // Each link starts unplaced. An empty rectangle is neither hit nor painted, so a link behind the
  // end of a one-line bar disappears although its view stays.
  for (Integer i = 0; i < FLinks->Count(); ++i) {
    FLinks->Items(i)->SetItemRect(Rect(0, 0, 0, 0));
    if (TdxBarItemControl* control = FLinks->Items(i)->Control()) control->SetSeparatorRect(Rect(0, 0, 0, 0), false);
  }
  bool vertical = IsVertical(), wrapping = IsWrapping();
  Integer clientLength = vertical ? Client.bottom - Client.top : Client.right - Client.left;
  Integer clientThickness = vertical ? Client.right - Client.left : Client.bottom - Client.top;
  Integer lineLength = clientLength - (Mark ? MarkSize : 0);
  // The main menu bar's caption buttons end the line; a wrapping bar fits them behind its
  // last line when there is room, else below it.
  bool buttons = HasCaptionButtons();
  Integer buttonsAlong = vertical ? CaptionButtonAreaThickness() : CaptionButtonAreaLength();
  Integer buttonsAcross = vertical ? CaptionButtonAreaLength() : CaptionButtonAreaThickness();
  // Only a one-line bar gives up length for the buttons beforehand. A wrapping bar uses its full
  // length, and the buttons are fitted in at the end.
  if (buttons && !wrapping) lineLength -= buttonsAlong;
  struct Placed {
    TdxBarItemLink* link;
    Integer thickness;
  };
  std::vector<Placed> line;
  Integer lineOffset = 0, lineThickness = 0, pos = 0;
  // Moves each link of the finished line to the middle of the line's thickness.
  auto centreLine = [&]() {
    for (const Placed& p : line) {
      // A button 22 thick in a line of 30 moves by 4. In a vertical bar it moves to the left,
      // because the lines are placed against the right edge.
      Integer shift = (lineThickness - p.thickness) / 2;
      TRect r = p.link->ItemRect();
      if (vertical) OffsetRect(&r, -shift, 0);
      else OffsetRect(&r, 0, shift);
      p.link->SetItemRect(r);
    }
  };
  // Where a wrapping bar's lines break. A line that overflows sends its last group (from
  // the link that began it) whole to the next line; a line that breaks with no group to
  // send on makes the next group begin a line of its own even where it would fit.
  std::vector<TdxBarItemLink*> placed;
  for (TdxBarItemLink* link : FLinks->ShownLinks())
    if (link->Control()) placed.push_back(link);
  std::vector<bool> breaks(placed.size(), false);
  if (wrapping) {
    // c is the length used in the current line, groupStart the index of the link that began the
    // line's last group, and groupC the length in front of it. allowed is false after a break that
    // had no group to send on. retrying marks the second look at a group that is being sent to the
    // next line.
    Integer c = 0, groupStart = -1, groupC = 0;
    bool allowed = true, retrying = false;
    for (size_t i = 0; i < placed.size(); ++i) {
      TdxBarItemControl* control = placed[i]->Control();
      Integer length = vertical ? control->RealHeight() : control->RealWidth();
      Integer h = placed[i]->BeginGroup() && c > 0 ? BeginGroupSize() : 0;
      if (h > 0 && !retrying) {
        groupStart = static_cast<Integer>(i);
        groupC = c;
      }
      bool due = (c > 0 && c + h + length > lineLength) || retrying || (h > 0 && !allowed);
      if (!due) {
        // Also takes back a break noted for this link before its group was sent on.
        breaks[i] = false;
        c += h + length;
        continue;
      }
      breaks[i] = true;
      allowed = false;
      // Say the line is 100 long, a separator 6, and the links are 40, 30 (begins a group) and 30.
      // The first two take 76 and the third would make 106, so the loop returns to the second link
      // and breaks there. The third then follows it at 30 + 30 = 60.
      if (groupStart >= 0 && !retrying) {
        // One less, as the loop's ++i then lands on the group's first link. groupStart is at least
        // 1 here, because a group is noted only when something stands before it in the line.
        i = static_cast<size_t>(groupStart) - 1;
        c = groupC;
        retrying = true;
        allowed = true;
        continue;
      }
      if (retrying) {
        allowed = true;
        retrying = false;
      }
      c = length;
      groupStart = -1;
    }
  }
  TdxBarItemControl* previous = nullptr;
  size_t index = 0;
  for (TdxBarItemLink* link : placed) {
    TdxBarItemControl* control = link->Control();
    bool breakHere = breaks[index++];
    control->SetLastInRow(false);
    Integer length = vertical ? control->RealHeight() : control->RealWidth();
    Integer thickness = vertical ? control->RealWidth() : control->RealHeight();
    Integer sep = !line.empty() && link->BeginGroup() ? BeginGroupSize() : 0;
    bool startsLine = false;
    // A wrapping bar follows the breaks worked out above. A one-line bar stops at the first link
    // that does not fit, which leaves it and those after it with empty rectangles.
    if (!line.empty() && (wrapping ? breakHere : pos + sep + length > lineLength)) {
      if (!wrapping) {
        FLinksHidden = true;
        break;
      }
      if (previous) previous->SetLastInRow(true);
      centreLine();
      // The separator of a group that starts a new line lies between the two lines, so it adds to
      // the offset.
      lineOffset += lineThickness + sep;
      if (sep > 0) {
        Integer markRoom = Mark ? MarkSize : 0;
        // lineOffset includes the separator already, so the band is the part just before it: after
        // a first line of 24 and with a separator of 6, lineOffset is 30 and the band runs from 24
        // to 30. It leaves out the room of the mark.
        TRect band = vertical ? Rect(Client.right - lineOffset, Client.top, Client.right - lineOffset + sep,
                                     Client.bottom - markRoom)
                              : Rect(Client.left, Client.top + lineOffset - sep, Client.right - markRoom,
                                     Client.top + lineOffset);
        control->SetSeparatorRect(band, !vertical);
      }
      line.clear();
      pos = 0;
      sep = 0;
      lineThickness = 0;
      startsLine = true;
    }
    Integer at = pos + sep;
    bool last = control->EffectiveAlign() != iaLeft;
    // With 50 of 200 used, a centred view of 50 goes to 100, a right-aligned one to 150, and
    // iaClient stretches it to 150. The max calls keep the view from moving back over the links
    // before it when the line is short.
    switch (control->EffectiveAlign()) {
      case iaCenter: at = std::max(at, at + (lineLength - at - length) / 2); break;
      case iaRight: at = std::max(at, lineLength - length); break;
      case iaClient: length = std::max(length, lineLength - at); break;
      default: break;
    }
    TRect r;
    if (wrapping)
      r = vertical ? Bounds(Client.right - lineOffset - thickness, Client.top + at, thickness, length)
                   : Bounds(Client.left + at, Client.top + lineOffset, length, thickness);
    else {
      // A one-line bar centres each view in the client's thickness at once; centreLine() serves
      // wrapping bars only.
      Integer acrossAt = (clientThickness - thickness) / 2;
      r = vertical ? Bounds(Client.left + acrossAt, Client.top + at, thickness, length)
                   : Bounds(Client.left + at, Client.top + acrossAt, length, thickness);
    }
    link->SetItemRect(r);
    if (sep > 0 && !startsLine)
      control->SetSeparatorRect(vertical ? Rect(r.left, r.top - sep, r.right, r.top) : Rect(r.left - sep, r.top, r.left, r.bottom),
                                vertical);
    line.push_back({link, thickness});
    lineThickness = std::max(lineThickness, thickness);
    // Behind an aligned view the line counts as full, so a wrapping bar puts its caption buttons
    // below it.
    pos = last ? lineLength : at + length;
    previous = control;
  }
  if (previous) previous->SetLastInRow(true);
  if (wrapping) centreLine();
  FLastLineOffset = lineOffset;
  FLastLineThickness = lineThickness;
  Integer across = line.empty() && lineOffset == 0 ? 0 : lineOffset + lineThickness;
  if (buttons) {
    if (!wrapping || line.empty() || pos + buttonsAlong <= lineLength) across = std::max(across, FLastLineOffset + buttonsAcross);
    else across += buttonsAcross;
  }
  return across;
}

void TdxBarControl::Rebuild() {
  if (!FLinks || FBar->Lock()) return;
  CalcDrawingConsts();
  CreateControls();
  // A docked bar shares its site with others, so the site arranges them all. A floating one is
  // sized anew from its present client width, but not while it is being dragged.
  if (FDockControl) FDockControl->UpdateDock();
  else if (IsFloating() && HandleAllocated() && !FDragging) {
    TSize client = CalcFloatingClientSize(ClientWidth());
    SetBounds(Left(), Top(), client.cx + FBar->GetBorderWidth(dsNone), client.cy + FBar->GetBorderHeight(dsNone));
  }
  CalcLayout();
  RepaintBar();
}

void TdxBarControl::RefreshStyle() {
  CalcDrawingConsts();
  // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE, so the frame of the new look is measured
  // before Rebuild() works with the client area.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  Rebuild();
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TdxBarControl::UpdateCaption() {
  if (!HandleAllocated()) return;
  SetWindowTextA(Handle(), FBar->Caption().c_str());
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME);
}

void TdxBarControl::CreateWnd() {
  TCustomdxBarControl::CreateWnd();
  SetWindowTextA(Handle(), FBar->Caption().c_str());
  // The frame was measured before the bar knew its look: measure it again.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TdxBarControl::WMNCCalcSize(TWMNCCalcSize& Message) {
  // A floating window's whole frame is the bar's own, not the system's.
  if (!IsFloating()) INHERITED_MESSAGE(Message);
  // In both forms of the message the parameter begins with a rectangle that holds the window on
  // entry and the client area on return.
  auto* r = reinterpret_cast<RECT*>(Message.CalcSize_Params);
  if (!r) return;
  TRect nc = NonClientExtent();
  r->left += nc.left;
  r->top += nc.top;
  // A window smaller than its frame gets an empty client area, not one with negative size.
  r->right = std::max(r->left, r->right - nc.right);
  r->bottom = std::max(r->top, r->bottom - nc.bottom);
}

// The frame and the grip: the ring around the client area gets the bar's background,
// then the look draws its edge and grip over it.
void TdxBarControl::WMNCPaint(TMessage&) {
  if (IsFloating()) {
    paintFloatingFrame();
    return;
  }
  TRect nc = NonClientExtent();
  if (nc.left == 0 && nc.top == 0 && nc.right == 0 && nc.bottom == 0) return;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  RECT window;
  GetWindowRect(Handle(), &window);
  TRect whole = Rect(0, 0, window.right - window.left, window.bottom - window.top);
  // With the client area cut out, the background for the whole window reaches only the frame and
  // does not flicker over the views.
  ExcludeClipRect(dc, nc.left, nc.top, whole.right - nc.right, whole.bottom - nc.bottom);
  HBRUSH brush = BackgroundBrush();
  DrawBackground(dc, whole, brush);
  if (FBar->IsStatusBar()) {
    Painter()->DrawStatusBorder(this, dc, brush, Rect(0, 0, whole.right, nc.top));
    if (nc.right > 0) Painter()->DrawStatusGrip(this, dc, brush, Rect(whole.right - nc.right, nc.top, whole.right, whole.bottom));
  } else {
    Painter()->DrawDragMark(this, dc, brush, whole);
  }
  ReleaseDC(Handle(), dc);
}

TRect TdxBarControl::statusGripRect() const {
  if (IsFloating() || !FBar->IsSizeGripVisible() || !const_cast<TdxBarControl*>(this)->HandleAllocated())
    return Rect(0, 0, 0, 0);
  RECT w;
  GetWindowRect(const_cast<TdxBarControl*>(this)->Handle(), &w);
  TSize grip = Painter()->GetSizeGripSize(FManager);
  Integer width = w.right - w.left, height = w.bottom - w.top;
  // In window coordinates, at the bottom right corner. The top is held at 0 when the bar is lower
  // than the grip.
  return Rect(width - grip.cx, std::max<Integer>(height - grip.cy, 0), width, height);
}

void TdxBarControl::WMNCLButtonDown(TMessage& Message) {
  // The grip sizes the form, not the bar inside it.
  TCustomForm* form = FManager->OwnerForm();
  if (Message.WParam == HTBOTTOMRIGHT && form && form->HandleAllocated()) {
    // The capture is given up first, so that the form's own sizing loop can take the mouse. The
    // corner to drag is passed in the low bits of SC_SIZE.
    ReleaseCapture();
    SendMessageA(form->WindowHandle(), WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, Message.LParam);
    Message.Result = 0;
    return;
  }
  // The close button of a floating bar in a look that answers HTCLOSE: the bar's own
  // button follows the press, as it does for the other looks.
  if (Message.WParam == HTCLOSE && IsFloating() && !FManager->IsDesigning()) {
    closeButtonLoop();
    Message.Result = 0;
    return;
  }
  INHERITED_MESSAGE(Message);
}

// A docked bar is all client to the mouse; what is not a usable item control or the mark
// (the frame, the grip, the empty rest) is its drag area.
void TdxBarControl::WMNCHitTest(TWMNCHitTest& Message) {
  TPoint screen = Point(Message.XPos, Message.YPos);
  if (IsFloating()) {
    Message.Result = floatingHitTest(screen);
    return;
  }
  TRect grip = statusGripRect();
  RECT w;
  GetWindowRect(Handle(), &w);
  // The grip belongs to the frame and is tested in window coordinates; the views and the mark
  // below are tested in client coordinates.
  POINT inWindow{screen.x - w.left, screen.y - w.top};
  if (PtInRect(&grip, inWindow)) {
    Message.Result = HTBOTTOMRIGHT;
    return;
  }
  TPoint p = ScreenToClient(screen);
  TdxBarItemControl* control = ControlAt(p);
  TRect mark = Painter()->GetMarkHitRect(this);
  bool onMark = FHasMark && PtInRect(&mark, p);
  // 1 means that something under the mouse takes the press, 2 that the place belongs to the drag
  // area. Windows hears HTCLIENT either way, so the bar gets ordinary mouse messages.
  FHitCode = onMark || (control && control->AcceptsMouse()) || CaptionButtonAt(p) >= 0 ? 1 : 2;
  Message.Result = HTCLIENT;
}

bool TdxBarControl::IsFormActive() const {
  TCustomForm* form = FManager->OwnerForm();
  return form && form->HandleAllocated() && GetActiveWindow() == form->Handle();
}

void TdxBarControl::SetMarkState(Integer Value) {
  // 0 is the idle mark, 1 the mark under the mouse and 2 the dropped-down mark. An unchanged state
  // does nothing, so mouse moves over the mark do not redraw it each time.
  if (FMarkState == Value) return;
  FMarkState = Value;
  // Any state but dropped down closes the quick-customization window.
  if (Value != 2)
    if (TdxBarSubMenuControl* quick = QuickControl()) quick->CloseAndFree();
  if (HandleAllocated() && FHasMark) Painter()->InvalidateMark(this);
  // A floating bar's mark lies in its caption, which is drawn with the frame.
  if (HandleAllocated() && IsFloating()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  if (Value == 1 && IsFloating()) FManager->UpdateHint(true, cxGetResourceString(&dxSBAR_MOREBUTTONS));
  else if (Value == 0 && !SelectedControl()) FManager->UpdateHint(false, "");
}

void TdxBarControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FEditSizing) {
    trackEditSizing(X);
    return;
  }
  trackCloseButton();
  if (CaptionButtonsMouseMove(Point(X, Y))) return;
  TCustomdxBarControl::MouseMove(Shift, X, Y);
  // The base handler may have led to the end of this window, so it is looked up among the live
  // ones before its members are used again.
  if (!TCustomdxBarControl::IsBarControlAlive(this)) return;
  TRect mark = MarkPressRect();
  TPoint p = Point(X, Y);
  if (FMarkState != 2) SetMarkState(!PressedControl() && PtInRect(&mark, p) ? 1 : 0);
}

void TdxBarControl::WMMouseLeave(TMessage& Message) {
  // The mouse leaves for the quick-customization window the mark opened.
  if (FMarkState != 2) SetMarkState(0);
  if (FCloseButtonState == 1) {
    FCloseButtonState = 0;
    paintFloatingFrame();
  }
  if (PressedCaptionButton() < 0) ResetCaptionButtons();
  INHERITED_MESSAGE(Message);
}

void TdxBarControl::Paint() {
  if (IsFloating()) putFirstFrame();
  if (!FLinks || FLocked) return;
  // Laid out at each paint, so the rectangles fit the client area the window has now.
  CalcLayout();
  TRect client = ClientRect();
  if (isEmpty(client)) return;
  // Drawn off screen and copied in one go, so hot-tracking does not flicker.
  HDC target = Canvas()->Handle();
  GdiBitmap bitmap(CreateCompatibleBitmap(target, client.right, client.bottom));
  MemoryDC dc(target);
  // The three objects are destroyed in reverse order: the selection ends, the memory context goes,
  // and then the bitmap, which GDI does not delete while it is selected into a context.
  GdiSelection selectBitmap(dc, bitmap.Handle());
  HBRUSH brush = BackgroundBrush();
  DrawBackground(dc, client, brush);
  drawItems(dc, IsVertical() ? ptVert : ptHorz);
  DrawCaptionButtons(dc);
  if (FManager->IsCustomizing())
    for (TdxBarItemLink* link : FLinks->ShownLinks()) DrawCustomizingFrame(dc, link->Control());
  if (FHasMark) Painter()->DrawMark(this, dc, brush, MarkRect());
  BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
}

// =======================================================================================
// Item controls
// =======================================================================================

TdxBarItemControl::TdxBarItemControl(TdxBarItemLink* Link) : FLink(Link), FParent(Link->BarControl()) {}

TdxBarItemControl::~TdxBarItemControl() {
  // Window and manager keep bare pointers to the selected or pressed view, so both are told before
  // it is gone.
  if (FParent) FParent->ForgetControl(this);
  TdxBarManager* manager = BarManager();
  if (manager && manager->SelectedItemControl() == this) manager->SetSelectedItemControl(nullptr);
}

TdxBarManager* TdxBarItemControl::BarManager() const { return FParent ? FParent->BarManager() : nullptr; }

const TdxBarItemControlPainter* TdxBarItemControl::Painter() const {
  return BarManager() ? BarManager()->PainterClass() : dxBarPainterOf(bmsEnhanced);
}

Integer TdxBarItemControl::GetTextIndent() const { return Painter()->GetMenuTextIndent(this); }

void TdxBarItemControl::SetPressed(bool Value) {
  if (FPressed == Value) return;
  FPressed = Value;
  PressedChanged();
}

void TdxBarItemControl::PressedChanged() {
  Repaint();
  // The pressed look must be on screen while the handler runs.
  if (FPressed && FParent && FParent->HandleAllocated()) UpdateWindow(FParent->Handle());
}

void TdxBarItemControl::CaptionChanged() {
  // A view stretched over the rest of the line keeps its size whatever its caption, so a repaint
  // is enough. Any other may need more or less room.
  if (EffectiveAlign() == iaClient) Repaint();
  else VisibleChanged();
}

void TdxBarItemControl::EnabledChanged() {
  if (!GetEnabled() && FParent && FParent->SelectedControl() == this) FParent->SelectControl(nullptr, false);
  Repaint();
}

void TdxBarItemControl::VisibleChanged() {
  // The way for any change that can alter the view's size or presence. The rebuild may free this
  // very view, so nothing may follow the call here.
  if (FParent) FParent->Rebuild();
}

void TdxBarItemControl::Execute(bool ByMouse) {
  if (!GetEnabled()) return;
  TCustomdxBarControl* bar = FParent;
  ControlActivate(ByMouse);
  // ControlActivate() may have closed or rebuilt the bar. The saved pointer is looked up among the
  // live windows, and this view in the bar, before the click goes on.
  if (TCustomdxBarControl::IsBarControlAlive(bar) && bar->HoldsControl(this)) ControlClick(ByMouse);
}

// The click path: the link's use is counted, the open bar windows close, the pressed look
// shows while the item's click runs, and it goes again unless the handler freed the window.
void TdxBarItemControl::ControlClick(bool) {
  if (FParent && FParent->IsMenu() && dynamic_cast<TdxBarButtonControl*>(this)) PlayBarSound(1);
  // Copied to locals, because closing the menus or running the handler can free this view, and its
  // members with it.
  TdxBarItemLink* link = FLink;
  TdxBarItem* item = Item();
  TCustomdxBarControl* bar = FParent;
  bool fire = CanClick();
  bool close = ClosesMenusOnClick();
  if (close) {
    // Counting the use is a side matter: if it throws, the exception is reported and the click
    // still goes on. It also has to come before HideAll(), as UseLink() finds the opener through
    // the open menu.
    try {
      link->UseLink(1);
    } catch (...) {
      handleCallbackException();
    }
  }
  // A view in a menu that is about to close needs no pressed look.
  bool wantPressed = UnclickAfterDoing() && (!close || !bar->IsMenu());
  if (wantPressed) SetPressed(true);
  // The pressed look goes afterwards, also after an exception, unless the handler freed
  // the window or this view.
  ScopeExit unpress([this, bar, wantPressed] {
    if (!wantPressed || !TCustomdxBarControl::IsBarControlAlive(bar) || !bar->HoldsControl(this)) return;
    try {
      SetPressed(false);
    } catch (...) {
      handleCallbackException();
    }
  });
  // The menus close before the item's handler runs, so whatever it opens does not meet them.
  if (close) bar->HideAll();
  if (fire && item) {
    ScopeExit clearClickLink([item] {
      if (TdxBarItem::IsAlive(item)) item->SetClickItemLink(nullptr);
    });
    // Tells the item which of its links was clicked for as long as the handler runs. The guard
    // clears it afterwards, if the item is still alive.
    item->SetClickItemLink(link);
    item->Click();
  }
}

std::string TdxBarItemControl::GetCaption() const { return FLink ? FLink->Caption() : std::string(); }

bool TdxBarItemControl::GetEnabled() const { return FLink && FLink->Item() && FLink->Item()->Enabled(); }

TBitmap* TdxBarItemControl::GetGlyph() const { return FLink ? FLink->Glyph() : nullptr; }

std::string TdxBarItemControl::GetHint() const {
  return FLink && FLink->Item() ? FLink->Item()->Hint() : std::string();
}

TdxBarItemAlign TdxBarItemControl::EffectiveAlign() const {
  if (!Item() || !FParent || !FParent->IsLastControl(this)) return iaLeft;
  return Item()->Align();
}

Integer TdxBarItemControl::RealWidth() const {
  // A view that fills the rest of the bar is counted with its least width only; layoutLinks() then
  // stretches it over what is left.
  if (EffectiveAlign() == iaClient && FParent && !FParent->IsVertical()) return GetMinWidth();
  return GetWidth();
}

Integer TdxBarItemControl::RealHeight() const {
  if (EffectiveAlign() == iaClient && FParent && FParent->IsVertical()) return GetMinHeight();
  return GetHeight();
}

bool TdxBarItemControl::IsSelected() const {
  // A disabled view looks selected only when the keyboard brought the selection there, not under
  // the mouse.
  return FParent && FParent->SelectedControl() == this && (GetEnabled() || !FHotSelected);
}

bool TdxBarItemControl::IsPressedByMouse() const {
  if (!GetEnabled() || !FParent || !FParent->HandleAllocated() || !FLink) return false;
  if (FParent->PressedControl() != this) return false;
  // Cursor and button are read as they are now, not as of the last mouse message, so the look fits
  // the moment of painting.
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(FParent->Handle(), &p);
  return PtInRect(&FLink->ItemRect(), p) && (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
}

bool TdxBarItemControl::HasImage() const { return !bitmapIsEmpty(GetGlyph()) || HasValidImage(); }

Integer TdxBarItemControl::GetImageIndex() const { return Item() ? Item()->GetImageIndex() : -1; }

TCustomImageList* TdxBarItemControl::GetImages(bool Large) const {
  TdxBarManager* manager = BarManager();
  if (!manager) return nullptr;
  bool large = Large && manager->UsesLargeImages();
  bool disabled = !GetEnabled();
  if (large) return manager->LargeImages();
  if (disabled && manager->DisabledImages()) return manager->DisabledImages();
  return manager->Images();
}

TCustomImageList* TdxBarItemControl::GetHotImages() const {
  return BarManager() ? BarManager()->HotImages() : nullptr;
}

bool TdxBarItemControl::HasStateImages() const {
  // True when the view is enabled, or when there is a separate list for disabled images.
  return (BarManager() && BarManager()->DisabledImages()) || GetEnabled();
}

bool TdxBarItemControl::HasValidImage() const {
  TCustomImageList* images = GetImages(false);
  return images && GetImageIndex() >= 0 && GetImageIndex() < images->Count();
}

TShortCut TdxBarItemControl::GetShortCut() const { return Item() ? Item()->ShortCut() : 0; }

// Menus show shortcut texts; toolbars show none, so only a menu lays itself out again.
void TdxBarItemControl::ShortCutChanged() {
  if (FParent && FParent->IsMenu()) FParent->CalcLayout();
}

bool TdxBarItemControl::WantsDblClick() const {
  return (BarManager() && BarManager()->IsDesigning()) || HandlesDblClick();
}

bool TdxBarItemControl::UnclickAfterDoing() const {
  if (auto* button = dynamic_cast<TdxBarButton*>(Item())) return button->UnclickAfterDoing();
  return true;
}

void TdxBarItemControl::Repaint() {
  if (FParent && !FParent->IsPaintLocked()) FParent->InvalidateItem(this);
}

// --- Button view.

TdxBarButtonStyle TdxBarButtonControl::ButtonStyle() const {
  auto* button = dynamic_cast<TdxBarButton*>(Item());
  return button ? button->ButtonStyle() : bsDefault;
}

bool TdxBarButtonControl::DownState() const {
  auto* button = dynamic_cast<TdxBarButton*>(Item());
  return button && button->Down();
}

bool TdxBarButtonControl::Lowered() const {
  auto* button = dynamic_cast<TdxBarButton*>(Item());
  return button && button->Lowered();
}

TdxBarPaintStyle TdxBarButtonControl::EffectivePaintStyle() const {
  TdxBarPaintStyle style = FLink ? FLink->PaintStyle() : psStandard;
  // A toolbar button without an image would have nothing to show in psStandard, so it shows its
  // caption. Menu rows keep psStandard.
  if (style == psStandard && FParent && !FParent->IsMenu() && !HasImage()) style = psCaption;
  return style;
}

Integer TdxBarButtonControl::GetButtonHeight() const {
  if (FParent->IsMenu()) {
    Integer h = FParent->TextSize();
    Painter()->AdjustMenuItemHeight(h);
    return h;
  }
  TdxBarManager* manager = BarManager();
  TdxBarPaintStyle style = EffectivePaintStyle();
  bool rotated = FParent->IsRotated();
  Integer h = manager->ButtonGlyphHeight();
  // A caption needs at least the text's height. On a bar that rotates its captions the button lies
  // along the bar, so its height starts from the glyph's width.
  if (style == psCaption || style == psCaptionGlyph)
    h = std::max(rotated ? manager->ButtonGlyphWidth() : h, FParent->TextSize());
  if (Lowered()) h += 2 * Painter()->GetLoweredExtra();
  return h;
}

Integer TdxBarButtonControl::GetButtonWidth() const {
  if (FParent->IsMenu()) return menuRowWidth();
  TdxBarManager* manager = BarManager();
  // Measured without the ampersands, which mark the access key and take no room of their own.
  Integer caption = measureText(FParent ? FParent->GetFontHandle() : manager->FontHandle(),
                                RemoveAmpersands(GetCaption())).cx;
  Integer w;
  switch (EffectivePaintStyle()) {
    // Half the font's point size is left on each side of the caption. With a caption of 40 and a
    // size of 8 the button is 48 wide, and Paint() starts the text at 4.
    case psCaption: w = caption + FParent->PointSize(); break;
    case psCaptionGlyph:
      w = caption + (FParent->IsRotated() ? manager->ButtonGlyphHeight() : manager->ButtonGlyphWidth()) + 4;
      break;
    default: w = manager->ButtonGlyphWidth(); break;
  }
  if (Lowered()) w += 2 * Painter()->GetLoweredExtra();
  return w;
}

// On a vertical bar that rotates its captions a captioned button lies along the bar.
bool TdxBarButtonControl::liesAlong() const {
  TdxBarPaintStyle style = EffectivePaintStyle();
  return FParent && FParent->IsRotated() && (style == psCaption || style == psCaptionGlyph);
}

Integer TdxBarButtonControl::GetWidth() const {
  // For a button lying along the bar the two sizes change places. The arrow part is added to the
  // width in either case, since Paint() cuts it off at the right.
  Integer w = liesAlong() ? GetButtonHeight() : GetButtonWidth();
  if (ButtonStyle() == bsDropDown && FParent && !FParent->IsMenu()) w += BarManager()->ArrowWidth();
  return w;
}

Integer TdxBarButtonControl::GetHeight() const { return liesAlong() ? GetButtonWidth() : GetButtonHeight(); }

void TdxBarButtonControl::GlyphChanged() {
  // In psStandard a glyph that comes or goes can switch a toolbar button between glyph and
  // caption, which changes its size. In the other styles the size does not depend on the glyph.
  if (FLink && FLink->PaintStyle() == psStandard) VisibleChanged();
  else Repaint();
}

void TdxBarButtonControl::ControlActivate(bool) {
  // A press on the arrow opens the menu at once. The ControlClick() that follows the release
  // returns early while FDroppedDown is set, so the item itself is not clicked.
  if (ButtonStyle() == bsDropDown && IsPressedOnArrow()) {
    DropDownMenu(true);
    return;
  }
  Repaint();
}

void TdxBarButtonControl::ControlClick(bool ByMouse) {
  if (FDroppedDown) return;
  // Toggled before the base method runs the click, so the handler sees the new Down state.
  if (ButtonStyle() == bsChecked)
    if (auto* button = dynamic_cast<TdxBarButton*>(Item())) button->SetDown(!button->Down());
  TdxBarItemControl::ControlClick(ByMouse);
}

bool TdxBarButtonControl::ClosesMenusOnClick() const {
  if (!FParent || !FParent->IsMenu()) return true;
  auto* button = dynamic_cast<TdxBarButton*>(Item());
  return !button || button->CloseSubMenuOnClick();
}

// A lowered border first; then the face with its glyph (or without, for a caption-only
// button), the caption after the glyph square or half the font's point size in, and the
// arrow part of a drop-down button.
void TdxBarButtonControl::Paint(HDC DC, const TRect& Rect, TdxBarPaintType PaintType) {
  if (isEmpty(Rect)) return;
  if (PaintType == ptMenu) {
    paintMenuRow(DC, Rect, DownState());
    return;
  }
  const TdxBarItemControlPainter* painter = Painter();
  TRect r = Rect;
  if (Lowered()) painter->DrawLoweredBorder(this, DC, r);
  bool selected = IsDrawnSelected();
  TdxBarPaintStyle style = EffectivePaintStyle();
  // The pressed look has two sources: the mouse holds the face, not the arrow, with the menu
  // closed; or ControlClick() set Pressed() while the handler runs. A checked button shows its
  // Down state in place of the second.
  bool pressedLook = (selected && IsPressedByMouse() && !IsPressedOnArrow() && !FDroppedDown) ||
                     (Pressed() && ButtonStyle() != bsChecked);
  bool dropDown = ButtonStyle() == bsDropDown;
  // In the looks with a split drop-down the open button is down as a whole: its face and
  // frame take the arrow part in and join the menu.
  bool open = dropDown && painter->HasSplitDropDown() && FDroppedDown && DropDownMenuWindow();
  bool downLook = DownState() || open;
  TRect whole = r, arrow = r;
  if (dropDown) {
    r.right -= BarManager()->ArrowWidth();
    arrow.left = r.right;
  }
  painter->DrawItemGlyph(this, DC, open ? whole : r, dropDown, pressedLook, downLook, selected && GetEnabled(),
                         style == psCaption, PaintType);
  if (style == psCaption || style == psCaptionGlyph) {
    TRect text = r;
    // On a bar with rotated captions the text runs downwards, so the room for the glyph is skipped
    // at the top and not at the left.
    bool vertical = PaintType == ptVert && FParent->IsRotated();
    Integer skip = style == psCaption ? FParent->PointSize() / 2
                   : vertical        ? BarManager()->ButtonGlyphHeight()
                                     : BarManager()->ButtonGlyphWidth();
    if (vertical) text.top += skip;
    else text.left += skip;
    painter->OffsetPressedButtonGlyph(downLook, pressedLook, text);
    bool highlighted = painter->HasSplitDropDown() &&
                       (((pressedLook || (downLook && selected)) && painter->HasDropDownHotPart()) ||
                        (dxIsButtonFaceWhite() && (pressedLook || downLook || selected)));
    painter->DrawCaption(this, DC, false, false, vertical, highlighted, GetEnabled(), 0, text, GetCaption());
  }
  if (dropDown) {
    COLORREF color;
    HBRUSH brush;
    painter->GetItemTextColorAndBrush(this, PaintType, pressedLook, selected, GetEnabled(), color, brush);
    painter->DrawDropDownPart(this, DC, PaintType, DropDownEnabled(), FDroppedDown && DropDownMenuWindow(), pressedLook,
                              selected && GetEnabled(), brush, arrow);
  }
}

// --- Sub-item view.

Integer TdxBarSubItemControl::GetWidth() const {
  // On a bar that rotates its captions the painter's width and height change places, here and in
  // GetHeight().
  bool along = FParent && FParent->IsRotated();
  return along ? Painter()->GetSubItemHeight(this) : Painter()->GetSubItemWidth(this);
}

Integer TdxBarSubItemControl::GetHeight() const {
  bool along = FParent && FParent->IsRotated();
  return along ? Painter()->GetSubItemWidth(this) : Painter()->GetSubItemHeight(this);
}

void TdxBarSubItemControl::Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) {
  if (isEmpty(R)) return;
  // Drawn as open only while its menu window really exists.
  bool open = Active() && GetSubMenu();
  Painter()->DrawSubItem(this, DC, PaintType, open, IsDrawnSelected(), R);
}

// =======================================================================================
// Published properties
// =======================================================================================

RTL_IMPLEMENT_CLASS(TdxBarItemLinks)

RTL_IMPLEMENT_CLASS(TdxBars)

RTL_IMPLEMENT_CLASS(TdxBarItemControl)
RTL_IMPLEMENT_CLASS(TdxBarButtonControl)
RTL_IMPLEMENT_CLASS(TdxBarSubItemControl)

// =======================================================================================
// Unit start and end
// =======================================================================================

namespace dxBarUnit {

// Start and end are counted: only the first start and the last end do the work.
Integer startCount = 0;

// The views of each item class; the first seven are the kinds the customizing offers,
// in this order.
template <class View> std::unique_ptr<TdxBarItemControl> makeView(TdxBarItemLink* Link) {
  return std::make_unique<View>(Link);
}

void Initialize() {
  if (startCount++ > 0) return;
  dxBarPaintObjects::Create();
  managerList = std::make_unique<TdxBarManagerList>();
  RegisterClasses({TdxBarManager::StaticClass(), TdxBarGroup::StaticClass()});
  // Must exist before the first registration, as dxBarRegisterItem() does nothing without it.
  registrations = std::make_unique<std::vector<ItemRegistration>>();
  const std::pair<TClass, TdxBarItemControlFactory> items[] = {
      {TdxBarButton::StaticClass(), &makeView<TdxBarButtonControl>},
      {TdxBarEdit::StaticClass(), &makeView<TdxBarEditControl>},
      {TCustomdxBarCombo::StaticClass(), &makeView<TCustomdxBarComboControl>},
      {TdxBarCombo::StaticClass(), &makeView<TdxBarComboControl>},
      {TdxBarSubItem::StaticClass(), &makeView<TdxBarSubItemControl>},
      {TdxBarListItem::StaticClass(), &makeView<TdxBarContainerItemControl>},
      {TdxBarContainerItem::StaticClass(), &makeView<TdxBarContainerItemControl>}};
  for (const auto& [itemClass, factory] : items) {
    dxBarRegisterItem(itemClass, factory, true);
    RegisterClasses({itemClass});
  }
  // These register after the seven classes above, which therefore keep the first places in the
  // customizing.
  dxBarExtItems::Register();
  dxBarMDI::Register();
  dxBarCustomize::Register();
  RegisterClasses({TdxBarPopupMenu::StaticClass(), TdxBarDockControl::StaticClass()});
}

void Finalize() {
  // An end without a start is ignored. After two starts the first end only counts down, and the
  // second does the work.
  if (startCount == 0 || --startCount > 0) return;
  const TClass items[] = {TdxBarContainerItem::StaticClass(), TdxBarListItem::StaticClass(),
                          TdxBarSubItem::StaticClass(),       TdxBarCombo::StaticClass(),
                          TCustomdxBarCombo::StaticClass(),   TdxBarEdit::StaticClass(),
                          TdxBarButton::StaticClass()};
  for (TClass itemClass : items) dxBarUnregisterItem(itemClass);
  dxBarMDI::Unregister();
  dxBarCustomize::Unregister();
  // Managers still alive are freed here, while the registrations and the shared paint objects are
  // still in place.
  managerList.reset();
  registrations.reset();
  dxBarPaintObjects::Destroy();
}

}  // namespace dxBarUnit
