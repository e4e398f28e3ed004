// The disk, sphere, prism and cone builders of the face set and the setters
// that move their vertices.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "shape/ov_IndexFaceSet.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int64_t kMaxIndexCount = std::numeric_limits<int32_t>::max();

// Block corner table (size 1) and its faces, 1-based as they are written down.
const double kBlockVertices[8][3] = {
    {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},  {0.5, -0.5, 0.5},  {-0.5, -0.5, 0.5},
    {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}, {0.5, -0.5, -0.5}, {-0.5, -0.5, -0.5},
};
// With positive sizes, each row runs counter-clockwise seen from outside, so the normals point
// outward: corners 1, 2, 4, 3 face +z.
const int kBlockFaces[6][4] = {
    {1, 2, 4, 3}, {5, 7, 8, 6}, {3, 7, 5, 1}, {2, 6, 8, 4}, {1, 5, 6, 2}, {3, 4, 8, 7},
};

// Refuses primitives whose index arrays would not fit 32-bit counts.
bool countsFit(int64_t vertices, int64_t triangles) {
    // A triangle takes three entries in the index array, so for makeCircle, with 4 * division
    // triangles, the largest division that passes is 178956970.
    return vertices <= kMaxIndexCount && triangles * 3 <= kMaxIndexCount;
}

}  // namespace

// Fills the arrays directly instead of going through makeIFSet, so the 1-based face table has to
// be lowered to 0-based indices here. The block is centred on the origin and x, y, z are full edge
// lengths: x = 2 puts corners at -1 and 1.
bool ov_IndexFaceSet::makeBlock(double x, double y, double z) {
    if (!allocate(6, 4, 8)) return false;
    for (size_t i = 0; i < 8; ++i) {
        geom.positions[i] =
            ov_Vector(kBlockVertices[i][0] * x, kBlockVertices[i][1] * y, kBlockVertices[i][2] * z);
    }
    for (size_t f = 0; f < 6; ++f) {
        for (size_t k = 0; k < 4; ++k) geom.faceIndices[f * 4 + k] = kBlockFaces[f][k] - 1;
    }
    makeEdgeIndices();
    return true;
}

// Builds a fan in the z = 0 plane. Vertex 0 is the centre and vertex 1 lies at (radius, 0, 0);
// setCircleRadius and setCircleDivision read the radius back from there, so this order must stay.
bool ov_IndexFaceSet::makeCircle(int division, double radius) {
    if (division < 1 ||
        !countsFit(4 * static_cast<int64_t>(division) + 1, 4 * static_cast<int64_t>(division))) {
        return false;
    }
    const int m = 4 * division;
    std::vector<ov_Vector> v;
    v.reserve(static_cast<size_t>(m) + 1);
    v.emplace_back(0.0, 0.0, 0.0);
    for (int i = 0; i < m; ++i) {
        double t = i * kPi / (2.0 * division);
        v.emplace_back(radius * std::cos(t), radius * std::sin(t), 0.0);
    }
    std::vector<std::vector<int>> faces;
    faces.reserve(static_cast<size_t>(m));
    // Indices are 1-based: the centre is 1 and rim point i is i + 2. The last triangle wraps to 2,
    // so division 1 gives 1-2-3, 1-3-4, 1-4-5 and 1-5-2.
    for (int i = 0; i < m; ++i) faces.push_back({1, i + 2, i + 1 < m ? i + 3 : 2});
    return makeIFSet(&v, &faces, nullptr, false);
}

