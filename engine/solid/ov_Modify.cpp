/*
 * Builds points, lines, polygons and primitives in a half-edge database, then reshapes and edits
 * them. Primitives compute a position list and one-based faces and pass both to buildFaces, which
 * replaces the content. The setters and division changers store no parameters: they rely on the
 * vertex numbering of the builders and read sizes back from particular vertices, so a numbering
 * change in a builder must be carried into them. Vertex removal and edge contraction run between
 * beginAtomic and commitAtomic, with rollback on failure.
 */
#include "solid/ov_Modify.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/ov_Error.h"
#include "solid/ov_IFSetHandle.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Primitive divisions beyond this would not fit 32-bit element counts.
constexpr int kMaxDivision = 1 << 13;

// Corners of a unit cube about the origin. Vertex 1 is the all-positive corner, which lets the
// size setters recover the full size by doubling it.
const double kBlockVertices[8][3] = {
    {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},  {0.5, -0.5, 0.5},  {-0.5, -0.5, 0.5},
    {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}, {0.5, -0.5, -0.5}, {-0.5, -0.5, -0.5},
};
// One-based vertex numbers, counterclockwise as seen from outside: the first face runs (+,+),
// (-,+), (-,-), (+,-) in x and y at z = 0.5.
const int kBlockFaces[6][4] = {
    {1, 2, 4, 3}, {5, 7, 8, 6}, {3, 7, 5, 1}, {2, 6, 8, 4}, {1, 5, 6, 2}, {3, 4, 8, 7},
};

using Faces = std::vector<std::vector<int>>;

}  // namespace

// ---------------------------------------------------------------- points and lines

bool ov_Modify::makePoint(int count, const ov_Vector* positions) {
    if (!dataBase || count < 0 || (count > 0 && !positions)) return false;
    fullClearDrawCache();
    for (int i = 0; i < count; ++i)
        if (!MakeVertex(positions[i])) return false;
    return true;
}

bool ov_Modify::makePoint(const std::vector<ov_Vector>& positions) {
    return makePoint(static_cast<int>(positions.size()), positions.data());
}

ov_Vertex* ov_Modify::pushPointVertex(const ov_Vector& position) {
    if (!dataBase) return nullptr;
    return MakeVertex(position);
}

ov_Edge* ov_Modify::pushLine(const ov_Vector& start, const ov_Vector& end) {
    if (!dataBase) return nullptr;
    ov_Vertex* a = MakeVertex(start);
    ov_Vertex* b = a ? MakeVertex(end) : nullptr;
    return b ? makeEdge(a, b) : nullptr;
}

bool ov_Modify::makeLines(int count, const ov_Vector (*pairs)[2]) {
    if (!dataBase || count < 0 || (count > 0 && !pairs)) return false;
    fullClearDrawCache();
    for (int i = 0; i < count; ++i)
        if (!pushLine(pairs[i][0], pairs[i][1])) return false;
    return true;
}

bool ov_Modify::makeLines(const std::vector<ov_Vector>& positions) {
    if (!dataBase) return false;
    fullClearDrawCache();
    // Stepping by two with i + 1 checked drops an unpaired last position: five positions give two
    // lines.
    for (size_t i = 0; i + 1 < positions.size(); i += 2)
        if (!pushLine(positions[i], positions[i + 1])) return false;
    return true;
}

bool ov_Modify::changeLine(int line, const ov_Vector& start, const ov_Vector& end) {
    if (!dataBase || line < 0 || line > (INT32_MAX - 2) / 2) return false;
    ov_Vertex* a = getVData(2 * line + 1);
    ov_Vertex* b = getVData(2 * line + 2);
    if (!a || !b) return false;
    return MoveVertex(a, start) && MoveVertex(b, end);
}

bool ov_Modify::changeLinePoint(int line, int endNumber, const ov_Vector& position) {
    if (!dataBase || line < 0 || line > (INT32_MAX - 2) / 2 || endNumber < 0 || endNumber > 1)
        return false;
    return MoveVertex(getVData(2 * line + endNumber + 1), position);
}

