// A picture's pixels: 32 bits each, 0xFFRRGGBB, rows one after the other without padding (the
// layout a desktop toolkit can paint from without copying).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zamiro {

class Bitmap {
 public:
  // A 0x0 bitmap.
  Bitmap() = default;

  // Replaces the pixels by width x height white ones; false (and 0x0) when that much memory
  // is not to be had or a side is not positive.
  bool Allocate(int width, int height);
  void Clear();

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsNull() const { return pixels_.empty(); }
  ptrdiff_t BytesPerLine() const { return static_cast<ptrdiff_t>(width_) * 4; }

  const uint32_t* Bits() const { return pixels_.data(); }
  const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  // Writable rows: each call counts as a change (see Revision).
  uint32_t* MutableRow(int y) {
    ++revision_;
    return pixels_.data() + static_cast<size_t>(y) * width_;
  }
  // Grows whenever writable pixels are handed out, so a reader can tell that nothing could
  // have changed.
  uint64_t Revision() const { return revision_; }

  bool operator==(const Bitmap& o) const {
    return width_ == o.width_ && height_ == o.height_ && pixels_ == o.pixels_;
  }
  bool operator!=(const Bitmap& o) const { return !(*this == o); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  uint64_t revision_ = 0;
};

// A colour of the canvas (0x00BBGGRR, red in the low byte) as a pixel, and back.
constexpr uint32_t PixelOfColour(uint32_t colour) {
  return 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}
constexpr uint32_t ColourOfPixel(uint32_t pixel) {
  return (pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16;
}

}  // namespace zamiro
