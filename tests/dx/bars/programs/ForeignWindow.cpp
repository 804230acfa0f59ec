// Another Windows program of the same desktop, for the tests of a form's floating bars: it
// puts a window of its own over part of the screen, then, when told, raises a window of the
// program under test the way it is told, as a task switcher or a program that brings another
// to the front does.
//
//   foreign_window <x> <y> <width> <height> <activate> <way> <window> <event prefix>
//
// activate: 1 shows its window active (the other program loses the activation), 0 shows it
// without taking the activation. way: foreground (SetForegroundWindow), top (SetWindowPos
// HWND_TOP), bringtotop (BringWindowToTop), show (ShowWindow SW_SHOW), shownormal (ShowWindow
// SW_SHOWNORMAL). window: the window to raise, in hexadecimal. It sets the event
// "<prefix>-covered" once its window is shown, raises the window when "<prefix>-raise" is set,
// then sets "<prefix>-raised", and ends when "<prefix>-quit" is set, its window destroyed.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Handles this thread's messages until Event is set.
void pumpUntilSet(HANDLE Event) {
  for (;;) {
    if (MsgWaitForMultipleObjects(1, &Event, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0) return;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

HANDLE event(const std::string& Name) { return CreateEventA(nullptr, TRUE, FALSE, Name.c_str()); }

LRESULT CALLBACK windowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(Window, &r);
    HBRUSH brush = CreateSolidBrush(RGB(0, 160, 0));
    FillRect(reinterpret_cast<HDC>(WParam), &r, brush);
    DeleteObject(brush);
    return 1;
  }
  return DefWindowProcA(Window, Message, WParam, LParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 9) return 2;
  const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  const bool activate = std::strcmp(argv[5], "1") == 0;
  const std::string way = argv[6];
  HWND target = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(argv[7], nullptr, 16)));
  const std::string prefix = argv[8];
  HANDLE covered = event(prefix + "-covered"), raise = event(prefix + "-raise"), raised = event(prefix + "-raised"),
         quit = event(prefix + "-quit");

  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "ForeignWindow";
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "ForeignWindow", "Outro programa", WS_POPUP, x, y, width, height, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
  ShowWindow(window, activate ? SW_SHOW : SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  SetEvent(covered);

  pumpUntilSet(raise);
  if (way == "foreground") SetForegroundWindow(target);
  else if (way == "top") SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  else if (way == "bringtotop") BringWindowToTop(target);
  else if (way == "show") ShowWindow(target, SW_SHOW);
  else if (way == "shownormal") ShowWindow(target, SW_SHOWNORMAL);
  else return 3;
  SetEvent(raised);

  pumpUntilSet(quit);
  DestroyWindow(window);
  return 0;
}
