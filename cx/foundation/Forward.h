#pragma once
// Forward declarations of the foundation's classes: the shared classes, graphics, look and
// feel, styles, controls, containers and their interfaces. A header that only names one of
// them (a pointer, a reference, a parameter) includes this instead of the definition, so that
// changing a class rebuilds only the sources that use it. The plain types the controls share
// are in cx/foundation/cxControlsTypes.h.

// --- Shared classes.
class TcxInterfacedPersistent;
class TcxComponent;
class TcxObjectList;
struct TcxRegisteredClassListItemData;
class TcxRegisteredClassList;
class TcxRegisteredClasses;
class TcxAutoWidthItem;
class TcxAutoWidthObject;
class TcxFreeNotificator;
class TcxCustomDataBinding;
struct IcxFormatChangeListener;
class TcxFormatController;

// --- Graphics and text drawing.
class TcxRegion;
class TcxCanvas;
class TScreenCanvas;
class TcxScreenCanvas;
class TcxSolidBrushCache;
struct TcxTextParams;
struct TcxTextRow;
class TcxRadioButtonImageList;

// --- Look and feel, painters and themes.
struct IcxLookAndFeelListener;
class TcxSystemPaletteChangedNotifier;
class TcxSystemPaletteChangedListener;
class TcxLookAndFeel;
class TcxLookAndFeelController;
class TcxCustomLookAndFeelPainter;
class TcxStandardLookAndFeelPainter;
class TcxFlatLookAndFeelPainter;
class TcxUltraFlatLookAndFeelPainter;
class TcxWinXPLookAndFeelPainter;
class TdxThemeChangedNotificator;
class TdxThemeChangedEventReceiver;

// --- Styles.
struct TcxViewParams;
class TcxCustomStyle;
class TcxStyle;
class TcxStyleRepository;
struct TcxStylesPair;
class TcxCustomStyles;
class TcxStyles;
class TcxCustomStyleSheet;

// --- Controls: drag and drop, scroll bars, the control base, popup windows, and the
// interfaces controls talk through.
struct IcxFontListener;
struct IcxMouseCaptureObject;
struct IcxPopupMenu;
struct IcxMouseTrackingCaller;
struct IcxMouseTrackingCallerHitTest;
class TcxDragAndDropObject;
class TcxDragControlObject;
class TcxDragImageList;
class TcxScrollBar;
struct TcxScrollBarData;
class TcxControlScrollBar;
class TcxSizeGrip;
class TcxControl;
class TcxControlChildComponent;
class TcxSettingsController;
class TMouseTrackingTimer;
class TcxPopupWindow;

// --- Containers.
class TcxContainerStyle;
class TcxStyleController;
struct IcxContainerInnerControl;
class TcxContainerViewInfo;
class TcxContainer;
class TcxContainerMouseTrackingHelper;
class TcxCustomPopupWindow;
class TcxCustomInnerListBox;
