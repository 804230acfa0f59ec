/*
 * Introduces the framework's type names without bodies, so each stays an incomplete type until its
 * defining header is included. Pointers, references and function signatures can be written against
 * such a name; reading a member, calling a method, deriving or creating an object cannot. Base
 * classes are unknown here too, so a pointer to a derived editor does not convert to its base
 * until the definition is seen. Each line must keep the struct or class keyword of its definition
 * and stay in the global namespace. The order has no effect, because no declaration uses another.
 */
#pragma once
// Forward declarations of the editor framework's classes (properties, style, view, data
// bindings, repository, the editor control) and of the editor kinds' classes. A header that
// only names one of them (a pointer, a reference, a parameter) includes this instead of the
// definition, so that changing a class rebuilds only the sources that use it.

// --- cxEditDefaultValues
struct IcxEditDefaultValuesProvider;
class TcxCustomEditDefaultValuesProvider;

// --- cxEditProperties
struct TcxEditSizeProperties;
class TcxCustomEditData;
class TcxCustomEditPropertiesValues;
class TcxEditAlignment;
// The colour combo box receives a pointer to this type in UpdateTarget and passes it to
// dynamic_cast. The parameter needs only this line, but the cast needs the full polymorphic
// definition, so a source that does such work must include the defining header as well.
class TcxCustomEditProperties;

// --- cxEditStyle
class TcxEditButton;
class TcxEditButtons;
class TcxCustomEditStyle;
class TcxEditStyle;
class TcxEditStyleController;

// --- cxEditDataBinding
class TcxDataBinding;
class TcxEditDataBinding;

// --- cxEditViewInfo
class TcxEditButtonViewInfo;
// A static_cast from this type to a derived view info, as in the colour combo box's Calculate,
// compiles only where both definitions are seen. A C-style cast between two merely declared types
// compiles as well, but then just reinterprets the address, which is wrong whenever the base does
// not sit at the start of the derived object.
class TcxCustomEditViewInfo;
class TcxCustomEditViewData;

// --- cxEditRepository
struct IcxEditRepositoryItemListener;
class TcxEditRepositoryItemListenerEditHelper;
class TcxEditRepositoryItem;
class TcxEditRepository;

// --- cxEdit
struct IcxCustomInnerEdit;
// A handler that catches this type, even by reference, needs the definition, and so does a throw.
// Only signatures and pointers can live on this line.
class EcxEditError;
class TcxCustomEdit;
class TcxInplaceEditList;

// --- cxCheckBox
class TcxCheckEditPropertiesValues;
class TcxCustomCheckBoxProperties;
class TcxCheckBoxProperties;
class TcxCheckBoxStyle;
class TcxCustomCheckBoxViewInfo;
class TcxCustomCheckBoxViewData;
class TcxCheckBoxActionLink;
class TcxCustomCheckBox;
class TcxCheckBox;

// --- cxDropDownEdit
class TcxCustomEditPopupWindowViewInfo;
class TcxPopupEditPopupWindowViewInfo;
class TcxCustomEditPopupWindow;
class TcxPopupEditPopupWindow;
class TcxCustomDropDownEditProperties;
class TcxCustomDropDownEditViewData;
class TcxCustomDropDownEditData;
class TcxCustomDropDownInnerEdit;
class TcxCustomDropDownEdit;
class TcxCustomComboBoxProperties;
class TcxComboBoxProperties;
class TcxComboBoxListBox;
class TcxComboBoxLookupData;
class TcxComboBoxPopupWindow;
class TcxCustomComboBoxInnerEdit;
class TcxCustomComboBox;
class TcxComboBox;
class TcxCustomPopupEditProperties;
class TcxPopupEditProperties;
class TcxCustomPopupEdit;
class TcxPopupEdit;

// --- cxMaskEdit
class EcxMaskEditError;
class TcxMaskEditCustomMode;
class TcxMaskEditStandardMode;
class TcxMaskEditRegExprMode;
class TcxMaskEditRegExprExMode;
class TcxCustomMaskEditProperties;
class TcxMaskEditProperties;
class TcxCustomMaskEdit;
class TcxMaskEdit;

// --- cxMemo
class TcxCustomMemoProperties;
class TcxMemoProperties;
class TcxCustomMemoViewData;
class TcxCustomMemoViewInfo;
class TcxCustomInnerMemo;
class TcxCustomMemo;
class TcxMemo;

// --- cxSpinEdit
class TcxSpinEditButtons;
class TcxSpinEditPropertiesValues;
class TcxCustomSpinEditProperties;
class TcxSpinEditProperties;
class TcxSpinEditViewInfo;
class TcxSpinEditViewData;
class TcxCustomSpinEdit;
class TcxSpinEdit;

