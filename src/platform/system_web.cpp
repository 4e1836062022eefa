// The system facts of the WebAssembly build (the page in a browser, zamiro-run.js in Node.js).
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

namespace {

// WebAssembly keeps its frames on the engine's own stack, which a program can neither see nor
// enlarge: a browser's worker holds about a megabyte. Measured in Chromium, the engine's stack
// ran out at about 400 nested calls, 650 nested blocks and 1,200 nested subscripts, while the
// thread's own (visible) stack, which the nesting guard watches, grows by as little as 48 bytes
// for each nested block. So nesting may use only this much of the visible stack: about 100
// nested calls, 340 nested blocks, 125 nested parentheses or 50 nested subscripts, each well
// inside what the engine holds. The guard keeps its usual 512 KB in reserve below it.
constexpr size_t kNestingBytes = size_t{16} << 10;
constexpr size_t kGuardReserve = size_t{512} << 10;

}  // namespace

size_t InterpreterStackBytes() {
  return size_t{4} << 20;
}

// The range the nesting guard watches: the top of the thread's stack, as much as nesting may
// use, and the guard's reserve.
StackRange CurrentThreadStack() {
  const uintptr_t base = emscripten_stack_get_base();
  const uintptr_t end = emscripten_stack_get_end();
  const size_t wanted = kNestingBytes + kGuardReserve;
  StackRange r;
  r.low = base - end > wanted ? base - wanted : end;
  r.size = base - r.low;
  return r;
}

void AdviseHugePages(uintptr_t, uintptr_t) {}

}  // namespace zamiro
