#pragma once
// The dock sites: their rows and columns of docked bars, and the dock control a form puts
// where it wants bars to dock.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "cx/foundation/cxControlsTypes.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

#include "dx/Forward.h"
#include "dx/bars/dxBarTypes.h"

// =======================================================================================
// Dock sites
// =======================================================================================

// One docked bar in a row: its window and where it was put (client coordinates of the
// site); the arrangement tries to keep bars at their positions.
class TdxDockCol : public TObject {
public:
  TdxDockCol(TdxDockRow* Row, TdxBarControl* BarControl) : FRow(Row), FBarControl(BarControl) {}
  TdxBarControl* BarControl() const { return FBarControl; }
  TdxDockRow* Row() const { return FRow; }
  const TPoint& Pos() const { return FPos; }
  void SetPos(const TPoint& Value) { FPos = Value; }
  // Position := the bar window's current Left and Top.
  void RememberPosition();

private:
  TdxDockRow* FRow;
  TdxBarControl* FBarControl;
  TPoint FPos{0, 0};
};

// One row of a site (a column of bars on a vertical site), its bars in order along it.
class TdxDockRow : public TObject {
public:
  explicit TdxDockRow(TdxDockControl* DockControl) : FDockControl(DockControl) {}
  TdxDockControl* DockControl() const { return FDockControl; }
  Integer ColCount() const { return static_cast<Integer>(FCols.size()); }
  TdxDockCol* Cols(Integer Index) const { return FCols[Index].get(); }
  Integer IndexOf(const TdxDockCol* Col) const;
  TdxDockCol* InsertCol(Integer Index, TdxBarControl* BarControl);
  void RemoveCol(TdxDockCol* Col);

private:
  TdxDockControl* FDockControl;
  std::vector<std::unique_ptr<TdxDockCol>> FCols;
};

// A site that holds docked toolbar windows in rows. The manager has four of its own, one
// along each edge of its form; the application adds TdxBarDockControl sites.
class TdxDockControl : public TCustomControl {
  RTL_DECLARE_CLASS(TdxDockControl, TCustomControl)
public:
  // An application site.
  explicit TdxDockControl(TComponent* AOwner);
  // One of the manager's own sites, along the form edge of Style.
  TdxDockControl(TdxBarManager* Manager, TdxBarDockingStyle Style);
  ~TdxDockControl() override;
  void BeforeDestruction() override;

  // The side the bars take: the own edge, else from Align.
  TdxBarDockingStyle DockingStyle() const;
  TdxBarManager* BarManager() const { return FManager; }
  // The manager is going before its sites, which are its components.
  void ManagerDestroyed() { FManager = nullptr; }
  bool IsVertical() const { return DockingStyle() == dsLeft || DockingStyle() == dsRight; }
  bool IsBuiltIn() const { return FOwnEdge != dsNone; }
  bool AllowDocking() const { return FAllowDocking; }
  void SetAllowDocking(bool Value) { FAllowDocking = Value; }
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* Value) { FBackgroundBitmap->Assign(Value); }
  // The look's picture of the whole site, kept between paints; emptied when the site's
  // size, manager, look or colours change.
  TBitmap* BackgroundCache() const { return FBackgroundCache.get(); }

  Integer RowCount() const { return static_cast<Integer>(FRows.size()); }
  TdxDockRow* Rows(Integer Index) const { return FRows[Index].get(); }
  Integer IndexOfRow(const TdxDockRow* Row) const;
  // The column of a docked bar window here, else null.
  TdxDockCol* FindCol(const TdxBarControl* BarControl) const;

  virtual void BarManagerChanged();
  virtual bool CanDockBar(TdxBar* Bar);
  virtual void UpdateColor();
  // The sum of the rows' thicknesses.
  virtual Integer GetRowsSize();
  virtual bool SunkenBorder() const;
  // The own bitmap tiled, else the manager's bars' bitmap, else the look's dock
  // background; tiles line up with Origin so bar windows continue the pattern.
  virtual void DrawBackground(HDC DC, const TRect& R, TColor Color, HBRUSH Brush, const TRect& Origin);
  virtual bool HasBackgroundBitmap() const;
  virtual bool HasBackground() const;
  virtual void RepaintBars();
  virtual void ClearBackgroundCache();
  virtual void UpdateDoubleBuffered();

  // The rows plus a sunken border's two pixels when there are any.
  Integer GetDockSize();
  // The site's thickness becomes GetDockSize; a right or bottom site keeps its outer edge.
  void UpdateSize();
  void UpdateDock();
  void UpdateFrame();
  void RememberPositions();
  // The items of the manager's visible bars show their actions' state.
  void InitiateAction() override;

  // Layout of the bars in rows.
  void GetDockingZone(TRect& R);
  void GetRowRect(Integer Row, TRect& R);
  void GetRowZone(Integer Row, Integer Part, Integer& Start, Integer& End);
  Integer RowAtPoint(const TPoint& ScreenPoint, bool& NewRow);
  Integer ColumnAtPoint(Integer Row, const TPoint& ScreenPoint);
  void InsertBar(TdxBarControl* BarControl, TPoint ScreenPoint, bool Update);
  void RemoveBar(TdxBarControl* BarControl, TdxDockCol* Col, bool Update);
  void MoveBar(TdxBarControl* BarControl, const TPoint& ScreenPoint);
  void SnapToRow(Integer Row, bool OneOnRow, TPoint& ScreenPoint);
  // Places the bar windows in their rows, shortening those that do not fit.
  void ArrangeBars();

