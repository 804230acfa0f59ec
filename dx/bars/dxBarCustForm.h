#pragma once
// The bar manager's customizing form ("Customize") and its dialogs: the toolbars page (show,
// hide, add, rename, delete and reset toolbars), the commands page (categories and their
// commands, dragged from the list onto bars), the options page (the manager's menu and hint
// options), the painters that draw the command rows in the manager's look, the small
// "... modify" button, the name dialog and the new-item dialog. Each window is built from
// its stored description (resources/dxBarCustForm.rc); every visible text is replaced from
// the bar family's strings when the window is made, so a program may override them.
#include <string>

#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarContainerItems.h"
#include "dx/bars/dxBarCustomizing.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarPopupMenu.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

class TdxBarCustomizingForm;

// =======================================================================================
// Painters of the command rows
// =======================================================================================

// Draws one row of the commands list so that it looks like the manager's current style. One
// stateless instance per look; TdxBarCustomizingFormPainter::For chooses it from the
// manager's item painter.
class TdxBarCustomizingFormPainter {
public:
  virtual ~TdxBarCustomizingFormPainter() = default;
  // The painter for the manager's look: Flat, Office11 and XP have their own, every other
  // look (Standard, Enhanced) the standard one.
  static const TdxBarCustomizingFormPainter* For(const TdxBarManager* Manager);

  // A small filled triangle pointing right with corners (X, Y), (X, Y + 6), (X + 3, Y + 3).
  virtual void DrawSubMenuArrow(TCanvas* Canvas, Integer X, Integer Y, bool Selected) const;
  virtual TColor GetBackColor(bool Selected, TdxBarItem* Item) const;
  virtual void DrawCommand(TCanvas* Canvas, const TRect& R, TdxBarItem* Item, const std::string& Text,
                           bool Selected) const;
  virtual void DrawEditCommand(TCanvas* Canvas, const TRect& R, TdxBarItem* Item, const std::string& Text,
                               bool Selected) const;
  virtual void DrawFocusRect(TCanvas* Canvas, const TRect& R, TdxBarItem* Item) const;
  virtual TColor GetTextColor(bool Selected) const;

protected:
  // Parts of a command row: the glyph in its box, the 13-pixel arrow part of a drop-down
  // button, the arrow at the row's right end, and an edit command's caption (the rest of
  // the row, the edit field, comes back).
  virtual void DrawCommandGlyph(TCanvas* Canvas, TdxBarItem* Item, const TRect& Box, bool Selected) const;
  virtual void DrawDropDownPart(TCanvas* Canvas, TRect Part, TdxBarItem* Item, bool Selected) const;
  void DrawRowArrow(TCanvas* Canvas, const TRect& R, TColor Color, bool Selected) const;
  TRect DrawEditCaption(TCanvas* Canvas, const TRect& R, const std::string& Text, TdxBarItem* Item,
                        bool Selected) const;
  // Whether the row shows a glyph: the item's own bitmap or a valid image of the manager.
  static bool HasGlyph(TdxBarItem* Item);
  // The glyph centred in Box, on Brush (or over what the canvas shows with CopyBackground).
  static void DrawItemGlyph(TCanvas* Canvas, TdxBarItem* Item, const TRect& Box, HBRUSH Brush, bool CopyBackground,
                            bool ShadowStyle, bool Hot, bool Flat);
  // The size the item's glyph takes (its bitmap's, else the image list's).
  static TSize GlyphSize(TdxBarItem* Item);
  // The row's text: inline containers in parentheses.
  static std::string CommandText(TdxBarItem* Item, const std::string& Text);
  // A drop-down button gets its arrow part; a sub-item or a container that does not insert
  // its links inline gets the arrow alone.
  static bool HasDropDownPart(TdxBarItem* Item);
  static bool HasSubMenuArrow(TdxBarItem* Item);
  static bool IsCombo(TdxBarItem* Item);
};

