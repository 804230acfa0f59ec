// The image combo box.
#include "cx/editors/extra/cxImageComboBox.h"

#include <algorithm>

#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------------------
// Items.

RTL_BEGIN_CLASS(TcxImageComboBoxItem)
  using T = TcxImageComboBoxItem;
  // Defaults here have to agree with the initial values of the item's fields, -1 and 0, so that an
  // item left alone counts as unchanged.
  PUBLISH(Description);
  PUBLISH(ImageIndex).Default(-1);
  PUBLISH(Tag).Default(0);
  PUBLISH(Value).Stored(&T::IsValueStored);
RTL_END_CLASS

TcxImageComboBoxItem::TcxImageComboBoxItem(TCollection* Collection) : TCollectionItem(Collection) {
  // Added has to be called from this body: while the base constructor runs, the object is not yet
  // a TcxImageComboBoxItem and the dynamic_cast in Added would give null. An item built with no
  // collection, or in another kind of collection, keeps image index -1.
  if (auto* items = dynamic_cast<TcxImageComboBoxItems*>(Collection)) items->Added(this);
}

// A source of another type goes to the base class, which decides what to do with it. For an item
// the fields are written directly, so the copy reports one change instead of one for each setter.
void TcxImageComboBoxItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxImageComboBoxItem*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  FDescription = source->Description();
  FImageIndex = source->ImageIndex();
  FValue = source->Value();
  Changed(false);
}

void TcxImageComboBoxItem::SetDescription(const std::string& Value) {
  if (FDescription == Value) return;
  FDescription = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetTag(Integer Value) {
  if (FTag == Value) return;
  FTag = Value;
  Changed(false);
}

// The comparison takes the variant type into account, so replacing the number 1 by the text "1" is
// a change and is stored, even where a looser comparison would call them equal.
void TcxImageComboBoxItem::SetValue(const Variant& AValue) {
  if (cxVarEqualSameType(FValue, AValue)) return;
  FValue = AValue;
  Changed(false);
}

RTL_IMPLEMENT_CLASS(TcxImageComboBoxItems)

Integer TcxImageComboBoxItems::IndexOfValue(const Variant& AValue) const {
  // Scans in item order, so when several items hold equal values the first one wins and the later
  // ones cannot be reached by value.
  for (Integer i = 0; i < Count(); ++i)
    if (cxVariantsEqual(Items(i)->Value(), AValue)) return i;
  return -1;
}

// Gives a new item its starting image index. With three images, the item that brings Count to 3
// gets index 2, and the next one, with Count at 4, gets -1. Without an owner of the expected
// class, or without Images, the result is -1 too.
void TcxImageComboBoxItems::Added(TCollectionItem* Item) {
  auto* properties = dynamic_cast<TcxCustomImageComboBoxProperties*>(GetOwner());
  auto* item = dynamic_cast<TcxImageComboBoxItem*>(Item);
  if (!item) return;
  const Integer count = Count();
  item->SetImageIndex(properties && properties->Images() && properties->Images()->Count() >= count ? count - 1 : -1);
}

// Forwards a change in the collection to the owning properties. The cast gives null for an owner
// of another class, and then nothing is reported.
void TcxImageComboBoxItems::Update(TCollectionItem*) {
  if (auto* properties = dynamic_cast<TcxCustomImageComboBoxProperties*>(GetOwner())) properties->Changed();
}

// ---------------------------------------------------------------------------------------
// Properties.

RTL_BEGIN_CLASS(TcxCustomImageComboBoxProperties)
RTL_END_CLASS

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner),
      FItems(New<TcxImageComboBoxItems>(static_cast<TPersistent*>(this))),
      FImagesLink(New<TChangeLink>()),
      FLargeImagesLink(New<TChangeLink>()) {
  // The editor takes its value from the items, so the drop-down starts out as a fixed list rather
  // than one that accepts free text.
  SetDropDownListStyle(lsFixedList);
  // Both links lead to the same handler, because a change in either list has the same effect: the
  // properties report a change.
  FImagesLink->SetOnChange(TNotifyEvent(this, &TcxCustomImageComboBoxProperties::imagesChanged));
  FLargeImagesLink->SetOnChange(TNotifyEvent(this, &TcxCustomImageComboBoxProperties::imagesChanged));
}

