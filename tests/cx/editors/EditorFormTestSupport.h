#pragma once
// The form an editor test works on: editors of one kind placed on it, a plain edit that can
// take the focus away from them, and waiting until a window has the focus.
#include <string>

#include "TestFramework.h"
#include "cx/editors/cxEditViewInfo.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"

namespace edittest {

// The text form of a stored form (as a form file holds it), and a new form read back from
// such a text; the caller owns the form.
inline std::string storedForm(TComponent* AForm) {
  TMemoryStream binary;
  binary.WriteComponent(AForm);
  binary.SetPosition(0);
  TStringStream text("");
  ObjectBinaryToText(&binary, &text);
  return text.DataString();
}

inline TForm* readForm(const std::string& AText) {
  TForm* form = TForm::CreateNew(nullptr);
  TStringStream input(AText);
  TMemoryStream converted;
  ObjectTextToBinary(&input, &converted);
  converted.SetPosition(0);
  converted.ReadComponent(form);
  return form;
}

// A value painted in place as a grid cell paints it: ATarget, of the given size, first holds
// what lies under the cell (lime, as a cell's background bitmap); the view data of
// AProperties calculates a view info over the whole target, and the view info paints there
// on a white background, or transparently when asked. The view info comes back for its
// rectangles.
inline TObjectPtr<TcxCustomEditViewInfo> paintInPlace(TcxCustomEditProperties* AProperties, const Variant& AValue,
                                                      Integer AWidth, Integer AHeight, bool ATransparent,
                                                      TBitmap& ATarget) {
  ATarget.SetPixelFormat(pf24bit);
  ATarget.SetSize(AWidth, AHeight);
  ATarget.Canvas()->Brush()->SetColor(clLime);
  ATarget.Canvas()->FillRect(TRect{0, 0, AWidth, AHeight});
  TObjectPtr<TcxCustomEditStyle> style(static_cast<TcxCustomEditStyle*>(
      TcxContainerStyle::CreateOfClass(AProperties->GetStyleClass(), nullptr, true)));
  TFont font;
  style->SetFont(&font);
  TObjectPtr<TcxCustomEditViewData> data(AProperties->CreateViewData(style.get(), true));
  TObjectPtr<TcxCustomEditViewInfo> info(
      static_cast<TcxCustomEditViewInfo*>(AProperties->GetViewInfoClass()->CreateInstance(nullptr)));
  TcxCanvas canvas(ATarget.Canvas());
  const TRect bounds{0, 0, ATarget.Width(), ATarget.Height()};
  data->Calculate(&canvas, bounds, TPoint{-1, -1}, cxmbNone, TShiftState(), info.get(), false);
  data->PrepareDrawValue(&canvas, AValue, info.get());
  info->Transparent = ATransparent;
  info->SetBackgroundColor(clWhite);
  info->Paint(&canvas);
  return info;
}

template <class E> class EditorFormTest : public guitest::GuiTest {
protected:
  // The form's size, the editor's width and the focus holder's top; a fixture whose tests
  // need more room sets them in its constructor.
  Integer FormWidth = 420;
  Integer FormHeight = 200;
  Integer EditWidth = 150;
  Integer HolderTop = 150;
  TForm* newForm() {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, FormWidth, FormHeight);
    form->SetColor(clBtnFace);
    return form;
  }
  E* newEdit(TForm* Form, Integer Y = 10) {
    auto* edit = New<E>(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, Y, EditWidth, 21);
    return edit;
  }
  TEdit* focusHolder(TForm* Form) {
    TEdit* edit = New<TEdit>(Form);
    edit->SetParent(Form);
    edit->SetBounds(250, HolderTop, 60, 22);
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
