#pragma once

#include <string>

#include "math/ov_Matrix.h"

class ov_D3DXFrameAnimation;
class ov_D3DXPropertyList;
class ov_D3DXSkinData;

// One Frame block of a DirectX file: its transform relative to its parent,
// the skin offset of the vertices bound to it, and the matrices of the pose
// last computed. Matrices act on column vectors.
class ov_D3DXFrame {
  public:
    ov_D3DXFrame() = default;
    virtual ~ov_D3DXFrame() = default;
    ov_D3DXFrame(const ov_D3DXFrame&) = delete;
    ov_D3DXFrame& operator=(const ov_D3DXFrame&) = delete;

    // Rest pose: offset from the skin data (identity without), global from
    // the parent's global and the local matrix, skinning = global x offset.
    void setRestPose();
    // global = parent's global x local (local alone without a parent),
    // skinning = global x offset.
    void setPose(const ov_Matrix& local);

    std::string name;
    ov_Matrix localMatrix;
    ov_Matrix offsetMatrix;
    ov_Matrix globalMatrix;
    ov_Matrix skinningMatrix;
    ov_D3DXFrame* parent = nullptr;
    ov_D3DXSkinData* skinData = nullptr;
    ov_D3DXFrameAnimation* frameAnimation = nullptr;
    // The block the frame was made from; valid while the animation keeps the
    // block tree it was read with.
    ov_D3DXPropertyList* block = nullptr;
};