bool ov_Modify::changeLinePoint(int endNumber, const ov_Vector& position) {
    if (!dataBase || endNumber < 0 || endNumber > 1) return false;
    return MoveVertex(getVData(endNumber + 1), position);
}

// ---------------------------------------------------------------- polygons

ov_Loop* ov_Modify::polygonFailure(int code, const char* message) {
    // fullClearDrawCache runs on this path even when the caller passed clear as false, so content
    // from before the call goes too.
    ov_ReportError("ov_Modify", "makePolygon", code, message);
    fullClearDrawCache();
    return nullptr;
}

ov_Loop* ov_Modify::makePolygon(const std::vector<ov_Vector>& positions, bool open, bool clear) {
    return makePolygon(static_cast<int>(positions.size()), positions.data(), open, clear);
}

ov_Loop* ov_Modify::makePolygon(int count, const ov_Vector* positions, bool open, bool clear) {
    if (!dataBase || count < 3 || !positions) return nullptr;
    if (clear) fullClearDrawCache();
    std::vector<ov_Vertex*> v;
    v.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ov_Vertex* x = MakeVertex(positions[i]);
        if (!x) return polygonFailure(1, "Make Edge Error.");
        v.push_back(x);
    }
    ov_Edge* e = makeEdge(v[1], v[0]);
    if (!e) return polygonFailure(1, "Make Edge Error.");
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        // The two halves of the previous edge, the one ending at vertex i first.
        ov_Half* a = e->getLeftHalf();
        ov_Half* b = e->getRightHalf();
        // A half's vertex is where it starts, so the half starting at v[i] becomes hB and its
        // mate, which ends there, hA. Testing the vertex avoids relying on which side the edge
        // creation put it.
        ov_Half* hA = b->getVertex() == v[i] ? a : b;
        ov_Half* hB = hA == a ? b : a;
        e = MakeEdge2(v[i], v[i + 1], hA, hB, true, false);
        if (!e) return polygonFailure(2, "Make Edge Error.");
    }
    // An open chain encloses no loop, so null is the result here even on success.
    if (open) return nullptr;
    ov_Vertex* last = v.back();
    ov_Vertex* first = v.front();
    ov_Half* h2 = last->getOneHalf();
    ov_Half* h4 = first->getOneHalf();
    ov_Half* h1 = h2 ? h2->getMate() : nullptr;
    ov_Half* h3 = h4 ? h4->getMate() : nullptr;
    if (!MakeEdge3(last, first, h1, h2, h3, h4, false, false))
        return polygonFailure(3, "Make Edge Error.");
    // h1 runs into the last vertex, so its loop follows the order of positions rather than the
    // reverse.
    ov_Loop* loop = makeLoop(h1);
    if (!loop) return polygonFailure(4, "Make Loop Error.");
    return loop;
}

void ov_Modify::pushPolygonVertex(const ov_Vector& position, bool open) {
    if (!dataBase) return;
    const int n = getVNum();
    if (n == 0) {
        MakeVertex(position);
        return;
    }
    if (n == 1) {
        ov_Vertex* a = getNextV(nullptr);
        ov_Vertex* b = MakeVertex(position);
        if (b) makeEdge(a, b);
        return;
    }
    if (open) {
        ov_Vertex* last = getLastV();
        if (!last || getVertexEdgeNum(last) != 1) return;
        ov_Half* hB = last->getOneHalf();
        ov_Vertex* b = MakeVertex(position);
        if (b) makeEdge(last, b, hB->getPrev(), hB);
        return;
    }
    // A closed polygon is rebuilt from scratch with the new corner at the end. The positions are
    // copied first because makePolygon clears the database before it creates vertices. The third
    // push therefore turns the first edge into a triangle, and the fourth makes a quadrilateral.
    std::vector<ov_Vector> positions;
    for (ov_Vertex* v = getNextV(nullptr); v; v = getNextV(v))
        positions.push_back(v->getPosition());
    positions.push_back(position);
    makePolygon(positions, false, true);
}

