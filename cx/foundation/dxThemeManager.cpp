/*
 * Opens theme handles on first request, keeps them in themeData and discards them when Windows
 * reports a theme change. A request passes dxCanUseThemes, then dxGetThemeHandle answers from the
 * cache or opens the class and stores the handle with its class list. WM_THEMECHANGED goes from
 * receiverWindowProc through WndProc to themeChanged, which empties the cache, refreshes
 * dxThemesActive and then calls the notificators. dxThemeManagerInitialize must run before
 * notificators are created, since one created earlier is not listed.
 */
#include "cx/foundation/dxThemeManager.h"

#include <memory>
#include <string>

#include "platform/gui/FormsApplication.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UnitPtr.h"

bool dxThemesActive = false;

namespace {

// Indexed by the numeric value of TdxThemeClassIndex, so the order must match the enumeration:
// totScrollBar is 11 and finds L"ScrollBar" at position 11.
const WCHAR* const kDefaultClassNames[dxThemeClassCount] = {
    L"Button", L"Clock", L"ComboBox", L"Edit", L"ExplorerBar", L"Header", L"ListView", L"Menu",
    L"Page", L"Progress", L"Rebar", L"ScrollBar", L"Spin", L"StartPanel", L"Status", L"Tab",
    L"TaskBand", L"TaskBar", L"ToolBar", L"ToolTip", L"TrackBar", L"TrayNotify", L"TreeView", L"Window",
};

// A class list kept as 16-bit characters with its terminating zero (empty: no list).
using WideText = std::vector<WCHAR>;

// An open handle has a non-empty list beside it. A list without a handle means that
// dxCloseAllThemeHandles closed the class; a request that names no list reopens it with this one.
struct TdxThemeData {
  TdxTheme Handle = nullptr;
  WideText ClassList;
};

TdxThemeData themeData[dxThemeClassCount];
// Made when the unit starts with the theme library, freed when it ends. The list names the
// live notificators; each takes itself out when it goes.
UnitPtr<std::vector<TdxThemeChangedNotificator*>> notificators;
UnitPtr<TdxThemeChangedEventReceiver> receiver;

WideText toWideText(LPCWSTR text) {
  WideText result;
  if (text == nullptr) return result;
  for (const WCHAR* p = text; *p; ++p) result.push_back(*p);
  result.push_back(0);
  return result;
}

// The text as upper-case ANSI, the form in which two class lists are compared.
std::string upperAnsi(LPCWSTR text) {
  if (text == nullptr || *text == 0) return std::string();
  // The length counts the terminating zero, so "Edit" gives 5 and the string is cut to 4 below; 0
  // means the conversion failed, 1 that there is no text.
  int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, s.data(), n, nullptr, nullptr);
  s.resize(static_cast<size_t>(n - 1));
  CharUpperBuffA(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

LPCWSTR wideTextPtr(const WideText& w) { return w.empty() ? nullptr : w.data(); }

// The theme-change steps shared by the window procedure and the message-map handler.
void themeChanged(HWND window, TMessage& message) {
  // The cached handles belong to the theme being replaced, so they go first. The flag is refreshed
  // before the notificators run, so a handler that asks for a handle already gets the new state.
  dxCloseAllThemeHandles();
  DefWindowProcA(window, message.Msg, message.WParam, message.LParam);
  dxThemesActive = dxIsThemeActive() != FALSE;
  message.Result = 0;
  // By index: a handler may create or free notificators while the list is walked.
  for (size_t i = 0; notificators != nullptr && i < notificators->size(); ++i) {
    TdxThemeChangedNotificator* n = (*notificators)[i];
    if (n->OnThemeChanged().Assigned()) n->OnThemeChanged()();
  }
}

const char kReceiverWindowClass[] = "TdxThemeChangedEventReceiverWindow";

// Hands the exception being handled to the application's handler; nothing leaves. Called only
// inside a catch block.
void reportToApplication() {
  try {
    if (Application) Application->HandleException(nullptr);
  } catch (...) {
  }
}

LRESULT CALLBACK receiverWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null while CreateWindowExA is still sending its creation messages, and again once the
  // destructor has cleared it; such messages get default handling.
  auto* owner = reinterpret_cast<TdxThemeChangedEventReceiver*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (owner == nullptr) return DefWindowProcA(window, msg, wParam, lParam);
  TMessage message;
  message.Msg = msg;
  message.WParam = wParam;
  message.LParam = lParam;
  owner->WndProc(message);
  return message.Result;
}

void registerReceiverWindowClass() {
  WNDCLASSA wc{};
  if (GetClassInfoA(GetModuleHandleA(nullptr), kReceiverWindowClass, &wc)) return;
  wc.lpfnWndProc = receiverWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kReceiverWindowClass;
  RegisterClassA(&wc);
}

}  // namespace

const WCHAR* dxThemeClassName(TdxThemeClassIndex AClass) { return kDefaultClassNames[AClass]; }

bool dxCanUseThemes(TdxThemeClasses AClasses) {
  if (!dxThemesActive || !dxIsThemeLibraryLoaded()) return false;
  // Asking about classes also opens them, and those that succeed stay cached. dxGetThemeHandle
  // calls back with an empty set, which skips this check, so the recursion ends there.
  for (int i = 0; i < dxThemeClassCount; ++i)
    if (AClasses.Contains(TdxThemeClassIndex(i)) && dxGetThemeHandle(TdxThemeClassIndex(i)) == nullptr)
      return false;
  return true;
}

