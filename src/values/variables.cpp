// Variables and arrays: named, growable arrays of complex numbers.
#include "values/variables.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "lexer/errors.h"
#include "lexer/lines.h"
#include "lexer/texts.h"
#include "lexer/tokenizer.h"
#include "platform/system.h"
#include "values/eval.h"

namespace zamiro {
namespace {

template <typename List>
List* FindIn(List* node, const char* name) {
  int first = FoldByte(name[0]);  // most names differ in their first byte
  for (; node != nullptr; node = node->next.get()) {
    if (FoldByte(node->name[0]) == first && CompareNoCase(node->name, name) == 0) return node;
  }
  return nullptr;
}

std::unique_ptr<TVarList> NewRecord(ValuesContext& c, const char* name) {
  auto rec = std::make_unique<TVarList>();
  rec->name = InternName(c, name);
  return rec;
}

// Released records of one element are kept for the next call's parameters: calls make and
// release them all the time.
constexpr size_t kSpareRecords = 64;

// Growing an array by a large step first asks whether the memory is there: where the system
// promises memory it does not have, running out ends the process instead of failing the
// allocation, and a message is better than that.
bool GrowthFits(size_t oldCount, size_t newCount) {
  constexpr size_t kCheckedStep = size_t{1} << 20;  // elements
  if (newCount <= oldCount || newCount - oldCount < kCheckedStep) return true;
  size_t bytes = (newCount - oldCount) * sizeof(Complex);
  return bytes <= AvailableMemoryBytes() / 2;
}

void Resize(ValuesContext& c, TVarList& v, size_t count) {
  if (!GrowthFits(v.values.size(), count)) ReportErrorAndAbort(c, T().msgNoMemory, T().capError);
  try {
    v.values.resize(count);
  } catch (const std::bad_alloc&) {
    ReportErrorAndAbort(c, T().msgNoMemory, T().capError);
  }
}

}  // namespace

TVarList* FindLocal(ValuesContext& c, const char* name) {
  return FindIn(c.localVars.get(), name);
}

TGlobalVarList* FindGlobal(ValuesContext& c, const char* name) {
  return FindIn(c.globalVars.get(), name);
}

TVarList* FindVariable(ValuesContext& c, const char* name) {
  TVarList* v = FindIn(c.localVars.get(), name);
  return v != nullptr ? v : FindIn(c.globalVars.get(), name);
}

namespace {

// A record's name is its key, so a key is found by its address.
TVarList* FindKey(TVarList* node, const char* key) {
  for (; node != nullptr; node = node->next.get()) {
    if (node->name == key) return node;
  }
  return nullptr;
}

}  // namespace

TVarList* FindTokenVariable(ValuesContext& c) {
  const CachedToken* k = c.tok.origin;
  if (k == nullptr) return FindVariable(c, c.tok.tokText);
  if (k->variableVersion != c.variablesVersion) {
    if (k->nameKey == nullptr) k->nameKey = InternName(c, c.tok.tokText);
    TVarList* v = FindKey(c.localVars.get(), k->nameKey);
    k->variable = v != nullptr ? v : FindKey(c.globalVars.get(), k->nameKey);
    k->variableVersion = c.variablesVersion;
  }
  return k->variable;
}

std::unique_ptr<TVarList> SwapLocalVars(ValuesContext& c, std::unique_ptr<TVarList> list) {
  c.variablesVersion += 1;
  std::swap(c.localVars, list);
  return list;
}

const char* InternName(ValuesContext& c, const char* name) {
  // Folded byte by byte as CompareNoCase folds, so that names equal to it share one key.
  std::string key = FoldedName(name);
  auto found = c.names.find(key);
  if (found == c.names.end()) found = c.names.insert(std::move(key)).first;
  return found->c_str();
}

std::unique_ptr<TVarList> NewLocalRecord(ValuesContext& c, const char* key, Complex value) {
  std::unique_ptr<TVarList> rec;
  if (c.spareRecords.empty()) {
    rec = std::make_unique<TVarList>();
  } else {
    rec = std::move(c.spareRecords.back());
    c.spareRecords.pop_back();
  }
  rec->name = key;
  rec->values.AssignOne(value);
  return rec;
}

void ReleaseVarList(ValuesContext& c, std::unique_ptr<TVarList> head) {
  while (head != nullptr) {
    std::unique_ptr<TVarList> rest = std::move(head->next);
    if (c.spareRecords.size() < kSpareRecords && head->values.capacity() == 1) {
      c.spareRecords.push_back(std::move(head));
    }
    head = std::move(rest);
  }
}

TVarList* CreateLocal(ValuesContext& c, const char* name, Complex value) {
  auto rec = NewLocalRecord(c, InternName(c, name), value);
  rec->next = std::move(c.localVars);
  c.localVars = std::move(rec);
  c.variablesVersion += 1;
  return c.localVars.get();
}

TGlobalVarList* CreateGlobal(ValuesContext& c, const char* name, Complex value, int32_t index) {
  auto rec = NewRecord(c, name);
  Resize(c, *rec, static_cast<size_t>(index) + 1);
  rec->values[static_cast<size_t>(index)] = value;
  rec->next = std::move(c.globalVars);
  c.globalVars = std::move(rec);
  c.variablesVersion += 1;
  return c.globalVars.get();
}

void StoreElement(ValuesContext& c, TVarList& v, int32_t index, Complex value) {
  auto i = static_cast<size_t>(static_cast<uint32_t>(index));
  if (i >= v.values.size()) Resize(c, v, i + 1);
  v.values[i] = value;
}

void CopyValues(ValuesContext& c, TVarList& dst, const TVarList& src) {
  if (!GrowthFits(0, src.values.size())) ReportErrorAndAbort(c, T().msgNoMemory, T().capError);
  try {
    dst.values = src.values;
  } catch (const std::bad_alloc&) {
    ReportErrorAndAbort(c, T().msgNoMemory, T().capError);
  }
}

bool ToInt32(double v, int32_t* out) {
  double t = std::trunc(v);
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) return false;  // also NaN
  *out = static_cast<int32_t>(t);
  return true;
}

