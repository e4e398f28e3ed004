#include "fileio/ov_D3DXFrameAnimation.h"

#include <cmath>

#include "math/ov_Angle.h"

namespace {

constexpr double kTimeTolerance = 1e-8;

// The keys i and j around t and the fraction f of the way from i to j. The
// first key applies up to its time, the last one from its time on.
void bracket(const std::vector<double>& times, double t, size_t& i, size_t& j, double& f) {
    const size_t n = times.size();
    i = j = 0;
    f = 0.0;
    if (n == 0 || !(t >= times[0] + kTimeTolerance)) return;
    if (t > times[n - 1] - kTimeTolerance) {
        i = j = n - 1;
        return;
    }
    // Times are expected to grow; the search and the clamped fraction keep
    // a file whose times do not from reaching outside the lists.
    size_t lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (times[mid] <= t) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    i = lo;
    j = hi;
    const double span = times[j] - times[i];
    f = span > 0.0 ? (t - times[i]) / span : 0.0;
    if (!(f >= 0.0)) f = 0.0;
    if (f > 1.0) f = 1.0;
}

}  // namespace

bool ov_D3DXFrameAnimation::startTime(double& start) const {
    const double r = rotationTimes.empty() ? -1.0 : rotationTimes[0];
    const double s = scaleTimes.empty() ? -1.0 : scaleTimes[0];
    const double p = positionTimes.empty() ? -1.0 : positionTimes[0];
    start = r;
    return std::fabs(r - s) <= kTimeTolerance && std::fabs(r - p) <= kTimeTolerance &&
           std::fabs(s - p) <= kTimeTolerance;
}

const ov_Matrix& ov_D3DXFrameAnimation::computeMatrix(double t) {
    size_t i = 0, j = 0;
    double f = 0.0;
    ov_Matrix rotation;
    if (!rotationKeys.empty()) {
        bracket(rotationTimes, t, i, j, f);
        const ov_Quaternion q = quaternionSlerp(rotationKeys[i], rotationKeys[j], f);
        rotation.setEuler(q.toAngle());
    }
    ov_Matrix scale;
    if (!scaleKeys.empty()) {
        bracket(scaleTimes, t, i, j, f);
        scale.setScaling((1.0 - f) * scaleKeys[i] + f * scaleKeys[j]);
    }
    ov_Matrix translation;
    if (!positionKeys.empty()) {
        bracket(positionTimes, t, i, j, f);
        translation.setTranslation((1.0 - f) * positionKeys[i] + f * positionKeys[j]);
    }
    matrix = translation * rotation * scale;
    return matrix;
}
