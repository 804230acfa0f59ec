// cxCustomDataSummary: summary items, groups and their calculation.
#include "cx/data/cxCustomDataSummary.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataControllerInfo.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxDataUtils.h"
#include "cx/foundation/cxVariants.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------------------
// Summaries

RTL_IMPLEMENT_CLASS(TcxDataFooterSummaryItems)
RTL_IMPLEMENT_CLASS(TcxDataSummaryGroupItemLink)
RTL_IMPLEMENT_CLASS(TcxDataSummaryGroupItemLinks)
RTL_IMPLEMENT_CLASS(TcxDataSummaryGroups)

// --- Summary items

RTL_BEGIN_CLASS(TcxCustomDataSummaryItem)
RTL_END_CLASS

TcxCustomDataField* TcxCustomDataSummaryItem::fieldOfItem(TObject* AItemLink) {
  // Without a link or a controller there is no field to find, and the item counts as unbound.
  TcxCustomDataController* dc = AItemLink ? DataController() : nullptr;
  return dc ? dc->Fields()->FieldByItem(AItemLink) : nullptr;
}

TObject* TcxCustomDataSummaryItem::mappedItemLink(TcxCustomDataSummaryItem* ASource) {
  TObject* link = ASource->ItemLink();
  TcxCustomDataController* dc = DataController();
  if (!link || !dc) return nullptr;
  // Within one controller the item is the item itself; items of another controller are
  // matched by their IDs.
  if (ASource->DataController() == dc) return link;
  // The link belongs to the source's controller and must not be kept here; the counterpart with
  // the same ID takes its place.
  return dc->FindItemByItemID(link);
}

void TcxCustomDataSummaryItem::SetItemLink(TObject* AItemLink) {
  TcxCustomDataField* field = fieldOfItem(AItemLink);
  // Compares fields, not links, so two links that resolve to the same field, or both to none,
  // cause no change report.
  if (field == FField) return;
  UpdateLock<TCollection> lock(Collection());
  // Runs while FField still holds the old field. A group link uses this moment to take the new
  // field away from the other links.
  BeforeItemLinkChange(field);
  FField = field;
  Changed(true);
}

RTL_BEGIN_CLASS(TcxDataSummaryItem)
  using T = TcxDataSummaryItem;
  b.Property("Format", &T::Format, &T::SetFormat);
  b.Property("Kind", &T::Kind, &T::SetKind).Default(skNone);
  // Stored by the collection's rule, so a footer item never writes its position.
  b.Property("Position", &T::StoredPosition, &T::SetPosition).Default(spGroup).Stored(&T::IsPositionStored);
  b.Property("OnGetText", &T::OnGetText, &T::SetOnGetText);
RTL_END_CLASS

TcxDataSummaryItems* TcxDataSummaryItem::SummaryItems() const { return dynamic_cast<TcxDataSummaryItems*>(Collection()); }

// The controller is reached through the collection and its summary, so an item outside a
// collection has none and cannot resolve item links.
TcxCustomDataController* TcxDataSummaryItem::GetDataController() {
  TcxDataSummaryItems* items = SummaryItems();
  return items && items->Summary() ? items->Summary()->DataController() : nullptr;
}

void TcxDataSummaryItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataSummaryItem*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // Each setter below reports its own change; the lock gathers them into one update of the
  // collection.
  UpdateLock<TCollection> lock(Collection());
  SetItemLink(mappedItemLink(source));
  SetFormat(source->Format());
  SetKind(source->Kind());
  // Copies the item's own position. Position() would return what the source's collection makes of
  // it.
  SetPosition(source->StoredPosition());
  SetOnGetText(source->OnGetText());
}

bool TcxDataSummaryItem::NeedStorePosition() {
  TcxDataSummaryItems* items = SummaryItems();
  return items ? items->IsItemPositionStored(this) : FPosition != spGroup;
}

void TcxDataSummaryItem::SetFormat(const std::string& Value) {
  if (FFormat == Value) return;
  // A new format alters the text but not the value, so the change names this item alone, which the
  // collection's Update passes on as text-only.
  FFormat = Value;
  Changed(false);
}

void TcxDataSummaryItem::SetKind(TcxSummaryKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Another kind needs other values. Changed(true) reaches the collection's Update without an
  // item, which asks for a recalculation.
  Changed(true);
}

// The collection has the last word on the position; the stored one counts by itself when there is
// no collection.
TcxSummaryPosition TcxDataSummaryItem::Position() const {
  TcxDataSummaryItems* items = SummaryItems();
  return items ? items->GetItemPosition(this) : FPosition;
}

void TcxDataSummaryItem::SetPosition(TcxSummaryPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Changed(false);
}

