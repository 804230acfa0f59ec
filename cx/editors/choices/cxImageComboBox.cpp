// The image combo box.
#include "cx/editors/choices/cxImageComboBox.h"

#include <algorithm>

#include "cx/editors/cxEditRepository.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/editors/support/cxExtEditUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"

namespace {

// Saves the device context's clip region and puts it back at the end of the scope.
class ClipRestore {
public:
  // GetClipRgn fills an existing region and creates none, so an empty one is made before the
  // constructor body runs.
  explicit ClipRestore(HDC ADC) : dc_(ADC), region_(CreateRectRgn(0, 0, 0, 0)) {
    // GetClipRgn returns 1 only when a clip region is set. Both 0 (none) and -1 (failure) leave
    // the flag false, and the destructor then removes clipping altogether.
    hadRegion_ = GetClipRgn(dc_, region_) == 1;
  }
  ~ClipRestore() {
    // SelectClipRgn works on a copy of the region, so the handle remains ours and can be deleted
    // straight afterwards.
    SelectClipRgn(dc_, hadRegion_ ? region_ : nullptr);
    DeleteObject(region_);
  }
  // A copy would own the same region handle and delete it a second time.
  ClipRestore(const ClipRestore&) = delete;
  ClipRestore& operator=(const ClipRestore&) = delete;

private:
  HDC dc_;
  HRGN region_;
  bool hadRegion_ = false;
};

// A null list, an index of -1 and an index past the end all count as "no image", so callers need
// only this one test before drawing.
bool validImage(TCustomImageList* AImages, TImageIndex AIndex) {
  return AImages && AIndex >= 0 && AIndex < AImages->Count();
}

// 2048 + 64 + 16. These must stay the same flags that rowHeight measures with, or wrapped rows
// would be drawn with other line breaks than their height allows for.
constexpr UINT multiLineFlags = 2128;   // no prefix, expand tabs, word break
constexpr UINT singleLineFlags = 2084;  // no prefix, single line, vertically centred

}  // namespace

// ---------------------------------------------------------------------------------------
// Items.

TcxImageComboBoxItem::TcxImageComboBoxItem(TCollection* Collection) : TCollectionItem(Collection) {
  // An item created without a collection, or in one of another class, keeps the declared default
  // of FImageIndex.
  if (auto* items = dynamic_cast<TcxImageComboBoxItems*>(Collection)) FImageIndex = items->firstImageIndex();
}

RTL_BEGIN_CLASS(TcxImageComboBoxItem)
  using T = TcxImageComboBoxItem;
  PUBLISH(Description);
  PUBLISH(ImageIndex).Default(-1);
  PUBLISH(Tag).Default(0);
  b.Property("Value", &T::Value, &T::SetValue).Stored(&T::IsValueStored);
RTL_END_CLASS

void TcxImageComboBoxItem::Assign(TPersistent* Source) {
  // A source of another class is left to the inherited Assign.
  auto* source = dynamic_cast<TcxImageComboBoxItem*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The setters compare first, so a value that is already equal raises no change notice.
  SetDescription(source->Description());
  SetImageIndex(source->ImageIndex());
  SetValue(source->Value());
}

