#pragma once
// cxImage: the image editor. Its edit value is a byte string holding a graphic as the
// graphic class streams itself (what a binary field stores); it shows the picture at its
// natural size with scroll bars, centred or stretched in proportion, and cuts, copies,
// pastes, deletes, loads and saves it through keys and a context menu of its own.
//
// Also here: the list of graphic classes a value may be read with, and the two routines
// that turn a value into a picture and back, which the BLOB editor shares.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cx/editors/cxEdit.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Classes.h"

RTL_ENUM(TcxImageTransparency, gtDefault, gtOpaque, gtTransparent)
RTL_ENUM(TcxPopupMenuItem, pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom)
using TcxPopupMenuItems = Set<TcxPopupMenuItem>;

using TcxImageAssignPictureEvent = TEvent<void(TObject* Sender, TPicture* Picture)>;

// A stream over bytes it does not own (a string's, without copying); writing writes nothing.
class TMemoryStreamReadOnly : public TCustomMemoryStream {
  RTL_DECLARE_CLASS(TMemoryStreamReadOnly, TCustomMemoryStream)
public:
  TMemoryStreamReadOnly() = default;
  void SetPointer(const void* Ptr, Int64 Size) { TCustomMemoryStream::SetPointer(const_cast<void*>(Ptr), Size); }
  Integer Write(const void* Buffer, Integer Count) override { return 0; }
};

// The graphic classes values are read with: TBitmap, TIcon, TMetafile, TJPEGImage.
const std::vector<TGraphicClass>& cxGraphicClassList();
// The first class whose name equals AName regardless of case; null when none.
TGraphicClass cxFindGraphicClass(const std::string& AName);
// A graphic-class property of editor properties as it is stored: the class's name ("" for
// none); a name sets the class through ASet ("" none, an unknown name nothing); and without
// a class the stream holds the marker property AMarkerName, which read back sets none.
std::string cxGraphicClassName(TGraphicClass AClass);
void cxSetGraphicClassByName(const std::string& AName, const std::function<void(TGraphicClass)>& ASet);
void cxDefineGraphicClassEmptyMarker(TFiler* AFiler, const std::string& AMarkerName, bool AIsEmpty,
                                     const std::function<void(TGraphicClass)>& ASet);
// Reads a byte-string value into APicture with AGraphicClass (null: as a bitmap), skipping
// a leading 8-byte graphic header. Anything that is not a readable picture of that class
// leaves the picture empty; nothing is raised.
void cxLoadPictureFromValue(TPicture* APicture, TGraphicClass AGraphicClass, const Variant& AValue);
// The picture's graphic as its own stream, in an 8-bit string value (no header is added).
Variant cxSavePictureToValue(TPicture* APicture);

// The layout of the image editor's context menu.
class TcxPopupMenuLayout : public TPersistent {
  RTL_DECLARE_CLASS(TcxPopupMenuLayout, TPersistent)
public:
  TcxPopupMenuLayout() = default;
  void Assign(TPersistent* Source) override;

  TcxPopupMenuItems MenuItems() const { return FMenuItems; }
  void SetMenuItems(TcxPopupMenuItems Value) { FMenuItems = Value; }
  const std::string& CustomMenuItemCaption() const { return FCustomMenuItemCaption; }
  void SetCustomMenuItemCaption(const std::string& Value) { FCustomMenuItemCaption = Value; }
  // Reading makes an empty bitmap when there is none; writing copies, null frees.
  TBitmap* CustomMenuItemGlyph();
  void SetCustomMenuItemGlyph(TBitmap* Value);
  bool HasCustomMenuItemGlyph() const { return FCustomMenuItemGlyph != nullptr; }
  bool IsCustomMenuItemGlyphStored() const { return FCustomMenuItemGlyph && !FCustomMenuItemGlyph->Empty(); }

  static TcxPopupMenuItems DefaultMenuItems() {
    return TcxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
  }

private:
  TcxPopupMenuItems FMenuItems = DefaultMenuItems();
  std::string FCustomMenuItemCaption;
  TObjectPtr<TBitmap> FCustomMenuItemGlyph;
};

