/*
 * Folds and compares code page 932 names, moving a whole character at a time: after a lead byte
 * the walk steps two bytes, so only single-byte letters are ever folded.
 */
#include "lexer/fold.h"

namespace zamiro {

std::string FoldedName(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsSjisLead(static_cast<unsigned char>(out[i]))) {
      ++i;  // the second byte stays as it is
    } else {
      out[i] = static_cast<char>(FoldByte(out[i]));
    }
  }
  return out;
}

bool ContainsAtCharacter(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  // For example, ィ is 0x83 0x42: searching it for B tries position 0, then steps to 2, so the
  // match is never tried at its second byte and the result is false.
  for (size_t i = 0; i + word.size() <= text.size();
       i += IsSjisLead(static_cast<unsigned char>(text[i])) ? 2 : 1) {
    if (text.compare(i, word.size(), word) == 0) return true;
  }
  return false;
}

void UpperCopy(const char* src, char* dst) {
  while (*src != '\0') {
    const bool lead = IsSjisLead(static_cast<unsigned char>(*src));
    *dst++ = static_cast<char>(FoldByte(*src++));
    // A lead byte at the very end of src is copied alone, and the loop then stops at the
    // terminator.
    if (lead && *src != '\0') *dst++ = *src++;
  }
  *dst = '\0';
}

int CompareNoCase(const char* a, const char* b) {
  const auto* p = reinterpret_cast<const unsigned char*>(a);
  const auto* q = reinterpret_cast<const unsigned char*>(b);
  for (;; ++p, ++q) {
    const int x = FoldByte(static_cast<char>(*p)), y = FoldByte(static_cast<char>(*q));
    if (x != y || x == 0) return x - y;
    if (IsSjisLead(x)) {  // equal lead bytes: the second bytes compare as they are
      ++p, ++q;
      if (*p != *q || *p == 0) return *p - *q;
    }
  }
}

}  // namespace zamiro
