#pragma once
// cxHyperLinkEdit: a text editor whose text is a link, drawn underlined in a link colour and
// opened through the shell by a double click, by a single click (SingleClick) or by the
// start key. An application may open links itself through OnStartClick.
//
// Only web, file-transfer and mail addresses are opened ("http://", "https://", "ftp://",
// "mailto:" and "www."): any other text is refused with a message, so that a value from the
// data never runs a program or opens a path. A link the shell cannot open is reported.
#include <string>

#include "cx/editors/cxTextEdit.h"

class TcxCustomHyperLinkEditProperties : public TcxCustomTextEditProperties {
  RTL_DECLARE_CLASS(TcxCustomHyperLinkEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomHyperLinkEditProperties(TPersistent* AOwner);

  void Assign(TPersistent* Source) override;
  TClass GetEditClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  TcxEditSupportedOperations GetCapabilities() override;

  TColor LinkColor() const { return FLinkColor; }
  void SetLinkColor(TColor Value);
  bool SingleClick() const { return FSingleClick; }
  void SetSingleClick(bool Value);
  TShortCut StartKey() const { return FStartKey; }
  void SetStartKey(TShortCut Value) { FStartKey = Value; }
  const TNotifyEvent& OnStartClick() const { return FOnStartClick; }
  void SetOnStartClick(const TNotifyEvent& Value) { FOnStartClick = Value; }

private:
  TColor FLinkColor = clBlue;
  bool FSingleClick = false;
  TShortCut FStartKey = 16397;  // Ctrl+Enter
  TNotifyEvent FOnStartClick;
};

class TcxHyperLinkEditProperties : public TcxCustomHyperLinkEditProperties {
  RTL_DECLARE_CLASS(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties)
public:
  explicit TcxHyperLinkEditProperties(TPersistent* AOwner) : TcxCustomHyperLinkEditProperties(AOwner) {}
};

// The link's paint: the text underlined in the link colour, except in a selected cell that
// is not being edited, where the selection's text colour shows.
class TcxHyperLinkEditViewInfo : public TcxCustomTextEditViewInfo {
  RTL_DECLARE_CLASS(TcxHyperLinkEditViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxHyperLinkEditViewInfo() = default;
  void AssignFrom(TcxContainerViewInfo* Source) override;
  // With SingleClick the whole editor reacts as a hot button.
  bool HasHotButton() override;
  bool IsPointOnButton(const TPoint& P) override;
  void PrepareCanvasFont(TcxCanvas* ACanvas) override;

  TColor LinkColor = clBlue;
  bool SingleClick = false;
};

class TcxHyperLinkEditViewData : public TcxCustomTextEditViewData {
  RTL_DECLARE_CLASS(TcxHyperLinkEditViewData, TcxCustomTextEditViewData)
public:
  explicit TcxHyperLinkEditViewData(const TCreateArgs* Args) : TcxCustomTextEditViewData(Args) {}
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButton AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
};

class TcxCustomHyperLinkEdit : public TcxCustomTextEdit {
  RTL_DECLARE_CLASS(TcxCustomHyperLinkEdit, TcxCustomTextEdit)
public:
  explicit TcxCustomHyperLinkEdit(TComponent* AOwner) : TcxCustomTextEdit(AOwner) {}

  TcxCustomHyperLinkEditProperties* GetActiveHyperLinkProperties() {
    return static_cast<TcxCustomHyperLinkEditProperties*>(GetActiveProperties());
  }

  // OnStartClick when assigned; otherwise the shell opens the display text, when it is a
  // link this editor opens.
  virtual void ActivateLink();

  // --- Overrides of the editor framework.
  TClass GetPropertiesClass() override;
  void ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TcxCustomEditData*& AEditData) override;
  void ApplyInnerEditColors() override;
  void SelectAllText() override;
  void MouseEnter(TControl* AControl) override;
  void MouseLeave(TControl* AControl) override;

  // The cursor the editor had before it showed the hand.
  TCursor SavedCursor() const { return FSavedCursor; }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // The mouse over the editor (its inner edit covers it): the hand shows with SingleClick.
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;

private:
  bool inClientArea(Integer X, Integer Y);
  void showHandCursor();
  void restoreCursor();

  TCursor FSavedCursor = crDefault;
  bool FHandShown = false;
};

class TcxHyperLinkEdit : public TcxCustomHyperLinkEdit {
  RTL_DECLARE_CLASS(TcxHyperLinkEdit, TcxCustomHyperLinkEdit)
public:
  explicit TcxHyperLinkEdit(TComponent* AOwner) : TcxCustomHyperLinkEdit(AOwner) {}
  TcxHyperLinkEditProperties* Properties() { return static_cast<TcxHyperLinkEditProperties*>(GetProperties()); }
  void SetProperties(TcxHyperLinkEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxCustomEditStyle* Style() const { return GetStyle(); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};

// The shell call that opens a link (ShellExecuteA's signature and result). Replaceable, so
// that a caller can route links elsewhere; setting null restores the shell.
using HyperLinkShellOpen = HINSTANCE (*)(HWND AOwner, const char* AVerb, const char* AFile, const char* AParameters,
                                         const char* ADirectory, INT AShowCommand);
// Installs AOpen and returns the one it replaces.
HyperLinkShellOpen setHyperLinkShellOpen(HyperLinkShellOpen AOpen);
// Whether the text (blanks around it aside) is a link the editor opens.
bool isOpenableHyperLink(const std::string& AText);

namespace cxHyperLinkEditUnit {
void Initialize();
void Finalize();
}  // namespace cxHyperLinkEditUnit
