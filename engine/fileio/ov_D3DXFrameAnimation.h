#pragma once

#include <string>
#include <vector>

#include "math/ov_Matrix.h"
#include "math/ov_Quaternion.h"
#include "math/ov_Vector.h"

// The key tracks of one frame: rotation, scale and position keys, each a
// list of times with a parallel list of values.
class ov_D3DXFrameAnimation {
  public:
    ov_D3DXFrameAnimation() = default;
    virtual ~ov_D3DXFrameAnimation() = default;

    // The first time of each track must agree (an empty track counts as -1)
    // for the tracks to be played; false when they differ by more than 1e-8.
    bool startTime(double& start) const;
    // The local matrix at time t (translation x rotation x scale), kept in
    // matrix; a track without keys contributes the identity.
    const ov_Matrix& computeMatrix(double t);

    std::string frameName;
    std::vector<double> rotationTimes;
    std::vector<ov_Quaternion> rotationKeys;
    std::vector<double> scaleTimes;
    std::vector<ov_Vector> scaleKeys;
    std::vector<double> positionTimes;
    std::vector<ov_Vector> positionKeys;
    ov_Matrix matrix;
};