TcxCustomImageComboBoxProperties::~TcxCustomImageComboBoxProperties() {
  // The lists are not owned and can outlive this object. Each must drop its link before the link
  // is destroyed with the members, or it would later notify through a dangling pointer.
  if (FImages) FImages->UnRegisterChanges(FImagesLink.get());
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
  // The watcher exists only once an image list has been set, hence the test.
  if (FWatcher) {
    if (FImages) FWatcher->RemoveSender(FImages);
    if (FLargeImages) FWatcher->RemoveSender(FLargeImages);
  }
}

RTL_BEGIN_CLASS(TcxImageComboBoxProperties)
  using T = TcxImageComboBoxProperties;
  // Some published names differ from the accessors behind them: Alignment maps to HorzAlignment
  // here, and Items maps to ComboItems below. Form data uses the published names, so renaming one
  // breaks existing forms.
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  b.Property("ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  PUBLISH(DefaultDescription);
  // The defaults of this class's own properties repeat the field initialisers in the header: -1,
  // iaLeft, false and true. Change both places together.
  PUBLISH(DefaultImageIndex).Default(-1);
  PUBLISH(DropDownRows).Default(8);
  PUBLISH(ImageAlign).Default(iaLeft);
  PUBLISH(Images);
  PUBLISH(ImmediateDropDown).Default(true);
  PUBLISH(ImmediatePost).Default(false);
  b.Property("Items", &T::ComboItems, &T::SetComboItems);
  PUBLISH(LargeImages);
  PUBLISH(MultiLineText).Default(false);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(Revertable).Default(false);
  PUBLISH(ShowDescriptions).Default(true);
  PUBLISH(OnButtonClick);
  PUBLISH(OnChange);
  PUBLISH(OnCloseQuery);
  PUBLISH(OnCloseUp);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnInitPopup);
  PUBLISH(OnPopup);
  PUBLISH(OnValidate);
RTL_END_CLASS

void TcxCustomImageComboBoxProperties::Assign(TPersistent* Source) {
  // A null or foreign source, and assignment to itself, are left to the base class; nothing of
  // this class is copied then.
  auto* source = dynamic_cast<TcxCustomImageComboBoxProperties*>(Source);
  if (!source || source == this) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  // The lock covers the base assignment and all the setters below, each of which may call Changed
  // by itself.
  UpdateLock<TcxCustomEditProperties> update(this);
  TcxCustomComboBoxProperties::Assign(Source);
  SetDefaultDescription(source->DefaultDescription());
  SetDefaultImageIndex(source->DefaultImageIndex());
  SetImageAlign(source->ImageAlign());
  // Image lists are shared, not copied: both properties objects then refer to the same list, and
  // each registers its own link with it. The items, by contrast, are copied into this object's own
  // collection.
  SetImages(source->Images());
  SetComboItems(source->ComboItems());
  SetLargeImages(source->LargeImages());
  SetMultiLineText(source->MultiLineText());
  SetShowDescriptions(source->ShowDescriptions());
}

// These four overrides tie the family together. The static casts in the view data and the editor
// rely on them, so a descendant that returns other classes must derive them from the ones named
// here.
TClass TcxCustomImageComboBoxProperties::GetEditClass() { return TcxCustomImageComboBox::StaticClass(); }
TClass TcxCustomImageComboBoxProperties::GetLookupDataClass() { return TcxImageComboBoxLookupData::StaticClass(); }
TClass TcxCustomImageComboBoxProperties::GetViewDataClass() { return TcxImageComboBoxViewData::StaticClass(); }
TClass TcxCustomImageComboBoxProperties::GetViewInfoClass() { return TcxImageComboBoxViewInfo::StaticClass(); }

