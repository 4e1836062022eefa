/*
 * Encodes a bitmap as PNG with libpng. WritePng checks the bitmap, opens the file and allocates
 * the row buffer; Encode writes the rows through libpng; WritePng then checks the stream's error
 * state and the result of closing the file.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace zamiro {
namespace {

// libpng reports errors by longjmp: nothing with a destructor may live between setjmp and
// the calls that can fail, so the rows and file are owned by the caller.
bool Encode(FILE* f, const Bitmap& bitmap, std::vector<png_byte>& row, std::string* reason) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    *reason = "the picture cannot be encoded";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // setjmp returns nonzero when a later libpng call fails and jumps back here; that path frees
  // libpng's structures and reports the failure.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *reason = "the picture cannot be encoded";
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()),
               static_cast<png_uint_32>(bitmap.Height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint32_t* src = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      // In each pixel, the low three bytes are red, green and blue, from high to low, and the top
      // byte is ignored: 0x00FF8040 becomes FF 80 40.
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

bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* reason) {
  if (bitmap.IsNull()) {
    *reason = "the picture is empty";
    return false;
  }
  std::vector<png_byte> row(static_cast<size_t>(bitmap.Width()) * 3);
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) {
    *reason = std::strerror(errno);
    return false;
  }
  if (!Encode(f.get(), bitmap, row, reason)) return false;
  // errno is cleared first so that a failure which sets no errno gets the generic reason instead
  // of a leftover one.
  errno = 0;
  // release hands the file to fclose, so the unique_ptr does not close it a second time.
  if (std::ferror(f.get()) != 0 || std::fclose(f.release()) != 0) {
    *reason = errno != 0 ? std::strerror(errno) : "the file cannot be written";
    return false;
  }
  return true;
}

}  // namespace zamiro
