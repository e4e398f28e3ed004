#include "fileio/ov_BVHMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Four-lane doubles where the processor has them, chosen when running.
#define OV_BVH_WIDE 1
#endif

#include "base/ov_Error.h"
#include "fileio/ov_FastNumber.h"
#include "fileio/ov_FileBytes.h"
#include "math/ov_Axis.h"

namespace {

const char* const kClass = "ov_BVHMotion";
constexpr double kDefaultFrameTime = 0.033;
constexpr size_t kMaxJointDepth = 512;

// Per-frame tables may grow to this many joint-frame entries beyond the
// file's byte count. An honest file spends bytes on every channel value of
// every frame, so its tables stay well below its size; a file that declares
// thousands of joints without channels and thousands of empty frame lines
// would otherwise ask for tables quadratically larger than itself.
constexpr size_t kTableSlack = 1 << 16;

const char* const kChannelWords[] = {"Xposition", "Yposition", "Zposition",
                                     "Xrotation", "Yrotation", "Zrotation"};

bool contains(std::string_view line, const char* word) {
    return line.find(word) != std::string_view::npos;
}

// The line after position from that contains word, stopping at a line that
// holds stop (when given); lines.size() when there is none.
size_t findLine(const std::vector<std::string_view>& lines, size_t from, const char* word,
                const char* stop) {
    for (size_t i = from; i < lines.size(); ++i) {
        if (contains(lines[i], word)) return i;
        if (stop != nullptr && contains(lines[i], stop)) break;
    }
    return lines.size();
}

// The text after word and one more character.
std::string after(std::string_view line, const char* word) {
    size_t pos = line.find(word);
    if (pos == std::string_view::npos) return std::string();
    pos += std::char_traits<char>::length(word) + 1;
    return pos < line.size() ? std::string(line.substr(pos)) : std::string();
}

bool isSeparator(char c) {
    // One bit per separator byte: tab, line feed, carriage return, blank, comma.
    const unsigned u = static_cast<unsigned char>(c);
    return u < 64 && ((0x0000100100002600ull >> u) & 1) != 0;
}

// The value of the token at p (not a separator), leaving p after it. Plain
// decimals of at most 15 digits are converted while they are scanned, by the
// same exact division the fast decimal conversion makes; anything else goes
// through that conversion and the general one, as a whole token.
double scanValue(const char*& p, const char* end) {
    static const double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    double fast = 0.0;
    if (end - p >= 24 && ov_ScanPlainDecimal(p, isSeparator, fast)) return fast;
    const char* start = p;
    const bool negative = *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    const char* first = p;
    while (p < end && static_cast<unsigned char>(*p - '0') < 10) {
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
        ++p;
    }
    const ptrdiff_t whole = p - first;
    ptrdiff_t fraction = 0;
    bool point = false;
    if (p < end && *p == '.') {
        point = true;
        const char* f = ++p;
        while (p < end && static_cast<unsigned char>(*p - '0') < 10) {
            digits = digits * 10 + static_cast<uint64_t>(*p - '0');
            ++p;
        }
        fraction = p - f;
    }
    if ((p == end || isSeparator(*p)) && whole > 0 && whole + fraction <= 15 &&
        !(point && fraction == 0)) {
        // A multiplication rather than a branch: signs come at random.
        static const double kSigns[] = {1.0, -1.0};
        return static_cast<double>(digits) / kPowers[fraction] * kSigns[negative];
    }
    while (p < end && !isSeparator(*p)) ++p;
    const size_t length = static_cast<size_t>(p - start);
    double v = 0.0;
    if (!ov_FastDecimal(start, length, v)) v = ov_ParserBase::toDouble(start, length);
    return v;
}

// Converts the tokens of a frame line into values; stops after limit + 1
// values, which is enough to tell a line that holds too many. Returns the
// count; values and second (scratch) have room for limit + 1 each. The line
// is cut at a separator near its middle and both halves are converted side
// by side: each token's end is known only once it has been scanned, so one
// half alone is a single chain of waits, and two chains fill each other's.
size_t frameValues(std::string_view line, size_t limit, double* values, double* second) {
    const char* p = line.data();
    const char* const end = p + line.size();
    const char* const mid = [&] {
        const char* c = p + line.size() / 2;
        while (c < end && !isSeparator(*c)) ++c;
        return c;
    }();
    const char* q = mid;
    size_t n = 0, m = 0;
    for (;;) {
        while (p < mid && isSeparator(*p)) ++p;
        while (q < end && isSeparator(*q)) ++q;
        if (p == mid || q == end || n > limit || m > limit) break;
        values[n++] = scanValue(p, mid);
        second[m++] = scanValue(q, end);
    }
    while (n <= limit) {
        while (p < mid && isSeparator(*p)) ++p;
        if (p == mid) break;
        values[n++] = scanValue(p, mid);
    }
    while (m <= limit) {
        while (q < end && isSeparator(*q)) ++q;
        if (q == end) break;
        second[m++] = scanValue(q, end);
    }
    const size_t room = limit + 1 - (n < limit + 1 ? n : limit + 1);
    const size_t taken = m < room ? m : room;
    std::copy(second, second + taken, values + n);
    return n + taken;
}

// What one joint takes from a frame line: the value slots of its position
// channels by coordinate, and its rotation channels in channel order.
struct JointChannels {
    int position[3] = {-1, -1, -1};
    std::vector<int> rotationSlots;
    std::vector<ov_Axis> rotationAxes;
};

// The arc tangent of y / x in the quadrant of (x, y), to within an ulp or two
// of the library's at a fraction of its cost: a motion file asks for three
// of them per joint and frame. The ratio of the smaller to the larger
// magnitude is brought within 1/64 of a table point c, whose arc tangent is
// known; the rest, atan((r - c) / (1 + r c)), is a short odd series. Zeros,
// infinities and NaNs go to the library.
class FastArcTangent {
  public:
    FastArcTangent() {
        for (int i = 0; i <= kSteps; ++i) table[i] = std::atan(static_cast<double>(i) / kSteps);
    }
    double operator()(double y, double x) const {
        const double ay = std::fabs(y), ax = std::fabs(x);
        const bool swapped = ay > ax;
        const double lo = swapped ? ax : ay, hi = swapped ? ay : ax;
        const double r = lo / hi;
        if (!(hi > 0.0 && hi <= std::numeric_limits<double>::max() && r <= 1.0))
            return std::atan2(y, x);
        const int i = static_cast<int>(r * kSteps + 0.5);
        const double c = static_cast<double>(i) / kSteps;
        // |t| <= 1/64 (a little more from rounding): the series to t^9 leaves
        // less than 1e-20.
        const double t = (lo - c * hi) / (hi + c * lo);
        const double t2 = t * t;
        const double series =
            t - t * t2 * (1.0 / 3 - t2 * (1.0 / 5 - t2 * (1.0 / 7 - t2 * (1.0 / 9))));
        double a = table[i] + series;
        // Selections rather than branches: the quadrants come at random.
        a = (swapped ? kHalfPi : 0.0) + (swapped ? -a : a);
        a = (x < 0.0 ? kPi : 0.0) + (x < 0.0 ? -a : a);
        return std::copysign(a, y);
    }

