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
