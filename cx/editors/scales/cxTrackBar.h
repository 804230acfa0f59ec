#pragma once
// cxTrackBar: an editor whose value is an integer position between Min and Max, shown as a
// thumb sliding along a track with tick marks or numbers beside it and an optional
// highlighted selection. It paints into one off-screen bitmap, natively through the visual
// style's track-bar parts when its look-and-feel asks for it, otherwise in the flat,
// standard or ultra-flat look. The thumb follows the keys (arrows, Page Up/Down, Home, End;
// with Shift held the selection follows) and the mouse (drag, clicks beside the thumb).
//
// The unit registers the properties class with the editor registry and the track bar's
// filter value-editor helper (a spin editor limited to Min..Max).
#include <string>

#include "cx/editors/cxEdit.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/editors/support/cxExtEditConsts.h"
#include "cx/editors/support/cxFilterControlUtils.h"
#include "cx/foundation/cxLookAndFeels.h"

RTL_ENUM(TcxTrackBarOrientation, tboHorizontal, tboVertical)
RTL_ENUM(TcxTrackBarTextOrientation, tbtoHorizontal, tbtoVertical)
// On which side of the track the ticks lie.
RTL_ENUM(TcxTrackBarTickMarks, cxtmBoth, cxtmTopLeft, cxtmBottomRight)
RTL_ENUM(TcxTrackBarTickType, tbttTicks, tbttNumbers, tbttValueNumber)
RTL_ENUM(TcxTrackBarThumbType, cxttNone, cxttRegular, cxttCustom)
RTL_ENUM(TcxTrackBarThumbStep, cxtsNormal, cxtsJump)

// The Sender of both is the properties object.
using TcxGetThumbRectEvent = TEvent<void(TObject* Sender, TRect& ARect)>;
using TcxDrawThumbEvent = TEvent<void(TObject* Sender, TcxCanvas* ACanvas, const TRect& ARect)>;

class TcxCustomTrackBarProperties : public TcxCustomEditProperties {
  RTL_DECLARE_CLASS(TcxCustomTrackBarProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomTrackBarProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}

  // From other track-bar properties, in one update bracket, through the writers.
  void Assign(TPersistent* Source) override;

  // Value limited to Min..Max.
  virtual Integer ClampValue(Integer Value);

  TClass GetEditClass() override;
  TClass GetStyleClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  TcxEditSupportedOperations GetCapabilities() override { return 133; }
  bool CanCompareEditValue() override { return true; }
  bool FiresChangeSeparately() override { return false; }
  // The clamped position of the value as an integer variant.
  void ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  void GetDisplayText(const Variant& AEditValue, std::string& AText) override;

