// Variables: lookup, creation, elements and the records of locals.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "values/complex.h"
#include "values/values_context.h"

namespace zamiro {

// Variables.
TVarList* FindLocal(ValuesContext& c, const char* name);
TGlobalVarList* FindGlobal(ValuesContext& c, const char* name);
TVarList* FindVariable(ValuesContext& c, const char* name);
// FindVariable of the current token's text, remembered with the token until the variables change.
TVarList* FindTokenVariable(ValuesContext& c);
// Makes `list` the local variables and returns the list it replaces.
std::unique_ptr<TVarList> SwapLocalVars(ValuesContext& c, std::unique_ptr<TVarList> list);
TVarList* CreateLocal(ValuesContext& c, const char* name, Complex value);
TGlobalVarList* CreateGlobal(ValuesContext& c, const char* name, Complex value, int32_t index);
inline uint32_t ElementCount(const TVarList& v) {
  return static_cast<uint32_t>(v.values.size());
}
inline Complex& ElementAt(TVarList& v, uint32_t index) {
  return v.values[index];
}
void StoreElement(ValuesContext& c, TVarList& v, int32_t index, Complex value);
void CopyValues(ValuesContext& c, TVarList& dst, const TVarList& src);
// A record for a parameter or a local variable holding one element.
// The name as kept in the context, for as long as the interpreter lives, folded as
// CompareNoCase folds: it is the key of every variable of that name.
const char* InternName(ValuesContext& c, const char* name);
// A record for a local variable; `key` is a name from InternName.
std::unique_ptr<TVarList> NewLocalRecord(ValuesContext& c, const char* key, Complex value);
// Releases a list of locals, keeping records for NewLocalRecord.
void ReleaseVarList(ValuesContext& c, std::unique_ptr<TVarList> head);
// Truncates toward zero to a 32-bit integer; false when the value has no such integer.
bool ToInt32(double v, int32_t* out);
// The index of a subscript: the real part truncated toward zero; false when out of range.
bool ToIndex(Complex v, int32_t* out);
// Refuses a variable name that does not fit its field (limit in bytes).
void RefuseLongVarName(ValuesContext& c, const char* name, int limit);
inline void CheckVarName(ValuesContext& c, const char* name, int limit) {
  if (std::strlen(name) > static_cast<size_t>(limit)) RefuseLongVarName(c, name, limit);
}
// The same for the current token, whose length a cached token already knows.
inline void CheckTokenVarName(ValuesContext& c, int limit) {
  const CachedToken* k = c.tok.origin;
  if (k == nullptr || k->textLen > limit) CheckVarName(c, c.tok.tokText, limit);
}
// An assignment index: refused unless 0 <= index < kMaxArrayElements.
int32_t CheckedStoreIndex(ValuesContext& c, Complex v, const char* name);
Complex ReadVariable(ValuesContext& c);

}  // namespace zamiro
