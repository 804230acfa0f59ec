/*
 * Converts shift states and dialog codes for the message dispatch, settles hint colours, and
 * routes a non-windowed control's messages through that dispatch before its base class.
 */
#include "lib/JvExControls.h"

#include "platform/gui/Forms.h"

Integer JvShiftStateToKeyData(TShiftState Shift) {
  Integer data = 0;
  if (Shift.Contains(ssAlt)) data |= 0x20000000;
  if (Shift.Contains(ssCtrl)) data |= 0x10000000;
  if (Shift.Contains(ssShift)) data |= 0x08000000;
  return data;
}

namespace {
struct CodeBit {
  TJvDialogCode Code;
  UINT Bit;
};
constexpr CodeBit kCodeBits[] = {{dgcAllKeys, DLGC_WANTALLKEYS}, {dgcArrows, DLGC_WANTARROWS},
                                 {dgcChars, DLGC_WANTCHARS},     {dgcButton, DLGC_BUTTON},
                                 {dgcHasSetSel, DLGC_HASSETSEL}, {dgcTab, DLGC_WANTTAB}};
}  // namespace

// Bits without a table row, such as DLGC_DEFPUSHBUTTON, are dropped, so a round trip keeps only
// listed flags: 0x0013 comes back as 0x0003.
TJvDialogCodes JvDlgcToDialogCodes(UINT Dlgc) {
  TJvDialogCodes codes;
  for (const CodeBit& cb : kCodeBits)
    if (Dlgc & cb.Bit) codes.Include(cb.Code);
  return codes;
}

UINT JvDialogCodesToDlgc(TJvDialogCodes Codes) {
  UINT dlgc = 0;
  for (const CodeBit& cb : kCodeBits)
    if (Codes.Contains(cb.Code)) dlgc |= cb.Bit;
  return dlgc;
}

void JvApplyHintColor(THintInfo& HintInfo, TControl* Control, TColor Color) {
  if (Color == clNone) {
    if (Application) HintInfo.HintColor = Application->HintColor();
  } else if (Color == clDefault) {
    // The parent answers for it; an extended parent resolves its own colour the same way,
    // so clDefault climbs the parent chain.
    if (Control && Control->Parent()) {
      // The parent works on a copy, so whatever else it changes in the record is discarded and
      // only the colour comes back.
      THintInfo copy = HintInfo;
      Control->Parent()->Perform(CM_HINTSHOW, 0, &copy);
      HintInfo.HintColor = copy.HintColor;
    }
  } else {
    HintInfo.HintColor = Color;
  }
}

RTL_BEGIN_CLASS(TJvExGraphicControl)
b.Interface<IJvExtendedControl>();
RTL_END_CLASS

void TJvExGraphicControl::WndProc(TMessage& Msg) {
  // Default operations call TGraphicControl::WndProc directly, so a message taken by Common does
  // not re-enter here.
  if (!JvExDispatch<TJvExGraphicControl>::Common(this, Msg)) TGraphicControl::WndProc(Msg);
}
