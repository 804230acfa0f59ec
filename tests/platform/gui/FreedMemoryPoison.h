#pragma once
// Makes a read of freed memory fail every time in the test that looks for one.
//
// While a FreedMemoryPoison lives, every block the program frees through operator delete is
// overwritten with a fixed byte (0xA5) and kept from reuse until the guard ends. Code that
// reads an object after it was freed then finds pointers that point nowhere and fails at once,
// instead of reading the old contents or a new object the allocator put in the same place
// (which makes such a fault show only now and then). A program that links this helper has its
// global operator delete replaced; while no guard lives it frees exactly as the library's does.
namespace guitest {

class FreedMemoryPoison {
public:
  FreedMemoryPoison();
  ~FreedMemoryPoison();
  FreedMemoryPoison(const FreedMemoryPoison&) = delete;
  FreedMemoryPoison& operator=(const FreedMemoryPoison&) = delete;
};

}  // namespace guitest
