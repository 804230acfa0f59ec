// A program ended in the middle of a save, as a user ends one from the system: it saves the
// file named by its first argument, and while writing, with part of the new content written,
// it writes its process id into the file named by its second argument, sets the event named
// by its third and waits there until it is ended.
//
//   ended_save <target> <id file> <event name>
#include <windows.h>

#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Startup.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  InitializeUnits({&RtlUnits()});
  const std::string idFile = argv[2], event = argv[3];
  SaveFileWhole(argv[1], [&](TStream* Stream) {
    const char text[] = "[Principal]\r\n";
    Stream->WriteBuffer(text, sizeof text - 1);
    const std::string id = std::to_string(GetCurrentProcessId());
    HANDLE f = CreateFileA(idFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(f, id.data(), static_cast<DWORD>(id.size()), &written, nullptr);
    CloseHandle(f);
    SetEvent(OpenEventA(EVENT_MODIFY_STATE, FALSE, event.c_str()));
    Sleep(INFINITE);
  });
  return 1;
}
