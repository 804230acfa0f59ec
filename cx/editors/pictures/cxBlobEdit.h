#pragma once
// cxBlobEdit: the BLOB editor. It shows a large value of a record (memo text, a picture,
// an OLE object or other binary data) as a small icon or a short text, and edits memo
// text and pictures in a popup: a memo pane or a picture pane, with an OK button and a
// Cancel (Close when read-only) button in the popup's system strip.
//
// The popup does not run a message loop of its own: a pane's closing key or a button
// sets the popup's modal result and posts the close to the editor, which closes it once
// the key or click is handled whole (the panes are freed when the popup closes).
#include <string>

#include "cx/editors/cxDropDownEdit.h"
#include "cx/editors/cxMemo.h"
#include "cx/editors/controls/cxButtons.h"
#include "cx/editors/pictures/cxImage.h"

RTL_ENUM(TcxBlobEditKind, bekAuto, bekMemo, bekPict, bekOle, bekBlob)
RTL_ENUM(TcxBlobPaintStyle, bpsDefault, bpsIcon, bpsText)

// The editor's message to itself: close the popup when its modal result is set.
constexpr UINT CM_BLOBCLOSEPOPUP = 0x8090;

class TcxCustomBlobEdit;
class TcxCustomBlobEditProperties;

// The text shown for a value: the whole memo with AFull, else the placeholder or the
// memo's first 80 characters by the paint style.
std::string cxGetBlobText(const Variant& AValue, TcxCustomBlobEditProperties* AProperties, bool AFull);

class TcxCustomBlobEditProperties : public TcxCustomPopupEditProperties {
  RTL_DECLARE_CLASS(TcxCustomBlobEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxCustomBlobEditProperties(TPersistent* AOwner);

  void Assign(TPersistent* Source) override;

  // --- New virtual operations.
  virtual TGraphicClass GetDefaultPictureGraphicClass();
  // The picture graphic class; TBitmap when there is none and ANotNil.
  virtual TGraphicClass GetPictureGraphicClass(bool ANotNil = false);

  // --- Overrides of the editor framework.
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return 0; }
  TClass GetViewDataClass() override;
  bool FiresChangeSeparately() override { return false; }
  TClass GetEditClass() override;
  TClass GetViewInfoClass() override;
  TClass GetPopupWindowClass() override;
  void GetDisplayText(const Variant& AEditValue, std::string& AText) override;
  TcxEditSupportedOperations GetCapabilities() override;
  bool IsEditValueValid(Variant&) override { return true; }
  TcxEditValueKind GetEditValueKind(bool AFocused) override;
  bool ClickInTextOpensPopup() override { return true; }

  // The kind of the bound data for bekAuto (bekBlob without bound data), else BlobEditKind.
  // Asking does not store it: a value's kind may be asked before the editor shows.
  TcxBlobEditKind EffectiveBlobEditKind();
  // bekAuto becomes the kind of the bound data, without a change notice (on first display
  // and when the popup is prepared).
  void ResolveBlobEditKind();