    // ys[e] = atan2(ys[e], xs[e]) for e < count. Two at a time where the
    // processor has two-lane doubles, by the very operations of one at a
    // time in the same order, so the results are the same to the bit.
    void many(double* ys, const double* xs, size_t count) const {
        size_t e = 0;
#if defined(OV_BVH_WIDE)
        static const bool wide = __builtin_cpu_supports("avx2");
        if (wide) e = manyWide(ys, xs, count);
#endif
#if defined(__SSE2__)
        const __m128d sign = _mm_set1_pd(-0.0);
        const __m128d zero = _mm_setzero_pd();
        for (; e + 2 <= count; e += 2) {
            const __m128d y = _mm_loadu_pd(ys + e), x = _mm_loadu_pd(xs + e);
            const __m128d ay = _mm_andnot_pd(sign, y), ax = _mm_andnot_pd(sign, x);
            const __m128d swapped = _mm_cmpgt_pd(ay, ax);
            const __m128d lo = _mm_or_pd(_mm_and_pd(swapped, ax), _mm_andnot_pd(swapped, ay));
            const __m128d hi = _mm_or_pd(_mm_and_pd(swapped, ay), _mm_andnot_pd(swapped, ax));
            const __m128d r = _mm_div_pd(lo, hi);
            const __m128d valid = _mm_and_pd(
                _mm_and_pd(_mm_cmpgt_pd(hi, zero),
                           _mm_cmple_pd(hi, _mm_set1_pd(std::numeric_limits<double>::max()))),
                _mm_cmple_pd(r, _mm_set1_pd(1.0)));
            if (_mm_movemask_pd(valid) != 3) {
                ys[e] = (*this)(ys[e], xs[e]);
                ys[e + 1] = (*this)(ys[e + 1], xs[e + 1]);
                continue;
            }
            const __m128i i = _mm_cvttpd_epi32(_mm_add_pd(
                _mm_mul_pd(r, _mm_set1_pd(static_cast<double>(kSteps))), _mm_set1_pd(0.5)));
            const __m128d c =
                _mm_div_pd(_mm_cvtepi32_pd(i), _mm_set1_pd(static_cast<double>(kSteps)));
            const __m128d t =
                _mm_div_pd(_mm_sub_pd(lo, _mm_mul_pd(c, hi)), _mm_add_pd(hi, _mm_mul_pd(c, lo)));
            const __m128d t2 = _mm_mul_pd(t, t);
            __m128d p = _mm_sub_pd(_mm_set1_pd(1.0 / 7), _mm_mul_pd(t2, _mm_set1_pd(1.0 / 9)));
            p = _mm_sub_pd(_mm_set1_pd(1.0 / 5), _mm_mul_pd(t2, p));
            p = _mm_sub_pd(_mm_set1_pd(1.0 / 3), _mm_mul_pd(t2, p));
            const __m128d series = _mm_sub_pd(t, _mm_mul_pd(_mm_mul_pd(t, t2), p));
            const int i0 = _mm_cvtsi128_si32(i), i1 = _mm_cvtsi128_si32(_mm_srli_si128(i, 4));
            __m128d a = _mm_add_pd(_mm_set_pd(table[i1], table[i0]), series);
            a = _mm_add_pd(_mm_and_pd(swapped, _mm_set1_pd(kHalfPi)),
                           _mm_xor_pd(a, _mm_and_pd(swapped, sign)));
            const __m128d left = _mm_cmplt_pd(x, zero);
            a = _mm_add_pd(_mm_and_pd(left, _mm_set1_pd(kPi)),
                           _mm_xor_pd(a, _mm_and_pd(left, sign)));
            a = _mm_or_pd(_mm_andnot_pd(sign, a), _mm_and_pd(sign, y));
            _mm_storeu_pd(ys + e, a);
        }
#endif
        for (; e < count; ++e) ys[e] = (*this)(ys[e], xs[e]);
    }

#if defined(OV_BVH_WIDE)
    // The same four at a time, as far as there are four; returns how far.
    __attribute__((target("avx2"))) size_t manyWide(double* ys, const double* xs,
                                                    size_t count) const {
        const __m256d sign = _mm256_set1_pd(-0.0);
        const __m256d zero = _mm256_setzero_pd();
        size_t e = 0;
        for (; e + 4 <= count; e += 4) {
            const __m256d y = _mm256_loadu_pd(ys + e), x = _mm256_loadu_pd(xs + e);
            const __m256d ay = _mm256_andnot_pd(sign, y), ax = _mm256_andnot_pd(sign, x);
            const __m256d swapped = _mm256_cmp_pd(ay, ax, _CMP_GT_OQ);
            const __m256d lo = _mm256_blendv_pd(ay, ax, swapped);
            const __m256d hi = _mm256_blendv_pd(ax, ay, swapped);
            const __m256d r = _mm256_div_pd(lo, hi);
            const __m256d valid = _mm256_and_pd(
                _mm256_and_pd(_mm256_cmp_pd(hi, zero, _CMP_GT_OQ),
                              _mm256_cmp_pd(hi, _mm256_set1_pd(std::numeric_limits<double>::max()),
                                            _CMP_LE_OQ)),
                _mm256_cmp_pd(r, _mm256_set1_pd(1.0), _CMP_LE_OQ));
            if (_mm256_movemask_pd(valid) != 15) {
                for (size_t k = e; k < e + 4; ++k) ys[k] = (*this)(ys[k], xs[k]);
                continue;
            }
            const __m128i i = _mm256_cvttpd_epi32(
                _mm256_add_pd(_mm256_mul_pd(r, _mm256_set1_pd(static_cast<double>(kSteps))),
                              _mm256_set1_pd(0.5)));
            const __m256d c =
                _mm256_div_pd(_mm256_cvtepi32_pd(i), _mm256_set1_pd(static_cast<double>(kSteps)));
            const __m256d t = _mm256_div_pd(_mm256_sub_pd(lo, _mm256_mul_pd(c, hi)),
                                            _mm256_add_pd(hi, _mm256_mul_pd(c, lo)));
            const __m256d t2 = _mm256_mul_pd(t, t);
            __m256d p =
                _mm256_sub_pd(_mm256_set1_pd(1.0 / 7), _mm256_mul_pd(t2, _mm256_set1_pd(1.0 / 9)));
            p = _mm256_sub_pd(_mm256_set1_pd(1.0 / 5), _mm256_mul_pd(t2, p));
            p = _mm256_sub_pd(_mm256_set1_pd(1.0 / 3), _mm256_mul_pd(t2, p));
            const __m256d series = _mm256_sub_pd(t, _mm256_mul_pd(_mm256_mul_pd(t, t2), p));
            alignas(16) int at[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(at), i);
            __m256d a = _mm256_add_pd(
                _mm256_set_pd(table[at[3]], table[at[2]], table[at[1]], table[at[0]]), series);
            a = _mm256_add_pd(_mm256_and_pd(swapped, _mm256_set1_pd(kHalfPi)),
                              _mm256_xor_pd(a, _mm256_and_pd(swapped, sign)));
            const __m256d left = _mm256_cmp_pd(x, zero, _CMP_LT_OQ);
            a = _mm256_add_pd(_mm256_and_pd(left, _mm256_set1_pd(kPi)),
                              _mm256_xor_pd(a, _mm256_and_pd(left, sign)));
            a = _mm256_or_pd(_mm256_andnot_pd(sign, a), _mm256_and_pd(sign, y));
            _mm256_storeu_pd(ys + e, a);
        }
        return e;
    }
#endif

