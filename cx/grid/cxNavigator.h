#pragma once
// cxNavigator: the navigator of record views. A bar of up to fifteen small glyph buttons
// (first, prior page, prior, next, next page, last, insert, delete, edit, post, cancel,
// refresh, save bookmark, go to bookmark, filter) that a host draws and feeds with mouse
// input. The bar knows no records: it asks an IcxNavigator what is possible and hands it
// the actions, and it asks an IcxNavigatorOwner (the host's layout) for its area, canvas,
// control and look-and-feel.
//
// The unit keeps one process-wide image list of the default glyphs, made on first use
// from the bitmap resource "CXNAVIGATORBUTTONS" and freed at the unit's end. GUI thread
// only; both timers of the bar are window timers.
#include <memory>
#include <string>
#include <vector>

#include "cx/foundation/cxGraphics.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "cx/foundation/cxLookAndFeelPainters.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrlsTimer.h"
#include "platform/gui/ImgList.h"

class TcxCustomNavigatorButtons;
class TcxNavigatorControlNotifier;

// The fixed indexes of the buttons.
namespace navigator_button {
constexpr Integer First = 0;
constexpr Integer PriorPage = 1;
constexpr Integer Prior = 2;
constexpr Integer Next = 3;
constexpr Integer NextPage = 4;
constexpr Integer Last = 5;
constexpr Integer Insert = 6;
constexpr Integer Delete = 7;
constexpr Integer Edit = 8;
constexpr Integer Post = 9;
constexpr Integer Cancel = 10;
constexpr Integer Refresh = 11;
constexpr Integer SaveBookmark = 12;
constexpr Integer GotoBookmark = 13;
constexpr Integer Filter = 14;
}  // namespace navigator_button
constexpr Integer NavigatorButtonCount = 15;

// What the buttons ask about the records and where they send their actions.
struct IcxNavigator : public IInterface {
  RTL_INTERFACE_ID(0xA15F80CA, 0xDE56, 0x47CB, 0xB0, 0xEB, 0x03, 0x5D, 0x0B, 0xF9, 0x0E, 0x9D)
  virtual bool CanDelete() = 0;
  virtual bool CanEdit() = 0;
  virtual bool CanInsert() = 0;
  // At the first (last) record.
  virtual bool IsBof() = 0;
  virtual bool IsBookmarkAvailable() = 0;
  virtual bool IsEditing() = 0;
  virtual bool IsEof() = 0;
  virtual void ClearBookmark() = 0;
  // Runs the action of the button with that fixed index.
  virtual void DoAction(Integer AButtonIndex) = 0;
  virtual TcxNavigatorControlNotifier* GetNotifier() = 0;
  virtual bool IsActive() = 0;

protected:
  ~IcxNavigator() = default;
};

// What the buttons and the bar ask of the host that shows them.
struct IcxNavigatorOwner : public IInterface {
  RTL_INTERFACE_ID(0x504B7F43, 0x8847, 0x46C5, 0xB8, 0x4A, 0xC2, 0x4F, 0x8E, 0x5E, 0x61, 0xA6)
  // The bar's area in the host control.
  virtual void GetBarBounds(TRect& R) = 0;
  virtual TcxCustomNavigatorButtons* GetButtons() = 0;
  virtual TCanvas* GetHostCanvas() = 0;
  virtual TWinControl* GetHostControl() = 0;
  virtual bool IsBarFocused() = 0;
  // May be null.
  virtual TcxLookAndFeel* GetLookAndFeel() = 0;
  virtual TComponent* GetOwnerComponent() = 0;
  virtual bool ShowsHints() = 0;
  virtual bool CanFocusBar() = 0;
  // The enabled states are evaluated again.
  virtual void RefreshButtonStates() = 0;
  // Buttons or glyphs changed: the bar is laid out again.
  virtual void BarChanged() = 0;

protected:
  ~IcxNavigatorOwner() = default;
};

// ---------------------------------------------------------------------------------------
// Buttons.

// One button of the bar, identified by its fixed index (given at creation, never changed).
class TcxNavigatorButton : public TPersistent {
  RTL_DECLARE_CLASS(TcxNavigatorButton, TPersistent)
public:
  TcxNavigatorButton(TcxCustomNavigatorButtons* AButtons, Integer AIndex);
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  TcxCustomNavigatorButtons* Buttons() const { return FButtons; }
  Integer Index() const { return FIndex; }
  // False disables the button whatever the data state.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Empty: the default hint of the fixed index.
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  bool IsHintStored() const { return !FHint.empty(); }
  // -1, or no image list: the default glyph of the fixed index.
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  // Hidden buttons take no room. Stored only once it was set.
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool IsVisibleStored() const { return FVisibleAssigned; }
  // When assigned it replaces the default click routing (not published).
  TNotifyEvent OnClick;

