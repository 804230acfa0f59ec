// The component set's start-up list, in dependency order.
#include "cx/CxUnits.h"

namespace cxClassesUnit { void Initialize(); void Finalize(); }
namespace cxGraphicsUnit { void Initialize(); void Finalize(); }
namespace dxUxThemeUnit { void Initialize(); void Finalize(); }
namespace dxThemeManagerUnit { void Initialize(); void Finalize(); }
namespace dxOffice11Unit { void Initialize(); void Finalize(); }
namespace cxStylesUnit { void Initialize(); void Finalize(); }
namespace cxDrawTextUtilsUnit { void Initialize(); void Finalize(); }
namespace cxRadioButtonImageListUnit { void Initialize(); void Finalize(); }
namespace cxLookAndFeelPaintersUnit { void Initialize(); void Finalize(); }
namespace cxLookAndFeelsUnit { void Initialize(); void Finalize(); }
namespace cxControlsUnit { void Initialize(); void Finalize(); }
namespace cxContainerUnit { void Initialize(); void Finalize(); }
namespace cxFormatsUnit { void Initialize(); void Finalize(); }
namespace cxDataStorageUnit { void Initialize(); void Finalize(); }
namespace cxEditUnit { void Initialize(); void Finalize(); }
namespace cxEditUtilsUnit { void Initialize(); void Finalize(); }
namespace cxTextEditUnit { void Initialize(); void Finalize(); }
namespace cxCheckBoxUnit { void Initialize(); void Finalize(); }
namespace cxMemoUnit { void Initialize(); void Finalize(); }
namespace cxMaskEditUnit { void Initialize(); void Finalize(); }
namespace cxSpinEditUnit { void Initialize(); void Finalize(); }
namespace cxRadioGroupUnit { void Initialize(); void Finalize(); }
namespace cxDropDownEditUnit { void Initialize(); void Finalize(); }
namespace cxButtonEditUnit { void Initialize(); void Finalize(); }
namespace cxMRUEditUnit { void Initialize(); void Finalize(); }
namespace cxDateEditUnit { void Initialize(); void Finalize(); }
namespace cxCurrencyEditUnit { void Initialize(); void Finalize(); }
namespace cxTimeEditUnit { void Initialize(); void Finalize(); }
namespace cxCalcUnit { void Initialize(); void Finalize(); }
namespace cxHyperLinkEditUnit { void Initialize(); void Finalize(); }
namespace cxImageUnit { void Initialize(); void Finalize(); }
namespace cxBlobEditUnit { void Initialize(); void Finalize(); }
namespace cxImageComboBoxUnit { void Initialize(); void Finalize(); }
namespace cxDBLookupEditUnit { void Initialize(); void Finalize(); }
namespace cxEditRepositoryItemsUnit { void Initialize(); void Finalize(); }
namespace cxFilterControlUtilsUnit { void Initialize(); void Finalize(); }
namespace cxTrackBarUnit { void Initialize(); void Finalize(); }
namespace cxProgressBarUnit { void Initialize(); void Finalize(); }
namespace cxLabelUnit { void Initialize(); void Finalize(); }
namespace cxColorComboBoxUnit { void Initialize(); void Finalize(); }
namespace cxFilterControlUnit { void Initialize(); void Finalize(); }
namespace cxGridCommonUnit { void Initialize(); void Finalize(); }
namespace cxGridCustomViewUnit { void Initialize(); void Finalize(); }
namespace cxGridLevelUnit { void Initialize(); void Finalize(); }
namespace cxGridUnit { void Initialize(); void Finalize(); }
namespace cxNavigatorUnit { void Initialize(); void Finalize(); }
namespace cxGridCustomTableViewUnit { void Initialize(); void Finalize(); }
namespace cxGridTableViewUnit { void Initialize(); void Finalize(); }
namespace cxGridDBDataDefinitionsUnit { void Initialize(); void Finalize(); }
namespace cxGridDBTableViewUnit { void Initialize(); void Finalize(); }

