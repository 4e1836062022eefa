// The built-in functions and the generator of rand and random.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "values/complex.h"
#include "values/values_context.h"

namespace zamiro {

// The number of the built-in function that `text` names, or -1.
int LookupFunction(const char* text);
// The built-in functions' names, English and Japanese (UTF-8; nullptr where there is none), in
// the order of their table.
std::vector<std::pair<const char*, const char*>> BuiltinFunctionNames();
// The built-in function that the current token names, or -1.
int TokenFunction(const ValuesContext& c);
// Calls built-in function `function` named by the current token, reading its arguments.
Complex CallBuiltinFunction(ValuesContext& c, int function);
// Reseeds the generator of rand and random.
void SeedRandom(ValuesContext& c, uint64_t seed);
void InitRandom(ValuesContext& c);

}  // namespace zamiro