namespace {

// The text of a date value: the date alone at midnight, the time alone on day zero.
std::string summaryDateText(const Variant& AValue) {
  TDateTime value = AValue.AsDateTime();
  // A value of 2.0 is written as a date, 0.5 as a time and 2.5 as both. The midnight test comes
  // first, so 0 itself is written as a date.
  if (cxTimePart(value) == 0) return DateToStr(value);
  if (cxDatePart(value) == 0) return TimeToStr(value);
  return DateTimeToStr(value);
}

std::string replaceAll(std::string AText, const std::string& AWhat, const std::string& ABy) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again.
  for (size_t at = AText.find(AWhat); at != std::string::npos; at = AText.find(AWhat, at + ABy.size()))
    AText.replace(at, AWhat.size(), ABy);
  return AText;
}

}  // namespace

// Picks the text by value and kind, then hands it to OnGetText, which also runs for a Null value
// and for kind skNone and so can supply a text where none was built.
std::string TcxDataSummaryItem::FormatValue(const Variant& AValue, bool AIsFooter) {
  std::string text;
  if (VarIsNull(AValue)) {
    text.clear();
  } else if (FKind == skNone) {
    text = VarToStr(AValue);
  } else if (VarIsStr(AValue) && FKind != skCount) {
    // The least or greatest of texts is a text: it has no number pattern.
    text = VarToStr(AValue);
  } else {
    // An own format replaces the whole default, prefix included. For a date result it is not a
    // pattern but plain text put before the date.
    std::string pattern = FFormat;
    if (pattern.empty() && SummaryItems())
      pattern = SummaryItems()->GetDefaultFormat(VarType(AValue), FKind, AIsFooter);
    // A count is a number even when the counted values are dates, so it takes the number pattern.
    if (!cxIsDateTimeVariant(AValue) || FKind == skCount)
      text = FormatFloat(pattern, AValue.AsExtended());
    else
      text = pattern + summaryDateText(AValue);
  }
  if (FOnGetText) FOnGetText(this, AValue, AIsFooter, text);
  return text;
}

// --- Item collections

RTL_BEGIN_CLASS(TcxDataSummaryItems)
  using T = TcxDataSummaryItems;
  b.Property("OnSummary", &T::OnSummary, &T::SetOnSummary);
RTL_END_CLASS

TcxDataSummaryItems::TcxDataSummaryItems(TcxDataSummary* ASummary, TClass AItemClass)
    : TCollection(AItemClass), FSummary(ASummary) {}

TPersistent* TcxDataSummaryItems::GetOwner() { return FSummary; }

TcxSummaryPosition TcxDataSummaryItems::GetItemPosition(const TcxDataSummaryItem* AItem) const {
  return AItem->StoredPosition();
}

bool TcxDataSummaryItems::IsItemPositionStored(const TcxDataSummaryItem* AItem) const {
  return AItem->StoredPosition() != spGroup;
}

std::string TcxDataSummaryItems::GetDefaultFormat(TVarType AValueType, TcxSummaryKind AKind, bool AIsFooter) {
  // Indexed by the kind, so the order must follow TcxSummaryKind; a new kind needs its entry at
  // the same place.
  static const char* const kPrefixes[] = {"", "SUM=", "MIN=", "MAX=", "COUNT=", "AVG="};
  if (AKind == skNone) return std::string();
  std::string prefix = kPrefixes[AKind];
  // The footer's sum and count stand alone under their column; everything else says what it is.
  if (AIsFooter && (AKind == skSum || AKind == skCount)) prefix.clear();
  // Decided before the value type is looked at, since a count of currency or date values is still
  // a whole number.
  if (AKind == skCount) return prefix + "0";
  if ((AValueType & varTypeMask) == varCurrency) {
    std::string number = cxMakeCurrencyDisplayFormat();
    // The currency pattern is put into both the positive and the negative section, each with its
    // own prefix.
    return replaceAll(prefix + "%s;" + prefix + "-%s", "%s", number);
  }
  // Dates are written after the prefix; a footer sum of dates has none.
  if (cxIsDateTimeVarType(AValueType & varTypeMask)) return prefix;
  // The part after the semicolon formats negative numbers and brings its own prefix and sign. A
  // group sum gets "SUM=0.00;SUM=-0.00", a footer sum "0.00;-0.00".
  return prefix + "0.00;" + prefix + "-0.00";
}

void TcxDataSummaryItems::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxDataSummaryItems*>(Source)) {
    // Holds back the update until the items and the event handlers are both copied, so no
    // calculation runs with new items and old handlers.
    UpdateLock<TCollection> lock(this);
    TCollection::Assign(Source);
    CopyEventHandlers(source);
    return;
  }
  TCollection::Assign(Source);
}

Integer TcxDataSummaryItems::IndexOfItemLink(TObject* AItemLink) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->ItemLink() == AItemLink) return i;
  return -1;
}

