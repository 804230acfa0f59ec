#pragma once
// Forward declarations of the visual classes: controls, forms, standard and extra controls,
// buttons, common controls, menus, image lists, actions, graphics, dialogs and the display's
// stacking. A header that only names one of them (a pointer, a reference, a parameter)
// includes this instead of the definition, so that changing a class rebuilds only the
// sources that use it. The plain types of the controls (alignment, mouse buttons, shift
// states, cursors, events) are in platform/gui/ControlsTypes.h and the typed message records
// in platform/gui/ControlsMessages.h.

// --- Actions.
class TBasicActionLink;
class TBasicAction;
class TContainedAction;
class TShortCutList;
class TCustomAction;
class TAction;
class TActionLink;
class TCustomActionList;
class THintAction;
class TActionList;
struct TActionApplicationHooks;

// --- Graphics.
class TGraphicsObject;
class TFont;
class TPen;
class TBrush;
class TCanvas;
class TGraphic;
class TBitmap;
class TIcon;
class TMetafile;
class TMetafileCanvas;
class TPicture;
class TJPEGImage;

// --- Image lists.
class TChangeLink;
class TCustomImageList;
class TImageList;

// --- Controls: the bases, drag and drop, action links, hints and the mouse.
class TSizeConstraints;
class TControlCanvas;
struct TDragRec;
struct TCMDrag;
class TDragObject;
class TDragObjectEx;
class TBaseDragControlObject;
class TDragControlObject;
class TDragControlObjectEx;
class TDragDockObject;
class TDragImageList;
class TControlActionLink;
class TWinControlActionLink;
class TControl;
struct TCreateParams;
class TWinControl;
class TGraphicControl;
class TCustomControl;
struct THintInfo;
struct TCMHintShow;
class THintWindow;
class TMouse;

// --- Forms, frames, scrolling containers, the screen and the application.
class TControlScrollBar;
class TScrollingWinControl;
class TScrollBox;
class TCustomFrame;
class TFrame;
class IDesignerHook;
class TCustomForm;
class TForm;
class TMonitor;
class TScreen;
class TApplication;

// --- Standard controls.
class TCustomGroupBox;
class TGroupBox;
class TCustomLabel;
class TLabel;
class TCustomEdit;
class TEdit;
class TCustomMemo;
class TMemo;
class TCustomListControl;
class TCustomMultiSelectListControl;
class TCustomComboBox;
class TComboBox;
class TButtonActionLink;
class TButtonControl;
class TButton;
class TCustomCheckBox;
class TCheckBox;
class TRadioButton;
class TCustomListBox;
class TListBox;
class TScrollBar;
class TCustomStaticText;
class TStaticText;
class TCustomMaskEdit;
class TMaskEdit;

// --- Extra controls and the timer.
class TCustomPanel;
class TPanel;
class TBevel;
class TImage;
class TShape;
class TPaintBox;
class TCustomRadioGroup;
class TRadioGroup;
class TTimer;

// --- Buttons.
class TBitBtn;
class TSpeedButton;

// --- Common controls.
class TCustomTabControl;
class TTabControl;
class TTabSheet;
class TPageControl;
class TTreeNode;
class TTreeNodes;
class TCustomTreeView;
class TTreeView;
class TTextAttributes;
class TCustomRichEdit;
class TRichEdit;
class TProgressBar;

// --- Menus.
class TMenuActionLink;
class TMenuItem;
class TMenu;
class TMainMenu;
class TPopupMenu;
class TPopupList;

// --- Dialogs, the clipboard, themes and the display's stacking.
class TCommonDialog;
class TOpenDialog;
class TSaveDialog;
class TColorDialog;
class TOpenPictureDialog;
class TSavePictureDialog;
class TClipboard;
struct TThemedElementDetails;
class TThemeServices;
class DisplayStackingWatch;
