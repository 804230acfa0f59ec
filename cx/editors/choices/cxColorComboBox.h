#pragma once
// cxColorComboBox: the colour combo box and the colour texts it shows. The editor's value is
// a colour (a 32-bit integer variant) or Null; its list holds, first, the recently used
// colours (the MRU list, in memory only) and below a double line the colour items of its
// properties, each row a colour box beside a text that names the colour. Items can be filled
// from a named colour list, and the ellipsis button adds colours chosen in the colour dialog
// (or by the application's event).
//
// The free routines name colours by the lists of cxExtEditConsts and read colours back from
// texts.
#include <memory>
#include <string>

#include "cx/editors/cxDropDownEdit.h"
#include "cx/editors/support/cxExtEditConsts.h"
#include "cx/editors/support/cxExtEditUtils.h"
#include "cx/editors/support/cxFilterControlUtils.h"

RTL_ENUM(TcxColorNamingConvention, cxncNone, cxncVespra, cxncHTML4, cxncX11)
RTL_ENUM(TcxColorPrepareList, cxplNone, cxplVespra, cxplHTML4, cxplX11, cxplX11Ordered)
RTL_ENUM(TcxColorValueFormat, cxcvRGB, cxcvHexadecimal, cxcvInteger)
RTL_ENUM(TcxColorBoxAlign, cbaLeft, cbaRight)
RTL_ENUM(TcxColorComboStyle, cxccsComboList, cxccsComboEdit)
RTL_ENUM(TcxColorDialogType, cxcdtDefault, cxcdtCustom)

// What an MRU operation did.
enum TcxMRUColorAction { mcaNone, mcaMoved, mcaAdded, mcaDeleted };

using TcxSelectCustomColorEvent =
    TEvent<void(TObject* Sender, TColor& AColor, std::string& AColorDescription, bool& AddToList)>;
using TcxNamingConventionEvent = TEvent<void(TObject* Sender, TColor AColor, std::string& AColorDescription)>;
using TcxGetDefaultColorEvent = TEvent<void(TObject* Sender, TColor& AColor)>;

// ---------------------------------------------------------------------------------------
// Colour names and texts.

// The name of a colour in a list; false, and AName untouched, when the list does not hold
// the colour (compared as it is, system colours unresolved).
bool cxGetVespraColorName(TColor AColor, std::string& AName);
bool cxGetHTML4ColorName(TColor AColor, std::string& AName);
bool cxGetX11ColorName(TColor AColor, std::string& AName);
// The value text: "255.0.0" (RGB), "FF0000" (hexadecimal), "255" (the integer, unresolved).
std::string cxColorValueToText(TColor AColor, TcxColorValueFormat AFormat);
// The text shown for a colour: ADescription under cxncNone, else the colour's name in the
// convention's list, or its value text when the list has no such colour.
std::string cxGetColorName(TColor AColor, const std::string& ADescription, TcxColorNamingConvention AConvention,
                           TcxColorValueFormat AFormat);
// A colour from a platform colour identifier (any letter case) or an integer text; when
// AOk is false the result means nothing. An RGB or hexadecimal value text is not read back.
TColor cxTextToColor(const std::string& AText, bool& AOk);

// ---------------------------------------------------------------------------------------
// Items.

class TcxColorComboBoxItem : public TCollectionItem {
  RTL_DECLARE_CLASS(TcxColorComboBoxItem, TCollectionItem)
public:
  explicit TcxColorComboBoxItem(TCollection* Collection) : TCollectionItem(Collection) {}
  // From another colour item: colour, description and the custom flag.
  void Assign(TPersistent* Source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& Value);
  // Made by the application, the stored form or a custom colour choice (not from a
  // prepared list).
  bool IsCustomColor() const { return FIsCustomColor; }
  void SetIsCustomColor(bool Value) { FIsCustomColor = Value; }

private:
  TColor FColor = clBlack;
  std::string FDescription;
  bool FIsCustomColor = true;
};

class TcxColorComboBoxItems : public TOwnedCollection {
  RTL_DECLARE_CLASS(TcxColorComboBoxItems, TOwnedCollection)
public:
  explicit TcxColorComboBoxItems(TPersistent* AOwner)
      : TOwnedCollection(AOwner, TcxColorComboBoxItem::StaticClass()) {}

