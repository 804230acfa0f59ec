#pragma once
// The form an editor test works on: editors of one kind placed on it, a plain edit that can
// take the focus away from them, and waiting until a window has the focus.
#include "TestFramework.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"

namespace edittest {

template <class E> class EditorFormTest : public guitest::GuiTest {
protected:
  TForm* newForm() {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, 420, 200);
    form->SetColor(clBtnFace);
    return form;
  }
  E* newEdit(TForm* Form, Integer Y = 10) {
    auto* edit = New<E>(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, Y, 150, 21);
    return edit;
  }
  TEdit* focusHolder(TForm* Form) {
    TEdit* edit = New<TEdit>(Form);
    edit->SetParent(Form);
    edit->SetBounds(250, 150, 60, 22);
    return edit;
  }
  void focusAndWait(TWinControl* Control, HWND AWindow) {
    Control->SetFocus();
    ASSERT_TRUE(guitest::pumpUntil([&] { return GetFocus() == AWindow; }));
    guitest::pumpFor(20);
  }
  void focusEdit(E* Edit) { focusAndWait(Edit, Edit->InnerEdit()->WindowHandle()); }
};

}  // namespace edittest
