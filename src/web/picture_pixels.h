// The picture as the page's canvas takes it: RGBA bytes, row after row.
#pragma once

#include <cstdint>
#include <vector>

#include "interp/context.h"

namespace zamiro {

struct PictureRgba {
  uint32_t generation = 0;  // the picture's change count when copied
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  std::vector<uint32_t> pixels;  // the bitmap's rows as copied under the lock
  // The rows this copy changed (top to bottom - 1): all of them when the size changed.
  int changedTop = 0;
  int changedBottom = 0;
};

// Brings the copy of the whole bitmap (the columns and rows beyond the shown image included)
// up to date, taking only the rows drawn on since the last call (the copy is kept by one
// reader only). The lock is held while those rows are copied as they are and let go before
// they are converted, so that the interpreter waits little while the page shows a drawing
// under way.
void CopyPictureRgba(InterpreterContext& c, PictureRgba* out);

}  // namespace zamiro