// Each row ties a unit's name to the two functions of the namespace that has the same name plus
// Unit, as cxClasses goes with cxClassesUnit. The functions are declared by hand above, so no
// unit's header is needed here. Adding a unit therefore takes two edits, a declaration and a row.
// A declared function that is used in a row but defined nowhere stops the link, whereas a
// forgotten row gives no error at all: the unit is just absent from the list.
const TUnitList& CxUnits() {
  // The order of the rows is part of the data, so a new unit goes after the units it depends on
  // and not in alphabetical place; cxLookAndFeelPainters, for one, stands before cxLookAndFeels,
  // and cxGrid before cxNavigator. In each row the start function comes before the end function.
  // Both have the same signature, so the compiler would accept them swapped. Building the list
  // only names these functions and runs none of them. As a local static it is set up once, by the
  // first call at the latest, and C++ guards that set-up against concurrent first calls.
  static const TUnitList units = {
      {"cxClasses", cxClassesUnit::Initialize, cxClassesUnit::Finalize},
      {"cxGraphics", cxGraphicsUnit::Initialize, cxGraphicsUnit::Finalize},
      {"dxUxTheme", dxUxThemeUnit::Initialize, dxUxThemeUnit::Finalize},
      {"dxThemeManager", dxThemeManagerUnit::Initialize, dxThemeManagerUnit::Finalize},
      {"dxOffice11", dxOffice11Unit::Initialize, dxOffice11Unit::Finalize},
      {"cxStyles", cxStylesUnit::Initialize, cxStylesUnit::Finalize},
      {"cxDrawTextUtils", cxDrawTextUtilsUnit::Initialize, cxDrawTextUtilsUnit::Finalize},
      {"cxRadioButtonImageList", cxRadioButtonImageListUnit::Initialize, cxRadioButtonImageListUnit::Finalize},
      {"cxLookAndFeelPainters", cxLookAndFeelPaintersUnit::Initialize, cxLookAndFeelPaintersUnit::Finalize},
      {"cxLookAndFeels", cxLookAndFeelsUnit::Initialize, cxLookAndFeelsUnit::Finalize},
      {"cxControls", cxControlsUnit::Initialize, cxControlsUnit::Finalize},
      {"cxContainer", cxContainerUnit::Initialize, cxContainerUnit::Finalize},
      {"cxFormats", cxFormatsUnit::Initialize, cxFormatsUnit::Finalize},
      {"cxDataStorage", cxDataStorageUnit::Initialize, cxDataStorageUnit::Finalize},
      {"cxEdit", cxEditUnit::Initialize, cxEditUnit::Finalize},
      {"cxEditUtils", cxEditUtilsUnit::Initialize, cxEditUtilsUnit::Finalize},
      {"cxTextEdit", cxTextEditUnit::Initialize, cxTextEditUnit::Finalize},
      {"cxCheckBox", cxCheckBoxUnit::Initialize, cxCheckBoxUnit::Finalize},
      {"cxMemo", cxMemoUnit::Initialize, cxMemoUnit::Finalize},
      {"cxMaskEdit", cxMaskEditUnit::Initialize, cxMaskEditUnit::Finalize},
      {"cxSpinEdit", cxSpinEditUnit::Initialize, cxSpinEditUnit::Finalize},
      {"cxRadioGroup", cxRadioGroupUnit::Initialize, cxRadioGroupUnit::Finalize},
      {"cxDropDownEdit", cxDropDownEditUnit::Initialize, cxDropDownEditUnit::Finalize},
      {"cxButtonEdit", cxButtonEditUnit::Initialize, cxButtonEditUnit::Finalize},
      {"cxMRUEdit", cxMRUEditUnit::Initialize, cxMRUEditUnit::Finalize},
      {"cxDateEdit", cxDateEditUnit::Initialize, cxDateEditUnit::Finalize},
      {"cxCurrencyEdit", cxCurrencyEditUnit::Initialize, cxCurrencyEditUnit::Finalize},
      {"cxTimeEdit", cxTimeEditUnit::Initialize, cxTimeEditUnit::Finalize},
      {"cxCalc", cxCalcUnit::Initialize, cxCalcUnit::Finalize},
      {"cxHyperLinkEdit", cxHyperLinkEditUnit::Initialize, cxHyperLinkEditUnit::Finalize},
      {"cxImage", cxImageUnit::Initialize, cxImageUnit::Finalize},
      {"cxBlobEdit", cxBlobEditUnit::Initialize, cxBlobEditUnit::Finalize},
      {"cxImageComboBox", cxImageComboBoxUnit::Initialize, cxImageComboBoxUnit::Finalize},
      {"cxDBLookupEdit", cxDBLookupEditUnit::Initialize, cxDBLookupEditUnit::Finalize},
      {"cxEditRepositoryItems", cxEditRepositoryItemsUnit::Initialize, cxEditRepositoryItemsUnit::Finalize},
      {"cxFilterControlUtils", cxFilterControlUtilsUnit::Initialize, cxFilterControlUtilsUnit::Finalize},
      {"cxTrackBar", cxTrackBarUnit::Initialize, cxTrackBarUnit::Finalize},
      {"cxProgressBar", cxProgressBarUnit::Initialize, cxProgressBarUnit::Finalize},
      {"cxLabel", cxLabelUnit::Initialize, cxLabelUnit::Finalize},
      {"cxColorComboBox", cxColorComboBoxUnit::Initialize, cxColorComboBoxUnit::Finalize},
      {"cxFilterControl", cxFilterControlUnit::Initialize, cxFilterControlUnit::Finalize},
      {"cxGridCommon", cxGridCommonUnit::Initialize, cxGridCommonUnit::Finalize},
      {"cxGridCustomView", cxGridCustomViewUnit::Initialize, cxGridCustomViewUnit::Finalize},
      {"cxGridLevel", cxGridLevelUnit::Initialize, cxGridLevelUnit::Finalize},
      {"cxGrid", cxGridUnit::Initialize, cxGridUnit::Finalize},
      {"cxNavigator", cxNavigatorUnit::Initialize, cxNavigatorUnit::Finalize},
      {"cxGridCustomTableView", cxGridCustomTableViewUnit::Initialize, cxGridCustomTableViewUnit::Finalize},
      {"cxGridTableView", cxGridTableViewUnit::Initialize, cxGridTableViewUnit::Finalize},
      {"cxGridDBDataDefinitions", cxGridDBDataDefinitionsUnit::Initialize, cxGridDBDataDefinitionsUnit::Finalize},
      {"cxGridDBTableView", cxGridDBTableViewUnit::Initialize, cxGridDBTableViewUnit::Finalize},
  };
  // Every call hands out the same list by reference, with no copy made. It can be kept after the
  // call, since a local static lives until the program's static objects are destroyed, and being
  // const it can't be reordered or extended through this reference.
  return units;
}