void TcxImageComboBoxItem::SetDescription(const std::string& Value) {
  if (Value == FDescription) return;
  FDescription = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetImageIndex(TImageIndex Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetValue(const Variant& Value) {
  // The test here is cxVarEqualSameType, while IndexOfValue matches with cxVariantsEqual; keep the
  // two apart when changing either.
  if (cxVarEqualSameType(Value, FValue)) return;
  FValue = Value;
  Changed(false);
}

RTL_IMPLEMENT_CLASS(TcxImageComboBoxItems)

Integer TcxImageComboBoxItems::IndexOfValue(const Variant& AValue) const {
  // The first match wins, so of two items with equal values the later one is never found by value.
  // The -1 for no match is what describeIndex turns into the default image and description.
  for (Integer i = 0; i < Count(); ++i)
    if (cxVariantsEqual(Items(i)->Value(), AValue)) return i;
  return -1;
}

// Gives the image at the newest item's position, and relies on Count() already including that
// item. With three items and at least three images the result is 2; with only two images it is -1.
// An empty collection, a missing list or an owner of another class also gives -1.
TImageIndex TcxImageComboBoxItems::firstImageIndex() {
  auto* properties = dynamic_cast<TcxCustomImageComboBoxProperties*>(GetOwner());
  TCustomImageList* images = properties ? properties->Images() : nullptr;
  return images && images->Count() >= Count() ? Count() - 1 : -1;
}

// Runs for each item added and numbers its image by position. The static cast relies on the
// collection holding nothing but TcxImageComboBoxItem objects.
void TcxImageComboBoxItems::Added(TCollectionItem* Item) {
  TOwnedCollection::Added(Item);
  static_cast<TcxImageComboBoxItem*>(Item)->SetImageIndex(firstImageIndex());
}

// The changed item is ignored: whichever it was, the owning properties announce one general
// change. An owner of another class hears nothing.
void TcxImageComboBoxItems::Update(TCollectionItem*) {
  if (auto* properties = dynamic_cast<TcxCustomEditProperties*>(GetOwner())) properties->Changed();
}

// ---------------------------------------------------------------------------------------
// Properties.

RTL_IMPLEMENT_CLASS(TcxCustomImageComboBoxProperties)

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner),
      FItems(std::make_unique<TcxImageComboBoxItems>(this)),
      FImagesLink(std::make_unique<TChangeLink>()),
      FLargeImagesLink(std::make_unique<TChangeLink>()) {
  // Both lists report to the same handler, so a change in either is treated alike.
  FImagesLink->SetOnChange(TNotifyEvent(this, &TcxCustomImageComboBoxProperties::imagesChanged));
  FLargeImagesLink->SetOnChange(TNotifyEvent(this, &TcxCustomImageComboBoxProperties::imagesChanged));
  SetDropDownListStyle(lsFixedList);
}

TcxCustomImageComboBoxProperties::~TcxCustomImageComboBoxProperties() {
  // The collection tells its owner of its items' removal: nothing is to be announced.
  FDestroying = true;
  // The lists hold plain pointers to the links, which die with this object, so they must let go of
  // them first.
  if (FImages) FImages->UnRegisterChanges(FImagesLink.get());
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
  if (FImages) FreeNotificator()->RemoveSender(FImages);
  if (FLargeImages) FreeNotificator()->RemoveSender(FLargeImages);
  // Freed here by hand, while the other members still exist, because removing items calls back
  // into Changed, which reads FDestroying.
  FItems.reset();
}

void TcxCustomImageComboBoxProperties::Changed() {
  // The items reach this through TcxImageComboBoxItems::Update even while the destructor empties
  // them, and the flag stops the notice there.
  if (!FDestroying) TcxCustomComboBoxProperties::Changed();
}

TClass TcxCustomImageComboBoxProperties::GetEditClass() { return TcxImageComboBox::StaticClass(); }
TClass TcxCustomImageComboBoxProperties::GetLookupDataClass() { return TcxImageComboBoxLookupData::StaticClass(); }
TClass TcxCustomImageComboBoxProperties::GetViewDataClass() { return TcxImageComboBoxViewData::StaticClass(); }
TClass TcxCustomImageComboBoxProperties::GetViewInfoClass() { return TcxImageComboBoxViewInfo::StaticClass(); }

TcxEditSupportedOperations TcxCustomImageComboBoxProperties::GetCapabilities() {
  // The two numbers differ by the single bit 16, which is present only when there are buttons.
  // Visible descriptions add bit 32, so the result is 444 with both, 412 or 428 with one of them
  // and 396 with neither.
  TcxEditSupportedOperations result = Buttons()->Count() > 0 ? 412 : 396;
  if (FShowDescriptions) result |= 32;
  return result;
}

TcxEditValueKind TcxCustomImageComboBoxProperties::GetEditValueKind(bool) {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  // Without a provider, or with one that has no display format, the edit counts as holding a value
  // and not text.
  return provider && provider->HasDisplayFormat(false) ? evsText : evsValue;
}

// The comparison ignores case. With descriptions hidden no text is ever accepted as an item, since
// the user sees none to match.
bool TcxCustomImageComboBoxProperties::IsLookupItem(const std::string& AText) {
  if (!FShowDescriptions) return false;
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (AnsiSameText(FItems->Items(i)->Description(), AText)) return true;
  return false;
}

// The one place that decides what an index looks like. Any index outside the items, -1 included,
// yields the default image and description, and hidden descriptions yield an empty text in either
// case. The view data relies on this both for drawing and for measuring.
void TcxCustomImageComboBoxProperties::describeIndex(Integer AIndex, TImageIndex& AImageIndex,
                                                     std::string& AText) const {
  if (AIndex >= 0 && AIndex < FItems->Count()) {
    AImageIndex = FItems->Items(AIndex)->ImageIndex();
    AText = FShowDescriptions ? FItems->Items(AIndex)->Description() : std::string();
  } else {
    AImageIndex = FDefaultImageIndex;
    AText = FShowDescriptions ? FDefaultDescription : std::string();
  }
}

void TcxCustomImageComboBoxProperties::describeValue(const Variant& AValue, TImageIndex& AImageIndex,
                                                     std::string& AText) const {
  describeIndex(FItems->IndexOfValue(AValue), AImageIndex, AText);
}

void TcxCustomImageComboBoxProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                                 bool) {
  // Unlike describeIndex, this ignores FShowDescriptions: the display value is the description
  // even where the editor draws only the image.
  const Integer index = FItems->IndexOfValue(AEditValue);
  ADisplayValue = Variant(index >= 0 ? FItems->Items(index)->Description() : FDefaultDescription);
}

