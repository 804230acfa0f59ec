// The colour combo box and the colour texts.
#include "cx/editors/choices/cxColorComboBox.h"

#include <algorithm>

#include "cx/editors/cxEditRepository.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"

namespace {

// Colors and Names are parallel lists: the entry at one index in both forms a pair. When a colour
// occurs under several names, the first one wins. AName is left untouched when nothing matches, so
// callers go by the result.
bool findName(const ColorList& AList, TColor AColor, std::string& AName) {
  for (size_t i = 0; i < AList.Colors.size(); ++i)
    if (AList.Colors[i] == AColor) {
      AName = AList.Names[i];
      return true;
    }
  return false;
}

// Folds only a to z, so the result does not depend on the locale and bytes above 127 must match
// exactly. "red" equals "Red", but not "Reddish", because both texts have to end at the same
// position.
bool sameAsciiText(const std::string& A, const char* B) {
  size_t i = 0;
  for (; i < A.size() && B[i]; ++i) {
    char a = A[i], b = B[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return i == A.size() && B[i] == '\0';
}

// Returns nullptr for a value with no prepared list, which SetPrepareInfo takes as nothing to add.
// The lists are not copied; the caller gets the address of the shared one.
const ColorList* preparedList(TcxColorPrepareList AList) {
  switch (AList) {
    case cxplVespra: return &vespraColorList();
    case cxplHTML4: return &html4ColorList();
    case cxplX11: return &x11ColorList();
    case cxplX11Ordered: return &x11OrderedColorList();
    default: return nullptr;
  }
}

// Edit values are stored as integers. VarToStr later turns them into decimal text, which
// cxTextToColor reads back through its integer branch.
Variant colorVariant(TColor AColor) { return Variant(static_cast<Integer>(AColor)); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Colour names and texts.

bool cxGetVespraColorName(TColor AColor, std::string& AName) { return findName(vespraColorList(), AColor, AName); }
bool cxGetHTML4ColorName(TColor AColor, std::string& AName) { return findName(html4ColorList(), AColor, AName); }
bool cxGetX11ColorName(TColor AColor, std::string& AName) { return findName(x11ColorList(), AColor, AName); }

// The integer format gives the TColor as it is, so a system colour keeps its own code. The other
// two formats resolve it to real channels first.
std::string cxColorValueToText(TColor AColor, TcxColorValueFormat AFormat) {
  if (AFormat == cxcvInteger) return IntToStr(static_cast<Integer>(AColor));
  const auto rgb = static_cast<uint32_t>(ColorToRGB(AColor));
  // A TColor keeps red in the low byte and blue in the third. 0x00FF8000 gives r = 0, g = 128 and
  // b = 255, so the text is "0080FF" in hexadecimal and "0.128.255" otherwise.
  const Integer r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  if (AFormat == cxcvHexadecimal) return IntToHex(r, 2) + IntToHex(g, 2) + IntToHex(b, 2);
  return IntToStr(r) + "." + IntToStr(g) + "." + IntToStr(b);
}

// ADescription counts only for cxncNone, where it is returned even if empty. Under the other
// conventions it is ignored: the colour's name in the chosen list is used, or its value as text
// when the list does not hold it.
std::string cxGetColorName(TColor AColor, const std::string& ADescription, TcxColorNamingConvention AConvention,
                           TcxColorValueFormat AFormat) {
  std::string name;
  bool found = false;
  switch (AConvention) {
    case cxncNone: return ADescription;
    case cxncVespra: found = cxGetVespraColorName(AColor, name); break;
    case cxncHTML4: found = cxGetHTML4ColorName(AColor, name); break;
    case cxncX11: found = cxGetX11ColorName(AColor, name); break;
  }
  return found ? name : cxColorValueToText(AColor, AFormat);
}

// Names are looked up in the Vespra list alone, whatever naming convention is in use, and then the
// text is tried as an integer. On failure the result is clNone and AOk is false; callers have to
// test AOk rather than the colour.
TColor cxTextToColor(const std::string& AText, bool& AOk) {
  const ColorList& list = vespraColorList();
  for (size_t i = 0; i < list.Names.size(); ++i)
    if (sameAsciiText(AText, list.Names[i])) {
      AOk = true;
      return list.Colors[i];
    }
  AOk = cxIsIntegerText(AText);
  return AOk ? static_cast<TColor>(cxTextToInteger(AText, false)) : clNone;
}

// ---------------------------------------------------------------------------------------
// Items.

RTL_BEGIN_CLASS(TcxColorComboBoxItem)
  using T = TcxColorComboBoxItem;
  PUBLISH(Color);
  PUBLISH(Description);
RTL_END_CLASS

void TcxColorComboBoxItem::Assign(TPersistent* Source) {
  // A source of another class goes to the base method. The custom flag is copied straight into the
  // field, ahead of the setters, so it is already right when their change notices go out.
  auto* source = dynamic_cast<TcxColorComboBoxItem*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  FIsCustomColor = source->IsCustomColor();
  SetColor(source->Color());
  SetDescription(source->Description());
}

void TcxColorComboBoxItem::SetColor(TColor Value) {
  // An equal value returns early, so assigning the same colour again causes no change notice and
  // no repaint.
  if (Value == FColor) return;
  FColor = Value;
  Changed(false);
}

void TcxColorComboBoxItem::SetDescription(const std::string& Value) {
  if (Value == FDescription) return;
  FDescription = Value;
  Changed(false);
}

RTL_IMPLEMENT_CLASS(TcxColorComboBoxItems)

void TcxColorComboBoxItems::Update(TCollectionItem*) {
  // Both the colour list and the recently used list are owned by the properties, so a change in
  // either arrives here and is passed on as a change of the properties. Work that must stay silent
  // sets FSuppressChanged there first.
  if (auto* properties = dynamic_cast<TcxCustomColorComboBoxProperties*>(GetOwner())) properties->Changed();
}

TcxColorComboBoxItem* TcxColorComboBoxItems::FindColorItem(TColor AColor) {
  const Integer index = IndexOfColor(AColor);
  return index < 0 ? nullptr : Items(index);
}

// Appends at the end under the rules of InsertColor, including the nullptr result for a colour
// that is already present.
TcxColorComboBoxItem* TcxColorComboBoxItems::AddColor(TColor AColor, const std::string& ADescription) {
  return InsertColor(Count(), AColor, ADescription);
}

TcxColorComboBoxItem* TcxColorComboBoxItems::InsertColor(Integer AIndex, TColor AColor,
                                                         const std::string& ADescription) {
  // A colour acts as the key of the collection: a second entry would never be found, since
  // IndexOfColor stops at the first. Callers must therefore expect nullptr.
  if (IndexOfColor(AColor) >= 0) return nullptr;
  UpdateLock<TCollection> update(this);
  TcxColorComboBoxItem* item = Insert(AIndex);
  item->SetColor(AColor);
  item->SetDescription(ADescription);
  // New entries count as custom, which makes writeItems save them. SetPrepareInfo clears the flag
  // again for the entries it adds itself.
  item->SetIsCustomColor(true);
  return item;
}

void TcxColorComboBoxItems::Move(Integer AFromIndex, Integer AToIndex) {
  if (AFromIndex == AToIndex) return;
  UpdateLock<TCollection> update(this);
  // The pointer is taken before the insertion, because the index may no longer be right
  // afterwards. For a move from 3 to 0, the copy goes in at 0, the original slides to 4, and
  // deleting it through the pointer closes the gap.
  TcxColorComboBoxItem* source = Items(AFromIndex);
  // Insert is used directly because InsertColor would refuse the colour: for a moment the
  // collection holds it twice.
  TcxColorComboBoxItem* copy = Insert(AToIndex);
  copy->Assign(source);
  delete source;
}

void TcxColorComboBoxItems::ClearNonCustom() {
  UpdateLock<TCollection> update(this);
  // Runs from the end so that a deletion shifts only entries that have already been visited.
  for (Integer i = Count() - 1; i >= 0; --i)
    if (!Items(i)->IsCustomColor()) Delete(i);
}

// Compares raw TColor values. A system colour and the RGB colour it currently resolves to are two
// different entries.
Integer TcxColorComboBoxItems::IndexOfColor(TColor AColor) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Color() == AColor) return i;
  return -1;
}

// Any index outside the list, including -1, gives ADefault, so callers need no range check of
// their own.
TColor TcxColorComboBoxItems::GetColorByIndex(Integer AIndex, TColor ADefault) const {
  return AIndex >= 0 && AIndex < Count() ? Items(AIndex)->Color() : ADefault;
}

// ---------------------------------------------------------------------------------------
// Properties.

RTL_IMPLEMENT_CLASS(TcxCustomColorComboBoxProperties)

TcxCustomColorComboBoxProperties::TcxCustomColorComboBoxProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner),
      FItems(std::make_unique<TcxColorComboBoxItems>(this)),
      FMRUColors(std::make_unique<TcxColorComboBoxItems>(this)) {
  UpdateLock lock(this);  // one change notice for the whole work
  SetDropDownListStyle(lsFixedList);
  auto* ellipsis = static_cast<TcxEditButton*>(Buttons()->Add());
  MoveDropDownButton(SelectColorButtonIndex);
  ellipsis->SetKind(bkEllipsis);
  ellipsis->SetDefault(false);
  // The button stays hidden until SetAllowSelectColor(true) shows it.
  ellipsis->SetVisible(false);
}

TcxCustomColorComboBoxProperties::~TcxCustomColorComboBoxProperties() {
  // The collections tell their owner of their items' removal: nothing is to be announced.
  FSuppressChanged = true;
  // Both collections are released in the body, while the flag set above and the rest of the object
  // still exist, because their removal notices come back to Changed.
  FMRUColors.reset();
  FItems.reset();
}

TClass TcxCustomColorComboBoxProperties::GetEditClass() { return TcxColorComboBox::StaticClass(); }
TClass TcxCustomColorComboBoxProperties::GetLookupDataClass() { return TcxColorComboBoxLookupData::StaticClass(); }
TClass TcxCustomColorComboBoxProperties::GetPopupWindowClass() { return TcxColorComboBoxPopupWindow::StaticClass(); }
TClass TcxCustomColorComboBoxProperties::GetViewDataClass() { return TcxCustomColorComboBoxViewData::StaticClass(); }
// The view data casts its view info to TcxCustomColorComboBoxViewInfo with static_cast. A derived
// properties class that names another view info class here must therefore pick one derived from
// it.
TClass TcxCustomColorComboBoxProperties::GetViewInfoClass() { return TcxCustomColorComboBoxViewInfo::StaticClass(); }

TcxEditSupportedOperations TcxCustomColorComboBoxProperties::GetCapabilities() {
  // 412 is 396 with the bit 16 added, so having a button changes exactly one flag. The bit 32 is
  // in neither number and comes in only when descriptions are shown.
  TcxEditSupportedOperations result = Buttons()->Count() > 0 ? 412 : 396;
  if (FShowDescriptions) result |= 32;
  return result;
}

// While FSuppressChanged is set, the notice is dropped, not postponed; whoever sets the flag has
// to call Changed afterwards if one is needed. FApplyingKinds keeps a notice raised from within
// applyButtonKinds from starting that method again.
void TcxCustomColorComboBoxProperties::Changed() {
  if (FSuppressChanged) return;
  if (!FApplyingKinds) {
    ScopedRestore<bool> guard(FApplyingKinds);
    FApplyingKinds = true;
    applyButtonKinds();
  }
  TcxCustomComboBoxProperties::Changed();
}

// The button's kind follows from its state: a non-empty glyph wins, then the ellipsis if colours
// may be selected, else the down arrow. The editor's PropertiesChanged applies the same rule to
// its active properties, so the two have to be changed together.
void TcxCustomColorComboBoxProperties::applyButtonKinds() {
  const Integer index = FAllowSelectColor ? SelectColorButtonIndex : 0;
  if (index >= Buttons()->Count()) return;
  TcxEditButton* button = Buttons()->GetItem(index);
  const bool hasGlyph = button->HasGlyph() && !button->GetGlyph()->Empty();
  button->SetKind(hasGlyph ? bkGlyph : FAllowSelectColor ? bkEllipsis : bkDown);
}

void TcxCustomColorComboBoxProperties::SetAllowSelectColor(bool Value) {
  if (Value == FAllowSelectColor) return;
  UpdateLock lock(this);  // one change notice for the whole work
  FAllowSelectColor = Value;
  // The count is tested first because the button collection may hold too few buttons for this
  // index.
  if (Buttons()->Count() > SelectColorButtonIndex) Buttons()->GetItem(SelectColorButtonIndex)->SetVisible(Value);
  MoveDropDownButton(Value ? SelectColorButtonIndex : 0);
  Changed();
}

// Copies the contents into the collection owned here; Value stays with the caller.
void TcxCustomColorComboBoxProperties::SetItems(TcxColorComboBoxItems* Value) {
  FItems->Assign(Value);
  Changed();
}

void TcxCustomColorComboBoxProperties::SetMaxMRUColors(Byte Value) {
  if (Value == FMaxMRUColors) return;
  const bool smaller = Value < FMaxMRUColors;
  FMaxMRUColors = Value;
  // A higher limit alters no entry on display, so only a lower one trims the list and sends a
  // notice.
  if (!smaller) return;
  trimMRUColors();
  Changed();
}

// The text is kept even if no list belongs to the current FPrepareList. That setting is read only
// at this moment, so it has to be in place before this call for its colours to be added.
void TcxCustomColorComboBoxProperties::SetPrepareInfo(const std::string& Value) {
  FPrepareInfo = Value;
  const ColorList* list = preparedList(FPrepareList);
  if (!list) return;
  UpdateLock<TCollection> update(FItems.get());
  // AddColor returns nullptr for a colour already in the list, so an existing entry keeps its
  // description and its custom flag. Entries added here are marked as not custom, since they can
  // be rebuilt from the prepared list and need no saving.
  for (size_t i = 0; i < list->Colors.size(); ++i)
    if (TcxColorComboBoxItem* item = FItems->AddColor(list->Colors[i], list->Names[i])) item->SetIsCustomColor(false);
}

void TcxCustomColorComboBoxProperties::trimMRUColors() {
  UpdateLock<TCollection> update(FMRUColors.get());
  // Equivalent to Count > FMaxMRUColors. With a limit of 3 and 5 entries, the ones at 4 and 3 go
  // and three remain. Entries leave from the end because new ones come in at 0, and the event
  // fires once for each one removed.
  while (FMRUColors->Count() > 0 && FMRUColors->Count() - 1 >= FMaxMRUColors) {
    FMRUColors->Delete(FMRUColors->Count() - 1);
    if (FOnDeletedMRUColor) FOnDeletedMRUColor(this);
  }
}

// Brings a colour to the front of the recently used list and tells what happened. mcaNone means
// that nothing changed: the limit is 0, the colour is first already, or it is not in the main
// list.
TcxMRUColorAction TcxCustomColorComboBoxProperties::AddMRUColor(TColor AColor) {
  if (FMaxMRUColors == 0) return mcaNone;
  const Integer mruIndex = FMRUColors->IndexOfColor(AColor);
  if (mruIndex == 0) return mcaNone;
  if (mruIndex > 0) {
    FMRUColors->Move(mruIndex, 0);
    if (FOnAddedMRUColor) FOnAddedMRUColor(this);
    return mcaMoved;
  }
  // Only colours of the main list are taken, as the recent entry copies its description from
  // there.
  TcxColorComboBoxItem* item = FItems->FindColorItem(AColor);
  if (!item) return mcaNone;
  {
    ScopedRestore<bool> suppress(FSuppressChanged);
    // Insertion and trimming run without notices; the caller learns of them from the events and
    // the result. The new entry survives the trimming even with a limit of 1, because it stands at
    // index 0.
    FSuppressChanged = true;
    FMRUColors->InsertColor(0, AColor, item->Description());
    trimMRUColors();
  }
  if (FOnAddedMRUColor) FOnAddedMRUColor(this);
  return mcaAdded;
}

// The colour must be in both lists, otherwise nothing is done. Only the recent entry is removed;
// the main list keeps the colour.
TcxMRUColorAction TcxCustomColorComboBoxProperties::DeleteMRUColor(TColor AColor) {
  const Integer mruIndex = FMRUColors->IndexOfColor(AColor);
  if (FItems->IndexOfColor(AColor) < 0 || mruIndex < 0) return mcaNone;
  {
    ScopedRestore<bool> suppress(FSuppressChanged);
    FSuppressChanged = true;
    FMRUColors->Delete(mruIndex);
  }
  if (FOnDeletedMRUColor) FOnDeletedMRUColor(this);
  return mcaDeleted;
}

void TcxCustomColorComboBoxProperties::ClearMRUColors() {
  {
    ScopedRestore<bool> suppress(FSuppressChanged);
    FSuppressChanged = true;
    FMRUColors->Clear();
  }
  // Has to stay outside the block above: as long as FSuppressChanged is set, Changed returns at
  // once and the single notice for the whole clearing would be lost.
  Changed();
}

// AColor comes in with a usable colour and keeps it when no handler is assigned.
void TcxCustomColorComboBoxProperties::DoGetDefaultColor(TColor& AColor) {
  if (FOnGetDefaultColor) FOnGetDefaultColor(this, AColor);
}

// Gives the row in the drop-down, where the recent colours come first and the main list follows.
// With 2 recent colours, the main entry 5 is row 7. A colour in both lists is reported at its
// recent row.
Integer TcxCustomColorComboBoxProperties::IndexOfColor(TColor AColor) const {
  const Integer mruIndex = FMRUColors->IndexOfColor(AColor);
  if (mruIndex >= 0) return mruIndex;
  const Integer itemIndex = FItems->IndexOfColor(AColor);
  return itemIndex >= 0 ? FMRUColors->Count() + itemIndex : -1;
}

// Inverse of IndexOfColor: with 2 recent colours, row 7 leads to main entry 5. A negative row or
// one past the end gives FDefaultColor.
TColor TcxCustomColorComboBoxProperties::colorOfIndex(Integer AIndex) const {
  if (AIndex < 0) return FDefaultColor;
  const Integer m = FMRUColors->Count();
  if (AIndex < m) return FMRUColors->Items(AIndex)->Color();
  return FItems->GetColorByIndex(AIndex - m, FDefaultColor);
}

// Uses the same row numbering as colorOfIndex, but returns nullptr when there is no such row. The
// item belongs to its collection and may not be deleted by the caller.
TcxColorComboBoxItem* TcxCustomColorComboBoxProperties::itemOfIndex(Integer AIndex) const {
  if (AIndex < 0) return nullptr;
  const Integer m = FMRUColors->Count();
  if (AIndex < m) return FMRUColors->Items(AIndex);
  return AIndex - m < FItems->Count() ? FItems->Items(AIndex - m) : nullptr;
}

// The handler gets a working copy of the text and has the last word on it; without a handler the
// text passes through unchanged.
std::string TcxCustomColorComboBoxProperties::namingText(TColor AColor, std::string AText) {
  if (FOnNamingConvention) FOnNamingConvention(this, AColor, AText);
  return AText;
}

// Empty when descriptions are off. A row that does not exist, such as -1, yields the default
// description, which also goes through the naming event.
std::string TcxCustomColorComboBoxProperties::descriptionOfIndex(Integer AIndex) {
  if (!FShowDescriptions) return std::string();
  TcxColorComboBoxItem* item = itemOfIndex(AIndex);
  if (!item) return namingText(FDefaultColor, FDefaultDescription);
  return namingText(item->Color(),
                    cxGetColorName(item->Color(), item->Description(), FNamingConvention, FColorValueFormat));
}

Integer TcxCustomColorComboBoxProperties::indexOfValue(const Variant& AValue) const {
  if (cxVarIsBlank(AValue)) return -1;
  bool ok = false;
  // The value is read as text, so a number and a Vespra name both work. A blank value, unreadable
  // text and a colour outside both lists all end as -1.
  const TColor color = cxTextToColor(VarToStr(AValue), ok);
  return ok ? IndexOfColor(color) : -1;
}

// Finds the text, and where needed the colour, for an edit value. The first branch leaves AColor
// as it was passed in, which is why callers preset it with the default colour.
void TcxCustomColorComboBoxProperties::describeValue(const Variant& AValue, TColor& AColor, std::string& AText) {
  const Integer index = indexOfValue(AValue);
  // In the pure list style a non-blank value without a row shows the default description. In the
  // edit style it goes on below, where a readable colour is named although no row holds it.
  if (!cxVarIsBlank(AValue) && (index != -1 || FColorComboStyle == cxccsComboList)) {
    AText = descriptionOfIndex(index);
    return;
  }
  bool ok = false;
  const TColor color = cxVarIsBlank(AValue) ? clNone : cxTextToColor(VarToStr(AValue), ok);
  // A blank value never sets ok, so it takes the default colour and description.
  if (ok) {
    AColor = color;
    AText = namingText(color, cxGetColorName(color, std::string(), FNamingConvention, FColorValueFormat));
  } else {
    AColor = FDefaultColor;
    AText = FDefaultDescription;
  }
}

// Settles what the box shows in three cases: an existing row gives its own colour, an unmatched
// value in the pure list style gives the default colour, and the rest is left to describeValue,
// which replaces the text set here.
void TcxCustomColorComboBoxProperties::drawInfo(Integer AIndex, const Variant& AValue, TColor& AColor,
                                                std::string& AText, bool& AHasItem) {
  AHasItem = AIndex != -1;
  AText = descriptionOfIndex(AIndex);
  if (AIndex != -1) {
    AColor = colorOfIndex(AIndex);
  } else if (FColorComboStyle == cxccsComboList && !cxVarIsBlank(AValue)) {
    AColor = FDefaultColor;
  } else {
    describeValue(AValue, AColor, AText);
  }
}

void TcxCustomColorComboBoxProperties::GetDisplayText(const Variant& AEditValue, std::string& AText) {
  AText.clear();
  // With descriptions off the colour box stands alone, so the text stays empty and no conversion
  // is made.
  if (!FShowDescriptions) return;
  Variant display;
  ConvertEditToDisplayValue(AEditValue, display, false);
  AText = VarToStr(display);
}

void TcxCustomColorComboBoxProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                                 bool) {
  // Only the text is kept; the colour is there because describeValue demands the argument.
  TColor color = FDefaultColor;
  std::string text;
  describeValue(AEditValue, color, text);
  ADisplayValue = Variant(text);
}