  // The first item of the colour; null when none.
  virtual TcxColorComboBoxItem* FindColorItem(TColor AColor);
  // A new custom item at the end, or null when an item of the colour exists.
  virtual TcxColorComboBoxItem* AddColor(TColor AColor, const std::string& ADescription);
  // The same, inserted at AIndex.
  virtual TcxColorComboBoxItem* InsertColor(Integer AIndex, TColor AColor, const std::string& ADescription);
  // A copy of the item at AFromIndex inserted at AToIndex, the original freed.
  virtual void Move(Integer AFromIndex, Integer AToIndex);
  // Deletes every item that came from a prepared list.
  virtual void ClearNonCustom();

  TcxColorComboBoxItem* Items(Integer AIndex) const {
    return static_cast<TcxColorComboBoxItem*>(TCollection::Items(AIndex));
  }
  TcxColorComboBoxItem* Add() { return static_cast<TcxColorComboBoxItem*>(TCollection::Add()); }
  TcxColorComboBoxItem* Insert(Integer AIndex) { return static_cast<TcxColorComboBoxItem*>(TCollection::Insert(AIndex)); }
  // The first index of the colour, -1 when none.
  Integer IndexOfColor(TColor AColor) const;
  // The item's colour, ADefault for an index outside the items.
  TColor GetColorByIndex(Integer AIndex, TColor ADefault) const;

protected:
  void Update(TCollectionItem* Item) override;
};

// ---------------------------------------------------------------------------------------
// Properties.

class TcxCustomColorComboBoxProperties : public TcxCustomComboBoxProperties {
  RTL_DECLARE_CLASS(TcxCustomColorComboBoxProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomColorComboBoxProperties(TPersistent* AOwner);
  ~TcxCustomColorComboBoxProperties() override;

  // From other colour properties, in one update bracket: the combo settings, the colour
  // settings and events, the items and the MRU list (PrepareInfo is not copied).
  void Assign(TPersistent* Source) override;
  void Changed() override;
  TClass GetEditClass() override;
  TClass GetLookupDataClass() override;
  TClass GetPopupWindowClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  TcxEditSupportedOperations GetCapabilities() override;
  TcxEditValueKind GetEditValueKind(bool AFocused) override { return evsValue; }
  bool IsValueRanged() override { return true; }
  void GetDisplayText(const Variant& AEditValue, std::string& AText) override;
  void ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  void UpdateTarget(TcxCustomEditProperties* ATarget) override;
  Integer GetPopupButtonIndex() override { return 0; }

  // --- New virtual operations.
  virtual TcxMRUColorAction AddMRUColor(TColor AColor);
  virtual TcxMRUColorAction DeleteMRUColor(TColor AColor);
  virtual void ClearMRUColors();
  virtual void DoGetDefaultColor(TColor& AColor);

  // --- The list's index space: the MRU entries first, then the items; -1 is no item.
  // The MRU index of the colour, else the MRU count plus its item index, else -1.
  Integer IndexOfColor(TColor AColor) const;
  TColor colorOfIndex(Integer AIndex) const;
  TcxColorComboBoxItem* itemOfIndex(Integer AIndex) const;
  // The row text of an index (empty without descriptions).
  std::string descriptionOfIndex(Integer AIndex);
  // The index a value selects: -1 for a blank value or a text that is no colour.
  Integer indexOfValue(const Variant& AValue) const;
  // The colour and text that show a value.
  void describeValue(const Variant& AValue, TColor& AColor, std::string& AText);
  // What the editor shows for a value that selects AIndex.
  void drawInfo(Integer AIndex, const Variant& AValue, TColor& AColor, std::string& AText, bool& AHasItem);
  Integer itemCount() const { return FMRUColors->Count() + FItems->Count(); }

  // --- Settings.
  bool AllowSelectColor() const { return FAllowSelectColor; }
  void SetAllowSelectColor(bool Value);
  TcxColorBoxAlign ColorBoxAlign() const { return FColorBoxAlign; }
  void SetColorBoxAlign(TcxColorBoxAlign Value) { changeSetting(FColorBoxAlign, Value); }
  TColor ColorBoxFrameColor() const { return FColorBoxFrameColor; }
  void SetColorBoxFrameColor(TColor Value) { changeSetting(FColorBoxFrameColor, Value); }
  // Negative widths are stored as 0.
  Integer ColorBoxWidth() const { return FColorBoxWidth; }
  void SetColorBoxWidth(Integer Value) { changeSetting(FColorBoxWidth, Value < 0 ? 0 : Value); }
  TcxColorComboStyle ColorComboStyle() const { return FColorComboStyle; }
  void SetColorComboStyle(TcxColorComboStyle Value) { changeSetting(FColorComboStyle, Value); }
  TcxColorDialogType ColorDialogType() const { return FColorDialogType; }
  void SetColorDialogType(TcxColorDialogType Value) { FColorDialogType = Value; }
  TcxColorValueFormat ColorValueFormat() const { return FColorValueFormat; }
  void SetColorValueFormat(TcxColorValueFormat Value) { changeSetting(FColorValueFormat, Value); }
  TColor DefaultColor() const { return FDefaultColor; }
  void SetDefaultColor(TColor Value) { changeSetting(FDefaultColor, Value); }
  TcxDefaultColorStyle DefaultColorStyle() const { return FDefaultColorStyle; }
  void SetDefaultColorStyle(TcxDefaultColorStyle Value) { changeSetting(FDefaultColorStyle, Value); }
  const std::string& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const std::string& Value) { changeSetting(FDefaultDescription, Value); }
  bool IsDefaultDescriptionStored() const { return FDefaultDescription != DefaultDescriptionText; }
  TcxColorComboBoxItems* Items() const { return FItems.get(); }
  void SetItems(TcxColorComboBoxItems* Value);
  TcxColorComboBoxItems* MRUColors() const { return FMRUColors.get(); }
  Byte MaxMRUColors() const { return FMaxMRUColors; }
  void SetMaxMRUColors(Byte Value);
  TcxColorNamingConvention NamingConvention() const { return FNamingConvention; }
  void SetNamingConvention(TcxColorNamingConvention Value) { changeSetting(FNamingConvention, Value); }
  // Writing it fills Items from the list PrepareList names; the text means nothing more.
  const std::string& PrepareInfo() const { return FPrepareInfo; }
  void SetPrepareInfo(const std::string& Value);
  TcxColorPrepareList PrepareList() const { return FPrepareList; }
  void SetPrepareList(TcxColorPrepareList Value) { FPrepareList = Value; }
  bool ShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(bool Value) { changeSetting(FShowDescriptions, Value); }

