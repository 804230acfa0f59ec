// The operator delete that poisons what it frees while a FreedMemoryPoison lives.
#include "platform/gui/FreedMemoryPoison.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int poisonByte = 0xA5;

std::atomic<int> poisoning{0};

// The blocks freed while poisoning are kept, poisoned, until the last guard ends: the
// allocator would otherwise hand a freed block straight to the next allocation of its size
// (often the object that replaces the one freed), and a stale pointer would read that live
// object instead of the poison. Each kept block carries the link to the next in its last
// bytes, so that the poison at its start stays whole.
std::atomic_flag keptLock = ATOMIC_FLAG_INIT;
void* kept = nullptr;

void** linkOf(void* ABlock) {
  return reinterpret_cast<void**>(static_cast<char*>(ABlock) + malloc_usable_size(ABlock) - sizeof(void*));
}

class KeptLock {
public:
  KeptLock() {
    while (keptLock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~KeptLock() { keptLock.clear(std::memory_order_release); }
};

void release(void* APointer) noexcept {
  if (!APointer) return;
  if (poisoning.load(std::memory_order_relaxed) == 0) {
    std::free(APointer);
    return;
  }
  std::memset(APointer, poisonByte, malloc_usable_size(APointer));
  KeptLock lock;
  *linkOf(APointer) = kept;
  kept = APointer;
}

void freeKept() {
  void* list;
  {
    KeptLock lock;
    list = kept;
    kept = nullptr;
  }
  while (list) {
    void* next = *linkOf(list);
    std::free(list);
    list = next;
  }
}

}  // namespace

namespace guitest {
FreedMemoryPoison::FreedMemoryPoison() { poisoning.fetch_add(1); }
FreedMemoryPoison::~FreedMemoryPoison() {
  if (poisoning.fetch_sub(1) == 1) freeKept();
}
}  // namespace guitest

// The library's operator new takes its blocks from malloc: they go back to free.
void operator delete(void* APointer) noexcept { release(APointer); }
void operator delete(void* APointer, std::size_t) noexcept { release(APointer); }
void operator delete[](void* APointer) noexcept { release(APointer); }
void operator delete[](void* APointer, std::size_t) noexcept { release(APointer); }
