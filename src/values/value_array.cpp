/*
 * Gives ValueArray its own memory: Allocate takes raw malloc blocks, assignment keeps zero or one
 * element in place, and resize moves the elements to a larger block.
 */
#include "values/value_array.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace zamiro {

Complex* ValueArray::Allocate(size_t count) {
  // size_ and capacity_ are 32-bit, so larger counts cannot be recorded.
  if (count > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  void* p = std::malloc(count * sizeof(Complex));
  if (p == nullptr) throw std::bad_alloc();
  return static_cast<Complex*>(p);
}

ValueArray& ValueArray::operator=(const ValueArray& other) {
  if (this == &other) return *this;
  if (other.size_ <= 1) {
    AssignOne(other.size_ == 1 ? other[0] : Complex{});
    size_ = other.size_;
    return *this;
  }
  // Copied before the old memory is released, so a std::bad_alloc leaves this array as it was.
  Complex* copy = Allocate(other.size_);
  std::memcpy(copy, other.slot_.more, other.size_ * sizeof(Complex));
  ReleaseMemory();
  slot_.more = copy;
  capacity_ = other.size_;
  size_ = other.size_;
  return *this;
}

void ValueArray::resize(size_t count) {
  if (count > capacity()) {
    // Grown at least twofold, so that an array filled element by element is copied seldom.
    const size_t grown = std::max(count, 2 * capacity());
    Complex* bigger = Allocate(grown);
    for (size_t i = 0; i < size_; ++i) bigger[i] = (*this)[i];
    ReleaseMemory();
    slot_.more = bigger;
    capacity_ = static_cast<uint32_t>(grown);
  }
  // Zeroes only the new slots; shrinking keeps the capacity.
  for (size_t i = size_; i < count; ++i) (*this)[i] = Complex{};
  size_ = static_cast<uint32_t>(count);
}

}  // namespace zamiro
