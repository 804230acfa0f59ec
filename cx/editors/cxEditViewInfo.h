#pragma once
// The editor view: the view info one paint of an editor needs (borders, content, buttons)
// and the view data that computes it and measures editors for one editor kind.

#include <memory>
#include <string>
#include <vector>

#include "cx/editors/Forward.h"
#include "cx/editors/cxEditProperties.h"
#include "cx/editors/cxEditStyle.h"
#include "cx/foundation/cxContainer.h"
#include "cx/foundation/cxGraphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// ---------------------------------------------------------------------------------------
// View info: what one paint of an editor needs, computed by a view data.

// The state of one embedded button as it is painted.
constexpr Integer ebsDisabled = 0;
constexpr Integer ebsNormal = 1;
constexpr Integer ebsPressed = 2;
constexpr Integer ebsSelected = 3;  // hot

// One visible button of an editor.
class TcxEditButtonViewInfo : public TPersistent {
  RTL_DECLARE_CLASS(TcxEditButtonViewInfo, TPersistent)
public:
  TcxEditButtonViewInfo() = default;

  // Copies the theme state, background colour, bounds, drawing style and state.
  virtual void AssignFrom(TcxEditButtonViewInfo* Source);
  // An empty region when nothing painted differs from AOld, else the region of Bounds
  // (the caller's).
  virtual TcxRegion* GetChangedRegion(TcxEditButtonViewInfo* AOld);
  // Invalidates Bounds (moved by AOffset) in AWindow when something painted differs from
  // AOld; whether it did.
  virtual bool Repaint(TWinControl* AWindow, TcxEditButtonViewInfo* AOld, const TPoint& AOffset);

  TRect Bounds{0, 0, 0, 0};
  TRect VisibleBounds{0, 0, 0, 0};
  TColor BackgroundColor = clBtnFace;
  Integer ButtonIndex = -1;
  TcxEditButtonKind Kind = bkDown;
  bool Default = false;
  TBitmap* Glyph = nullptr;
  bool LeftAlignment = false;
  Integer Width = 0;
  Integer State = ebsNormal;
  TcxEditButtonStyle Style = bts3D;
  bool IsInplace = false;
  bool NativeStyle = false;
  bool Transparent = false;
  bool SingleDropDown = false;
  bool LeftEdge = false;
  bool RightEdge = false;
  bool EraseBackground = false;
  Integer NativePart = 0;
  Integer NativeState = 0;
  bool NativePartTransparent = false;

private:
  bool paintedDiffers(TcxEditButtonViewInfo* AOld) const;
};

// The paint options a host sets on a view data (copied into the view info).
constexpr Integer epoAllowZeroHeight = 0x01;
constexpr Integer epoAutoHeight = 0x02;
constexpr Integer epoShowEndEllipsis = 0x04;

// The geometry, colours and states of one editor paint: borders, content, buttons.
class TcxCustomEditViewInfo : public TcxContainerViewInfo {
  RTL_DECLARE_CLASS(TcxCustomEditViewInfo, TcxContainerViewInfo)
public:
  TcxCustomEditViewInfo() = default;
  ~TcxCustomEditViewInfo() override;
  TcxCustomEditViewInfo(const TcxCustomEditViewInfo&) = delete;
  TcxCustomEditViewInfo& operator=(const TcxCustomEditViewInfo&) = delete;

  // The shared editor painting with the background.
  void Paint(TcxCanvas* ACanvas) override;
  // Border colour and style, native state, buttons and their indexes, then the container
  // part.
  void AssignFrom(TcxContainerViewInfo* Source) override;
  TcxRegion* GetChangedRegion(TcxContainerViewInfo* AViewInfo) override;
  void MoveBy(Integer DX, Integer DY) override;