class TcxCustomImage;

class TcxCustomImageProperties : public TcxCustomEditProperties {
  RTL_DECLARE_CLASS(TcxCustomImageProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomImageProperties(TPersistent* AOwner);

  void Assign(TPersistent* Source) override;

  // --- New virtual operations.
  virtual TGraphicClass GetDefaultGraphicClass();
  // The graphic class; TBitmap when there is none and ANotNil.
  virtual TGraphicClass GetGraphicClass(bool ANotNil = false);

  // --- Overrides of the editor framework.
  bool CanValidate() override { return true; }
  TClass GetEditClass() override;
  void GetDisplayText(const Variant& AEditValue, std::string& AText) override;
  TcxEditSupportedOperations GetCapabilities() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  bool CanResetEditValue() override { return true; }
  // The changed picture is taken: OnAssignPicture, then the edit request runs again.
  void ValidateDisplayValue(Variant& ADisplayValue, std::string& AErrorText, bool& AError,
                            TcxCustomEdit* AEdit) override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  const std::string& CustomFilter() const { return FCustomFilter; }
  void SetCustomFilter(const std::string& Value);
  // The class name; empty when there is no class. An unknown name changes nothing.
  std::string GraphicClassName() const;
  void SetGraphicClassName(const std::string& Value);
  void SetGraphicClass(TGraphicClass Value);
  bool IsGraphicClassNameStored() { return FGraphicClass && FGraphicClass != GetDefaultGraphicClass(); }
  TcxImageTransparency GraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TcxImageTransparency Value);
  bool ImmediatePost() const { return FImmediatePost; }
  void SetImmediatePost(bool Value) { FImmediatePost = Value; }
  TcxPopupMenuLayout* PopupMenuLayout() const { return FPopupMenuLayout.get(); }
  void SetPopupMenuLayout(TcxPopupMenuLayout* Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  const TcxImageAssignPictureEvent& OnAssignPicture() const { return FOnAssignPicture; }
  void SetOnAssignPicture(const TcxImageAssignPictureEvent& Value) { FOnAssignPicture = Value; }
  const TNotifyEvent& OnCustomClick() const { return FOnCustomClick; }
  void SetOnCustomClick(const TNotifyEvent& Value) { FOnCustomClick = Value; }

protected:
  // Without a class the stream holds the marker "IsGraphicClassNameEmpty" instead.
  void DefineProperties(TFiler* Filer) override;

private:
  std::string FCaption;
  bool FCenter = true;
  std::string FCustomFilter;
  TGraphicClass FGraphicClass = nullptr;
  TcxImageTransparency FGraphicTransparency = gtDefault;
  bool FImmediatePost = false;
  TObjectPtr<TcxPopupMenuLayout> FPopupMenuLayout;
  bool FShowFocusRect = true;
  bool FStretch = false;
  TcxImageAssignPictureEvent FOnAssignPicture;
  TNotifyEvent FOnCustomClick;
};

class TcxImageProperties : public TcxCustomImageProperties {
  RTL_DECLARE_CLASS(TcxImageProperties, TcxCustomImageProperties)
public:
  explicit TcxImageProperties(TPersistent* AOwner) : TcxCustomImageProperties(AOwner) {}
};

// What one paint of an image needs: the picture (the editor's, or one made and owned here
// for a value drawn without an editor), the placement settings and the scroll offsets.
class TcxImageViewInfo : public TcxCustomEditViewInfo {
  RTL_DECLARE_CLASS(TcxImageViewInfo, TcxCustomEditViewInfo)
public:
  TcxImageViewInfo() = default;
  ~TcxImageViewInfo() override;
  void Paint(TcxCanvas* ACanvas) override;

  // Where the picture goes in the client rectangle (Stretch, Center, offsets).
  TRect PictureRect() const;
  // The picture to paint; a picture the view info makes is its own.
  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* APicture);
  TPicture* OwnPicture();