class TdxBarCustomizingFormStandardPainter : public TdxBarCustomizingFormPainter {
public:
  void DrawFocusRect(TCanvas* Canvas, const TRect& R, TdxBarItem* Item) const override;
};

class TdxBarCustomizingFormFlatPainter : public TdxBarCustomizingFormPainter {
public:
  TColor GetBackColor(bool Selected, TdxBarItem* Item) const override;
  void DrawCommand(TCanvas* Canvas, const TRect& R, TdxBarItem* Item, const std::string& Text,
                   bool Selected) const override;
  void DrawEditCommand(TCanvas* Canvas, const TRect& R, TdxBarItem* Item, const std::string& Text,
                       bool Selected) const override;
  TColor GetTextColor(bool Selected) const override;

protected:
  // The square glyph box of an unselected row, and the frame of selected parts.
  virtual void FillGlyphBox(TCanvas* Canvas, const TRect& Box) const;
  virtual void FrameSelected(TCanvas* Canvas, const TRect& R) const;
  virtual void FrameUnselectedDropDown(TCanvas* Canvas, const TRect& R) const;
  virtual void DrawGlyph(TCanvas* Canvas, TdxBarItem* Item, const TRect& Box, bool Selected) const;
  virtual TColor ButtonTextColor() const;
  // The edit field of an edit or combo row right of its caption: framed in FieldFrame (the
  // selection frame when selected); a combo's button in the selected colour, or between
  // ButtonEdge lines on ButtonFace.
  struct EditFieldColors {
    TColor FieldFrame, SelectedButton, ButtonEdge, ButtonFace;
  };
  void DrawEditField(TCanvas* Canvas, const TRect& Field, TdxBarItem* Item, bool Selected,
                     const EditFieldColors& Colors) const;
};

class TdxBarCustomizingFormOffice11Painter : public TdxBarCustomizingFormFlatPainter {
public:
  TColor GetBackColor(bool Selected, TdxBarItem* Item) const override;
  void DrawEditCommand(TCanvas* Canvas, const TRect& R, TdxBarItem* Item, const std::string& Text,
                       bool Selected) const override;

protected:
  void FillGlyphBox(TCanvas* Canvas, const TRect& Box) const override;
  void FrameSelected(TCanvas* Canvas, const TRect& R) const override;
  void FrameUnselectedDropDown(TCanvas* Canvas, const TRect& R) const override;
  void DrawGlyph(TCanvas* Canvas, TdxBarItem* Item, const TRect& Box, bool Selected) const override;
  TColor ButtonTextColor() const override;
};

class TdxBarCustomizingFormXPPainter : public TdxBarCustomizingFormPainter {
public:
  void DrawEditCommand(TCanvas* Canvas, const TRect& R, TdxBarItem* Item, const std::string& Text,
                       bool Selected) const override;
  void DrawFocusRect(TCanvas* Canvas, const TRect& R, TdxBarItem* Item) const override;
  void DrawSubMenuArrow(TCanvas* Canvas, Integer X, Integer Y, bool Selected) const override;

protected:
  // Over the toolbar theme's hot button: a selected button's glyph, and every drop-down part.
  void DrawCommandGlyph(TCanvas* Canvas, TdxBarItem* Item, const TRect& Box, bool Selected) const override;
  void DrawDropDownPart(TCanvas* Canvas, TRect Part, TdxBarItem* Item, bool Selected) const override;
};

// =======================================================================================
// The customizing form
// =======================================================================================