// An update that names an item changes its text alone; one without an item, as after a change of
// kind or field, makes the summary recalculate.
void TcxDataSummaryItems::Update(TCollectionItem* Item) {
  if (FSummary) FSummary->Changed(Item != nullptr);
}

RTL_BEGIN_CLASS(TcxDataGroupSummaryItems)
  using T = TcxDataGroupSummaryItems;
  b.Property("BeginText", &T::BeginText, &T::SetBeginText).Stored(&T::IsBeginTextStored);
  b.Property("EndText", &T::EndText, &T::SetEndText).Stored(&T::IsEndTextStored);
  b.Property("Separator", &T::Separator, &T::SetSeparator).Stored(&T::IsSeparatorStored);
RTL_END_CLASS

void TcxDataGroupSummaryItems::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxDataGroupSummaryItems*>(Source)) {
    UpdateLock<TCollection> lock(this);
    TcxDataSummaryItems::Assign(Source);
    SetBeginText(source->BeginText());
    SetEndText(source->EndText());
    SetSeparator(source->Separator());
    return;
  }
  TcxDataSummaryItems::Assign(Source);
}

// Joins the texts of the items placed in the group row. With the separator ";" the parts
// "MIN=1.00" and "COUNT=2" become "MIN=1.00; COUNT=2", and the begin and end texts go around the
// whole.
std::string TcxDataGroupSummaryItems::FormatGroupText(const Variant& AValues) {
  std::string text;
  bool first = true;
  for (Integer i = 0; i < Count(); ++i) {
    TcxDataSummaryItem* item = Items(i);
    // Footer items are skipped but still use up an index, because the value array holds one entry
    // for every item of the collection.
    if (item->Position() != spGroup) continue;
    // The array may be shorter than the collection if items were added since the last calculation;
    // such items get Null.
    Variant value = Summary() && Summary()->IsValueIndexValid(AValues, i) ? AValues[i] : Null();
    std::string part = item->FormatValue(value, false);
    if (first) text = part;
    else text += FSeparator + " " + part;
    first = false;
  }
  // The begin and end texts are left out when there is nothing to enclose.
  if (!text.empty()) text = FBeginText + text + FEndText;
  return text;
}

void TcxDataGroupSummaryItems::SetBeginText(const std::string& Value) {
  if (FBeginText == Value) return;
  FBeginText = Value;
  // The values stay valid, so a text-only change is enough here and in the two setters below.
  if (Summary()) Summary()->Changed(true);
}

void TcxDataGroupSummaryItems::SetEndText(const std::string& Value) {
  if (FEndText == Value) return;
  FEndText = Value;
  if (Summary()) Summary()->Changed(true);
}

void TcxDataGroupSummaryItems::SetSeparator(const std::string& Value) {
  if (FSeparator == Value) return;
  FSeparator = Value;
  if (Summary()) Summary()->Changed(true);
}

// --- Summary groups and their links

TcxDataSummaryGroup* TcxDataSummaryGroupItemLink::SummaryGroup() const {
  auto* links = dynamic_cast<TcxDataSummaryGroupItemLinks*>(Collection());
  return links ? links->SummaryGroup() : nullptr;
}

TcxCustomDataController* TcxDataSummaryGroupItemLink::GetDataController() {
  TcxDataSummaryGroup* group = SummaryGroup();
  TcxDataSummary* summary = group ? group->Summary() : nullptr;
  return summary ? summary->DataController() : nullptr;
}

void TcxDataSummaryGroupItemLink::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataSummaryGroupItemLink*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  SetItemLink(mappedItemLink(source));
}

// Keeps a field bound to one link across all groups of the summary, so that a grouping level finds
// one set of items. Binding a link in a second group to a field that the first group already
// serves empties the first group's link.
void TcxDataSummaryGroupItemLink::BeforeItemLinkChange(TcxCustomDataField* AField) {
  TcxDataSummaryGroup* own = SummaryGroup();
  TcxDataSummary* summary = own ? own->Summary() : nullptr;
  // Clearing a link takes nothing from the others. Without this test a null field would match
  // every unbound link.
  if (!summary || !AField) return;
  TcxDataSummaryGroups* groups = summary->SummaryGroups();
  for (Integer g = 0; g < groups->Count(); ++g) {
    TcxDataSummaryGroupItemLinks* links = groups->Items(g)->Links();
    for (Integer i = 0; i < links->Count(); ++i) {
      TcxDataSummaryGroupItemLink* link = links->Items(i);
      if (link != this && link->Field() == AField) {
        link->setField(nullptr);
        // Tells the other link's collection, which may belong to another group, that its binding
        // is gone.
        link->Changed(true);
      }
    }
  }
}

TPersistent* TcxDataSummaryGroupItemLinks::GetOwner() { return FSummaryGroup; }

