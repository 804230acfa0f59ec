#pragma once
// ButtonsTypes: the plain types of the glyph buttons: where the glyph lies, the states a
// glyph bitmap holds an image for, the face style, the standard kinds and the glyph count.
// Units that draw glyphs or store these values need only this header, not the button
// controls in platform/gui/Buttons.h, which includes it.

#include "platform/rtl/System.h"
#include "platform/rtl/TypInfo.h"

RTL_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)
RTL_ENUM(TButtonState, bsUp, bsDisabled, bsDown, bsExclusive)
RTL_ENUM(TButtonStyle, bsAutoDetect, bsWin31, bsNew)
RTL_ENUM(TBitBtnKind, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll)
using TNumGlyphs = Integer;  // 1 .. 4
