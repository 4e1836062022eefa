#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace zamiro {
namespace {

// Far enough for any picture, near enough that differences of two values stay finite.
constexpr double kFar = 1e307;
// Whole coordinates up to this size are exact in a double and stepped as integers; lines
// reaching beyond are first clipped to kLineClip in floating point.
constexpr double kExact = 4503599627370496.0;  // 2^52
constexpr double kLineClip = 1099511627776.0;  // 2^40
constexpr double kPi = 3.14159265358979323846;

// A coordinate as the canvas uses it: truncated toward zero, NaN as 0, finite.
double Whole(double v) {
  if (std::isnan(v)) return 0;
  return std::trunc(std::clamp(v, -kFar, kFar));
}

// A whole coordinate of an axis-aligned edge: clamping it far off the bitmap moves nothing on it.
int64_t Edge(double v) {
  return static_cast<int64_t>(std::clamp(Whole(v), -kLineClip, kLineClip));
}

// A double pixel bound as an integer, clamped to a range a little wider than the bitmap's.
int64_t Bound(double v, int64_t lo, int64_t hi) {
  if (!(v > static_cast<double>(lo))) return lo;
  if (!(v < static_cast<double>(hi))) return hi;
  return static_cast<int64_t>(v);
}

// One inclusive-exclusive span of FillRect along one axis, as the platform's block fill
// takes a negative extent: from the second corner + 1 up to the first + 1.
void FillSpan(int64_t a, int64_t b, int64_t* lo, int64_t* hi) {
  if (b >= a) {
    *lo = a;
    *hi = b;
  } else {
    *lo = b + 1;
    *hi = a + 1;
  }
}

bool Within(const CanvasPoint& p, double limit) {
  return std::fabs(p.x) <= limit && std::fabs(p.y) <= limit;
}

// Moves `far` along the line from `base` to where it meets the square of +-limit (base
// lies within it); measured from `base`, so that a far point costs no precision near it.
CanvasPoint TowardSquare(const CanvasPoint& base, const CanvasPoint& far, double limit) {
  const double dx = far.x - base.x, dy = far.y - base.y;
  double s = 1;
  if (std::fabs(far.x) > limit) s = std::min(s, ((far.x > 0 ? limit : -limit) - base.x) / dx);
  if (std::fabs(far.y) > limit) s = std::min(s, ((far.y > 0 ? limit : -limit) - base.y) / dy);
  return {base.x + s * dx, base.y + s * dy};
}

// Clips the segment to the square of +-limit, keeping its direction; false when it misses.
bool ClipToSquare(CanvasPoint& p, CanvasPoint& q, double limit) {
  if (Within(p, limit) && Within(q, limit)) return true;
  // Liang-Barsky decides whether anything is left, from the smaller endpoint.
  const bool pFirst =
      std::max(std::fabs(p.x), std::fabs(p.y)) <= std::max(std::fabs(q.x), std::fabs(q.y));
  const CanvasPoint a = pFirst ? p : q, b = pFirst ? q : p;
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double edges[4][2] = {
      {-dx, a.x + limit}, {dx, limit - a.x}, {-dy, a.y + limit}, {dy, limit - a.y}};
  for (const auto& e : edges) {
    if (e[0] == 0) {
      if (e[1] < 0) return false;
      continue;
    }
    const double t = e[1] / e[0];
    if (e[0] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  // The ends, each found from a point within the square where there is one.
  CanvasPoint near = a, other = b;
  if (!Within(near, limit)) near = {a.x + t0 * dx, a.y + t0 * dy};
  near = {std::clamp(near.x, -limit, limit), std::clamp(near.y, -limit, limit)};
  if (!Within(other, limit)) other = TowardSquare(near, other, limit);
  if (!Within(a, limit)) near = TowardSquare(other, a, limit);
  p = pFirst ? near : other;
  q = pFirst ? other : near;
  return true;
}

// The minor offset of step `first` of a line and its remainder: (twoMinor first + steps) divmod
// (2 steps). The product needs 128 bits only when both factors are large (|minor| and first
// may each approach 2^53); a division of 128 bits costs a call to a helper.
void StartOffset(int64_t twoMinor, int64_t first, int64_t steps, int64_t* offset, int64_t* rest) {
  constexpr int64_t kNarrow = int64_t{1} << 31;  // products of two stay below 2^62
  const int64_t twoSteps = 2 * steps;
  if (twoMinor <= kNarrow && first <= kNarrow) {
    const int64_t start = twoMinor * first + steps;
    *offset = start / twoSteps;
    *rest = start % twoSteps;
    return;
  }
  const __int128 start = static_cast<__int128>(twoMinor) * first + steps;
  *offset = static_cast<int64_t>(start / twoSteps);
  *rest = static_cast<int64_t>(start % twoSteps);
}

// Steps from (x0, y0) toward (x1, y1) along the major axis, leaving out the end point, and
// calls plot(x, y) for the pixels within [0, width) x [0, height); the minor offset of step i
// is the exact one rounded half up, (2 |minor| i + steps) div (2 steps), kept as a quotient
// and remainder. Only the steps whose major coordinate lies within the area are visited.
template <typename Plot>
void StepLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t width, int64_t height,
              Plot plot) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  const int64_t steps = std::llabs(major);
  if (steps == 0) return;
  const int64_t majorStep = major < 0 ? -1 : 1, minorStep = minor < 0 ? -1 : 1;
  const int64_t majorStart = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
  const int64_t majorSize = xMajor ? width : height, minorSize = xMajor ? height : width;
  const int64_t first =
      std::max<int64_t>(majorStep > 0 ? -majorStart : majorStart - (majorSize - 1), 0);
  const int64_t last =
      std::min<int64_t>(majorStep > 0 ? majorSize - 1 - majorStart : majorStart, steps - 1);
  if (first > last) return;
  const int64_t twoSteps = 2 * steps, twoMinor = 2 * std::llabs(minor);
  int64_t offset = 0;
  int64_t rest = steps;  // a line that starts on the area: offset 0
  if (first > 0) {
    StartOffset(twoMinor, first, steps, &offset, &rest);
  }
  for (int64_t i = first; i <= last; ++i) {
    const int64_t m = majorStart + majorStep * i, n = minorStart + minorStep * offset;
    if (n >= 0 && n < minorSize) {
      if (xMajor) {
        plot(m, n);
      } else {
        plot(n, m);
      }
    }
    rest += twoMinor;
    if (rest >= twoSteps) {
      rest -= twoSteps;
      ++offset;
    }
  }
}

// StepLine for a line whose ends both lie on the area, so that every step does (the minor
// offset never passes the end's): no clipping, and no bounds to check for each pixel.
template <typename Plot>
void StepLineWithin(int64_t x0, int64_t y0, int64_t x1, int64_t y1, Plot plot) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  const int64_t steps = std::llabs(major);
  const int64_t majorStep = major < 0 ? -1 : 1, minorStep = minor < 0 ? -1 : 1;
  const int64_t twoSteps = 2 * steps, twoMinor = 2 * std::llabs(minor);
  int64_t m = xMajor ? x0 : y0, n = xMajor ? y0 : x0;
  int64_t rest = steps;
  for (int64_t i = 0; i < steps; ++i) {
    if (xMajor) {
      plot(m, n);
    } else {
      plot(n, m);
    }
    m += majorStep;
    rest += twoMinor;
    if (rest >= twoSteps) {
      rest -= twoSteps;
      n += minorStep;
    }
  }
}

