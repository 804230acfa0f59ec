#pragma once
// cxProgressBar: a display-only editor that shows a floating-point position between Min and
// Max as a filled bar, horizontal or vertical, in one of six styles (solid, LED segments,
// colour gradient, gradient LEDs, tiled bitmap, bitmap LEDs), with an optional percentage or
// position text, an overload zone in other colours past OverloadValue and a peak marker that
// holds the highest position shown. It paints into one off-screen bitmap.
//
// The unit registers the properties class with the editor registry and the progress bar's
// filter value-editor helper (a spin editor limited to Min..Max).
#include <memory>
#include <string>

#include "cx/editors/cxEdit.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/editors/support/cxExtEditConsts.h"
#include "cx/editors/support/cxFilterControlUtils.h"

RTL_ENUM(TcxProgressBarBevelOuter, cxbvNone, cxbvLowered, cxbvRaised)
RTL_ENUM(TcxProgressBarOrientation, cxorHorizontal, cxorVertical)
RTL_ENUM(TcxProgressBarTextStyle, cxtsPercent, cxtsPosition)
RTL_ENUM(TcxProgressBarBarStyle, cxbsSolid, cxbsLEDs, cxbsGradient, cxbsGradientLEDs, cxbsBitmap, cxbsBitmapLEDs)

// 0..65535.
using TcxBorderWidth = Integer;

class TcxCustomProgressBarViewInfo;

class TcxCustomProgressBarProperties : public TcxCustomEditProperties {
  RTL_DECLARE_CLASS(TcxCustomProgressBarProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomProgressBarProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  ~TcxCustomProgressBarProperties() override;

  // From other progress-bar properties, in one update bracket, through the writers.
  void Assign(TPersistent* Source) override;

  // With Min < Max, the view info's position limited to Min..Max.
  virtual void ClampPosition(TcxCustomProgressBarViewInfo* AViewInfo);

  TClass GetEditClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  TcxEditSupportedOperations GetCapabilities() override { return 133; }
  bool CanCompareEditValue() override { return true; }
  bool FiresChangeSeparately() override { return true; }
  // A number (or a text that converts whole to one) as itself, anything else 0.
  void ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  // The display value's text, with " %" after it for the percentage style.
  void GetDisplayText(const Variant& AEditValue, std::string& AText) override;

  // Max - Min, at least 1.
  double Range() const;
  // Trunc((v - Min) * n / range).
  Integer LengthOf(double AValue, Integer ALength) const;

  TColor BeginColor() const { return FBeginColor; }
  void SetBeginColor(TColor Value);
  TcxProgressBarBevelOuter BarBevelOuter() const { return FBarBevelOuter; }
  void SetBarBevelOuter(TcxProgressBarBevelOuter Value);
  TColor EndColor() const { return FEndColor; }
  void SetEndColor(TColor Value);
  // Made (empty) on first read; its changes are changes of the properties.
  TBitmap* ForegroundImage();
  // Null frees the image; otherwise the bitmap is copied into the own image.
  void SetForegroundImage(TBitmap* Value);
  bool HasForegroundImage() const { return FForegroundImage != nullptr; }
  double Min() const { return FMin; }
  // Raises Max, OverloadValue and PeakValue to the new Min where they are below it.
  void SetMin(double Value);
  double Max() const { return FMax; }
  // Ignored unless greater than Min; lowers OverloadValue and PeakValue to it.
  void SetMax(double Value);
  TcxProgressBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TcxProgressBarOrientation Value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value);
  TcxProgressBarTextStyle ShowTextStyle() const { return FShowTextStyle; }
  void SetShowTextStyle(TcxProgressBarTextStyle Value);
  TcxProgressBarOrientation TextOrientation() const { return FTextOrientation; }
  void SetTextOrientation(TcxProgressBarOrientation Value);
  bool SolidTextColor() const { return FSolidTextColor; }
  void SetSolidTextColor(bool Value);
  TcxProgressBarBarStyle BarStyle() const { return FBarStyle; }
  void SetBarStyle(TcxProgressBarBarStyle Value);
  bool TransparentImage() const { return FTransparentImage; }
  void SetTransparentImage(bool Value);
  TcxBorderWidth BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(TcxBorderWidth Value);
  double OverloadValue() const { return FOverloadValue; }
  // Stored, then limited to Min..Max.
  void SetOverloadValue(double Value);
  bool ShowOverload() const { return FShowOverload; }
  void SetShowOverload(bool Value);
  TColor OverloadBeginColor() const { return FOverloadBeginColor; }
  void SetOverloadBeginColor(TColor Value);
  TColor OverloadEndColor() const { return FOverloadEndColor; }
  void SetOverloadEndColor(TColor Value);
  double PeakValue() const { return FPeakValue; }
  // Stored without limits.
  void SetPeakValue(double Value);
  bool ShowPeak() const { return FShowPeak; }
  void SetShowPeak(bool Value);
  TColor PeakColor() const { return FPeakColor; }
  void SetPeakColor(TColor Value);
  TcxNaturalNumber PeakSize() const { return FPeakSize; }
  void SetPeakSize(TcxNaturalNumber Value);
  bool Transparent() const { return FTransparent; }
  // After Changed, the owning progress bar is told (it invalidates itself).
  void SetTransparent(bool Value);