  bool AlwaysSaveData() const { return FAlwaysSaveData; }
  void SetAlwaysSaveData(bool Value) { FAlwaysSaveData = Value; }
  TcxBlobEditKind BlobEditKind() const { return FBlobEditKind; }
  // The popup button is a drop-down arrow for memo and picture, an ellipsis otherwise.
  void SetBlobEditKind(TcxBlobEditKind Value);
  TcxBlobPaintStyle BlobPaintStyle() const { return FBlobPaintStyle; }
  void SetBlobPaintStyle(TcxBlobPaintStyle Value);
  bool MemoAutoReplace() const { return FMemoAutoReplace; }
  void SetMemoAutoReplace(bool Value) { FMemoAutoReplace = Value; }
  TEditCharCase MemoCharCase() const { return FMemoCharCase; }
  void SetMemoCharCase(TEditCharCase Value) { FMemoCharCase = Value; }
  Integer MemoMaxLength() const { return FMemoMaxLength; }
  void SetMemoMaxLength(Integer Value) { FMemoMaxLength = Value; }
  bool MemoOEMConvert() const { return FMemoOEMConvert; }
  void SetMemoOEMConvert(bool Value) { FMemoOEMConvert = Value; }
  TScrollStyle MemoScrollBars() const { return FMemoScrollBars; }
  void SetMemoScrollBars(TScrollStyle Value) { FMemoScrollBars = Value; }
  bool MemoWantReturns() const { return FMemoWantReturns; }
  void SetMemoWantReturns(bool Value) { FMemoWantReturns = Value; }
  bool MemoWantTabs() const { return FMemoWantTabs; }
  void SetMemoWantTabs(bool Value) { FMemoWantTabs = Value; }
  bool MemoWordWrap() const { return FMemoWordWrap; }
  void SetMemoWordWrap(bool Value) { FMemoWordWrap = Value; }
  bool PictureAutoSize() const { return FPictureAutoSize; }
  void SetPictureAutoSize(bool Value) { FPictureAutoSize = Value; }
  const std::string& PictureFilter() const { return FPictureFilter; }
  void SetPictureFilter(const std::string& Value) { FPictureFilter = Value; }
  // The class name; empty when there is no class. An unknown name changes nothing.
  std::string PictureGraphicClassName() const;
  void SetPictureGraphicClassName(const std::string& Value);
  void SetPictureGraphicClass(TGraphicClass Value);
  bool IsPictureGraphicClassNameStored() {
    return FPictureGraphicClass && FPictureGraphicClass != GetDefaultPictureGraphicClass();
  }
  TcxImageTransparency PictureTransparency() const { return FPictureTransparency; }
  void SetPictureTransparency(TcxImageTransparency Value) { FPictureTransparency = Value; }
  bool ShowExPopupItems() const { return FShowExPopupItems; }
  void SetShowExPopupItems(bool Value) { FShowExPopupItems = Value; }
  bool ShowPicturePopup() const { return FShowPicturePopup; }
  void SetShowPicturePopup(bool Value) { FShowPicturePopup = Value; }
  const TcxImageAssignPictureEvent& OnAssignPicture() const { return FOnAssignPicture; }
  void SetOnAssignPicture(const TcxImageAssignPictureEvent& Value) { FOnAssignPicture = Value; }

protected:
  // Without a picture class the stream holds the marker "IsPictureGraphicClassNameEmpty".
  void DefineProperties(TFiler* Filer) override;

private:
  bool FAlwaysSaveData = true;
  TcxBlobEditKind FBlobEditKind = bekAuto;
  TcxBlobPaintStyle FBlobPaintStyle = bpsIcon;
  bool FMemoAutoReplace = false;
  TEditCharCase FMemoCharCase = ecNormal;
  Integer FMemoMaxLength = 0;
  bool FMemoOEMConvert = false;
  TScrollStyle FMemoScrollBars = ssNone;
  bool FMemoWantReturns = true;
  bool FMemoWantTabs = true;
  bool FMemoWordWrap = true;
  bool FPictureAutoSize = true;
  std::string FPictureFilter;
  TGraphicClass FPictureGraphicClass = nullptr;
  TcxImageTransparency FPictureTransparency = gtDefault;
  bool FShowExPopupItems = true;
  bool FShowPicturePopup = true;
  TcxImageAssignPictureEvent FOnAssignPicture;
};

class TcxBlobEditProperties : public TcxCustomBlobEditProperties {
  RTL_DECLARE_CLASS(TcxBlobEditProperties, TcxCustomBlobEditProperties)
public:
  explicit TcxBlobEditProperties(TPersistent* AOwner) : TcxCustomBlobEditProperties(AOwner) {}
};

// One paint of a BLOB value: the icon (index -1: none, the text is drawn) or the text.
class TcxBlobEditViewInfo : public TcxCustomTextEditViewInfo {
  RTL_DECLARE_CLASS(TcxBlobEditViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxBlobEditViewInfo() = default;
  void Paint(TcxCanvas* ACanvas) override;
  void MoveBy(Integer DX, Integer DY) override;
  bool NeedShowHintInBounds(TcxCanvas*, const TPoint&, const TRect&, std::string&, bool&, TRect&) override {
    return false;
  }

  TRect IconRect{0, 0, 0, 0};
  Integer ImageIndex = -1;
  bool ShowFocus = false;
};

class TcxBlobEditViewData : public TcxCustomDropDownEditViewData {
  RTL_DECLARE_CLASS(TcxBlobEditViewData, TcxCustomDropDownEditViewData)
public:
  explicit TcxBlobEditViewData(const TCreateArgs* Args) : TcxCustomDropDownEditViewData(Args) {}
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButton AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void PrepareDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  TSize InternalGetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                   const TcxEditSizeProperties& AEditSizeProperties) override;

private:
  TcxCustomBlobEditProperties* blobProperties() const {
    return static_cast<TcxCustomBlobEditProperties*>(GetProperties());
  }
};