TcxEditSupportedOperations TcxCustomImageComboBoxProperties::GetCapabilities() {
  // The two base sets differ only by the bit 16, which is present when the editor has at least one
  // button.
  TcxEditSupportedOperations result = Buttons()->Count() > 0 ? 412 : 396;
  // Incremental search matches typed text against descriptions, so it is offered only while they
  // are shown.
  if (FShowDescriptions) result |= esoIncSearch;
  return result;
}

// The kind does not depend on focus. Only a default values provider that reports a display format
// turns the value into text; with no provider the editor works on the plain value.
TcxEditValueKind TcxCustomImageComboBoxProperties::GetEditValueKind(bool) {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider && provider->HasDisplayFormat(false) ? evsText : evsValue;
}

bool TcxCustomImageComboBoxProperties::IsLookupItem(const std::string& AText) {
  // With descriptions hidden there is no visible text to match, so no text counts as an item.
  if (!FShowDescriptions) return false;
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (AnsiCompareText(FItems->Items(i)->Description(), AText) == 0) return true;
  return false;
}

// Ignores ShowDescriptions, unlike GetImageIndexAndText: a caller asking for the display value
// gets the description even when the editor draws only the image.
void TcxCustomImageComboBoxProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                                 bool) {
  const Integer index = FItems->IndexOfValue(AEditValue);
  ADisplayValue = Variant(index >= 0 ? FItems->Items(index)->Description() : FDefaultDescription);
}

void TcxCustomImageComboBoxProperties::GetDisplayText(const Variant& AEditValue, std::string& AText) {
  Variant display;
  ConvertEditToDisplayValue(AEditValue, display, false);
  AText = display.AsString();
}

void TcxCustomImageComboBoxProperties::GetImageIndexAndText(const Variant& AValue, Integer& AImageIndex,
                                                            std::string& AText) {
  // Image and text come from the same lookup and so always belong together. The default image
  // applies only when no item holds the value; an item found with image index -1 stays without an
  // image.
  const Integer index = FItems->IndexOfValue(AValue);
  if (index >= 0) {
    AImageIndex = FItems->Items(index)->ImageIndex();
    AText = FShowDescriptions ? FItems->Items(index)->Description() : std::string();
  } else {
    AImageIndex = FDefaultImageIndex;
    AText = FShowDescriptions ? FDefaultDescription : std::string();
  }
}

void TcxCustomImageComboBoxProperties::SetDefaultDescription(const std::string& Value) {
  if (FDefaultDescription == Value) return;
  FDefaultDescription = Value;
  Changed();
}

void TcxCustomImageComboBoxProperties::SetDefaultImageIndex(Integer Value) {
  if (FDefaultImageIndex == Value) return;
  FDefaultImageIndex = Value;
  Changed();
}

void TcxCustomImageComboBoxProperties::SetImageAlign(TcxImageAlign Value) {
  if (FImageAlign == Value) return;
  FImageAlign = Value;
  Changed();
}

void TcxCustomImageComboBoxProperties::setImageList(TCustomImageList*& AField, TChangeLink* ALink,
                                                    TCustomImageList* AValue) {
  // Leaving early on the same list also keeps the link from being registered a second time.
  if (AField == AValue) return;
  // The watcher is created on the first real assignment, so properties that never get an image
  // list do without one.
  if (!FWatcher) {
    FWatcher.reset(New<TcxFreeNotificator>(nullptr));
    FWatcher->SetOnFreeNotification(
        TcxFreeNotificator::TFreeNotificationEvent(this, &TcxCustomImageComboBoxProperties::listFreed));
  }
  // AField still holds the old list here, so it must be released before the new pointer is stored.
  if (AField) {
    AField->UnRegisterChanges(ALink);
    // AField is a reference to FImages or FLargeImages, so the test fails only when both hold the
    // same list. In that case the other slot still needs the free notification and the watcher
    // keeps the list.
    if (AField != FImages || AField != FLargeImages) FWatcher->RemoveSender(AField);
  }
  AField = AValue;
  if (AField) {
    AField->RegisterChanges(ALink);
    FWatcher->AddSender(AField);
  }
  Changed();
}