  // The button's own handler alone, else the buttons' click routing.
  void Click();
  // The image list and index the glyph comes from.
  TCustomImageList* GetImages() const;
  Integer GetImageIndex() const;
  TSize GetImageSize() const;

private:
  void changed();
  TcxCustomNavigatorButtons* FButtons;
  Integer FIndex;
  bool FEnabled = true;
  std::string FHint;
  Integer FImageIndex = -1;
  bool FVisible = true;
  bool FVisibleAssigned = false;
};

using TcxNavigatorButtonClickEvent =
    TEvent<void(TObject* Sender, Integer AButtonIndex, bool& ADone)>;

// The fifteen buttons with their shared settings.
class TcxCustomNavigatorButtons : public TPersistent {
  RTL_DECLARE_CLASS(TcxCustomNavigatorButtons, TPersistent)
public:
  using TConstructorArg = IcxNavigatorOwner*;
  explicit TcxCustomNavigatorButtons(IcxNavigatorOwner* ANavigator);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  IcxNavigatorOwner* Navigator() const { return FNavigator; }
  Integer Count() const { return static_cast<Integer>(FButtons.size()); }
  TcxNavigatorButton* Buttons(Integer AIndex) const { return FButtons.at(static_cast<size_t>(AIndex)).get(); }
  bool ConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool Value) { FConfirmDelete = Value; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TcxNavigatorButtonClickEvent OnButtonClick;

  // Click routing of a button without its own handler: OnButtonClick, then (unless the
  // handler said it is done) DoButtonAction.
  void ClickButton(Integer AIndex);
  // The default hint of a fixed index; empty for an index that has none.
  static std::string DefaultHint(Integer AIndex);

  virtual void CreateButtons();
  virtual void DestroyButtons();
  virtual void DoButtonAction(Integer AIndex) {}
  virtual bool IsButtonEnabled(Integer AIndex);
  virtual std::string GetButtonHint(Integer AIndex);
  virtual void ReleaseBookmark() {}
  // Tells the owner the bar changed.
  void barChanged();

private:
  void imageListChanged(TObject* Sender);
  IcxNavigatorOwner* FNavigator;
  std::vector<std::unique_ptr<TcxNavigatorButton, TObjectDeleter>> FButtons;
  TCustomImageList* FImages = nullptr;
  TObjectPtr<TChangeLink> FImageChangeLink;
  bool FConfirmDelete = true;
};

// Yields the navigator the buttons ask; null when there is none.
using TcxGetNavigatorEvent = TEvent<IcxNavigator*()>;

// The buttons a record view publishes as NavigatorButtons: the enabled rules and actions of
// a data navigator, and each button as a published property.
class TcxNavigatorControlButtons : public TcxCustomNavigatorButtons {
  RTL_DECLARE_CLASS(TcxNavigatorControlButtons, TcxCustomNavigatorButtons)
public:
  using TcxCustomNavigatorButtons::TcxCustomNavigatorButtons;

  TcxGetNavigatorEvent OnGetNavigator;
  IcxNavigator* GetNavigator() { return OnGetNavigator ? OnGetNavigator() : nullptr; }

  void DoButtonAction(Integer AIndex) override;
  bool IsButtonEnabled(Integer AIndex) override;
  void ReleaseBookmark() override;

#define CX_NAVIGATOR_BUTTON(Name, Index)                                  \
  TcxNavigatorButton* Name() const { return Buttons(Index); }             \
  void Set##Name(TcxNavigatorButton* Value) { Buttons(Index)->Assign(Value); }
  CX_NAVIGATOR_BUTTON(First, navigator_button::First)
  CX_NAVIGATOR_BUTTON(PriorPage, navigator_button::PriorPage)
  CX_NAVIGATOR_BUTTON(Prior, navigator_button::Prior)
  CX_NAVIGATOR_BUTTON(Next, navigator_button::Next)
  CX_NAVIGATOR_BUTTON(NextPage, navigator_button::NextPage)
  CX_NAVIGATOR_BUTTON(Last, navigator_button::Last)
  CX_NAVIGATOR_BUTTON(Insert, navigator_button::Insert)
  CX_NAVIGATOR_BUTTON(Delete, navigator_button::Delete)
  CX_NAVIGATOR_BUTTON(Edit, navigator_button::Edit)
  CX_NAVIGATOR_BUTTON(Post, navigator_button::Post)
  CX_NAVIGATOR_BUTTON(Cancel, navigator_button::Cancel)
  CX_NAVIGATOR_BUTTON(Refresh, navigator_button::Refresh)
  CX_NAVIGATOR_BUTTON(SaveBookmark, navigator_button::SaveBookmark)
  CX_NAVIGATOR_BUTTON(GotoBookmark, navigator_button::GotoBookmark)
  CX_NAVIGATOR_BUTTON(Filter, navigator_button::Filter)
#undef CX_NAVIGATOR_BUTTON
};