// --- cxTextEdit
struct IcxTextEditLookupData;
class TextLookupOwner;
class TcxTextEditPropertiesValues;
class TcxCustomTextEditProperties;
class TcxTextEditProperties;
class TcxCustomEditListBox;
class TcxCustomTextEditLookupData;
class TcxCustomTextEditViewInfo;
class TcxCustomTextEditViewData;
// The keyword must match the definition. The language accepts class in one place and struct in
// another, but Microsoft compilers encode the keyword in mangled names, so a function taking a
// pointer to this type could fail to link between sources that saw different keywords.
struct IcxInnerTextEdit;
struct TcxCustomInnerTextEditPrevState;
class TcxCustomInnerTextEdit;
class TcxCustomTextEdit;
class TcxTextEdit;

// --- choices/cxColorComboBox
class TcxColorComboBoxItem;
// The colour properties own two of these collections through smart pointers. A header may declare
// such a std::unique_ptr member with this line alone, provided that the destructor of the owning
// class is defined in a source that sees the full type, since the deletion is compiled there.
class TcxColorComboBoxItems;
class TcxCustomColorComboBoxProperties;
class TcxColorComboBoxProperties;
class TcxCustomColorComboBoxListBox;
class TcxColorComboBoxLookupData;
class TcxColorComboBoxPopupWindow;
class TcxCustomColorComboBoxInnerEdit;
class TcxCustomColorComboBoxViewInfo;
class TcxCustomColorComboBoxViewData;
class TcxCustomColorComboBox;
class TcxColorComboBox;
class TcxFilterColorComboBoxHelper;

// --- choices/cxImageComboBox
class TcxImageComboBoxItem;
class TcxImageComboBoxItems;
class TcxCustomImageComboBoxProperties;
class TcxImageComboBoxProperties;
class TcxImageComboBoxListBox;
class TcxImageComboBoxLookupData;
class TcxImageComboBoxViewInfo;
class TcxImageComboBoxViewData;
class TcxCustomImageComboBox;
class TcxImageComboBox;

// --- choices/cxListBox
class TcxInnerListBox;
class TcxListBox;

// --- choices/cxMRUEdit
class TcxCustomMRUEditProperties;
class TcxMRUEditProperties;
class TcxCustomMRUEdit;
class TcxMRUEdit;

// --- choices/cxRadioGroup
class TcxRadioButton;
class TcxCustomRadioGroupButton;
class TcxRadioGroupItem;
class TcxRadioGroupItems;
class TcxCustomRadioGroupViewInfo;
class TcxCustomRadioGroupViewData;
class TcxCustomRadioGroupProperties;
class TcxRadioGroupProperties;
class TcxCustomRadioGroup;
class TcxRadioGroup;

// --- controls/cxButtons
class TcxButtonColors;
class TcxGlyphList;
class TcxGlyphCache;
class TcxButtonGlyph;
class TcxCustomButton;
class TcxButton;

// --- controls/cxGroupBox
class TcxCustomGroupBoxProperties;
class TcxGroupBoxStyle;
class TcxGroupBoxViewInfo;
class TcxGroupBoxViewData;
struct TcxGroupBoxButtonViewInfo;
// A function may be declared to take or return this struct by value while it is incomplete. The
// type has to be complete where that function is defined or called, and a data member of this type
// needs the definition at once.
struct TcxButtonGroupMetrics;
class TcxButtonGroupViewInfo;
class TcxButtonGroupViewData;
class TcxCustomGroupBox;
class TcxButtonGroupItem;
class TcxButtonGroupItems;
class TcxCustomButtonGroupProperties;
// Deleting through a pointer to a type known only from here does not run its destructor properly:
// the behaviour is undefined if the destructor is not trivial. Code that ends an object's life
// therefore includes the definition.
class TcxCustomButtonGroup;

// --- dates/cxCalendar
class TMonthListBox;
class TcxCustomCalendar;
class TcxPopupCalendar;

// --- dates/cxDateEdit
class TcxDateEditPropertiesValues;
class TcxCustomDateEditProperties;
class TcxDateEditProperties;
class TcxCustomDateEdit;
class TcxDateEdit;

// --- dates/cxTimeEdit
class TcxCustomTimeEditProperties;
class TcxTimeEditProperties;
class TcxCustomTimeEdit;
class TcxTimeEdit;

// --- lookup/cxDBLookupEdit
class TcxCustomDBLookupEditProperties;
class TcxLookupComboBoxProperties;
class TcxCustomDBLookupEditLookupData;
class TcxCustomDBLookupEdit;
class TcxCustomLookupComboBox;
class TcxLookupComboBox;

// --- lookup/cxLookupDBGrid
class TcxLookupGridDBDataController;
class TcxLookupDBGridDefaultValuesProvider;
class TcxLookupDBGridColumn;
class TcxLookupDBGridColumns;
class TcxCustomLookupDBGrid;
class TcxLookupDBGrid;

// --- lookup/cxLookupEdit
class TcxCustomLookupEditProperties;
class TcxCustomLookupEditLookupData;
class TcxCustomLookupEdit;

