#include "platform/bitmap.h"

#include <new>

namespace zamiro {

bool Bitmap::Allocate(int width, int height) {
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
  return true;
}

void Bitmap::Clear() {
  std::vector<uint32_t>().swap(pixels_);
  width_ = height_ = 0;
  ++revision_;
}

}  // namespace zamiro