// A one-pixel line between whole points, end left out, in an area of width x height whose
// origin is (left, top).
template <typename Plot>
void ThinSegment(CanvasPoint a, CanvasPoint b, int64_t left, int64_t top, int64_t width,
                 int64_t height, Plot plot) {
  const bool exact = std::fabs(a.x) <= kExact && std::fabs(a.y) <= kExact &&
                     std::fabs(b.x) <= kExact && std::fabs(b.y) <= kExact;
  if (!exact) {
    if (!ClipToSquare(a, b, kLineClip)) return;
    a = {std::round(a.x), std::round(a.y)};
    b = {std::round(b.x), std::round(b.y)};
  }
  StepLine(static_cast<int64_t>(a.x) - left, static_cast<int64_t>(a.y) - top,
           static_cast<int64_t>(b.x) - left, static_cast<int64_t>(b.y) - top, width, height, plot);
}

// Whether the hatch of `style` covers (x, y), by its definition: 8x8 tiles from the origin.
bool HatchRule(int style, int x, int y) {
  const bool horizontal = (y & 7) == 3;
  const bool vertical = (x & 7) == 4;
  const bool falling = ((x - y) & 7) == 0;
  const bool rising = ((x + y) & 7) == 7;
  switch (style) {
    case bsClear:
      return false;
    case bsHorizontal:
      return horizontal;
    case bsVertical:
      return vertical;
    case bsFDiagonal:
      return falling;
    case bsBDiagonal:
      return rising;
    case bsCross:
      return horizontal || vertical;
    case bsDiagCross:
      return falling || rising;
    default:
      return true;
  }
}

// One row of a hatch: bit i covers the columns that are i modulo 8. Tabled, as every figure
// asks for every row.
unsigned HatchRow(TBrushStyle style, int y) {
  struct Table {
    uint8_t rows[8][8] = {};
    Table() {
      for (int s = 0; s < 8; ++s) {
        for (int r = 0; r < 8; ++r) {
          for (int i = 0; i < 8; ++i) rows[s][r] |= HatchRule(s, i, r) ? 1 << i : 0;
        }
      }
    }
  };
  static const Table table;
  return style < 8 ? table.rows[style][y & 7] : 0xFF;
}

// The ellipse of a box, row by row (see the top of canvas.h).
class EllipseRows {
 public:
  EllipseRows(double left, double top, double right, double bottom)
      : cx_((left + right) / 2),
        cy_((top + bottom) / 2),
        a_((right - left) / 2),
        b_((bottom - top) / 2),
        top_(top),
        bottom_(bottom) {}

  double CentreX() const { return cx_; }
  double CentreY() const { return cy_; }
  // The semi-axes of the ellipse through the centres of its outermost pixels.
  double InnerA() const { return std::max(a_ - 0.5, 0.0); }
  double InnerB() const { return std::max(b_ - 0.5, 0.0); }

  // The row's run of pixels [*lo, *hi]; false outside the box.
  bool Span(int64_t y, double* lo, double* hi) const {
    const double yc = static_cast<double>(y) + 0.5;
    if (!(yc > top_ && yc < bottom_)) return false;
    const double d = (yc - cy_) / b_;
    const double q = 1 - d * d;
    const double half = q > 0 ? a_ * std::sqrt(q) : 0;
    *lo = std::ceil(cx_ - half - 0.5);
    *hi = std::floor(cx_ + half - 0.5);
    if (*lo > *hi) {  // the middle pixel, or the middle two
      *lo = std::floor(cx_ - 0.5);
      *hi = std::ceil(cx_ - 0.5);
    }
    return true;
  }

