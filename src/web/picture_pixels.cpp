#include "web/picture_pixels.h"

#include <cstring>
#include <mutex>

#include "platform/bitmap.h"

namespace zamiro {
namespace {

// Rows top to bottom - 1 of the copied pixels into RGBA bytes.
void ConvertRows(int top, int bottom, PictureRgba* out) {
  const size_t width = static_cast<size_t>(out->width);
  const size_t begin = static_cast<size_t>(top) * width;
  const size_t end = static_cast<size_t>(bottom) * width;
  for (size_t i = begin; i < end; ++i) {
    // 0xFFRRGGBB to the bytes R, G, B, A.
    const uint32_t p = out->pixels[i];
    const uint32_t rgba = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    std::memcpy(&out->rgba[i * 4], &rgba, 4);
  }
}

// Under the picture's lock: the rows drawn on since the last copy (all of them when the size
// changed) copied as they are.
void CopyChangedRows(InterpreterContext& c, PictureRgba* out, int* top, int* bottom) {
  std::lock_guard<std::mutex> lock(c.picture.mutex);
  out->generation = static_cast<uint32_t>(c.picture.changes.load());
  c.picture.canvas.TakeChangedRows(top, bottom);
  const Bitmap& image = c.picture.canvas.Image();
  if (image.Width() != out->width || image.Height() != out->height) {
    out->width = image.Width();
    out->height = image.Height();
    const size_t count = static_cast<size_t>(out->width) * static_cast<size_t>(out->height);
    out->pixels.assign(count, 0);
    out->rgba.assign(count * 4, 0);
    *top = 0;
    *bottom = out->height;
  }
  const size_t width = static_cast<size_t>(out->width);
  if (*top < *bottom) {
    std::memcpy(&out->pixels[static_cast<size_t>(*top) * width], image.Row(*top),
                static_cast<size_t>(*bottom - *top) * width * 4);
  }
}

}  // namespace

void CopyPictureRgba(InterpreterContext& c, PictureRgba* out) {
  int top = 0;
  int bottom = 0;
  CopyChangedRows(c, out, &top, &bottom);
  ConvertRows(top, bottom, out);
  out->changedTop = top;
  out->changedBottom = bottom;
}

}  // namespace zamiro