void TcxCustomImageComboBoxProperties::SetImages(TCustomImageList* Value) {
  setImageList(FImages, FImagesLink.get(), Value);
}

void TcxCustomImageComboBoxProperties::SetLargeImages(TCustomImageList* Value) {
  setImageList(FLargeImages, FLargeImagesLink.get(), Value);
}

// The list is already being freed, so it is only forgotten, with no call back into it. The two
// tests are independent because one list may fill both slots, and both pointers must then be
// cleared.
void TcxCustomImageComboBoxProperties::listFreed(TComponent* Sender) {
  if (Sender == FImages) {
    FImages = nullptr;
    Changed();
  }
  if (Sender == FLargeImages) {
    FLargeImages = nullptr;
    Changed();
  }
}

void TcxCustomImageComboBoxProperties::SetComboItems(TcxImageComboBoxItems* Value) {
  // Copies the contents and never keeps the pointer, so the caller still owns Value. Null or the
  // own collection leaves the items as they are, though a change is reported either way.
  if (Value && Value != FItems.get()) FItems->Assign(Value);
  Changed();
}

void TcxCustomImageComboBoxProperties::SetMultiLineText(bool Value) {
  if (FMultiLineText == Value) return;
  FMultiLineText = Value;
  Changed();
}

void TcxCustomImageComboBoxProperties::SetShowDescriptions(bool Value) {
  if (FShowDescriptions == Value) return;
  FShowDescriptions = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------
// The list.

RTL_IMPLEMENT_CLASS(TcxImageComboBoxListBox)

TcxCustomImageComboBoxProperties* TcxImageComboBoxListBox::imageProperties() const {
  // Gives null when the list has no combo yet or when the active properties are of another class;
  // callers must test the result.
  TcxCustomComboBox* combo = Combo();
  return combo ? dynamic_cast<TcxCustomImageComboBoxProperties*>(combo->GetActiveProperties()) : nullptr;
}

// Returns the height of one row. In a 200 pixel row with 16 by 16 images, the text gets 200 - 2 -
// 20 = 178 pixels, and the row is at least 18 high. AIndex matters only for wrapped text; an index
// out of range, such as the default -1, gives the height of a single line.
Integer TcxImageComboBoxListBox::GetDefaultItemHeight(Integer AIndex) {
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  if (!properties) return TcxComboBoxListBox::GetDefaultItemHeight(AIndex);
  TCustomImageList* images = properties->ListImages();
  Integer textWidth = FTextWidth - 2;
  if (images) textWidth -= images->Width() + 4;
  const Integer minimum = images ? images->Height() + 2 : 0;
  // A text width of zero or less means that GetHeightForRows has not found a usable width, so the
  // row falls back to one line.
  if (properties->MultiLineText() && textWidth > 0 && AIndex >= 0 && AIndex < properties->ComboItems()->Count()) {
    const std::string text = properties->ComboItems()->Items(AIndex)->Description();
    // DT_CALCRECT draws nothing: with DT_WORDBREAK it keeps to the given width and extends the
    // bottom to fit the text. The other flags match those in CustomDrawItem; if they differed,
    // rows would be measured for another layout than the one drawn.
    TRect r{0, 0, textWidth, 0};
    Canvas()->Font()->Assign(Font());
    Canvas()->RequiredState({csHandleValid, csFontValid});
    ::DrawTextA(Canvas()->Handle(), text.c_str(), static_cast<int>(text.size()), &r,
                DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK);
    return std::max(minimum, RectHeight(r) + 2);
  }
  return std::max(GetTextHeight() + 2, minimum);
}

Integer TcxImageComboBoxListBox::GetHeightForRows(Integer ARowCount) {
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  TcxCustomComboBox* combo = Combo();
  // Starts from zero so that a width from an earlier popup is not reused once MultiLineText is
  // off.
  FTextWidth = 0;
  if (properties && properties->MultiLineText() && combo && combo->PopupWindow()) {
    const TRect b = combo->PopupWindow()->GetViewInfo()->GetBorderExtent();
    FTextWidth = combo->PopupWindow()->Width() - b.left - b.right;
    // The popup window may have no usable width yet; the width of the combo itself then stands in
    // for it.
    if (FTextWidth <= 0) FTextWidth = combo->Width() - b.left - b.right;
  }
  // Reads FTextWidth indirectly through GetDefaultItemHeight, so it must be run again whenever
  // that field changes.
  auto sum = [&] {
    Integer h = 0;
    for (Integer i = 0; i < ARowCount; ++i) h += GetDefaultItemHeight(i);
    return h;
  };
  Integer h = sum();
  // A narrower row can wrap into more lines, so the heights are summed again. With 8 rows for 20
  // items, a width of 200 and a 17 pixel bar, the second pass wraps at 183. The reduced width
  // stays in FTextWidth for later calls that measure single rows.
  if (properties && properties->MultiLineText() && ARowCount < properties->ComboItems()->Count()) {
    // The list scrolls: the text wraps beside the bar.
    FTextWidth -= GetSystemMetrics(SM_CXVSCROLL);
    h = sum();
  }
  return h;
}

Integer TcxImageComboBoxListBox::GetItemsWidth() {
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  if (!properties) return 0;
  TCustomImageList* images = properties->ListImages();
  // Padding around image and text. A 16 pixel image gives 24, so a description 100 pixels wide
  // needs 124; without images the same text needs 104.
  const Integer a = images ? images->Width() + 8 : 4;
  Canvas()->Font()->Assign(Font());
  Integer width = a;
  TcxImageComboBoxItems* items = properties->ComboItems();
  for (Integer i = 0; i < items->Count(); ++i) width = std::max(width, a + Canvas()->TextWidth(items->Items(i)->Description()));
  // Not all rows fit in the drop-down, so the scroll bar will take its share of the width.
  if (properties->DropDownRows() < items->Count()) width += GetSystemMetrics(SM_CXVSCROLL);
  return width;
}

bool TcxImageComboBoxListBox::CustomDrawItem(Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  // The inherited drawing gets the first chance. If it reports the row as drawn, nothing is
  // painted over it.
  if (TcxComboBoxListBox::CustomDrawItem(AIndex, ARect, AState)) return true;
  TcxCustomImageComboBoxProperties* properties = imageProperties();
  if (!properties) return false;
  // The whole row is filled first, because the text is drawn transparently and the image may not
  // cover its strip. An index without an item leaves just this blank row.
  Canvas()->FillRect(ARect);
  TcxImageComboBoxItems* items = properties->ComboItems();
  if (AIndex < 0 || AIndex >= items->Count()) return true;
  TcxImageComboBoxItem* item = items->Items(AIndex);
  UINT flags = properties->MultiLineText() ? DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK
                                           : DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
  if (UseRightToLeftAlignment()) flags |= DT_RIGHT | DT_RTLREADING;
  TRect textRect = ARect;
  if (UseRightToLeftAlignment())
    textRect.right -= 2;
  else
    textRect.left += 2;
  if (TCustomImageList* images = properties->ListImages()) {
    // The strip is reserved even when the item has no valid image, so the descriptions of all rows
    // line up. A 16 pixel image takes a strip of 20.
    const Integer strip = images->Width() + 4;
    TRect area = ARect;
    if (properties->ImageAlign() == iaLeft) {
      area.right = area.left + strip;
      textRect.left = std::max<LONG>(textRect.left, area.right);
    } else {
      area.left = area.right - strip;
      textRect.right = std::min<LONG>(textRect.right, area.left);
    }
    // An index beyond the list, possible after images were removed, draws nothing instead of
    // reaching the image list.
    if (item->ImageIndex() >= 0 && item->ImageIndex() < images->Count())
      images->Draw(Canvas(), area.left + 1, area.top + (RectHeight(area) - images->Height()) / 2, item->ImageIndex(),
                   Enabled());
  }
  if (!IsRectEmpty(&textRect)) {
    const std::string& text = item->Description();
    Canvas()->RequiredState({csHandleValid, csFontValid});
    SetBkMode(Canvas()->Handle(), TRANSPARENT);
    ::DrawTextA(Canvas()->Handle(), text.c_str(), static_cast<int>(text.size()), &textRect, flags);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Lookup data.

RTL_IMPLEMENT_CLASS(TcxImageComboBoxLookupData)

void TcxImageComboBoxLookupData::GetItem(Integer AIndex, std::string& AText) {
  // The index may be out of step with the items, so a bad index, like missing properties, yields
  // an empty text.
  auto* properties = dynamic_cast<TcxCustomImageComboBoxProperties*>(textProperties());
  AText = properties && AIndex >= 0 && AIndex < properties->ComboItems()->Count()
              ? properties->ComboItems()->Items(AIndex)->Description()
              : std::string();
}

Integer TcxImageComboBoxLookupData::GetItemCount() {
  auto* properties = dynamic_cast<TcxCustomImageComboBoxProperties*>(textProperties());
  return properties ? properties->ComboItems()->Count() : 0;
}

void TcxImageComboBoxLookupData::SyncWithText() {
  auto* properties = dynamic_cast<TcxCustomImageComboBoxProperties*>(textProperties());
  if (!properties || !Edit()) return;
  // Selects by value, not by text, since two items may share a description. IndexOfValue gives -1
  // for an unknown value, which leaves no item selected.
  SelectKeyIndex(properties->ComboItems()->IndexOfValue(Edit()->EditValue()));
}

// ---------------------------------------------------------------------------------------
// View info and view data.

RTL_IMPLEMENT_CLASS(TcxImageComboBoxViewInfo)

void TcxImageComboBoxViewInfo::MoveBy(Integer DX, Integer DY) {
  // The base class knows nothing of ImageRect. Without the extra offset the image would stay
  // behind when the view info is moved.
  TcxCustomTextEditViewInfo::MoveBy(DX, DY);
  OffsetRect(&ImageRect, DX, DY);
}

void TcxImageComboBoxViewInfo::Paint(TcxCanvas* ACanvas) {
  HDC dc = ACanvas->Handle();
  TRect clipBox, visible;
  const bool clipped = GetClipBox(dc, &clipBox) != NULLREGION;
  // ImageIndex is checked against the list at paint time, as the list may have shrunk since the
  // index was computed. Without a usable image the inherited painting does all the work.
  if (Images && ImageIndex >= 0 && ImageIndex < Images->Count() && (!clipped || IntersectRect(&visible, &clipBox, &Bounds))) {
    {
      // The inner block limits the clipping to the image and undoes it on leaving, before the text
      // is painted. The intersection with BorderRect keeps an image larger than the editor from
      // spilling outside it.
      const int saved = SaveDC(dc);
      ScopeExit restore([&] { RestoreDC(dc, saved); });
      TRect r;
      IntersectRect(&r, &ImageRect, &BorderRect);
      IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
      ACanvas->SetBrushColor(BackgroundColor);
      // The image's rectangle is excluded from the inherited painting below, so its background has
      // to be filled here.
      ACanvas->Canvas()->FillRect(ImageRect);
      Images->Draw(ACanvas->Canvas(), ImageRect.left, ImageRect.top, ImageIndex, Enabled);
    }
    const int saved = SaveDC(dc);
    ScopeExit restore([&] { RestoreDC(dc, saved); });
    // Keeps the inherited painting, background included, from covering the image just drawn. The
    // clip region is restored on return.
    ExcludeClipRect(dc, ImageRect.left, ImageRect.top, ImageRect.right, ImageRect.bottom);
    TcxCustomTextEditViewInfo::Paint(ACanvas);
    return;
  }
  TcxCustomTextEditViewInfo::Paint(ACanvas);
}

RTL_IMPLEMENT_CLASS(TcxImageComboBoxViewData)

void TcxImageComboBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                         TcxMouseButton AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                         bool AIsMouseEvent) {
  // Must run first: the image is placed inside the client area that the inherited calculation
  // leaves beside the buttons.
  TcxCustomDropDownEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* viewInfo = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  TcxCustomImageComboBoxProperties* properties = comboProperties();
  viewInfo->ImageAlign = properties->ImageAlign();
  viewInfo->Images = properties->Images();
  viewInfo->ShowDescriptions = properties->ShowDescriptions();
  TRect text = viewInfo->ClientAreaWithoutButtons();
  // Splits the area between image and text. With an area from 0 to 100 and a 16 pixel image,
  // iaLeft puts the image at 2 to 18 and starts the text at 20; iaRight puts it at 82 to 98 and
  // ends the text at 80. Without descriptions the image is centred at 42 to 58. The editor uses
  // Images here, while the list prefers LargeImages.
  if (TCustomImageList* images = properties->Images()) {
    const Integer w = images->Width(), h = images->Height();
    TRect& image = viewInfo->ImageRect;
    if (!properties->ShowDescriptions()) {
      image.left = text.left + (RectWidth(text) - w) / 2;
    } else if (properties->ImageAlign() == iaRight) {
      image.left = text.right - 2 - w;
      text.right = image.left - 2;
    } else {
      image.left = text.left + 2;
      text.left = image.left + w + 2;
    }
    image.right = image.left + w;
    image.top = text.top + (RectHeight(text) - h) / 2;
    image.bottom = image.top + h;
  } else {
    // Clears a rectangle left from an earlier calculation with images.
    viewInfo->ImageRect = TRect{0, 0, 0, 0};
  }
  if (!IsInplace()) {
    // The inner edit keeps to the text's part of the client area.
    viewInfo->ClientRect.left = text.left;
    // Adds the width taken by the buttons back to the text's right edge. If the client area ends
    // at 120, or at 100 without buttons, and the text ends at 80, ClientRect.right becomes 100.
    viewInfo->ClientRect.right = text.right + (viewInfo->ClientRect.right - viewInfo->ClientAreaWithoutButtons().right);
  }
  viewInfo->TextRect = TRect{text.left + 2, text.top + 1, text.right - 2, text.bottom - 1};
  // With a live editor, the item selected in the lookup data takes precedence over EditValue, so
  // the editor shows a new choice even before it becomes the edit value. Without an editor,
  // PrepareDrawValue supplies image and text.
  if (Edit) {
    auto* combo = dynamic_cast<TcxCustomImageComboBox*>(Edit);
    Variant value = Edit->EditValue();
    if (combo && combo->LookupData() && combo->LookupData()->CurrentKey() >= 0 &&
        combo->LookupData()->CurrentKey() < properties->ComboItems()->Count())
      value = properties->ComboItems()->Items(combo->LookupData()->CurrentKey())->Value();
    std::string description;
    properties->GetImageIndexAndText(value, viewInfo->ImageIndex, description);
    viewInfo->Text = description;
  }
}

void TcxImageComboBoxViewData::PrepareDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                TcxCustomEditViewInfo* AViewInfo) {
  // The inherited step comes first because its text is then replaced by the description, which is
  // empty when descriptions are hidden.
  TcxCustomDropDownEditViewData::PrepareDrawValue(ACanvas, AEditValue, AViewInfo);
  auto* viewInfo = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  std::string description;
  comboProperties()->GetImageIndexAndText(AEditValue, viewInfo->ImageIndex, description);
  viewInfo->Text = description;
}

TSize TcxImageComboBoxViewData::InternalGetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                           const TcxEditSizeProperties& AEditSizeProperties) {
  TcxCustomImageComboBoxProperties* properties = comboProperties();
  Integer index = -1;
  std::string description;
  // The size is computed for the text really shown, not for the raw value; the image index is not
  // needed here.
  properties->GetImageIndexAndText(AEditValue, index, description);
  TSize size =
      TcxCustomDropDownEditViewData::InternalGetEditContentSize(ACanvas, Variant(description), AEditSizeProperties);
  // Room for the image and its gaps: a 16 pixel image adds 21 to the width, no image list adds 1.
  size.cx += properties->Images() ? properties->Images()->Width() + 5 : 1;
  return size;
}