void TcxCustomColorComboBoxProperties::UpdateTarget(TcxCustomEditProperties* ATarget) {
  TcxCustomComboBoxProperties::UpdateTarget(ATarget);
  if (auto* target = dynamic_cast<TcxCustomColorComboBoxProperties*>(ATarget)) {
    target->FItems->Assign(FItems.get());
    target->FMRUColors->Assign(FMRUColors.get());
  }
}

void TcxCustomColorComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomColorComboBoxProperties*>(Source);
  // Assigning an object to itself must not reach the copying below, as it would assign each
  // collection to itself.
  if (!source || source == this) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  UpdateLock lock(this);  // one change notice for the whole work
  TcxCustomComboBoxProperties::Assign(Source);
  SetColorBoxWidth(source->ColorBoxWidth());
  SetColorBoxAlign(source->ColorBoxAlign());
  SetColorBoxFrameColor(source->ColorBoxFrameColor());
  SetColorDialogType(source->ColorDialogType());
  SetDefaultColor(source->DefaultColor());
  SetDefaultDescription(source->DefaultDescription());
  SetDefaultColorStyle(source->DefaultColorStyle());
  SetShowDescriptions(source->ShowDescriptions());
  SetAllowSelectColor(source->AllowSelectColor());
  SetColorComboStyle(source->ColorComboStyle());
  SetMaxMRUColors(source->MaxMRUColors());
  SetNamingConvention(source->NamingConvention());
  SetPrepareList(source->PrepareList());
  SetColorValueFormat(source->ColorValueFormat());
  FOnAddedMRUColor = source->OnAddedMRUColor();
  FOnDeletedMRUColor = source->OnDeletedMRUColor();
  FOnGetDefaultColor = source->OnGetDefaultColor();
  FOnNamingConvention = source->OnNamingConvention();
  FOnSelectCustomColor = source->OnSelectCustomColor();
  // The collections come after the settings. SetMaxMRUColors may trim the entries this object had
  // before, and copying last replaces whatever the setters left in the lists.
  FItems->Assign(source->Items());
  FMRUColors->Assign(source->MRUColors());
}