// The memo pane of the popup.
class TcxPopupMemo : public TcxMemo {
  RTL_DECLARE_CLASS(TcxPopupMemo, TcxMemo)
public:
  explicit TcxPopupMemo(TComponent* AOwner) : TcxMemo(AOwner) {}
  TcxCustomBlobEdit* BlobEdit = nullptr;

protected:
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  // The character of a key that closes the popup (Ctrl+Enter's line feed) is not typed.
  void DoEditKeyPress(char& Key) override;
};

// The picture pane of the popup.
class TcxPopupImage : public TcxImage {
  RTL_DECLARE_CLASS(TcxPopupImage, TcxImage)
public:
  explicit TcxPopupImage(TComponent* AOwner) : TcxImage(AOwner) {}
  TcxCustomBlobEdit* BlobEdit = nullptr;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
};

class TcxBlobEditPopupWindow : public TcxPopupEditPopupWindow {
  RTL_DECLARE_CLASS(TcxBlobEditPopupWindow, TcxPopupEditPopupWindow)
public:
  explicit TcxBlobEditPopupWindow(TWinControl* AOwnerControl) : TcxPopupEditPopupWindow(AOwnerControl) {}
  // A memo pane with MemoAutoReplace takes the typed character as its whole text.
  void PassCharToFocus(char AChar) override;
};

class TcxCustomBlobEdit : public TcxCustomPopupEdit {
  RTL_DECLARE_CLASS(TcxCustomBlobEdit, TcxCustomPopupEdit)
public:
  explicit TcxCustomBlobEdit(TComponent* AOwner);
  void BeforeDestruction() override;
  ~TcxCustomBlobEdit() override;

  TcxCustomBlobEditProperties* GetActiveBlobProperties() {
    return static_cast<TcxCustomBlobEditProperties*>(GetActiveProperties());
  }

  // --- New virtual operations.
  virtual void CreatePopupControls();
  virtual void DestroyPopupControls();
  virtual void PopupControlEditing(TObject* Sender, bool& CanEdit);

  // --- Overrides of the editor framework.
  TClass GetPropertiesClass() override;
  void CreatePopupWindow() override;
  void FireInitPopup() override;
  TWinControl* GetPopupFocusControl() override;
  void CalculatePopupContentSize(TSize& ASize) override;
  void LayoutPopupWindow() override;
  void PropertiesChanged(TObject* Sender) override;
  bool IsInnerEditVisible() override { return false; }
  void SyncDisplayFromEditValue() override { RefreshAtCursor(false); }
  void SyncEditValueFromDisplay() override {}
  std::string GetControlText() override;
  bool SetControlText(const std::string& AText) override;
  void SetTextAsUserInput(const std::string& AText) override;

  // The pane while the popup is prepared or open; null otherwise.
  TcxCustomEdit* PopupPane() const { return FPopupControl.get(); }
  TcxButton* OKButton() const { return FOKButton.get(); }
  TcxButton* CancelButton() const { return FCancelButton.get(); }
  // Sets the popup's modal result and, when it is not 0, closes the popup once the
  // running key or click is handled.
  void SetPopupModalResult(TModalResult AResult);

protected:
  void PopupWindowClosed(TObject* Sender, bool ACloseQuery) override;
  void PopupContentChanged(TObject* Sender);
  // The picture pane's picture is taken: OnAssignPicture, then the edit request again.
  void AssignPicture();
  void CMBlobClosePopup(TMessage& Message);

private:
  void buttonClick(TObject* Sender);
  void makeButtons();

  TObjectPtr<TcxCustomEdit> FPopupControl;
  TObjectPtr<TcxButton> FCancelButton;
  TObjectPtr<TcxButton> FOKButton;
  Integer FButtonWidth = 0;
};

class TcxBlobEdit : public TcxCustomBlobEdit {
  RTL_DECLARE_CLASS(TcxBlobEdit, TcxCustomBlobEdit)
public:
  explicit TcxBlobEdit(TComponent* AOwner) : TcxCustomBlobEdit(AOwner) {}
  TcxBlobEditProperties* Properties() { return static_cast<TcxBlobEditProperties*>(GetProperties()); }
  void SetProperties(TcxBlobEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxCustomEditStyle* Style() const { return GetStyle(); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};

// The BLOB icons: blob, memo, picture and OLE, each empty then filled (indexes 0 to 7).
TCustomImageList* cxBlobEditImages();

namespace cxBlobEditUnit {
void Initialize();
void Finalize();
}  // namespace cxBlobEditUnit