// Tells the navigators attached to a record view or a grid to refresh their buttons.
class TcxNavigatorControlNotifier : public TObject {
  RTL_DECLARE_CLASS(TcxNavigatorControlNotifier, TObject)
public:
  TcxNavigatorControlNotifier() = default;
  void AddNavigator(IcxNavigatorOwner* ANavigator);
  void RemoveNavigator(IcxNavigatorOwner* ANavigator);
  void Notify();

private:
  std::vector<IcxNavigatorOwner*> FNavigators;
};

// ---------------------------------------------------------------------------------------
// The bar.

// One visible button as the bar lays it out.
struct TcxNavigatorButtonViewInfo {
  TcxNavigatorButton* Button = nullptr;
  TRect Bounds{0, 0, 0, 0};
  bool Enabled = false;
  std::string Hint;
};

// The bar: lays the visible buttons out inside the owner's bar bounds, paints them with the
// owner's look-and-feel, follows the mouse (hot and pressed buttons, auto-repeat of Prior
// and Next) and shows the hot button's hint.
class TcxNavigatorViewInfo : public TObject {
  RTL_DECLARE_CLASS(TcxNavigatorViewInfo, TObject)
public:
  using TConstructorArg = IcxNavigatorOwner*;
  TcxNavigatorViewInfo(IcxNavigatorOwner* ANavigator, bool AIsInplace);
  // The bar a view shows inside its own site.
  explicit TcxNavigatorViewInfo(IcxNavigatorOwner* ANavigator) : TcxNavigatorViewInfo(ANavigator, true) {}
  ~TcxNavigatorViewInfo() override;
  TcxNavigatorViewInfo(const TcxNavigatorViewInfo&) = delete;
  TcxNavigatorViewInfo& operator=(const TcxNavigatorViewInfo&) = delete;

  IcxNavigatorOwner* Navigator() const { return FNavigator; }
  bool IsInplace() const { return FIsInplace; }
  Integer ButtonCount() const { return static_cast<Integer>(FButtons.size()); }
  const TcxNavigatorButtonViewInfo& Buttons(Integer AIndex) const { return FButtons.at(static_cast<size_t>(AIndex)); }
  // The laid-out button of a button, -1 when it is not visible.
  Integer IndexOfButton(TcxNavigatorButton* AButton) const;
  bool IsDirty() const { return FDirty; }
  bool IsSelected() const { return FSelected; }
  bool IsHintShowing() const { return FHintShowing; }
  THintWindow* HintWindow() const { return FHintWindow.get(); }
  TcxNavigatorButton* HotButton() const;
  TcxNavigatorButton* PressedButton() const;
  // The stored focused button while it is visible, else the first visible button.
  TcxNavigatorButton* FocusedButton() const;

  // AWidth and AHeight come in as the wanted size and go out as the bar's size.
  void Calculate(Integer& AWidth, Integer& AHeight);
  void CalculateStates();
  void Clear();
  // The laid-out button under P, -1 when none.
  Integer GetButtonAt(const TPoint& P) const;
  void MouseDown(Integer X, Integer Y);
  // (-1, -1): the mouse left the host's navigator area.
  void MouseMove(Integer X, Integer Y);
  void MouseUp();
  void Paint();
  void RefreshStates();
  void MakeDirty() { FDirty = true; }
  // The drawing state of a laid-out button.
  TcxButtonState GetButtonState(Integer AIndex) const;

protected:
  TcxCustomLookAndFeelPainterClass painter() const;
  void paintButton(Integer AIndex);
  void invalidateButton(Integer AIndex);
  void updateSelected();
  void showHint(bool AShow);
  void pressTimerHandler(TObject* Sender);
  void hintTimerHandler(TObject* Sender);

private:
  TcxNavigatorButton* buttonOf(Integer AIndex) const;
  // The laid-out button under the mouse cursor now, -1 when none.
  Integer buttonUnderCursor() const;
  IcxNavigatorOwner* FNavigator;
  bool FIsInplace;
  std::vector<TcxNavigatorButtonViewInfo> FButtons;
  bool FDirty = true;
  bool FSelected = false;
  Integer FHot = -1;
  Integer FPressed = -1;
  TcxNavigatorButton* FFocused = nullptr;
  TObjectPtr<TTimer> FPressTimer;
  TObjectPtr<TTimer> FHintTimer;
  TObjectPtr<THintWindow> FHintWindow;
  bool FHintShowing = false;
  TObjectPtr<TcxCanvas> FCanvas;
};

// The default glyphs: 15 glyphs of 12 by 11 pixels, one per fixed index.
TCustomImageList* cxNavigatorImages();

namespace cxNavigatorUnit {
void Initialize();
void Finalize();
}  // namespace cxNavigatorUnit
