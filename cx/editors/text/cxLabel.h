#pragma once
// cxLabel: an editor that shows its text value as a caption, with a three-dimensional depth
// effect, a raised, lowered or outlined face, rotation by any angle for TrueType fonts, a
// glyph bitmap that fills the letters, word wrapping and a transparent background that shows
// the parent's painting. Standalone, its accelerator focuses FocusControl.
//
// The unit registers the properties class with the editor registry and the text editor's
// filter value-editor helper for it.
#include <climits>
#include <memory>
#include <string>

#include "cx/editors/cxEdit.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/editors/support/cxExtEditConsts.h"
#include "cx/editors/support/cxFilterControlUtils.h"

RTL_ENUM(TcxLabelEffect, cxleNormal, cxleFun, cxleExtrude, cxleCool)
RTL_ENUM(TcxLabelStyle, cxlsNormal, cxlsRaised, cxlsLowered, cxlsOutLine)
// The side or corner on which the depth effect shows.
RTL_ENUM(TcxLabelOrientation, cxoLeft, cxoRight, cxoTop, cxoBottom, cxoLeftTop, cxoLeftBottom, cxoRightTop,
         cxoRightBottom)

class TcxCustomLabelProperties : public TcxCustomEditProperties {
  RTL_DECLARE_CLASS(TcxCustomLabelProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomLabelProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  ~TcxCustomLabelProperties() override;

  // From other label properties, in one update bracket, through the writers.
  void Assign(TPersistent* Source) override;

  // (0, 0) without an effect; (Depth, 0) to the sides, (0, Depth) up and down, (Depth,
  // Depth) to the corners.
  virtual void GetDepthOffset(TPoint& P);

  TClass GetEditClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  TClass GetStyleClass() override;
  TcxEditSupportedOperations GetCapabilities() override { return 134; }
  bool CanCompareEditValue() override { return true; }
  bool FiresChangeSeparately() override { return true; }
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return 0; }
  TcxEditValueKind GetEditValueKind(bool) override { return evsText; }
  // The value's text as a string (empty for Null).
  void ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  void GetDisplayText(const Variant& AEditValue, std::string& AText) override;

