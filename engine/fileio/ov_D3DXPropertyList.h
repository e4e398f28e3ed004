#pragma once

#include <string>

#include "math/ov_Matrix.h"
#include "model/ov_TreeBaseObject.h"

class ov_D3DXFrame;

// One block of a DirectX file as the reader met it: its type (the first word
// before "{"), its name (the second word, may be empty), the matrix of its
// FrameTransformMatrix (identity until one is read) and the frame made for it.
class ov_D3DXPropertyList : public ov_TreeBaseObject {
  public:
    ov_D3DXPropertyList() = default;
    ov_D3DXPropertyList(const std::string& type, const std::string& name)
        : type(type), name(name) {}
    ~ov_D3DXPropertyList() override = default;

    std::string type;
    std::string name;
    ov_Matrix matrix;
    ov_D3DXFrame* frame = nullptr;
};
