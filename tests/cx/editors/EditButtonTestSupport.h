#pragma once
// Where an editor's buttons are, for tests that press them with the mouse: the bounds of a
// shown button found by its index (the index the editor reports in its click events, not
// its position among the shown buttons) and the point at their centre, both in the editor's
// client coordinates; and the pieces the pixel tests of button editors share: one editor
// in each look, a capture of them at rest, and the count of a colour on a button.
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/editors/cxEdit.h"
#include "platform/gui/GuiTestSupport.h"

namespace edittest {

// The bounds of the shown button whose index is AIndex; a test failure and an empty
// rectangle when no shown button has it.
inline TRect buttonRect(TcxCustomEdit* Edit, Integer AIndex) {
  TcxCustomEditViewInfo* vi = Edit->GetViewInfo();
  for (Integer i = 0; i < vi->ButtonCount(); ++i)
    if (vi->Button(i)->ButtonIndex == AIndex) return vi->Button(i)->Bounds;
  ADD_FAILURE() << "no shown button of index " << AIndex;
  return TRect{0, 0, 0, 0};
}

inline TPoint buttonCentre(TcxCustomEdit* Edit, Integer AIndex) { return guitest::centreOf(buttonRect(Edit, AIndex)); }

// An editor painted in one look, named after that look.
struct LookCase {
  const char* Name;
  TcxLookAndFeelKind Kind;
  TcxCustomEdit* Edit;
};

// One editor in the standard and one in the flat look (not the native style), made by
// NewEdit(Y) 40 pixels apart from Y = 10, each showing its look's name as its text.
template <class NewEdit> std::vector<LookCase> editorsInEachLook(NewEdit newEdit) {
  std::vector<LookCase> cases = {{"standard", lfStandard, nullptr}, {"flat", lfFlat, nullptr}};
  Integer y = 10;
  for (LookCase& c : cases) {
    c.Edit = newEdit(y);
    c.Edit->Style()->LookAndFeel()->SetKind(c.Kind);
    c.Edit->Style()->LookAndFeel()->SetNativeStyle(false);
    c.Edit->SetText(c.Name);
    y += 40;
  }
  return cases;
}

// Shows Form with the focus on Holder and the mouse away from the editors, captures its
// client area into Shot and saves it as Name.png; the saved file's path ("" when unsaved).
inline std::string captureAtRest(TForm* Form, TWinControl* Holder, TBitmap& Shot, const std::string& Name) {
  guitest::showAndActivate(Form);
  Holder->SetFocus();
  guitest::moveMouseTo(Form->ClientToScreen(TPoint{Form->ClientWidth() - 2, 2}));
  guitest::pumpFor(60);
  guitest::captureClient(Form, Shot);
  return guitest::savePng(Shot, Name);
}

// The pixels of colour Color inside R less a 2-pixel margin, R in Edit's client coordinates
// and Shot a capture of Edit's parent's client area.
inline Integer pixelsOfColour(TBitmap& Shot, TcxCustomEdit* Edit, const TRect& R, uint32_t Color) {
  Integer n = 0;
  for (Integer x = R.left + 2; x < R.right - 2; ++x)
    for (Integer y = R.top + 2; y < R.bottom - 2; ++y)
      if (guitest::pixelAt(Shot, Edit->Left() + x, Edit->Top() + y) == Color) ++n;
  return n;
}

}  // namespace edittest
