// Failed system calls are reported with the failing call's own error code and a text naming
// what failed, never with a code some earlier call left behind.
#include "TestFramework.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

#include <string>

namespace {

// What the runtime's own start leaves as the last error (an environment variable looked up
// and not found): the code a refused first window used to be reported with.
constexpr DWORD kStaleStartCode = ERROR_ENVVAR_NOT_FOUND;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(OSErrorReport, NamesWhatFailedAndGivesTheCallsOwnCode) {
  struct Case {
    DWORD Code;
    const char* Present;  // must be in the message
    const char* Absent;   // must not be ("" for nothing)
  };
  const Case cases[] = {
      {ERROR_ACCESS_DENIED, "Code: 5.", "no error code"},
      {ERROR_INVALID_WINDOW_HANDLE, "Code: 1400.", "no error code"},
      {ERROR_SUCCESS, "the system gave no error code", "Code:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    try {
      RaiseOSError("CreateWindowExA (a test window)", c.Code);
      ADD_FAILURE() << "no exception";
    } catch (const EOSError& e) {
      EXPECT_EQ(e.ErrorCode(), c.Code);
      EXPECT_TRUE(contains(e.Message(), "CreateWindowExA (a test window) failed")) << e.Message();
      EXPECT_TRUE(contains(e.Message(), c.Present)) << e.Message();
      if (*c.Absent) {
        EXPECT_FALSE(contains(e.Message(), c.Absent)) << e.Message();
      }
      if (c.Code) {
        EXPECT_TRUE(contains(e.Message(), SysErrorMessage(c.Code))) << e.Message();
      }
    }
  }
}

// Refuses every window this thread asks for, as the system does for a process that has no
// display driver: the creation fails without an error code of its own.
LRESULT CALLBACK refuseEveryWindow(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HCBT_CREATEWND) return 1;
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

TEST(OSErrorReport, ARefusedUtilityWindowIsNamedWithoutAStaleCode) {
  HHOOK hook = SetWindowsHookExA(WH_CBT, refuseEveryWindow, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  ScopeExit unhook([hook] { UnhookWindowsHookEx(hook); });
  SetLastError(kStaleStartCode);
  try {
    HWND wnd = AllocateHWnd(TWndMethod());
    DeallocateHWnd(wnd);
    ADD_FAILURE() << "the refused window was reported as made";
  } catch (const EOSError& e) {
    EXPECT_TRUE(contains(e.Message(), "CreateWindowExA (utility window) failed")) << e.Message();
    EXPECT_NE(e.ErrorCode(), kStaleStartCode) << e.Message();
    EXPECT_FALSE(contains(e.Message(), "Code: 203.")) << "a stale code was reported: " << e.Message();
  }
}

TEST(OSErrorReport, AFailedWriteKeepsItsOwnCodeForTheCaller) {
  const std::string path = GetTempDir() + "os-error-" + std::to_string(GetCurrentProcessId()) + ".txt";
  {
    TFileStream create(path, fmCreate);
    create.WriteBuffer("x", 1);
  }
  ScopeExit remove([&path] { DeleteFileA(path.c_str()); });
  TFileStream readOnly(path, fmOpenRead | fmShareDenyNone);
  SetLastError(kStaleStartCode);
  EXPECT_THROW(readOnly.WriteBuffer("y", 1), EWriteError);
  // The exception's making ran between the failed write and this point.
  EXPECT_EQ(readOnly.LastTransferError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