  // The position a value stands for (not clamped): Null, unassigned and other kinds give
  // Min; an integer kind its value; an integer text its number, other texts Min.
  Integer PositionOf(const Variant& AValue) const;

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  Integer BorderWidth() const { return FBorderWidth; }
  // Negative values are stored as 0.
  void SetBorderWidth(Integer Value);
  Integer Frequency() const { return FFrequency; }
  // Negative values are stored as 0.
  void SetFrequency(Integer Value);
  Integer Min() const { return FMin; }
  // Raises Max to the new Min when it is smaller.
  void SetMin(Integer Value);
  Integer Max() const { return FMax; }
  // Ignored unless greater than Min.
  void SetMax(Integer Value);
  TcxTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TcxTrackBarOrientation Value);
  TcxTrackBarTextOrientation TextOrientation() const { return FTextOrientation; }
  void SetTextOrientation(TcxTrackBarTextOrientation Value);
  TcxNaturalNumber PageSize() const { return FPageSize; }
  void SetPageSize(TcxNaturalNumber Value);
  Integer SelectionStart() const { return FSelectionStart; }
  void SetSelectionStart(Integer Value);
  Integer SelectionEnd() const { return FSelectionEnd; }
  void SetSelectionEnd(Integer Value);
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value);
  bool ShowTicks() const { return FShowTicks; }
  void SetShowTicks(bool Value);
  TcxTrackBarThumbType ThumbType() const { return FThumbType; }
  void SetThumbType(TcxTrackBarThumbType Value);
  bool ShowTrack() const { return FShowTrack; }
  void SetShowTrack(bool Value);
  TColor TickColor() const { return FTickColor; }
  void SetTickColor(TColor Value);
  TcxTrackBarTickType TickType() const { return FTickType; }
  void SetTickType(TcxTrackBarTickType Value);
  TcxTrackBarTickMarks TickMarks() const { return FTickMarks; }
  void SetTickMarks(TcxTrackBarTickMarks Value);
  TcxNaturalNumber TickSize() const { return FTickSize; }
  void SetTickSize(TcxNaturalNumber Value);
  TColor TrackColor() const { return FTrackColor; }
  void SetTrackColor(TColor Value);
  Integer TrackSize() const { return FTrackSize; }
  void SetTrackSize(Integer Value);
  Integer ThumbHeight() const { return FThumbHeight; }
  void SetThumbHeight(Integer Value);
  Integer ThumbWidth() const { return FThumbWidth; }
  void SetThumbWidth(Integer Value);
  TColor ThumbColor() const { return FThumbColor; }
  void SetThumbColor(TColor Value);
  TColor ThumbHighlightColor() const { return FThumbHighlightColor; }
  void SetThumbHighlightColor(TColor Value);
  TcxTrackBarThumbStep ThumbStep() const { return FThumbStep; }
  void SetThumbStep(TcxTrackBarThumbStep Value);
  const TcxGetThumbRectEvent& OnGetThumbRect() const { return FOnGetThumbRect; }
  void SetOnGetThumbRect(const TcxGetThumbRectEvent& Value) { FOnGetThumbRect = Value; }
  const TcxDrawThumbEvent& OnDrawThumb() const { return FOnDrawThumb; }
  void SetOnDrawThumb(const TcxDrawThumbEvent& Value) { FOnDrawThumb = Value; }

  // The last computed geometry, kept for the control's mouse handling.
  TRect TrackRect{0, 0, 0, 0};
  TRect ThumbRect{0, 0, 0, 0};
  Integer ThumbLength = 0;
  double Scale = 0;

private:
  template <class V> void setValue(V& AField, V AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }

  bool FAutoSize = true;
  Integer FBorderWidth = 0;
  Integer FFrequency = 1;
  Integer FMin = 0;
  Integer FMax = 10;
  TcxTrackBarOrientation FOrientation = tboHorizontal;
  TcxTrackBarTextOrientation FTextOrientation = tbtoHorizontal;
  TcxNaturalNumber FPageSize = 1;
  Integer FSelectionStart = 0;
  Integer FSelectionEnd = 0;
  TColor FSelectionColor = clHighlight;
  bool FShowTicks = true;
  TcxTrackBarThumbType FThumbType = cxttRegular;
  bool FShowTrack = true;
  TColor FTickColor = clWindowText;
  TcxTrackBarTickType FTickType = tbttTicks;
  TcxTrackBarTickMarks FTickMarks = cxtmBottomRight;
  TcxNaturalNumber FTickSize = 3;
  TColor FTrackColor = clWindow;
  Integer FTrackSize = 5;
  Integer FThumbHeight = 12;
  Integer FThumbWidth = 7;
  TColor FThumbColor = clBtnFace;
  TColor FThumbHighlightColor = clSilver;
  TcxTrackBarThumbStep FThumbStep = cxtsNormal;
  TcxGetThumbRectEvent FOnGetThumbRect;
  TcxDrawThumbEvent FOnDrawThumb;

  friend class TcxCustomTrackBar;
};

class TcxTrackBarProperties : public TcxCustomTrackBarProperties {
  RTL_DECLARE_CLASS(TcxTrackBarProperties, TcxCustomTrackBarProperties)
public:
  explicit TcxTrackBarProperties(TPersistent* AOwner) : TcxCustomTrackBarProperties(AOwner) {}
};

class TcxTrackBarStyle : public TcxEditStyle {
  RTL_DECLARE_CLASS(TcxTrackBarStyle, TcxEditStyle)
public:
  TcxTrackBarStyle(TPersistent* AOwner, bool AIsInplace) : TcxEditStyle(AOwner, AIsInplace) {}
  explicit TcxTrackBarStyle(const TCreateArgs* Args) : TcxEditStyle(Args) {}
  TcxContainerBorderStyle DefaultBorderStyle() override { return cbsNone; }
  TColor DefaultColor() override { return clBtnFace; }
  bool DefaultHotTrack() override { return false; }
  // The editor follows its parent's colour again, unless a style controller gives one.
  void RestoreDefaults() override;
};