void TcxCustomImageComboBoxProperties::GetDisplayText(const Variant& AEditValue, std::string& AText) {
  Variant display;
  ConvertEditToDisplayValue(AEditValue, display, false);
  AText = VarToStr(display);
}

void TcxCustomImageComboBoxProperties::UpdateTarget(TcxCustomEditProperties* ATarget) {
  TcxCustomComboBoxProperties::UpdateTarget(ATarget);
  // The inherited call does not know of the items, so they are copied here; a target of another
  // class is left without them.
  if (auto* target = dynamic_cast<TcxCustomImageComboBoxProperties*>(ATarget)) target->FItems->Assign(FItems.get());
}

// AField refers to FImages or FLargeImages itself, so assigning it changes the member. A null
// AValue simply detaches the current list.
void TcxCustomImageComboBoxProperties::setImageList(TCustomImageList*& AField, TChangeLink* ALink,
                                                    TCustomImageList* AValue) {
  if (AValue == AField) return;
  TCustomImageList* old = AField;
  // Must come before the comparison with FImages and FLargeImages below. Otherwise the field being
  // replaced would still name the old list, and its free notice would never be withdrawn.
  AField = AValue;
  if (old) {
    old->UnRegisterChanges(ALink);
    // Both references may name one list: its free notice stays while one does.
    if (old != FImages && old != FLargeImages) FreeNotificator()->RemoveSender(old);
  }
  if (AField) {
    AField->RegisterChanges(ALink);
    // This subscription is what brings the call to ComponentFreed, where the pointer is cleared
    // before it can dangle.
    FreeNotificator()->AddSender(AField);
  }
  Changed();
}

void TcxCustomImageComboBoxProperties::ComponentFreed(TComponent* Sender) {
  TcxCustomComboBoxProperties::ComponentFreed(Sender);
  // The list unregisters its links itself while it is freed.
  UpdateLock lock(this);  // one change notice for the whole work
  // Two separate tests and no else, because one list may serve as both the small and the large
  // images and then both pointers have to go.
  if (Sender == FImages) {
    FImages = nullptr;
    Changed();
  }
  if (Sender == FLargeImages) {
    FLargeImages = nullptr;
    Changed();
  }
}

void TcxCustomImageComboBoxProperties::SetItems(TcxImageComboBoxItems* Value) {
  // The contents are copied into the existing collection; Value stays with the caller.
  FItems->Assign(Value);
  Changed();
}

void TcxCustomImageComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomImageComboBoxProperties*>(Source);
  // For self-assignment or a source of another class only the inherited part runs, and the image
  // fields stay as they are.
  if (!source || source == this) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  UpdateLock lock(this);  // one change notice for the whole work
  TcxCustomComboBoxProperties::Assign(Source);
  SetDefaultDescription(source->DefaultDescription());
  SetDefaultImageIndex(source->DefaultImageIndex());
  SetImageAlign(source->ImageAlign());
  // The image lists are shared with the source by pointer, while the items set next are copied.
  SetImages(source->Images());
  SetItems(source->Items());
  SetLargeImages(source->LargeImages());
  SetMultiLineText(source->MultiLineText());
  SetShowDescriptions(source->ShowDescriptions());
}

RTL_BEGIN_CLASS(TcxImageComboBoxProperties)
  using T = TcxImageComboBoxProperties;
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  b.Property("ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  PUBLISH(DefaultDescription);
  // Default only tells the streaming which value may be left out; it sets nothing. It therefore
  // has to agree with what a new object starts with.
  PUBLISH(DefaultImageIndex).Default(-1);
  PUBLISH(DropDownRows).Default(8);
  PUBLISH(ImageAlign).Default(iaLeft);
  PUBLISH(Images);
  PUBLISH(ImmediateDropDown).Default(true);
  PUBLISH(ImmediatePost).Default(false);
  PUBLISH(ImmediateUpdateText).Default(false);
  PUBLISH(Items);
  PUBLISH(LargeImages);
  PUBLISH(MultiLineText).Default(false);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(Revertable).Default(false);
  PUBLISH(ShowDescriptions).Default(true);
  PUBLISH(ValidateOnEnter).Default(true);
  PUBLISH(OnButtonClick);
  PUBLISH(OnChange);
  PUBLISH(OnCloseQuery);
  PUBLISH(OnCloseUp);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnInitPopup);
  PUBLISH(OnPopup);
  PUBLISH(OnValidate);