  Integer Angle() const { return FAngle; }
  void SetAngle(Integer Value) { setValue(FAngle, Value); }
  Word Depth() const { return FDepth; }
  void SetDepth(Word Value) { setValue(FDepth, Value); }
  // Made (empty) on first read; its changes are changes of the properties.
  TBitmap* Glyph();
  // Null frees the glyph; otherwise the bitmap is copied into the own glyph.
  void SetGlyph(TBitmap* Value);
  bool HasGlyph() const { return FGlyph != nullptr; }
  bool IsGlyphStored() const { return FGlyph && !FGlyph->Empty(); }
  TcxLabelEffect LabelEffect() const { return FLabelEffect; }
  void SetLabelEffect(TcxLabelEffect Value) { setValue(FLabelEffect, Value); }
  TcxLabelStyle LabelStyle() const { return FLabelStyle; }
  void SetLabelStyle(TcxLabelStyle Value) { setValue(FLabelStyle, Value); }
  TcxLabelOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TcxLabelOrientation Value) { setValue(FOrientation, Value); }
  Integer PenWidth() const { return FPenWidth; }
  void SetPenWidth(Integer Value) { setValue(FPenWidth, Value); }
  TColor ShadowedColor() const { return FShadowedColor; }
  void SetShadowedColor(TColor Value) { setValue(FShadowedColor, Value); }
  // Kept for stored descriptions; the drawing does not read it.
  bool ShowEndEllipsis() const { return FShowEndEllipsis; }
  void SetShowEndEllipsis(bool Value) { setValue(FShowEndEllipsis, Value); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { setValue(FTransparent, Value); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { setValue(FWordWrap, Value); }

private:
  template <class V> void setValue(V& AField, V AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }
  void glyphChanged(TObject*) { Changed(); }

  Integer FAngle = 0;
  Word FDepth = 0;
  TBitmap* FGlyph = nullptr;
  TcxLabelEffect FLabelEffect = cxleNormal;
  TcxLabelStyle FLabelStyle = cxlsNormal;
  TcxLabelOrientation FOrientation = cxoRightBottom;
  Integer FPenWidth = 1;
  TColor FShadowedColor = clGrayText;
  bool FShowEndEllipsis = false;
  bool FTransparent = false;
  bool FWordWrap = false;
};

class TcxLabelProperties : public TcxCustomLabelProperties {
  RTL_DECLARE_CLASS(TcxLabelProperties, TcxCustomLabelProperties)
public:
  explicit TcxLabelProperties(TPersistent* AOwner) : TcxCustomLabelProperties(AOwner) {}
};

class TcxLabelEditStyle : public TcxEditStyle {
  RTL_DECLARE_CLASS(TcxLabelEditStyle, TcxEditStyle)
public:
  TcxLabelEditStyle(TPersistent* AOwner, bool AIsInplace) : TcxEditStyle(AOwner, AIsInplace) {}
  explicit TcxLabelEditStyle(const TCreateArgs* Args) : TcxEditStyle(Args) {}
  TcxContainerBorderStyle DefaultBorderStyle() override { return cbsNone; }
  TColor DefaultColor() override { return clBtnFace; }
  bool DefaultHotTrack() override { return false; }
  // The label follows its parent's colour again, unless a style controller gives one.
  void RestoreDefaults() override;
};

class TcxCustomLabelViewInfo : public TcxCustomTextEditViewInfo {
  RTL_DECLARE_CLASS(TcxCustomLabelViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxCustomLabelViewInfo();
  ~TcxCustomLabelViewInfo() override;

  // The editor's background and border, then the label.
  void Draw(TcxCanvas* ACanvas) override;
  void Paint(TcxCanvas* ACanvas) override { Draw(ACanvas); }
  void SetBackgroundColor(TColor Value) override;
  void MoveBy(Integer DX, Integer DY) override;
  bool NeedShowHintInBounds(TcxCanvas*, const TPoint&, const TRect&, std::string&, bool& AIsMultiLine,
                            TRect&) override {
    AIsMultiLine = false;
    return false;
  }

  // The caption with its effects, through the cache bitmap (or straight onto the target
  // when the label is painted as a copy into another's background).
  virtual void DrawLabel(TcxCanvas* ACanvas);

  TcxEditAlignment* Alignment() const { return FAlignment.get(); }
  // The bitmap the label was last rendered into.
  TBitmap* CacheBitmap() const { return FBitmap.get(); }

  // Drawing copies of the properties.
  TcxLabelEffect LabelEffect = cxleNormal;
  TcxLabelStyle LabelStyle = cxlsNormal;
  TcxLabelOrientation Orientation = cxoRightBottom;
  Integer Depth = 0;
  TColor ShadowedColor = clGrayText;
  Integer Angle = 0;
  Integer PenWidth = 1;
  bool WordWrap = false;
  TBitmap* Glyph = nullptr;
  // The depth offset (dx, dy).
  TPoint DepthOffset{0, 0};
  // DrawText flags of the view data.
  Integer TextFlags = 0;
  bool Native = false;
  TRect LabelRect{0, 0, 0, 0};
  TcxCustomEdit* EditControl = nullptr;
  // The editor's top-left in its parent's client area.
  TPoint EditPosition{0, 0};
  bool Dirty = true;

private:
  // Renders the label into ACanvas at R (R already in ACanvas's coordinates); ATarget is the
  // canvas the label finally shows on, whose pixels stand behind a transparent in-place label.
  void render(TCanvas* ACanvas, TRect R, TcxCanvas* ATarget, const TRect& ATargetRect);
  void paintParentBackground(HDC ADC, const TRect& R);

  std::unique_ptr<TcxEditAlignment> FAlignment;
  std::unique_ptr<TBitmap> FBitmap;
  TPoint FRenderedOffset{INT_MAX, INT_MAX};
};

class TcxCustomLabelViewData : public TcxCustomEditViewData {
  RTL_DECLARE_CLASS(TcxCustomLabelViewData, TcxCustomEditViewData)
public:
  explicit TcxCustomLabelViewData(const TCreateArgs* Args) : TcxCustomEditViewData(Args) {}

  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButton AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void PrepareDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  TSize GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                           const TcxEditSizeProperties& AEditSizeProperties) override;

  // DrawText flags: the alignment, no prefix, word break for an unturned wrapping label,
  // end ellipsis when the paint options ask for it.
  virtual Integer GetDrawTextFlags();

private:
  TcxCustomLabelProperties* labelProperties() const {
    return static_cast<TcxCustomLabelProperties*>(GetProperties());
  }
};

class TcxCustomLabel : public TcxCustomEdit {
  RTL_DECLARE_CLASS(TcxCustomLabel, TcxCustomEdit)
public:
  explicit TcxCustomLabel(TComponent* AOwner);
  ~TcxCustomLabel() override;

  TClass GetPropertiesClass() override;
  TcxCustomLabelProperties* GetActiveLabelProperties() {
    return static_cast<TcxCustomLabelProperties*>(GetActiveProperties());
  }
  TcxCustomLabelViewInfo* GetLabelViewInfo() const { return static_cast<TcxCustomLabelViewInfo*>(GetViewInfo()); }

  TWinControl* FocusControl() const { return FFocusControl; }
  // Free-notified; the label itself is refused.
  void SetFocusControl(TWinControl* Value);

  bool AcceptsFocus() override { return IsInplace(); }
  bool CanFocusOnClick() override { return IsInplace(); }
  bool CanAutoWidth() override { return true; }
  void InternalSetEditValue(const Variant& Value) override;
  void PropertiesChanged(TObject* Sender) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMTextChanged(TMessage& Message);
  void CMDialogChar(TMessage& Message);
  void CMParentColorChanged(TMessage& Message);
  void WMLButtonUp(TMessage& Message);
  void WMWindowPosChanged(TMessage& Message);

private:
  TWinControl* FFocusControl = nullptr;
  // Set while the caption hands its text to the edit value.
  bool FSyncingFromCaption = false;
};

class TcxLabel : public TcxCustomLabel {
  RTL_DECLARE_CLASS(TcxLabel, TcxCustomLabel)
public:
  explicit TcxLabel(TComponent* AOwner) : TcxCustomLabel(AOwner) {}
  TcxLabelProperties* Properties() { return static_cast<TcxLabelProperties*>(GetProperties()); }
  void SetProperties(TcxLabelProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxCustomEditStyle* Style() const { return GetStyle(); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};

namespace cxLabelUnit {
void Initialize();
void Finalize();
}  // namespace cxLabelUnit
