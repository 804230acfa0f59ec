/*
 * Defines the constant resource records through which code reaches the bar family's texts. Each
 * pairs a null first field with a numeric string identifier, so the number alone decides which
 * text comes back. The numbers do not follow the order of the list, so look through the whole of
 * it before giving a new record a number.
 */
#include "dx/bars/dxBarStrs.h"

// A const at namespace scope has internal linkage by default; the extern declarations in the
// included header are what make these records visible to other units.
const TResStringRec dxSBAR_WANTTORESETTOOLBAR = {nullptr, 65040};
const TResStringRec dxSBAR_WANTTORESETUSAGEDATA = {nullptr, 65041};
const TResStringRec dxSBAR_BARMANAGERMORETHANONE = {nullptr, 65042};
const TResStringRec dxSBAR_BARMANAGERBADOWNER = {nullptr, 65043};
const TResStringRec dxSBAR_NOBARMANAGERS = {nullptr, 65044};
const TResStringRec dxSBAR_RECURSIVESUBITEMS = {nullptr, 65048};
const TResStringRec dxSBAR_DEFAULTCATEGORYNAME = {nullptr, 65052};
const TResStringRec dxSBAR_RECURSIVEGROUPS = {nullptr, 65051};
const TResStringRec dxSBAR_EXPAND = {nullptr, 65001};
const TResStringRec dxSBAR_DRAGTOMAKEMENUFLOAT = {nullptr, 65002};
const TResStringRec dxSBAR_CUSTOMIZE = {nullptr, 64997};
const TResStringRec dxSBAR_ADDREMOVEBUTTONS = {nullptr, 64998};
const TResStringRec dxSBAR_MOREBUTTONS = {nullptr, 64999};
const TResStringRec dxSBAR_RESETTOOLBAR = {nullptr, 65000};
const TResStringRec dxSBAR_CP_RESET = {nullptr, 65025};
const TResStringRec dxSBAR_CP_DELETE = {nullptr, 65026};
const TResStringRec dxSBAR_CP_NAME = {nullptr, 65027};
const TResStringRec dxSBAR_CP_DEFAULTSTYLE = {nullptr, 65029};
const TResStringRec dxSBAR_CP_TEXTONLYALWAYS = {nullptr, 65030};
const TResStringRec dxSBAR_CP_TEXTONLYINMENUS = {nullptr, 65031};
const TResStringRec dxSBAR_CP_IMAGEANDTEXT = {nullptr, 65032};
const TResStringRec dxSBAR_CP_BEGINAGROUP = {nullptr, 65033};
const TResStringRec dxSBAR_COMMANDNAMECANNOTBEBLANK = {nullptr, 65049};