RTL_END_CLASS

// ---------------------------------------------------------------------------------------
// List and lookup data.

RTL_IMPLEMENT_CLASS(TcxImageComboBoxListBox)

TcxCustomImageComboBoxProperties* TcxImageComboBoxListBox::imageProperties() const {
  // Read anew on each call, because the list can serve an editor whose active properties change.
  // Null means there is no combo or its properties are of another class, and callers then fall
  // back or do nothing.
  TcxCustomComboBox* combo = Combo();
  return combo ? dynamic_cast<TcxCustomImageComboBoxProperties*>(combo->GetActiveProperties()) : nullptr;
}

// ATextWidth is the full row width for wrapping, and 0 means no wrapping. With 16x16 images and a
// width of 200 the text gets 200 - 2 - 20 = 178 pixels and the row is at least 18 high.
Integer TcxImageComboBoxListBox::rowHeight(Integer AIndex, Integer ATextWidth) {
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  if (!properties) return TcxComboBoxListBox::GetDefaultItemHeight(AIndex);
  TCustomImageList* images = properties->listImages();
  // The 2 pixels and the image width plus 4 repeat the insets of CustomDrawItem; a change there
  // must be made here too.
  Integer textWidth = ATextWidth - 2;
  if (images) textWidth -= images->Width() + 4;
  const Integer minimum = images ? images->Height() + 2 : 0;
  Canvas()->Font()->Assign(Font());
  if (properties->MultiLineText() && textWidth > 0 && AIndex >= 0 && AIndex < properties->Items()->Count()) {
    const std::string text = properties->Items()->Items(AIndex)->Description();
    RECT r{0, 0, textWidth, 0};
    // DrawText is called on the raw handle, past the canvas, so the font just assigned must first
    // be selected into it. Otherwise the text would be measured in some other font.
    Canvas()->RequiredState({csHandleValid, csFontValid});
    ::DrawTextA(Canvas()->Handle(), text.c_str(), static_cast<int>(text.size()), &r,
                DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK);
    // Two lines of 13 pixels give 28, which outweighs the minimum of 18 for a 16-pixel image; a
    // single line of 13 gives 15 and the image decides.
    return std::max<Integer>(minimum, r.bottom - r.top + 2);
  }
  return std::max<Integer>(Canvas()->TextHeight("Wg") + 2, minimum);
}

// Returns the width a row has for wrapping, or 0 when rows do not wrap, which rowHeight takes as
// single-line. An editor 200 wide, with popup borders of 1 on each side, showing 8 of 10 rows
// beside a 17-pixel scroll bar, gives 200 - 2 - 17 = 181.
Integer TcxImageComboBoxListBox::wrapWidth(Integer ARowCount) {
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  TcxCustomComboBox* combo = Combo();
  if (!properties || !combo || !properties->MultiLineText()) return 0;
  // The popup's content width: the popup takes the editor's width (or DropDownWidth).
  Integer width = properties->DropDownWidth() >= 1 ? properties->DropDownWidth() : combo->Width();
  // The border can be subtracted only once the popup window exists, so the same settings may give
  // a wider result before that. measureKey includes this width and so notices the difference.
  if (combo->PopupWindow()) {
    const TRect border = combo->PopupWindow()->GetViewInfo()->GetBorderExtent();
    width -= border.left + border.right;
  }
  // Rows that do not all show leave room for the vertical scroll bar.
  if (ARowCount < properties->Items()->Count()) width -= GetSystemMetrics(SM_CXVSCROLL);
  return width;
}

Integer TcxImageComboBoxListBox::GetDefaultItemHeight(Integer AIndex) {
  TcxCustomComboBox* combo = Combo();
  Integer h = 0;
  if (TcxCustomImageComboBoxProperties* properties = imageProperties())
    h = rowHeight(AIndex, wrapWidth(std::min(properties->DropDownRows(), properties->Items()->Count())));
  else
    h = TcxComboBoxListBox::GetDefaultItemHeight(AIndex);
  // The handler comes last, so it starts from the height worked out above. A negative index names
  // no row and raises no event.
  if (combo && AIndex >= 0)
    if (const auto& event = combo->GetActiveComboProperties()->OnMeasureItem()) event(combo, AIndex, Canvas(), h);
  return h;
}