protected:
  void CreateParams(TCreateParams& Params) override;
  // A right press on the site outside its bars: the toolbars popup.
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Paint() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  // A new length re-arranges the rows.
  void Resize() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Sets the manager; the published site exposes it.
  void setBarManager(TdxBarManager* Value);

  void WMEraseBkgnd(TMessage& Message);
  void WMMouseActivate(TMessage& Message);
  // A double click opens the manager's customizing when the user may customize.
  void WMLButtonDblClk(TWMMouse& Message);
  void WMNCCalcSize(TWMNCCalcSize& Message);
  void WMNCPaint(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMWindowPosChanged(TWMWindowPosChanged& Message);

  TdxBarManager* FManager = nullptr;
  TdxBarDockingStyle FOwnEdge = dsNone;

private:
  void closeChainAfterResize();
  bool FAllowDocking = true;
  std::unique_ptr<TBitmap> FBackgroundBitmap;
  std::unique_ptr<TBitmap> FBackgroundCache;
  std::vector<std::unique_ptr<TdxDockRow>> FRows;
  bool FArranging = false;
  void backgroundChanged(TObject* Sender);
  Integer rowStart(Integer Row);
  Integer rowThickness(Integer Row) const;
  void freeColumn(TdxDockCol* Col);
};

// A dock site the application places itself, with its own alignment, colour and border.
class TdxBarDockControl : public TdxDockControl {
  RTL_DECLARE_CLASS(TdxBarDockControl, TdxDockControl)
public:
  explicit TdxBarDockControl(TComponent* AOwner);

  TdxBarDockAlign Align() const { return FDockAlign; }
  void SetAlign(TdxBarDockAlign Value);
  bool AllowZeroSizeInDesignTime() const { return FAllowZeroSizeInDesignTime; }
  void SetAllowZeroSizeInDesignTime(bool Value);
  void SetBarManager(TdxBarManager* Value) { setBarManager(Value); }
  bool IsColorStored() const { return FUseOwnColor && !ParentColor(); }
  bool SunkenBorder() const override;
  void SetSunkenBorder(bool Value);
  bool UseOwnColor() const { return FUseOwnColor; }
  void SetUseOwnColor(bool Value);
  bool UseOwnSunkenBorder() const { return FUseOwnSunkenBorder; }
  void SetUseOwnSunkenBorder(bool Value);

  void BarManagerChanged() override;
  bool CanDockBar(TdxBar* Bar) override;
  void UpdateColor() override;
  Integer GetRowsSize() override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WMCreate(TMessage& Message);
  void WMSize(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMParentColorChanged(TMessage& Message);

private:
  TdxBarDockAlign FDockAlign = dalTop;
  bool FAllowZeroSizeInDesignTime = false;
  bool FOwnSunkenBorder = false;
  bool FUseOwnColor = false;
  bool FUseOwnSunkenBorder = false;
  bool FSettingColor = false;
  Integer emptySize() const;
};
