#pragma once
// The side bar's texts, from the side bar's string table (resources/dxSideBar.rc).
#include "platform/rtl/System.h"

extern const TResStringRec dxSBAR_DEFAULTCATEGORY;   // "Default"
extern const TResStringRec dxSBAR_NEWITEMCAPTION;    // "New Item"
extern const TResStringRec dxSBAR_NEWGROUPCAPTION;   // "New Group"
extern const TResStringRec dxSBAR_CANTDELETEGROUP;   // "Can't delete the group. It has items."