void TcxImageComboBoxListBox::MeasureItem(Integer Index, Integer& Height) {
  // Remembers the conditions this height was worked out under, for ListAttached to compare with
  // later ones.
  FMeasuredWith = measureKey();
  Height = GetDefaultItemHeight(Index);
}

// ARowCount serves twice: it says how many leading rows to add up and, through wrapWidth, whether
// a scroll bar narrows them.
Integer TcxImageComboBoxListBox::GetHeightForRows(Integer ARowCount) {
  const Integer width = wrapWidth(ARowCount);
  Integer h = 0;
  for (Integer i = 0; i < ARowCount; ++i) h += rowHeight(i, width);
  return h;
}

// Sums up what row heights depend on: the image size, and the wrap width if rows wrap. Examples
// are "16x16 wrap 181" and, without images or wrapping, "-". It is empty only when there are no
// properties.
std::string TcxImageComboBoxListBox::measureKey() {
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  if (!properties) return std::string();
  TCustomImageList* images = properties->listImages();
  std::string key = images ? IntToStr(images->Width()) + "x" + IntToStr(images->Height()) : std::string("-");
  if (properties->MultiLineText()) key += " wrap " + IntToStr(wrapWidth(properties->DropDownRows()));
  return key;
}

void TcxImageComboBoxListBox::ListAttached() {
  // The native list keeps the heights it was given, so if the key has changed the window must be
  // made anew to ask again. No window, or no measurement so far, means there is nothing outdated.
  // The answer is taken before the inherited call and acted on after it.
  const bool remeasure = HandleAllocated() && !FMeasuredWith.empty() && measureKey() != FMeasuredWith;
  TcxComboBoxListBox::ListAttached();
  if (remeasure) RecreateWindow();
}

Integer TcxImageComboBoxListBox::GetItemsWidth() {
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  if (!properties) return 0;
  TCustomImageList* images = properties->listImages();
  // Room for the image and margins, present even if every description is empty. With 16-pixel
  // images and a longest text of 100 the result is 24 + 100 = 124, plus the scroll bar when not
  // all rows fit.
  const Integer a = images ? images->Width() + 8 : 4;
  Canvas()->Font()->Assign(Font());
  Integer result = a;
  for (Integer i = 0; i < properties->Items()->Count(); ++i)
    result = std::max<Integer>(result, a + Canvas()->TextWidth(properties->Items()->Items(i)->Description()));
  if (properties->DropDownRows() < properties->Items()->Count()) result += GetSystemMetrics(SM_CXVSCROLL);
  return result;
}

bool TcxImageComboBoxListBox::CustomDrawItem(Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  // True from the inherited method means the row is already drawn, and nothing may be painted over
  // it.
  if (TcxComboBoxListBox::CustomDrawItem(AIndex, ARect, AState)) return true;
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  if (!properties) return false;
  TCanvas* canvas = Canvas();
  // Filled before the index is checked, so a row without an item still gets a clean background.
  canvas->FillRect(ARect);
  if (AIndex < 0 || AIndex >= properties->Items()->Count()) return true;
  TcxImageComboBoxItem* item = properties->Items()->Items(AIndex);
  UINT flags = properties->MultiLineText() ? multiLineFlags : singleLineFlags;
  const bool rtl = UseRightToLeftAlignment();
  if (rtl) flags |= DT_RIGHT | DT_RTLREADING;
  TRect text = ARect;
  if (rtl) text.right -= 2;
  else text.left += 2;
  // The image strip is the image width plus 4. In a row from 0 to 200 with 16-pixel images, left
  // alignment reserves 0 to 20 and starts the text at 20; right alignment reserves 180 to 200 and
  // ends the text at 180.
  if (TCustomImageList* images = properties->listImages()) {
    TRect strip = ARect;
    if (properties->ImageAlign() == iaRight) {
      strip.left = ARect.right - (images->Width() + 4);
      text.right = std::min<Integer>(text.right, strip.left);
    } else {
      strip.right = ARect.left + images->Width() + 4;
      text.left = std::max<Integer>(text.left, strip.right);
    }
    // Only the drawing depends on a valid index. The strip stays reserved without an image, which
    // keeps the texts of all rows in line.
    if (validImage(images, item->ImageIndex()))
      images->Draw(canvas, strip.left + 1, strip.top + (strip.bottom - strip.top - images->Height()) / 2,
                   item->ImageIndex(), Enabled());
  }
  if (text.right > text.left && text.bottom > text.top) {
    const std::string description = item->Description();
    canvas->RequiredState({csHandleValid, csFontValid});
    // Keeps DrawText from painting its own background boxes over the row colour filled in above.
    SetBkMode(canvas->Handle(), TRANSPARENT);
    ::DrawTextA(canvas->Handle(), description.c_str(), static_cast<int>(description.size()), &text, flags);
  }
  return true;
}

