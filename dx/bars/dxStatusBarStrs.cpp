/*
 * Defines the panel style text records; each holds a null first field and its own number, 64896 to
 * 64900.
 */
#include "dx/bars/dxStatusBarStrs.h"

const TResStringRec dxSBAR_TEXTPANELSTYLE = {nullptr, 64896};
const TResStringRec dxSBAR_CONTAINERPANELSTYLE = {nullptr, 64897};
const TResStringRec dxSBAR_KEYBOARDSTATEPANELSTYLE = {nullptr, 64898};
const TResStringRec dxSBAR_STATEINDICATORPANELSTYLE = {nullptr, 64899};
const TResStringRec dxSBAR_UNKNOWNPANELSTYLE = {nullptr, 64900};
