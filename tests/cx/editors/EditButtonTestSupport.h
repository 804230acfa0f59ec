#pragma once
// Where an editor's buttons are, for tests that press them with the mouse: the bounds of a
// shown button found by its index (the index the editor reports in its click events, not
// its position among the shown buttons) and the point at their centre, both in the editor's
// client coordinates.
#include "TestFramework.h"
#include "cx/editors/cxEdit.h"

namespace edittest {

inline TPoint centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

// The bounds of the shown button whose index is AIndex; a test failure and an empty
// rectangle when no shown button has it.
inline TRect buttonRect(TcxCustomEdit* Edit, Integer AIndex) {
  TcxCustomEditViewInfo* vi = Edit->GetViewInfo();
  for (Integer i = 0; i < vi->ButtonCount(); ++i)
    if (vi->Button(i)->ButtonIndex == AIndex) return vi->Button(i)->Bounds;
  ADD_FAILURE() << "no shown button of index " << AIndex;
  return TRect{0, 0, 0, 0};
}

inline TPoint buttonCentre(TcxCustomEdit* Edit, Integer AIndex) { return centre(buttonRect(Edit, AIndex)); }

}  // namespace edittest