RTL_IMPLEMENT_CLASS(TcxImageComboBoxLookupData)

TcxCustomImageComboBoxProperties* TcxImageComboBoxLookupData::imageProperties() {
  return Edit() ? dynamic_cast<TcxCustomImageComboBoxProperties*>(Edit()->GetActiveProperties()) : nullptr;
}

void TcxImageComboBoxLookupData::GetItem(Integer AIndex, std::string& AText) {
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  // Cleared first, so a missing editor or an index out of range gives an empty text and not the
  // caller's old one.
  AText.clear();
  if (properties && AIndex >= 0 && AIndex < properties->Items()->Count())
    AText = properties->Items()->Items(AIndex)->Description();
}

Integer TcxImageComboBoxLookupData::GetItemCount() {
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  return properties ? properties->Items()->Count() : 0;
}

void TcxImageComboBoxLookupData::SyncWithText() {
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  if (!properties || !Edit()) return;
  // The row is found by the edit value and not by any text, so items sharing a description are
  // still told apart. A value that matches no item passes -1.
  SelectKeyIndex(properties->Items()->IndexOfValue(Edit()->EditValue()));
}

// ---------------------------------------------------------------------------------------
// View.

RTL_IMPLEMENT_CLASS(TcxImageComboBoxViewInfo)

void TcxImageComboBoxViewInfo::AssignFrom(TcxContainerViewInfo* Source) {
  TcxCustomTextEditViewInfo::AssignFrom(Source);
  // A source of another view class supplies only the inherited fields. Images is copied as a
  // pointer, so both objects then refer to the same list.
  if (auto* source = dynamic_cast<TcxImageComboBoxViewInfo*>(Source)) {
    ImageRect = source->ImageRect;
    ImageIndex = source->ImageIndex;
    Images = source->Images;
    ImageAlign = source->ImageAlign;
    ShowDescriptions = source->ShowDescriptions;
  }
}

void TcxImageComboBoxViewInfo::MoveBy(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::MoveBy(DX, DY);
  // ImageRect uses the same coordinates as the inherited rectangles; without this the image would
  // stay behind when the view moves.
  OffsetRect(&ImageRect, DX, DY);
}

void TcxImageComboBoxViewInfo::Paint(TcxCanvas* ACanvas) {
  TRect clip{};
  // IntersectRect stands last on purpose: the code below the branch is reached only after it has
  // run and filled clip with a non-empty area.
  if (IsRectEmpty(&Bounds) || !validImage(Images, ImageIndex) || !IntersectRect(&clip, &ImageRect, &BorderRect)) {
    TcxCustomTextEditViewInfo::Paint(ACanvas);
    return;
  }
  TCanvas* canvas = ACanvas->Canvas();
  canvas->RequiredState({csHandleValid});
  {
    // The inner scope ends this clip before the text is painted. Were it still in force, excluding
    // the same rectangle below would leave nothing to paint on.
    ClipRestore restore(canvas->Handle());
    // An image larger than the editor is cut off at the border rectangle.
    IntersectClipRect(canvas->Handle(), clip.left, clip.top, clip.right, clip.bottom);
    // A transparent editor shows the image over what lies under it; otherwise the image
    // goes onto the background colour (the selection's in a selected fixed list).
    if (Transparent)
      Images->Draw(canvas, ImageRect.left, ImageRect.top, ImageIndex, Enabled);
    else
      cxDrawImageListImage(ACanvas, Images, ImageIndex, nullptr, Enabled, BackgroundColor, ImageRect);
  }
  // The text editor's painting leaves the image alone.
  ClipRestore restore(canvas->Handle());
  // An opaque editor fills its background, which would wipe out the image just drawn, so that area
  // is excluded. In transparent mode the clip is left whole.
  if (!Transparent) ExcludeClipRect(canvas->Handle(), clip.left, clip.top, clip.right, clip.bottom);
  TcxCustomTextEditViewInfo::Paint(ACanvas);
}

RTL_IMPLEMENT_CLASS(TcxImageComboBoxViewData)

