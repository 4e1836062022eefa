/*
 * Allocation, clearing and change tracking of a Bitmap's pixels. Each replacement of the pixels
 * raises the revision and marks every row changed. TakeChangedRows hands out the marked rows once,
 * then resets them to an empty range.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <new>

namespace zamiro {

bool Bitmap::Allocate(int width, int height) {
  // Cleared first, so a failed or refused allocation leaves the bitmap at 0x0.
  Clear();
  if (width <= 0 || height <= 0) return false;
  try {
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu);
  } catch (const std::bad_alloc&) {
    return false;
  }
  width_ = width;
  height_ = height;
  ++revision_;
  MarkAll();
  return true;
}

void Bitmap::Clear() {
  // Swapping with an empty vector releases the storage, which clear() alone would keep.
  std::vector<uint32_t>().swap(pixels_);
  width_ = height_ = 0;
  ++revision_;
  MarkAll();
}

void Bitmap::TakeChangedRows(int* top, int* bottom) {
  *top = std::max(changedTop_, 0);
  *bottom = std::min(changedBottom_, height_);
  if (*top >= *bottom) *top = *bottom = 0;
  // None until the next change: an empty range that any marked row widens.
  changedTop_ = height_;
  changedBottom_ = 0;
}

}  // namespace zamiro