// ---------------------------------------------------------------- primitives

bool ov_Modify::buildFaces(const std::vector<ov_Vector>& positions, const Faces& faces) {
    if (!dataBase) return false;
    fullClearDrawCache();
    ov_IFSetHandle handle(dataBase);
    const bool ok = handle.makeIFSet(positions, faces, true);
    // The drawers rebuild the lists on first use.
    deferListRebuild();
    for (ov_Loop* l = getNextL(nullptr); l; l = getNextL(l)) {
        l->setTesselateEnabled(getTesselateMode());
        tesselateIfWanted(l);
    }
    return ok;
}

bool ov_Modify::makeBlock(double x, double y, double z) {
    if (!dataBase) return false;
    std::vector<ov_Vector> v;
    for (const auto& row : kBlockVertices) v.emplace_back(row[0] * x, row[1] * y, row[2] * z);
    Faces f;
    for (const auto& row : kBlockFaces) f.push_back({row[0], row[1], row[2], row[3]});
    return buildFaces(v, f);
}

bool ov_Modify::makeCircle(int division, double radius) {
    if (!dataBase || division < 1 || division > kMaxDivision) return false;
    const int m = 4 * division;
    std::vector<ov_Vector> v;
    v.emplace_back(0.0, 0.0, 0.0);
    for (int i = 0; i < m; ++i) {
        const double t = i * kPi / (2.0 * division);
        v.emplace_back(radius * std::cos(t), radius * std::sin(t), 0.0);
    }
    Faces f;
    // Vertex 1 is the centre and the rim starts at vertex 2. The last triangle wraps to 2: with m
    // = 4 it is 1, 5, 2.
    for (int i = 0; i < m; ++i) f.push_back({1, i + 2, i + 1 < m ? i + 3 : 2});
    return buildFaces(v, f);
}

bool ov_Modify::makeSphere(int division, double radius) {
    if (!dataBase || division < 1 || division > kMaxDivision) return false;
    const int m = 4 * division;
    // Rings between the poles. Division 2 gives m = 8 and 3 rings, hence 26 vertices and 48
    // triangles; division 1 gives one ring, an octahedron whose faces come from the two caps
    // alone.
    const int rings = 2 * division - 1;
    std::vector<ov_Vector> v;
    v.emplace_back(0.0, radius, 0.0);
    for (int r = 1; r <= rings; ++r) {
        const double a = r * kPi / (2.0 * division);
        for (int k = 0; k < m; ++k) {
            const double t = k * kPi / (2.0 * division);
            v.emplace_back(radius * std::sin(a) * std::cos(t), radius * std::cos(a),
                           radius * std::sin(a) * std::sin(t));
        }
    }
    v.emplace_back(0.0, -radius, 0.0);
    const int south = static_cast<int>(v.size());
    auto ring = [m](int r) { return 2 + (r - 1) * m; };
    Faces f;
    // (k + 1) % m joins the last point of a ring to its first. The two caps list the ring in
    // opposite directions so that both face outward.
    for (int k = 0; k < m; ++k) f.push_back({1, ring(1) + (k + 1) % m, ring(1) + k});
    for (int k = 0; k < m; ++k) f.push_back({south, ring(rings) + k, ring(rings) + (k + 1) % m});
    for (int r = 1; r < rings; ++r) {
        for (int k = 0; k < m; ++k) {
            const int a = ring(r) + k;
            const int b = ring(r) + (k + 1) % m;
            f.push_back({a, b, b + m});
            f.push_back({a, b + m, a + m});
        }
    }
    return buildFaces(v, f);
}