// ---------------------------------------------------------------------------------------
// The editor.

RTL_IMPLEMENT_CLASS(TcxCustomImageComboBox)

RTL_BEGIN_CLASS(TcxImageComboBox)
  publishTextEditControl(b);
RTL_END_CLASS

TClass TcxCustomImageComboBox::GetPropertiesClass() { return TcxImageComboBoxProperties::StaticClass(); }

// A key is an item index. Null, an empty variant and an index out of range all give Null, the
// value for no selection.
void TcxCustomImageComboBox::LookupKeyToEditValue(const Variant& AKey, Variant& AValue) {
  TcxImageComboBoxItems* items = GetActiveImageComboProperties()->ComboItems();
  const Integer key = AKey.IsNull() || AKey.IsEmpty() ? -1 : AKey.AsInteger();
  AValue = key >= 0 && key < items->Count() ? items->Items(key)->Value() : Null();
}

// The display text is ignored, as descriptions may repeat or be hidden. The value comes from the
// current lookup key, and without lookup data the key stays -1, which yields Null.
void TcxCustomImageComboBox::ConvertDisplayToEditValue(const Variant&, Variant& AEditValue, bool) {
  Variant key = Variant(-1);
  if (LookupData()) LookupData()->GetKeyValue(key);
  LookupKeyToEditValue(key, AEditValue);
}