bool ov_IndexFaceSet::makeSphere(int division, double radius) {
    if (division < 1) return false;
    const int64_t d = division;
    if (!countsFit((2 * d - 1) * 4 * d + 2, 16 * d * d - 8 * d)) return false;
    const int m = 4 * division;
    // Rings strictly between the poles, with division steps per quarter circle. Division 2 gives 3
    // rings of 8 points, hence 26 vertices with the poles and 48 triangles.
    const int rings = 2 * division - 1;
    std::vector<ov_Vector> v;
    v.reserve(static_cast<size_t>(rings) * m + 2);
    v.emplace_back(0.0, radius, 0.0);
    for (int r = 1; r <= rings; ++r) {
        double a = r * kPi / (2.0 * division);
        for (int k = 0; k < m; ++k) {
            double t = k * kPi / (2.0 * division);
            v.emplace_back(radius * std::sin(a) * std::cos(t), radius * std::cos(a),
                           radius * std::sin(a) * std::sin(t));
        }
    }
    v.emplace_back(0.0, -radius, 0.0);
    const int south = static_cast<int>(v.size());
    // 1-based number of the first point on ring r, the north pole being 1. With m = 8, ring 3
    // starts at 18 and the south pole is 26.
    auto ringStart = [m](int r) { return 2 + (r - 1) * m; };
    std::vector<std::vector<int>> faces;
    faces.reserve(static_cast<size_t>(16 * d * d - 8 * d));
    for (int k = 0; k < m; ++k) {
        int k1 = k + 1 < m ? k + 1 : 0;
        faces.push_back({1, ringStart(1) + k1, ringStart(1) + k});
    }
    for (int k = 0; k < m; ++k) {
        int k1 = k + 1 < m ? k + 1 : 0;
        faces.push_back({south, ringStart(rings) + k, ringStart(rings) + k1});
    }
    for (int r = 1; r < rings; ++r) {
        for (int k = 0; k < m; ++k) {
            int k1 = k + 1 < m ? k + 1 : 0;
            int a = ringStart(r) + k, b = ringStart(r) + k1;
            faces.push_back({a, b, b + m});
            faces.push_back({a, b + m, a + m});
        }
    }
    return makeIFSet(&v, &faces, nullptr, false);
}

// The bottom lies at z = 0 and the top at z = -height. Vertices are stored as bottom centre,
// bottom ring, top centre, top ring, and the prism setters find their vertices by this order
// alone.
bool ov_IndexFaceSet::makePrism(int division, double topRadius, double bottomRadius,
                                double height) {
    const int64_t d = division;
    if (division < 1 || !countsFit(2 * d + 2, 4 * d)) return false;
    const int n = division;
    std::vector<ov_Vector> v;
    v.reserve(static_cast<size_t>(2 * n + 2));
    v.emplace_back(0.0, 0.0, 0.0);
    for (int k = 0; k < n; ++k) {
        double t = 2.0 * k * kPi / n;
        v.emplace_back(bottomRadius * std::cos(t), bottomRadius * std::sin(t), 0.0);
    }
    v.emplace_back(0.0, 0.0, -height);
    for (int k = 0; k < n; ++k) {
        double t = 2.0 * k * kPi / n;
        v.emplace_back(topRadius * std::cos(t), topRadius * std::sin(t), -height);
    }
    std::vector<std::vector<int>> faces;
    faces.reserve(static_cast<size_t>(4 * n));
    for (int k = 0; k < n; ++k) {
        bool last = k + 1 == n;
        // 1-based corners of side k, wrapping on the last one. With n = 4 and k = 3: b = 5, b1 =
        // 2, t = 10, t1 = 7.
        int b = k + 2, b1 = last ? 2 : k + 3;
        int t = k + n + 3, t1 = last ? n + 3 : k + n + 4;
        faces.push_back({1, b, b1});
        faces.push_back({n + 2, t1, t});
        faces.push_back({b, t, b1});
        faces.push_back({t, t1, b1});
    }
    return makeIFSet(&v, &faces, nullptr, false);
}

// The base centre is vertex 0, the apex at z = -height is vertex 1 and the base ring starts at
// vertex 2; the cone setters rely on these positions.
bool ov_IndexFaceSet::makeCone(int division, double radius, double height) {
    const int64_t d = division;
    if (division < 1 || !countsFit(d + 2, 2 * d)) return false;
    const int n = division;
    std::vector<ov_Vector> v;
    v.reserve(static_cast<size_t>(n + 2));
    v.emplace_back(0.0, 0.0, 0.0);
    v.emplace_back(0.0, 0.0, -height);
    for (int k = 0; k < n; ++k) {
        double t = 2.0 * k * kPi / n;
        v.emplace_back(radius * std::cos(t), radius * std::sin(t), 0.0);
    }
    std::vector<std::vector<int>> faces;
    faces.reserve(static_cast<size_t>(2 * n));
    for (int k = 0; k < n; ++k) {
        int next = k + 1 == n ? 3 : k + 4;
        faces.push_back({1, k + 3, next});
        faces.push_back({2, next, k + 3});
    }
    return makeIFSet(&v, &faces, nullptr, false);
}

// ---------------------------------------------------------------------------
// Primitive parameter setters

