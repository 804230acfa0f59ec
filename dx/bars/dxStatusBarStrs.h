#pragma once
// The status bar's texts used by code: the display names of the panel styles and its
// messages. Each record names a string of resources/dxStatusBarTexts.rc; read it through
// cxGetResourceString (cxClasses), which honours run-time overrides.
#include "platform/rtl/System.h"

extern const TResStringRec dxSBAR_TEXTPANELSTYLE;            // "Text Panel"
extern const TResStringRec dxSBAR_CONTAINERPANELSTYLE;       // "Container Panel"
extern const TResStringRec dxSBAR_KEYBOARDSTATEPANELSTYLE;   // "Keyboard State Panel"
extern const TResStringRec dxSBAR_STATEINDICATORPANELSTYLE;  // "State Indicator Panel"
extern const TResStringRec dxSBAR_UNKNOWNPANELSTYLE;         // "Unknown panel style '%s'"
