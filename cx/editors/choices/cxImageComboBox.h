#pragma once
// cxImageComboBox: the image combo box. A fixed-list combo box whose items carry an image
// index, a value of any variant type and a description; the editor's value is the Value of
// the selected item (Null when none is selected). The editor shows the item's image from
// Images beside its description; the drop-down list shows images (LargeImages when set) and
// descriptions, single-line or word-wrapped. Image lists are referenced, not owned: freeing
// one clears the reference.
#include <memory>
#include <string>

#include "cx/editors/cxDropDownEdit.h"
#include "platform/gui/ImgList.h"

RTL_ENUM(TcxImageAlign, iaLeft, iaRight)

class TcxImageComboBoxItem : public TCollectionItem {
  RTL_DECLARE_CLASS(TcxImageComboBoxItem, TCollectionItem)
public:
  // ImageIndex starts at the item's own index when the owner's Images holds an image for
  // every item, else at -1.
  explicit TcxImageComboBoxItem(TCollection* Collection);
  // From another image item: description, image index and value (not Tag).
  void Assign(TPersistent* Source) override;

  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& Value);
  TImageIndex ImageIndex() const { return FImageIndex; }
  void SetImageIndex(TImageIndex Value);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  const Variant& Value() const { return FValue; }
  // A value of another type is a change even when it compares equal.
  void SetValue(const Variant& Value);
  bool IsValueStored() const { return !FValue.IsNull(); }

private:
  std::string FDescription;
  TImageIndex FImageIndex = -1;
  Integer FTag = 0;
  Variant FValue = Null();
};

class TcxImageComboBoxItems : public TOwnedCollection {
  RTL_DECLARE_CLASS(TcxImageComboBoxItems, TOwnedCollection)
public:
  explicit TcxImageComboBoxItems(TPersistent* AOwner)
      : TOwnedCollection(AOwner, TcxImageComboBoxItem::StaticClass()) {}
  TcxImageComboBoxItem* Items(Integer AIndex) const {
    return static_cast<TcxImageComboBoxItem*>(TCollection::Items(AIndex));
  }
  TcxImageComboBoxItem* Add() { return static_cast<TcxImageComboBoxItem*>(TCollection::Add()); }
  // The index of the first item whose Value equals AValue, -1 when none.
  Integer IndexOfValue(const Variant& AValue) const;
  // The image index of the newest item: its own index when Images holds an image for every
  // item, else -1.
  TImageIndex firstImageIndex();

protected:
  void Added(TCollectionItem* Item) override;
  void Update(TCollectionItem* Item) override;
};

// ---------------------------------------------------------------------------------------
// Properties.

class TcxCustomImageComboBoxProperties : public TcxCustomComboBoxProperties {
  RTL_DECLARE_CLASS(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomImageComboBoxProperties(TPersistent* AOwner);
  ~TcxCustomImageComboBoxProperties() override;

  // From other image properties, in one update bracket: the combo settings, then the
  // image settings and the items.
  void Assign(TPersistent* Source) override;
  void Changed() override;
  TClass GetEditClass() override;
  TClass GetLookupDataClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  TcxEditSupportedOperations GetCapabilities() override;
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return 0; }
  bool IsEditValueValid(Variant&) override { return true; }
  TcxEditValueKind GetEditValueKind(bool AFocused) override;
  bool IsLookupItem(const std::string& AText) override;
  void ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  void GetDisplayText(const Variant& AEditValue, std::string& AText) override;
  void UpdateTarget(TcxCustomEditProperties* ATarget) override;

  // The image index and text that show a value: the first item holding it, else the
  // defaults; the text is empty without descriptions.
  void describeValue(const Variant& AValue, TImageIndex& AImageIndex, std::string& AText) const;
  // The same for a list index; -1 (or an index outside the items) gives the defaults.
  void describeIndex(Integer AIndex, TImageIndex& AImageIndex, std::string& AText) const;
  // The list's image list: LargeImages when set, else Images.
  TCustomImageList* listImages() const { return FLargeImages ? FLargeImages : FImages; }

  const std::string& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const std::string& Value) { changeSetting(FDefaultDescription, Value); }
  TImageIndex DefaultImageIndex() const { return FDefaultImageIndex; }
  void SetDefaultImageIndex(TImageIndex Value) { changeSetting(FDefaultImageIndex, Value); }
  TcxImageAlign ImageAlign() const { return FImageAlign; }
  void SetImageAlign(TcxImageAlign Value) { changeSetting(FImageAlign, Value); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value) { setImageList(FImages, FImagesLink.get(), Value); }
  TcxImageComboBoxItems* Items() const { return FItems.get(); }
  void SetItems(TcxImageComboBoxItems* Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value) { setImageList(FLargeImages, FLargeImagesLink.get(), Value); }
  bool MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool Value) { changeSetting(FMultiLineText, Value); }
  bool ShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(bool Value) { changeSetting(FShowDescriptions, Value); }

protected:
  // A freed image list stops being Images or LargeImages.
  void ComponentFreed(TComponent* Sender) override;

