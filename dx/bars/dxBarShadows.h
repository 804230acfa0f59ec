#pragma once
// The soft shadow of bar windows.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "cx/foundation/cxControlsTypes.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

#include "dx/Forward.h"
#include "dx/bars/dxBarTypes.h"

// The soft shadow right of and below a bar window: up to five small top-level strips
// around it, with per-pixel alpha where the screen has more than 256 colours. A menu that
// hangs from its item casts it with the item, so that none falls on the item.
class TdxBarShadowPart;
class TdxBarShadow : public TObject {
public:
  explicit TdxBarShadow(TCustomdxBarControl* Owner);
  ~TdxBarShadow() override;
  // Owner item rectangle (empty when none) and window rectangle, both on screen.
  void SetBounds(const TRect& OwnerRect, const TRect& WindowRect);
  void Refresh();
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // 4 pixels with per-pixel alpha, else 2 of plain button shadow.
  Integer Size() const { return FTransparent ? 4 : 2; }
  bool Transparent() const { return FTransparent; }
  TCustomdxBarControl* Owner() const { return FOwner; }
  Integer PartCount() const;
  TdxBarShadowPart* Parts(Integer Index) const { return FParts[Index].get(); }

private:
  void addPart(const TRect& R, Byte Corners, Byte Kind);
  TCustomdxBarControl* FOwner;
  bool FVisible = false;
  bool FTransparent = false;
  bool FHorizontal = true;
  TRect FFirst{0, 0, 0, 0}, FSecond{0, 0, 0, 0};
  std::unique_ptr<TdxBarShadowPart> FParts[5];
};

// One strip of a shadow: a popup the mouse passes through.
class TdxBarShadowPart : public TCustomControl {
  RTL_DECLARE_CLASS(TdxBarShadowPart, TCustomControl)
public:
  // Corners: 1 fades the left end, 2 the right end, 4 the top end; Kind 0 a strip below an
  // edge, 1 a strip right of one.
  TdxBarShadowPart(TdxBarShadow* Shadow, Byte Corners, Byte Kind);
  void SetPartBounds(const TRect& R);
  bool IsValid() const;
  // The strip's alpha picture, one byte per pixel, rows top down.
  std::vector<Byte> AlphaImage() const;
  void ShowPart();
  void HidePart();
  Byte Corners() const { return FCorners; }
  Byte Kind() const { return FKind; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WMNCHitTest(TMessage& Message) { Message.Result = HTTRANSPARENT; }

private:
  TdxBarShadow* FShadow;
  Byte FCorners, FKind;
};
