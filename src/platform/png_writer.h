// Pictures written as PNG files.
#pragma once

#include <string>

#include "platform/bitmap.h"

namespace zamiro {

// Writes the bitmap as an 8-bit RGB PNG file; false with the reason when it cannot.
bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* reason);

}  // namespace zamiro
