/*
 * Maps an edit value to an image and a text, and a chosen row back to a value. The properties own
 * the items and do the lookup by value; the view data, the list and the editor ask them what to
 * show. The lookup data uses item indices as keys, which the editor turns into item values. For
 * drawing, the view data fills the view info, and painting then only reads it. Changes in the
 * items or in an image list pass through the properties' Changed.
 */
#pragma once
// cxImageComboBox: a fixed-list combo box whose items carry an image index, a value of any
// type and a description. The editor's value is the selected item's value (Null with no
// item); the editor shows the item's image and, optionally, its description, and the list
// shows images and descriptions, on one line or wrapped.
#include <string>

#include "cx/editors/cxDropDownEdit.h"
#include "cx/foundation/cxClasses.h"
#include "platform/gui/ImgList.h"

RTL_ENUM(TcxImageAlign, iaLeft, iaRight)

class TcxCustomImageComboBoxProperties;

// One row of the list. Its setters report a change only when the new value differs from the old.
class TcxImageComboBoxItem : public TCollectionItem {
  RTL_DECLARE_CLASS(TcxImageComboBoxItem, TCollectionItem)
public:
  explicit TcxImageComboBoxItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value);
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& AValue);
  // Null is the initial value and need not be stored. Other values, such as 0 or an empty string,
  // are stored.
  bool IsValueStored() const { return !FValue.IsNull(); }

private:
  std::string FDescription;
  // A negative index means no image; the drawing code accepts only indices from 0 to one less than
  // the image count.
  Integer FImageIndex = -1;
  Integer FTag = 0;
  Variant FValue = Null();
};

class TcxImageComboBoxItems : public TOwnedCollection {
  RTL_DECLARE_CLASS(TcxImageComboBoxItems, TOwnedCollection)
public:
  // The item class passed here is what makes the static casts in Items and Add valid.
  explicit TcxImageComboBoxItems(TPersistent* AOwner) : TOwnedCollection(AOwner, TcxImageComboBoxItem::StaticClass()) {}
  TcxImageComboBoxItem* Items(Integer Index) const {
    return static_cast<TcxImageComboBoxItem*>(TCollection::Items(Index));
  }
  TcxImageComboBoxItem* Add() { return static_cast<TcxImageComboBoxItem*>(TCollection::Add()); }
  // The first item whose value equals AValue; -1 when none.
  Integer IndexOfValue(const Variant& AValue) const;
  // A new item takes its own index as image while Images has images enough.
  void Added(TCollectionItem* Item) override;

protected:
  // Ignores which item changed: the owner reports one change for the whole collection.
  void Update(TCollectionItem* Item) override;
};

// Holds the settings, the items and the lookup from value to image and text. It owns its items and
// change links but only refers to the image lists, which may be shared with other objects.
class TcxCustomImageComboBoxProperties : public TcxCustomComboBoxProperties {
  RTL_DECLARE_CLASS(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomImageComboBoxProperties(TPersistent* AOwner);
  ~TcxCustomImageComboBoxProperties() override;

  void Assign(TPersistent* Source) override;
  TClass GetEditClass() override;
  TClass GetLookupDataClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  TcxEditSupportedOperations GetCapabilities() override;
  // No display format options are offered, since the text comes from the items.
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return 0; }
  // Every value is accepted: one that no item holds is shown with the default image and
  // description.
  bool IsEditValueValid(Variant&) override { return true; }
  TcxEditValueKind GetEditValueKind(bool AFocused) override;
  bool IsLookupItem(const std::string& AText) override;
  // The description of the value's item, else DefaultDescription.
  void ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  void GetDisplayText(const Variant& AEditValue, std::string& AText) override;

  // The image index and text shown for a value (text empty without descriptions).
  void GetImageIndexAndText(const Variant& AValue, Integer& AImageIndex, std::string& AText);
  // The list's image list: LargeImages when set, else Images.
  TCustomImageList* ListImages() const { return FLargeImages ? FLargeImages : FImages; }

  const std::string& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const std::string& Value);
  Integer DefaultImageIndex() const { return FDefaultImageIndex; }
  void SetDefaultImageIndex(Integer Value);
  TcxImageAlign ImageAlign() const { return FImageAlign; }
  void SetImageAlign(TcxImageAlign Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TcxImageComboBoxItems* ComboItems() const { return FItems.get(); }
  void SetComboItems(TcxImageComboBoxItems* Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  bool MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool Value);
  bool ShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(bool Value);

private:
  // The common part of SetImages and SetLargeImages. AField must be the member itself, not a copy,
  // because the old list is released through it and the new one stored in it.
  void setImageList(TCustomImageList*& AField, TChangeLink* ALink, TCustomImageList* AValue);
  void imagesChanged(TObject*) { Changed(); }
  void listFreed(TComponent* Sender);

  std::string FDefaultDescription;
  Integer FDefaultImageIndex = -1;
  TcxImageAlign FImageAlign = iaLeft;
  // Not owned. When a list is freed first, listFreed resets the pointer to null.
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FLargeImages = nullptr;
  TObjectPtr<TcxImageComboBoxItems> FItems;
  bool FMultiLineText = false;
  bool FShowDescriptions = true;
  // Each slot has its own link, so that one can be unregistered without silencing the other when
  // both hold the same list.
  TObjectPtr<TChangeLink> FImagesLink;
  TObjectPtr<TChangeLink> FLargeImagesLink;
  // Null until the first image list is set; tells when a referenced list is freed.
  TObjectPtr<TcxFreeNotificator> FWatcher;
};

