#pragma once

#include "image/ov_Texture.h"
#include "image/ov_UVCoord.h"

// Texture size or repetition count: two floats.
struct ov_TextureExtent {
    float s = 0.0f;
    float t = 0.0f;
};

// An axis-aligned rectangle in z = 0 centred on the model's origin, showing
// a part of the picture, or the whole picture repeated.
class ov_RectTexture : public ov_Texture {
  public:
    explicit ov_RectTexture(ov_Image* image = nullptr);

    // The base reset; size, repeat and coordinates stay.
    void init() override;

    // False (unchanged) when either is below -1e-8.
    bool setSize(double width, double height);
    ov_TextureExtent getSize() const { return size; }
    void setRepeat(bool flag) { repeat = flag; }
    bool getRepeat() const { return repeat; }
    // Repetitions across the rectangle in repeat mode; not validated.
    void setRepeatCount(double s, double t);
    ov_TextureExtent getRepeatCount() const { return repeatCount; }

    // The picture part shown when repeat is off, picture-relative ((0, 0)
    // bottom-left, (1, 1) top-right). Every value must lie in
    // [-1e-8, 1.00000001], else nothing is stored (codes 1 and 2).
    bool setTextureCoord(double startS, double startT, double endS, double endT);
    bool setTextureCoord(const ov_UVCoord& start, const ov_UVCoord& end);
    // id 0 the start, 1 the end; any other id reports and gives (0, 0).
    ov_UVCoord getTextureCoord(int id) const;

  private:
    ov_TextureExtent size{2.0f, 2.0f};
    bool repeat = false;
    ov_TextureExtent repeatCount{1.0f, 1.0f};
    ov_UVCoord texCoord[2] = {ov_UVCoord(0.0f, 0.0f), ov_UVCoord(1.0f, 1.0f)};
};