  private:
    static constexpr double kPi = 3.14159265358979323846;
    static constexpr double kHalfPi = 1.57079632679489661923;
    static constexpr int kSteps = 32;
    double table[kSteps + 1];
};

// Sine and cosine of an angle in degrees, to within an ulp or two of the
// library's at a fraction of its cost: a motion file asks for them for every
// rotation channel of every frame. The angle is brought to within half a
// degree of a whole degree n in [-180, 180] (exactly: it is done in degrees),
// whose sine and cosine are tabled; the rest d turns them by the addition
// theorem, with short series for sin d and cos d (|d| <= pi / 360). Angles
// beyond twenty turns, infinities and NaNs go to the library.
class DegreeSinCos {
  public:
    DegreeSinCos() {
        for (int n = -kHalf; n <= kHalf; ++n) {
            const double a = n * kRadian;
            sines[n + kHalf] = std::sin(a);
            cosines[n + kHalf] = std::cos(a);
        }
    }
    void operator()(double degrees, double& s, double& c) const {
        if (!(std::fabs(degrees) <= kLimit)) {
            s = std::sin(degrees * kRadian);
            c = std::cos(degrees * kRadian);
            return;
        }
        const long turns =
            static_cast<long>(degrees * (1.0 / 360.0) + (degrees >= 0.0 ? 0.5 : -0.5));
        const double r = degrees - 360.0 * static_cast<double>(turns);
        const int n = static_cast<int>(r + (r >= 0.0 ? 0.5 : -0.5));
        const double d = (r - n) * kRadian;
        const double d2 = d * d;
        const double sd = d - d * d2 * (1.0 / 6 - d2 * (1.0 / 120 - d2 * (1.0 / 5040)));
        const double cd =
            1.0 - d2 * (0.5 - d2 * (1.0 / 24 - d2 * (1.0 / 720 - d2 * (1.0 / 40320))));
        const double sn = sines[n + kHalf], cn = cosines[n + kHalf];
        s = sn * cd + cn * sd;
        c = cn * cd - sn * sd;
    }

