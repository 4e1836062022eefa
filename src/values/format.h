// print's formats of numbers.
#pragma once

#include <string>

#include "values/complex.h"

namespace zamiro {

std::string FormatGeneral15(double v);
std::string FormatPrintValue(Complex v);

}  // namespace zamiro
