/*
 * Binds the side bar's four texts to consecutive string table ids, 64600 to 64603.
 */
#include "dx/bars/dxsbarStrs.h"

const TResStringRec dxSBAR_DEFAULTCATEGORY = {nullptr, 64600};
const TResStringRec dxSBAR_NEWITEMCAPTION = {nullptr, 64601};
const TResStringRec dxSBAR_NEWGROUPCAPTION = {nullptr, 64602};
const TResStringRec dxSBAR_CANTDELETEGROUP = {nullptr, 64603};