    // s[q], c[q] of the angle values[slots[q]] for q < count; two at a time
    // where the processor has two-lane doubles, by the very operations of
    // one at a time in the same order, so the results are the same to the bit.
    void many(const double* values, const int* slots, size_t count, double* s, double* c) const {
        size_t q = 0;
#if defined(OV_BVH_WIDE)
        static const bool wide = __builtin_cpu_supports("avx2");
        if (wide) q = manyWide(values, slots, count, s, c);
#endif
#if defined(__SSE2__)
        const __m128d zero = _mm_setzero_pd();
        const __m128d half = _mm_set1_pd(0.5), minusHalf = _mm_set1_pd(-0.5);
        for (; q + 2 <= count; q += 2) {
            const double a0 = values[static_cast<size_t>(slots[q])];
            const double a1 = values[static_cast<size_t>(slots[q + 1])];
            if (!(std::fabs(a0) <= kLimit && std::fabs(a1) <= kLimit)) {
                (*this)(a0, s[q], c[q]);
                (*this)(a1, s[q + 1], c[q + 1]);
                continue;
            }
            const __m128d degrees = _mm_set_pd(a1, a0);
            const __m128d up = _mm_cmpge_pd(degrees, zero);
            const __m128d turns = _mm_cvtepi32_pd(_mm_cvttpd_epi32(
                _mm_add_pd(_mm_mul_pd(degrees, _mm_set1_pd(1.0 / 360.0)),
                           _mm_or_pd(_mm_and_pd(up, half), _mm_andnot_pd(up, minusHalf)))));
            const __m128d r = _mm_sub_pd(degrees, _mm_mul_pd(_mm_set1_pd(360.0), turns));
            const __m128d rUp = _mm_cmpge_pd(r, zero);
            const __m128i n = _mm_cvttpd_epi32(
                _mm_add_pd(r, _mm_or_pd(_mm_and_pd(rUp, half), _mm_andnot_pd(rUp, minusHalf))));
            const __m128d d = _mm_mul_pd(_mm_sub_pd(r, _mm_cvtepi32_pd(n)), _mm_set1_pd(kRadian));
            const __m128d d2 = _mm_mul_pd(d, d);
            __m128d p = _mm_sub_pd(_mm_set1_pd(1.0 / 120), _mm_mul_pd(d2, _mm_set1_pd(1.0 / 5040)));
            p = _mm_sub_pd(_mm_set1_pd(1.0 / 6), _mm_mul_pd(d2, p));
            const __m128d sd = _mm_sub_pd(d, _mm_mul_pd(_mm_mul_pd(d, d2), p));
            p = _mm_sub_pd(_mm_set1_pd(1.0 / 720), _mm_mul_pd(d2, _mm_set1_pd(1.0 / 40320)));
            p = _mm_sub_pd(_mm_set1_pd(1.0 / 24), _mm_mul_pd(d2, p));
            p = _mm_sub_pd(_mm_set1_pd(0.5), _mm_mul_pd(d2, p));
            const __m128d cd = _mm_sub_pd(_mm_set1_pd(1.0), _mm_mul_pd(d2, p));
            const int n0 = _mm_cvtsi128_si32(n) + kHalf;
            const int n1 = _mm_cvtsi128_si32(_mm_srli_si128(n, 4)) + kHalf;
            const __m128d sn = _mm_set_pd(sines[n1], sines[n0]);
            const __m128d cn = _mm_set_pd(cosines[n1], cosines[n0]);
            const __m128d sv = _mm_add_pd(_mm_mul_pd(sn, cd), _mm_mul_pd(cn, sd));
            const __m128d cv = _mm_sub_pd(_mm_mul_pd(cn, cd), _mm_mul_pd(sn, sd));
            _mm_storeu_pd(s + q, sv);
            _mm_storeu_pd(c + q, cv);
        }
#endif
        for (; q < count; ++q) (*this)(values[static_cast<size_t>(slots[q])], s[q], c[q]);
    }

#if defined(OV_BVH_WIDE)
    // The same four at a time, as far as there are four; returns how far.
    __attribute__((target("avx2"))) size_t manyWide(const double* values, const int* slots,
                                                    size_t count, double* s, double* c) const {
        const __m256d zero = _mm256_setzero_pd();
        const __m256d half = _mm256_set1_pd(0.5), minusHalf = _mm256_set1_pd(-0.5);
        const __m256d limit = _mm256_set1_pd(kLimit), sign = _mm256_set1_pd(-0.0);
        size_t q = 0;
        for (; q + 4 <= count; q += 4) {
            const __m256d degrees = _mm256_set_pd(values[static_cast<size_t>(slots[q + 3])],
                                                  values[static_cast<size_t>(slots[q + 2])],
                                                  values[static_cast<size_t>(slots[q + 1])],
                                                  values[static_cast<size_t>(slots[q])]);
            const __m256d inside =
                _mm256_cmp_pd(_mm256_andnot_pd(sign, degrees), limit, _CMP_LE_OQ);
            if (_mm256_movemask_pd(inside) != 15) {
                for (size_t k = q; k < q + 4; ++k)
                    (*this)(values[static_cast<size_t>(slots[k])], s[k], c[k]);
                continue;
            }
            const __m256d up = _mm256_cmp_pd(degrees, zero, _CMP_GE_OQ);
            const __m256d turns = _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(
                _mm256_add_pd(_mm256_mul_pd(degrees, _mm256_set1_pd(1.0 / 360.0)),
                              _mm256_blendv_pd(minusHalf, half, up))));
            const __m256d r = _mm256_sub_pd(degrees, _mm256_mul_pd(_mm256_set1_pd(360.0), turns));
            const __m256d rUp = _mm256_cmp_pd(r, zero, _CMP_GE_OQ);
            const __m128i n =
                _mm256_cvttpd_epi32(_mm256_add_pd(r, _mm256_blendv_pd(minusHalf, half, rUp)));
            const __m256d d =
                _mm256_mul_pd(_mm256_sub_pd(r, _mm256_cvtepi32_pd(n)), _mm256_set1_pd(kRadian));
            const __m256d d2 = _mm256_mul_pd(d, d);
            __m256d p = _mm256_sub_pd(_mm256_set1_pd(1.0 / 120),
                                      _mm256_mul_pd(d2, _mm256_set1_pd(1.0 / 5040)));
            p = _mm256_sub_pd(_mm256_set1_pd(1.0 / 6), _mm256_mul_pd(d2, p));
            const __m256d sd = _mm256_sub_pd(d, _mm256_mul_pd(_mm256_mul_pd(d, d2), p));
            p = _mm256_sub_pd(_mm256_set1_pd(1.0 / 720),
                              _mm256_mul_pd(d2, _mm256_set1_pd(1.0 / 40320)));
            p = _mm256_sub_pd(_mm256_set1_pd(1.0 / 24), _mm256_mul_pd(d2, p));
            p = _mm256_sub_pd(_mm256_set1_pd(0.5), _mm256_mul_pd(d2, p));
            const __m256d cd = _mm256_sub_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(d2, p));
            alignas(16) int at[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(at), n);
            const __m256d sn = _mm256_set_pd(sines[at[3] + kHalf], sines[at[2] + kHalf],
                                             sines[at[1] + kHalf], sines[at[0] + kHalf]);
            const __m256d cn = _mm256_set_pd(cosines[at[3] + kHalf], cosines[at[2] + kHalf],
                                             cosines[at[1] + kHalf], cosines[at[0] + kHalf]);
            _mm256_storeu_pd(s + q, _mm256_add_pd(_mm256_mul_pd(sn, cd), _mm256_mul_pd(cn, sd)));
            _mm256_storeu_pd(c + q, _mm256_sub_pd(_mm256_mul_pd(cn, cd), _mm256_mul_pd(sn, sd)));
        }
        return q;
    }