bool ov_Modify::makePrism(int division, double topRadius, double bottomRadius, double height) {
    if (!dataBase || division < 1 || division > kMaxDivision) return false;
    const int n = division;
    // Numbering relied on by the prism setters: 1 is the bottom centre at z = 0, 2 to n + 1 the
    // bottom ring, n + 2 the top centre at -height, n + 3 to 2n + 2 the top ring.
    std::vector<ov_Vector> v;
    v.emplace_back(0.0, 0.0, 0.0);
    for (int k = 0; k < n; ++k) {
        const double t = 2.0 * k * kPi / n;
        v.emplace_back(bottomRadius * std::cos(t), bottomRadius * std::sin(t), 0.0);
    }
    v.emplace_back(0.0, 0.0, -height);
    for (int k = 0; k < n; ++k) {
        const double t = 2.0 * k * kPi / n;
        v.emplace_back(topRadius * std::cos(t), topRadius * std::sin(t), -height);
    }
    Faces f;
    for (int k = 0; k < n; ++k) {
        const bool last = k + 1 == n;
        // b and t are the bottom and top points at step k, b1 and t1 their successors. For n = 3
        // and k = 2 they are 4 and 8, wrapping to 2 and 6.
        const int b = k + 2, b1 = last ? 2 : k + 3;
        const int t = k + n + 3, t1 = last ? n + 3 : k + n + 4;
        f.push_back({1, b, b1});
        f.push_back({n + 2, t1, t});
        f.push_back({b, t, b1});
        f.push_back({t, t1, b1});
    }
    return buildFaces(v, f);
}

bool ov_Modify::makeCone(int division, double radius, double height) {
    if (!dataBase || division < 1 || division > kMaxDivision) return false;
    const int n = division;
    // Vertex 1 is the base centre, 2 the apex at -height, and the rim takes 3 to n + 2.
    std::vector<ov_Vector> v;
    v.emplace_back(0.0, 0.0, 0.0);
    v.emplace_back(0.0, 0.0, -height);
    for (int k = 0; k < n; ++k) {
        const double t = 2.0 * k * kPi / n;
        v.emplace_back(radius * std::cos(t), radius * std::sin(t), 0.0);
    }
    Faces f;
    for (int k = 0; k < n; ++k) {
        const int next = k + 1 == n ? 3 : k + 4;
        f.push_back({1, k + 3, next});
        f.push_back({2, next, k + 3});
    }
    return buildFaces(v, f);
}

bool ov_Modify::changeCircleDivision(int division) {
    if (!dataBase || division < 1) return false;
    if (getLNum() == 4 * division) return true;
    ov_Vertex* v2 = getVData(2);
    if (!v2) return false;
    return makeCircle(division, v2->getPosition().x);
}

bool ov_Modify::changeSphereDivision(int division) {
    ov_Vertex* v1 = getVData(1);
    if (!dataBase || !v1) return false;
    return makeSphere(division, v1->getPosition().y);
}

bool ov_Modify::changePrismDivision(int division) {
    if (!dataBase || getVNum() < 8) return false;
    // A prism has 2n + 2 vertices, so 14 vertices mean n = 6, with the top centre at 8 and the top
    // ring from 9. The test for 8 vertices above requires n of at least 3.
    const int n = getVNum() / 2 - 1;
    ov_Vertex* bottom = getVData(2);
    ov_Vertex* topCentre = getVData(n + 2);
    ov_Vertex* top = getVData(n + 3);
    if (!bottom || !topCentre || !top) return false;
    return makePrism(division, top->getPosition().x, bottom->getPosition().x,
                     -topCentre->getPosition().z);
}

bool ov_Modify::changeConeDivision(int division) {
    if (!dataBase || getVNum() < 5) return false;
    ov_Vertex* apex = getVData(2);
    ov_Vertex* rim = getVData(3);
    if (!apex || !rim) return false;
    return makeCone(division, rim->getPosition().x, -apex->getPosition().z);
}

// ---------------------------------------------------------------- parameter setters

void ov_Modify::moveVertexID(int id, const ov_Vector& position) {
    if (ov_Vertex* v = getVData(id)) MoveVertex(v, position);
}

