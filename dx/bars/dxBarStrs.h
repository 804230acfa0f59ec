#pragma once
// The bar family's texts used by code. Each record names a string of the bar family's
// string table (resources/dxBarTexts.rc); read it through cxGetResourceString (cxClasses),
// which honours run-time overrides.
#include "platform/rtl/System.h"

extern const TResStringRec dxSBAR_WANTTORESETTOOLBAR;      // "Are you sure you want to reset the changes made to the '%s' toolbar?"
extern const TResStringRec dxSBAR_WANTTORESETUSAGEDATA;    // "This will delete the record of the commands you've used ..."
extern const TResStringRec dxSBAR_BARMANAGERMORETHANONE;   // "A Form should contain only a single TdxBarManager"
extern const TResStringRec dxSBAR_BARMANAGERBADOWNER;      // "TdxBarManager should have as its Owner - TForm (TCustomForm)"
extern const TResStringRec dxSBAR_NOBARMANAGERS;           // "There are no TdxBarManagers available"
extern const TResStringRec dxSBAR_RECURSIVESUBITEMS;       // "You cannot create recursive subitems"
extern const TResStringRec dxSBAR_DEFAULTCATEGORYNAME;     // "Default"
extern const TResStringRec dxSBAR_RECURSIVEGROUPS;         // "You cannot create recursive groups"
extern const TResStringRec dxSBAR_EXPAND;                  // "Expand (Ctrl-Down)"
extern const TResStringRec dxSBAR_DRAGTOMAKEMENUFLOAT;     // "Drag to make this menu float"
extern const TResStringRec dxSBAR_CUSTOMIZE;               // "&Customize..."
extern const TResStringRec dxSBAR_ADDREMOVEBUTTONS;        // "&Add or Remove Buttons"
extern const TResStringRec dxSBAR_MOREBUTTONS;             // "More Buttons"
extern const TResStringRec dxSBAR_RESETTOOLBAR;            // "&Reset Toolbar"
extern const TResStringRec dxSBAR_CP_RESET;                // "&Reset"
extern const TResStringRec dxSBAR_CP_DELETE;               // "&Delete"
extern const TResStringRec dxSBAR_CP_NAME;                 // "&Name:"
extern const TResStringRec dxSBAR_CP_DEFAULTSTYLE;         // "Defa&ult style"
extern const TResStringRec dxSBAR_CP_TEXTONLYALWAYS;       // "&Text Only (Always)"
extern const TResStringRec dxSBAR_CP_TEXTONLYINMENUS;      // "Text &Only (in Menus)"
extern const TResStringRec dxSBAR_CP_IMAGEANDTEXT;         // "Image &and Text"
extern const TResStringRec dxSBAR_CP_BEGINAGROUP;          // "Begin a &Group"
extern const TResStringRec dxSBAR_COMMANDNAMECANNOTBEBLANK;  // "A command name cannot be blank. Please enter a name."
