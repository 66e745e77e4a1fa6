/*
 * Provides the trigonometry for text direction and size. EscapementOfTransform scales a matrix row
 * with ScaleFloat, fits it into 16 bits and hands it to AngleOfVector, which folds the vector into
 * the first quadrant, then below 45 degrees, and searches the tangent table in tenths of a degree.
 * Sine and cosine share one quarter-wave table through SineMagnitude. The functions keep no state,
 * so they can be called in any order.
 */
#include "text/text_math.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
// The last index in [lo, hi) whose entry is below r, or lo.
int32_t SearchTangent(int32_t lo, int32_t hi, int32_t r) {
  // Each pass keeps one quarter or half of the range. The upper bound is exclusive, so entry 450
  // is never read. The comparisons are strict: r equal to entry 300 (18918) gives 299, which the
  // rounding in AngleOfVector still turns into 30 degrees.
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
  // The divisor must not be 0; AngleOfVector passes the longer side of a vector that has no zero
  // component.
  int64_t product = static_cast<int64_t>(a) * b;
  return static_cast<int32_t>((product + c / 2) / c);
}

// Counts quarter turns: an odd count reads the table backwards, and bit 2 of the count negates.
// SineOf(210) reduces to 30 degrees in quadrant 2 and gives -8192. Cosine starts one quadrant
// ahead, so CosineOf(60) reads entry 30 and gives 8192. A negative angle would index outside the
// table.
int32_t SineMagnitude(int32_t degrees, int32_t quadrants) {
  while (degrees > 89) {
    degrees -= 90;
    ++quadrants;
  }
  int32_t magnitude = (quadrants & 1) ? SineTable[90 - degrees] : SineTable[degrees];
  return (quadrants & 2) ? -magnitude : magnitude;
}
}  // namespace

// Literal tables: computed at load they would be static initialisers of the deliverable.
// 32767 x tan(i / 10 degrees), rounded.
const int16_t TangentTable[450] = {
    0,     57,    114,   172,   229,   286,   343,   400,   458,   515,   572,   629,   686,   744,   801,
    858,   915,   973,   1030,  1087,  1144,  1202,  1259,  1316,  1373,  1431,  1488,  1545,  1603,  1660,
    1717,  1775,  1832,  1889,  1947,  2004,  2062,  2119,  2176,  2234,  2291,  2349,  2406,  2464,  2521,
    2579,  2636,  2694,  2752,  2809,  2867,  2924,  2982,  3040,  3097,  3155,  3213,  3271,  3328,  3386,
    3444,  3502,  3560,  3618,  3675,  3733,  3791,  3849,  3907,  3965,  4023,  4081,  4139,  4198,  4256,
    4314,  4372,  4430,  4489,  4547,  4605,  4663,  4722,  4780,  4839,  4897,  4956,  5014,  5073,  5131,
    5190,  5248,  5307,  5366,  5425,  5483,  5542,  5601,  5660,  5719,  5778,  5837,  5896,  5955,  6014,
    6073,  6132,  6191,  6251,  6310,  6369,  6429,  6488,  6547,  6607,  6667,  6726,  6786,  6845,  6905,
    6965,  7025,  7084,  7144,  7204,  7264,  7324,  7384,  7444,  7505,  7565,  7625,  7685,  7746,  7806,
    7867,  7927,  7988,  8048,  8109,  8170,  8231,  8291,  8352,  8413,  8474,  8535,  8596,  8657,  8719,
    8780,  8841,  8903,  8964,  9026,  9087,  9149,  9210,  9272,  9334,  9396,  9458,  9520,  9582,  9644,
    9706,  9768,  9831,  9893,  9955,  10018, 10080, 10143, 10206, 10269, 10331, 10394, 10457, 10520, 10583,
    10647, 10710, 10773, 10837, 10900, 10964, 11027, 11091, 11155, 11219, 11283, 11347, 11411, 11475, 11539,
    11603, 11668, 11732, 11797, 11861, 11926, 11991, 12056, 12121, 12186, 12251, 12316, 12382, 12447, 12513,
    12578, 12644, 12709, 12775, 12841, 12907, 12973, 13040, 13106, 13172, 13239, 13305, 13372, 13439, 13506,
    13573, 13640, 13707, 13774, 13841, 13909, 13976, 14044, 14112, 14180, 14247, 14316, 14384, 14452, 14520,
    14589, 14657, 14726, 14795, 14864, 14933, 15002, 15071, 15140, 15210, 15280, 15349, 15419, 15489, 15559,
    15629, 15699, 15770, 15840, 15911, 15982, 16052, 16123, 16194, 16266, 16337, 16408, 16480, 16552, 16624,
    16696, 16768, 16840, 16912, 16985, 17057, 17130, 17203, 17276, 17349, 17423, 17496, 17570, 17643, 17717,
    17791, 17865, 17939, 18014, 18088, 18163, 18238, 18313, 18388, 18463, 18539, 18614, 18690, 18766, 18842,
    18918, 18994, 19071, 19147, 19224, 19301, 19378, 19456, 19533, 19611, 19688, 19766, 19844, 19923, 20001,
    20080, 20158, 20237, 20316, 20396, 20475, 20555, 20634, 20714, 20795, 20875, 20955, 21036, 21117, 21198,
    21279, 21361, 21442, 21524, 21606, 21688, 21770, 21853, 21936, 22019, 22102, 22185, 22268, 22352, 22436,
    22520, 22604, 22689, 22774, 22859, 22944, 23029, 23115, 23200, 23286, 23372, 23459, 23545, 23632, 23719,
    23807, 23894, 23982, 24070, 24158, 24246, 24335, 24424, 24513, 24602, 24692, 24781, 24872, 24962, 25052,
    25143, 25234, 25325, 25417, 25508, 25600, 25693, 25785, 25878, 25971, 26064, 26158, 26251, 26345, 26440,
    26534, 26629, 26724, 26819, 26915, 27011, 27107, 27204, 27300, 27397, 27495, 27592, 27690, 27788, 27887,
    27986, 28085, 28184, 28284, 28384, 28484, 28584, 28685, 28787, 28888, 28990, 29092, 29194, 29297, 29400,
    29504, 29607, 29711, 29816, 29920, 30025, 30131, 30237, 30343, 30449, 30556, 30663, 30770, 30878, 30986,
    31095, 31204, 31313, 31422, 31532, 31643, 31753, 31865, 31976, 32088, 32200, 32313, 32426, 32539, 32653,
};

