#pragma once
// cxButtonEdit: the masked text editor with embedded buttons. The user types a value and
// presses a button; the owner handles the click through the properties' OnButtonClick.
#include "cx/editors/cxMaskEdit.h"

// The button editor's settings: the masked editor's, starting with one ellipsis button.
class TcxCustomButtonEditProperties : public TcxCustomMaskEditProperties {
  RTL_DECLARE_CLASS(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
public:
  explicit TcxCustomButtonEditProperties(TPersistent* AOwner);
  TClass GetEditClass() override;
};

class TcxButtonEditProperties : public TcxCustomButtonEditProperties {
  RTL_DECLARE_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)
public:
  explicit TcxButtonEditProperties(TPersistent* AOwner) : TcxCustomButtonEditProperties(AOwner) {}
};

class TcxCustomButtonEdit : public TcxCustomMaskEdit {
  RTL_DECLARE_CLASS(TcxCustomButtonEdit, TcxCustomMaskEdit)
public:
  explicit TcxCustomButtonEdit(TComponent* AOwner) : TcxCustomMaskEdit(AOwner) {}

  TClass GetPropertiesClass() override;
  // Every style value is used but the popup border (the editor has no popup).
  TcxContainerStyleValues GetUnusedStyleValues() override { return TcxContainerStyleValues{svPopupBorderStyle}; }

protected:
  // The buttons a form stores replace the default ellipsis button instead of joining it.
  void ReadState(TReader* Reader) override;

private:
  bool FButtonsCleared = false;
};

class TcxButtonEdit : public TcxCustomButtonEdit {
  RTL_DECLARE_CLASS(TcxButtonEdit, TcxCustomButtonEdit)
public:
  explicit TcxButtonEdit(TComponent* AOwner) : TcxCustomButtonEdit(AOwner) {}
  TcxButtonEditProperties* Properties() { return static_cast<TcxButtonEditProperties*>(GetProperties()); }
  void SetProperties(TcxButtonEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxCustomEditStyle* Style() const { return GetStyle(); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};

namespace cxButtonEditUnit {
void Initialize();
void Finalize();
}  // namespace cxButtonEditUnit