  const TNotifyEvent& OnAddedMRUColor() const { return FOnAddedMRUColor; }
  void SetOnAddedMRUColor(const TNotifyEvent& Value) { FOnAddedMRUColor = Value; }
  const TNotifyEvent& OnDeletedMRUColor() const { return FOnDeletedMRUColor; }
  void SetOnDeletedMRUColor(const TNotifyEvent& Value) { FOnDeletedMRUColor = Value; }
  const TcxGetDefaultColorEvent& OnGetDefaultColor() const { return FOnGetDefaultColor; }
  void SetOnGetDefaultColor(const TcxGetDefaultColorEvent& Value) { FOnGetDefaultColor = Value; }
  const TcxNamingConventionEvent& OnNamingConvention() const { return FOnNamingConvention; }
  void SetOnNamingConvention(const TcxNamingConventionEvent& Value) { FOnNamingConvention = Value; }
  const TcxSelectCustomColorEvent& OnSelectCustomColor() const { return FOnSelectCustomColor; }
  void SetOnSelectCustomColor(const TcxSelectCustomColorEvent& Value) { FOnSelectCustomColor = Value; }

  static constexpr Integer SelectColorButtonIndex = 1;
  static constexpr const char* DefaultDescriptionText = "Color not selected";

protected:
  // Items and PrepareInfo are stored through these two entries: only the custom items are
  // written (a colour by its identifier when it has one), and the prepared items are made
  // again from PrepareInfo after the custom ones are read.
  void DefineProperties(TFiler* Filer) override;

private:
  void readItems(TReader* Reader);
  void writeItems(TWriter* Writer);
  void trimMRUColors();
  void applyButtonKinds();
  std::string namingText(TColor AColor, std::string AText);

  std::unique_ptr<TcxColorComboBoxItems> FItems;
  std::unique_ptr<TcxColorComboBoxItems> FMRUColors;
  bool FSuppressChanged = false;
  bool FApplyingKinds = false;
  bool FAllowSelectColor = false;
  TcxColorBoxAlign FColorBoxAlign = cbaLeft;
  TColor FColorBoxFrameColor = clBtnShadow;
  Integer FColorBoxWidth = 30;
  TcxColorComboStyle FColorComboStyle = cxccsComboEdit;
  TcxColorDialogType FColorDialogType = cxcdtDefault;
  TcxColorValueFormat FColorValueFormat = cxcvRGB;
  TColor FDefaultColor = clWindow;
  TcxDefaultColorStyle FDefaultColorStyle = cxdcColor;
  std::string FDefaultDescription = DefaultDescriptionText;
  Byte FMaxMRUColors = 10;
  TcxColorNamingConvention FNamingConvention = cxncVespra;
  std::string FPrepareInfo;
  TcxColorPrepareList FPrepareList = cxplVespra;
  bool FShowDescriptions = true;
  TNotifyEvent FOnAddedMRUColor;
  TNotifyEvent FOnDeletedMRUColor;
  TcxGetDefaultColorEvent FOnGetDefaultColor;
  TcxNamingConventionEvent FOnNamingConvention;
  TcxSelectCustomColorEvent FOnSelectCustomColor;
};