#endif

  private:
    static constexpr double kRadian = 3.14159265358979323846 / 180.0;
    // Beyond twenty turns the library takes the angle, in radians as before:
    // there the rounding of the radians themselves grows past an ulp of the
    // result, and the exact reduction in degrees would give other values.
    static constexpr double kLimit = 7200.0;
    // Whole degrees from -181 to 181: the reduction may land a hair past 180.
    static constexpr int kHalf = 181;
    double sines[2 * kHalf + 1];
    double cosines[2 * kHalf + 1];
};

// The orientations of the turning joints of one frame. The orientation is
// the product of the joint's channel rotations in channel order, applied to
// the direction (0, 0, -1) and the up vector (0, 1, 0) (the last channel
// first); it becomes head, pitch and bank by the placement's own rules, its
// 1e-8 limits for degenerate directions included, with the head and pitch
// turns taken from the direction itself rather than from their angles.
// The work goes in stages over all joints of the frame, so that the many
// independent sines and arc tangents overlap instead of waiting on each other.
class FrameTurns {
  public:
    explicit FrameTurns(const std::vector<JointChannels>& perJoint) {
        begin.push_back(0);
        for (size_t j = 0; j < perJoint.size(); ++j) {
            const JointChannels& jc = perJoint[j];
            if (jc.rotationSlots.empty()) continue;
            joints.push_back(j);
            slots.insert(slots.end(), jc.rotationSlots.begin(), jc.rotationSlots.end());
            axes.insert(axes.end(), jc.rotationAxes.begin(), jc.rotationAxes.end());
            begin.push_back(slots.size());
        }
        sines.resize(slots.size());
        cosines.resize(slots.size());
        ys.resize(3 * joints.size());
        xs.resize(3 * joints.size());
        fixed.resize(3 * joints.size());
        angles.resize(joints.size());
    }

    // The joints that turn, in joint order, and their angles after compute.
    const std::vector<size_t>& turningJoints() const { return joints; }
    const ov_Angle& angle(size_t m) const { return angles[m]; }

    void compute(const double* values, const DegreeSinCos& sinCos, const FastArcTangent& arcTan) {
        sinCos.many(values, slots.data(), slots.size(), sines.data(), cosines.data());
        for (size_t m = 0; m < joints.size(); ++m) prepare(m);
        // Entry 3m is the head, 3m + 1 the pitch, 3m + 2 the bank of joint m.
        arcTan.many(ys.data(), xs.data(), ys.size());
        for (size_t m = 0; m < joints.size(); ++m) {
            ov_Angle& a = angles[m];
            if (!fixed[3 * m]) a.h = ys[3 * m];
            if (!fixed[3 * m + 1]) a.p = ys[3 * m + 1];
            if (!fixed[3 * m + 2]) a.b = ys[3 * m + 2];
        }
    }

