#pragma once
// dxStatusBar: the status line at the bottom of a form. It holds a collection of panels
// laid out side by side (fixed or stretching widths, painter-defined separators) and an
// optional size grip in the bottom-right corner when it sits in the corner of a sizeable
// form. What a panel shows comes from its panel style object, chosen by class name from a
// registry of panel styles (text, container, keyboard state, state indicators); the frame,
// background, bevels, separators and grip come from a painter class chosen by the paint
// style (standard, flat, office, themed).
#include <memory>
#include <string>
#include <vector>

#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxControls.h"
#include "cx/foundation/cxGraphics.h"
#include "cx/foundation/dxThemeManager.h"
#include "platform/gui/ExtCtrlsTimer.h"
#include "platform/gui/ImgList.h"

class TdxCustomStatusBar;
class TdxStatusBarPanel;
class TdxStatusBarPanelStyle;
class TdxStatusBarPainter;

RTL_ENUM(TdxStatusBarPaintStyle, stpsStandard, stpsFlat, stpsXP, stpsOffice11, stpsUseLookAndFeel)
RTL_ENUM(TdxStatusBarPanelBevel, dxpbNone, dxpbLowered, dxpbRaised)
RTL_ENUM(TdxStatusBarEllipsisType, dxetNone, dxetTruncate, dxetSmartPath)
RTL_ENUM(TdxStatusBarKeyboardState, dxksCapsLock, dxksNumLock, dxksScrollLock, dxksInsert)
using TdxStatusBarKeyboardStates = Set<TdxStatusBarKeyboardState>;
RTL_ENUM(TdxStatusBarStateIndicatorType, sitOff, sitYellow, sitBlue, sitGreen, sitRed, sitTeal, sitPurple)

using TdxStatusBarDrawPanelEvent =
    TEvent<void(TdxStatusBarPanel* Sender, TcxCanvas* ACanvas, const TRect& ARect, bool& ADone)>;
using TdxStatusBarTextEvent = TEvent<void(TObject* Sender, const TRect& R, std::string& AText)>;

// A painter class: one stateless instance per class; the status bar keeps a pointer to the
// instance in use.
using TdxStatusBarPainterClass = const TdxStatusBarPainter*;

// ---------------------------------------------------------------------------------------
// Painters. Every operation draws through the canvas and reads the status bar it is given.

class TdxStatusBarPainter {
public:
  virtual ~TdxStatusBarPainter() = default;
  virtual const char* Name() const { return "TdxStatusBarPainter"; }

