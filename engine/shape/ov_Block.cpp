/*
 * Builds a box once through makeBlock, then resizes it by moving its eight corners. No size is
 * stored: the scaling calls read it back from vertex 0 and end in the three-value setSize, so the
 * vertex order must match kCorners.
 */
#include "shape/ov_Block.h"

namespace {
// Same corner table as the block builder, size 1.
const double kCorners[8][3] = {
    {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},  {0.5, -0.5, 0.5},  {-0.5, -0.5, 0.5},
    {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}, {0.5, -0.5, -0.5}, {-0.5, -0.5, -0.5},
};
}  // namespace

ov_Block::ov_Block(double x, double y, double z) : ov_IndexFaceSet() {
    setObjectType(OV_BLOCK);
    makeBlock(x, y, z);
}

ov_Block::~ov_Block() = default;

void ov_Block::currentSize(double size[3]) const {
    // Vertex 0 is the corner at plus half on each axis, so a position of (1, 2, 3) reads as a 2 x
    // 4 x 6 box.
    ov_Vector v0 = getPosVec(0);
    size[0] = 2.0 * v0.x;
    size[1] = 2.0 * v0.y;
    size[2] = 2.0 * v0.z;
}

void ov_Block::setSize(double x, double y, double z) {
    if (!isBox()) return;
    for (int i = 0; i < 8; ++i) {
        moveVPosition(i, kCorners[i][0] * x, kCorners[i][1] * y, kCorners[i][2] * z, 0);
    }
}

void ov_Block::setSize(double length, ov_Axis axis) {
    if (!isBox()) return;
    double size[3];
    currentSize(size);
    if (axis >= 0 && axis <= 2) size[axis] = length;
    setSize(size[0], size[1], size[2]);
}

void ov_Block::setScale(double factor, ov_Axis axis) {
    if (!isBox()) return;
    double size[3];
    currentSize(size);
    if (axis >= 0 && axis <= 2) size[axis] *= factor;
    setSize(size[0], size[1], size[2]);
}

// A factor of 0 flattens its axis, and no later factor can restore it because the size then reads
// back as 0; setSize can.
void ov_Block::setScale(double a, double b, double c) {
    if (!isBox()) return;
    double size[3];
    currentSize(size);
    setSize(size[0] * a, size[1] * b, size[2] * c);
}

void ov_Block::setScale(double s) {
    setScale(s, s, s);
}