namespace dxBarCustomizing {

// The toolbar list: a check box in a square as wide as the row at each row's left showing
// the bar's Visible (disabled for bars the user may not hide). A click in the box, a double
// click on the row or Space toggles the bar; a bar that may not be hidden beeps instead.
class TCheckListBox : public TListBox {
  RTL_DECLARE_CLASS(TCheckListBox, TListBox)
public:
  TCheckListBox(TComponent* AOwner, TdxBarCustomizingForm* Form);
  TdxBar* Bars(Integer Index);
  // Toggles the bar of row Index (or beeps); the row's box is redrawn at once.
  void ToggleBar(Integer Index);
  // The check box square of row Index.
  TRect CheckRect(Integer Index);
  void InvalidateCheck(Integer Index);

protected:
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void WMLButtonDblClk(TWMMouse& Message);

private:
  TdxBarCustomizingForm* FForm;
};

// The commands of the selected category, 22 pixels a row, drawn by the customizing painter
// of the manager's look. Pressing on a command and moving the mouse beyond the system's drag
// threshold starts dragging the command onto the bars.
class TCommandsListBox : public TListBox {
  RTL_DECLARE_CLASS(TCommandsListBox, TListBox)
public:
  TCommandsListBox(TComponent* AOwner, TdxBarCustomizingForm* Form);
  TdxBarItem* ItemOf(Integer Index);

protected:
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(Integer Index, Integer& Height) override;
  void WMEraseBkgnd(TWMEraseBkgnd& Message);
  void WMLButtonDown(TWMMouse& Message);
  void WMRButtonDown(TWMMouse& Message);
  void WMSetFocus(TWMSetFocus& Message);
  void WMMouseActivate(TMessage& Message);

private:
  TdxBarCustomizingForm* FForm;
};

}  // namespace dxBarCustomizing

class TdxBarCustomizingForm : public TForm {
  RTL_DECLARE_CLASS(TdxBarCustomizingForm, TForm)
public:
  explicit TdxBarCustomizingForm(TdxBarManager* AManager);
  ~TdxBarCustomizingForm() override;
  void AfterConstruction() override;

  TdxBarManager* BarManager() const { return FManager; }
  dxBarCustomizing::TCheckListBox* BarsListBox() const { return FBarsListBox; }
  dxBarCustomizing::TCommandsListBox* LCommands() const { return FLCommands; }
  bool Refreshing() const { return FRefreshing; }

  // Published components of the stored description.
  TPanel* PanelTop = nullptr;
  TPanel* PanelLeft = nullptr;
  TPanel* PanelRight = nullptr;
  TPanel* PanelBottom = nullptr;
  TSpeedButton* BHelp = nullptr;
  TButton* BClose = nullptr;
  TPageControl* PageControl = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TTabSheet* TabSheet2 = nullptr;
  TTabSheet* TabSheet3 = nullptr;
  TLabel* LabelToobars = nullptr;
  TListBox* BarsListBoxPlace = nullptr;
  TButton* BBarNew = nullptr;
  TButton* BBarRename = nullptr;
  TButton* BBarDelete = nullptr;
  TButton* BBarReset = nullptr;
  TPanel* CommandsHeaderPanel = nullptr;
  TLabel* LabelCategories = nullptr;
  TLabel* LabelCommands = nullptr;
  TLabel* CategoriesModifyPlace = nullptr;
  TLabel* CommandsModifyPlace = nullptr;
  TListBox* LCategories = nullptr;
  TListBox* LCommandsPlace = nullptr;
  TPanel* DescriptionPanel = nullptr;
  TLabel* LabelDescription = nullptr;
  TBevel* BevelDescription = nullptr;
  TLabel* DescriptionLabel = nullptr;
  TPanel* StandardOptionsPanel = nullptr;
  TLabel* LabelMenuAnimations = nullptr;
  TCheckBox* CBLargeIcons = nullptr;
  TCheckBox* CBHint1 = nullptr;
  TCheckBox* CBHint2 = nullptr;
  TComboBox* ComboBoxMenuAnimations = nullptr;
  TPanel* EnhancedOptionsPanel = nullptr;
  TLabel* Label3 = nullptr;
  TBevel* Bevel1 = nullptr;
  TLabel* Label2 = nullptr;
  TBevel* Bevel2 = nullptr;
  TLabel* Label1 = nullptr;
  TCheckBox* CBMenusShowRecentItemsFirst = nullptr;
  TCheckBox* CBShowFullMenusAfterDelay = nullptr;
  TButton* BResetUsageData = nullptr;
  TCheckBox* CBLargeIconsEx = nullptr;
  TCheckBox* CBHint1Ex = nullptr;
  TCheckBox* CBHint2Ex = nullptr;
  TComboBox* ComboBoxMenuAnimationsEx = nullptr;