bool ov_IndexFaceSet::moveRing(int first, int count, double radius, bool keepZ, double z) {
    for (int k = 0; k < count; ++k) {
        // Uses the same angles as makePrism and makeCone, so point k stays in its direction from
        // the axis and lands at the new radius.
        double t = 2.0 * k * kPi / count;
        int i = first + k;
        double zz = keepZ ? geom.positions[static_cast<size_t>(i)].z : z;
        moveVPosition(i, radius * std::cos(t), radius * std::sin(t), zz, 0);
    }
    return true;
}

// Rescales by the ratio to the x of vertex 1: going from 2 to 3 gives a scale of 1.5. A circle
// shrunk to radius 0 leaves no ratio to work with, so the call then fails and cannot grow it
// again.
bool ov_IndexFaceSet::setCircleRadius(double radius) {
    if (geom.vertexCount < 2) return false;
    double current = geom.positions[1].x;
    if (std::fabs(current) < 1e-8) return false;
    return setCircleScale(radius / current);
}

bool ov_IndexFaceSet::setCircleScale(double scale) {
    if (geom.vertexCount < 2) return false;
    for (int i = 1; i < geom.vertexCount; ++i) {
        const ov_FVector& p = geom.positions[static_cast<size_t>(i)];
        moveVPosition(i, p.x * scale, p.y * scale, 0.0, 0);
    }
    return true;
}

bool ov_IndexFaceSet::setSphereRadius(double radius) {
    if (geom.vertexCount < 1) return false;
    double current = geom.positions[0].y;
    if (std::fabs(current) < 1e-8) return false;
    return setSphereScale(radius / current);
}

bool ov_IndexFaceSet::setSphereScale(double scale) {
    if (geom.vertexCount < 1) return false;
    for (int i = 0; i < geom.vertexCount; ++i) {
        const ov_FVector& p = geom.positions[static_cast<size_t>(i)];
        moveVPosition(i, p.x * scale, p.y * scale, p.z * scale, 0);
    }
    return true;
}

bool ov_IndexFaceSet::setPrismTopRadius(double radius) {
    // A prism has 2 * n + 2 vertices, so 10 vertices give n = 4.
    int n = geom.vertexCount / 2 - 1;
    if (n < 1) return false;
    return moveRing(n + 2, n, radius, true, 0.0);
}

bool ov_IndexFaceSet::setPrismBottomRadius(double radius) {
    int n = geom.vertexCount / 2 - 1;
    if (n < 1) return false;
    return moveRing(1, n, radius, false, 0.0);
}

bool ov_IndexFaceSet::setPrismHeight(double height) {
    int n = geom.vertexCount / 2 - 1;
    if (n < 1) return false;
    // Moves the top centre at n + 1 and the top ring after it; the bottom stays at z = 0.
    for (int i = n + 1; i <= 2 * n + 1; ++i) {
        const ov_FVector& p = geom.positions[static_cast<size_t>(i)];
        moveVPosition(i, p.x, p.y, -height, 0);
    }
    return true;
}

bool ov_IndexFaceSet::setConeRadius(double radius) {
    int n = geom.vertexCount - 2;
    if (n < 1) return false;
    return moveRing(2, n, radius, false, 0.0);
}

bool ov_IndexFaceSet::setConeHeight(double height) {
    if (geom.vertexCount < 2) return false;
    return moveVPosition(1, 0.0, 0.0, -height, 0);
}

bool ov_IndexFaceSet::setCircleDivision(int division) {
    if (geom.vertexCount < 2) return false;
    // The old radius is read and passed by value before makeCircle builds new vertices; a division
    // below 1 is refused there before anything changes.
    return makeCircle(division, geom.positions[1].x);
}

bool ov_IndexFaceSet::setSphereDivision(int division) {
    if (geom.vertexCount < 1) return false;
    return makeSphere(division, geom.positions[0].y);
}

bool ov_IndexFaceSet::setPrismDivision(int division) {
    int n = geom.vertexCount / 2 - 1;
    if (n < 3) return false;
    // Recovers the parameters from the first point of each ring, which lies at angle 0 where x
    // equals the radius, and from the top centre, whose z is -height.
    double bottom = geom.positions[1].x;
    double top = geom.positions[static_cast<size_t>(n) + 2].x;
    double height = -geom.positions[static_cast<size_t>(n) + 1].z;
    return makePrism(division, top, bottom, height);
}

bool ov_IndexFaceSet::setConeDivision(int division) {
    if (geom.vertexCount < 3) return false;
    // The radius comes from the first ring point, the height from the apex.
    return makeCone(division, geom.positions[2].x, -geom.positions[1].z);
}
