#pragma once
// Mask: the edit whose text follows an edit mask.
//
// The mask characters and the text functions are in platform/gui/MaskText.h, which this
// header includes.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/gui/MaskText.h"
#include "platform/gui/StdCtrls.h"

RTL_EXCEPTION(EDBEditError, Exception)

// An edit with an EditMask. While a mask is set, the window shows EditText: the literals,
// the characters typed, and the blank character in the empty positions; typing overwrites
// the position at the caret (skipping literals) and accepts only what the position allows;
// Backspace and Delete empty positions; Esc brings back the text the edit had when it got
// the focus. Leaving the edit with a required position empty raises EDBEditError and keeps
// the focus there. Text is EditText without the blanks (and without the literals when the
// mask does not save them).
class TCustomMaskEdit : public TCustomEdit {
  RTL_DECLARE_CLASS(TCustomMaskEdit, TCustomEdit)
public:
  explicit TCustomMaskEdit(TComponent* AOwner);

  // Raises EDBEditError "Invalid input value.  Use escape key to abandon changes" when a
  // required position is empty.
  virtual void ValidateEdit();
  void Clear();
  bool IsMasked() const { return !positions_.empty(); }

  const TEditMask& EditMask() const { return editMask_; }
  void SetEditMask(const TEditMask& Value);
  std::string EditText();
  void SetEditText(const std::string& Value);
  std::string Text();
  void SetText(const std::string& Value);
  // Back to the text the edit had when it got the focus.
  void Reset();

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Loaded() override;

  void CMEnter(TCMEnter& Message);
  void CMExit(TCMExit& Message);
  void WMPaste(TMessage& Message);
  void WMCut(TMessage& Message);
  void WMClear(TMessage& Message);

private:
  using Position = mask_detail::Position;
  bool accepts(const Position& P, char C) const;
  char applyCase(const Position& P, char C) const;
  Integer nextEditPosition(Integer From) const;
  Integer previousEditPosition(Integer From) const;
  void putChar(Integer Pos, char C);
  void clearRange(Integer Start, Integer End);
  std::string emptyText() const;

  TEditMask editMask_;
  std::vector<Position> positions_;
  char blank_ = DefaultBlank;
  bool saveLiterals_ = true;
  bool reverse_ = false;
  std::string oldValue_;  // the edit text when the edit got the focus
};

class TMaskEdit : public TCustomMaskEdit {
  RTL_DECLARE_CLASS(TMaskEdit, TCustomMaskEdit)
public:
  explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
};

namespace MaskUnit {
void Initialize();
void Finalize();
}  // namespace MaskUnit