  // Published handlers.
  void BCloseClick(TObject* Sender);
  void BHelpClick(TObject* Sender);
  void PageControlChange(TObject* Sender);
  void BBarNewClick(TObject* Sender);
  void BBarRenameClick(TObject* Sender);
  void BBarDeleteClick(TObject* Sender);
  void BBarResetClick(TObject* Sender);
  void LCategoriesClick(TObject* Sender);
  void CBMenusShowRecentItemsFirstClick(TObject* Sender);
  void CBShowFullMenusAfterDelayClick(TObject* Sender);
  void BResetUsageDataClick(TObject* Sender);
  void CBLargeIconsClick(TObject* Sender);
  void CBHint1Click(TObject* Sender);
  void CBHint2Click(TObject* Sender);
  void ComboBoxMenuAnimationsClick(TObject* Sender);

  // The toolbar buttons follow the selected bar.
  void UpdateToolbarButtons(TObject* Sender = nullptr);
  // The selected command's description; the manager's selected view is cleared.
  void LCommandsClick(TObject* Sender = nullptr);
  // The options' controls show the manager's values.
  void UpdateOptions();
  // The commands list takes the colours of the manager's look.
  void ApplyStyle();
  // Lists the commands of the selected category again (the selection is cleared).
  void FillCommands();
  // The category index behind the selected row of the categories list, -1 when none.
  Integer SelectedCategory();
  // Selects Item's category (when Force or another is selected) and Item's row.
  void SelectItem(TdxBarItem* Item, bool Force);
  void RemoveBar(TdxBar* Bar);
  void RefreshBar(TdxBar* Bar);
  void RefreshHelpButton();
  // The row index of Bar in the toolbar list, -1 when it is not listed.
  Integer IndexOfBar(TdxBar* Bar);
  // The commands list is painted and read again (an item's look changed), or filled again
  // keeping its row (an item went).
  void RefreshCommands();
  void CommandItemDestroyed();

protected:
  void CreateParams(TCreateParams& Params) override;
  void DoClose(TCloseAction& Action) override;
  void WMActivate(TWMActivate& Message);
  void WMDestroy(TWMDestroy& Message);
  void WMMouseWheel(TMessage& Message);

private:
  void setTexts();
  void fillBars();
  void fillCategories();
  void prepareAnimationCombo(TLabel* Label, TComboBox* Combo);
  void placeHeadingLine(TLabel* Label, TBevel* Bevel);
  bool barMayBeHidden(TdxBar* Bar);
  TdxBar* selectedBar();

  TdxBarManager* FManager;
  dxBarCustomizing::TCheckListBox* FBarsListBox = nullptr;     // owned by the form
  dxBarCustomizing::TCommandsListBox* FLCommands = nullptr;   // owned by the form
  bool FRefreshing = false;
  bool FUpdatingOptions = false;
};

// The open customizing form, null when none.
TdxBarCustomizingForm* openCustomizingForm();

// The unit's start hands the manager's customizing mode the routines that open and close
// the form; its end takes them back.
namespace dxBarCustFormUnit {
void Initialize();
void Finalize();
}  // namespace dxBarCustFormUnit

// =======================================================================================
// Dialogs
// =======================================================================================

// Asks for the name of a toolbar (Kind 0; Mode 0 new, 1 rename) or a category (Kind 1;
// Mode 0 add, 1 insert, 2 rename). A toolbar name another bar of the manager already has is
// refused and the dialog stays open.
class TdxBarNameEd : public TForm {
  RTL_DECLARE_CLASS(TdxBarNameEd, TForm)
public:
  explicit TdxBarNameEd(TComponent* AOwner);

