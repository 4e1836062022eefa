/*
 * Converts text between UTF-8 and code page 932 with lookup tables: kSingleByte for single bytes
 * from 0x80, kDoubleByte by lead-byte row and trail byte, and kFromUnicode, sorted by code point,
 * for the way back. Both conversions return pure ASCII input unchanged. Neither fails: what cannot
 * be converted becomes one kUnmappableByte or one U+FFFD.
 */
#include "platform/cp932.h"

#include <algorithm>
#include <cstdint>

namespace zamiro {
namespace {

#include "platform/cp932_table.inc"

bool IsAscii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

// The code point of a lead and trail byte, or 0.
uint32_t DoubleByte(unsigned char lead, unsigned char trail) {
  if (trail < 0x40) return 0;
  // Lead bytes 0x81 to 0x9F give rows 0 to 30, and 0xE0 onward continue from row 31, so 0xE0 is
  // row 31 and 0xFC row 59.
  const int row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
  return kDoubleByte[row][trail - 0x40];
}

// The bytes of a code point from U+0080, or 0 when code page 932 does not hold it.
unsigned BytesOf(uint32_t cp) {
  if (cp > 0xFFFF) return 0;
  const auto* end = kFromUnicode + sizeof kFromUnicode / sizeof kFromUnicode[0];
  // lower_bound needs kFromUnicode sorted ascending by its first column. The second column holds
  // one byte when below 0x100, otherwise the lead byte in the high half.
  const auto* found = std::lower_bound(
      kFromUnicode, end, cp, [](const uint16_t* entry, uint32_t v) { return entry[0] < v; });
  return found != end && (*found)[0] == cp ? (*found)[1] : 0;
}

// Writes at most three bytes, so it encodes only code points below U+10000.
void AppendUtf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The valid UTF-8 sequence at the start of `s`: its length and code point, or 0.
size_t DecodeUtf8(std::string_view s, uint32_t* cp) {
  // s must not be empty; callers pass substr(i) with i inside the string.
  const unsigned char c = static_cast<unsigned char>(s[0]);
  size_t n;
  uint32_t min;
  if (c < 0x80) {
    *cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2, min = 0x80, *cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, min = 0x800, *cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, min = 0x10000, *cp = c & 0x07;
  } else {
    return 0;
  }
  if (n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char t = static_cast<unsigned char>(s[k]);
    if ((t & 0xC0) != 0x80) return 0;
    *cp = (*cp << 6) | (t & 0x3F);
  }
  // Rejects overlong forms, values past U+10FFFF and surrogates; for example C0 80 builds 0, below
  // min 0x80, so it returns 0.
  if (*cp < min || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) return 0;
  return n;
}

size_t Utf8SequenceLength(std::string_view s) {
  unsigned char c = static_cast<unsigned char>(s[0]);
  // Judges the length by the lead byte alone, and any doubt gives 1, so a broken sequence is
  // always passed over in at least one step.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  if (n > s.size()) return 1;
  for (size_t i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

}  // namespace

bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsValidUtf8(std::string_view s) {
  uint32_t cp;
  for (size_t i = 0; i < s.size();) {
    const size_t n = DecodeUtf8(s.substr(i), &cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string Utf8ToCp932(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp;
    const size_t n = DecodeUtf8(utf8.substr(i), &cp);
    if (n == 0) {  // not UTF-8: one unmappable character for the bytes of one sequence
      out.push_back(kUnmappableByte);
      i += Utf8SequenceLength(utf8.substr(i));
      continue;
    }
    i += n;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    const unsigned bytes = BytesOf(cp);
    if (bytes == 0) {
      out.push_back(kUnmappableByte);
    } else if (bytes < 0x100) {
      out.push_back(static_cast<char>(bytes));
    } else {
      out.push_back(static_cast<char>(bytes >> 8));
      out.push_back(static_cast<char>(bytes & 0xFF));
    }
  }
  return out;
}

std::string Cp932ToUtf8(std::string_view sjis) {
  if (IsAscii(sjis)) return std::string(sjis);
  std::string out;
  out.reserve(sjis.size() * 3 / 2 + 8);
  for (size_t i = 0; i < sjis.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(sjis[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    uint32_t cp = 0;
    // A pair missing from the table leaves i where it is: the lead byte becomes U+FFFD and the
    // trail byte is read again as a character of its own.
    if (IsLeadByte(c) && i + 1 < sjis.size()) {
      cp = DoubleByte(c, static_cast<unsigned char>(sjis[i + 1]));
      if (cp != 0) ++i;
    } else {
      cp = kSingleByte[c - 0x80];
    }
    AppendUtf8(cp != 0 ? cp : 0xFFFD, out);  // a byte that forms no character: U+FFFD
  }
  return out;
}

// Same as Utf8ToCp932.
std::string Sjis(std::string_view utf8) {
  return Utf8ToCp932(utf8);
}

}  // namespace zamiro