  virtual TRect GetContentOffsets(TdxCustomStatusBar* AStatusBar) const;
  virtual TSize GetSizeGripSize() const { return TSize{16, 16}; }
  // The extent of the two lines that clean the panel bevel under the classic grip.
  virtual TSize GetSizeGripLineSize() const { return TSize{12, 12}; }
  // The gap between two panels, also between the cells of a keyboard-state panel.
  virtual Integer GetSeparatorWidth() const { return 2; }
  virtual Integer GetTopBorderHeight() const { return 2; }
  // Paints the frame and background strip and shrinks R to the content area.
  virtual void DrawBorder(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect& R) const;
  virtual void DrawEmptyPanel(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const;
  virtual void DrawPanel(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanel* APanel, TcxCanvas* ACanvas,
                         const TRect& R) const;
  // Draws a bevel and shrinks R inside it.
  virtual void DrawPanelBorder(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanelBevel ABevel, TcxCanvas* ACanvas,
                               TRect& R) const {}
  virtual void DrawPanelSeparator(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const {}
  // R is the content area; the grip sits in its bottom-right corner.
  virtual void DrawSizeGrip(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const;
  virtual void FillBackground(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const;
  virtual void FillPanel(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanel* APanel, TcxCanvas* ACanvas,
                         const TRect& R) const {}
  virtual TdxStatusBarPanelBevel GetPanelBevel(TdxStatusBarPanel* APanel) const;
  virtual TColor GetPanelColor(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanel* APanel) const;

  static TdxStatusBarPainterClass Instance();
};

// Raised and sunken one-pixel 3D edges; separators and panels filled in their colours.
class TdxStatusBarStandardPainter : public TdxStatusBarPainter {
public:
  const char* Name() const override { return "TdxStatusBarStandardPainter"; }
  void DrawPanelBorder(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanelBevel ABevel, TcxCanvas* ACanvas,
                       TRect& R) const override;
  void DrawPanelSeparator(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const override;
  void FillPanel(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanel* APanel, TcxCanvas* ACanvas,
                 const TRect& R) const override;
  static TdxStatusBarPainterClass Instance();
};

// One-pixel button-shadow frames; lowered and raised look the same.
class TdxStatusBarFlatPainter : public TdxStatusBarStandardPainter {
public:
  const char* Name() const override { return "TdxStatusBarFlatPainter"; }
  void DrawPanelBorder(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanelBevel ABevel, TcxCanvas* ACanvas,
                       TRect& R) const override;
  static TdxStatusBarPainterClass Instance();
};

// A vertical two-colour gradient under everything, thin darkened frames, a dotted grip.
class TdxStatusBarOffice11Painter : public TdxStatusBarPainter {
public:
  const char* Name() const override { return "TdxStatusBarOffice11Painter"; }
  TRect GetContentOffsets(TdxCustomStatusBar* AStatusBar) const override;
  void DrawBorder(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect& R) const override;
  void DrawPanelBorder(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanelBevel ABevel, TcxCanvas* ACanvas,
                       TRect& R) const override;
  void DrawSizeGrip(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const override;
  static TdxStatusBarPainterClass Instance();
};

// The platform's visual theme for status bars (used only while themes can draw them).
class TdxStatusBarXPPainter : public TdxStatusBarPainter {
public:
  const char* Name() const override { return "TdxStatusBarXPPainter"; }
  TRect GetContentOffsets(TdxCustomStatusBar* AStatusBar) const override;
  TSize GetSizeGripSize() const override;
  Integer GetSeparatorWidth() const override;
  void DrawBorder(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect& R) const override;
  void DrawPanelSeparator(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawSizeGrip(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const override;
  static TdxStatusBarPainterClass Instance();
};

// ---------------------------------------------------------------------------------------
// Panel styles.

// What a panel shows: owned by the panel and made from the class the panel names. It
// draws the panel's content and tells the panel its minimum width, whether the panel's own
// width settings count and whether the panel's bevel is drawn around it.
class TdxStatusBarPanelStyle : public TPersistent {
  RTL_DECLARE_CLASS(TdxStatusBarPanelStyle, TPersistent)
public:
  using TConstructorArg = TdxStatusBarPanel*;

  explicit TdxStatusBarPanelStyle(TdxStatusBarPanel* AOwner);
  ~TdxStatusBarPanelStyle() override;
  TdxStatusBarPanelStyle(const TdxStatusBarPanelStyle&) = delete;
  TdxStatusBarPanelStyle& operator=(const TdxStatusBarPanelStyle&) = delete;

  // From another style, inside the panel collection's update bracket: the defaults, then
  // the alignment, the colour when set and the font when stored. Other sources raise the
  // class library's assignment error and leave the style as it was.
  void Assign(TPersistent* Source) override;

  virtual bool CanDelete();
  virtual bool CanSizing() { return true; }
  virtual void NotifyChanged();
  // The last panel leaves the size grip free.
  virtual void AdjustTextRect(TRect& R);
  virtual TColor GetDefaultColor();
  virtual void DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter);
  virtual Integer GetMinWidth() { return 20; }
  // True: the style draws its own frames; the panel's bevel is not drawn and the panel
  // gains no room for it.
  virtual bool HasOwnBevels() { return false; }
  virtual void VisibleChanged() {}
  // With ParentFont the font copies the status bar's again.
  virtual void ParentFontChanged();
  virtual void RestoreDefaults();

  TdxStatusBarPanel* OwnerPanel() const { return FOwnerPanel; }
  // The status bar of the owner panel's collection; null while the panel is in none.
  TdxCustomStatusBar* StatusBarControl() const;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // The own colour once set, else the status bar's.
  TColor Color();
  void SetColor(TColor Value);
  bool IsColorStored() const { return FColorSet; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool IsFontStored() const { return !FParentFont; }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);

protected:
  // The owner panel's item change (AllItems: a change of the whole panel collection).
  void Changed(bool AllItems = false);
  // The panel collection's update bracket for Assign (none without a collection).
  TCollection* PanelCollection() const;

private:
  void fontChanged(TObject* Sender);

  TAlignment FAlignment = taLeftJustify;
  TColor FColor = clBtnFace;
  std::unique_ptr<TFont> FFont;
  bool FColorSet = false;
  TdxStatusBarPanel* FOwnerPanel;
  bool FParentFont = false;
};

using TdxStatusBarPanelStyleClass = TClass;

// The style of every panel made at run time: the panel's text with an optional image of
// the status bar's image list; it may take over the application's hint texts.
class TdxStatusBarTextPanelStyle : public TdxStatusBarPanelStyle {
  RTL_DECLARE_CLASS(TdxStatusBarTextPanelStyle, TdxStatusBarPanelStyle)
public:
  explicit TdxStatusBarTextPanelStyle(TdxStatusBarPanel* AOwner);
  void Assign(TPersistent* Source) override;
  void DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) override;
  void RestoreDefaults() override;

  bool AutoHint() const { return FAutoHint; }
  // At most one text panel of a status bar takes the hints: setting it clears it on every
  // text panel first. Nothing is repainted.
  void SetAutoHint(bool Value);
  TdxStatusBarEllipsisType EllipsisType() const { return FEllipsisType; }
  void SetEllipsisType(TdxStatusBarEllipsisType Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  const TdxStatusBarTextEvent& OnGetText() const { return FOnGetText; }
  void SetOnGetText(const TdxStatusBarTextEvent& Value) { FOnGetText = Value; }

private:
  bool FAutoHint = false;
  TdxStatusBarEllipsisType FEllipsisType = dxetNone;
  Integer FImageIndex = -1;
  TdxStatusBarTextEvent FOnGetText;
};

class TdxStatusBarContainerControl;

// Lays a container control over its panel so that any controls can sit inside the panel.
// The container is a component of the form and a child window of the status bar.
class TdxStatusBarContainerPanelStyle : public TdxStatusBarPanelStyle {
  RTL_DECLARE_CLASS(TdxStatusBarContainerPanelStyle, TdxStatusBarPanelStyle)
public:
  // Outside loading a new container is made, named after the status bar and the panel's
  // collection ID ("dxStatusBar1Container0").
  explicit TdxStatusBarContainerPanelStyle(TdxStatusBarPanel* AOwner);
  ~TdxStatusBarContainerPanelStyle() override;
  void Assign(TPersistent* Source) override;
  bool CanDelete() override;
  void DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) override;
  void RestoreDefaults() override;
  void VisibleChanged() override;

  bool AlignControl() const { return FAlignControl; }
  void SetAlignControl(bool Value) { FAlignControl = Value; }
  TdxStatusBarContainerControl* Container() const { return FContainer; }
  // A new container replaces the old one, which is unlinked and freed (outside loading and
  // destruction), so no container keeps a link to a style that no longer holds it.
  void SetContainer(TdxStatusBarContainerControl* Value);
  // For the container: it is going, or it has been linked to another style.
  void ForgetContainer() { FContainer = nullptr; }

private:
  bool FAlignControl = true;
  TdxStatusBarContainerControl* FContainer = nullptr;
};

// The control a container panel lays over its panel; its child controls are the panel's.
class TdxStatusBarContainerControl : public TcxControl {
  RTL_DECLARE_CLASS(TdxStatusBarContainerControl, TcxControl)
public:
  explicit TdxStatusBarContainerControl(TComponent* AOwner);
  // A linked container switches its panel to no style.
  void BeforeDestruction() override;
  bool HasScrollBars() override { return false; }
  bool AcceptsFocus() override { return false; }
  TdxStatusBarContainerPanelStyle* PanelStyle() const { return FPanelStyle; }
  // For the style: the style that holds the container (null: none).
  void SetPanelStyle(TdxStatusBarContainerPanelStyle* Value) { FPanelStyle = Value; }

protected:
  void Paint() override;

private:
  TdxStatusBarContainerPanelStyle* FPanelStyle = nullptr;
};

// How one key shows in a keyboard-state panel.
class TdxStatusBarKeyStateAppearance : public TPersistent {
  RTL_DECLARE_CLASS(TdxStatusBarKeyStateAppearance, TPersistent)
public:
  TdxStatusBarKeyStateAppearance() = default;
  TdxStatusBarKeyStateAppearance(TdxStatusBarKeyboardState AId, Integer ACode, TColor AActiveFontColor,
                                 const std::string& AActiveCaption, const std::string& AInactiveCaption,
                                 const TNotifyEvent& AOnChange);
  // From another appearance: the four published values through their writes.
  void Assign(TPersistent* Source) override;
  // The wider of the two captions on the canvas, + 4.
  Integer GetRectWidth(TcxCanvas* ACanvas);

  TdxStatusBarKeyboardState Id() const { return FId; }
  Integer Code() const { return FCode; }
  // Each write runs the change callback, also with the value already held.
  TColor ActiveFontColor() const { return FActiveFontColor; }
  void SetActiveFontColor(TColor Value);
  TColor InactiveFontColor() const { return FInactiveFontColor; }
  void SetInactiveFontColor(TColor Value);
  const std::string& ActiveCaption() const { return FActiveCaption; }
  void SetActiveCaption(const std::string& Value);
  const std::string& InactiveCaption() const { return FInactiveCaption; }
  void SetInactiveCaption(const std::string& Value);

private:
  void changed();
  TdxStatusBarKeyboardState FId = dxksCapsLock;
  Integer FCode = 0;
  TColor FActiveFontColor = clWindowText;
  TColor FInactiveFontColor = clBtnShadow;
  std::string FActiveCaption;
  std::string FInactiveCaption;
  TNotifyEvent FOnChange;
};

// Polls the toggle state of its keys every 100 ms and repaints the status bar when one
// changed.
class TdxStatusBarKeyboardStateNotifier : public TObject {
  RTL_DECLARE_CLASS(TdxStatusBarKeyboardStateNotifier, TObject)
public:
  explicit TdxStatusBarKeyboardStateNotifier(TdxCustomStatusBar* AStatusBar);
  ~TdxStatusBarKeyboardStateNotifier() override;
  TdxStatusBarKeyboardStateNotifier(const TdxStatusBarKeyboardStateNotifier&) = delete;
  TdxStatusBarKeyboardStateNotifier& operator=(const TdxStatusBarKeyboardStateNotifier&) = delete;
  void AddKey(Integer ACode);
  void RemoveKey(Integer ACode);
  // One poll (the timer's event).
  void PollKeys(TObject* Sender);
  // The watched codes in order.
  std::vector<Integer> WatchedKeys() const;
  TTimer* Timer() const { return FTimer.get(); }

private:
  struct WatchedKey {
    Integer Code;
    Byte State;
  };
  std::vector<WatchedKey> FKeys;
  TdxCustomStatusBar* FStatusBar;
  std::unique_ptr<TTimer> FTimer;
};

// The toggle state of Caps Lock, Num Lock, Scroll Lock and Insert as small captions.
class TdxStatusBarKeyboardStatePanelStyle : public TdxStatusBarPanelStyle {
  RTL_DECLARE_CLASS(TdxStatusBarKeyboardStatePanelStyle, TdxStatusBarPanelStyle)
public:
  explicit TdxStatusBarKeyboardStatePanelStyle(TdxStatusBarPanel* AOwner);
  ~TdxStatusBarKeyboardStatePanelStyle() override;
  void Assign(TPersistent* Source) override;
  bool CanSizing() override { return false; }
  void DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) override;
  Integer GetMinWidth() override;
  bool HasOwnBevels() override { return !FFullRect; }
  // All four states again; captions, colours and FullRect are kept.
  void RestoreDefaults() override;

  bool FullRect() const { return FFullRect; }
  void SetFullRect(bool Value);
  TdxStatusBarKeyboardStates KeyboardStates() const { return FKeyboardStates; }
  void SetKeyboardStates(TdxStatusBarKeyboardStates Value);
  TdxStatusBarKeyStateAppearance* CapsLockKeyAppearance() const { return FAppearances[0].get(); }
  void SetCapsLockKeyAppearance(TdxStatusBarKeyStateAppearance* Value) { FAppearances[0]->Assign(Value); }
  TdxStatusBarKeyStateAppearance* NumLockKeyAppearance() const { return FAppearances[1].get(); }
  void SetNumLockKeyAppearance(TdxStatusBarKeyStateAppearance* Value) { FAppearances[1]->Assign(Value); }
  TdxStatusBarKeyStateAppearance* ScrollLockKeyAppearance() const { return FAppearances[2].get(); }
  void SetScrollLockKeyAppearance(TdxStatusBarKeyStateAppearance* Value) { FAppearances[2]->Assign(Value); }
  TdxStatusBarKeyStateAppearance* InsertKeyAppearance() const { return FAppearances[3].get(); }
  void SetInsertKeyAppearance(TdxStatusBarKeyStateAppearance* Value) { FAppearances[3]->Assign(Value); }
  TdxStatusBarKeyboardStateNotifier* Notifier() const { return FNotifier.get(); }

private:
  void appearanceChanged(TObject* Sender) { Changed(); }
  bool FFullRect = false;
  TdxStatusBarKeyboardStates FKeyboardStates;
  std::unique_ptr<TdxStatusBarKeyStateAppearance> FAppearances[4];
  std::unique_ptr<TdxStatusBarKeyboardStateNotifier> FNotifier;
};

// One lamp of a state-indicator panel.
class TdxStatusBarStateIndicatorItem : public TCollectionItem {
  RTL_DECLARE_CLASS(TdxStatusBarStateIndicatorItem, TCollectionItem)
public:
  explicit TdxStatusBarStateIndicatorItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  TdxStatusBarStateIndicatorType IndicatorType() const { return FIndicatorType; }
  void SetIndicatorType(TdxStatusBarStateIndicatorType Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TBitmap* Bitmap() const { return FBitmap.get(); }

private:
  std::unique_ptr<TBitmap> FBitmap;
  TdxStatusBarStateIndicatorType FIndicatorType = sitOff;
  bool FVisible = true;
};

class TdxStatusBarStateIndicators : public TCollection {
  RTL_DECLARE_CLASS(TdxStatusBarStateIndicators, TCollection)
public:
  TdxStatusBarStateIndicators();
  TdxStatusBarStateIndicatorItem* Add() { return static_cast<TdxStatusBarStateIndicatorItem*>(TCollection::Add()); }
  TdxStatusBarStateIndicatorItem* Items(Integer Index) const {
    return static_cast<TdxStatusBarStateIndicatorItem*>(TCollection::Items(Index));
  }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TNotifyEvent FOnChange;
};

// A row of small coloured lamps, each switched by the application.
class TdxStatusBarStateIndicatorPanelStyle : public TdxStatusBarPanelStyle {
  RTL_DECLARE_CLASS(TdxStatusBarStateIndicatorPanelStyle, TdxStatusBarPanelStyle)
public:
  explicit TdxStatusBarStateIndicatorPanelStyle(TdxStatusBarPanel* AOwner);
  ~TdxStatusBarStateIndicatorPanelStyle() override;
  void Assign(TPersistent* Source) override;
  bool CanSizing() override { return false; }
  void DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) override;
  Integer GetMinWidth() override;
  void RestoreDefaults() override;

  TdxStatusBarStateIndicators* Indicators() const { return FIndicators.get(); }
  void SetIndicators(TdxStatusBarStateIndicators* Value) { FIndicators->Assign(Value); }
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);

private:
  void indicatorsChanged(TObject* Sender) { Changed(); }
  std::unique_ptr<TdxStatusBarStateIndicators> FIndicators;
  Integer FSpacing = 4;
};

// The registered panel styles (text, container, keyboard state, state indicators), each
// with its display name.
TcxRegisteredClasses* GetRegisteredStatusBarPanelStyles();

// ---------------------------------------------------------------------------------------
// Panels.

class TdxStatusBarPanel : public TCollectionItem {
  RTL_DECLARE_CLASS(TdxStatusBarPanel, TCollectionItem)
public:
  explicit TdxStatusBarPanel(TCollection* Collection);
  ~TdxStatusBarPanel() override;
  // From another panel, inside the collection's update bracket: the defaults, then the
  // source's style and values through their writes.
  void Assign(TPersistent* Source) override;
  std::string DisplayName() const override;

  virtual void Click();
  virtual void DblClick();
  virtual Integer GetDefaultMinWidth();
  virtual Integer GetDefaultWidth();
  virtual Integer GetMinWidthWithExtras();
  virtual Integer GetWidthWithExtras();
  // Room for the bevel (unless the style draws its own) and, on the last panel, for the
  // visible size grip.
  virtual void AdjustWidth(Integer& W);
  // The item's change without a full refresh.
  virtual void StyleChanged() { Changed(false); }
  virtual void RestoreDefaults();

  TdxCustomStatusBar* StatusBarControl() const;
  bool IsLastPanel() const;

  // The registered class name of the style, "" without style. Writing a name that is not
  // registered raises an error naming it, and the panel keeps its style; "" removes it.
  std::string PanelStyleClassName() const;
  void SetPanelStyleClassName(const std::string& Value);
  TdxStatusBarPanelStyleClass PanelStyleClass() const { return FStyleClass; }
  // Frees the old style and makes one of the new class (null: no style).
  void SetPanelStyleClass(TdxStatusBarPanelStyleClass Value);
  TdxStatusBarPanelStyle* PanelStyle() const { return FPanelStyle.get(); }
  // Copies the given style's values into the own style (when both exist).
  void SetPanelStyle(TdxStatusBarPanelStyle* Value);
  const TNotifyEvent& PanelStyleEvents() const { return FPanelStyleEvents; }
  void SetPanelStyleEvents(const TNotifyEvent& Value) { FPanelStyleEvents = Value; }

  TdxStatusBarPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TdxStatusBarPanelBevel Value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool IsBiDiModeStored() const { return !FParentBiDiMode; }
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool Fixed() const;
  void SetFixed(bool Value);
  Integer MinWidth() const;
  void SetMinWidth(Integer Value);
  bool IsMinWidthStored() const { return FMinWidthSet; }
  Integer Width() const;
  void SetWidth(Integer Value);
  bool IsWidthStored() const { return FWidthSet; }
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  bool IsTextStored() const { return !FText.empty(); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value) { FOnClick = Value; }
  const TNotifyEvent& OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(const TNotifyEvent& Value) { FOnDblClick = Value; }
  const TdxStatusBarDrawPanelEvent& OnDrawPanel() const { return FOnDrawPanel; }
  void SetOnDrawPanel(const TdxStatusBarDrawPanelEvent& Value) { FOnDrawPanel = Value; }

  // The status bar's bidirectional mode copied in (keeping ParentBiDiMode).
  void ParentBiDiModeChanged();

  // --- For the style and the panels collection.
  // The style changed what every panel's place depends on: the whole collection updates.
  void AllPanelsChanged() { Changed(true); }
  // The creation steps that need the status bar: run once the panel is in a collection.
  void Joined();

protected:
  virtual void CreatePanelStyle();
  // Refused (with the class library's Exception) when the style may not be deleted;
  // nothing is checked while the status bar loads, reads, updates or goes away.
  virtual void DestroyPanelStyle();

private:
  bool hasSizableStyle() const { return !FPanelStyle || FPanelStyle->CanSizing(); }

  TdxStatusBarPanelBevel FBevel = dxpbLowered;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FFixed = true;
  bool FMinWidthSet = false;
  bool FWidthSet = false;
  Integer FMinWidth = 20;
  std::unique_ptr<TdxStatusBarPanelStyle> FPanelStyle;
  TdxStatusBarPanelStyleClass FStyleClass = nullptr;
  TNotifyEvent FPanelStyleEvents;
  bool FParentBiDiMode = true;
  std::string FText;
  bool FVisible = true;
  Integer FWidth = 50;
  TNotifyEvent FOnClick;
  TNotifyEvent FOnDblClick;
  TdxStatusBarDrawPanelEvent FOnDrawPanel;
  bool FJoined = false;
};

class TdxStatusBarPanels : public TCollection {
  RTL_DECLARE_CLASS(TdxStatusBarPanels, TCollection)
public:
  explicit TdxStatusBarPanels(TdxCustomStatusBar* AStatusBar);
  TPersistent* GetOwner() override;
  TdxStatusBarPanel* Add() { return static_cast<TdxStatusBarPanel*>(TCollection::Add()); }
  TdxStatusBarPanel* Items(Integer Index) const { return static_cast<TdxStatusBarPanel*>(TCollection::Items(Index)); }
  TdxCustomStatusBar* StatusBar() const { return FStatusBar; }

protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
  TdxCustomStatusBar* FStatusBar;
};

// ---------------------------------------------------------------------------------------
// The status bar.

// One laid-out piece of the bar: a panel (Panel set) or the separator after one.
struct TdxStatusBarPanelPlace {
  TdxStatusBarPanel* Panel = nullptr;
  TRect Bounds{0, 0, 0, 0};
};

class TdxCustomStatusBar : public TcxControl {
  RTL_DECLARE_CLASS(TdxCustomStatusBar, TcxControl)
public:
  explicit TdxCustomStatusBar(TComponent* AOwner);
  ~TdxCustomStatusBar() override;
  void BeforeDestruction() override;

  virtual TdxStatusBarPanel* CreatePanel();
  virtual TdxStatusBarPanels* CreatePanels();
  // Fires OnHint when assigned and answers True, else False.
  virtual bool DoHint();
  virtual TdxStatusBarPanelStyleClass GetDefaultPanelStyleClass();
  virtual TdxStatusBarPainterClass GetPainterClass();
  virtual TdxStatusBarPaintStyle GetPaintStyle();
  virtual TClass GetPanelClass();
  virtual void UpdatePainter();
  virtual void PaintStyleChanged();
  virtual bool IsSizeGripVisible();
  virtual void ThemeChanged() { PaintStyleChanged(); }
  // Repaints the control.
  virtual void UpdatePanels();
  // The panel whose laid-out rectangle holds the point, null when none.
  virtual TdxStatusBarPanel* GetPanelAt(Integer X, Integer Y);

  bool HasScrollBars() override { return false; }
  bool AcceptsFocus() override { return false; }
  void FontChanged() override;
  // The application's hint text goes to the last text panel with AutoHint, unless the
  // status bar's OnHint takes it.
  bool ExecuteAction(TBasicAction* Action) override;
  // The last text panel style with AutoHint, null when none.
  TdxStatusBarTextPanelStyle* AutoHintPanelStyle();

  // The panels and separators laid out over the content rectangle C, in order (a
  // separator after each panel but the last).
  std::vector<TdxStatusBarPanelPlace> CalculatePanelBounds(const TRect& C);
  // The content rectangle of the hit test: the client bounds less the painter's offsets.
  TRect GetPanelsArea();
  // The rectangle in which a press resizes the form (empty without a visible grip).
  TRect GetSizeGripArea();

  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TdxStatusBarPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TdxStatusBarPaintStyle Value);
  TdxStatusBarPainterClass PainterClass() const { return FPainterClass; }
  TdxStatusBarPanels* Panels() const { return FPanels.get(); }
  void SetPanels(TdxStatusBarPanels* Value) { FPanels->Assign(Value); }
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  bool ThemesAvailable() const { return FThemesAvailable; }
  void SetLookAndFeel(TcxLookAndFeel* Value);
  const TNotifyEvent& OnHint() const { return FOnHint; }
  void SetOnHint(const TNotifyEvent& Value) { FOnHint = Value; }

  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;

protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

  void WMNCHitTest(TMessage& Message);
  void WMNCLButtonDown(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMMove(TMessage& Message);
  void WMWinIniChange(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMSysColorChange(TMessage& Message);
  void CMBiDiModeChanged(TMessage& Message);

private:
  void imageListChanged(TObject* Sender) { UpdatePanels(); }

  Integer FBorderWidth = 0;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  TdxStatusBarPainterClass FPainterClass = nullptr;
  TdxStatusBarPaintStyle FPaintStyle = stpsStandard;
  std::unique_ptr<TdxStatusBarPanels> FPanels;
  bool FSizeGrip = true;
  bool FThemesAvailable = false;
  std::unique_ptr<TdxThemeChangedNotificator> FThemeChangedNotificator;
  TNotifyEvent FOnHint;
  bool FOffice11ColorsReferenced = false;
};

class TdxStatusBar : public TdxCustomStatusBar {
  RTL_DECLARE_CLASS(TdxStatusBar, TdxCustomStatusBar)
public:
  using TdxCustomStatusBar::TdxCustomStatusBar;
};

namespace dxStatusBarUnit {
void Initialize();
void Finalize();
}  // namespace dxStatusBarUnit