void TcxImageComboBoxViewData::takeValue(const Variant& AValue, TcxImageComboBoxViewInfo* AViewInfo) {
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  // The match by value is the starting point and remains in use for cells drawn without an editor,
  // or when the list has no current row. The properties are used without a null check, so they
  // must be of the image combo class.
  Integer index = properties->Items()->IndexOfValue(AValue);
  // A live editor shows the row its list has selected.
  if (auto* combo = dynamic_cast<TcxCustomImageComboBox*>(Edit))
    if (combo->ImageLookupData() && combo->ImageLookupData()->CurrentKey() >= 0)
      index = combo->ImageLookupData()->CurrentKey();
  TImageIndex image = -1;
  std::string text;
  properties->describeIndex(index, image, text);
  AViewInfo->ImageIndex = image;
  AViewInfo->Text = text;
}

// With a client area of 200 by 20 and 16x16 images on the left, the image lies at 2 to 18 across
// and 2 to 18 down, the text area starts at 20 and TextRect runs from 22 to 198. On the right the
// image starts at 182 and TextRect ends at 178.
void TcxImageComboBoxViewData::layOut(TcxImageComboBoxViewInfo* AViewInfo) {
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  AViewInfo->ImageAlign = properties->ImageAlign();
  AViewInfo->Images = properties->Images();
  AViewInfo->ShowDescriptions = properties->ShowDescriptions();
  // In some looks the client rectangle runs under the buttons: the image and the text keep
  // off them.
  const TRect client = AViewInfo->ClientAreaWithoutButtons();
  TRect text = client;
  if (TCustomImageList* images = AViewInfo->Images) {
    TRect image{0, 0, images->Width(), images->Height()};
    Integer left;
    if (!AViewInfo->ShowDescriptions) {
      // With no text beside it the image is centred: (200 - 16) / 2 puts it at 92.
      left = client.left + (client.right - client.left - images->Width()) / 2;
    } else if (AViewInfo->ImageAlign == iaRight) {
      left = client.right - 2 - images->Width();
      text.right = left - 2;
    } else {
      left = client.left + 2;
      text.left = left + images->Width() + 2;
    }
    OffsetRect(&image, left, client.top + (client.bottom - client.top - images->Height()) / 2);
    AViewInfo->ImageRect = image;
  } else {
    // View info objects can be calculated again, so a rectangle from an earlier image list must
    // not remain.
    AViewInfo->ImageRect = TRect{0, 0, 0, 0};
  }
  AViewInfo->TextRect = TRect{text.left + 2, text.top + 1, text.right - 2, text.bottom - 1};
  if (!AViewInfo->ShowDescriptions) AViewInfo->Text.clear();
}

void TcxImageComboBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                         TcxMouseButton AButton, TShiftState AShift,
                                         TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomDropDownEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // Bounds this large are no real drawing area, and placing an image in them would be meaningless.
  // For these and for empty bounds only the inherited calculation counts.
  const bool measuring = ABounds.right >= 0x3FFFFFFF || ABounds.bottom >= 0x3FFFFFFF;
  if (IsRectEmpty(&ABounds) || measuring) return;
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  // Without an editor there is no value to take yet; PrepareDrawValue supplies it and lays out
  // again.
  if (Edit) takeValue(Edit->EditValue(), info);
  layOut(info);
}

void TcxImageComboBoxViewData::PrepareDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomDropDownEditViewData::PrepareDrawValue(ACanvas, AEditValue, AViewInfo);
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  // Must follow the inherited call, so that the text and image of the matching item are the ones
  // that remain.
  takeValue(AEditValue, info);
  layOut(info);
}

TSize TcxImageComboBoxViewData::InternalGetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                           const TcxEditSizeProperties& AEditSizeProperties) {
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  TImageIndex image = -1;
  std::string text;
  // Measures what will be drawn: the default description for an unknown value, and an empty text
  // when descriptions are hidden.
  properties->describeValue(AEditValue, image, text);
  TSize size = TcxCustomDropDownEditViewData::InternalGetEditContentSize(ACanvas, Variant(text), AEditSizeProperties);
  // A 16-pixel image adds 21 to the width; without an image list just 1 is added.
  size.cx += properties->Images() ? properties->Images()->Width() + 5 : 1;
  return size;
}

// ---------------------------------------------------------------------------------------
// The editor.

RTL_IMPLEMENT_CLASS(TcxCustomImageComboBox)

TcxCustomImageComboBox::TcxCustomImageComboBox(TComponent* AOwner) : TcxCustomComboBox(AOwner) {}

TClass TcxCustomImageComboBox::GetPropertiesClass() { return TcxImageComboBoxProperties::StaticClass(); }