  std::string Caption;
  bool Center = true;
  bool Stretch = false;
  bool ShowFocusFrame = false;
  TPoint ScrollOffset{0, 0};

private:
  TPicture* FPicture = nullptr;
  bool FOwnsPicture = false;
  TObjectPtr<TBitmap> FTempBitmap;
};

class TcxImageViewData : public TcxCustomEditViewData {
  RTL_DECLARE_CLASS(TcxImageViewData, TcxCustomEditViewData)
public:
  explicit TcxImageViewData(const TCreateArgs* Args) : TcxCustomEditViewData(Args) {}
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButton AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void PrepareDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  TSize GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                           const TcxEditSizeProperties& AEditSizeProperties) override;

private:
  TcxCustomImageProperties* imageProperties() const {
    return static_cast<TcxCustomImageProperties*>(GetProperties());
  }
};

class TcxCustomImage : public TcxCustomEdit {
  RTL_DECLARE_CLASS(TcxCustomImage, TcxCustomEdit)
public:
  explicit TcxCustomImage(TComponent* AOwner);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  ~TcxCustomImage() override;

  TcxCustomImageProperties* GetActiveImageProperties() {
    return static_cast<TcxCustomImageProperties*>(GetActiveProperties());
  }
  TcxCustomImageProperties* Properties() { return static_cast<TcxCustomImageProperties*>(GetProperties()); }
  void SetProperties(TcxCustomImageProperties* Value) { TcxCustomEdit::SetProperties(Value); }

  TPicture* Picture() const { return FPicture.get(); }
  // Copies the given picture.
  void SetPicture(TPicture* Value);

  // --- New virtual operations.
  virtual bool CanPasteFromClipboard();
  virtual void CustomClick();
  virtual TGraphicClass GetGraphicClass(bool ANotNil = false);

  // --- Overrides of the editor framework.
  Variant GetEditValue() override;
  void InternalSetEditValue(const Variant& Value) override;
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void Clear() override;
  void PasteFromClipboard() override;
  void PropertiesChanged(TObject* Sender) override;
  TClass GetPropertiesClass() override;
  bool CanAutoWidth() override { return true; }
  bool CanAutoSizeEditor() override;
  bool Focused() override;
  bool HasScrollBars() override { return true; }
  void UpdateScrollBars() override;
  // Bars over the picture's size while it is shown at natural size; steps of 8 pixels.
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;

  // The context menu, prepared as it is each time before it shows (made on first use).
  TPopupMenu* PreparedPopupMenu();
  // Runs the context menu's command ATag (0 cut ... 6 custom) as the user's action.
  void RunMenuCommand(Integer ATag);

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;

  // The picture's change: transparency, scroll reset, modified state, change events and
  // the immediate post.
  void PictureChanged(TObject* Sender);
  // The open and save dialogs of the menu commands.
  void LoadPicture();
  void SavePicture();

private:
  void menuItemClick(TObject* Sender);
  void applyScrollOffsets();
  void applyTransparency();
  bool isPictureEmpty() const;
  void createPopupMenu();

  TObjectPtr<TPicture> FPicture;
  TObjectPtr<TPopupMenu> FPopupMenu;
  bool FIsUserAction = false;
  bool FIsSettingValue = false;
  bool FIsDialogShowing = false;
};

class TcxImage : public TcxCustomImage {
  RTL_DECLARE_CLASS(TcxImage, TcxCustomImage)
public:
  explicit TcxImage(TComponent* AOwner) : TcxCustomImage(AOwner) {}
  TcxImageProperties* Properties() { return static_cast<TcxImageProperties*>(GetProperties()); }
  void SetProperties(TcxImageProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxCustomEditStyle* Style() const { return GetStyle(); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};

// The menu images (cut, copy, paste, delete, load, save), built at the unit's start.
TCustomImageList* cxImageMenuImages();

namespace cxImageUnit {
void Initialize();
void Finalize();
}  // namespace cxImageUnit
