// What the interpreter asks of the system it runs on, each behind a small function that
// another platform can replace; the fallbacks keep the interpreter working where a fact is
// unknown.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zamiro {

// The memory the system can still give without swapping; SIZE_MAX when unknown.
size_t AvailableMemoryBytes();

// The calling thread's stack: its lowest address and size; {0, 0} when unknown.
struct StackRange {
  uintptr_t low = 0;
  size_t size = 0;
};
StackRange CurrentThreadStack();

// The stack the interpreter's thread is created with; its size sets the bound on nesting.
size_t InterpreterStackBytes();

// How many procedure calls may nest; 0 where the stack alone bounds them.
int32_t NestedCallBound();

// Room that a frame of the interpreter's recursion takes on the visible stack where the engine
// keeps the frames themselves on a stack of its own, which the nesting guard cannot see
// (WebAssembly in a browser): the visible stack then grows at least as fast as the hidden one,
// and the guard stops a deep recursion of any kind before the hidden stack runs out. Nothing
// where the frames are on the visible stack.
// The room is sized by measurement: Bytes for a statement's, a block's or a primary's frame, more
// for a call's.
template <size_t Bytes = 56>
class NestingPad {
 public:
#ifdef __EMSCRIPTEN__
  // The address is given away, so that the whole room is kept however little of it is used.
  NestingPad() {
    __asm__ volatile("" : : "r"(bytes_) : "memory");
  }

 private:
  char bytes_[Bytes];
#else
  NestingPad() {}
#endif
};
// A call's frame and the caller's state it keeps.
using CallNestingPad = NestingPad<80>;
// Memory for a block of the interpreter's own stacks, which a deep recursion fills: large ones
// are backed by huge pages where the system has them, so that filling them takes few page
// faults. Throws std::bad_alloc; released with the same size.
void* AllocateLargeBlock(size_t bytes);
void ReleaseLargeBlock(void* block, size_t bytes);
// A hint that [low, high) is best backed by huge pages; ignored where there are none.
void AdviseHugePages(uintptr_t low, uintptr_t high);

}  // namespace zamiro