  private:
    // Turns the vectors of joint m and sets its arc tangent arguments, or
    // the angles that need none.
    void prepare(size_t m) {
        constexpr double kEpsilon = 1e-8;
        constexpr double kHalfPi = 1.5707963267948966;
        double d[3] = {0.0, 0.0, -1.0}, u[3] = {0.0, 1.0, 0.0};
        for (size_t q = begin[m + 1]; q-- > begin[m];) {
            // The plane the rotation about this axis turns, as the rotation
            // matrix of that axis turns it.
            const int i = axes[q] == AXIS_X ? 1 : (axes[q] == AXIS_Y ? 2 : 0);
            const int k = axes[q] == AXIS_X ? 2 : (axes[q] == AXIS_Y ? 0 : 1);
            const double c = cosines[q], s = sines[q];
            const double di = c * d[i] - s * d[k], dk = s * d[i] + c * d[k];
            const double ui = c * u[i] - s * u[k], uk = s * u[i] + c * u[k];
            d[i] = di;
            d[k] = dk;
            u[i] = ui;
            u[k] = uk;
        }
        ov_Angle& a = angles[m];
        a = ov_Angle();
        double* y = &ys[3 * m];
        double* x = &xs[3 * m];
        unsigned char* f = &fixed[3 * m];
        const double lengthSquared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (lengthSquared < OV_VECTOR_EPSILON) {
            for (int e = 0; e < 3; ++e) {
                y[e] = 0.0;
                x[e] = 1.0;
                f[e] = 1;
            }
            return;
        }
        // The turns keep the direction a unit vector to within rounding, so
        // it is used as it is: its pitch is the angle of (cos, sin) =
        // (sqrt(x^2 + z^2), y), which is the arc sine of y.
        const double dx = d[0], dy = d[1], dz = d[2];
        const double rh = std::sqrt(dx * dx + dz * dz);
        const double cp = rh, sp = dy;
        y[1] = dy;
        x[1] = rh;
        f[1] = 0;
        double ch = 1.0, sh = 0.0;  // cos and sin of the head
        f[0] = 1;
        y[0] = 0.0;
        x[0] = 1.0;
        if (std::fabs(dz) < kEpsilon) {
            if (std::fabs(dx) >= kEpsilon) {
                a.h = dx > 0.0 ? kHalfPi : -kHalfPi;
                ch = 0.0;
                sh = dx > 0.0 ? 1.0 : -1.0;
            }
        } else {
            y[0] = dx;
            x[0] = -dz;
            f[0] = 0;
            const double rInverse = 1.0 / rh;
            ch = -dz * rInverse;
            sh = dx * rInverse;
        }
        // u = R_x(-pitch) R_y(head) up.
        const double ux = ch * u[0] + sh * u[2];
        const double uy = cp * u[1] + sp * (ch * u[2] - sh * u[0]);
        if (std::fabs(uy) < kEpsilon) {
            a.b = std::fabs(ux) < kEpsilon ? 0.0 : (ux > 0.0 ? kHalfPi : -kHalfPi);
            y[2] = 0.0;
            x[2] = 1.0;
            f[2] = 1;
        } else {
            y[2] = ux;
            x[2] = uy;
            f[2] = 0;
        }
    }

    std::vector<size_t> joints;
    // The rotation channels of the turning joints, joint after joint: those
    // of joint m are [begin[m], begin[m + 1]).
    std::vector<int> slots;
    std::vector<ov_Axis> axes;
    std::vector<size_t> begin;
    std::vector<double> sines, cosines;
    std::vector<double> ys, xs;
    // Whether an angle needs no arc tangent (it is set in angles already).
    std::vector<unsigned char> fixed;
    std::vector<ov_Angle> angles;
};

}  // namespace

ov_BVHMotion::ov_BVHMotion() = default;

ov_BVHMotion::~ov_BVHMotion() {
    reset();
}

void ov_BVHMotion::reset() {
    frameTime = kDefaultFrameTime;
    currentFrame = 0;
    frameCount = 0;
    // Children first, so no model detaches a child that is about to go.
    while (!joints.empty()) joints.pop_back();
    jointNames.clear();
    jointKinds.clear();
    offsets.clear();
    nameMap.clear();
    channels.clear();
    positions.clear();
    angles.clear();
}

bool ov_BVHMotion::readFile(const std::string& fileName) {
    reset();
    std::FILE* file = std::fopen(fileName.c_str(), "r");
    if (file == nullptr) {
        ov_ReportError(kClass, "readFile", 1, "File Open Error: " + fileName + ".");
        return false;
    }
    bool ok = readStream(file, fileName);
    std::fclose(file);
    return ok;
}

bool ov_BVHMotion::readStream(std::FILE* file, const std::string& name) {
    reset();
    // The whole file in one block, cut into lines in place: the lines are
    // the parser base's pieces (up to a line feed, or kMaxLineBytes bytes).
    const ov_FileBytes bytes(file);
    std::vector<std::string_view> lines;
    const char* p = bytes.data;
    const char* const end = p + bytes.size;
    while (p < end) {
        const size_t span = std::min(static_cast<size_t>(end - p), kMaxLineBytes);
        const void* lf = std::memchr(p, '\n', span);
        const size_t length = lf ? static_cast<size_t>(static_cast<const char*>(lf) - p) + 1 : span;
        // A last line without a line feed is still part of the file: it is
        // often the last frame, and dropping it would lose that frame.
        lines.emplace_back(p, length);
        p += length;
    }
    if (readLines(lines, name)) return true;
    reset();
    return false;
}