void TcxCustomColorComboBoxProperties::DefineProperties(TFiler* Filer) {
  TcxCustomComboBoxProperties::DefineProperties(Filer);
  // Both entries are published with Stored(false) and are streamed here instead. Items goes first:
  // on reading, the custom colours are then in place when SetPrepareInfo adds the prepared ones
  // that are still absent.
  Filer->DefineProperty(
      "Items", [this](TReader* Reader) { readItems(Reader); }, [this](TWriter* Writer) { writeItems(Writer); }, true);
  Filer->DefineProperty(
      "PrepareInfo", [this](TReader* Reader) { SetPrepareInfo(Reader->ReadWideString()); },
      [this](TWriter* Writer) { Writer->WriteString(FPrepareInfo); }, true);
}

void TcxCustomColorComboBoxProperties::readItems(TReader* Reader) {
  // Consumes the vaCollection marker which writeItems puts in front; ReadCollection expects to
  // start behind it.
  Reader->ReadValue();
  Reader->ReadCollection(FItems.get());
}

// Writes the collection by hand so that only custom entries are saved. The layout must remain what
// ReadCollection understands: the marker, one list per item with its property names and values,
// and a closing list end.
void TcxCustomColorComboBoxProperties::writeItems(TWriter* Writer) {
  ScopedRestore<bool> suppress(FSuppressChanged);
  FSuppressChanged = true;
  TPersistent* ancestor = Writer->Ancestor();
  // Without an ancestor the entries are written in full instead of as differences from an
  // inherited form. ScopeExit puts the ancestor back even if writing throws.
  Writer->SetAncestor(nullptr);
  ScopeExit restore([Writer, ancestor] { Writer->SetAncestor(ancestor); });
  Writer->WriteValue(vaCollection);
  for (Integer i = 0; i < FItems->Count(); ++i) {
    TcxColorComboBoxItem* item = FItems->Items(i);
    if (!item->IsCustomColor()) continue;
    Writer->WriteListBegin();
    Writer->WriteStr("Color");
    std::string ident;
    // A colour with an identifier is written by that name, so a system colour stays symbolic;
    // others go out as a number.
    if (ColorToIdent(item->Color(), ident))
      Writer->WriteIdent(ident);
    else
      Writer->WriteInteger(static_cast<Integer>(item->Color()));
    Writer->WriteStr("Description");
    Writer->WriteWideString(item->Description());
    Writer->WriteListEnd();
  }
  // Closes the collection itself. The list end inside the loop closes just one item, so leaving
  // this one out would make the reader run on into the next property.
  Writer->WriteListEnd();
}