TdxTheme dxGetThemeHandle(TdxThemeClassIndex AClass, LPCWSTR AClassList) {
  if (!dxCanUseThemes()) return nullptr;
  TdxThemeData& data = themeData[AClass];
  if (data.Handle != nullptr) {
    if (AClassList == nullptr) return data.Handle;
    // With "Button" cached, a request for "BUTTON" returns the same handle, while "Edit" closes it
    // and opens another, so a caller must not go on using the earlier one.
    if (upperAnsi(AClassList) == upperAnsi(wideTextPtr(data.ClassList))) return data.Handle;
    dxCloseThemeHandle(AClass);
  }
  WideText list;
  if (AClassList != nullptr)
    list = toWideText(AClassList);
  else if (!data.ClassList.empty())
    list = data.ClassList;
  else
    list = toWideText(kDefaultClassNames[AClass]);
  TdxTheme handle = dxOpenThemeData(nullptr, wideTextPtr(list));
  if (handle != nullptr) {
    data.Handle = handle;
    data.ClassList = std::move(list);
  } else {
    // Forgetting the list lets the next request without one fall back to the default class name
    // instead of repeating the list that failed.
    data.ClassList.clear();
  }
  return handle;
}

HRESULT dxCloseThemeHandle(TdxThemeClassIndex AClass) {
  if (!dxCanUseThemes()) return S_FALSE;
  TdxThemeData& data = themeData[AClass];
  if (data.Handle == nullptr) return S_OK;
  HRESULT result = dxCloseThemeData(data.Handle);
  data.Handle = nullptr;
  // Unlike dxCloseAllThemeHandles, this drops the list too, so the next request without one opens
  // the default class name.
  data.ClassList.clear();
  return result;
}

// Does not ask dxCanUseThemes, because it must also close handles when dxThemesActive is already
// false, as in dxThemeManagerFinalize once the receiver is gone.
void dxCloseAllThemeHandles() {
  for (TdxThemeData& data : themeData)
    if (data.Handle != nullptr) {
      dxCloseThemeData(data.Handle);
      data.Handle = nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// TdxThemeChangedNotificator

RTL_IMPLEMENT_CLASS(TdxThemeChangedNotificator)

TdxThemeChangedNotificator::TdxThemeChangedNotificator() {
  if (dxIsThemeLibraryLoaded() && notificators != nullptr) notificators->push_back(this);
}

TdxThemeChangedNotificator::~TdxThemeChangedNotificator() {
  // A notificator may outlive the list, which dxThemeManagerFinalize frees.
  if (notificators == nullptr) return;
  for (auto it = notificators->begin(); it != notificators->end(); ++it)
    if (*it == this) {
      notificators->erase(it);
      break;
    }
}

// ---------------------------------------------------------------------------------------
// TdxThemeChangedEventReceiver

RTL_BEGIN_CLASS(TdxThemeChangedEventReceiver)
  b.Message(WM_THEMECHANGED, &TdxThemeChangedEventReceiver::HandleThemeChanged);
RTL_END_CLASS

TdxThemeChangedEventReceiver::TdxThemeChangedEventReceiver() {
  registerReceiverWindowClass();
  // A top-level window that is never shown: broadcasts such as WM_THEMECHANGED reach top-level
  // windows but not message-only ones.
  FWindowHandle = CreateWindowExA(WS_EX_TOOLWINDOW, kReceiverWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
  if (FWindowHandle) SetWindowLongPtrA(FWindowHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TdxThemeChangedEventReceiver::~TdxThemeChangedEventReceiver() {
  dxThemesActive = false;
  if (FWindowHandle) {
    // Cleared before the window goes, so that the messages DestroyWindow sends do not reach this
    // object.
    SetWindowLongPtrA(FWindowHandle, GWLP_USERDATA, 0);
    DestroyWindow(FWindowHandle);
  }
}

void TdxThemeChangedEventReceiver::WndProc(TMessage& Message) {
  if (Message.Msg != WM_THEMECHANGED) {
    Message.Result = DefWindowProcA(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // No exception may leave a window procedure: the application's handler reports it, and
  // the message returns normally.
  try {
    themeChanged(FWindowHandle, Message);
  } catch (...) {
    reportToApplication();
  }
}

void TdxThemeChangedEventReceiver::HandleThemeChanged(TMessage& Message) { themeChanged(FWindowHandle, Message); }

TdxThemeChangedEventReceiver* themeChangedEventReceiver() { return receiver.get(); }

// ---------------------------------------------------------------------------------------
// Unit start and end

void dxThemeManagerInitialize() {
  if (!dxIsThemeLibraryLoaded()) return;
  dxThemesActive = dxIsThemeActive() != FALSE;
  if (receiver == nullptr) receiver = std::make_unique<TdxThemeChangedEventReceiver>();
  if (notificators == nullptr) notificators = std::make_unique<std::vector<TdxThemeChangedNotificator*>>();
}

void dxThemeManagerFinalize() {
  if (dxIsThemeLibraryLoaded()) {
    // The receiver goes first, so no theme change can arrive while the handles and the list are
    // taken down.
    receiver.reset();
    dxCloseAllThemeHandles();
    notificators.reset();
  }
  // Also drops the remembered class lists, so a later start begins with the default names.
  for (TdxThemeData& data : themeData) data = TdxThemeData();
  dxThemesActive = false;
}

namespace dxThemeManagerUnit {
void Initialize() { dxThemeManagerInitialize(); }
void Finalize() { dxThemeManagerFinalize(); }
}  // namespace dxThemeManagerUnit
