#include "web/picture_pixels.h"

#include <cstring>
#include <mutex>

#include "platform/bitmap.h"

namespace zamiro {

void CopyPictureRgba(InterpreterContext& c, PictureRgba* out) {
  std::lock_guard<std::mutex> lock(c.picture.mutex);
  out->generation = static_cast<uint32_t>(c.picture.changes.load());
  const Bitmap& image = c.picture.canvas.Image();
  out->width = image.Width();
  out->height = image.Height();
  const size_t count = static_cast<size_t>(out->width) * static_cast<size_t>(out->height);
  out->rgba.resize(count * 4);
  const uint32_t* src = image.Bits();
  for (size_t i = 0; i < count; ++i) {
    // 0xFFRRGGBB to the bytes R, G, B, A.
    const uint32_t p = src[i];
    const uint32_t rgba = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    std::memcpy(&out->rgba[i * 4], &rgba, 4);
  }
}

}  // namespace zamiro
