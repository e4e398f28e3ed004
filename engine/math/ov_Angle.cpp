/*
 * Formats the three angles, in radians as stored, and sends the text through ov_ReportError, not
 * to standard output.
 */
#include "math/ov_Angle.h"

#include "base/ov_Error.h"

void ov_Angle::Print() const {
    ov_ReportError("ov_Angle", "Print", 1, ov_FormatString("Angle = (%g, %g, %g)", h, p, b));
}

void ov_Angle::Print(const std::string& tag) const {
    ov_ReportError("ov_Angle", "Print", 2,
                   ov_FormatString("Angle(%s) = (%f, %f, %f)\n", tag.c_str(), h, p, b));
}