Integer TcxCustomImageComboBox::selectedIndex() {
  TcxImageComboBoxLookupData* lookup = ImageLookupData();
  return lookup ? lookup->CurrentKey() : -1;
}

void TcxCustomImageComboBox::LookupKeyToEditValue(const Variant& AKey, Variant& AValue) {
  // A blank key becomes -1 before any conversion to a number. It then ends as Null, as does every
  // key outside the items.
  const Integer index = cxVarIsBlank(AKey) ? -1 : AKey.AsInteger();
  TcxImageComboBoxItems* items = GetActiveImageProperties()->Items();
  AValue = index >= 0 && index < items->Count() ? items->Items(index)->Value() : Null();
}

// The display text is ignored and the selected row decides, because descriptions may repeat or be
// hidden. With no row selected the edit value becomes Null.
void TcxCustomImageComboBox::ConvertDisplayToEditValue(const Variant&, Variant& AEditValue, bool) {
  LookupKeyToEditValue(Variant(selectedIndex()), AEditValue);
}

void TcxCustomImageComboBox::SyncDisplayFromEditValue() {
  PushModifiedState();
  {
    // Scope guards restore the modified state, and below it the click lock, even if something in
    // between throws.
    ScopeExit pop([this] { PopModifiedState(); });
    const Integer before = selectedIndex();
    if (TcxImageComboBoxLookupData* lookup = ImageLookupData()) {
      // Clicks stay locked only while the list is brought in line with the value. The lock ends
      // with this block, so MarkModifiedAndClick below runs unlocked, and only if the selected row
      // really changed.
      LockClick(true);
      ScopeExit unlock([this] { LockClick(false); });
      lookup->SyncWithText();
    }
    if (selectedIndex() != before) MarkModifiedAndClick();
  }
  ResetLookupHighlight();
  RefreshDrawnText();
}

void TcxCustomImageComboBox::RefreshDrawnText() {
  TcxCustomComboBox::RefreshDrawnText();
  // Takes the text from the view info, so the internal display value agrees with what takeValue
  // and layOut put there, including the empty text for hidden descriptions.
  if (auto* info = dynamic_cast<TcxCustomTextEditViewInfo*>(GetViewInfo()))
    SetInternalDisplayValue(Variant(info->Text));
}

// The cast matters where char is signed: the byte 0xE9 would otherwise be -23 and be refused. Only
// the control characters 0 to 31 are turned away.
bool TcxCustomImageComboBox::IsValidChar(char AChar) { return static_cast<unsigned char>(AChar) >= 32; }

void TcxCustomImageComboBox::CalculatePopupContentSize(TSize& ASize) {
  TcxCustomComboBox::CalculatePopupContentSize(ASize);
  TcxImageComboBoxLookupData* lookup = ImageLookupData();
  auto* list = lookup ? dynamic_cast<TcxImageComboBoxListBox*>(lookup->GetList()) : nullptr;
  TcxCustomImageComboBoxProperties* properties = GetActiveImageProperties();
  if (properties->MultiLineText()) {
    // Wrapped rows never scroll sideways: no horizontal extent, and no room kept for a
    // horizontal bar.
    ASize.cx = 0;
    if (!list) return;
    // The native list keeps an extent set earlier, for instance before wrapping was switched on,
    // so it is reset explicitly.
    if (list->HandleAllocated()) SendMessageA(list->WindowHandle(), LB_SETHORIZONTALEXTENT, 0, 0);
    // Wrapped rows differ in height, so the height is the sum of the rows that will show and not
    // one row height times their number.
    ASize.cy = list->GetHeightForRows(std::min(properties->DropDownRows(), properties->Items()->Count()));
    return;
  }
  // Single-line rows can only widen the popup: the inherited width stays when it is already enough
  // for the longest description.
  if (list) ASize.cx = std::max<Integer>(ASize.cx, list->GetItemsWidth());
}

RTL_BEGIN_CLASS(TcxImageComboBox)
  using T = TcxImageComboBox;
  publishTextEditControl(b);
RTL_END_CLASS

namespace cxImageComboBoxUnit {

void Initialize() {
  // Registering the class lets the streaming find it by name when a form is loaded; Finalize takes
  // back this registration.
  RegisterClass(TcxImageComboBox::StaticClass());
  cxGetEditorRegistry()->Register(TcxImageComboBoxProperties::StaticClass(),
                                  cxGetResourceString(&scxEditRegImageComboBox));
}

// The editor registry keeps the entry: it is freed with the registry.
void Finalize() { UnRegisterClass(TcxImageComboBox::StaticClass()); }

}  // namespace cxImageComboBoxUnit