void ov_Modify::setSize(double x, double y, double z) {
    if (!dataBase || !isBlock()) return;
    for (int i = 0; i < 8; ++i) {
        const double* row = kBlockVertices[i];
        moveVertexID(i + 1, ov_Vector(row[0] * x, row[1] * y, row[2] * z));
    }
}

void ov_Modify::setSize(double length, ov_Axis axis) {
    if (!dataBase || !isBlock() || !getVData(1)) return;
    // Vertex 1 sits at half of each size, so doubling it gives the current dimensions: a 2 by 4 by
    // 6 block set to 10 along y becomes 2 by 10 by 6.
    ov_Vector size = getVData(1)->getPosition() * 2.0;
    if (axis == AXIS_X) size.x = length;
    if (axis == AXIS_Y) size.y = length;
    if (axis == AXIS_Z) size.z = length;
    setSize(size.x, size.y, size.z);
}

void ov_Modify::setScale(double factor, ov_Axis axis) {
    if (!dataBase || !isBlock() || !getVData(1)) return;
    ov_Vector size = getVData(1)->getPosition() * 2.0;
    if (axis == AXIS_X) size.x *= factor;
    if (axis == AXIS_Y) size.y *= factor;
    if (axis == AXIS_Z) size.z *= factor;
    setSize(size.x, size.y, size.z);
}

void ov_Modify::setScale(double a, double b, double c) {
    if (!dataBase || !isBlock() || !getVData(1)) return;
    const ov_Vector size = getVData(1)->getPosition() * 2.0;
    setSize(size.x * a, size.y * b, size.z * c);
}

void ov_Modify::setScale(double s) {
    setScale(s, s, s);
}

void ov_Modify::setCircleRadius(double radius) {
    ov_Vertex* v2 = getVData(2);
    // A radius of zero gives no factor to scale by, so a circle collapsed to its centre stays as
    // it is.
    if (!dataBase || !v2 || v2->getPosition().x == 0.0) return;
    setCircleScale(radius / v2->getPosition().x);
}

void ov_Modify::setCircleScale(double scale) {
    if (!dataBase) return;
    const int last = getLastV() ? getLastV()->getID() : 0;
    for (int id = 2; id <= last; ++id)
        if (ov_Vertex* v = getVData(id))
            MoveVertex(v, ov_Vector(v->getPosition().x * scale, v->getPosition().y * scale, 0.0));
}

void ov_Modify::setSphereRadius(double radius) {
    ov_Vertex* v1 = getVData(1);
    if (!dataBase || !v1 || v1->getPosition().y == 0.0) return;
    setSphereScale(radius / v1->getPosition().y);
}

void ov_Modify::setSphereScale(double scale) {
    if (!dataBase) return;
    for (ov_Vertex* v = getNextV(nullptr); v; v = getNextV(v))
        MoveVertex(v, v->getPosition() * scale);
}

void ov_Modify::setPrismTopRadius(double radius) {
    if (!dataBase) return;
    const int n = getVNum() / 2 - 1;
    for (int k = 0; k < n; ++k) {
        ov_Vertex* v = getVData(n + 3 + k);
        if (!v) continue;
        const double t = 2.0 * k * kPi / n;
        MoveVertex(v, ov_Vector(radius * std::cos(t), radius * std::sin(t), v->getPosition().z));
    }
}

void ov_Modify::setPrismBottomRadius(double radius) {
    if (!dataBase) return;
    const int n = getVNum() / 2 - 1;
    for (int k = 0; k < n; ++k) {
        const double t = 2.0 * k * kPi / n;
        moveVertexID(k + 2, ov_Vector(radius * std::cos(t), radius * std::sin(t), 0.0));
    }
}