Integer TcxDataSummaryGroupItemLinks::IndexOfItemLink(TObject* AItemLink) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->ItemLink() == AItemLink) return i;
  return -1;
}

void TcxDataSummaryGroupItemLinks::Update(TCollectionItem*) {
  // Which items serve which level depends on the links: always a recalculation.
  if (TcxDataSummary* summary = FSummaryGroup ? FSummaryGroup->Summary() : nullptr) summary->Changed(false);
}

RTL_BEGIN_CLASS(TcxDataSummaryGroup)
  using T = TcxDataSummaryGroup;
  b.Property("Links", &T::Links, &T::SetLinks);
  b.Property("SummaryItems", &T::SummaryItems, &T::SetSummaryItems);
RTL_END_CLASS

TcxDataSummaryGroup::~TcxDataSummaryGroup() {
  FLinks.reset();
  FSummaryItems.reset();
}

TcxDataSummaryGroups* TcxDataSummaryGroup::SummaryGroups() const {
  return dynamic_cast<TcxDataSummaryGroups*>(Collection());
}

TcxDataSummary* TcxDataSummaryGroup::Summary() const {
  TcxDataSummaryGroups* groups = SummaryGroups();
  return groups ? groups->Summary() : nullptr;
}

// Builds both parts on first access. The classes of the links and items come from the controller,
// which is reached through the owning collection, so a group outside a summary cannot have parts
// and throws.
void TcxDataSummaryGroup::createParts() {
  if (FLinks) return;
  TcxDataSummary* summary = Summary();
  if (!summary) throw EcxInvalidDataControllerOperation("Summary group outside a summary");
  TcxCustomDataController* dc = summary->DataController();
  FLinks.reset(New<TcxDataSummaryGroupItemLinks>(this, dc->GetSummaryGroupItemLinkClass()));
  FSummaryItems.reset(New<TcxDataGroupSummaryItems>(summary, dc->GetSummaryItemClass(), this));
}

TcxDataSummaryGroupItemLinks* TcxDataSummaryGroup::Links() {
  createParts();
  return FLinks.get();
}

TcxDataGroupSummaryItems* TcxDataSummaryGroup::SummaryItems() {
  createParts();
  return FSummaryItems.get();
}

void TcxDataSummaryGroup::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataSummaryGroup*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // Links and items are replaced under one lock on the groups collection. The accessors used here
  // create missing parts on either side, so both groups must belong to a summary.
  UpdateLock<TCollection> lock(Collection());
  Links()->Assign(source->Links());
  SummaryItems()->Assign(source->SummaryItems());
}

TcxDataSummaryGroups::TcxDataSummaryGroups(TcxDataSummary* ASummary)
    : TCollection(TcxDataSummaryGroup::StaticClass()), FSummary(ASummary) {}

TPersistent* TcxDataSummaryGroups::GetOwner() { return FSummary; }

TcxDataSummaryGroup* TcxDataSummaryGroups::FindByItemLink(TObject* AItemLink) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Links()->IndexOfItemLink(AItemLink) != -1) return Items(i);
  return nullptr;
}

void TcxDataSummaryGroups::Update(TCollectionItem*) {
  // Adding, removing or changing a group can give a level other items, so the values have to be
  // calculated anew.
  if (FSummary) FSummary->Changed(false);
}

// --- The summary

RTL_BEGIN_CLASS(TcxDataSummary)
  using T = TcxDataSummary;
  b.Property("DefaultGroupSummaryItems", &T::DefaultGroupSummaryItems, &T::SetDefaultGroupSummaryItems);
  b.Property("FooterSummaryItems", &T::FooterSummaryItems, &T::SetFooterSummaryItems);
  b.Property("SummaryGroups", &T::SummaryGroups, &T::SetSummaryGroups);
  b.Property("Options", &T::Options, &T::SetOptions).Default(TcxSummaryOptions{});
  b.Property("OnAfterSummary", &T::OnAfterSummary, &T::SetOnAfterSummary);
RTL_END_CLASS

TcxDataSummary::TcxDataSummary(TcxCustomDataController* ADataController) : FDataController(ADataController) {
  // The item class comes from the controller, which must therefore be given and able to answer
  // before the summary is built.
  FDefaultGroupSummaryItems.reset(
      New<TcxDataGroupSummaryItems>(this, ADataController->GetSummaryItemClass(), this));
  FFooterSummaryItems.reset(New<TcxDataFooterSummaryItems>(this, ADataController->GetSummaryItemClass()));
  FSummaryGroups.reset(New<TcxDataSummaryGroups>(this));
}

void TcxDataSummary::BeforeDestruction() {
  // Set first, so that changes reported by the collections during teardown stop in Changed and do
  // not reach the controller.
  FDestroying = true;
  inherited::BeforeDestruction();
}