bool ov_BVHMotion::readLines(const std::vector<std::string_view>& lines, const std::string& name) {
    bool hierarchyRead = false;
    size_t i = 0;
    while (i < lines.size()) {
        if (!hierarchyRead && contains(lines[i], "HIERARCHY")) {
            size_t used = readHierarchy(lines, i + 1, name);
            if (used == 0) return false;
            hierarchyRead = true;
            i += 1 + used;
        } else if (hierarchyRead && contains(lines[i], "MOTION")) {
            return readMotion(lines, i, name) > 0;
        } else {
            ++i;
        }
    }
    return true;
}

size_t ov_BVHMotion::readHierarchy(const std::vector<std::string_view>& lines, size_t start,
                                   const std::string& name) {
    auto fail = [&](size_t at, const std::string& what) {
        ov_ReportError(
            kClass, "readFile", 2,
            "Hierarchy Error: " + what + " (" + name + ", line " + std::to_string(at + 1) + ").");
        return size_t(0);
    };
    std::vector<ov_Model*> stack;
    size_t i = start;
    while (i < lines.size() && !contains(lines[i], "MOTION")) {
        const std::string_view line = lines[i];
        int kind = -1;
        std::string jointName;
        if (contains(line, "ROOT")) {
            kind = BVH_ROOT;
            std::string rest = after(line, "ROOT");
            jointName = popToken(rest);
        } else if (contains(line, "JOINT")) {
            kind = BVH_JOINT;
            std::string rest = after(line, "JOINT");
            jointName = popToken(rest);
        } else if (contains(line, "End")) {
            kind = BVH_END_SITE;
            jointName = "End Site";
        }
        if (kind < 0) {
            ++i;
            continue;
        }
        // The model tree's bookkeeping grows with the depth of every joint
        // added; real skeletons stay far below this.
        if (stack.size() >= kMaxJointDepth) return fail(i, "joints nested too deep");

        const size_t offsetLine = findLine(lines, i + 1, "OFFSET", "MOTION");
        if (offsetLine == lines.size()) return fail(i, "no OFFSET for " + jointName);
        std::string rest = after(lines[offsetLine], "OFFSET");
        double xyz[3];
        for (double& v : xyz) v = toDouble(popToken(rest));
        const ov_Vector offset(xyz[0], xyz[1], xyz[2]);

        auto model = std::make_unique<ov_Model>();
        model->glPlace(offset);
        if (kind != BVH_ROOT && !stack.empty()) model->attachTo(stack.back(), false);
        const int index = static_cast<int>(joints.size());
        stack.push_back(model.get());
        if (kind != BVH_END_SITE) nameMap.emplace(jointName, model.get());
        joints.push_back(std::move(model));
        jointNames.push_back(jointName);
        jointKinds.push_back(kind);
        offsets.push_back(offset);
        i = offsetLine + 1;

        if (kind != BVH_END_SITE) {
            const size_t channelLine = findLine(lines, i, "CHANNELS", "MOTION");
            if (channelLine == lines.size()) return fail(i, "no CHANNELS for " + jointName);
            std::string words = after(lines[channelLine], "CHANNELS");
            for (std::string token = popToken(words); !token.empty(); token = popToken(words)) {
                for (int k = 0; k < 6; ++k) {
                    if (token == kChannelWords[k]) channels.push_back({index, k});
                }
            }
            i = channelLine + 1;
        } else {
            // The braces after an End Site close it and the joints it ends.
            while (i < lines.size() && contains(lines[i], "}")) {
                if (!stack.empty()) stack.pop_back();
                ++i;
            }
        }
    }
    if (i == start) return fail(start, "the hierarchy is empty");
    return i - start;
}

