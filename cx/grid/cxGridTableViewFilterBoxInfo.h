#pragma once
// cxGridTableViewFilterBoxInfo: the layout of the filter box at the bottom of the view,
// which shows the view's filter with its buttons (cxGridTableViewFilterBox.cpp).
#include <string>
#include <vector>

#include "cx/data/Forward.h"
#include "cx/grid/Forward.h"
#include "cx/grid/cxGridCustomView.h"
#include "cx/grid/cxGridTableViewInfo.h"

class TcxGridFilterHitTest : public TcxCustomGridViewHitTest {
  RTL_DECLARE_CLASS(TcxGridFilterHitTest, TcxCustomGridViewHitTest)
public:
  Integer HitTestCode() const override { return 209; }
};

class TcxGridFilterActivateButtonHitTest : public TcxCustomGridViewHitTest {
  RTL_DECLARE_CLASS(TcxGridFilterActivateButtonHitTest, TcxCustomGridViewHitTest)
public:
  Integer HitTestCode() const override { return 210; }
};

class TcxGridFilterCloseButtonHitTest : public TcxCustomGridViewHitTest {
  RTL_DECLARE_CLASS(TcxGridFilterCloseButtonHitTest, TcxCustomGridViewHitTest)
public:
  Integer HitTestCode() const override { return 211; }
};

class TcxGridFilterCustomizeButtonHitTest : public TcxCustomGridViewHitTest {
  RTL_DECLARE_CLASS(TcxGridFilterCustomizeButtonHitTest, TcxCustomGridViewHitTest)
public:
  Integer HitTestCode() const override { return 212; }
};

// =======================================================================================
// The filter box: the bottom-most part of the view, with the caption of the view's filter
// and up to three buttons: close (clears the filter) and a check box (switches it on and
// off) on the left, "Customizar..." (the filter builder) on the right.

// A button of the filter box. Pressed, it holds the mouse until the release, which clicks
// it when the release is over the button.
class TcxCustomGridFilterButtonViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_DECLARE_CLASS(TcxCustomGridFilterButtonViewInfo, TcxCustomGridViewCellViewInfo)
public:
  using TConstructorArg = TcxGridFilterButtonsViewInfo*;
  explicit TcxCustomGridFilterButtonViewInfo(TcxGridFilterButtonsViewInfo* AButtonsViewInfo);

  TcxGridFilterButtonsViewInfo* ButtonsViewInfo() const { return FButtonsViewInfo; }
  TcxGridFilterViewInfo* FilterViewInfo() const;
  TcxDataFilterCriteria* GetFilterCriteria() const;

  virtual bool IsRightAligned() { return false; }

  // Shown while the view has a filter.
  bool GetVisible() override;
  bool IsMouseSensitive() override { return true; }
  TcxCanvas* GetCanvas() override;
  void StateChanged() override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  Integer GetBorderWidth(TcxBorder) override { return 0; }

private:
  TcxGridFilterButtonsViewInfo* FButtonsViewInfo;
};

class TcxGridFilterCloseButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
  RTL_DECLARE_CLASS(TcxGridFilterCloseButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
  using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  void Click() override;
  TClass GetHitTestClass() override { return TcxGridFilterCloseButtonHitTest::StaticClass(); }
  TClass GetPainterClass() override;
};

class TcxGridFilterActivateButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
  RTL_DECLARE_CLASS(TcxGridFilterActivateButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
  using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  void Click() override;
  TClass GetHitTestClass() override { return TcxGridFilterActivateButtonHitTest::StaticClass(); }
  TClass GetPainterClass() override;
};

// Shown whenever the view offers the filter builder, filter or no filter.
class TcxGridFilterCustomizeButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
  RTL_DECLARE_CLASS(TcxGridFilterCustomizeButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
  using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
  // The painter's button state for the cell's state.
  TcxButtonState ButtonState();

  bool IsRightAligned() override { return true; }
  bool GetVisible() override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  void Click() override;
  TAlignment GetAlignmentHorz() override { return taCenter; }
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TcxGridBorders GetBorders() override { return TcxGridBorders{bLeft, bTop, bRight, bBottom}; }
  Integer GetBorderWidth(TcxBorder) override;
  std::string GetText() override;
  void GetTextAreaBounds(TRect& R) override;
  void GetViewParams(TcxViewParams& AParams) override;
  TClass GetHitTestClass() override { return TcxGridFilterCustomizeButtonHitTest::StaticClass(); }
  TClass GetPainterClass() override;
};

// Lays out the filter box's buttons: the left-aligned ones from the left edge rightwards,
// the right-aligned ones from the right edge leftwards, 4 pixels apart, vertically centred.
class TcxGridFilterButtonsViewInfo : public TObject {
  RTL_DECLARE_CLASS(TcxGridFilterButtonsViewInfo, TObject)
public:
  using TConstructorArg = TcxGridFilterViewInfo*;
  explicit TcxGridFilterButtonsViewInfo(TcxGridFilterViewInfo* AFilterViewInfo);
  void AfterConstruction() override;

  TcxGridFilterViewInfo* FilterViewInfo() const { return FFilterViewInfo; }

  // Close, activate, customize.
  virtual void CreateItems();
  virtual void Calculate(const TRect& ABounds);
  // The first button (in order) under P; null when none.
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);

  Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
  TcxCustomGridFilterButtonViewInfo* GetItem(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  // The tallest visible button + 8; 0 when no button is visible.
  Integer GetHeight();
  // The room the visible buttons of one side take, gaps included; 0 when none.
  Integer GetAlignedWidth(bool ARightAligned);
  Integer GetLeftWidth() { return GetAlignedWidth(false); }
  Integer GetRightWidth() { return GetAlignedWidth(true); }

protected:
  void AddItem(TClass AClass);

private:
  TcxGridFilterViewInfo* FFilterViewInfo;
  std::vector<TObjectPtr<TcxCustomGridFilterButtonViewInfo>> FItems;
};

class TcxGridFilterViewInfo : public TcxCustomGridPartViewInfo {
  RTL_DECLARE_CLASS(TcxGridFilterViewInfo, TcxCustomGridPartViewInfo)
public:
  explicit TcxGridFilterViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  void AfterConstruction() override;

  TcxGridFilterButtonsViewInfo* Buttons() const { return FButtons.get(); }
  TcxDataFilterCriteria* GetFilterCriteria() const;
  TcxCustomGridTableFiltering* GetFiltering() const;

  virtual void GetButtonsAreaBounds(TRect& R) { R = Bounds; }
  virtual TClass GetButtonsViewInfoClass() { return TcxGridFilterButtonsViewInfo::StaticClass(); }

  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  Integer GetAlignment() override { return 1; }
  bool IsAutoWidth() override { return true; }
  bool IsScrollable() override { return false; }
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TBitmap* GetBackgroundBitmap() override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  Integer GetBorderWidth(TcxBorder) override { return 0; }
  std::string GetText() override;
  void GetTextAreaBounds(TRect& R) override;
  void GetViewParams(TcxViewParams& AParams) override;
  bool GetVisible() override;
  TClass GetHitTestClass() override { return TcxGridFilterHitTest::StaticClass(); }
  TClass GetPainterClass() override;
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;

private:
  TObjectPtr<TcxGridFilterButtonsViewInfo> FButtons;
};