  // The row's run [*lo, *hi] and the part of it inside the outline, [*innerLo, *innerHi]
  // (empty when *innerLo > *innerHi): the pixels that the rows above and below both cover,
  // less the run's ends.
  bool Row(int64_t y, double* lo, double* hi, double* innerLo, double* innerHi) const {
    if (!Span(y, lo, hi)) return false;
    double l1, h1, l2, h2;
    if (!Span(y - 1, &l1, &h1) || !Span(y + 1, &l2, &h2)) {
      *innerLo = 1;
      *innerHi = 0;
      return true;
    }
    *innerLo = std::max({*lo + 1, l1, l2});
    *innerHi = std::min({*hi - 1, h1, h2});
    return true;
  }

 private:
  double cx_, cy_, a_, b_, top_, bottom_;
};

// The direction of a point from a centre, counterclockwise on the screen, in [0, 2 pi).
double Direction(double x, double y, double cx, double cy) {
  const double a = std::atan2(cy - y, x - cx);
  return a < 0 ? a + 2 * kPi : a;
}

}  // namespace

bool HatchCovers(TBrushStyle style, int x, int y) {
  return ((HatchRow(style, y) >> (x & 7)) & 1) != 0;
}

// A figure's pixels over its part of the bitmap, one byte each: the fill, the one-pixel
// outline and the wide pen's stroke, marked apart and combined when applied.
class Canvas::Mask {
 public:
  static constexpr uint8_t kFill = 1, kThin = 2, kWide = 4;

  Mask(std::vector<uint8_t>& store, int left, int top, int right, int bottom)
      : store_(store), left_(left), top_(top), width_(right - left), height_(bottom - top) {
    const size_t size = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (store_.size() < size) {
      try {
        store_.resize(size);
      } catch (const std::bad_alloc&) {
        std::vector<uint8_t>().swap(store_);
        width_ = height_ = 0;
        return;
      }
    }
    std::memset(store_.data(), 0, size);
  }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  const uint8_t* Row(int j) const { return store_.data() + static_cast<size_t>(j) * width_; }

  // Marks the pixels [lo, hi] of bitmap row y.
  void Span(int64_t y, double lo, double hi, uint8_t bit) {
    if (y < top_ || y >= top_ + height_) return;
    const int64_t a = Bound(lo, left_ - 1, left_ + width_) - left_;
    const int64_t b = Bound(hi, left_ - 1, left_ + width_) - left_;
    const int64_t from = std::max<int64_t>(a, 0), to = std::min<int64_t>(b, width_ - 1);
    uint8_t* row = store_.data() + static_cast<size_t>(y - top_) * width_;
    for (int64_t x = from; x <= to; ++x) row[x] |= bit;
  }

  void Pixel(int64_t x, int64_t y, uint8_t bit) {
    if (x < left_ || y < top_ || x >= left_ + width_ || y >= top_ + height_) return;
    store_[static_cast<size_t>(y - top_) * width_ + static_cast<size_t>(x - left_)] |= bit;
  }

  // A one-pixel line between whole points; `withEnd` adds the end pixel.
  void Line(CanvasPoint a, CanvasPoint b, uint8_t bit, bool withEnd = false) {
    uint8_t* base = store_.data();
    const int w = width_;
    ThinSegment(a, b, left_, top_, width_, height_,
                [base, w, bit](int64_t x, int64_t y) { base[y * w + x] |= bit; });
    if (withEnd) Pixel(static_cast<int64_t>(b.x), static_cast<int64_t>(b.y), bit);
  }

  // The pixels whose centres lie within `radius` of the segment from a to b, a stroke along
  // pixel corners: a whole point (x, y) is the top-left corner of pixel (x, y). A centre on
  // the stroke's edge counts on its bottom and right side only, so a stroke n pixels wide
  // covers n pixels across.
  void Capsule(CanvasPoint a, CanvasPoint b, double radius, uint8_t bit) {
    if (!ClipToSquare(a, b, kLineClip)) return;
    const double top = std::min(a.y, b.y) - radius, bottom = std::max(a.y, b.y) + radius;
    const int64_t first =
        std::max<int64_t>(Bound(std::ceil(top - kCentre), top_ - 1, top_ + height_), top_);
    const int64_t last = std::min<int64_t>(
        Bound(std::floor(bottom - kCentre), top_ - 1, top_ + height_), top_ + height_ - 1);
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const double length = std::sqrt(length2);
    for (int64_t y = first; y <= last; ++y) {
      const double yc = static_cast<double>(y) + kCentre;
      double lo = HUGE_VAL, hi = -HUGE_VAL;
      for (const CanvasPoint& end : {a, b}) {
        const double d = yc - end.y;
        if (std::fabs(d) > radius) continue;
        const double half = std::sqrt(radius * radius - d * d);
        lo = std::min(lo, end.x - half);
        hi = std::max(hi, end.x + half);
      }
      if (length2 > 0) {
        // Along: 0 <= dx (X - ax) + dy (yc - ay) <= length2; across: |-dy (X - ax) +
        // dx (yc - ay)| <= radius * length.
        double sLo = -HUGE_VAL, sHi = HUGE_VAL;
        auto within = [&](double k, double c, double from, double to) {
          // from <= k X + c <= to
          if (k == 0) {
            if (c < from || c > to) sLo = HUGE_VAL, sHi = -HUGE_VAL;
            return;
          }
          double p = (from - c) / k, q = (to - c) / k;
          if (p > q) std::swap(p, q);
          sLo = std::max(sLo, p);
          sHi = std::min(sHi, q);
        };
        within(dx, -dx * a.x + dy * (yc - a.y), 0, length2);
        within(-dy, dy * a.x + dx * (yc - a.y), -radius * length, radius * length);
        if (sLo <= sHi) {
          lo = std::min(lo, sLo);
          hi = std::max(hi, sHi);
        }
      }
      if (lo <= hi) Span(y, std::ceil(lo - kCentre), std::floor(hi - kCentre), bit);
    }
  }

