// Pictures written as PNG files.
#pragma once

#include <string>

#include "platform/bitmap.h"

namespace zamiro {

// Encodes the bitmap as an 8-bit RGB PNG image into *png; false with the reason when it cannot.
bool EncodePng(const Bitmap& bitmap, std::string* png, std::string* reason);

// Writes the bitmap as a PNG file, replacing any previous file only once the new one is
// complete (see ReplaceFileContents); false with the reason when it cannot.
bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* reason);

}  // namespace zamiro