size_t ov_BVHMotion::readMotion(const std::vector<std::string_view>& lines, size_t start,
                                const std::string& name) {
    auto fail = [&](size_t at, const std::string& what) {
        ov_ReportError(
            kClass, "readFile", 3,
            "Motion Error: " + what + " (" + name + ", line " + std::to_string(at + 1) + ").");
        return size_t(0);
    };
    const size_t framesLine = findLine(lines, start + 1, "Frames", nullptr);
    if (framesLine == lines.size()) return fail(start, "no \"Frames\" line");
    std::string text = after(lines[framesLine], "Frames");
    replaceChars(text, ":", " ");
    const int count = toInt(text);
    const size_t timeLine = findLine(lines, framesLine + 1, "Frame Time", nullptr);
    if (timeLine == lines.size()) return fail(framesLine, "no \"Frame Time\" line");
    text = after(lines[timeLine], "Frame Time");
    replaceChars(text, ":", " ");
    const double time = toDouble(text);

    const size_t first = timeLine + 1;
    if (count < 0 || static_cast<size_t>(count) > lines.size() - first) {
        return fail(framesLine, "the file holds " + std::to_string(lines.size() - first) +
                                    " frame lines of " + std::to_string(count));
    }
    size_t fileBytes = 0;
    for (const std::string_view l : lines) fileBytes += l.size();
    if (joints.size() > 0 && static_cast<size_t>(count) > (fileBytes + kTableSlack) / joints.size())
        return fail(framesLine, "the frame tables would outgrow the file");

    std::vector<JointChannels> perJoint(joints.size());
    for (size_t c = 0; c < channels.size(); ++c) {
        JointChannels& j = perJoint[static_cast<size_t>(channels[c].joint)];
        const int kind = channels[c].kind;
        if (kind <= BVH_Z_POSITION) {
            j.position[kind] = static_cast<int>(c);
        } else {
            j.rotationSlots.push_back(static_cast<int>(c));
            j.rotationAxes.push_back(static_cast<ov_Axis>(kind - BVH_X_ROTATION));
        }
    }

    // The tables of what changes from frame to frame (the positions of
    // joints with position channels, the angles of joints that turn) are
    // reserved for a count already held against the file and filled frame
    // by frame; a frame line that does not match the channels fails the
    // read, which then empties them again. The others hold one value for
    // every frame and are filled in one sweep each once all frames are read.
    const size_t frames = static_cast<size_t>(count);
    static const DegreeSinCos sinCos;
    static const FastArcTangent arcTan;
    FrameTurns turns(perJoint);
    const std::vector<size_t>& turning = turns.turningJoints();
    std::vector<size_t> moving;
    for (size_t j = 0; j < joints.size(); ++j) {
        const int* slot = perJoint[j].position;
        if (slot[0] >= 0 || slot[1] >= 0 || slot[2] >= 0) moving.push_back(j);
    }
    positions.resize(joints.size());
    angles.resize(joints.size());
    for (const size_t j : moving) positions[j].reserve(frames);
    for (const size_t j : turning) angles[j].reserve(frames);
    frameCount = count;
    frameTime = time;

    std::vector<double> values(channels.size() + 1), scratch(channels.size() + 1);
    for (size_t k = 0; k < frames; ++k) {
        const size_t at = first + k;
        const size_t n = frameValues(lines[at], channels.size(), values.data(), scratch.data());
        if (n != channels.size()) {
            return fail(at, "frame " + std::to_string(k) + " holds " + std::to_string(n) +
                                (n > channels.size() ? " or more values for " : " values for ") +
                                std::to_string(channels.size()) + " channels");
        }
        turns.compute(values.data(), sinCos, arcTan);
        for (const size_t j : moving) {
            const int* slot = perJoint[j].position;
            positions[j].push_back(offsets[j]);
            ov_Vector& p = positions[j].back();
            if (slot[0] >= 0) p.x = values[static_cast<size_t>(slot[0])];
            if (slot[1] >= 0) p.y = values[static_cast<size_t>(slot[1])];
            if (slot[2] >= 0) p.z = values[static_cast<size_t>(slot[2])];
        }
        for (size_t m = 0; m < turning.size(); ++m) angles[turning[m]].push_back(turns.angle(m));
    }
    // Joints without position channels stay at their offset, and those
    // without rotation channels keep (0, 0, 0).
    for (size_t j = 0; j < joints.size(); ++j) {
        if (positions[j].empty()) positions[j].assign(frames, offsets[j]);
        if (angles[j].empty()) angles[j].assign(frames, ov_Angle());
    }
    return first + static_cast<size_t>(count) - start;
}

void ov_BVHMotion::applyFrame(int k) {
    if (k < 0 || k >= frameCount) return;
    for (size_t j = 0; j < joints.size(); ++j) {
        joints[j]->glPlace(positions[j][static_cast<size_t>(k)]);
        joints[j]->setAngle(angles[j][static_cast<size_t>(k)]);
    }
}

int ov_BVHMotion::nextFrame() {
    applyFrame(currentFrame);
    ++currentFrame;
    if (currentFrame >= frameCount) currentFrame = 0;
    return currentFrame;
}

void ov_BVHMotion::setFrame(int n) {
    if (n > frameCount - 1) n = frameCount - 1;
    if (n < 0) n = 0;
    currentFrame = n;
    applyFrame(n);
}

void ov_BVHMotion::setTime(double t) {
    // Clamped as a double first: a zero frame time or a huge t must not
    // reach the integer conversion out of range.
    double frame = t / frameTime;
    if (std::isnan(frame)) frame = 0.0;
    if (frame > std::numeric_limits<int>::max()) frame = std::numeric_limits<int>::max();
    if (frame < std::numeric_limits<int>::min()) frame = std::numeric_limits<int>::min();
    setFrame(static_cast<int>(frame));
}

ov_Model* ov_BVHMotion::getJointModel(int i) const {
    if (i < 0 || i >= getJointCount()) return nullptr;
    return joints[static_cast<size_t>(i)].get();
}

std::string ov_BVHMotion::getJointName(int i) const {
    if (i < 0 || i >= getJointCount()) return std::string();
    return jointNames[static_cast<size_t>(i)];
}

int ov_BVHMotion::getJointKind(int i) const {
    if (i < 0 || i >= getJointCount()) return -1;
    return jointKinds[static_cast<size_t>(i)];
}

ov_Vector ov_BVHMotion::getJointOffset(int i) const {
    if (i < 0 || i >= getJointCount()) return ov_Vector();
    return offsets[static_cast<size_t>(i)];
}

ov_Model* ov_BVHMotion::findJointModel(const std::string& jointName) const {
    auto it = nameMap.find(jointName);
    return it == nameMap.end() ? nullptr : it->second;
}

const std::vector<ov_Vector>& ov_BVHMotion::getJointPositions(int i) const {
    static const std::vector<ov_Vector> none;
    if (i < 0 || static_cast<size_t>(i) >= positions.size()) return none;
    return positions[static_cast<size_t>(i)];
}

const std::vector<ov_Angle>& ov_BVHMotion::getJointAngles(int i) const {
    static const std::vector<ov_Angle> none;
    if (i < 0 || static_cast<size_t>(i) >= angles.size()) return none;
    return angles[static_cast<size_t>(i)];
}