  // Whether a disc swept from a to b surely covers every pixel of the mask.
  bool CoveredBy(CanvasPoint a, CanvasPoint b, double radius) const {
    const double l = left_, t = top_;
    const double r = left_ + width_, btm = top_ + height_;
    for (const CanvasPoint p : {CanvasPoint{l, t}, {r, t}, {l, btm}, {r, btm}}) {
      const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
      double s = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
      s = std::clamp(s, 0.0, 1.0);
      if (std::hypot(p.x - (a.x + s * dx), p.y - (a.y + s * dy)) > radius - 1) return false;
    }
    return true;
  }

 private:
  // Where a stroke samples a pixel: a hair above and left of its centre (see Capsule).
  static constexpr double kCentre = 0.5 - 1.0 / 4096;

  std::vector<uint8_t>& store_;
  int left_, top_, width_, height_;
};

// What a figure is: its kind, its box (corners ordered) or points, and the rays of a chord or
// arc.
struct Canvas::FigureSpec {
  FigureSpec(Figure k, const CanvasPoint* pts, size_t n) : kind(k), points(pts), count(n) {}
  // A figure in a box, corners ordered.
  FigureSpec(Figure k, double x1, double y1, double x2, double y2) : kind(k) {
    left = std::min(Whole(x1), Whole(x2));
    right = std::max(Whole(x1), Whole(x2));
    top = std::min(Whole(y1), Whole(y2));
    bottom = std::max(Whole(y1), Whole(y2));
  }

  Figure kind;
  double left = 0, top = 0, right = 0, bottom = 0;
  CanvasPoint ray1, ray2;  // chord and arc
  const CanvasPoint* points = nullptr;
  size_t count = 0;
  bool filled = true;
  const std::function<bool()>* cancelled = nullptr;
  mutable bool stopped = false;

  // Whether the figure was cancelled, asked at the i-th step of a loop, every `every` steps.
  bool Stopping(size_t i, size_t every) const {
    if (!stopped && cancelled != nullptr && *cancelled && i % every == 0) stopped = (*cancelled)();
    return stopped;
  }

  void MarkFill(Mask& m) const;
  void MarkOutline(Mask& m) const;
  void MarkWide(Mask& m, double radius) const;

 private:
  struct Sweep {
    double from = 0, span = 2 * kPi;  // directions, counterclockwise on the screen
  };
  Sweep RaySweep(const EllipseRows& e) const;
  CanvasPoint OnEllipse(const EllipseRows& e, double direction) const;
  // The chord's line: points p with Side(p) >= 0 are on the arc's side.
  struct Cut {
    CanvasPoint p, q;
    double sign = 1;
    bool whole = true;
    double Side(double x, double y) const {
      return sign * ((q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x));
    }
  };
  Cut ChordCut(const EllipseRows& e) const;
  void MarkPolygonFill(Mask& m) const;
};

Canvas::FigureSpec::Sweep Canvas::FigureSpec::RaySweep(const EllipseRows& e) const {
  Sweep s;
  s.from = Direction(ray1.x + 0.5, ray1.y + 0.5, e.CentreX(), e.CentreY());
  const double to = Direction(ray2.x + 0.5, ray2.y + 0.5, e.CentreX(), e.CentreY());
  s.span = to - s.from;
  if (s.span <= 0) s.span += 2 * kPi;  // equal rays: the whole ellipse
  return s;
}

// Where the ray in `direction` meets the ellipse through the outermost pixel centres.
CanvasPoint Canvas::FigureSpec::OnEllipse(const EllipseRows& e, double direction) const {
  const double dx = std::cos(direction), dy = std::sin(direction);
  const double a = std::max(e.InnerA(), 1e-9), b = std::max(e.InnerB(), 1e-9);
  const double t = 1 / std::sqrt((dx / a) * (dx / a) + (dy / b) * (dy / b));
  return {e.CentreX() + t * dx, e.CentreY() - t * dy};
}

Canvas::FigureSpec::Cut Canvas::FigureSpec::ChordCut(const EllipseRows& e) const {
  Cut cut;
  const Sweep s = RaySweep(e);
  if (s.span >= 2 * kPi) return cut;
  cut.whole = false;
  cut.p = OnEllipse(e, s.from);
  cut.q = OnEllipse(e, s.from + s.span);
  const CanvasPoint middle = OnEllipse(e, s.from + s.span / 2);
  cut.sign = 1;
  cut.sign = cut.Side(middle.x, middle.y) < 0 ? -1 : 1;
  return cut;
}

void Canvas::FigureSpec::MarkFill(Mask& m) const {
  const int64_t first = m.Top(), last = m.Top() + m.Height();
  switch (kind) {
    case Figure::kRectangle:
      for (int64_t y = std::max<int64_t>(first, Edge(top));
           y < std::min<int64_t>(last, Edge(bottom)); ++y) {
        m.Span(y, static_cast<double>(Edge(left)), static_cast<double>(Edge(right) - 1),
               Mask::kFill);
      }
      return;
    case Figure::kEllipse:
    case Figure::kChord: {
      const EllipseRows e(left, top, right, bottom);
      const Cut cut = kind == Figure::kChord ? ChordCut(e) : Cut{};
      for (int64_t y = first; y < last; ++y) {
        double lo, hi;
        if (!e.Span(y, &lo, &hi)) continue;
        if (!cut.whole) {
          // The arc's side of the line along this row: k X + c >= 0.
          const double yc = static_cast<double>(y) + 0.5;
          const double k = -cut.sign * (cut.q.y - cut.p.y);
          const double c =
              cut.sign * ((cut.q.x - cut.p.x) * (yc - cut.p.y) + (cut.q.y - cut.p.y) * cut.p.x);
          if (k == 0) {
            if (c < 0) continue;
          } else if (k > 0) {
            lo = std::max(lo, std::ceil(-c / k - 0.5));
          } else {
            hi = std::min(hi, std::floor(-c / k - 0.5));
          }
        }
        if (lo <= hi) m.Span(y, lo, hi, Mask::kFill);
      }
      return;
    }
    case Figure::kPolygon:
      MarkPolygonFill(m);
      return;
    case Figure::kArc:
      return;
  }
}

