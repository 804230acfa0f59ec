// Input given to the X server itself, as a user's pointer and keyboard give it: the place
// and the modifier keys that every X event reports afterwards. A test that only told Wine
// (SetCursorPos, whose warp reaches the X server later and from another connection; SendInput
// of Ctrl, which the X server never hears of) could see Wine take its word back at the next
// event the X server sends. Plain C++ with no X or Windows types, so that both host and
// Winelib code can include it. Every call is safe from any thread and returns once the
// server has done it; false when no X display can be opened. The screen as the server shows
// it can be read too: what a user sees, stacked as the server stacks the windows.
#pragma once

namespace xserver {

// Puts the X pointer at (X, Y) of the root window.
bool movePointer(int X, int Y);

// A left click at (X, Y) of the root window: the pointer goes there, the button goes down
// and up. It reaches the window the server shows there.
bool click(int X, int Y);

// The left button going down (Down) or up where the pointer is: a drag is a press, pointer
// moves and a release.
bool leftButton(bool Down);

enum class Modifier { Shift, Control, Alt };
// Presses (Down) or releases a modifier key.
bool modifierKey(Modifier Key, bool Down);

// Types Text on the keyboard, one key press and release a character, into the window that has
// the X server's focus: letters, digits, blanks and the ASCII signs the server's keyboard map
// holds (a capital with Shift). Esc is '\x1b', Tab '\t' and Return '\r'.
bool typeText(const char* Text);

// The colours the screen shows in the Width x Height rectangle at (X, Y) of the root window,
// row by row, each as 0xRRGGBB, into Rgb (Width * Height values).
bool screenPixels(int X, int Y, int Width, int Height, unsigned* Rgb);

// The pointer's shape as the server shows it now, as a number that differs between shapes:
// a hash of its image. 0 when it cannot be read.
unsigned long long pointerShape();

// Where the server stacks the X window Id among the root window's children: 0 for the
// bottom one, counting up. A window a window manager framed has its frame's place. -1 when
// the window is gone or no X display can be opened.
int stackingPlace(unsigned long Id);

// Whether the server shows the X window Id: mapped, with every window it lies in.
bool isViewable(unsigned long Id);

// The X window that holds the keyboard focus: 0 for none, 1 for the window under the pointer.
unsigned long inputFocus();

// A point of the title bar a window manager put above the X window Id, some way in from its left
// end, in root coordinates; false where no frame has a title bar above it.
bool titleBarPoint(unsigned long Id, int& X, int& Y);

}  // namespace xserver
