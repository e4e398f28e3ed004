#pragma once

#include <charconv>
#include <string>

// Number output for the writers that does not depend on the process locale:
// the same text as printf's "%e" and "%f" (six digits after the point) in
// the C locale.
inline void ov_AppendE(std::string& out, double value) {
    char buf[64];
    std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 6);
    out.append(buf, r.ptr);
}

inline void ov_AppendF(std::string& out, double value) {
    // Fixed notation of a large double needs up to 309 digits before the point.
    char buf[400];
    std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    out.append(buf, r.ptr);
}