class TcxColorComboBoxProperties : public TcxCustomColorComboBoxProperties {
  RTL_DECLARE_CLASS(TcxColorComboBoxProperties, TcxCustomColorComboBoxProperties)
public:
  explicit TcxColorComboBoxProperties(TPersistent* AOwner) : TcxCustomColorComboBoxProperties(AOwner) {}
};

// ---------------------------------------------------------------------------------------
// List, lookup data and popup.

// The rows: a colour box beside the text, two lines under the last MRU row.
class TcxCustomColorComboBoxListBox : public TcxComboBoxListBox {
  RTL_DECLARE_CLASS(TcxCustomColorComboBoxListBox, TcxComboBoxListBox)
public:
  explicit TcxCustomColorComboBoxListBox(TComponent* AOwner) : TcxComboBoxListBox(AOwner) {}
  bool CustomDrawItem(Integer AIndex, const TRect& ARect, TOwnerDrawState AState) override;
  Integer GetDefaultItemHeight(Integer AIndex = -1) override;
  Integer GetHeightForRows(Integer ARowCount) override;

protected:
  void MeasureItem(Integer Index, Integer& Height) override;

private:
  TcxCustomColorComboBoxProperties* colorProperties() const;
};

class TcxColorComboBoxLookupData : public TcxComboBoxLookupData {
  RTL_DECLARE_CLASS(TcxColorComboBoxLookupData, TcxComboBoxLookupData)
public:
  explicit TcxColorComboBoxLookupData(TcxCustomEdit* AEdit) : TcxComboBoxLookupData(AEdit) {}
  void GetItem(Integer AIndex, std::string& AText) override;
  Integer GetItemCount() override;
  TClass GetListBoxClass() override { return TcxCustomColorComboBoxListBox::StaticClass(); }
  // The list follows the editor's value, not its text (several rows may show one text).
  void SyncWithText() override;
  // The selected row when it lies above the last MRU row, else the MRU row of the colour.
  virtual Integer LocateMRUColor(TColor AColor);

private:
  TcxCustomColorComboBoxProperties* colorProperties();
};

class TcxColorComboBoxPopupWindow : public TcxComboBoxPopupWindow {
  RTL_DECLARE_CLASS(TcxColorComboBoxPopupWindow, TcxComboBoxPopupWindow)
public:
  explicit TcxColorComboBoxPopupWindow(TWinControl* AOwnerControl) : TcxComboBoxPopupWindow(AOwnerControl) {}
};

class TcxCustomColorComboBoxInnerEdit : public TcxCustomComboBoxInnerEdit {
  RTL_DECLARE_CLASS(TcxCustomColorComboBoxInnerEdit, TcxCustomComboBoxInnerEdit)
public:
  explicit TcxCustomColorComboBoxInnerEdit(TComponent* AOwner) : TcxCustomComboBoxInnerEdit(AOwner) {}
};

// ---------------------------------------------------------------------------------------
// View.

class TcxCustomColorComboBoxViewInfo : public TcxCustomTextEditViewInfo {
  RTL_DECLARE_CLASS(TcxCustomColorComboBoxViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxCustomColorComboBoxViewInfo() = default;
  void AssignFrom(TcxContainerViewInfo* Source) override;
  void MoveBy(Integer DX, Integer DY) override;
  // The text editor's painting, then the colour box (and the focus frame of a standalone
  // editor that shows no text).
  void Paint(TcxCanvas* ACanvas) override;

  TColor BkColor = clWindow;
  TRect ColorBoxRect{0, 0, 0, 0};
  TcxColorBoxAlign ColorBoxAlign = cbaLeft;
  Integer ColorBoxWidth = 30;
  TColor ColorBoxFrameColor = clBtnShadow;
  TColor ColorBoxColor = clWindow;
  bool ShowDescriptions = true;
  TcxDefaultColorStyle DefaultColorStyle = cxdcColor;
  bool HasItem = false;
  bool DrawFocusFrame = false;
};

class TcxCustomColorComboBoxViewData : public TcxCustomDropDownEditViewData {
  RTL_DECLARE_CLASS(TcxCustomColorComboBoxViewData, TcxCustomDropDownEditViewData)
public:
  explicit TcxCustomColorComboBoxViewData(const TCreateArgs* Args) : TcxCustomDropDownEditViewData(Args) {}
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButton AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void PrepareDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  TSize InternalGetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                   const TcxEditSizeProperties& AEditSizeProperties) override;
  // Copies the box settings into the view info and splits the client rectangle into the
  // box and the text.
  virtual void CalculateColorBox(TcxCustomColorComboBoxViewInfo* AViewInfo);

private:
  TcxCustomColorComboBoxProperties* colorProperties() const {
    return static_cast<TcxCustomColorComboBoxProperties*>(GetProperties());
  }
  void takeDrawInfo(const Variant& AValue, TcxCustomColorComboBoxViewInfo* AViewInfo);
};

