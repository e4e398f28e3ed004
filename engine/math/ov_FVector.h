#pragma once

class ov_Vector;

// Three floats: the compact storage form for large point arrays.
class ov_FVector {
  public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    ov_FVector() = default;
    ov_FVector(float x, float y, float z) : x(x), y(y), z(z) {}
    ov_FVector(const ov_FVector&) = default;
    ov_FVector& operator=(const ov_FVector&) = default;

    // Each component narrowed to float.
    ov_FVector(const ov_Vector& v);  // NOLINT: implicit by design
    ov_FVector& operator=(const ov_Vector& v);
};