RTL_BEGIN_CLASS(TcxColorComboBoxProperties)
  using T = TcxColorComboBoxProperties;
  // A property equal to its Default is not written to the form. Each default here must therefore
  // match the value a new object starts with, or a setting would change on reloading.
  PUBLISH(AllowSelectColor).Default(false);
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  PUBLISH(BeepOnError).Default(false);
  b.Property("ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  PUBLISH(CharCase).Default(ecNormal);
  PUBLISH(ColorBoxAlign).Default(cbaLeft);
  PUBLISH(ColorBoxFrameColor).Default(clBtnShadow);
  PUBLISH(ColorBoxWidth).Default(30);
  PUBLISH(ColorComboStyle).Default(cxccsComboEdit);
  PUBLISH(ColorDialogType).Default(cxcdtDefault);
  PUBLISH(ColorValueFormat).Default(cxcvRGB);
  PUBLISH(DefaultColor).Default(clWindow);
  PUBLISH(DefaultColorStyle).Default(cxdcColor);
  PUBLISH(DefaultDescription).Stored(&T::IsDefaultDescriptionStored);
  PUBLISH(DropDownAutoWidth).Default(true);
  PUBLISH(DropDownRows).Default(8);
  PUBLISH(DropDownSizeable).Default(false);
  PUBLISH(DropDownWidth).Default(0);
  PUBLISH(ImmediateDropDown).Default(true);
  PUBLISH(ImmediatePost).Default(false);
  PUBLISH(ImmediateUpdateText).Default(false);
  // Not stored as an ordinary property, because DefineProperties writes this name itself; storing
  // both would put it into the stream twice.
  b.Property("Items", &T::Items, &T::SetItems).Stored(false);
  PUBLISH(MaxMRUColors).Default(10);
  PUBLISH(NamingConvention).Default(cxncVespra);
  PUBLISH(OEMConvert).Default(false);
  PUBLISH(PopupAlignment).Default(taLeftJustify);
  b.Property("PrepareInfo", &T::PrepareInfo, &T::SetPrepareInfo).Stored(false);
  PUBLISH(PrepareList).Default(cxplVespra);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(Revertable).Default(false);
  PUBLISH(ShowDescriptions).Default(true);
  PUBLISH(ValidateOnEnter).Default(true);
  PUBLISH(OnAddedMRUColor);
  PUBLISH(OnChange);
  PUBLISH(OnCloseUp);
  PUBLISH(OnDeletedMRUColor);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnGetDefaultColor);
  PUBLISH(OnInitPopup);
  PUBLISH(OnNamingConvention);
  PUBLISH(OnNewLookupDisplayText);
  PUBLISH(OnPopup);
  PUBLISH(OnSelectCustomColor);
  PUBLISH(OnValidate);