  bool IsMinStored() const { return FMin != 0; }
  bool IsMaxStored() const { return FMax != 100; }
  bool IsOverloadValueStored() const { return FOverloadValue != 80; }
  bool IsPeakValueStored() const { return FPeakValue != 0; }

  // The callback the owning progress bar sets to its invalidation.
  const TNotifyEvent& OnTransparentChanged() const { return FOnTransparentChanged; }
  void SetOnTransparentChanged(const TNotifyEvent& Value) { FOnTransparentChanged = Value; }
  // The peak field written without Changed: the peak holds the highest position shown.
  void RaisePeak(double Value) { FPeakValue = Value; }

private:
  template <class V> void setValue(V& AField, V AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }
  void imageChanged(TObject*) { Changed(); }

  TColor FBeginColor = clNavy;
  TcxProgressBarBevelOuter FBarBevelOuter = cxbvNone;
  TColor FEndColor = clWhite;
  TBitmap* FForegroundImage = nullptr;
  double FMin = 0;
  double FMax = 100;
  TcxProgressBarOrientation FOrientation = cxorHorizontal;
  bool FShowText = true;
  TcxProgressBarTextStyle FShowTextStyle = cxtsPercent;
  TcxProgressBarOrientation FTextOrientation = cxorHorizontal;
  bool FSolidTextColor = false;
  TcxProgressBarBarStyle FBarStyle = cxbsSolid;
  bool FTransparentImage = true;
  TcxBorderWidth FBorderWidth = 0;
  double FOverloadValue = 80;
  bool FShowOverload = false;
  TColor FOverloadBeginColor = static_cast<TColor>(0x8080FF);
  TColor FOverloadEndColor = clFuchsia;
  double FPeakValue = 0;
  bool FShowPeak = false;
  TColor FPeakColor = clRed;
  TcxNaturalNumber FPeakSize = 2;
  bool FTransparent = false;
  TNotifyEvent FOnTransparentChanged;
};

class TcxProgressBarProperties : public TcxCustomProgressBarProperties {
  RTL_DECLARE_CLASS(TcxProgressBarProperties, TcxCustomProgressBarProperties)
public:
  explicit TcxProgressBarProperties(TPersistent* AOwner) : TcxCustomProgressBarProperties(AOwner) {}
};

