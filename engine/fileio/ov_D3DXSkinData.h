#pragma once

#include <string>
#include <vector>

#include "math/ov_Matrix.h"

// The skin weights of one frame: vertex numbers (0-based, as read), one
// weight each, and the offset matrix from mesh space into the frame's space.
class ov_D3DXSkinData {
  public:
    ov_D3DXSkinData() = default;
    virtual ~ov_D3DXSkinData() = default;

    std::string frameName;
    int count = 0;
    std::vector<int> vertices;
    std::vector<double> weights;
    ov_Matrix offset;
};
