// The system facts of the WebAssembly build (the page in a browser, zamiro-run.js in Node.js).
#include <emscripten/heap.h>
#include <emscripten/stack.h>
#include <unistd.h>

#include <new>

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
// enlarge: Chromium gives a worker about half a megabyte. The nesting guard watches the thread's
// own (visible) stack instead, where each frame of the interpreter's recursion takes some extra
// room (NestingPad) so that the visible stack grows at least as fast as the engine's. Measured in
// Chromium, nesting may then use this much of the visible stack: a recursion through a
// function's arguments, a `make`, a command, a loop or an `if` reaches 600 to 1,800 levels and
// nested blocks about 2,300, each at about four fifths or less of the depth that exhausts the
// engine's stack (functions called in op's value take no frames). The guard keeps its usual
// 512 KB in reserve below it.
constexpr size_t kNestingBytes = size_t{360} << 10;
constexpr size_t kGuardReserve = size_t{512} << 10;

}  // namespace

// Calls are bounded by the guard on the visible stack long before this.
int32_t NestedCallBound() {
  return 8192;
}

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

void* AllocateLargeBlock(size_t bytes) {
  return ::operator new(bytes);
}

void ReleaseLargeBlock(void* block, size_t) {
  ::operator delete(block);
}

}  // namespace zamiro
