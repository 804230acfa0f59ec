// Clipbrd: the clipboard object.
#include "platform/gui/Clipbrd.h"

#include <memory>
#include <cstring>
#include "platform/rtl/Scoped.h"
#include "platform/rtl/UnitPtr.h"

// Wraps the Windows clipboard in one shared object. Most operations run between a counted Open and
// Close: the first Open makes a window and opens the clipboard for it, inner calls only change
// openRefCount_, and the last Close gives both up. Writers call adding() inside that opening
// before they hand over data, so the old content goes once per opening. Text and components are
// written through SetBuffer, graphics through putGraphic, and AssignTo reads graphics back.
// Initialize must run before CF_PICTURE and CF_COMPONENT hold usable format numbers.
Word CF_PICTURE = 0;
Word CF_COMPONENT = 0;

namespace {

UnitPtr<TClipboard> clipboard;

}  // namespace

// Openings still counted are closed here, so the clipboard does not stay locked for other programs
// and the window goes too.
TClipboard::~TClipboard() {
  while (openRefCount_ > 0) Close();
}

void TClipboard::Open() {
  if (openRefCount_ == 0) {
    // The clipboard needs an owner window: after EmptyClipboard under a null window,
    // SetClipboardData fails.
    window_ = AllocateHWnd(TWndMethod());
    // Another program may hold the clipboard for a moment.
    bool opened = false;
    // Ten tries with a pause of 10 ms after each failure, so a clipboard that stays busy costs
    // about 100 ms before the exception.
    for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
      opened = OpenClipboard(window_) != FALSE;
      if (!opened) Sleep(10);
    }
    if (!opened) {
      DeallocateHWnd(window_);
      window_ = nullptr;
      throw Exception("Cannot open clipboard");
    }
    emptied_ = false;
  }
  // Counted only after success: when Open throws, the count is still 0 and no Close is due.
  ++openRefCount_;
}

void TClipboard::Close() {
  // A Close without a matching Open does nothing, so the count never goes below zero.
  if (openRefCount_ == 0) return;
  if (--openRefCount_ == 0) {
    CloseClipboard();
    if (window_) DeallocateHWnd(window_);
    window_ = nullptr;
  }
}

void TClipboard::adding() {
  // The first data added while the clipboard is open replaces what it held.
  if (openRefCount_ != 0 && !emptied_) {
    // Clear opens and closes again, which here only moves the count from n to n + 1 and back, as
    // the callers of adding() already hold an opening.
    Clear();
    emptied_ = true;
  }
}

void TClipboard::Clear() {
  Open();
  EmptyClipboard();
  Close();
}

bool TClipboard::HasFormat(Word Format) {
  if (IsClipboardFormatAvailable(Format)) return true;
  if (Format != CF_PICTURE) return false;
  // CF_PICTURE itself is not on the clipboard, so each format present is offered to TPicture until
  // one is supported.
  Open();
  bool found = false;
  for (UINT f = EnumClipboardFormats(0); f && !found; f = EnumClipboardFormats(f))
    found = TPicture::SupportsClipboardFormat(static_cast<Word>(f));
  Close();
  return found;
}

Integer TClipboard::FormatCount() { return CountClipboardFormats(); }

Word TClipboard::Formats(Integer Index) {
  Open();
  UINT format = 0;
  Integer i = 0;
  for (format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format), ++i)
    if (i == Index) break;
  Close();
  // A negative Index matches no i, so the loop runs to its end and format is 0, as it is for an
  // Index past the last format. The throw comes after Close, so the opening is not left behind.
  if (Index < 0 || !format) throw EListError(Format("List index out of bounds (%d)", Index));
  return static_cast<Word>(format);
}

THandle TClipboard::GetAsHandle(Word Format) {
  // Inside a caller's own Open, the Close below only lowers the count, and the clipboard stays
  // open while the handle is used.
  Open();
  HANDLE h = GetClipboardData(Format);
  Close();
  return reinterpret_cast<THandle>(h);
}

void TClipboard::SetAsHandle(Word Format, THandle Value) {
  Open();
  {
    ScopeExit atEnd([&] { Close(); });
    adding();
    SetClipboardData(Format, reinterpret_cast<HANDLE>(Value));
  }
}

void TClipboard::SetBuffer(Word Format, const void* Buffer, Integer Size) {
  Open();
  {
    ScopeExit atEnd([&] { Close(); });
    adding();
    // At least one byte is asked for, as a movable block of size 0 has no memory to lock.
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<SIZE_T>(std::max(Size, 1)));
    if (!data) throw EOutOfMemory("Out of memory for the clipboard");
    void* p = GlobalLock(data);
    if (Size > 0) std::memcpy(p, Buffer, static_cast<size_t>(Size));
    GlobalUnlock(data);
    SetLastError(ERROR_SUCCESS);
    if (!SetClipboardData(Format, data)) {
      // The failure's code, before freeing the data can replace it.
      const DWORD error = GetLastError();
      // The clipboard owns the block only after SetClipboardData succeeds, so it is freed on
      // failure alone.
      GlobalFree(data);
      RaiseOSError("SetClipboardData", error);
    }
  }
}

std::string TClipboard::AsText() {
  std::string result;
  Open();
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      SIZE_T size = GlobalSize(data);
      // The length is bounded by the block's size, so text without a terminating NUL is not read
      // past its end.
      result.assign(p, strnlen(p, size));
      GlobalUnlock(data);
    }
  }
  Close();
  return result;
}

