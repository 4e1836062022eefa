/*
 * Linux and glibc answers to the system questions, with fallbacks elsewhere. Memory comes from
 * /proc/meminfo, the stack from the thread's attributes, and large blocks are aligned to 2 MB so
 * that huge pages can back them.
 */
#include "platform/system.h"

#include <cstdint>
#include <cstdio>
#include <new>

#if defined(__linux__) && defined(__GLIBC__)
#include <pthread.h>
#include <sys/mman.h>
#endif

namespace zamiro {

size_t AvailableMemoryBytes() {
#if defined(__linux__)
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (f == nullptr) return SIZE_MAX;
  char line[128];
  // Without a MemAvailable line the result stays near SIZE_MAX; starting from SIZE_MAX / 1024
  // keeps the final multiplication by 1024 from overflowing.
  size_t kb = SIZE_MAX / 1024;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    unsigned long long value = 0;
    if (std::sscanf(line, "MemAvailable: %llu kB", &value) == 1) {
      kb = static_cast<size_t>(value);
      break;
    }
  }
  std::fclose(f);
  return kb * 1024;
#else
  return SIZE_MAX;
#endif
}

StackRange CurrentThreadStack() {
  StackRange r;
#if defined(__linux__) && defined(__GLIBC__)
  pthread_attr_t attr;
  void* base = nullptr;
  size_t size = 0;
  // If the attributes cannot be read, base and size stay 0, and the result is {0, 0}.
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
  }
  r.low = reinterpret_cast<uintptr_t>(base);
  r.size = size;
#endif
  return r;
}

int32_t NestedCallBound() {
  return 0;
}

size_t InterpreterStackBytes() {
  // 1 KB for each level of calls: 2^20 calls. Only the part in use takes memory.
  return size_t{1} << 30;
}

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
}  // namespace

void* AllocateLargeBlock(size_t bytes) {
  if (bytes < kHugePage) return ::operator new(bytes);
  // The block is aligned to 2 MB so it can start on a huge page; a 4 MB request takes this path,
  // while a 1 MB one uses the plain new.
  void* block = ::operator new (bytes, std::align_val_t{kHugePage});
  const auto low = reinterpret_cast<uintptr_t>(block);
  AdviseHugePages(low, low + bytes);
  return block;
}

void ReleaseLargeBlock(void* block, size_t bytes) {
  // The same size picks the same threshold, so aligned storage is freed with the aligned delete it
  // needs.
  if (bytes < kHugePage) {
    ::operator delete(block);
  } else {
    ::operator delete (block, std::align_val_t{kHugePage});
  }
}

void AdviseHugePages(uintptr_t low, uintptr_t high) {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  if (high > low) madvise(reinterpret_cast<void*>(low), high - low, MADV_HUGEPAGE);
#else
  (void)low;
  (void)high;
#endif
}

}  // namespace zamiro
