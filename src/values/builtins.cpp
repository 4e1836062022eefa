// The built-in functions, computed by the language's own formulas (not a platform complex
// library, whose branch cuts and special cases differ).
#include "values/builtins.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "lexer/errors.h"
#include "lexer/texts.h"
#include "platform/cp932.h"
#include "values/eval.h"
#include "values/variables.h"

namespace zamiro {
namespace {


// The computation each table row selects; Compute switches on it. The function numbers that
// LookupFunction gives out are row positions in kFunctions, not these values.
enum Fn {
  fnComplex, fnSin, fnCos, fnTan, fnAsin, fnAcos, fnAtan, fnAtan2, fnPow, fnLog, fnLog10, fnExp,
  fnSqrt, fnAbs, fnArg, fnConj, fnCosh, fnImag, fnNorm, fnPolar, fnReal, fnSinh, fnTanh,
  fnFloor, fnCeil, fnQuotient, fnRandom, fnRand, fnPi, fnXcor, fnYcor, fnHeading, fnDistance,
  fnTowards, fnPc, fnPw,
};

// args is how many expressions CallBuiltinFunction reads after the name (0, 1 or 2); japanese is
// the UTF-8 name or nullptr.
struct FunctionRow {
  const char* english;
  const char* japanese;
  int args;
  Fn fn;
};

// clang-format off
constexpr FunctionRow kFunctions[] = {
    {"complex", nullptr, 2, fnComplex}, {"sin", nullptr, 1, fnSin}, {"cos", nullptr, 1, fnCos},
    {"tan", nullptr, 1, fnTan}, {"asin", nullptr, 1, fnAsin}, {"acos", nullptr, 1, fnAcos},
    {"atan", nullptr, 1, fnAtan}, {"atan2", nullptr, 2, fnAtan2}, {"pow", nullptr, 2, fnPow},
    {"log", nullptr, 1, fnLog}, {"log10", nullptr, 1, fnLog10}, {"exp", nullptr, 1, fnExp},
    {"sqrt", nullptr, 1, fnSqrt}, {"abs", nullptr, 1, fnAbs}, {"arg", nullptr, 1, fnArg},
    {"conj", nullptr, 1, fnConj}, {"cosh", nullptr, 1, fnCosh}, {"imag", nullptr, 1, fnImag},
    {"norm", nullptr, 1, fnNorm}, {"polar", nullptr, 2, fnPolar}, {"real", nullptr, 1, fnReal},
    {"sinh", nullptr, 1, fnSinh}, {"tanh", nullptr, 1, fnTanh}, {"floor", nullptr, 1, fnFloor},
    {"ceil", nullptr, 1, fnCeil}, {"quotient", nullptr, 2, fnQuotient},
    {"random", "らんすう", 1, fnRandom}, {"rand", nullptr, 0, fnRand}, {"pi", nullptr, 0, fnPi},
    {"xcor", "よこのいち", 0, fnXcor}, {"ycor", "たてのいち", 0, fnYcor},
    {"heading", "むき", 0, fnHeading}, {"distance", "きょり", 2, fnDistance},
    {"towards", "ほうこう", 2, fnTowards}, {"pc", "いろ", 0, fnPc}, {"pw", nullptr, 0, fnPw},
};
// clang-format on

}  // namespace

std::vector<std::pair<const char*, const char*>> BuiltinFunctionNames() {
  std::vector<std::pair<const char*, const char*>> names;
  for (const FunctionRow& row : kFunctions) names.emplace_back(row.english, row.japanese);
  return names;
}

namespace {

// English keys are stored through FoldedName and looked up through UpperCopy, so both must fold a
// name alike. Japanese keys are stored through Sjis and matched byte for byte against the token
// text. Where two rows share a key, emplace keeps the first.
class FunctionTable {
 public:
  FunctionTable() {
    for (const FunctionRow& row : kFunctions) {
      english_.emplace(FoldedName(row.english), &row);
      if (row.japanese != nullptr) japanese_.emplace(Sjis(row.japanese), &row);
    }
  }
  const FunctionRow* Find(const char* text) const {
    size_t n = std::strlen(text);
    // Empty text is never a name. Text longer than kMaxKey bytes is refused before UpperCopy
    // writes into upper, so a table name longer than 15 bytes could never be found.
    if (n == 0 || n > kMaxKey) return nullptr;
    char upper[kMaxKey + 1];
    UpperCopy(text, upper);
    auto e = english_.find(std::string(upper, n));
    if (e != english_.end()) return e->second;
    auto j = japanese_.find(std::string(text, n));
    return j != japanese_.end() ? j->second : nullptr;
  }