TcxDataSummary::~TcxDataSummary() {
  FDestroying = true;
  // The collections report to this summary, so they are freed while it and FDestroying still
  // exist.
  FSummaryGroups.reset();
  FFooterSummaryItems.reset();
  FDefaultGroupSummaryItems.reset();
}

TPersistent* TcxDataSummary::GetOwner() { return FDataController; }

void TcxDataSummary::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataSummary*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // Lets the items, groups, options and handlers all arrive before one change is reported when the
  // lock ends.
  UpdateLock<TcxDataSummary> lock(this);
  FDefaultGroupSummaryItems->Assign(source->DefaultGroupSummaryItems());
  FFooterSummaryItems->Assign(source->FooterSummaryItems());
  FSummaryGroups->Assign(source->SummaryGroups());
  SetOptions(source->Options());
  CopyEventHandlers(source);
}

// Locks the controller together with the summary; each call needs one EndUpdate or CancelUpdate.
void TcxDataSummary::BeginUpdate() {
  FDataController->BeginUpdate();
  ++FLockCount;
}

void TcxDataSummary::EndUpdate() {
  // The controller's bracket closes however the change report ends.
  ScopeExit closeController([this] { FDataController->EndUpdate(); });
  // Lowered before the report, because Changed is silent while the count is not zero. With two
  // nested locks the inner call gets to 1 and reports nothing, and the outer one gets to 0 and
  // reports. The controller is still locked at that point.
  --FLockCount;
  Changed(false);
}

// Closes the bracket without reporting. The count drops last, so a change that arrives while the
// controller's lock ends is still held back.
void TcxDataSummary::CancelUpdate() {
  FDataController->EndUpdate();
  --FLockCount;
}

void TcxDataSummary::Changed(bool ATextOnly) {
  // Changes are dropped, not queued: during destruction, inside a lock whose EndUpdate will
  // report, and while OnAfterSummary runs, where a handler that alters the summary would otherwise
  // start the calculation again.
  if (FDestroying || FLockCount != 0 || FInAfterSummary) return;
  NotifySummaryChanged(ATextOnly);
}

void TcxDataSummary::NotifySummaryChanged(bool ATextOnly) {
  // Without an info object there are no calculated values to refresh.
  if (TcxCustomDataControllerInfo* info = FDataController->DataControllerInfo()) info->SummaryChanged(ATextOnly);
}

void TcxDataSummary::SetOptions(const TcxSummaryOptions& Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  Changed(false);
}

// Unbinds the footer items, default items, group items and links that still point to the field, so
// that none keeps a pointer to a field that is going away.
void TcxDataSummary::FieldRemoved(TcxCustomDataField* AField) {
  // Items and links are bound to the fields of view items; an internal field (a key, or a
  // summary item's own field) is bound by none of them.
  if (AField->IsInternal()) return;
  bool unbound = false;
  auto unbindItems = [&](TcxDataSummaryItems* AItems) {
    for (Integer i = 0; i < AItems->Count(); ++i)
      if (AItems->Items(i)->Field() == AField) {
        AItems->Items(i)->setField(nullptr);
        unbound = true;
      }
  };
  BeginUpdate();
  // The flag is captured by reference and read on leaving, after all the unbinding. If nothing was
  // bound to the field, the lock is cancelled and no recalculation is asked for.
  ScopeExit close([&] {
    if (unbound) EndUpdate();
    else CancelUpdate();
  });
  unbindItems(FFooterSummaryItems.get());
  unbindItems(FDefaultGroupSummaryItems.get());
  for (Integer g = 0; g < FSummaryGroups->Count(); ++g) {
    TcxDataSummaryGroup* group = FSummaryGroups->Items(g);
    unbindItems(group->SummaryItems());
    TcxDataSummaryGroupItemLinks* links = group->Links();
    for (Integer i = 0; i < links->Count(); ++i)
      if (links->Items(i)->Field() == AField) {
        links->Items(i)->setField(nullptr);
        unbound = true;
      }
  }
}

TClass TcxDataSummary::GetSummaryGroupItemLinkClass() { return FDataController->GetSummaryGroupItemLinkClass(); }
TClass TcxDataSummary::GetSummaryItemClass() { return FDataController->GetSummaryItemClass(); }

// Both bounds are inclusive. A value that is not an array, such as the Empty one of a group
// without results, has no valid index.
bool TcxDataSummary::IsValueIndexValid(const Variant& AValues, Integer AIndex) const {
  return VarIsArray(AValues) && AIndex >= VarArrayLowBound(AValues, 1) && AIndex <= VarArrayHighBound(AValues, 1);
}

// --- Calculation

void TcxDataSummary::Calculate() {
  // With a custom summary the stored values stay untouched, and OnAfterSummary is not raised from
  // here.
  if (FCustomSummary) return;
  CalculateFooterSummary();
  CalculateGroupSummaries();
  DoAfterSummary();
}

