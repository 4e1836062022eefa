// The elements of a variable. Most variables hold one element: it is kept in place, and only a
// larger array takes memory of its own (which then holds every element, the first too). A call
// makes a record for each parameter, so this keeps a call to one small allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "values/complex.h"

namespace zamiro {

class ValueArray {
 public:
  ValueArray() = default;
  ValueArray(const ValueArray& other) { *this = other; }
  ValueArray& operator=(const ValueArray& other);  // throws std::bad_alloc
  ~ValueArray() { ReleaseMemory(); }

  size_t size() const { return size_; }
  // How many elements fit without new memory.
  size_t capacity() const { return capacity_ != 0 ? capacity_ : 1; }
  Complex& operator[](size_t i) { return capacity_ != 0 ? slot_.more[i] : slot_.first; }
  const Complex& operator[](size_t i) const { return capacity_ != 0 ? slot_.more[i] : slot_.first; }

  // New elements are zero. Throws std::bad_alloc, leaving the array as it was.
  void resize(size_t count);
  // One element, in place: memory of its own is given back.
  void AssignOne(Complex value) {
    ReleaseMemory();
    size_ = 1;
    slot_.first = value;
  }

 private:
  static Complex* Allocate(size_t count);
  void ReleaseMemory() {
    if (capacity_ != 0) std::free(slot_.more);
    capacity_ = 0;
  }

  // The one element in place, or the memory that holds every element (the first too): a call
  // makes a record for each parameter, and this keeps one within a small allocation.
  union Slot {
    Slot() : first() {}
    Complex first;
    Complex* more;
  } slot_;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;  // of slot_.more; 0 while the element is in place
};

}  // namespace zamiro