bool ToIndex(Complex v, int32_t* out) {
  return ToInt32(v.re, out);
}

void RefuseLongVarName(ValuesContext& c, const char* name, int limit) {
  if (std::strlen(name) > static_cast<size_t>(limit)) {
    AbortWithText(c,
                  Format(T().msgVarNameTooLong.c_str(), c.sourceName, c.lex.lineNo, c.lex.column,
                         name, limit),
                  T().capIgnore);
  }
}

int32_t CheckedStoreIndex(ValuesContext& c, Complex v, const char* name) {
  int32_t index = 0;
  if (!ToIndex(v, &index) || index < 0 || index >= kMaxArrayElements) {
    AbortWithText(c,
                  Format(T().msgBadIndex.c_str(), c.sourceName, c.lex.lineNo, c.lex.column, name,
                         kMaxArrayElements - 1),
                  T().capIgnore);
  }
  return index;
}

namespace {

// The element that a subscript names; the current token is the opening brace. `name` and its
// place are those of the variable's name, for the message.
[[gnu::noinline]] Complex ReadElement(ValuesContext& c, const char* name, int32_t lineNo,
                                      int32_t column) {
  CheckNesting(c);  // subscripts nest
  AdvanceToken(c);
  Complex index = EvalExpression(c);
  int32_t i = 0;
  // The variable may have been redefined or grown by a function in the subscript.
  TVarList* v = FindVariable(c, name);
  if (v == nullptr || !ToIndex(index, &i) || static_cast<uint32_t>(i) >= ElementCount(*v)) {
    std::string prefix = Format(T().msgPrefix.c_str(), c.sourceName, lineNo, column, name);
    AbortWithText(c, prefix + T().msgValueUndefined, T().capZero);
  }
  AdvanceToken(c);
  return v->values[static_cast<uint32_t>(i)];
}

// The rest of ReadVariable for a name that is not a cached token: its text is copied before
// the reader moves on.
[[gnu::noinline]] Complex ReadUncachedName(ValuesContext& c, const TVarList& v) {
  char name[kTokTextSize];
  std::memcpy(name, c.tok.tokText, sizeof name);
  const int32_t lineNo = c.lex.lineNo;
  const int32_t column = c.lex.column;
  AdvanceToken(c);
  if (c.tok.tokKind != tkLBrace) return v.values[0];
  return ReadElement(c, name, lineNo, column);
}

}  // namespace

Complex ReadVariable(ValuesContext& c) {
  AdvanceToken(c);
  TVarList* v = FindTokenVariable(c);
  if (v == nullptr) ReportErrorAndAbort(c, T().msgNewVariable, T().capZero);
  // The name and its place, for a subscript; the message is formatted only when it is shown.
  const CachedToken* name = c.tok.origin;
  if (name == nullptr) return ReadUncachedName(c, *v);
  const int32_t lineNo = c.lex.lineNo;
  const int32_t column = c.lex.column;
  AdvanceToken(c);
  if (c.tok.tokKind != tkLBrace) return v->values[0];
  return ReadElement(c, name->Text(), lineNo, column);
}

}  // namespace zamiro
