#include "text/text_math.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
std::array<int16_t, 450> MakeTangents() {
  std::array<int16_t, 450> table{};
  const double degree = std::acos(-1.0) / 180.0;
  for (size_t i = 0; i < table.size(); ++i)
    table[i] = static_cast<int16_t>(std::lround(32767.0 * std::tan(static_cast<double>(i) / 10.0 * degree)));
  return table;
}
std::array<int32_t, 91> MakeSines() {
  std::array<int32_t, 91> table{};
  const double degree = std::acos(-1.0) / 180.0;
  for (size_t n = 0; n < table.size(); ++n)
    table[n] = static_cast<int32_t>(std::lround(16384.0 * std::sin(static_cast<double>(n) * degree)));
  table[21] = 5871;
  return table;
}
const std::array<int16_t, 450> kTangents = MakeTangents();
const std::array<int32_t, 91> kSines = MakeSines();

// The last index in [lo, hi) whose entry is below r, or lo.
int32_t SearchTangent(int32_t lo, int32_t hi, int32_t r) {
  while (std::abs(lo - hi) >= 2) {
    int32_t q3 = (lo + 3 * hi) >> 2;
    int32_t m = (lo + hi) >> 1;
    int32_t q1 = (3 * lo + hi) >> 2;
    if (r > TangentTable[q3]) {
      lo = q3;
    } else if (r > TangentTable[m]) {
      lo = m;
      hi = q3;
    } else if (r > TangentTable[q1]) {
      lo = q1;
      hi = m;
    } else {
      hi = q1;
    }
  }
  return lo;
}

// Windows MulDiv for the non-negative operands of the angle search: rounds to nearest.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  int64_t product = static_cast<int64_t>(a) * b;
  return static_cast<int32_t>((product + c / 2) / c);
}

int32_t SineMagnitude(int32_t degrees, int32_t quadrants) {
  while (degrees > 89) {
    degrees -= 90;
    ++quadrants;
  }
  int32_t magnitude = (quadrants & 1) ? SineTable[90 - degrees] : SineTable[degrees];
  return (quadrants & 2) ? -magnitude : magnitude;
}
}  // namespace

const int16_t TangentTable[450] = {
#define T(n) kTangents[(n)], kTangents[(n) + 1], kTangents[(n) + 2], kTangents[(n) + 3], kTangents[(n) + 4]
#define T50(n)                                                                                    \
  T(n), T((n) + 5), T((n) + 10), T((n) + 15), T((n) + 20), T((n) + 25), T((n) + 30), T((n) + 35), \
      T((n) + 40), T((n) + 45)
    T50(0), T50(50), T50(100), T50(150), T50(200), T50(250), T50(300), T50(350), T50(400),
#undef T50
#undef T
};

const int32_t SineTable[91] = {
#define S(n) kSines[(n)], kSines[(n) + 1], kSines[(n) + 2], kSines[(n) + 3], kSines[(n) + 4]
    S(0),  S(5),  S(10), S(15), S(20), S(25), S(30), S(35), S(40),      S(45),
    S(50), S(55), S(60), S(65), S(70), S(75), S(80), S(85), kSines[90],
#undef S
};

int16_t AngleOfVector(int16_t x16, int16_t y16) {
  // -32768 has no 16-bit negation; one unit less changes no angle the table can tell.
  int32_t x = x16 == std::numeric_limits<int16_t>::min() ? -32767 : x16;
  int32_t y = y16 == std::numeric_limits<int16_t>::min() ? -32767 : y16;
  if (y == 0) return static_cast<int16_t>(x < 0 ? 180 : 0);
  if (x == 0) return static_cast<int16_t>(y < 0 ? -90 : 90);
  int32_t base = 0;
  if (x < 0 && y > 0) {
    base = 90;
    int32_t t = x;
    x = y;
    y = -t;
  } else if (x > 0 && y < 0) {
    base = -90;
    int32_t t = x;
    x = -y;
    y = t;
  } else if (x < 0 && y < 0) {
    base = -180;
    x = -x;
    y = -y;
  }
  if (x == y) return static_cast<int16_t>(base + 45);
  int32_t scale = std::min(32767 / x, 32767 / y);
  x *= scale;
  y *= scale;
  bool swapped = y > x;
  if (swapped) std::swap(x, y);
  int32_t r = MulDivRound(y, 32767, x);
  int32_t tenths = SearchTangent(0, 450, r);
  if (swapped) tenths = 900 - tenths;
  return static_cast<int16_t>(base + (tenths + 5) / 10);
}

int32_t SineOf(int32_t degrees) { return SineMagnitude(degrees, 0); }

int32_t CosineOf(int32_t degrees) { return SineMagnitude(degrees, 1); }

int32_t IntegerHypotenuse(int32_t a, int32_t b) {
  // Squares in 64 bits: 32-bit operands of a few ten thousands already overflow 32.
  int64_t sum = static_cast<int64_t>(a) * a + static_cast<int64_t>(b) * b;
  auto r = static_cast<int64_t>(std::sqrt(static_cast<double>(sum)));
  while (r > 0 && (r - 1) * (r - 1) >= sum) --r;
  while (r * r < sum) ++r;
  return r > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                 : static_cast<int32_t>(r);
}

int32_t ScaleFloat(float f, int32_t n) {
  float product = f * static_cast<float>(n);
  if (std::isnan(product)) return 0;
  if (product >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (product <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(product);
}

int32_t EscapementOfTransform(float eM11, float eM12) {
  int64_t x = ScaleFloat(eM11, 5000);
  int64_t y = ScaleFloat(eM12, 5000);
  // Large fonts give products beyond 16 bits; halving both keeps the direction.
  while (x > 32767 || x < -32767 || y > 32767 || y < -32767) {
    x /= 2;
    y /= 2;
  }
  int32_t angle = AngleOfVector(static_cast<int16_t>(x), static_cast<int16_t>(y));
  return angle <= 0 ? -angle : 360 - angle;
}
