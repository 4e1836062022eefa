/*
 * Turns numbers from programs into 32-bit colours, and finds a colour among the 16 standard ones,
 * giving index 0 when none matches.
 */
#include "turtle/turtle_state.h"

#include <cmath>
#include <cstdint>

namespace zamiro {

uint32_t ColourNumber(double re) {
  const double t = std::trunc(re);
  // NaN and values beyond int32 give 0xFFFFFFFF, and so does -1.7, which truncates to -1.
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) return 0xFFFFFFFF;
  return static_cast<uint32_t>(static_cast<int32_t>(t));
}

int StandardColourIndex(uint32_t colour) {
  for (int i = 0; i < 16; ++i) {
    if (StandardColours[i] == colour) return i;
  }
  return 0;
}

}  // namespace zamiro
