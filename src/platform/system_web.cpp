// The system facts of the WebAssembly build (browser and Node.js).
#include <emscripten/heap.h>
#include <emscripten/stack.h>
#include <unistd.h>

#include "platform/system.h"

namespace zamiro {

size_t AvailableMemoryBytes() {
  // What the module's memory may still grow by; freed blocks inside it come on top.
  const size_t max = emscripten_get_heap_max();
  const auto used = reinterpret_cast<uintptr_t>(sbrk(0));
  return used < max ? max - used : 0;
}

StackRange CurrentThreadStack() {
  StackRange r;
  r.low = emscripten_stack_get_end();
  r.size = emscripten_stack_get_base() - r.low;
  return r;
}

void AdviseHugePages(uintptr_t, uintptr_t) {}

}  // namespace zamiro
