// WritePng without libpng, for platforms that have none (the WebAssembly build): the image
// data is deflate-coded in stored blocks, which every PNG reader accepts; files are larger
// than libpng's, the pixels the same.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/png_writer.h"

namespace zamiro {
namespace {

// The reflected CRC-32 that PNG chunks use, with its 256-entry table built in the constructor.
class Crc32 {
 public:
  Crc32() {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table_[n] = c;
    }
  }
  uint32_t Of(const uint8_t* p, size_t n, uint32_t crc = 0) const {
    // Inverting before and after makes the default 0 start a fresh CRC, and passing in an earlier
    // result continues that CRC over more bytes.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table_[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
  }

 private:
  uint32_t table_[256];
};

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data,
              const Crc32& crc) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the chunk type and data but not the length, which is why start is taken after
  // the length is written.
  PutBe32(out, crc.Of(out.data() + start, out.size() - start));
}

// The zlib stream of `raw` in stored blocks of at most 65535 bytes.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> z;
  // The reserve covers the data, 5 header bytes per stored block, and the 2-byte zlib header and
  // 4-byte checksum.
  z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
  // 0x78 0x01 means deflate with a 32 KB window, and 0x7801 = 31 × 991, as the zlib header check
  // requires.
  z.push_back(0x78);
  z.push_back(0x01);
  size_t pos = 0;
  // do…while emits one final empty block even for empty input. For example, 140000 bytes become
  // blocks of 65535, 65535 and 8930 bytes, and only the last is marked final.
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n == raw.size();
    // In the block header byte, bit 0 marks the final block and type bits 00 mean stored; LEN
    // follows, then its ones' complement NLEN, each little-endian.
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(pos),
             raw.begin() + static_cast<ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < raw.size());
  // Adler-32 of the uncompressed data, stored big-endian at the end of the zlib stream.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(z, b << 16 | a);
  return z;
}

}  // namespace

bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* reason) {
  if (bitmap.IsNull()) {
    *reason = "the picture is empty";
    return false;
  }
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  std::vector<uint8_t> raw;
  try {
    raw.reserve((static_cast<size_t>(w) * 3 + 1) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
      // Each row starts with its filter type byte, so a row takes 3w + 1 bytes: 301 for a width of
      // 100.
      raw.push_back(0);  // no filter
      const uint32_t* src = bitmap.Row(y);
      for (int x = 0; x < w; ++x) {
        raw.push_back(static_cast<uint8_t>(src[x] >> 16));
        raw.push_back(static_cast<uint8_t>(src[x] >> 8));
        raw.push_back(static_cast<uint8_t>(src[x]));
      }
    }
  } catch (const std::bad_alloc&) {
    *reason = "the picture cannot be encoded";
    return false;
  }
  const Crc32 crc;
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBe32(header, static_cast<uint32_t>(w));
  PutBe32(header, static_cast<uint32_t>(h));
  // The two zeros before the interlace byte are compression and filter method 0, the only ones PNG
  // defines.
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
  PutChunk(file, "IHDR", header, crc);
  PutChunk(file, "IDAT", StoredZlib(raw), crc);
  PutChunk(file, "IEND", {}, crc);

  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) {
    *reason = std::strerror(errno);
    return false;
  }
  errno = 0;
  // A short write or a failed close reports errno when it is set, otherwise the generic reason;
  // release keeps the unique_ptr from closing the file again.
  if (std::fwrite(file.data(), 1, file.size(), f.get()) != file.size() ||
      std::fclose(f.release()) != 0) {
    *reason = errno != 0 ? std::strerror(errno) : "the file cannot be written";
    return false;
  }
  return true;
}

}  // namespace zamiro
