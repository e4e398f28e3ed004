#pragma once

#include <cstddef>
#include <cstdint>

// Converts the plainest decimal tokens ("-12.375", "0.5", "7") without the
// general converter: at most 15 digits in all, so that the digits and the
// power of ten are exact doubles and one division rounds correctly, giving
// the very value the general conversion gives. False (value untouched) for
// anything else, which the caller hands to the general conversion.
inline bool ov_FastDecimal(const char* p, size_t n, double& value) {
    static const double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0;
    const bool negative = n > 0 && p[0] == '-';
    if (negative) ++i;
    uint64_t digits = 0;
    int count = 0, fraction = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char c = p[i];
        if (c >= '0' && c <= '9') {
            if (++count > 15) return false;
            digits = digits * 10 + static_cast<uint64_t>(c - '0');
            if (point) ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // A digit must come before the point ("5." and "." go the general way).
    if (count == 0 || count == fraction || (point && fraction == 0)) return false;
    const double v = static_cast<double>(digits) / kPowers[fraction];
    value = negative ? -v : v;
    return true;
}

// The same for "-?[0-9]{1,9}".
inline bool ov_FastInteger(const char* p, size_t n, int& value) {
    size_t i = 0;
    const bool negative = n > 0 && p[0] == '-';
    if (negative) ++i;
    if (i == n || n - i > 9) return false;
    int v = 0;
    for (; i < n; ++i) {
        const char c = p[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

// Converts the decimal number at the start of [p, end) when it has the plain
// form [+-]digits[.digits][(e|E)[+-]digits] with at most 15 digits before the
// exponent and a power of ten within 10^-22..10^22 in all: then the digits and
// the power are exact doubles and one multiplication or division rounds
// correctly, giving the very value the general (longest-prefix) conversion
// gives. Returns the end of the number, or nullptr (value untouched) for
// anything else, which the caller hands to the general conversion.
inline const char* ov_FastNumberPrefix(const char* p, const char* end, double& value) {
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end || static_cast<unsigned>(*p - '0') > 9) return nullptr;
    uint64_t digits = 0;
    int count = 0, fraction = 0;
    for (; p < end && static_cast<unsigned>(*p - '0') <= 9; ++p, ++count)
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    if (p < end && *p == '.') {
        for (++p; p < end && static_cast<unsigned>(*p - '0') <= 9; ++p, ++count, ++fraction)
            digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (count > 15) return nullptr;
    int exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool down = false;
        if (q < end && (*q == '-' || *q == '+')) {
            down = *q == '-';
            ++q;
        }
        int n = 0;
        for (; q < end && static_cast<unsigned>(*q - '0') <= 9 && n < 4; ++q, ++n)
            exponent = exponent * 10 + (*q - '0');
        // No exponent digits, or too many to bother: the general way.
        if (n == 0 || n == 4) return nullptr;
        if (down) exponent = -exponent;
        p = q;
    }
    const int power = exponent - fraction;
    if (power < -22 || power > 22) return nullptr;
    const double d = static_cast<double>(digits);
    const double v = power >= 0 ? d * kPowers[power] : d / kPowers[-power];
    value = negative ? -v : v;
    return p;
}