void TcxDataSummary::InitSummaryValues(TcxDataSummaryItems* AItems, TcxDataSummaryValues& AValues,
                                       TcxDataSummaryCountValues& ACounts) {
  // Empty means that no value has been added yet, which is distinct from Null. AddRecordToSummary
  // uses it to find the first value, and FinishSummaryValues to find items that got none.
  AValues.assign(static_cast<size_t>(AItems->Count()), Variant());
  ACounts.assign(static_cast<size_t>(AItems->Count()), 0);
}

void TcxDataSummary::CalculateFooterSummary() {
  TcxDataSummaryValues values;
  TcxDataSummaryCountValues counts;
  InitSummaryValues(FFooterSummaryItems.get(), values, counts);
  // Grid mode passes over the records, but the finishing step still runs: a count on a bound item
  // becomes 0, the other kinds Null.
  if (!FDataController->IsGridMode())
    SummarizeRecords(0, FDataController->GetFilteredRecordCount() - 1, FFooterSummaryItems.get(), values, counts);
  FFooterValues = FinishSummaryValues(FFooterSummaryItems.get(), values, counts);
}

// Walks the whole group list once for each level. It relies on parents standing before their
// children: a group of the level opens a new sum, and the deepest groups after it feed in their
// records. For A, A1, A2, B, B1, the level 0 pass sums A1 and A2 into A, stores A on reaching B,
// and then sums B1 into B.
void TcxDataSummary::CalculateGroupSummaries() {
  TcxDataGroups* groups = FDataController->DataControllerInfo()->GroupTree();
  Integer levelCount = FDataController->Groups()->GetGroupingItemCount();
  if (groups->Count() == 0) return;
  Integer deepest = groups->DeepestLevel();
  for (Integer level = 0; level < levelCount && level <= deepest; ++level) {
    TcxDataGroupSummaryItems* items = GetGroupSummaryItems(level);
    if (!items) continue;
    TcxDataSummaryValues values;
    TcxDataSummaryCountValues counts;
    Integer current = -1;
    // Closes the group whose sum is open, if there is one. It has to run before current moves on
    // and the running values are reset.
    auto store = [&] {
      if (current == -1) return;
      TcxDataSummaryValues finished = FinishSummaryValues(items, values, counts);
      // A group gets an array with one value for each item, in item order. Without items it stays
      // Empty, which the text methods take as nothing to show.
      groups->Items[static_cast<size_t>(current)].Value = finished.empty() ? Variant() : VarArrayOf(finished);
    };
    for (Integer g = 0; g < groups->Count(); ++g) {
      const TcxDataGroupInfo& group = groups->Items[static_cast<size_t>(g)];
      if (group.Level == level) {
        store();
        current = g;
        InitSummaryValues(items, values, counts);
      }
      // Record ranges are taken from the deepest level alone; adding those of the parents too
      // would count records twice. At the deepest level itself a group is opened and summed in the
      // same step.
      if (group.Level == deepest && current != -1)
        SummarizeRecords(group.FirstIndex, group.LastIndex, items, values, counts);
    }
    // No further group of this level follows the last one, so it has to be stored here.
    store();
  }
}

// Turns a position among the filtered records into a record index. Under soSelectedRecords an
// unselected record gives -1, which SummarizeRecords skips.
Integer TcxDataSummary::GetSummaryRecordIndex(Integer APosition) {
  Integer record = FDataController->GetFilteredRecordIndex(APosition);
  if (FOptions.Contains(soSelectedRecords) && !FDataController->GetSelection()->IsRecordSelected(record)) return -1;
  return record;
}

void TcxDataSummary::SummarizeRecords(Integer AFirst, Integer ALast, TcxDataSummaryItems* AItems,
                                      TcxDataSummaryValues& AValues, TcxDataSummaryCountValues& ACounts) {
  // The items looked up once for every record of the range (each look-up checks the item's class).
  std::vector<TcxDataSummaryItem*> items(static_cast<size_t>(AItems->Count()));
  for (size_t i = 0; i < items.size(); ++i) items[i] = AItems->Items(static_cast<Integer>(i));
  for (Integer position = AFirst; position <= ALast; ++position) {
    Integer record = GetSummaryRecordIndex(position);
    if (record == -1) continue;
    // Items, values and counts share one index, so the item list must not change between
    // InitSummaryValues and this loop.
    for (size_t i = 0; i < items.size(); ++i) AddRecordToSummary(record, items[i], AValues[i], ACounts[i]);
  }
}

