// The shared texts of the extended editors.
#include "cx/editors/extra/cxExtEditConsts.h"

const TResStringRec scxEditRegTrackBar = {nullptr, 64569};
const TResStringRec scxEditRegProgressBar = {nullptr, 64570};
const TResStringRec scxEditRegLabel = {nullptr, 64571};