void ov_Modify::setPrismHeight(double height) {
    if (!dataBase) return;
    const int n = getVNum() / 2 - 1;
    // Covers the top centre and the top ring, 8 to 14 for n = 6; x and y are kept, so a changed
    // top radius survives.
    for (int id = n + 2; id <= 2 * n + 2; ++id)
        if (ov_Vertex* v = getVData(id))
            MoveVertex(v, ov_Vector(v->getPosition().x, v->getPosition().y, -height));
}

void ov_Modify::setConeRadius(double radius) {
    if (!dataBase) return;
    const int n = getVNum() - 2;
    for (int k = 0; k < n; ++k) {
        const double t = 2.0 * k * kPi / n;
        moveVertexID(k + 3, ov_Vector(radius * std::cos(t), radius * std::sin(t), 0.0));
    }
}

void ov_Modify::setConeHeight(double height) {
    if (!dataBase) return;
    moveVertexID(2, ov_Vector(0.0, 0.0, -height));
}

bool ov_Modify::moveVPosition(int number, const ov_Vector& position, int order) {
    if (!dataBase) return false;
    // order is the number the caller gives the first vertex: with order 1, number 1 maps to ID 1;
    // with order 0, number 0 does. The 64-bit difference cannot overflow before the range test.
    const int64_t id = static_cast<int64_t>(number) - order + 1;
    if (id < 1 || id > INT32_MAX) return false;
    return MoveVertex(getVData(static_cast<int>(id)), position);
}

bool ov_Modify::moveVPosition(int number, double x, double y, double z, int order) {
    return moveVPosition(number, ov_Vector(x, y, z), order);
}

bool ov_Modify::moveVPosition(int number, const double xyz[3], int order) {
    if (!xyz) return false;
    return moveVPosition(number, ov_Vector(xyz[0], xyz[1], xyz[2]), order);
}

// ---------------------------------------------------------------- editing

bool ov_Modify::wingTest(const ov_Half* h) const {
    ov_Half* next = h->getNext();
    ov_Half* prev = h->getPrev();
    if (!next || !prev || next == prev) return false;
    ov_Half* nm = next->getMate();
    ov_Half* pm = prev->getMate();
    if (!nm || !pm || !nm->getPrev() || !pm->getNext()) return false;
    // In a three-sided loop both edges meet at the corner opposite h. If they are the same edge,
    // that corner has just three edges, and merging the two on this side would leave it with two.
    return nm->getPrev()->getEdge() != pm->getNext()->getEdge();
}

bool ov_Modify::isContractable(const ov_Edge* e) const {
    if (!dataBase || !e || !existEdge(e)) return false;
    const ov_Half* a = e->getLeftHalf();
    const ov_Half* b = e->getRightHalf();
    if (!a || !b) return false;
    if (a->getLoop() && !wingTest(a)) return false;
    if (b->getLoop() && !wingTest(b)) return false;
    return getVertexEdgeNum(a->getVertex()) > 2 && getVertexEdgeNum(b->getVertex()) > 2;
}

ov_Loop* ov_Modify::removeVertexSteps(ov_Vertex* v) {
    ov_Half* one = v->getOneHalf();
    // In a loop around v this half starts at a neighbour and lies on the rim of the hole, so it
    // survives the deletions and can carry the new loop. It has to be read before the links
    // change.
    ov_Half* keep = one ? one->getNext() : nullptr;
    if (!keep) return nullptr;
    // Loops go first, then edges, then the vertex, so that nothing is deleted while a loop or edge
    // still uses it. A failure midway leaves the earlier deletions in place, hence the rollback in
    // the callers.
    for (ov_Loop* l : getVertexLoops(v))
        if (existLoop(l) && !deleteLoop(l)) return nullptr;
    for (ov_Edge* e : getVertexEdges(v))
        if (!deleteEdge(e)) return nullptr;
    if (!DeleteVertex(v)) return nullptr;
    return makeLoop(keep);
}