// Adds one record to an item's running value and count. Without soNullIgnore a Null adds nothing
// to the value but does raise the count: 10, Null, 20 average to 10, while with the option they
// average to 15.
void TcxDataSummary::AddRecordToSummary(Integer ARecordIndex, TcxDataSummaryItem* AItem, Variant& AValue,
                                        Integer& ACount) {
  TcxCustomDataField* field = AItem->GetDataField();
  // An unbound item takes part in nothing: no event, no value, no count.
  if (!field) return;
  TcxSummaryEventOutArguments out;
  FDataController->GetFieldValue(ARecordIndex, field, out.Value);
  TcxDataSummaryItems* items = AItem->SummaryItems();
  if (items && items->OnSummary()) {
    // The handler starts from the running value and count, and its results are kept even when it
    // sets Done, which skips the built-in step. It may also replace the record's value, which the
    // built-in step then uses.
    out.SummaryValue = AValue;
    out.CountValue = ACount;
    items->OnSummary()(items, TcxSummaryEventArguments{ARecordIndex, AItem}, out);
    AValue = out.SummaryValue;
    ACount = out.CountValue;
  }
  if (out.Done) return;
  TcxSummaryKind kind = AItem->Kind();
  const Variant& value = out.Value;
  // Tested after the event, so an item of kind skNone can still be calculated wholly by the
  // handler.
  if (kind == skNone || (FOptions.Contains(soNullIgnore) && VarIsNull(value))) return;
  if (VarIsEmpty(AValue)) {
    // The first value starts the running one; a leading Null is skipped by minimum and
    // maximum, and starts a sum or an average at zero.
    if (kind != skCount && !(VarIsNull(value) && (kind == skMin || kind == skMax))) {
      AValue = value;
      if (VarIsNull(AValue) && (kind == skSum || kind == skAverage)) AValue = 0;
    }
  } else if (!VarIsNull(value) && !VarIsNull(AValue)) {
    switch (kind) {
      case skSum:
      case skAverage:
        AValue = AValue + value;
        break;
      case skMin:
        if (value < AValue) AValue = value;
        break;
      case skMax:
        if (value > AValue) AValue = value;
        break;
      default:
        break;
    }
  }
  ++ACount;
}

// Sums, minimums and maximums are complete as they stand. A count is written here from the
// counter, replacing the value, and an average has held its sum until now.
void TcxDataSummary::FinishSummaryValue(TcxDataSummaryItem* AItem, Variant& AValue, Integer ACount) {
  switch (AItem->Kind()) {
    case skCount:
      AValue = ACount;
      break;
    case skAverage:
      if (ACount > 0 && !VarIsNull(AValue)) {
        // The date type is noted before the division, whose result may be a plain number and is
        // turned back into a date.
        bool isDate = cxIsDateTimeVariant(AValue);
        AValue = AValue / Variant(ACount);
        if (isDate) AValue = VarFromDateTime(AValue.AsDouble());
      }
      break;
    default:
      break;
  }
}

TcxDataSummaryValues TcxDataSummary::FinishSummaryValues(TcxDataSummaryItems* AItems, TcxDataSummaryValues& AValues,
                                                         const TcxDataSummaryCountValues& ACounts) {
  for (Integer i = 0; i < AItems->Count(); ++i) {
    Variant& value = AValues[static_cast<size_t>(i)];
    // Nothing added is Null, also for an item bound to no field, whose text stays empty
    // rather than showing a zero nobody computed.
    if (VarIsEmpty(value)) value = Null();
    // Comes after the change to Null, so with no records a bound count becomes 0 while an average
    // stays Null and is not divided by zero.
    if (AItems->Items(i)->GetDataField())
      FinishSummaryValue(AItems->Items(i), value, ACounts[static_cast<size_t>(i)]);
  }
  return AValues;
}

void TcxDataSummary::DoAfterSummary() {
  if (!FOnAfterSummary) return;
  if (FDataController->IsLoading()) {
    // The handler is not run while data loads; the flag keeps the call for
    // FireDeferredAfterSummary.
    FAfterSummaryDeferred = true;
    return;
  }
  FAfterSummaryDeferred = false;
  if (FDataController->StructureChangePending()) return;
  // Puts the flag back even if the handler throws; otherwise Changed would stay silent for good.
  ScopedRestore<bool> guard(FInAfterSummary);
  FInAfterSummary = true;
  FOnAfterSummary(this);
}

void TcxDataSummary::FireDeferredAfterSummary() {
  // Goes through DoAfterSummary again, so a call made while data is still loading merely defers
  // once more.
  if (FAfterSummaryDeferred) DoAfterSummary();
}

// --- Values and texts

Variant TcxDataSummary::GetFooterSummaryValue(Integer AIndex) const {
  // Checked against the values of the last calculation, not the current items, so an item added
  // since then reads as Null.
  if (AIndex < 0 || AIndex >= static_cast<Integer>(FFooterValues.size())) return Null();
  return FFooterValues[static_cast<size_t>(AIndex)];
}