  virtual TClass GetButtonViewInfoClass() { return TcxEditButtonViewInfo::StaticClass(); }
  virtual void DrawButton(TcxCanvas* ACanvas, Integer AButtonVisibleIndex);
  virtual void DrawButtonBorder(TcxCanvas* ACanvas, Integer AButtonVisibleIndex, TRect& ARect,
                                TcxEditButtonStyle AStyle);
  virtual void DrawButtonContent(TcxCanvas* ACanvas, Integer AButtonVisibleIndex, const TRect& AContentRect,
                                 TColor APenColor, TColor ABrushColor);
  virtual bool HasHotButton();
  virtual bool IsPointOnButton(const TPoint& P);
  virtual bool NeedShowHint(TcxCanvas* ACanvas, const TPoint& P, std::string& AText, bool& AIsMultiLine,
                            TRect& ATextRect);
  virtual bool NeedShowHintInBounds(TcxCanvas* ACanvas, const TPoint& P, const TRect& AVisibleBounds,
                                    std::string& AText, bool& AIsMultiLine, TRect& ATextRect);
  virtual void PrepareCanvasFont(TcxCanvas* ACanvas) {}
  // Invalidates in AControl what differs from AOld (everything outside AExcludedRect when
  // there is no AOld); whether anything painted changed.
  virtual bool Repaint(TWinControl* AControl, TcxContainerViewInfo* AOld, const TRect& AExcludedRect);

  // Grows or shrinks the button view infos to ACount.
  void SetButtonCount(Integer ACount);
  Integer ButtonCount() const { return static_cast<Integer>(ButtonsInfo.size()); }
  TcxEditButtonViewInfo* Button(Integer AIndex) const { return ButtonsInfo[static_cast<size_t>(AIndex)].get(); }
  // Each button against its counterpart in AOld; whether any repainted.
  bool RepaintButtons(TWinControl* AControl, TcxCustomEditViewInfo* AOld);
  // The client area less the strips the left- and right-aligned buttons take: where an
  // inner control may lie without covering a button.
  TRect ClientAreaWithoutButtons() const;

  TcxContainerBorderStyle BorderStyle = cbsNone;
  std::vector<TObjectPtr<TcxEditButtonViewInfo>> ButtonsInfo;
  Integer NativeBorderState = 0;
  TcxCustomEditProperties* EditProperties = nullptr;
  bool Enabled = true;
  bool Focused = false;
  TFont* Font = nullptr;
  bool EraseBackground = false;
  bool InnerEditVisible = false;
  bool IsContainerInnerControl = false;
  bool IsDesigning = false;
  bool IsInplace = false;
  bool IsSelected = false;
  // Drawn over what lies under the editor (a grid cell's background bitmap): the editor
  // kinds that honour it leave their own background out.
  bool Transparent = false;
  TRect ContentRect{0, 0, 0, 0};
  TRect InnerEditRect{0, 0, 0, 0};
  bool IsButtonReallyPressed = false;
  TPoint Origin{0, 0};
  TcxEditPopupBorderStyle PopupBorderStyle = epbsSingle;
  Integer PressedButton = -1;
  Integer SelectedButton = -1;  // the hot button
  Integer PaintOptions = 0;
  HWND WindowHandle = nullptr;
  TColor TextColor = clWindowText;
};

// A view data computes a view info (and measures sizes) for one editor kind; it lives for
// one calculation.
class TcxCustomEditViewData : public TPersistent {
  RTL_DECLARE_CLASS(TcxCustomEditViewData, TPersistent)
public:
  struct TCreateArgs {
    TcxCustomEditProperties* Properties;
    TcxCustomEditStyle* Style;
    bool IsInplace;
  };
  using TConstructorArg = const TCreateArgs*;

  TcxCustomEditViewData(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle, bool AIsInplace);
  explicit TcxCustomEditViewData(const TCreateArgs* Args)
      : TcxCustomEditViewData(Args->Properties, Args->Style, Args->IsInplace) {}
  // The cached values come from virtual operations: made here, after construction.
  void AfterConstruction() override;