ov_Loop* ov_Modify::removeVertexInLoop(ov_Vertex* v) {
    if (!dataBase || !v || !existVertex(v)) return nullptr;
    // Each neighbour loses one edge, so three are needed for it to keep two.
    for (ov_Vertex* w : getNeighborVertices(v))
        if (getVertexEdgeNum(w) < 3) return nullptr;
    const int mark = beginAtomic();
    ov_Loop* l = removeVertexSteps(v);
    if (!l) {
        rollback(mark);
        return nullptr;
    }
    commitAtomic(mark);
    return l;
}

bool ov_Modify::contractSteps(ov_Edge* e, const ov_Vector& position, bool keepRight) {
    ov_Half* removedHalf = keepRight ? e->getLeftHalf() : e->getRightHalf();
    ov_Half* keptHalf = keepRight ? e->getRightHalf() : e->getLeftHalf();
    ov_Vertex* kept = keptHalf->getVertex();
    ov_Vertex* removed = removedHalf->getVertex();
    // d starts at kept and, like both protected corners, is taken before uniteLoop merges the two
    // sides across e. In triangles the protected corners are the third ones, already joined to
    // kept, so they get no second edge.
    ov_Half* d = removedHalf->getNext();
    const ov_Vertex* protect1 = d->getNext()->getVertex();
    const ov_Vertex* protect2 = keptHalf->getPrev()->getVertex();
    if (!uniteLoop(e)) return false;
    // Read before the removal, which takes away the edges that tell who the neighbours were.
    const std::vector<ov_Vertex*> neighbours = getNeighborVertices(removed);
    ov_Loop* l = removeVertexSteps(removed);
    if (!l) return false;
    if (l != d->getLoop()) {
        ov_ReportError("ov_Modify", "ContractEdge", 1, "Illegal Loop Error.");
        return false;
    }
    // All cut points are gathered before the first cut, because separateLoop changes the links
    // being walked. The step limit ends a chain that does not return to d.
    std::vector<ov_Half*> predecessors;
    const int limit = getHNum();
    int steps = 0;
    for (ov_Half* h = d->getNext(); h && h != d && steps <= limit; h = h->getNext(), ++steps) {
        const ov_Vertex* s = h->getVertex();
        if (s == protect1 || s == protect2) continue;
        if (std::find(neighbours.begin(), neighbours.end(), s) != neighbours.end())
            predecessors.push_back(h->getPrev());
    }
    ov_Half* h2 = d;
    // Fans new edges from kept to the former neighbours. A removed vertex with six edges in a
    // triangle mesh leaves a hexagon; apart from kept and the two protected corners there are
    // three neighbours, so three cuts give four triangles.
    for (ov_Half* h1 : predecessors) {
        ov_Edge* made = separateLoop(h1, h2);
        if (!made) return false;
        h2 = made->getLeftHalf()->getVertex() == kept ? made->getLeftHalf() : made->getRightHalf();
    }
    return MoveVertex(kept, position);
}

bool ov_Modify::ContractEdge(ov_Edge* e, const ov_Vector& position, bool keepRight) {
    if (!dataBase || !e || !existEdge(e)) return false;
    if (!e->getLeftHalf() || !e->getRightHalf() || !e->getLeftHalf()->getLoop() ||
        !e->getRightHalf()->getLoop() || !isContractable(e))
        return false;
    const int mark = beginAtomic();
    if (!contractSteps(e, position, keepRight)) {
        rollback(mark);
        return false;
    }
    commitAtomic(mark);
    return true;
}

bool ov_Modify::contractEdge(ov_Edge* e, bool keepRight) {
    if (!dataBase || !e || !existEdge(e) || !e->getLeftHalf() || !e->getRightHalf()) return false;
    // The vertices are checked here because the midpoint is computed before ContractEdge runs its
    // own tests.
    const ov_Vertex* a = e->getLeftHalf()->getVertex();
    const ov_Vertex* b = e->getRightHalf()->getVertex();
    if (!a || !b) return false;
    return ContractEdge(e, (a->getPosition() + b->getPosition()) * 0.5, keepRight);
}