std::string TcxDataSummary::GetFooterSummaryText(Integer AIndex) {
  if (AIndex < 0 || AIndex >= FFooterSummaryItems->Count()) return std::string();
  return FFooterSummaryItems->Items(AIndex)->FormatValue(GetFooterSummaryValue(AIndex), true);
}

// Finds the items for a level through its grouping field: those of the first group with a link to
// that field, else the default ones. Null is returned only for a level that is not grouped.
TcxDataGroupSummaryItems* TcxDataSummary::GetGroupSummaryItems(Integer ALevel) {
  const auto& grouping = FDataController->DataControllerInfo()->GroupingFields();
  if (ALevel < 0 || ALevel >= static_cast<Integer>(grouping.size())) return nullptr;
  TcxCustomDataField* field = grouping[static_cast<size_t>(ALevel)].Field;
  for (Integer g = 0; g < FSummaryGroups->Count(); ++g) {
    TcxDataSummaryGroupItemLinks* links = FSummaryGroups->Items(g)->Links();
    for (Integer i = 0; i < links->Count(); ++i)
      if (links->Items(i)->Field() == field) return FSummaryGroups->Items(g)->SummaryItems();
  }
  return FDefaultGroupSummaryItems.get();
}

// Starts at the row's own group, or at the owner for a row that is not a group row, and climbs to
// ALevel. From a group at level 2, a request for level 0 climbs twice; from a group at level 0, a
// request for level 1 gives -1.
Integer TcxDataSummary::groupOfRowAtLevel(Integer ARowIndex, Integer ALevel) {
  TcxDataGroups* groups = FDataController->DataControllerInfo()->GroupTree();
  if (ARowIndex < 0 || ARowIndex >= FDataController->GetRowCount() || groups->Count() == 0) return -1;
  Integer owner = -1;
  Integer group = groups->FindGroupByRow(ARowIndex, owner);
  if (group == -1) group = owner;
  while (group != -1 && groups->Items[static_cast<size_t>(group)].Level > ALevel) group = groups->ParentOf(group);
  return group != -1 && groups->Items[static_cast<size_t>(group)].Level == ALevel ? group : -1;
}

std::string TcxDataSummary::GetGroupSummaryText(Integer ARowIndex) {
  TcxDataGroups* groups = FDataController->DataControllerInfo()->GroupTree();
  if (ARowIndex < 0 || ARowIndex >= FDataController->GetRowCount() || groups->Count() == 0) return std::string();
  Integer owner = -1;
  Integer group = groups->FindGroupByRow(ARowIndex, owner);
  // A row that is not a group row shows the summary of the group that owns it.
  if (group == -1) group = owner;
  if (group == -1) return std::string();
  const TcxDataGroupInfo& info = groups->Items[static_cast<size_t>(group)];
  TcxDataGroupSummaryItems* items = GetGroupSummaryItems(info.Level);
  // Empty means that no values have been stored for the group, so not even the begin and end texts
  // appear.
  if (!items || VarIsEmpty(info.Value)) return std::string();
  return items->FormatGroupText(info.Value);
}

std::string TcxDataSummary::GetGroupFooterSummaryText(Integer ARowIndex, Integer ALevel, Integer AIndex) {
  Integer group = groupOfRowAtLevel(ARowIndex, ALevel);
  TcxDataGroupSummaryItems* items = GetGroupSummaryItems(ALevel);
  if (group == -1 || !items || AIndex < 0 || AIndex >= items->Count()) return std::string();
  const Variant& values = FDataController->DataControllerInfo()->GroupTree()->Items[static_cast<size_t>(group)].Value;
  // The items may have grown since the values were stored, so the index is checked against the
  // array as well.
  if (!IsValueIndexValid(values, AIndex)) return std::string();
  // Formatted as a footer, so by default a sum or count appears without its prefix.
  return items->Items(AIndex)->FormatValue(values[AIndex], true);
}

// The result counts all items of the level, not just the footer ones, so it can be passed as
// AIndex to GetGroupFooterSummaryText.
Integer TcxDataSummary::IndexOfGroupFooterItem(Integer ALevel, TObject* AItemLink) {
  TcxDataGroupSummaryItems* items = GetGroupSummaryItems(ALevel);
  if (!items) return -1;
  for (Integer i = 0; i < items->Count(); ++i)
    if (items->Items(i)->Position() == spFooter && items->Items(i)->ItemLink() == AItemLink) return i;
  return -1;
}

// Returns the array of all item values of the group, indexed as its items are. Empty stands for a
// bad index as well as for a group without stored values.
Variant TcxDataSummary::GetGroupSummaryValues(Integer ADataGroupIndex) {
  TcxDataGroups* groups = FDataController->DataControllerInfo()->GroupTree();
  if (ADataGroupIndex < 0 || ADataGroupIndex >= groups->Count()) return Variant();
  return groups->Items[static_cast<size_t>(ADataGroupIndex)].Value;
}