RTL_END_CLASS

// ---------------------------------------------------------------------------------------
// List and lookup data.

RTL_IMPLEMENT_CLASS(TcxCustomColorComboBoxListBox)

TcxCustomColorComboBoxProperties* TcxCustomColorComboBoxListBox::colorProperties() const {
  TcxCustomComboBox* combo = Combo();
  // Null when the list has no combo box or the active properties are of another kind; the callers
  // then fall back to plain behaviour.
  return combo ? dynamic_cast<TcxCustomColorComboBoxProperties*>(combo->GetActiveProperties()) : nullptr;
}

// The height is at least 16, an OnMeasureItem handler may replace it, and the last recent row then
// gets 3 more pixels for its separator. A 13 pixel text row becomes 16, or 19 for that row. The
// extra comes after the event, so a handler need not allow for it.
Integer TcxCustomColorComboBoxListBox::GetDefaultItemHeight(Integer AIndex) {
  TcxCustomComboBox* combo = Combo();
  Integer h = std::max<Integer>(TcxCustomEditListBox::GetDefaultItemHeight(AIndex), 16);
  if (combo && AIndex >= 0)
    if (const auto& event = combo->GetActiveComboProperties()->OnMeasureItem()) event(combo, AIndex, Canvas(), h);
  TcxCustomColorComboBoxProperties* properties = colorProperties();
  // With no recent colours Count() - 1 is -1, and the test for AIndex >= 0 keeps that from
  // matching a negative index.
  if (properties && AIndex >= 0 && AIndex == properties->MRUColors()->Count() - 1) h += 3;
  return h;
}

void TcxCustomColorComboBoxListBox::MeasureItem(Integer Index, Integer& Height) {
  Height = GetDefaultItemHeight(Index);
}

// Adds up row by row, since heights can differ. Eight rows of 16 pixels that include the last
// recent row make 131, not 128.
Integer TcxCustomColorComboBoxListBox::GetHeightForRows(Integer ARowCount) {
  Integer h = 0;
  for (Integer i = 0; i < ARowCount; ++i) h += GetDefaultItemHeight(i);
  return h;
}

bool TcxCustomColorComboBoxListBox::CustomDrawItem(Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  // A row that the base method reports as drawn is left alone.
  if (TcxComboBoxListBox::CustomDrawItem(AIndex, ARect, AState)) return true;
  TcxCustomColorComboBoxProperties* properties = colorProperties();
  if (!properties) return false;
  TcxCanvas canvas(Canvas());
  const bool lastMRU = AIndex == properties->MRUColors()->Count() - 1;
  TRect box = ARect;
  // Keeps the box and the text out of the 3 pixels that GetDefaultItemHeight added for the
  // separator.
  if (lastMRU) box.bottom -= 3;
  const TColor rowColor = Canvas()->Brush()->Color();
  if (properties->ShowDescriptions()) {
    Canvas()->FillRect(ARect);
    TRect textRect = box;
    if (properties->ColorBoxAlign() == cbaRight) {
      box.left = box.right - properties->ColorBoxWidth();
      textRect.right = box.left;
    } else {
      box.right = box.left + properties->ColorBoxWidth();
      textRect.left = box.right;
    }
    // The leading blank sets the text off from the colour box. DT_NOPREFIX in the flags below
    // keeps an ampersand in a description from turning into an underline.
    const std::string text = " " + properties->descriptionOfIndex(AIndex);
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (UseRightToLeftAlignment()) flags |= DT_RIGHT | DT_RTLREADING;
    // The calls that follow go straight to GDI and bypass the canvas, so the handle and the font
    // have to be selected into it beforehand. Transparent mode keeps the row background just
    // filled.
    Canvas()->RequiredState({csHandleValid, csFontValid});
    SetBkMode(Canvas()->Handle(), TRANSPARENT);
    ::DrawTextA(Canvas()->Handle(), text.c_str(), static_cast<int>(text.size()), &textRect, flags);
  }
  cxDrawColorBox(&canvas, box, properties->ColorBoxFrameColor(), cxdcColor, rowColor,
                 properties->colorOfIndex(AIndex));
  const bool selected = AState.Contains(odSelected);
  // Draws a double line into the reserved strip. In a 19 pixel row starting at 0, the box ends
  // above 16 and the lines lie at 16 and 18. The pen contrasts with the row's background, so it
  // changes with the selection.
  if (lastMRU) {
    TCanvas* c = Canvas();
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetColor(selected ? clWindow : clWindowText);
    c->MoveTo(ARect.left, ARect.bottom - 3);
    c->LineTo(ARect.right, ARect.bottom - 3);
    c->MoveTo(ARect.left, ARect.bottom - 1);
    c->LineTo(ARect.right, ARect.bottom - 1);
  }
  if (selected) Canvas()->DrawFocusRect(ARect);
  return true;
}

RTL_IMPLEMENT_CLASS(TcxColorComboBoxLookupData)

TcxCustomColorComboBoxProperties* TcxColorComboBoxLookupData::colorProperties() {
  return Edit() ? dynamic_cast<TcxCustomColorComboBoxProperties*>(Edit()->GetActiveProperties()) : nullptr;
}

void TcxColorComboBoxLookupData::GetItem(Integer AIndex, std::string& AText) {
  TcxCustomColorComboBoxProperties* properties = colorProperties();
  AText = properties ? properties->descriptionOfIndex(AIndex) : std::string();
}