void TClipboard::SetAsText(const std::string& Value) {
  // The extra 1 takes in the NUL that CF_TEXT ends with, so an empty string still stores one byte.
  SetBuffer(CF_TEXT, Value.c_str(), static_cast<Integer>(Value.size()) + 1);
}

Integer TClipboard::GetTextBuf(char* Buffer, Integer BufSize) {
  if (!Buffer || BufSize <= 0) return 0;
  std::string text = AsText();
  // One byte is kept for the NUL: "hello" with a BufSize of 4 gives n = min(5, 3) = 3, so the
  // buffer holds "hel" and 3 is returned.
  Integer n = std::min<Integer>(static_cast<Integer>(text.size()), BufSize - 1);
  std::memcpy(Buffer, text.data(), static_cast<size_t>(n));
  Buffer[n] = '\0';
  return n;
}

void TClipboard::SetTextBuf(const char* Buffer) { SetAsText(Buffer ? Buffer : ""); }

void TClipboard::SetComponent(TComponent* Component) {
  TMemoryStream stream;
  stream.WriteComponent(Component);
  SetBuffer(CF_COMPONENT, stream.Memory(), static_cast<Integer>(stream.Size()));
}

TComponent* TClipboard::GetComponent(TComponent* Owner, TComponent* Parent) {
  TMemoryStream stream;
  Open();
  {
    ScopeExit atEnd([&] { Close(); });
    if (HANDLE data = GetClipboardData(CF_COMPONENT)) {
      if (const void* p = GlobalLock(data)) {
        stream.WriteBuffer(p, static_cast<Integer>(GlobalSize(data)));
        GlobalUnlock(data);
      }
    }
  }
  if (stream.Size() == 0) return nullptr;
  stream.SetPosition(0);
  // The component is built from the private copy after the clipboard is closed, so its loading
  // does not hold up other programs.
  TComponent* component = stream.ReadComponent(nullptr);
  if (Owner && component->Owner() != Owner) Owner->InsertComponent(component);
  if (Parent) component->SetParentComponent(Parent);
  return component;
}

void TClipboard::putGraphic(const std::function<void(Word&, THandle&, HPALETTE&)>& Save) {
  Word format = 0;
  THandle data = 0;
  HPALETTE palette = nullptr;
  Open();
  {
    ScopeExit atEnd([&] { Close(); });
    adding();
    Save(format, data, palette);
    SetClipboardData(format, reinterpret_cast<HANDLE>(data));
    if (palette) SetClipboardData(CF_PALETTE, palette);
  }
}

void TClipboard::Assign(TPersistent* Source) {
  if (auto* picture = dynamic_cast<TPicture*>(Source)) {
    putGraphic([picture](Word& f, THandle& d, HPALETTE& p) { picture->SaveToClipboardFormat(f, d, p); });
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    putGraphic([graphic](Word& f, THandle& d, HPALETTE& p) { graphic->SaveToClipboardFormat(f, d, p); });
    return;
  }
  TPersistent::Assign(Source);
}

void TClipboard::AssignTo(TPersistent* Dest) {
  auto loadFirstReadable = [this](const std::function<bool(Word)>& Accepts,
                                  const std::function<void(Word, THandle, HPALETTE)>& Load) {
    Open();
    ScopeExit close([this] { Close(); });
    // Formats are listed in the order in which they were put on the clipboard, and the first one
    // accepted wins, even if a later one would do too.
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) {
      if (!Accepts(static_cast<Word>(f))) continue;
      auto palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
      Load(static_cast<Word>(f), reinterpret_cast<THandle>(GetClipboardData(f)), palette);
      return;
    }
    throw EInvalidGraphic("Unsupported clipboard format");
  };
  if (auto* picture = dynamic_cast<TPicture*>(Dest)) {
    loadFirstReadable([](Word f) { return TPicture::SupportsClipboardFormat(f); },
                      [picture](Word f, THandle d, HPALETTE p) { picture->LoadFromClipboardFormat(f, d, p); });
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
    loadFirstReadable([](Word f) { return f == CF_BITMAP || f == CF_DIB; },
                      [bitmap](Word f, THandle d, HPALETTE p) { bitmap->LoadFromClipboardFormat(f, d, p); });
    return;
  }
  if (auto* metafile = dynamic_cast<TMetafile*>(Dest)) {
    loadFirstReadable([](Word f) { return f == CF_ENHMETAFILE || f == CF_METAFILEPICT; },
                      [metafile](Word f, THandle d, HPALETTE p) { metafile->LoadFromClipboardFormat(f, d, p); });
    return;
  }
  TPersistent::AssignTo(Dest);
}

TClipboard* Clipboard() {
  if (!clipboard) clipboard = std::make_unique<TClipboard>();
  return clipboard.get();
}

TClipboard* SetClipboard(TClipboard* NewClipboard) {
  // The caller takes the old one over (and hands the new one to the unit).
  TClipboard* old = clipboard.release();
  clipboard.reset(NewClipboard);
  return old;
}

RTL_IMPLEMENT_CLASS(TClipboard)

namespace ClipbrdUnit {

void Initialize() {
  // Windows gives the same number to each program that registers the same name, which lets two
  // programs exchange components in this format.
  CF_PICTURE = static_cast<Word>(RegisterClipboardFormatA("TPicture"));
  CF_COMPONENT = static_cast<Word>(RegisterClipboardFormatA("TComponent"));
}

void Finalize() {
  clipboard.reset();
}

}  // namespace ClipbrdUnit