// ---------------------------------------------------------------------------------------
// The editor.

class TcxCustomColorComboBox : public TcxCustomComboBox {
  RTL_DECLARE_CLASS(TcxCustomColorComboBox, TcxCustomComboBox)
public:
  explicit TcxCustomColorComboBox(TComponent* AOwner);

  TcxCustomColorComboBoxProperties* GetActiveColorProperties() {
    return static_cast<TcxCustomColorComboBoxProperties*>(GetActiveProperties());
  }
  TcxColorComboBoxLookupData* ColorLookupData() const {
    return dynamic_cast<TcxColorComboBoxLookupData*>(LookupData());
  }

  // --- New virtual operations.
  // The ellipsis button's work: the colour dialog (or the application's event) chooses a
  // colour, which joins the items and the MRU list and becomes the value.
  virtual void SelectCustomColor();
  virtual void UpdateMRUList(TColor AColor);
  // The Delete key: the value becomes Null.
  virtual void ClearColor();

  TColor ColorValue() const { return FColorValue; }
  void SetColorValue(TColor Value);
  // Whether the colour dialog is open now.
  bool IsDialogOpen() const { return FDialogOpen; }

  // --- Overrides.
  TClass GetPropertiesClass() override;
  TClass GetInnerEditClass() override { return TcxCustomColorComboBoxInnerEdit::StaticClass(); }
  void ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) override;
  void LookupKeyToEditValue(const Variant& AKey, Variant& AValue) override;
  void SyncDisplayFromEditValue() override;
  void SetEditValue(const Variant& Value) override;
  void DoButtonClick(Integer AButtonVisibleIndex) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  bool IsValidChar(char AChar) override;
  bool IsFocusedOrActive() override { return FDialogOpen || TcxCustomComboBox::IsFocusedOrActive(); }
  void PropertiesChanged(TObject* Sender) override;
  void CalculatePopupContentSize(TSize& ASize) override;
  // Accepting a row also moves its colour to the top of the MRU list.
  void ClosePopup(bool AAccept) override;

protected:
  void Loaded() override;

private:
  // Moves the lookup selection; a change of the selected row clears Modified.
  void selectIndex(Integer AIndex);
  Integer selectedIndex();
  TColor selectedColor();

  TColor FColorValue = clWindow;
  TColor FLastColorValue = clWindow;
  bool FDialogOpen = false;
  bool FPropertiesChanging = false;
};

class TcxColorComboBox : public TcxCustomColorComboBox {
  RTL_DECLARE_CLASS(TcxColorComboBox, TcxCustomColorComboBox)
public:
  explicit TcxColorComboBox(TComponent* AOwner) : TcxCustomColorComboBox(AOwner) {}
  TcxColorComboBoxProperties* Properties() { return static_cast<TcxColorComboBoxProperties*>(GetProperties()); }
  void SetProperties(TcxColorComboBoxProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxCustomEditStyle* Style() const { return GetStyle(); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};

// ---------------------------------------------------------------------------------------
// The filter value editor of colour columns: a colour combo box; equals, does not equal
// and the blank tests (and the lists when extended).
class TcxFilterColorComboBoxHelper : public TcxFilterComboBoxHelper {
  RTL_DECLARE_CLASS(TcxFilterColorComboBoxHelper, TcxFilterComboBoxHelper)
public:
  static TcxFilterColorComboBoxHelper* Instance();
  TClass GetValueEditorClass() override;
  TcxFilterBuilderOperatorKinds GetSupportedOperators(TcxCustomEditProperties* AProperties, bool AExtended) override;

protected:
  TcxFilterColorComboBoxHelper() = default;
};

namespace cxColorComboBoxUnit {
void Initialize();
void Finalize();
}  // namespace cxColorComboBoxUnit