// Adds no behaviour of its own; it is the class that publishes the properties and the one the
// editor creates.
class TcxImageComboBoxProperties : public TcxCustomImageComboBoxProperties {
  RTL_DECLARE_CLASS(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
public:
  explicit TcxImageComboBoxProperties(TPersistent* AOwner) : TcxCustomImageComboBoxProperties(AOwner) {}
};

// The list: rows with the item's image and description.
class TcxImageComboBoxListBox : public TcxComboBoxListBox {
  RTL_DECLARE_CLASS(TcxImageComboBoxListBox, TcxComboBoxListBox)
public:
  explicit TcxImageComboBoxListBox(TComponent* AOwner) : TcxComboBoxListBox(AOwner) {}
  bool CustomDrawItem(Integer AIndex, const TRect& ARect, TOwnerDrawState AState) override;
  Integer GetDefaultItemHeight(Integer AIndex = -1) override;
  Integer GetHeightForRows(Integer ARowCount) override;
  // The width the widest row needs, with the bar when not every row shows.
  virtual Integer GetItemsWidth();

private:
  // Null without a combo or with properties of another class.
  TcxCustomImageComboBoxProperties* imageProperties() const;
  // The width wrapped text has in a row (MultiLineText); 0 otherwise.
  Integer FTextWidth = 0;
};

// Links the list to the items. Keys are item indices, so a key holds only until items are
// inserted, removed or reordered.
class TcxImageComboBoxLookupData : public TcxComboBoxLookupData {
  RTL_DECLARE_CLASS(TcxImageComboBoxLookupData, TcxComboBoxLookupData)
public:
  explicit TcxImageComboBoxLookupData(TcxCustomEdit* AEdit) : TcxComboBoxLookupData(AEdit) {}
  TClass GetListBoxClass() override { return TcxImageComboBoxListBox::StaticClass(); }
  void GetItem(Integer AIndex, std::string& AText) override;
  Integer GetItemCount() override;
  // The first item holding the edit value, or none.
  void SyncWithText() override;
};

// The computed state of one drawn editor. The view data fills it in, and Paint uses it without
// going back to the properties.
class TcxImageComboBoxViewInfo : public TcxCustomTextEditViewInfo {
  RTL_DECLARE_CLASS(TcxImageComboBoxViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxImageComboBoxViewInfo() = default;
  void Paint(TcxCanvas* ACanvas) override;
  void MoveBy(Integer DX, Integer DY) override;

  TRect ImageRect{0, 0, 0, 0};
  Integer ImageIndex = -1;
  // Not owned; copied from the properties by each Calculate, so the view info must be recalculated
  // after the list is replaced or freed.
  TCustomImageList* Images = nullptr;
  TcxImageAlign ImageAlign = iaLeft;
  bool ShowDescriptions = true;
};

// Computes layout and content for the editor. Calculate places the image and the text, and also
// picks the content when an editor exists; PrepareDrawValue picks the content for a value given by
// the caller.
class TcxImageComboBoxViewData : public TcxCustomDropDownEditViewData {
  RTL_DECLARE_CLASS(TcxImageComboBoxViewData, TcxCustomDropDownEditViewData)
public:
  explicit TcxImageComboBoxViewData(const TCreateArgs* Args) : TcxCustomDropDownEditViewData(Args) {}
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButton AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void PrepareDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  TSize InternalGetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                   const TcxEditSizeProperties& AEditSizeProperties) override;

private:
  // The cast is unchecked and relies on this class being used with image combo properties, which
  // name it in GetViewDataClass.
  TcxCustomImageComboBoxProperties* comboProperties() const {
    return static_cast<TcxCustomImageComboBoxProperties*>(GetProperties());
  }
};

// The editor proper. Its value comes from the selected item rather than from typed text, so the
// conversions go through the lookup key.
class TcxCustomImageComboBox : public TcxCustomComboBox {
  RTL_DECLARE_CLASS(TcxCustomImageComboBox, TcxCustomComboBox)
public:
  explicit TcxCustomImageComboBox(TComponent* AOwner) : TcxCustomComboBox(AOwner) {}
  // An unchecked cast: active properties must derive from TcxCustomImageComboBoxProperties, as the
  // class returned by GetPropertiesClass does.
  TcxCustomImageComboBoxProperties* GetActiveImageComboProperties() {
    return static_cast<TcxCustomImageComboBoxProperties*>(GetActiveProperties());
  }
  TClass GetPropertiesClass() override;
  void LookupKeyToEditValue(const Variant& AKey, Variant& AValue) override;
  void ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) override;
  // The cast matters where char is signed: the byte 0xE9 would be -23 and fail the test, but as
  // 233 it passes. Control characters such as tab, 9, are refused.
  bool IsValidChar(char AChar) override { return static_cast<unsigned char>(AChar) >= 32; }
  void SyncDisplayFromEditValue() override;
  void RefreshDrawnText() override;
  void CalculatePopupContentSize(TSize& ASize) override;
};

// The published editor. It narrows the types of the properties and passes the style through,
// leaving the behaviour to its base class.
class TcxImageComboBox : public TcxCustomImageComboBox {
  RTL_DECLARE_CLASS(TcxImageComboBox, TcxCustomImageComboBox)
public:
  explicit TcxImageComboBox(TComponent* AOwner) : TcxCustomImageComboBox(AOwner) {}
  TcxImageComboBoxProperties* Properties() { return static_cast<TcxImageComboBoxProperties*>(GetProperties()); }
  void SetProperties(TcxImageComboBoxProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxCustomEditStyle* Style() const { return GetStyle(); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};

namespace cxImageComboBoxUnit {
// Registers the properties class with the editor registry; call it before the registry is searched
// for this editor.
void Initialize();
void Finalize();
}  // namespace cxImageComboBoxUnit
