/*
 * Walks the cycle of halves behind a face and derives from it a normal, a triangulation, a segment
 * crossing and a consistency verdict. collectHalves does the walk for all of these except Check,
 * which follows the links itself so that it can test each one. Triangulation and crossing go
 * through getNormal, which computes by SetNormal and remembers both success and failure in flags.
 * invalidate lowers the success flags after a change, while a failed normal holds until
 * initialize.
 */
#include "solid/ov_Loop.h"

#include <cmath>
#include <limits>

#include "base/ov_Error.h"
#include "math/ov_Geometry.h"
#include "solid/ov_EarClip.h"
#include "solid/ov_Half.h"
#include "solid/ov_Vertex.h"
#include "solid/ov_WalkGuard.h"

namespace {
constexpr double kEpsilon = 1e-8;
// One minus kEpsilon, the same margin at the upper end of u + v and t, so a hit within 1e-8 of an
// edge or an end is not counted as inside.
constexpr double kParallelLimit = 0.99999999;
}  // namespace

ov_Loop::ov_Loop() {
    setType(TOPO_LOOP);
}

void ov_Loop::initialize(int newID) {
    ov_Topology::initialize(newID, TOPO_LOOP);
    oneHalf = nullptr;
    normal = ov_Vector();
    normalValid = normalFailed = false;
    tesselated = false;
    tesselateEnabled = true;
    hidden = 0;
    clearTesselation();
}

ov_Half* ov_Loop::setOneHalf(ov_Half* h) {
    ov_Half* old = oneHalf;
    oneHalf = h;
    return old;
}

void ov_Loop::clearTesselation() {
    if (!tess) return;
    tess->vertices.clear();
    tess->indices.clear();
}

const std::vector<ov_Vertex*>& ov_Loop::getTesselateVertices() const {
    static const std::vector<ov_Vertex*> none;
    return tess ? tess->vertices : none;
}

const std::vector<int>& ov_Loop::getTesselateIndices() const {
    static const std::vector<int> none;
    return tess ? tess->indices : none;
}

bool ov_Loop::collectHalves(std::vector<ov_Half*>& out) const {
    out.clear();
    if (!oneHalf) return false;
    ov_WalkGuard<ov_Half> guard;
    ov_Half* h = oneHalf;
    do {
        out.push_back(h);
        h = h->getNext();
        if (!h) return false;
        // A damaged chain can run into a ring that leaves out oneHalf; the guard's refusal ends
        // such a walk, and out keeps what was gathered.
        if (h != oneHalf && !guard.step(h)) return false;
    } while (h != oneHalf);
    return true;
}

bool ov_Loop::SetNormal() {
    if (!oneHalf) return false;
    std::vector<ov_Half*> halves;
    collectHalves(halves);
    std::vector<ov_Vector> p;
    p.reserve(halves.size());
    for (const ov_Half* h : halves) {
        const ov_Vertex* v = h->getVertex();
        p.push_back(v ? v->getPosition() : ov_Vector());
    }
    const size_t n = p.size();
    std::vector<ov_Vector> c(n);
    ov_Vector sum;
    for (size_t i = 0; i < n; ++i) {
        const ov_Vector& before = p[(i + n - 1) % n];
        const ov_Vector& after = p[(i + 1) % n];
        // The cross product of the incoming and outgoing edge is twice the corner triangle's area
        // along its normal, so large corners weigh more and collinear ones add nothing.
        c[i] = (p[i] - before) ^ (after - p[i]);
        sum += c[i];
    }
    // Reflex corners turn the other way; counting them with the majority
    // keeps the normal of a non-convex loop.
    ov_Vector total;
    for (ov_Vector& ci : c) {
        // An L with corners (0,0), (2,0), (2,1), (1,1), (1,2), (0,2) gives 4, 2, 1, -1, 1, 2: sum
        // is 9, and flipping the corner at (1,1) makes total 11.
        if (ci * sum < 0.0) ci = -ci;
        total += ci;
    }
    // Corners on one line leave total at zero length; normal then keeps its earlier value.
    if (!total.normalize()) {
        ov_ReportError("ov_Loop", "SetNormal", 1, "Normal Undefined Error");
        return false;
    }
    normal = total;
    return true;
}

const ov_Vector* ov_Loop::getNormal() {
    // invalidate and setNormalData leave this flag alone, so even a stored valid normal is not
    // returned while it is set.
    if (normalFailed) return nullptr;
    if (normalValid || SetNormal()) {
        // SetNormal leaves this flag to getNormal, so after a direct call the next getNormal
        // computes again unless the normal was already marked valid.
        normalValid = true;
        return &normal;
    }
    ov_ReportError("ov_Loop", "getNormal", 1, "Normal Vector Error.");
    normalFailed = true;
    return nullptr;
}

void ov_Loop::setNormalData(const ov_Vector& n, bool valid) {
    normal = n;
    normalValid = valid;
}

void ov_Loop::invalidate() {
    normalValid = false;
    tesselated = false;
}

