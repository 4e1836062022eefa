// Code page 932 conversion by the program's own table, against the system's converter.
#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <string>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define ZAMIRO_HAVE_ICONV 1
#endif

namespace zamiro {
namespace {

TEST(Cp932, KnownCharactersBothWays) {
  const struct {
    const char* utf8;
    const char* sjis;
  } cases[] = {
      {"abc", "abc"},
      {"てじゅんは", "\x82\xC4\x82\xB6\x82\xE3\x82\xF1\x82\xCD"},
      {"テスト", "\x83\x65\x83\x58\x83\x67"},
      {"ｱ", "\xB1"},       // half-width katakana: one byte
      {"①", "\x87\x40"},   // the platform's own additions
      {"～", "\x81\x60"},  // full-width tilde
      {"表", "\x95\x5C"},  // a trail byte that is a backslash
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp932(c.utf8), c.sjis) << c.utf8;
    EXPECT_EQ(Cp932ToUtf8(c.sjis), c.utf8) << c.utf8;
  }
}

TEST(Cp932, WhatCannotBeConvertedIsMarkedNotDropped) {
  EXPECT_EQ(Utf8ToCp932("a😀b"), "a?b");                   // not in the code page
  EXPECT_EQ(Utf8ToCp932("a\xC3(b"), "a?(b");              // not UTF-8
  EXPECT_EQ(Utf8ToCp932("\xE0\x80\x80"), "?");            // over-long
  EXPECT_EQ(Cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");       // a lead byte at the end
  EXPECT_EQ(Cp932ToUtf8("\x82\x20z"), "\xEF\xBF\xBD z");  // a lead byte without its trail
  EXPECT_EQ(Cp932ToUtf8("\xA0"), "\xEF\xBF\xBD");         // no character
}

#ifdef ZAMIRO_HAVE_ICONV
// One conversion by iconv; false when iconv refuses it.
bool Iconv(const char* to, const char* from, const std::string& in, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char buf[16];
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char* dst = buf;
  size_t room = sizeof buf;
  const bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1) && left == 0;
  iconv_close(cd);
  out->assign(buf, static_cast<size_t>(dst - buf));
  return ok;
}

std::string Utf8Of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | cp >> 18);
    s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// Every code point, and every byte and byte pair, converted by the table as by the system's
// converter wherever the converter knows it.
TEST(Cp932, TheTableIsTheSystemsConverter) {
  std::string probe;
  if (!Iconv("UTF-8", "CP932", "a", &probe)) GTEST_SKIP() << "no CP932 converter here";
  int compared = 0;
  for (uint32_t cp = 1; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string in = Utf8Of(cp);
    std::string want;
    // Refused, or dropped without a trace: the table marks the character as unmappable.
    if (!Iconv("CP932", "UTF-8", in, &want) || want.empty()) want = std::string(1, kUnmappableByte);
    ASSERT_EQ(Utf8ToCp932(in), want) << std::hex << "U+" << cp;
    ++compared;
  }
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = IsLeadByte(static_cast<unsigned char>(lead)) ? 0x00 : 0x100; trail <= 0x100;
         ++trail) {
      std::string in(1, static_cast<char>(lead));
      if (trail < 0x100) in += static_cast<char>(trail);
      std::string want;
      if (!Iconv("UTF-8", "CP932", in, &want)) continue;  // covered by the marking test
      ASSERT_EQ(Cp932ToUtf8(in), want) << std::hex << lead << " " << trail;
      ++compared;
    }
  }
  EXPECT_GT(compared, 1100000);
}
#endif

}  // namespace
}  // namespace zamiro
