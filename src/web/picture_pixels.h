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
};

// Copies the whole bitmap (the columns and rows beyond the shown image included) under the
// picture's lock.
void CopyPictureRgba(InterpreterContext& c, PictureRgba* out);

}  // namespace zamiro