// Odd-even: the pixels whose centres lie inside, row by row over the edges that cross it.
void Canvas::FigureSpec::MarkPolygonFill(Mask& m) const {
  struct Crossing {
    double x0, y0, slope;
    int64_t first, last;  // rows
  };
  const int64_t rowLo = m.Top(), rowHi = m.Top() + m.Height() - 1;
  std::vector<Crossing> edges;
  for (size_t i = 0; i < count; ++i) {
    if (Stopping(i, 4096)) return;
    CanvasPoint a{Whole(points[i].x), Whole(points[i].y)};
    CanvasPoint b{Whole(points[(i + 1) % count].x), Whole(points[(i + 1) % count].y)};
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    // Rows whose centre y + 0.5 lies in [a.y, b.y).
    const int64_t first = std::max(Bound(std::ceil(a.y - 0.5), rowLo - 1, rowHi + 1), rowLo);
    const int64_t last = std::min(Bound(std::ceil(b.y - 0.5), rowLo - 1, rowHi + 2) - 1, rowHi);
    if (first > last) continue;
    edges.push_back({a.x, a.y, (b.x - a.x) / (b.y - a.y), first, last});
  }
  std::sort(edges.begin(), edges.end(),
            [](const Crossing& p, const Crossing& q) { return p.first < q.first; });
  std::vector<const Crossing*> active;
  std::vector<double> xs;
  size_t next = 0;
  for (int64_t y = rowLo; y <= rowHi; ++y) {
    if (Stopping(0, 1)) return;
    while (next < edges.size() && edges[next].first <= y) active.push_back(&edges[next++]);
    active.erase(std::remove_if(active.begin(), active.end(),
                                [y](const Crossing* e) { return e->last < y; }),
                 active.end());
    if (active.empty()) {
      if (next >= edges.size()) return;
      continue;
    }
    xs.clear();
    const double yc = static_cast<double>(y) + 0.5;
    for (const Crossing* e : active) xs.push_back(e->x0 + (yc - e->y0) * e->slope);
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      m.Span(y, std::ceil(xs[i] - 0.5), std::ceil(xs[i + 1] - 0.5) - 1, Mask::kFill);
    }
  }
}

void Canvas::FigureSpec::MarkOutline(Mask& m) const {
  const int64_t first = m.Top(), last = m.Top() + m.Height();
  switch (kind) {
    case Figure::kRectangle: {
      const int64_t l = Edge(left), r = Edge(right) - 1, t = Edge(top), b = Edge(bottom) - 1;
      m.Span(t, static_cast<double>(l), static_cast<double>(r), Mask::kThin);
      m.Span(b, static_cast<double>(l), static_cast<double>(r), Mask::kThin);
      for (int64_t y = std::max(first, t); y < std::min(last, b + 1); ++y) {
        m.Pixel(l, y, Mask::kThin);
        m.Pixel(r, y, Mask::kThin);
      }
      return;
    }
    case Figure::kEllipse:
    case Figure::kChord:
    case Figure::kArc: {
      const EllipseRows e(left, top, right, bottom);
      const Cut cut = kind == Figure::kChord ? ChordCut(e) : Cut{};
      const Sweep sweep = kind == Figure::kArc ? RaySweep(e) : Sweep{};
      auto keep = [&](double x, double y) {
        const double xc = x + 0.5, yc = y + 0.5;
        if (kind == Figure::kChord) return cut.whole || cut.Side(xc, yc) >= 0;
        if (kind == Figure::kArc && sweep.span < 2 * kPi) {
          double d = Direction(xc, yc, e.CentreX(), e.CentreY()) - sweep.from;
          if (d < 0) d += 2 * kPi;
          return d <= sweep.span;
        }
        return true;
      };
      auto run = [&](int64_t y, double from, double to) {
        from = std::max(from, static_cast<double>(m.Left()) - 1);
        to = std::min(to, static_cast<double>(m.Left() + m.Width()));
        for (double x = from; x <= to; ++x) {
          if (keep(x, static_cast<double>(y))) {
            m.Pixel(static_cast<int64_t>(x), y, Mask::kThin);
          }
        }
      };
      for (int64_t y = first; y < last; ++y) {
        double lo, hi, innerLo, innerHi;
        if (!e.Row(y, &lo, &hi, &innerLo, &innerHi)) continue;
        if (innerLo > innerHi) {
          run(y, lo, hi);
        } else {
          run(y, lo, innerLo - 1);
          run(y, innerHi + 1, hi);
        }
      }
      if (kind == Figure::kChord && !cut.whole) {
        m.Line({std::floor(cut.p.x), std::floor(cut.p.y)},
               {std::floor(cut.q.x), std::floor(cut.q.y)}, Mask::kThin, true);
      }
      return;
    }
    case Figure::kPolygon:
      for (size_t i = 0; i < count; ++i) {
        if (Stopping(i, 256)) return;
        const CanvasPoint& a = points[i];
        const CanvasPoint& b = points[(i + 1) % count];
        m.Line({Whole(a.x), Whole(a.y)}, {Whole(b.x), Whole(b.y)}, Mask::kThin);
      }
      return;
  }
}

