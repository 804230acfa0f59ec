#pragma once
// cxExtEditConsts: the ordinal type and the replaceable texts the extended editors share.
// Each text record names a string of the component set's string table; read it through
// cxGetResourceString (cxClasses), which honours run-time overrides.
#include <cstdint>

#include "platform/rtl/System.h"

// A count or size of at least 1 (1..2147483647).
using TcxNaturalNumber = Integer;
constexpr TcxNaturalNumber cxMinNaturalNumber = 1;

// Editor registry texts ("Name|Description").
extern const TResStringRec scxEditRegTrackBar;     // "TrackBar|Represents a TrackBar"
extern const TResStringRec scxEditRegProgressBar;  // "ProgressBar|Represents a ProgressBar"
extern const TResStringRec scxEditRegLabel;        // "Label|Represents a Label"