// 16384 x sin(n degrees), rounded; entry 21 is the printer's 5871.
const int32_t SineTable[91] = {
    0,     286,   572,   857,   1143,  1428,  1713,  1997,  2280,  2563,  2845,  3126,  3406,
    3686,  3964,  4240,  4516,  4790,  5063,  5334,  5604,  5871,  6138,  6402,  6664,  6924,
    7182,  7438,  7692,  7943,  8192,  8438,  8682,  8923,  9162,  9397,  9630,  9860,  10087,
    10311, 10531, 10749, 10963, 11174, 11381, 11585, 11786, 11982, 12176, 12365, 12551, 12733,
    12911, 13085, 13255, 13421, 13583, 13741, 13894, 14044, 14189, 14330, 14466, 14598, 14726,
    14849, 14968, 15082, 15191, 15296, 15396, 15491, 15582, 15668, 15749, 15826, 15897, 15964,
    16026, 16083, 16135, 16182, 16225, 16262, 16294, 16322, 16344, 16362, 16374, 16382, 16384,
};

int16_t AngleOfVector(int16_t x16, int16_t y16) {
  // -32768 has no 16-bit negation; one unit less changes no angle the table can tell.
  int32_t x = x16 == std::numeric_limits<int16_t>::min() ? -32767 : x16;
  int32_t y = y16 == std::numeric_limits<int16_t>::min() ? -32767 : y16;
  // The axes are answered first because the scaling below divides by both components. The zero
  // vector gives 0.
  if (y == 0) return static_cast<int16_t>(x < 0 ? 180 : 0);
  if (x == 0) return static_cast<int16_t>(y < 0 ? -90 : 90);
  int32_t base = 0;
  // Turns the vector by a multiple of 90 degrees into the first quadrant and remembers the turn in
  // base: (-3, 4) becomes (4, 3) with base 90.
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
  // The diagonal would have the tangent 32767, which lies beyond the last table entry, so it is
  // answered directly.
  if (x == y) return static_cast<int16_t>(base + 45);
  int32_t scale = std::min(32767 / x, 32767 / y);
  x *= scale;
  y *= scale;
  // The table stops at 44.9 degrees, so a steeper vector is measured from the other axis and its
  // angle taken from 90 degrees afterwards.
  bool swapped = y > x;
  if (swapped) std::swap(x, y);
  // For (3, 4) the swapped ratio gives r = 24575, which the search places at 368; 900 - 368 = 532
  // tenths, rounded to 53 degrees.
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
  // The double root is only an estimate, as a double cannot hold every 64-bit sum exactly; the two
  // loops settle it. For a = b = 1 the sum is 2, the estimate 1 and the result 2, so lengths round
  // up.
  auto r = static_cast<int64_t>(std::sqrt(static_cast<double>(sum)));
  while (r > 0 && (r - 1) * (r - 1) >= sum) --r;
  while (r * r < sum) ++r;
  return r > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                 : static_cast<int32_t>(r);
}

int32_t ScaleFloat(float f, int32_t n) {
  float product = f * static_cast<float>(n);
  // An infinite factor times 0 is NaN. This and the two range tests must come before the cast,
  // which is undefined for values that do not fit.
  if (std::isnan(product)) return 0;
  if (product >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (product <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(product);
}

int32_t EscapementOfTransform(float eM11, float eM12) {
  // The factor keeps fractions of the matrix that truncation to an integer would lose: 0.5 becomes
  // 2500.
  int64_t x = ScaleFloat(eM11, 5000);
  int64_t y = ScaleFloat(eM12, 5000);
  // Large fonts give products beyond 16 bits; halving both keeps the direction.
  while (x > 32767 || x < -32767 || y > 32767 || y < -32767) {
    // Both components are halved together, since halving one alone would turn the vector: (40000,
    // 40000) becomes (20000, 20000), still 45 degrees.
    x /= 2;
    y /= 2;
  }
  int32_t angle = AngleOfVector(static_cast<int16_t>(x), static_cast<int16_t>(y));
  // Reverses the sense of rotation and brings the result into 0 to 359: -90 becomes 90, 90 becomes
  // 270, and 0 stays 0 rather than becoming 360.
  return angle <= 0 ? -angle : 360 - angle;
}
