#include "dx/bars/dxBarStrs.h"

const TResStringRec dxSBAR_WANTTORESETTOOLBAR = {nullptr, 65040};
const TResStringRec dxSBAR_WANTTORESETUSAGEDATA = {nullptr, 65041};
const TResStringRec dxSBAR_BARMANAGERMORETHANONE = {nullptr, 65042};
const TResStringRec dxSBAR_BARMANAGERBADOWNER = {nullptr, 65043};
const TResStringRec dxSBAR_NOBARMANAGERS = {nullptr, 65044};
const TResStringRec dxSBAR_RECURSIVESUBITEMS = {nullptr, 65048};
const TResStringRec dxSBAR_DEFAULTCATEGORYNAME = {nullptr, 65052};
const TResStringRec dxSBAR_RECURSIVEGROUPS = {nullptr, 65051};
const TResStringRec dxSBAR_CUSTOMIZE = {nullptr, 64997};
const TResStringRec dxSBAR_ADDREMOVEBUTTONS = {nullptr, 64998};
const TResStringRec dxSBAR_MOREBUTTONS = {nullptr, 64999};
const TResStringRec dxSBAR_RESETTOOLBAR = {nullptr, 65000};
