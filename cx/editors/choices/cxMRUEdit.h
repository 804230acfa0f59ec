#pragma once
// cxMRUEdit: the combo box whose list holds the most recently used texts. Every value the
// user posts or leaves behind moves to the top of the list; MaxItemCount limits the list;
// an extra ellipsis button lets the owner offer more.
#include "cx/editors/cxDropDownEdit.h"

// Button 0 opens the list; button 1, the ellipsis, is the default button (the click key
// presses it) and carries the drop-down glyph while it is shown.
class TcxCustomMRUEditProperties : public TcxCustomComboBoxProperties {
  RTL_DECLARE_CLASS(TcxCustomMRUEditProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomMRUEditProperties(TPersistent* AOwner);

  // From other MRU settings, in one change: the combo box's settings, then MaxItemCount,
  // ShowEllipsis and OnButtonClick.
  void Assign(TPersistent* Source) override;
  // The glyph-role button follows ButtonGlyph and ShowEllipsis before the change goes out.
  void Changed() override;
  TClass GetEditClass() override;
  Integer GetPopupButtonIndex() override { return 0; }
  // The recent texts go with the run-time data to other MRU settings.
  void UpdateTarget(TcxCustomEditProperties* ATarget) override;

  // 0: no limit; negative values become 0. A change trims the list at once.
  Integer MaxItemCount() const { return FMaxItemCount; }
  void SetMaxItemCount(Integer Value);
  bool ShowEllipsis() const { return FShowEllipsis; }
  void SetShowEllipsis(bool Value);
  // A click on the ellipsis button, with the editor as sender.
  const TNotifyEvent& OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(const TNotifyEvent& Value) { FOnButtonClick = Value; }

  // Drops the last texts while the list holds more than MaxItemCount (above 0).
  void TrimItems();

  static constexpr Integer EllipsisButtonIndex = 1;

private:
  void applyButtonKinds();

  Integer FMaxItemCount = 0;
  bool FShowEllipsis = true;
  bool FApplyingKinds = false;
  TNotifyEvent FOnButtonClick;
};

class TcxMRUEditProperties : public TcxCustomMRUEditProperties {
  RTL_DECLARE_CLASS(TcxMRUEditProperties, TcxCustomMRUEditProperties)
public:
  explicit TcxMRUEditProperties(TPersistent* AOwner) : TcxCustomMRUEditProperties(AOwner) {}
};

class TcxCustomMRUEdit : public TcxCustomComboBox {
  RTL_DECLARE_CLASS(TcxCustomMRUEdit, TcxCustomComboBox)
public:
  explicit TcxCustomMRUEdit(TComponent* AOwner) : TcxCustomComboBox(AOwner) {}

  TcxCustomMRUEditProperties* GetActiveMRUProperties() {
    return static_cast<TcxCustomMRUEditProperties*>(GetActiveProperties());
  }
  // An empty text is ignored; a text in the list moves to its top; a new one is put on top
  // and the list trimmed.
  virtual void AddItem(const std::string& AText);

  TClass GetPropertiesClass() override;
  // The posted text joins the list, unless it came from walking the list or the editor
  // cannot be modified.
  void BeforePosting() override;
  // A text changed since the editor was entered joins the list.
  bool Deactivate() override;
  void DoButtonClick(Integer AButtonVisibleIndex) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;

protected:
  void DoEnter() override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;

private:
  std::string FTextAtEnter;
  // Set while a key, the wheel or a double click walks the list.
  bool FNavigating = false;
};

class TcxMRUEdit : public TcxCustomMRUEdit {
  RTL_DECLARE_CLASS(TcxMRUEdit, TcxCustomMRUEdit)
public:
  explicit TcxMRUEdit(TComponent* AOwner) : TcxCustomMRUEdit(AOwner) {}
  TcxMRUEditProperties* Properties() { return static_cast<TcxMRUEditProperties*>(GetProperties()); }
  void SetProperties(TcxMRUEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxCustomEditStyle* Style() const { return GetStyle(); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};

namespace cxMRUEditUnit {
void Initialize();
void Finalize();
}  // namespace cxMRUEditUnit
