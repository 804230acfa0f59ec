// A program that shows one window, titled by its first argument, until it is ended, and does
// not wait at the start gate: wine-run starts it only once its helper found the desktop ready.
#include <windows.h>

int main(int argc, char** argv) {
  const char* title = argc > 1 ? argv[1] : "plain window";
  HWND window = CreateWindowExA(0, "STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!window) return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