  virtual bool CanPressButton(TcxCustomEditViewInfo* AViewInfo, Integer AButtonVisibleIndex) { return true; }
  virtual TcxContainerBorderStyle GetContainerBorderStyle(Integer AHotState);
  virtual void InitDefaults();
  virtual void InitCacheData();
  virtual void InternalGetFixedPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties& AEditSizeProperties,
                                        TSize& AMinContentSize, TSize& AFixedSize, TcxCustomEditViewInfo* AViewInfo);
  virtual TSize InternalGetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                           const TcxEditSizeProperties& AEditSizeProperties) {
    return TSize{0, 0};
  }
  virtual bool IsButtonForcedPressed(TcxCustomEditViewInfo* AViewInfo, Integer AButtonVisibleIndex) { return false; }
  virtual void CalculateButtonNativeInfo(TcxEditButtonViewInfo* AButtonViewInfo);
  // Fills AViewInfo for ABounds with the mouse at P (AButton: cxmbNone .. cxmbMiddle).
  virtual void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButton AButton,
                         TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent);
  virtual void CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                     Integer AButtonVisibleIndex, TRect& ButtonsRect);
  virtual void CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                        TcxMouseButton AButton, TShiftState AShift,
                                        TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent);
  virtual void CalculateButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                       Integer AButtonVisibleIndex, TRect& ButtonsRect);
  virtual void PrepareDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) {}
  // Margins as (left, top, right, bottom).
  virtual TRect GetBorderExtent();
  virtual TRect GetClientExtent(TcxCanvas* ACanvas);
  virtual TRect GetEditExtent(TcxCustomEditViewInfo* AViewInfo);
  // AViewInfo may be null: a temporary one is calculated for unlimited bounds.
  virtual void GetFixedPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties& AEditSizeProperties,
                                TSize& AMinContentSize, TSize& AFixedSize, TcxCustomEditViewInfo* AViewInfo);
  virtual TSize GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                   const TcxEditSizeProperties& AEditSizeProperties) {
    return InternalGetEditContentSize(ACanvas, AEditValue, AEditSizeProperties);
  }
  virtual bool HasShadow();

  // The size an editor needs for the value (a given width is kept even when the fixed
  // part alone is wider).
  virtual void GetEditSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                           const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize);
  bool IsEditFocused();
  Integer GetCapturedButtonIndex();

  TcxCustomEditProperties* GetProperties() const { return FProperties; }
  TcxCustomEditStyle* GetStyle() const { return FStyle; }
  bool IsInplace() const { return FIsInplace; }

  // Set by the editor or a host before Calculate.
  TcxCustomEdit* Edit = nullptr;
  HWND WindowHandle = nullptr;
  TRect InplaceEditParams{0, 0, 0, 0};  // the host's border margins in place
  TcxContainerStateFlags ContainerState = csNormal;
  bool Enabled = true;
  bool Focused = false;
  TAlignment HorzAlignment = taLeftJustify;
  TcxEditVertAlignment VertAlignment = taTopJustify;
  TControl* HScrollBar = nullptr;
  TControl* VScrollBar = nullptr;
  TWinControl* InnerEdit = nullptr;
  bool IsDesigning = false;
  bool IsSelected = false;
  bool IsValueEditorWithValueFormatting = false;
  Integer MaxLineCount = 0;
  bool NativeStyle = false;
  Integer PaintOptions = 0;
  bool HotOrActive = false;
  Integer SelStart = 0;
  Integer SelLength = 0;
  TColor SelTextColor = clDefault;
  TColor SelBackgroundColor = clDefault;
  TRect Bounds{0, 0, 0, 0};
  Integer LeftButtonsFirst = -1, LeftButtonsLast = -1, RightButtonsLast = -1, RightButtonsFirst = -1;
  TcxEditBorderStyle EditBorderStyle = ebsNone;
  Integer VisibleButtonCount = 0;

private:
  void calculateButtonStates(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                             TcxCustomEditViewInfo* AViewInfo, const std::vector<Integer>& APreviousStates,
                             Integer AOldPressed);
  void calculateGroupEdges(TcxCustomEditViewInfo* AViewInfo);

  bool FIsInplace;
  TcxCustomEditProperties* FProperties;
  TcxCustomEditStyle* FStyle;
};