  TLabel* LName = nullptr;
  TEdit* EName = nullptr;
  TButton* BOK = nullptr;
  TButton* BCancel = nullptr;

  void ENameChange(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  // Prepares the dialog: kind, manager, the bar renamed (null for a new name), texts.
  void Setup(const std::string& Name, Integer Kind, Integer Mode, TdxBarManager* Manager, TdxBar* Bar);

private:
  Integer FKind = 0;
  TdxBarManager* FManager = nullptr;
  TdxBar* FBar = nullptr;
};

// True when the user confirmed; Name then holds the typed text.
bool EditName(std::string& Name, Integer Kind, Integer Mode, TdxBarManager* Manager, TdxBar* Bar);

// Makes a new item of one of the item classes the customizing offers, with a name, a
// category and a caption.
class TdxBarItemAddEditor : public TForm {
  RTL_DECLARE_CLASS(TdxBarItemAddEditor, TForm)
public:
  explicit TdxBarItemAddEditor(TComponent* AOwner);
  ~TdxBarItemAddEditor() override;

  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TComboBox* ComboBox2 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TButton* BOk = nullptr;
  TButton* BCancel = nullptr;

  void ComboBox1Click(TObject* Sender);
  void BOkClick(TObject* Sender);
  void FormShow(TObject* Sender);

  void Setup(TdxBarManager* Manager, Integer CategoryIndex);
  // The item made by OK (the dialog hands it over: it belongs to the manager's owner form).
  TdxBarItem* CreatedItem() const { return FCreatedItem; }

private:
  TClass selectedClass();
  TdxBarManager* FManager = nullptr;
  TdxBarItem* FCreatedItem = nullptr;
};

// The created item, or null when the dialog was cancelled.
TdxBarItem* AddNewItem(TdxBarManager* Manager, Integer CategoryIndex);

// Lets the user pick items and groups to add to a group: the manager's other groups under
// a "< Groups >" heading, then each category with items under its name; members of the
// group already show dimmed.
class TfrmAddGroupItems : public TForm {
  RTL_DECLARE_CLASS(TfrmAddGroupItems, TForm)
public:
  explicit TfrmAddGroupItems(TComponent* AOwner);
  ~TfrmAddGroupItems() override;

  TPanel* pnlList = nullptr;
  TListBox* lbGroupItems = nullptr;
  TPanel* pnlButtons = nullptr;
  TButton* btnOk = nullptr;
  TButton* btnCancel = nullptr;

  void lbGroupItemsDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
  void lbGroupItemsMeasureItem(TWinControl* Control, Integer Index, Integer& Height);

  void Fill(TdxBarGroup* Group);
  // The objects of the selected rows (headings have none and add nothing).
  void GetSelection(TList* List);

private:
  void listWndProc(TMessage& Message);
  TdxBarGroup* FGroup = nullptr;
  TWndMethod FOldListProc;
};

// True on OK, with List holding the chosen items and groups.
bool AddGroupItems(TdxBarGroup* Group, TList* List);

// =======================================================================================
// The "... modify" button
// =======================================================================================

// A flat button that shows an edge while the mouse is over it (or while it is down) and,
// when pressed, drops its popup menu below itself; the press that closes the menu does not
// open it again.
class TCheckableButton : public TGraphicControl {
  RTL_DECLARE_CLASS(TCheckableButton, TGraphicControl)
public:
  explicit TCheckableButton(TComponent* AOwner);
  ~TCheckableButton() override;

  bool Down() const { return FDown; }
  void SetDown(bool Value);
  TdxBarPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TdxBarPopupMenu* Value);
  // The menu's close-up notice.
  void MenuClosed(TObject* Sender);

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);

private:
  bool FDown = false;
  bool FPressedWhileClosing = false;
  TdxBarPopupMenu* FDropDownMenu = nullptr;
};