// A wide pen sweeps a disc along the outline through the pixel corners of the one-pixel
// outline; a segment that covers the whole mask ends the work.
void Canvas::FigureSpec::MarkWide(Mask& m, double radius) const {
  auto centre = [](double x, double y) { return CanvasPoint{x, y}; };
  std::vector<CanvasPoint> path;
  bool closed = true;
  switch (kind) {
    case Figure::kRectangle: {
      const double l = static_cast<double>(Edge(left)), r = static_cast<double>(Edge(right) - 1);
      const double t = static_cast<double>(Edge(top)), b = static_cast<double>(Edge(bottom) - 1);
      path = {centre(l, t), centre(r, t), centre(r, b), centre(l, b)};
      break;
    }
    case Figure::kPolygon:
      for (size_t i = 0; i < count; ++i)
        path.push_back(centre(Whole(points[i].x), Whole(points[i].y)));
      break;
    case Figure::kEllipse:
    case Figure::kChord:
    case Figure::kArc: {
      const EllipseRows e(left, top, right, bottom);
      const Sweep s = kind == Figure::kEllipse ? Sweep{} : RaySweep(e);
      closed = kind != Figure::kArc || s.span >= 2 * kPi;
      // Segments short enough to stay within a quarter pixel of the curve.
      const double a = e.InnerA(), b = e.InnerB();
      const double steps = std::clamp(std::ceil(s.span * std::sqrt(2 * std::max(a, b)) / 2) + 8,
                                      8.0, double{1 << 20});
      // Points by the ellipse's parameter, which runs the same way as the direction.
      auto parameter = [&](double direction) {
        return std::atan2(std::sin(direction) * std::max(a, 1e-9),
                          std::cos(direction) * std::max(b, 1e-9));
      };
      const double from = s.span >= 2 * kPi ? 0 : parameter(s.from);
      double span = s.span >= 2 * kPi ? 2 * kPi : parameter(s.from + s.span) - from;
      if (s.span < 2 * kPi && span <= 0) span += 2 * kPi;
      const auto n = static_cast<int64_t>(steps);
      path.reserve(static_cast<size_t>(n) + 1);
      for (int64_t i = 0; i <= n; ++i) {
        const double p = from + span * static_cast<double>(i) / static_cast<double>(n);
        path.push_back({e.CentreX() - 0.5 + a * std::cos(p), e.CentreY() - 0.5 - b * std::sin(p)});
      }
      break;
    }
  }
  const size_t segments = closed ? path.size() : path.size() - 1;
  for (size_t i = 0; i < segments; ++i) {
    if (Stopping(i, 16)) return;
    const CanvasPoint& p = path[i];
    const CanvasPoint& q = path[(i + 1) % path.size()];
    const bool near = std::max(p.x, q.x) + radius + 1 >= m.Left() &&
                      std::min(p.x, q.x) - radius - 1 <= m.Left() + m.Width() &&
                      std::max(p.y, q.y) + radius + 1 >= m.Top() &&
                      std::min(p.y, q.y) - radius - 1 <= m.Top() + m.Height();
    if (!near) continue;
    m.Capsule(p, q, radius, Mask::kWide);
    if (m.CoveredBy(p, q, radius)) return;
  }
}

Canvas::Canvas() = default;

Canvas::~Canvas() = default;

const Bitmap& Canvas::Image() const {
  MakeCurrent();
  return image_;
}

void Canvas::TakeChangedRows(int* top, int* bottom) {
  MakeCurrent();
  image_.TakeChangedRows(top, bottom);
}

int Canvas::Width() const {
  return image_.Width();
}

int Canvas::Height() const {
  return image_.Height();
}

void Canvas::SetSize(int width, int height) {
  MakeCurrent();  // a waiting cursor stays on the old pixels
  Bitmap old;
  std::swap(old, image_);
  if (!image_.Allocate(width, height)) return;
  FillRect(0, 0, width, height);
  const int w = std::min(width, old.Width()), h = std::min(height, old.Height());
  for (int y = 0; y < h; ++y) std::copy_n(old.Row(y), w, image_.MutableRow(y));
}

void Canvas::SetBrushColour(uint32_t colour) {
  brushColour_ = colour & kWhite;
  if (brushStyle_ == bsClear) brushStyle_ = bsSolid;
}

void Canvas::SetBrushStyle(TBrushStyle style) {
  brushStyle_ = style;
  if (style == bsClear) brushColour_ = kWhite;
}

void Canvas::MoveTo(double x, double y) {
  penPos_ = {Whole(x), Whole(y)};
}

void Canvas::LineTo(double x, double y) {
  const CanvasPoint ends[2] = {penPos_, {Whole(x), Whole(y)}};
  if (penWidth_ <= 1) {  // the turtle's usual line, without the polyline's set-up
    MakeCurrent();
    if (!image_.IsNull()) ThinLine(ends[0], ends[1]);
  } else {
    DrawSegments(ends, 2);
  }
  penPos_ = ends[1];
}

// Pixels are written straight into the rows.
void Canvas::ThinLine(CanvasPoint a, CanvasPoint b) {
  const bool exclusive = penMode_ == pmXor;
  const uint32_t pen = PixelOfColour(penColour_);
  const uint32_t bits = pen & 0xFFFFFF;
  // The rows between the ends (whole, finite) are the ones the line may touch.
  const double h = Height();
  const int top = static_cast<int>(std::clamp(std::min(a.y, b.y), 0.0, h));
  const int bottom = static_cast<int>(std::clamp(std::max(a.y, b.y) + 1, 0.0, h));
  uint32_t* base = image_.MutablePixels(top, bottom);
  const int64_t w = Width();
  const auto plot = [=](int64_t x, int64_t y) {
    uint32_t& dst = base[y * w + x];
    dst = exclusive ? dst ^ bits : pen;
  };
  const auto within = [&](const CanvasPoint& p) {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<double>(w) && p.y < h;
  };
  if (within(a) && within(b)) {  // the turtle's usual line
    StepLineWithin(static_cast<int64_t>(a.x), static_cast<int64_t>(a.y), static_cast<int64_t>(b.x),
                   static_cast<int64_t>(b.y), plot);
    return;
  }
  ThinSegment(a, b, 0, 0, w, Height(), plot);
}

