#pragma once

// A texture coordinate: s across, t up, in single precision as the graphics
// library takes them.
struct ov_UVCoord {
    float s = 0.0f;
    float t = 0.0f;

    ov_UVCoord() = default;
    ov_UVCoord(float sValue, float tValue) : s(sValue), t(tValue) {}

    // Equal when the squared distance, in single precision, is below 1e-12.
    bool operator==(const ov_UVCoord& o) const {
        const float ds = s - o.s;
        const float dt = t - o.t;
        return ds * ds + dt * dt < 1e-12f;
    }
    bool operator!=(const ov_UVCoord& o) const { return !(*this == o); }
};
