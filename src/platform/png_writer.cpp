#include "platform/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <vector>

#include "platform/file_replace.h"

namespace zamiro {
namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  try {
    out->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

void Flush(png_structp) {}

// libpng reports errors by longjmp: nothing with a destructor may live between setjmp and
// the calls that can fail, so the rows and the output are owned by the caller.
bool Encode(std::string* out, const Bitmap& bitmap, std::vector<png_byte>& row,
            std::string* reason) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    *reason = "the picture cannot be encoded";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *reason = "the picture cannot be encoded";
    return false;
  }
  png_set_write_fn(png, out, &Append, &Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()),
               static_cast<png_uint_32>(bitmap.Height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint32_t* src = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      row[3 * x] = static_cast<png_byte>(src[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const Bitmap& bitmap, std::string* png, std::string* reason) {
  if (bitmap.IsNull()) {
    *reason = "the picture is empty";
    return false;
  }
  png->clear();
  std::vector<png_byte> row(static_cast<size_t>(bitmap.Width()) * 3);
  return Encode(png, bitmap, row, reason);
}

bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* reason) {
  std::string png;
  return EncodePng(bitmap, &png, reason) && ReplaceFileContents(path, png, reason);
}

}  // namespace zamiro
