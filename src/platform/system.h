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

// A hint that [low, high) is best backed by huge pages; ignored where there are none.
void AdviseHugePages(uintptr_t low, uintptr_t high);

}  // namespace zamiro