// --- lookup/cxLookupGrid
class TcxLookupGridOptions;
class TcxLookupGridDefaultValuesProvider;
class TcxLookupGridColumn;
class TcxLookupGridColumns;
class TcxLookupGridDataController;
class TcxLookupGridPartViewInfo;
class TcxLookupGridColumnViewInfo;
class TcxLookupGridCellViewInfo;
class TcxLookupGridRowViewInfo;
class TcxLookupGridViewInfo;
class TcxLookupGridPainter;
struct TcxLookupGridHitInfo;
class TcxCustomLookupGrid;

// --- numbers/cxCalc
class TcxCustomCalculator;
class TcxPopupCalculator;
class TcxCalcEditPropertiesValues;
class TcxCustomCalcEditProperties;
class TcxCalcEditProperties;
class TcxCustomCalcEdit;
class TcxCalcEdit;

// --- numbers/cxCurrencyEdit
class TcxCustomCurrencyEditProperties;
class TcxCurrencyEditProperties;
class TcxCustomCurrencyEdit;
class TcxCurrencyEdit;

// --- pictures/cxBlobEdit
class TcxCustomBlobEditProperties;
class TcxBlobEditProperties;
class TcxBlobEditViewInfo;
class TcxBlobEditViewData;
class TcxPopupMemo;
class TcxPopupImage;
class TcxBlobEditPopupWindow;
class TcxCustomBlobEdit;
class TcxBlobEdit;

// --- pictures/cxImage
class TMemoryStreamReadOnly;
class TcxPopupMenuLayout;
class TcxCustomImageProperties;
class TcxImageProperties;
class TcxImageViewInfo;
class TcxImageViewData;
class TcxCustomImage;
class TcxImage;

// --- scales/cxProgressBar
class TcxCustomProgressBarProperties;
class TcxProgressBarProperties;
class TcxCustomProgressBarViewInfo;
class TcxCustomProgressBarViewData;
class TcxCustomProgressBar;
class TcxProgressBar;
class TcxFilterProgressBarHelper;

// --- scales/cxTrackBar
class TcxCustomTrackBarProperties;
class TcxTrackBarProperties;
class TcxTrackBarStyle;
class TcxCustomTrackBarViewInfo;
class TcxCustomTrackBarViewData;
class TcxCustomTrackBar;
class TcxTrackBar;
class TcxFilterTrackBarHelper;

// --- support/cxEditRepositoryItems
class TcxEditRepositoryTextItem;
class TcxEditRepositoryComboBoxItem;
class TcxEditRepositoryMaskItem;
class TcxEditRepositoryPopupItem;
class TcxEditRepositorySpinItem;
class TcxEditRepositoryMemoItem;
class TcxEditRepositoryCheckBoxItem;
class TcxEditRepositoryButtonItem;
class TcxEditRepositoryMRUItem;
class TcxEditRepositoryRadioGroupItem;
class TcxEditRepositoryDateItem;
class TcxEditRepositoryCurrencyItem;
class TcxEditRepositoryTimeItem;
class TcxEditRepositoryCalcItem;
class TcxEditRepositoryHyperLinkItem;
class TcxEditRepositoryLookupComboBoxItem;
class TcxEditRepositoryImageItem;
class TcxEditRepositoryBlobItem;
class TcxEditRepositoryImageComboBoxItem;
class TcxEditRegisteredRepositoryItems;
class TcxEditDataRegisteredRepositoryItems;
class TcxEditDBRegisteredRepositoryItems;

// --- support/cxExtEditConsts
struct ColorList;

// --- support/cxFilterControlUtils
class EcxFilterControlError;
class TcxCustomFilterEditHelper;
class TcxFilterTextEditHelper;
class TcxFilterMemoHelper;
class TcxFilterMaskEditHelper;
class TcxFilterComboBoxHelper;
class TcxFilterCheckBoxHelper;
class TcxFilterDateEditHelper;
class TcxFilterSpinEditHelper;
class TcxFilterMRUEditHelper;
class TcxFilterRadioGroupHelper;
class TcxFilterCalcEditHelper;
class TcxFilterCurrencyEditHelper;
class TcxFilterTimeEditHelper;
class TcxFilterHyperLinkEditHelper;
class TcxFilterImageComboBoxHelper;
class TcxFilterLookupComboBoxHelper;
class TcxFilterEditsController;

// --- text/cxButtonEdit
class TcxCustomButtonEditProperties;
class TcxButtonEditProperties;
class TcxCustomButtonEdit;
class TcxButtonEdit;

// --- text/cxHyperLinkEdit
class TcxCustomHyperLinkEditProperties;
class TcxHyperLinkEditProperties;
class TcxHyperLinkEditViewInfo;
class TcxHyperLinkEditViewData;
class TcxCustomHyperLinkEdit;
class TcxHyperLinkEdit;

// --- text/cxLabel
class TcxCustomLabelProperties;
class TcxLabelProperties;
class TcxLabelEditStyle;
class TcxCustomLabelViewInfo;
class TcxCustomLabelViewData;
class TcxCustomLabel;
// A new type needs one line in the group of its unit, and a repeated declaration does no harm. An
// unscoped enum without a fixed underlying type cannot be declared ahead like this, so a header
// that uses one includes its definition.
class TcxLabel;