Integer TcxColorComboBoxLookupData::GetItemCount() {
  TcxCustomColorComboBoxProperties* properties = colorProperties();
  return properties ? properties->itemCount() : 0;
}

void TcxColorComboBoxLookupData::SyncWithText() {
  TcxCustomColorComboBoxProperties* properties = colorProperties();
  if (!properties || !Edit()) return;
  // Selects by the edit value rather than by the text on display, because several colours may
  // share a description and the text is empty when descriptions are off. A value without a row
  // selects -1.
  SelectKeyIndex(properties->indexOfValue(Edit()->EditValue()));
}

Integer TcxColorComboBoxLookupData::LocateMRUColor(TColor AColor) {
  TcxCustomColorComboBoxProperties* properties = colorProperties();
  if (!properties) return CurrentKey();
  const Integer m = properties->MRUColors()->Count();
  // With 3 recent colours and the selection at row 5, 5 >= 2 holds and the selection goes to the
  // colour's recent row. A selection at row 1 stays put. The return value is the selected row
  // after the call, whether or not it moved.
  if (CurrentKey() >= m - 1) {
    const Integer mruIndex = properties->MRUColors()->IndexOfColor(AColor);
    if (mruIndex >= 0) SelectKeyIndex(mruIndex);
  }
  return CurrentKey();
}

RTL_IMPLEMENT_CLASS(TcxColorComboBoxPopupWindow)
RTL_IMPLEMENT_CLASS(TcxCustomColorComboBoxInnerEdit)

// ---------------------------------------------------------------------------------------
// View.

RTL_IMPLEMENT_CLASS(TcxCustomColorComboBoxViewInfo)

void TcxCustomColorComboBoxViewInfo::AssignFrom(TcxContainerViewInfo* Source) {
  TcxCustomTextEditViewInfo::AssignFrom(Source);
  // A source of another kind hands over only what the base class knows.
  if (auto* source = dynamic_cast<TcxCustomColorComboBoxViewInfo*>(Source)) {
    BkColor = source->BkColor;
    ColorBoxRect = source->ColorBoxRect;
    ColorBoxAlign = source->ColorBoxAlign;
    ColorBoxWidth = source->ColorBoxWidth;
    ColorBoxFrameColor = source->ColorBoxFrameColor;
    ColorBoxColor = source->ColorBoxColor;
    ShowDescriptions = source->ShowDescriptions;
    DefaultColorStyle = source->DefaultColorStyle;
    HasItem = source->HasItem;
    DrawFocusFrame = source->DrawFocusFrame;
  }
}

void TcxCustomColorComboBoxViewInfo::MoveBy(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::MoveBy(DX, DY);
  // The box is held in the same coordinates as the other rectangles; without this shift it would
  // stay behind when the view is moved.
  OffsetRect(&ColorBoxRect, DX, DY);
}

void TcxCustomColorComboBoxViewInfo::Paint(TcxCanvas* ACanvas) {
  // The base paints first, so that the colour box lies on top of the background.
  TcxCustomTextEditViewInfo::Paint(ACanvas);
  if (!HasItem && DefaultColorStyle == cxdcText) return;
  // A matched row always shows its own colour; DefaultColorStyle has a say only when there is
  // none.
  cxDrawColorBox(ACanvas, ColorBoxRect, ColorBoxFrameColor, HasItem ? cxdcColor : DefaultColorStyle, BkColor,
                 ColorBoxColor);
  if (DrawFocusFrame) {
    ACanvas->Canvas()->Font()->SetColor(clBtnText);
    ACanvas->SetBrushColor(BackgroundColor);
    ACanvas->Canvas()->DrawFocusRect(ClientRect);
  }
}

RTL_IMPLEMENT_CLASS(TcxCustomColorComboBoxViewData)

void TcxCustomColorComboBoxViewData::takeDrawInfo(const Variant& AValue, TcxCustomColorComboBoxViewInfo* AViewInfo) {
  TcxCustomColorComboBoxProperties* properties = colorProperties();
  Integer index = properties->indexOfValue(AValue);
  auto* combo = dynamic_cast<TcxCustomColorComboBox*>(Edit);
  // With a live editor the selected row of the lookup data takes precedence over the row found
  // from the value, so the box follows the selection. A blank value keeps -1, whatever row is
  // selected.
  if (combo && !cxVarIsBlank(AValue) && combo->ColorLookupData())
    index = combo->ColorLookupData()->CurrentKey();
  TColor color = properties->DefaultColor();
  std::string text;
  bool hasItem = false;
  properties->drawInfo(index, AValue, color, text, hasItem);
  AViewInfo->ColorBoxColor = color;
  AViewInfo->HasItem = hasItem;
  AViewInfo->Text = properties->ShowDescriptions() ? text : std::string();
  // The event is asked only for the custom style and only without a matching row. It starts from
  // the colour found so far, which remains if no handler changes it.
  if (properties->DefaultColorStyle() == cxdcCustom && !hasItem) {
    TColor custom = AViewInfo->ColorBoxColor;
    properties->DoGetDefaultColor(custom);
    AViewInfo->ColorBoxColor = custom;
  }
}

// Splits the client area between the box and the text. With a client from 0 to 100 and a box width
// of 30 at the left, the box takes 0 to 30 and the text 30 to 100, which the margin narrows to 32
// to 98.
void TcxCustomColorComboBoxViewData::CalculateColorBox(TcxCustomColorComboBoxViewInfo* AViewInfo) {
  TcxCustomColorComboBoxProperties* properties = colorProperties();
  AViewInfo->BkColor = AViewInfo->BackgroundColor;
  AViewInfo->ColorBoxAlign = properties->ColorBoxAlign();
  AViewInfo->ColorBoxWidth = properties->ColorBoxWidth();
  AViewInfo->ColorBoxFrameColor = properties->ColorBoxFrameColor();
  AViewInfo->ShowDescriptions = properties->ShowDescriptions();
  AViewInfo->DefaultColorStyle = properties->DefaultColorStyle();
  // In some looks the client rectangle runs under the buttons: the box and the text keep off
  // them.
  const TRect client = AViewInfo->ClientAreaWithoutButtons();
  TRect box = client, text = client;
  if (AViewInfo->DefaultColorStyle == cxdcText && !AViewInfo->HasItem) {
    // No box is wanted here, so it gets zero width and the text keeps the full client area.
    box.right = box.left;
  } else if (AViewInfo->ShowDescriptions) {
    if (AViewInfo->ColorBoxAlign == cbaRight) {
      box.left = std::max<Integer>(client.left, client.right - AViewInfo->ColorBoxWidth);
      text.right = box.left;
    } else {
      // The limit keeps the box inside a client area narrower than the configured width; the text
      // then has no room left.
      box.right = std::min<Integer>(client.right, client.left + AViewInfo->ColorBoxWidth);
      text.left = box.right;
    }
  }
  AViewInfo->ColorBoxRect = box;
  const Integer inset = IsInplace() ? 1 : 2;
  AViewInfo->TextRect = TRect{text.left + 2, text.top + inset, text.right - 2, text.bottom - inset};
  if (!AViewInfo->ShowDescriptions) AViewInfo->Text.clear();
}

void TcxCustomColorComboBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                               TcxMouseButton AButton, TShiftState AShift,
                                               TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomDropDownEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // Bounds this large are no real place on screen, and empty ones have no room, so in both cases
  // the box is not worked out and the base result stands.
  const bool measuring = ABounds.right >= 0x3FFFFFFF || ABounds.bottom >= 0x3FFFFFFF;
  if (IsRectEmpty(&ABounds) || measuring) return;
  auto* info = static_cast<TcxCustomColorComboBoxViewInfo*>(AViewInfo);
  // Must precede CalculateColorBox, which reads HasItem and clears the text when descriptions are
  // off.
  if (Edit) takeDrawInfo(Edit->EditValue(), info);
  CalculateColorBox(info);
  // Without descriptions there is no text to show the focus, so a frame does it, but only for a
  // focused standalone editor whose popup is closed.
  info->DrawFocusFrame = Edit && !IsInplace() && !info->ShowDescriptions && info->Focused && !info->PopupOpen;
}

void TcxCustomColorComboBoxViewData::PrepareDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                      TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomDropDownEditViewData::PrepareDrawValue(ACanvas, AEditValue, AViewInfo);
  auto* info = static_cast<TcxCustomColorComboBoxViewInfo*>(AViewInfo);
  // The value comes from the caller instead of the editor, so one view data object can prepare the
  // drawing of many values.
  takeDrawInfo(AEditValue, info);
  CalculateColorBox(info);
}

TSize TcxCustomColorComboBoxViewData::InternalGetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                                 const TcxEditSizeProperties& AEditSizeProperties) {
  TcxCustomColorComboBoxProperties* properties = colorProperties();
  TColor color = properties->DefaultColor();
  std::string text;
  if (properties->ShowDescriptions()) properties->describeValue(AEditValue, color, text);
  TSize size = TcxCustomDropDownEditViewData::InternalGetEditContentSize(ACanvas, Variant(text), AEditSizeProperties);
  // Adds the box and a 6 pixel allowance to the width of the text: a box of 30 makes the content
  // 36 pixels wider. When descriptions are off, an empty text is measured and nothing is added.
  if (properties->ShowDescriptions()) size.cx += properties->ColorBoxWidth() + 6;
  return size;
}

// ---------------------------------------------------------------------------------------
// The editor.

RTL_IMPLEMENT_CLASS(TcxCustomColorComboBox)

TcxCustomColorComboBox::TcxCustomColorComboBox(TComponent* AOwner) : TcxCustomComboBox(AOwner) {
  TControlStyle style = ControlStyle();
  // Without csClickEvents the control does not turn a mouse press into a click by itself.
  style.Exclude(csClickEvents);
  SetControlStyle(style);
  SetColor(clWindow);
}

TClass TcxCustomColorComboBox::GetPropertiesClass() { return TcxColorComboBoxProperties::StaticClass(); }

// -1 stands for no selection and also for missing lookup data; colorOfIndex turns it into the
// default colour.
Integer TcxCustomColorComboBox::selectedIndex() {
  TcxColorComboBoxLookupData* lookup = ColorLookupData();
  return lookup ? lookup->CurrentKey() : -1;
}

TColor TcxCustomColorComboBox::selectedColor() {
  return GetActiveColorProperties()->colorOfIndex(selectedIndex());
}

void TcxCustomColorComboBox::selectIndex(Integer AIndex) {
  TcxColorComboBoxLookupData* lookup = ColorLookupData();
  if (!lookup) return;
  const Integer before = lookup->CurrentKey();
  lookup->SelectKeyIndex(AIndex);
  if (lookup->CurrentKey() != before) SetModified(false);
}

void TcxCustomColorComboBox::SetColorValue(TColor Value) {
  if (Value == FColorValue) return;
  FColorValue = Value;
  // Remembered as the colour that ColorValue falls back to whenever no row is selected.
  FLastColorValue = Value;
  // Assigning a value must not look like a click by the user. ScopeExit lifts the lock even if
  // setting the value throws.
  LockClick(true);
  ScopeExit unlock([this] { LockClick(false); });
  SetInternalEditValue(colorVariant(Value));
}

// Disregards the text on display, as a description need not lead back to one colour. The selected
// row decides, and no selection becomes Null with the last assigned colour in FColorValue.
void TcxCustomColorComboBox::ConvertDisplayToEditValue(const Variant&, Variant& AEditValue, bool) {
  const Integer index = selectedIndex();
  if (index == -1) {
    AEditValue = Null();
    FColorValue = FLastColorValue;
  } else {
    FColorValue = selectedColor();
    AEditValue = colorVariant(FColorValue);
  }
}

void TcxCustomColorComboBox::LookupKeyToEditValue(const Variant& AKey, Variant& AValue) {
  // The lookup key is a row number, not a colour, so it is translated through colorOfIndex. A
  // blank key counts as no row and gives Null.
  const Integer index = cxVarIsBlank(AKey) ? -1 : AKey.AsInteger();
  AValue = index == -1 ? Null() : colorVariant(GetActiveColorProperties()->colorOfIndex(index));
}

void TcxCustomColorComboBox::SyncDisplayFromEditValue() {
  // The base goes first; the row is then set from the edit value, which corrects any choice made
  // by text. FColorValue is taken at the very end, because it depends on that row.
  TcxCustomComboBox::SyncDisplayFromEditValue();
  if (TcxColorComboBoxLookupData* lookup = ColorLookupData())
    lookup->SelectKeyIndex(GetActiveColorProperties()->indexOfValue(EditValue()));
  ResetLookupHighlight();
  RefreshDrawnText();
  FColorValue = selectedIndex() == -1 ? FLastColorValue : selectedColor();
}

void TcxCustomColorComboBox::SetEditValue(const Variant& Value) {
  if (IsDestroying()) return;
  TcxCustomComboBox::SetEditValue(Value);
}

bool TcxCustomColorComboBox::IsValidChar(char AChar) {
  // Where char is signed, bytes above 127 would be negative and fail the comparison below; the
  // conversion makes them count as printable. Control codes are left to the base class.
  const auto code = static_cast<unsigned char>(AChar);
  return code >= 32 || TcxCustomComboBox::IsValidChar(AChar);
}

void TcxCustomColorComboBox::Loaded() {
  TcxCustomComboBox::Loaded();
  // The colour may have been read before the list was filled, so it is applied again once loading
  // is over. A colour outside the main list leaves the edit value alone.
  if (GetActiveColorProperties()->Items()->IndexOfColor(FColorValue) >= 0) {
    LockClick(true);
    ScopeExit unlock([this] { LockClick(false); });
    SetInternalEditValue(colorVariant(FColorValue));
  }
}