// Thumb states as the view info keeps them.
constexpr Integer cxTrackBarThumbNormal = 1;
constexpr Integer cxTrackBarThumbHot = 2;
constexpr Integer cxTrackBarThumbPressed = 3;
constexpr Integer cxTrackBarThumbDisabled = 5;

class TcxCustomTrackBarViewInfo : public TcxCustomTextEditViewInfo {
  RTL_DECLARE_CLASS(TcxCustomTrackBarViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxCustomTrackBarViewInfo();
  ~TcxCustomTrackBarViewInfo() override;

  // The editor's background and border, then the content through the bitmap.
  void Draw(TcxCanvas* ACanvas) override;
  void Paint(TcxCanvas* ACanvas) override { Draw(ACanvas); }
  void AssignFrom(TcxContainerViewInfo* Source) override;
  void MoveBy(Integer DX, Integer DY) override;
  bool NeedShowHintInBounds(TcxCanvas*, const TPoint&, const TRect&, std::string&, bool& AIsMultiLine,
                            TRect&) override {
    AIsMultiLine = false;
    return false;
  }

  virtual void DrawTrack(TcxCanvas* ACanvas);
  virtual void DrawSelection(TcxCanvas* ACanvas);
  virtual void DrawTicks(TcxCanvas* ACanvas);
  virtual void DrawThumb(TcxCanvas* ACanvas);
  virtual void DrawContent(TcxCanvas* ACanvas);

  bool HasSelection() const { return SelectionRect.right > SelectionRect.left; }
  // Native drawing asked for and the style class usable.
  bool IsNative() const;
  // The bitmap the content is drawn on (for tests and hosts that copy it).
  TBitmap* ContentBitmap() const { return FBitmap.get(); }

  // Look-and-feel of the paint.
  TcxLookAndFeelKind LookAndFeelKind = lfStandard;
  bool LookAndFeelNative = false;
  // Drawing copies of the properties.
  Integer Min = 0;
  Integer Max = 10;
  Integer Frequency = 1;
  TcxTrackBarOrientation Orientation = tboHorizontal;
  TcxTrackBarTextOrientation TextOrientation = tbtoHorizontal;
  Integer SelectionStart = 0;
  Integer SelectionEnd = 0;
  TColor SelectionColor = clHighlight;
  bool ShowTicks = true;
  bool ShowTrack = true;
  TcxTrackBarThumbType ThumbType = cxttRegular;
  TColor TickColor = clWindowText;
  TcxTrackBarTickType TickType = tbttTicks;
  TcxTrackBarTickMarks TickMarks = cxtmBottomRight;
  Integer TickSize = 3;
  TColor TrackColor = clWindow;
  Integer TrackSize = 5;
  Integer ThumbHeight = 12;
  Integer ThumbWidth = 7;
  TColor ThumbColor = clBtnFace;
  TColor ThumbHighlightColor = clSilver;
  bool AutoSize = true;
  TcxCustomTrackBarProperties* Properties = nullptr;

  Integer Position = 0;
  bool MouseInControl = false;
  bool ThumbHot = false;
  bool ThumbPressed = false;
  Integer ThumbState = cxTrackBarThumbNormal;

  // The bitmap's place on the target and its own rectangle.
  TRect BitmapRect{0, 0, 0, 0};
  TRect ChannelRect{0, 0, 0, 0};
  TRect TrackRect{0, 0, 0, 0};
  TRect ThumbRect{0, 0, 0, 0};
  TRect SelectionRect{0, 0, 0, 0};
  Integer ThumbLength = 0;
  Integer ThumbExtent = 0;
  double Scale = 0;

private:
  void drawTickLine(TcxCanvas* ACanvas, Integer C, Integer ALength);
  void drawTickNumber(TcxCanvas* ACanvas, Integer C, Integer AValue);
  void fillTransparentBackground();

  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TcxCanvas> FBitmapCanvas;
  TcxCanvas* FTarget = nullptr;
};

class TcxCustomTrackBarViewData : public TcxCustomEditViewData {
  RTL_DECLARE_CLASS(TcxCustomTrackBarViewData, TcxCustomEditViewData)
public:
  explicit TcxCustomTrackBarViewData(const TCreateArgs* Args) : TcxCustomEditViewData(Args) {}

  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButton AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void PrepareDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;