 private:
  static constexpr size_t kMaxKey = 15;
  std::unordered_map<std::string, const FunctionRow*> english_;
  std::unordered_map<std::string, const FunctionRow*> japanese_;
};

const FunctionTable& Functions() {
  static const FunctionTable table;
  return table;
}

const Complex kI{0.0, 1.0};
const Complex kMinusI{0.0, -1.0};
const Complex kOne{1.0, 0.0};

Complex Real(double v) { return {v, 0.0}; }
Complex Sin(Complex z) {
  return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}
Complex Cos(Complex z) {
  return {std::cos(z.re) * std::cosh(z.im), -(std::sin(z.re) * std::sinh(z.im))};
}
Complex Sinh(Complex z) {
  return {std::sinh(z.re) * std::cos(z.im), std::cosh(z.re) * std::sin(z.im)};
}
Complex Cosh(Complex z) {
  return {std::cosh(z.re) * std::cos(z.im), std::sinh(z.re) * std::sin(z.im)};
}
Complex Exp(Complex z) {
  double e = std::exp(z.re);
  return {e * std::cos(z.im), e * std::sin(z.im)};
}
double Norm(Complex z) { return z.re * z.re + z.im * z.im; }
double Abs(Complex z) { return std::sqrt(Norm(z)); }
// Zero has argument 0 whatever the signs of its zero parts; atan2(+0, -0) alone would give pi.
double Arg(Complex z) { return IsZero(z) ? 0.0 : std::atan2(z.im, z.re); }
// Zero gives a real part of minus infinity from std::log(0).
Complex Log(Complex z) { return {std::log(Abs(z)), Arg(z)}; }
// The principal root, found from half the argument: -4 (with imaginary +0) has rho 2 and phi pi/2,
// giving about 1.2e-16 + 2i, because cos(pi/2) is not exactly 0 in doubles.
Complex Sqrt(Complex z) {
  double rho = std::sqrt(Abs(z));
  double phi = Arg(z) / 2;
  return {rho * std::cos(phi), rho * std::sin(phi)};
}
Complex Polar(double rho, double theta) {
  return {rho * std::cos(theta), rho * std::sin(theta)};
}
// A zero base gives 1 for a zero exponent and 0 otherwise. Any other base goes through polar form:
// pow 2 3 has rho 2 and theta 0, so m = 8 and phi = 0, giving 8.
Complex Pow(Complex a, Complex b) {
  if (IsZero(a)) return Truth(IsZero(b));
  double rho = Abs(a);
  double theta = Arg(a);
  double m = std::pow(rho, b.re) * std::exp(-b.im * theta);
  double phi = b.im * std::log(rho) + b.re * theta;
  return {m * std::cos(phi), m * std::sin(phi)};
}
// Each inverse is written through Log and Sqrt, so it takes on their branch cuts.
Complex Asin(Complex z) { return kMinusI * Log(kI * z + Sqrt(kOne - z * z)); }
Complex Acos(Complex z) { return kMinusI * Log(z + kI * Sqrt(kOne - z * z)); }
Complex Atan(Complex z) { return Complex{0.0, 0.5} * Log(Divide(kI + z, kI - z)); }

// Only the real part is used; the imaginary part is ignored.
int32_t IntegerArgument(ValuesContext& c, Complex v) {
  int32_t out = 0;
  if (!ToInt32(v.re, &out)) ReportErrorAndAbort(c, T().msgIntRange, T().capIgnore);
  return out;
}

// Truncates toward zero: quotient -7 2 gives -3.5, then -3.
Complex Quotient(ValuesContext& c, Complex a, Complex b) {
  int32_t m = IntegerArgument(c, a);
  int32_t n = IntegerArgument(c, b);
  if (n == 0) ReportErrorAndAbort(c, T().msgDivZero, T().capDivZero);
  // In double arithmetic the smallest integer divided by -1 has its true value.
  return Real(std::trunc(static_cast<double>(m) / static_cast<double>(n)));
}

// splitmix64: small, fast and good enough for a learner's dice.
uint64_t NextRandom(ValuesContext& c) {
  // The state steps by the constant before mixing, so the same seed always yields the same
  // sequence. rand and random draw from that one sequence, one step per call.
  uint64_t z = (c.randomState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Zero yields 0 before the modulo. The top 31 bits keep r non-negative, so % keeps r's sign: k =
// -6 still gives 0 to 5.
Complex Random(ValuesContext& c, Complex n) {
  int32_t k = IntegerArgument(c, n);
  if (k == 0) return Real(0);
  auto r = static_cast<int64_t>(NextRandom(c) >> 33);  // 0 .. 2^31 - 1
  return Real(static_cast<double>(r % static_cast<int64_t>(k)));
}

// The window's thread may move the turtle home at any moment: the queries read one
// consistent copy of the turtle.
Complex TurtleQuery(ValuesContext& c, Fn fn, Complex a, Complex b) {
  // xcor and ycor are offsets from the centre with y turned over: a turtle at centreX + 30,
  // centreY - 40 reads xcor 30, ycor 40. distance and towards measure from that point to (a, b) in
  // the same coordinates.
  const TurtleReading t = c.readTurtle(c);
  switch (fn) {
    case fnXcor:
      return Real(t.turtleX - t.centreX);
    case fnYcor:
      return Real(-(t.turtleY - t.centreY));
    case fnHeading:
      return Real(t.turtleHeading);
    case fnDistance: {
      double dx = a.re - t.turtleX + t.centreX;
      double dy = b.re + t.turtleY - t.centreY;
      return Real(std::sqrt(dx * dx + dy * dy));
    }
    case fnTowards: {
      double dx = t.centreX + a.re - t.turtleX;
      double dy = b.re + t.turtleY - t.centreY;
      // atan2(dx, dy) measures clockwise from +y, so a point straight above gives 0 and one to the
      // right about 90 degrees. kAnglePi keeps the result in step with headings.
      return Real(std::atan2(dx, dy) / kAnglePi * 180);
    }
    case fnPc:
      return Real(t.penColourNumber);
    case fnPw:
      return Real(t.penWidth);
    default:
      return {};
  }
}

Complex Compute(ValuesContext& c, Fn fn, Complex a, Complex b) {
  switch (fn) {
    case fnComplex: return {a.re, b.re};
    case fnSin: return Sin(a);
    case fnCos: return Cos(a);
    case fnTan: return Divide(Sin(a), Cos(a));
    case fnAsin: return Asin(a);
    case fnAcos: return Acos(a);
    case fnAtan: return Atan(a);
    case fnAtan2: return Atan(Divide(a, b));
    case fnPow: return Pow(a, b);
    case fnLog: return Log(a);
    case fnLog10: {
      // A log10e of 0 means not yet computed; it is filled on first use and kept in the context.
      if (c.log10e == 0) c.log10e = std::log10(std::exp(1.0));
      Complex l = Log(a);
      return {l.re * c.log10e, l.im * c.log10e};
    }
    case fnExp: return Exp(a);
    case fnSqrt: return Sqrt(a);
    case fnAbs: return Real(Abs(a));
    case fnArg: return Real(Arg(a));
    case fnConj: return {a.re, -a.im};
    case fnCosh: return Cosh(a);
    case fnImag: return Real(a.im);
    case fnNorm: return Real(Norm(a));
    case fnPolar: return Polar(a.re, b.re);
    case fnReal: return Real(a.re);
    case fnSinh: return Sinh(a);
    case fnTanh: return Divide(Sinh(a), Cosh(a));
    case fnFloor: return Real(std::floor(a.re));
    case fnCeil: return Real(std::ceil(a.re));
    case fnQuotient: return Quotient(c, a, b);
    case fnRandom: return Random(c, a);
    // Shifting by 49 leaves the top 15 bits, 0 to 32767, so rand spans 0 to 1 with both ends
    // possible.
    case fnRand: return Real(static_cast<double>(NextRandom(c) >> 49) / 32767.0);
    // Full double pi, unlike kAnglePi, which is used for angles.
    case fnPi: return Real(4 * std::atan(1.0));
    case fnXcor:
    case fnYcor:
    case fnHeading:
    case fnDistance:
    case fnTowards:
    case fnPc:
    case fnPw:
      return TurtleQuery(c, fn, a, b);
  }
  return {};
}

}  // namespace

int LookupFunction(const char* text) {
  const FunctionRow* row = Functions().Find(text);
  // The row's position in kFunctions is the function number that CallBuiltinFunction indexes with.
  return row != nullptr ? static_cast<int>(row - kFunctions) : -1;
}

int TokenFunction(const ValuesContext& c) {
  // The lexer may have cached the lookup in tok.function. kNotLookedUp means it has not, and the
  // text is looked up now.
  return c.tok.function != kNotLookedUp ? c.tok.function : LookupFunction(c.tok.tokText);
}

// function must be a number from LookupFunction. The name is skipped, then args whole expressions
// are read left to right with no separator, as in pow 2 3; arguments that are not read stay 0.
Complex CallBuiltinFunction(ValuesContext& c, int function) {
  const FunctionRow& row = kFunctions[function];
  NextToken(c);
  Complex a;
  Complex b;
  if (row.args >= 1) a = EvalExpression(c);
  if (row.args >= 2) b = EvalExpression(c);
  return Compute(c, row.fn, a, b);
}

void SeedRandom(ValuesContext& c, uint64_t seed) {
  c.randomState = seed;
}
// Without SeedRandom, every run starts from this same state, so the sequence repeats from run to
// run.
void InitRandom(ValuesContext& c) {
  c.randomState = 0x5A4D49524F4C4F47ull;
}

}  // namespace zamiro