void TcxCustomImageComboBox::SyncDisplayFromEditValue() {
  if (!LookupData()) {
    TcxCustomComboBox::SyncDisplayFromEditValue();
    return;
  }
  {
    // The scope guards undo both states even if an exception leaves the block. Keep the nesting:
    // the click lock ends before the key is compared, while the modified state is popped only
    // after that.
    PushModifiedState();
    ScopeExit pop([this] { PopModifiedState(); });
    const Integer oldKey = LookupData()->CurrentKey();
    {
      LockClick(true);
      ScopeExit unlock([this] { LockClick(false); });
      LookupData()->SyncWithText();
    }
    // Only a real move to another item is reported; syncing to the item already selected stays
    // silent.
    if (LookupData()->CurrentKey() != oldKey) MarkModifiedAndClick();
  }
  ResetLookupHighlight();
  RefreshDrawnText();
}

void TcxCustomImageComboBox::RefreshDrawnText() {
  if (IsDestroying()) return;
  Integer index = -1;
  std::string text;
  Variant value;
  ConvertDisplayToEditValue(Variant(), value, false);
  // The value of the selected item is used while there is one. Otherwise EditValue is used, so
  // that a value without an item still gets the default description.
  GetActiveImageComboProperties()->GetImageIndexAndText(
      LookupData() && LookupData()->CurrentKey() >= 0 ? value : EditValue(), index, text);
  // Has to precede the inherited call, so that the refresh works with the new text.
  SetInternalDisplayValue(Variant(text));
  TcxCustomComboBox::RefreshDrawnText();
}

void TcxCustomImageComboBox::CalculatePopupContentSize(TSize& ASize) {
  TcxCustomComboBox::CalculatePopupContentSize(ASize);
  if (GetActiveImageComboProperties()->MultiLineText()) {
    // Wrapped text adapts to the width of the popup, so the content asks for no width of its own.
    ASize.cx = 0;
    return;
  }
  if (auto* list = dynamic_cast<TcxImageComboBoxListBox*>(LookupData() ? LookupData()->GetList() : nullptr))
    ASize.cx = std::max(ASize.cx, list->GetItemsWidth());
}

namespace cxImageComboBoxUnit {

void Initialize() {
  // The resource text names the editor in the registry. Call this once the registry and the string
  // table are available.
  cxGetEditorRegistry()->Register(TcxImageComboBoxProperties::StaticClass(),
                                  cxGetResourceString(&scxEditRegImageComboBox));
}

void Finalize() {}

}  // namespace cxImageComboBoxUnit
