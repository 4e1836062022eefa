// Names compared without regard to case: single-byte letters a-z fold to A-Z, and the two
// bytes of a code page 932 character are kept as they are (its second byte may look like a
// letter: ッ is 0x83 0x62, ィ 0x83 0x42). Procedures, variables and keywords are all upper-cased
// and compared by these rules.
#pragma once

#include <string>
#include <string_view>

namespace zamiro {

inline bool IsSjisLead(int b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// One byte with a-z folded to A-Z; right for a name's first byte, which is never a second
// byte.
inline int FoldByte(char b) {
  auto u = static_cast<unsigned char>(b);
  return (u >= 'a' && u <= 'z') ? u - 32 : u;
}
// The text with its single-byte letters upper-cased.
std::string FoldedName(std::string_view text);
// Whether `word` occurs in `text` at the start of a character: a lead byte and its second byte
// are one character, so a second byte that looks like a letter never starts a match.
bool ContainsAtCharacter(std::string_view text, std::string_view word);
// Copies src to dst upper-casing single-byte letters; dst must hold strlen(src) + 1 bytes.
void UpperCopy(const char* src, char* dst);
// Compares like strcmp after folding both texts.
int CompareNoCase(const char* a, const char* b);

}  // namespace zamiro