int ov_Loop::getVertexCount() const {
    // A chain that breaks off is counted up to the break.
    if (normalFailed || !oneHalf) return -1;
    std::vector<ov_Half*> halves;
    collectHalves(halves);
    return static_cast<int>(halves.size());
}

bool ov_Loop::MakeTesselateData() {
    if (!tesselateEnabled) return false;
    const ov_Vector* n = getNormal();
    if (!n) return false;
    if (!tess) tess = std::make_unique<Tesselation>();
    clearTesselation();
    std::vector<ov_Vertex*>& tessVertices = tess->vertices;
    std::vector<int>& tessIndices = tess->indices;
    std::vector<ov_Half*> halves;
    collectHalves(halves);
    std::vector<ov_Vector> points;
    points.reserve(halves.size());
    for (ov_Half* h : halves) {
        ov_Vertex* v = h->getVertex();
        // A corner without a vertex cannot be drawn as a triangle either.
        if (!v) {
            clearTesselation();
            return false;
        }
        tessVertices.push_back(v);
        points.push_back(v->getPosition());
    }
    if (points.size() < 3) {
        // Drawn as a plain polygon.
        tessVertices.clear();
        return false;
    }
    // Cutting n corners gives n - 2 triangles: five corners need nine indices.
    tessIndices.reserve(3 * (points.size() - 2));
    if (!ov_EarClip(points, *n, tessIndices)) {
        ov_ReportError("ov_Loop", "MakeTesselateData", 1, "Tesselate Error");
        // Switching itself off keeps isTesselated from trying and reporting the same failure at
        // each call; setTesselateEnabled(true) or initialize allows a new attempt.
        tesselateEnabled = false;
        clearTesselation();
        return false;
    }
    tesselated = true;
    return true;
}

bool ov_Loop::isTesselated() {
    if (!tesselateEnabled) return false;
    if (!tesselated) MakeTesselateData();
    return tess && !tess->indices.empty();
}

int ov_Loop::crossSegment(const ov_Vector& s, const ov_Vector& e, ov_Vector* coordinates) {
    if (normalFailed || !oneHalf) return CROSS_NO_TRIANGLE;
    std::vector<ov_Half*> halves;
    if (!collectHalves(halves) || halves.size() != 3) return CROSS_NO_TRIANGLE;
    for (const ov_Half* h : halves)
        if (!h->getVertex()) return CROSS_NO_TRIANGLE;
    const ov_Vector* n = getNormal();
    if (!n) return CROSS_NO_TRIANGLE;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ov_Vector uvt(nan, nan, nan);
    segmentCrossesTriangle(s, e, halves[0]->getVertex()->getPosition(),
                           halves[1]->getVertex()->getPosition(),
                           halves[2]->getVertex()->getPosition(), &uvt);
    // The coordinates stay unset only when the line cannot meet the plane.
    if (std::isnan(uvt.x)) return CROSS_PARALLEL;
    if (coordinates) coordinates->set(uvt.x, uvt.y, uvt.z);
    const double u = uvt.x, v = uvt.y, t = uvt.z;
    // The triangle test comes before the segment test, so a point that fails both is reported as
    // CROSS_OUTSIDE.
    if (u <= kEpsilon || v <= kEpsilon || u + v >= kParallelLimit) return CROSS_OUTSIDE;
    if (t <= kEpsilon || t >= kParallelLimit) return CROSS_BEYOND_ENDS;
    // With normal (0,0,1), going from z = -1 to z = 1 gives a dot product of 2, hence CROSS_FRONT.
    return *n * (e - s) >= 0.0 ? CROSS_FRONT : CROSS_BACK;
}

void ov_Loop::Print() const {
    ov_Printf("Loop[%d] = {", getID());
    if (oneHalf) {
        ov_Printf("\t1H = %d", oneHalf->getID());
    } else {
        ov_Printf("\t1H = NULL");
    }
    ov_ReportMessage("}");
}

bool ov_Loop::Check() const {
    if (!oneHalf) return true;
    auto fail = [this](int code, const ov_Half* h) {
        ov_ReportError(
            "ov_Loop", "Check", code,
            ov_FormatString("Loop[%d] ... Half[%d] ERROR", getID(), h ? h->getID() : -1));
        return false;
    };
    if (oneHalf->getLoop() != this) return fail(1, oneHalf);
    const ov_Half* h = oneHalf->getNext();
    if (!h || h->getPrev() != oneHalf) return fail(2, h);
    // With every previous link checked, the walk is a simple path: it either
    // closes at the one half or breaks off.
    while (h != oneHalf) {
        if (h->getLoop() != this) return fail(3, h);
        const ov_Half* next = h->getNext();
        if (!next || next->getPrev() != h) return fail(4, next ? next : h);
        h = next;
    }
    return true;
}

bool ov_Loop::isEqual(const ov_Loop& other) const {
    if (this == &other) return true;
    if (getID() != other.getID()) return false;
    // Loops still carrying the ID -1 compare equal here whatever their one halves are.
    if (getID() == -1) return true;
    int a = oneHalf ? oneHalf->getID() : -1;
    int b = other.oneHalf ? other.oneHalf->getID() : -1;
    return a == b;
}