  // Runs the six layout steps below in order.
  virtual void CalculateLayout(TcxCustomTrackBarViewInfo* AViewInfo, TcxCanvas* ACanvas);
  virtual Integer GetDrawTextFlags() { return 0; }
  // The room the ticks or numbers of one side take across the track.
  virtual Integer GetTickAreaSize(TcxCanvas* ACanvas, TcxCustomTrackBarViewInfo* AViewInfo, bool ATopLeft);
  virtual void CopyProperties(TcxCustomTrackBarViewInfo* AViewInfo);
  virtual void CalculateBitmapRect(TcxCustomTrackBarViewInfo* AViewInfo);
  virtual void CalculateChannelRect(TcxCanvas* ACanvas, TcxCustomTrackBarViewInfo* AViewInfo);
  virtual void CalculateTrackRect(TcxCustomTrackBarViewInfo* AViewInfo);
  virtual void CalculateThumbSize(TcxCustomTrackBarViewInfo* AViewInfo);
  virtual void CalculateThumbRect(TcxCustomTrackBarViewInfo* AViewInfo);
  virtual void CalculateSelectionRect(TcxCustomTrackBarViewInfo* AViewInfo);

private:
  TcxCustomTrackBarProperties* trackProperties() const {
    return static_cast<TcxCustomTrackBarProperties*>(GetProperties());
  }
  // The custom thumb rectangle the properties' event gives; false without one.
  bool customThumbRect(TcxCustomTrackBarViewInfo* AViewInfo, TRect& ARect) const;
};

class TcxCustomTrackBar : public TcxCustomEdit {
  RTL_DECLARE_CLASS(TcxCustomTrackBar, TcxCustomEdit)
public:
  explicit TcxCustomTrackBar(TComponent* AOwner);
  // The editor's own AutoSize off and the edit value the integer 0 (both set by the
  // framework's construction first).
  void AfterConstruction() override;

  TClass GetPropertiesClass() override;
  TcxCustomTrackBarProperties* GetActiveTrackProperties() {
    return static_cast<TcxCustomTrackBarProperties*>(GetActiveProperties());
  }
  TcxCustomTrackBarViewInfo* GetTrackViewInfo() const {
    return static_cast<TcxCustomTrackBarViewInfo*>(GetViewInfo());
  }

  // The position of the edit value (not clamped).
  Integer Position();
  // A new position becomes the integer edit value when editing is allowed: OnChange, a
  // full redraw, modified, and the value posted.
  void SetPosition(Integer Value);
  bool IsPositionStored() { return Position() != 0; }

  void SyncDisplayFromEditValue() override;
  void PropertiesChanged(TObject* Sender) override;
  void GetEditSizeProperties(TcxEditSizeProperties& AProperties) override;
  bool IsSelectionMode() const { return FSelectionMode; }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseEnter(TControl* AControl) override;
  void MouseLeave(TControl* AControl) override;

  void WMGetDlgCode(TMessage& Message);
  void WMLButtonUp(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);

private:
  // Moves to ANewPosition (already clamped); in selection mode the selection spans the
  // anchor and the new position first.
  void moveTo(Integer ANewPosition);
  void updateThumbHot(Integer X, Integer Y);

  bool FSelectionMode = false;
  Integer FSelectionAnchor = 0;
};

class TcxTrackBar : public TcxCustomTrackBar {
  RTL_DECLARE_CLASS(TcxTrackBar, TcxCustomTrackBar)
public:
  explicit TcxTrackBar(TComponent* AOwner) : TcxCustomTrackBar(AOwner) {}
  TcxTrackBarProperties* Properties() { return static_cast<TcxTrackBarProperties*>(GetProperties()); }
  void SetProperties(TcxTrackBarProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxTrackBarStyle* Style() const { return static_cast<TcxTrackBarStyle*>(GetStyle()); }
  void SetStyle(TcxTrackBarStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};

// A track-bar column takes filter values in a spin editor limited to Min..Max whose large
// step is the page size.
class TcxFilterTrackBarHelper : public TcxFilterSpinEditHelper {
  RTL_DECLARE_CLASS(TcxFilterTrackBarHelper, TcxFilterSpinEditHelper)
public:
  static TcxFilterTrackBarHelper* Instance();
  TClass GetValueEditorClass() override;
  void PrepareValueEditProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                  bool AKeepButtons) override;

protected:
  TcxFilterTrackBarHelper() = default;
};

namespace cxTrackBarUnit {
void Initialize();
void Finalize();
}  // namespace cxTrackBarUnit
