/*
 * Computes a frame's matrices from its parent's current globalMatrix, so a parent must be posed
 * before its children.
 */
#include "fileio/ov_D3DXFrame.h"

#include "fileio/ov_D3DXSkinData.h"

void ov_D3DXFrame::setRestPose() {
    offsetMatrix = skinData != nullptr ? skinData->offset : ov_Matrix();
    setPose(localMatrix);
}

void ov_D3DXFrame::setPose(const ov_Matrix& local) {
    globalMatrix = parent != nullptr ? parent->globalMatrix * local : local;
    skinningMatrix = globalMatrix * offsetMatrix;
}
