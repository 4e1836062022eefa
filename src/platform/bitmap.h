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
  // Writable rows: each call counts as a change (see Revision) of row y (see TakeChangedRows).
  uint32_t* MutableRow(int y) {
    ++revision_;
    MarkRows(y, y + 1);
    return pixels_.data() + static_cast<size_t>(y) * width_;
  }
  // All the pixels, writable, for a writer that changes only rows top to bottom - 1 (within
  // the bitmap).
  uint32_t* MutablePixels(int top, int bottom) {
    ++revision_;
    MarkRows(top, bottom);
    return pixels_.data();
  }
  // Grows whenever writable pixels are handed out, so a reader can tell that nothing could
  // have changed.
  uint64_t Revision() const { return revision_; }
  // The rows that may have changed since the last call (top to bottom - 1; none when top ==
  // bottom), for a reader that keeps a copy of the pixels up to date; all of them after
  // Allocate and Clear.
  void TakeChangedRows(int* top, int* bottom);

  bool operator==(const Bitmap& o) const {
    return width_ == o.width_ && height_ == o.height_ && pixels_ == o.pixels_;
  }
  bool operator!=(const Bitmap& o) const { return !(*this == o); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  uint64_t revision_ = 0;
  int changedTop_ = 0;  // the rows TakeChangedRows gives next
  int changedBottom_ = 0;

  void MarkRows(int top, int bottom) {
    if (top < changedTop_) changedTop_ = top;
    if (bottom > changedBottom_) changedBottom_ = bottom;
  }
  void MarkAll() {
    changedTop_ = 0;
    changedBottom_ = height_;
  }
};

// A colour of the canvas (0x00BBGGRR, red in the low byte) as a pixel, and back.
constexpr uint32_t PixelOfColour(uint32_t colour) {
  return 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}
constexpr uint32_t ColourOfPixel(uint32_t pixel) {
  return (pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16;
}

}  // namespace zamiro
