#pragma once
// GdiGuards: GDI objects and device contexts bound to a scope, for drawing code that works
// with raw handles. Each guard does its clean-up once, however the scope ends (normally or
// through an exception), so a new return or a throwing call cannot leak a handle or leave
// a DC with an object selected that is about to be deleted.
//
//   GdiBrush brush(CreateSolidBrush(color));      // DeleteObject at the end
//   MemoryDC dc(target);                           // DeleteDC at the end
//   GdiSelection pen(dc, somePen);                 // the DC's former pen goes back at the end
//
// Guards are destroyed in the reverse order of their declaration: declare an object before
// the DC and the selection that use it, so that it is deselected first and deleted last.
#include <windows.h>

#include <utility>

// The owner of one GDI object (brush, pen, font, region, bitmap ...): DeleteObject when it
// goes, when another handle replaces it, or never once released. A null handle owns nothing.
template <class H> class GdiObject {
public:
  GdiObject() = default;
  explicit GdiObject(H Handle) : handle_(Handle) {}
  ~GdiObject() { Reset(); }
  GdiObject(GdiObject&& Other) noexcept : handle_(Other.Release()) {}
  GdiObject& operator=(GdiObject&& Other) noexcept {
    Reset(Other.Release());
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  H Handle() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Gives the handle up without deleting it: the caller owns it now.
  H Release() { return std::exchange(handle_, nullptr); }
  // Deletes the object held (unless it is Handle itself) and holds Handle instead.
  void Reset(H Handle = nullptr) {
    H old = std::exchange(handle_, Handle);
    if (old && old != Handle) DeleteObject(old);
  }

private:
  H handle_ = nullptr;
};

using GdiBrush = GdiObject<HBRUSH>;
using GdiPen = GdiObject<HPEN>;
using GdiFont = GdiObject<HFONT>;
using GdiRegion = GdiObject<HRGN>;
using GdiBitmap = GdiObject<HBITMAP>;

// Selects an object into a DC for the scope and selects the DC's former object of that kind
// back when the scope ends. A null object selects nothing. Regions are not selected this
// way: SelectObject copies a region into the clip, it hands no former region back.
class GdiSelection {
public:
  GdiSelection(HDC DC, HGDIOBJ Object) : dc_(DC) { Select(Object); }
  ~GdiSelection() {
    if (old_) SelectObject(dc_, old_);
  }
  GdiSelection(const GdiSelection&) = delete;
  GdiSelection& operator=(const GdiSelection&) = delete;

  // Selects another object of the same kind; the object that was there before the first
  // selection is still the one put back.
  void Select(HGDIOBJ Object) {
    if (!Object) return;
    HGDIOBJ previous = SelectObject(dc_, Object);
    if (!old_) old_ = previous;
  }

private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

// A memory DC compatible with another DC (the screen's when null): DeleteDC when it goes.
class MemoryDC {
public:
  explicit MemoryDC(HDC Compatible) : dc_(CreateCompatibleDC(Compatible)) {}
  ~MemoryDC() {
    if (dc_) DeleteDC(dc_);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC Handle() const { return dc_; }
  operator HDC() const { return dc_; }

private:
  HDC dc_;
};
