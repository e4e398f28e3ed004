#pragma once

class ov_D3DXFrame;

// One entry of a vertex's skin map: a frame that moves the vertex and how
// much (-1 in a new entry).
class ov_D3DXSkinMap {
  public:
    ov_D3DXSkinMap() = default;
    ov_D3DXSkinMap(ov_D3DXFrame* frame, double weight) : frame(frame), weight(weight) {}
    virtual ~ov_D3DXSkinMap() = default;
    ov_D3DXSkinMap(const ov_D3DXSkinMap&) = default;
    ov_D3DXSkinMap& operator=(const ov_D3DXSkinMap&) = default;

    ov_D3DXFrame* frame = nullptr;
    double weight = -1.0;
};
