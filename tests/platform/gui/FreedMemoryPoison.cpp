// The operator delete that poisons what it frees while a FreedMemoryPoison lives.
#include "platform/gui/FreedMemoryPoison.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<int> poisoning{0};
constexpr int poisonByte = 0xA5;

void release(void* APointer) noexcept {
  if (!APointer) return;
  if (poisoning.load(std::memory_order_relaxed) > 0) std::memset(APointer, poisonByte, malloc_usable_size(APointer));
  std::free(APointer);
}
}  // namespace

namespace guitest {
FreedMemoryPoison::FreedMemoryPoison() { poisoning.fetch_add(1); }
FreedMemoryPoison::~FreedMemoryPoison() { poisoning.fetch_sub(1); }
}  // namespace guitest

// The library's operator new takes its blocks from malloc: they go back to free.
void operator delete(void* APointer) noexcept { release(APointer); }
void operator delete(void* APointer, std::size_t) noexcept { release(APointer); }
void operator delete[](void* APointer) noexcept { release(APointer); }
void operator delete[](void* APointer, std::size_t) noexcept { release(APointer); }