void TcxCustomColorComboBox::PropertiesChanged(TObject* Sender) {
  TcxCustomComboBox::PropertiesChanged(Sender);
  // Changing a button's kind below can lead back here; the guard ends the second pass after the
  // base call.
  if (FPropertiesChanging) return;
  ScopedRestore<bool> guard(FPropertiesChanging);
  FPropertiesChanging = true;
  TcxCustomColorComboBoxProperties* properties = GetActiveColorProperties();
  const Integer index = properties->AllowSelectColor() ? TcxCustomColorComboBoxProperties::SelectColorButtonIndex : 0;
  if (index >= properties->Buttons()->Count()) return;
  TcxEditButton* button = properties->Buttons()->GetItem(index);
  const bool hasGlyph = button->HasGlyph() && !button->GetGlyph()->Empty();
  const TcxEditButtonKind kind = hasGlyph ? bkGlyph : properties->AllowSelectColor() ? bkEllipsis : bkDown;
  if (button->Kind() != kind) button->SetKind(kind);
}

void TcxCustomColorComboBox::CalculatePopupContentSize(TSize& ASize) {
  TcxCustomComboBox::CalculatePopupContentSize(ASize);
  // The base measures texts only, so the width of the colour box is added for the rows to fit.
  ASize.cx += GetActiveColorProperties()->ColorBoxWidth();
}

void TcxCustomColorComboBox::ClosePopup(bool AAccept) {
  // Read before the base call, which closes the popup. The colour is read after it, when an
  // accepted row has become the selection.
  const bool open = HasPopupWindow();
  TcxCustomComboBox::ClosePopup(AAccept);
  if (open && AAccept) UpdateMRUList(selectedColor());
}

void TcxCustomColorComboBox::DoButtonClick(Integer AButtonVisibleIndex) {
  TcxCustomEditViewInfo* vi = GetViewInfo();
  // The argument counts visible buttons only, so it is mapped to the index in the collection: with
  // button 0 hidden, the first visible button has index 1.
  if (AButtonVisibleIndex >= 0 && AButtonVisibleIndex < vi->ButtonCount() &&
      vi->Button(AButtonVisibleIndex)->ButtonIndex == TcxCustomColorComboBoxProperties::SelectColorButtonIndex)
    SelectCustomColor();
}

void TcxCustomColorComboBox::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_DELETE && Shift.Empty() && RequestEditing()) {
    ClearColor();
    // A zero key marks the keystroke as handled, so no further processing sees the Delete. With a
    // modifier held, the key goes to the base class.
    Key = 0;
    return;
  }
  TcxCustomComboBox::DoEditKeyDown(Key, Shift);
}

void TcxCustomColorComboBox::ClearColor() {
  SetInternalEditValue(Null());
  SetModifiedAfterEnter(true);
  // Runs after the value is Null, so that the selected row and the text are emptied to match it.
  SyncDisplayFromEditValue();
  if (GetActiveProperties()->ImmediatePost() && CanPostEditValue()) PostEditValue();
}

// A recent colour that is added or moved shifts the row numbers, so the selection made before no
// longer fits. The colour is then looked up again among the recent rows.
void TcxCustomColorComboBox::UpdateMRUList(TColor AColor) {
  const TcxMRUColorAction action = GetActiveColorProperties()->AddMRUColor(AColor);
  if (action != mcaMoved && action != mcaAdded) return;
  TcxColorComboBoxLookupData* lookup = ColorLookupData();
  if (!lookup) return;
  const Integer before = lookup->CurrentKey();
  lookup->LocateMRUColor(AColor);
  if (lookup->CurrentKey() != before) SetModified(false);
}

// Lets the user choose a colour, offers it to the event, enters it into the lists and then makes
// it the edit value. With another dialog type no dialog opens here and the handler supplies the
// colour, starting from clNone.
void TcxCustomColorComboBox::SelectCustomColor() {
  TcxCustomColorComboBoxProperties* properties = GetActiveColorProperties();
  TColor color = clNone;
  std::string description;
  bool addToList = true;
  if (properties->ColorDialogType() == cxcdtDefault) {
    std::unique_ptr<TColorDialog> dialog(new TColorDialog(nullptr));
    dialog->SetColor(FColorValue);
    bool accepted = false;
    {
      ScopedRestore<bool> open(FDialogOpen);
      // Marks the time the modal dialog is open; the old value returns at the end of the block,
      // also if Execute throws.
      FDialogOpen = true;
      accepted = dialog->Execute();
    }
    if (!accepted) return;
    color = dialog->Color();
  }
  // The handler may replace the colour, give a description or forbid the adding, so the row is
  // looked up only after it has run.
  if (const auto& event = properties->OnSelectCustomColor()) event(properties, color, description, addToList);
  const Integer index = properties->IndexOfColor(color);
  if (addToList && index == -1) {
    properties->Items()->AddColor(color, description);
    // The colour must be in the main list first, because AddMRUColor refuses any other. The
    // UpdateMRUList call below then finds it in front and does nothing more.
    properties->AddMRUColor(color);
  } else {
    selectIndex(index);
  }
  UpdateMRUList(color);
  // The value is set and posted only if editing is permitted and the handler did not clear
  // addToList.
  if (RequestEditing() && addToList) {
    SetColorValue(color);
    selectIndex(properties->MRUColors()->IndexOfColor(color));
    SetModified(true);
    PostEditValue(false);
  }
}

RTL_BEGIN_CLASS(TcxColorComboBox)
  using T = TcxColorComboBox;
  PUBLISH(ColorValue).Default(clWindow);
  publishTextEditControl(b);
RTL_END_CLASS

// ---------------------------------------------------------------------------------------
// Filter helper.

RTL_IMPLEMENT_CLASS(TcxFilterColorComboBoxHelper)

TcxFilterColorComboBoxHelper* TcxFilterColorComboBoxHelper::Instance() {
  // One object is created on the first call and shared from then on, so registering and
  // unregistering pass the same pointer.
  static TcxFilterColorComboBoxHelper instance;
  return &instance;
}

TClass TcxFilterColorComboBoxHelper::GetValueEditorClass() { return TcxColorComboBox::StaticClass(); }

TcxFilterBuilderOperatorKinds TcxFilterColorComboBoxHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                                  bool AExtended) {
  // The extended set contains the plain one: 26118 is 1542 plus 24576, which adds two more bits.
  return AExtended ? 26118 : 1542;
}

namespace cxColorComboBoxUnit {

void Initialize() {
  RegisterClass(TcxColorComboBox::StaticClass());
  cxGetEditorRegistry()->Register(TcxColorComboBoxProperties::StaticClass(),
                                  cxGetResourceString(&scxEditRegColorComboBox));
  // The controller can be absent, in which case the editor works without a filter helper.
  if (TcxFilterEditsController* controller = cxGetFilterEditsController())
    controller->Register(TcxColorComboBoxProperties::StaticClass(), TcxFilterColorComboBoxHelper::Instance());
}

// Undoes Initialize in reverse order. The controller and the properties list are tested first, as
// either may already be gone at shutdown.
void Finalize() {
  if (TcxFilterEditsController* controller = cxGetFilterEditsController())
    controller->Unregister(TcxColorComboBoxProperties::StaticClass(), TcxFilterColorComboBoxHelper::Instance());
  if (cxEditPropertiesList) cxGetEditorRegistry()->Unregister(TcxColorComboBoxProperties::StaticClass());
  UnRegisterClass(TcxColorComboBox::StaticClass());
}

}  // namespace cxColorComboBoxUnit
