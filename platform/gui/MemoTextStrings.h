#pragma once
// The lines of a memo that keeps them itself (TCustomMemo::SetDrawsOwnLines): read and written in
// the memo's own text, with or without a window. An edit of the lines leaves the caret after it,
// as the edit control does; an update draws and tells of its changes once, at its end. A memo
// over another window class derives its own list from it (a rich edit writes its files as RTF).
#include <string>

#include "platform/rtl/Classes.h"

class TCustomMemo;
class MemoText;
class MemoTextView;

class TMemoTextStrings : public TStrings {
  RTL_DECLARE_CLASS(TMemoTextStrings, TStrings)
public:
  TMemoTextStrings(TCustomMemo* Memo, MemoTextView* View) : memo_(Memo), view_(View) {}

  std::string Get(Integer Index) const override;
  Integer GetCount() const override;
  void Put(Integer Index, const std::string& S) override;
  void Insert(Integer Index, const std::string& S) override;
  void Delete(Integer Index) override;
  void Clear() override;
  void SetTextStr(const std::string& Value) override;
  std::string GetTextStr() const override;

protected:
  void SetUpdateState(bool Updating) override;
  // The memo's text as it holds it: lines joined by CR LF, without a break after the last.
  const MemoText& text() const;

  TCustomMemo* memo_;
  MemoTextView* view_;
};