private:
  void setImageList(TCustomImageList*& AField, TChangeLink* ALink, TCustomImageList* AValue);
  void imagesChanged(TObject* Sender) { Changed(); }

  std::unique_ptr<TcxImageComboBoxItems> FItems;
  std::unique_ptr<TChangeLink> FImagesLink;
  std::unique_ptr<TChangeLink> FLargeImagesLink;
  bool FDestroying = false;
  std::string FDefaultDescription;
  TImageIndex FDefaultImageIndex = -1;
  TcxImageAlign FImageAlign = iaLeft;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FLargeImages = nullptr;
  bool FMultiLineText = false;
  bool FShowDescriptions = true;
};

class TcxImageComboBoxProperties : public TcxCustomImageComboBoxProperties {
  RTL_DECLARE_CLASS(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
public:
  explicit TcxImageComboBoxProperties(TPersistent* AOwner) : TcxCustomImageComboBoxProperties(AOwner) {}
};

// ---------------------------------------------------------------------------------------
// List and lookup data.

// The rows: the item's image in a strip at the left or right end beside its description,
// single-line and vertically centred, or word-wrapped with MultiLineText.
class TcxImageComboBoxListBox : public TcxComboBoxListBox {
  RTL_DECLARE_CLASS(TcxImageComboBoxListBox, TcxComboBoxListBox)
public:
  explicit TcxImageComboBoxListBox(TComponent* AOwner) : TcxComboBoxListBox(AOwner) {}
  bool CustomDrawItem(Integer AIndex, const TRect& ARect, TOwnerDrawState AState) override;
  Integer GetDefaultItemHeight(Integer AIndex = -1) override;
  Integer GetHeightForRows(Integer ARowCount) override;
  // The native list keeps the row heights it measured: a list whose rows measure
  // differently now (another image list or size, wrapping on or off) is made again.
  void ListAttached() override;
  // The width the rows need: the image strip and the widest description, plus the
  // vertical scroll bar when the list scrolls.
  virtual Integer GetItemsWidth();

protected:
  void MeasureItem(Integer Index, Integer& Height) override;

private:
  TcxCustomImageComboBoxProperties* imageProperties() const;
  // The row height of item AIndex when the rows' text is ATextWidth wide (0: single-line).
  Integer rowHeight(Integer AIndex, Integer ATextWidth);
  // The text width the rows wrap in: 0 without MultiLineText.
  Integer wrapWidth(Integer ARowCount);
  // What the row heights were measured with.
  std::string measureKey();

  std::string FMeasuredWith;
};

class TcxImageComboBoxLookupData : public TcxComboBoxLookupData {
  RTL_DECLARE_CLASS(TcxImageComboBoxLookupData, TcxComboBoxLookupData)
public:
  explicit TcxImageComboBoxLookupData(TcxCustomEdit* AEdit) : TcxComboBoxLookupData(AEdit) {}
  void GetItem(Integer AIndex, std::string& AText) override;
  Integer GetItemCount() override;
  TClass GetListBoxClass() override { return TcxImageComboBoxListBox::StaticClass(); }
  // The list follows the editor's value: two items may share a description.
  void SyncWithText() override;

private:
  TcxCustomImageComboBoxProperties* imageProperties();
};

// ---------------------------------------------------------------------------------------
// View.

class TcxImageComboBoxViewInfo : public TcxCustomTextEditViewInfo {
  RTL_DECLARE_CLASS(TcxImageComboBoxViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxImageComboBoxViewInfo() = default;
  void AssignFrom(TcxContainerViewInfo* Source) override;
  void MoveBy(Integer DX, Integer DY) override;
  // The text editor's painting, then the image clipped to its rectangle.
  void Paint(TcxCanvas* ACanvas) override;

  TRect ImageRect{0, 0, 0, 0};
  TImageIndex ImageIndex = -1;
  TCustomImageList* Images = nullptr;
  TcxImageAlign ImageAlign = iaLeft;
  bool ShowDescriptions = true;
};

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
  TcxCustomImageComboBoxProperties* imageProperties() const {
    return static_cast<TcxCustomImageComboBoxProperties*>(GetProperties());
  }
  void takeValue(const Variant& AValue, TcxImageComboBoxViewInfo* AViewInfo);
  // Places the image and the text in the client rectangle.
  void layOut(TcxImageComboBoxViewInfo* AViewInfo);
};

// ---------------------------------------------------------------------------------------
// The editor.

class TcxCustomImageComboBox : public TcxCustomComboBox {
  RTL_DECLARE_CLASS(TcxCustomImageComboBox, TcxCustomComboBox)
public:
  explicit TcxCustomImageComboBox(TComponent* AOwner);

  TcxCustomImageComboBoxProperties* GetActiveImageProperties() {
    return static_cast<TcxCustomImageComboBoxProperties*>(GetActiveProperties());
  }
  TcxImageComboBoxLookupData* ImageLookupData() const {
    return dynamic_cast<TcxImageComboBoxLookupData*>(LookupData());
  }
  // The selected item's index, -1 when none.
  Integer selectedIndex();

  TClass GetPropertiesClass() override;
  void ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) override;
  void LookupKeyToEditValue(const Variant& AKey, Variant& AValue) override;
  void SyncDisplayFromEditValue() override;
  void RefreshDrawnText() override;
  bool IsValidChar(char AChar) override;
  void CalculatePopupContentSize(TSize& ASize) override;
};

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
void Initialize();
void Finalize();
}  // namespace cxImageComboBoxUnit