class TcxCustomProgressBarViewInfo : public TcxCustomTextEditViewInfo {
  RTL_DECLARE_CLASS(TcxCustomProgressBarViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxCustomProgressBarViewInfo();
  ~TcxCustomProgressBarViewInfo() override;

  void Draw(TcxCanvas* ACanvas) override;
  void Paint(TcxCanvas* ACanvas) override { Draw(ACanvas); }
  void MoveBy(Integer DX, Integer DY) override;
  bool NeedShowHintInBounds(TcxCanvas*, const TPoint&, const TRect&, std::string&, bool& AIsMultiLine,
                            TRect&) override {
    AIsMultiLine = false;
    return false;
  }

  virtual void DrawBar(TcxCanvas* ACanvas);

  // The prepared foreground image.
  TBitmap* Image() const { return FImage.get(); }

  // Drawing copies of the properties.
  TColor BeginColor = clNavy;
  TColor EndColor = clWhite;
  TcxProgressBarBevelOuter BarBevelOuter = cxbvNone;
  double Min = 0;
  double Max = 100;
  TcxProgressBarOrientation Orientation = cxorHorizontal;
  bool ShowText = true;
  TcxProgressBarTextStyle ShowTextStyle = cxtsPercent;
  TcxProgressBarOrientation TextOrientation = cxorHorizontal;
  bool SolidTextColor = false;
  TcxProgressBarBarStyle BarStyle = cxbsSolid;
  TColor OverloadBeginColor = static_cast<TColor>(0x8080FF);
  TColor OverloadEndColor = clFuchsia;
  bool ShowPeak = false;
  TColor PeakColor = clRed;

  double Position = 0;
  double PeakValue = 0;
  bool OverloadActive = false;
  bool PeakShown = false;
  bool Native = false;
  TRect BarRect{0, 0, 0, 0};
  TRect ProgressRect{0, 0, 0, 0};
  TRect OverloadRect{0, 0, 0, 0};
  TRect PeakRect{0, 0, 0, 0};

private:
  friend class TcxCustomProgressBarViewData;
  void drawText(TcxCanvas* ACanvas, Integer AMargin);
  double range() const { return std::max(Max - Min, 1.0); }

  std::unique_ptr<TBitmap> FImage;
};

class TcxCustomProgressBarViewData : public TcxCustomEditViewData {
  RTL_DECLARE_CLASS(TcxCustomProgressBarViewData, TcxCustomEditViewData)
public:
  explicit TcxCustomProgressBarViewData(const TCreateArgs* Args) : TcxCustomEditViewData(Args) {}

  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButton AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void PrepareDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;

  virtual void CopyProperties(TcxCustomProgressBarViewInfo* AViewInfo);
  virtual Integer GetDrawTextFlags() { return 0; }

private:
  TcxCustomProgressBarProperties* barProperties() const {
    return static_cast<TcxCustomProgressBarProperties*>(GetProperties());
  }
  void calculateRects(TcxCustomProgressBarViewInfo* AViewInfo);
  void prepareImage(TcxCustomProgressBarViewInfo* AViewInfo);
};

class TcxCustomProgressBar : public TcxCustomEdit {
  RTL_DECLARE_CLASS(TcxCustomProgressBar, TcxCustomEdit)
public:
  explicit TcxCustomProgressBar(TComponent* AOwner);

  TClass GetPropertiesClass() override;
  TcxCustomProgressBarProperties* GetActiveBarProperties() {
    return static_cast<TcxCustomProgressBarProperties*>(GetActiveProperties());
  }
  TcxCustomProgressBarViewInfo* GetBarViewInfo() const {
    return static_cast<TcxCustomProgressBarViewInfo*>(GetViewInfo());
  }

  virtual void ClampEditValue();
  virtual void ClampBoundValue();

  double Position() const { return GetBarViewInfo()->Position; }
  // Limited to Min..Max (when the control is not loading), then the edit value.
  void SetPosition(double Value);
  bool IsPositionStored() const { return Position() != 0; }

  void SyncDisplayFromEditValue() override;
  void PropertiesChanged(TObject* Sender) override;
  void GetEditSizeProperties(TcxEditSizeProperties& AProperties) override;
  TcxContainerStyleValues GetUnusedStyleValues() override;

protected:
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void WMEraseBkgnd(TMessage& Message);

private:
  void transparentChanged(TObject*) { Invalidate(); }
  bool FChangingValue = false;
};

class TcxProgressBar : public TcxCustomProgressBar {
  RTL_DECLARE_CLASS(TcxProgressBar, TcxCustomProgressBar)
public:
  explicit TcxProgressBar(TComponent* AOwner) : TcxCustomProgressBar(AOwner) {}
  TcxProgressBarProperties* Properties() { return static_cast<TcxProgressBarProperties*>(GetProperties()); }
  void SetProperties(TcxProgressBarProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxCustomEditStyle* Style() const { return GetStyle(); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};

// A progress-bar column takes filter values in a spin editor limited to Min..Max.
class TcxFilterProgressBarHelper : public TcxFilterSpinEditHelper {
  RTL_DECLARE_CLASS(TcxFilterProgressBarHelper, TcxFilterSpinEditHelper)
public:
  static TcxFilterProgressBarHelper* Instance();
  TClass GetValueEditorClass() override;
  void PrepareValueEditProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                  bool AKeepButtons) override;

protected:
  TcxFilterProgressBarHelper() = default;
};

namespace cxProgressBarUnit {
void Initialize();
void Finalize();
}  // namespace cxProgressBarUnit