void Canvas::DrawSegments(const CanvasPoint* points, size_t count) {
  MakeCurrent();
  if (image_.IsNull() || count < 2) return;
  if (penWidth_ <= 1) {
    for (size_t i = 1; i < count; ++i) {
      ThinLine({Whole(points[i - 1].x), Whole(points[i - 1].y)},
               {Whole(points[i].x), Whole(points[i].y)});
    }
    return;
  }
  // Each segment is a stroke of its own with round ends, as a pen draws it.
  const double radius = std::min(penWidth_, kMaxDrawnPenWidth) / 2.0;
  for (size_t i = 1; i < count; ++i) {
    const CanvasPoint a{Whole(points[i - 1].x), Whole(points[i - 1].y)};
    const CanvasPoint b{Whole(points[i].x), Whole(points[i].y)};
    const double l = std::max(0.0, std::min(a.x, b.x) - radius - 1);
    const double t = std::max(0.0, std::min(a.y, b.y) - radius - 1);
    const double r = std::min<double>(Width(), std::max(a.x, b.x) + radius + 1);
    const double btm = std::min<double>(Height(), std::max(a.y, b.y) + radius + 1);
    if (!(r > l && btm > t)) continue;
    Mask m(scratch_, static_cast<int>(l), static_cast<int>(t), static_cast<int>(std::ceil(r)),
           static_cast<int>(std::ceil(btm)));
    if (m.Empty()) continue;
    m.Capsule(a, b, radius, Mask::kWide);
    ApplyMask(m, false);
  }
}

void Canvas::Polyline(const CanvasPoint* points, size_t count) {
  DrawSegments(points, count);
}

void Canvas::Rectangle(double x1, double y1, double x2, double y2) {
  DrawFigure(FigureSpec(Figure::kRectangle, x1, y1, x2, y2));
}

void Canvas::Ellipse(double x1, double y1, double x2, double y2) {
  DrawFigure(FigureSpec(Figure::kEllipse, x1, y1, x2, y2));
}

void Canvas::Chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                   double y4) {
  FigureSpec f(Figure::kChord, x1, y1, x2, y2);
  f.ray1 = {Whole(x3), Whole(y3)};
  f.ray2 = {Whole(x4), Whole(y4)};
  DrawFigure(f);
}

void Canvas::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                 double y4) {
  FigureSpec f(Figure::kArc, x1, y1, x2, y2);
  f.ray1 = {Whole(x3), Whole(y3)};
  f.ray2 = {Whole(x4), Whole(y4)};
  f.filled = false;
  DrawFigure(f);
}

bool Canvas::Polygon(const CanvasPoint* points, size_t count,
                     const std::function<bool()>& cancelled) {
  if (count < 2) return true;
  FigureSpec f(Figure::kPolygon, points, count);
  f.cancelled = &cancelled;
  f.left = f.top = kFar;
  f.right = f.bottom = -kFar;
  for (size_t i = 0; i < count; ++i) {
    const double x = Whole(points[i].x), y = Whole(points[i].y);
    f.left = std::min(f.left, x);
    f.right = std::max(f.right, x + 1);
    f.top = std::min(f.top, y);
    f.bottom = std::max(f.bottom, y + 1);
  }
  DrawFigure(f);
  return !f.stopped;
}

// Marks the figure over its part of the bitmap, then applies the marks with the pen mode and
// the brush's hatch: the brush covers the inside as a one-pixel pen leaves it, and a wider
// pen is laid over it.
void Canvas::DrawFigure(const FigureSpec& f) {
  MakeCurrent();
  if (image_.IsNull() || f.right <= f.left || f.bottom <= f.top) return;
  const int width = std::min(penWidth_, kMaxDrawnPenWidth);
  const double margin = width / 2 + 2;
  const double left = std::max(0.0, f.left - margin);
  const double top = std::max(0.0, f.top - margin);
  const double right = std::min<double>(Width(), f.right + margin);
  const double bottom = std::min<double>(Height(), f.bottom + margin);
  if (right <= left || bottom <= top) return;
  Mask m(scratch_, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
         static_cast<int>(bottom));
  if (m.Empty()) return;
  const bool fill = f.filled && brushStyle_ != bsClear;
  if (fill) f.MarkFill(m);
  f.MarkOutline(m);
  if (width > 1) f.MarkWide(m, width / 2.0);
  if (f.stopped) return;  // a cancelled figure draws nothing
  ApplyMask(m, fill);
}

void Canvas::ApplyMask(const Mask& m, bool fill) {
  const bool exclusive = penMode_ == pmXor;
  const bool wide = std::min(penWidth_, kMaxDrawnPenWidth) > 1;
  const uint32_t brush = PixelOfColour(brushColour_), pen = PixelOfColour(penColour_);
  const uint32_t brushBits = brush & 0xFFFFFF, penBits = pen & 0xFFFFFF;
  for (int j = 0; j < m.Height(); ++j) {
    const int y = m.Top() + j;
    // The hatch of this row: bit i covers the columns that are i modulo 8.
    const unsigned hatch = fill ? HatchRow(brushStyle_, y) : 0;
    const uint8_t* row = m.Row(j);
    uint32_t* dst = image_.MutableRow(y) + m.Left();
    for (int i = 0; i < m.Width(); ++i) {
      const uint8_t k = row[i];
      if (k == 0) continue;
      const bool inside = (k & (Mask::kFill | Mask::kThin)) == Mask::kFill;
      if (inside && ((hatch >> ((m.Left() + i) & 7)) & 1) != 0) {
        dst[i] = exclusive ? dst[i] ^ brushBits : brush;
      }
      if ((k & (wide ? Mask::kWide : Mask::kThin)) != 0) {
        dst[i] = exclusive ? dst[i] ^ penBits : pen;
      }
    }
  }
}

