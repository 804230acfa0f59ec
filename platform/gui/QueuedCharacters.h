#pragma once
// Character messages taken from the thread's queue by the application's message loop.
#include <windows.h>

// Takes the next message from the thread's queue, as PeekMessageA(PM_REMOVE) does: a character
// message comes in the program's 8-bit form. Where that form loses the character (a letter the
// code page lacks, each half of an emoji), the character as the system gave it is kept for the
// window that handles the message (TakeQueuedWideCharacter).
bool PeekQueuedMessage(MSG& Msg);
// The character (one UTF-16 unit) that the character message being handled carried before its
// 8-bit form lost it, once, for the window the message was taken for; 0 for any other message.
WCHAR TakeQueuedWideCharacter(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
