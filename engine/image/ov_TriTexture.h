#pragma once

#include "image/ov_Texture.h"
#include "image/ov_UVCoord.h"
#include "math/ov_Vector.h"

// One textured triangle: corners 0, 1, 2 in model coordinates with
// picture-relative texture coordinates.
class ov_TriTexture : public ov_Texture {
  public:
    explicit ov_TriTexture(ov_Image* image = nullptr);

    // The base reset; corners and coordinates stay.
    void init() override;

    // id 0..2; any other id reports (code 1, or 2 for the vector form).
    bool setVertexPos(int id, double x, double y, double z);
    bool setVertexPos(int id, const ov_Vector& position);
    // Bad id: code 1 (3 for the ov_UVCoord form); a value outside
    // [-1e-8, 1.00000001]: code 2 (4).
    bool setTextureCoord(int id, double s, double t);
    bool setTextureCoord(int id, const ov_UVCoord& coord);
    // Bad id: report and the zero vector / (0, 0).
    ov_Vector getVertexPos(int id) const;
    ov_UVCoord getTextureCoord(int id) const;

  private:
    static bool isValidID(int id) { return id >= 0 && id <= 2; }

    ov_Vector vertex[3];
    ov_UVCoord texCoord[3];
};