void Canvas::FillRect(double x1, double y1, double x2, double y2) {
  MakeCurrent();
  if (image_.IsNull() || brushStyle_ == bsClear) return;
  int64_t l, r, t, b;
  FillSpan(Edge(x1), Edge(x2), &l, &r);
  FillSpan(Edge(y1), Edge(y2), &t, &b);
  const int left = static_cast<int>(std::max<int64_t>(0, l));
  const int right = static_cast<int>(std::min<int64_t>(Width(), r));
  const int top = static_cast<int>(std::max<int64_t>(0, t));
  const int bottom = static_cast<int>(std::min<int64_t>(Height(), b));
  const uint32_t colour = PixelOfColour(brushColour_);
  for (int y = top; y < bottom; ++y) {
    const unsigned hatch = HatchRow(brushStyle_, y);
    uint32_t* dst = image_.MutableRow(y);
    for (int x = left; x < right; ++x) {
      if (((hatch >> (x & 7)) & 1) != 0) dst[x] = colour;
    }
  }
}

void Canvas::SetPixel(double x, double y, uint32_t colour) {
  MakeCurrent();
  const double px = Whole(x), py = Whole(y);
  if (px < 0 || py < 0 || px >= Width() || py >= Height()) return;
  image_.MutableRow(static_cast<int>(py))[static_cast<int>(px)] = PixelOfColour(colour);
}

uint32_t Canvas::Pixel(int x, int y) const {
  MakeCurrent();
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  return ColourOfPixel(image_.Row(y)[x]);
}

void Canvas::ToggleXorFigure(const XorFigure& figure) {
  if (xorDrawing_ == XorDrawing::kByDrawing) {
    figure.draw(figure, *this);
    return;
  }
  // A clear brush, or a black one, changes no pixel.
  if (brushStyle_ == bsClear || brushColour_ == 0) return;
  const WaitingFigure w{figure, brushColour_, brushStyle_, penWidth_};
  if (waiting_ && *waiting_ == w) {
    waiting_.reset();  // drawn twice: the pixels stay as they are
    return;
  }
  MakeCurrent();
  if (xorDrawing_ == XorDrawing::kAtOnce) {
    ApplyXorFigure(w);
  } else {
    waiting_ = w;
  }
}

void Canvas::MakeCurrent() const {
  if (!waiting_) return;
  const WaitingFigure w = *waiting_;
  waiting_.reset();
  // Sound: a figure only waits on a canvas someone changed, so the canvas is not a const
  // object.
  const_cast<Canvas*>(this)->ApplyXorFigure(w);
}

// Whether the figure's square lies within +-kCoordLimit, where `cover` holds, and whether
// any of it lies on the bitmap.
bool Canvas::SquareCovered(const XorFigure& f, bool* onBitmap) const {
  constexpr double kReach = XorMask::kSide / 2;
  const double left = f.x - kReach, top = f.y - kReach;
  const double right = left + XorMask::kSide, bottom = top + XorMask::kSide;
  *onBitmap = right > 0 && bottom > 0 && left < Width() && top < Height();
  return left >= -kCoordLimit && top >= -kCoordLimit && right <= kCoordLimit &&
         bottom <= kCoordLimit;
}

// Each covered pixel on the bitmap and under the hatch becomes pixel ^ brush colour. Past
// +-kCoordLimit (only a bitmap that large could show it) the figure is drawn by its own
// routine with the brush and pen it was drawn with.
void Canvas::ApplyXorFigure(const WaitingFigure& w) {
  bool onBitmap = false;
  const bool covered = SquareCovered(w.figure, &onBitmap);
  if (!onBitmap) return;
  if (!covered) {
    DrawXorFigureAsDrawn(w);
    return;
  }
  XorMask mask;
  w.figure.cover(w.figure, &mask);
  const int left = static_cast<int>(w.figure.x) - XorMask::kSide / 2;
  const int top = static_cast<int>(w.figure.y) - XorMask::kSide / 2;
  const uint32_t bits = PixelOfColour(w.brushColour) & 0xFFFFFF;
  for (int j = std::max(0, -top); j < XorMask::kSide && top + j < Height(); ++j) {
    const unsigned hatch = HatchRow(w.brushStyle, top + j);
    uint32_t* dst = image_.MutableRow(top + j);
    for (uint32_t row = mask.rows[j]; row != 0; row &= row - 1) {
      const int x = left + __builtin_ctz(row);
      if (x >= 0 && x < Width() && ((hatch >> (x & 7)) & 1) != 0) dst[x] ^= bits;
    }
  }
}

void Canvas::DrawXorFigureAsDrawn(const WaitingFigure& w) {
  const uint32_t colour = brushColour_;
  const TBrushStyle style = brushStyle_;
  const int width = penWidth_;
  brushColour_ = w.brushColour;
  brushStyle_ = w.brushStyle;
  penWidth_ = w.penWidth;
  w.figure.draw(w.figure, *this);
  brushColour_ = colour;
  brushStyle_ = style;
  penWidth_ = width;
}

}  // namespace zamiro
