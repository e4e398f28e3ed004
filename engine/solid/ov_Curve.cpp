/*
 * Resamples a curve into evenly spaced points and derivatives when its division has changed. With
 * division 4, t takes 0, 0.25, 0.5, 0.75 and 1, giving five samples.
 */
#include "solid/ov_Curve.h"

void ov_Curve::setDivide(int n) {
    if (n <= 0 || n == division) return;
    division = n;
    resample = true;
}

void ov_Curve::makeLine() {
    if (division <= 0 || !resample) return;
    points.clear();
    derivatives.clear();
    points.reserve(static_cast<size_t>(division) + 1);
    derivatives.reserve(static_cast<size_t>(division) + 1);
    for (int i = 0; i <= division; ++i) {
        double t = static_cast<double>(i) / division;
        points.push_back(getPosition(t));
        derivatives.push_back(getDerivative(t));
    }
    resample = false;
}
