/*
 * Checks generated meshes: the box, and the sphere, prism, cone and disk built into an indexed
 * face set. The helpers test geometry by its properties, a closed surface with consistent winding
 * and normals that point outward, so few coordinates need to be spelled out. Setters change
 * parameters of an existing shape, and the checks read back fixed vertex numbers, so the tests
 * depend on the order in which the builders lay out vertices. After a setter moves vertices,
 * updateNormals has to run before normals are read.
 */
#include "shape/ov_Block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

void expectVec(const ov_Vector& v, double x, double y, double z, double tol = 1e-5) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// Works because the box is centred on the origin and vertex 0 is its corner at plus half of each
// size: a corner of 1, 2, 3 gives 2, 4, 6.
ov_Vector blockSize(const ov_IndexFaceSet& s) {
    ov_Vector v0 = s.getPosVec(0);
    return ov_Vector(2 * v0.x, 2 * v0.y, 2 * v0.z);
}

ov_Vector centroid(const ov_IndexFaceSet& s, int face) {
    std::vector<int> idx = s.getFaceData(face);
    ov_Vector c;
    for (int i : idx) {
        ov_Vector p = s.getPosVec(i);
        c.x += p.x / idx.size();
        c.y += p.y / idx.size();
        c.z += p.z / idx.size();
    }
    return c;
}

// Every undirected edge of a closed, consistently oriented mesh is used once
// in each direction.
void expectClosedAndConsistent(const ov_IndexFaceSet& s) {
    // Counts each edge by direction. The quad 2, 6, 4, 0 adds 2-6, 6-4, 4-0 and, through the
    // modulo, 0-2; the neighbouring faces must supply the reverse of each. An edge used twice in
    // one direction points to a face with flipped winding, and a missing reverse to a hole or a
    // flipped neighbour.
    std::map<std::pair<int, int>, int> directed;
    for (int f = 0; f < s.getFaceSize(); ++f) {
        std::vector<int> idx = s.getFaceData(f);
        for (size_t k = 0; k < idx.size(); ++k) {
            ++directed[{idx[k], idx[(k + 1) % idx.size()]}];
        }
    }
    for (const auto& [edge, count] : directed) {
        ASSERT_EQ(count, 1) << edge.first << "-" << edge.second;
        ASSERT_EQ(directed.count({edge.second, edge.first}), 1u)
            << edge.first << "-" << edge.second;
    }
    // The edge list holds two indices for each undirected edge, which equals its two directed
    // entries: a box has 12 edges, so 24 on both sides.
    EXPECT_EQ(s.getEdgeIndices().size(), directed.size());
}

// Face normals point away from an interior point (the shapes are convex).
void expectOutward(ov_IndexFaceSet& s, const ov_Vector& inside) {
    s.updateNormals();
    for (int f = 0; f < s.getFaceSize(); ++f) {
        ov_Vector c = centroid(s, f), n = s.getFaceNormal(f);
        double d = (c.x - inside.x) * n.x + (c.y - inside.y) * n.y + (c.z - inside.z) * n.z;
        ASSERT_GT(d, 0.0) << "face " << f;
        ASSERT_NEAR(n.length(), 1.0, 1e-5) << "face " << f;
    }
}

TEST(Block, BuildsTheCornerTable) {
    ov_Block b(2, 4, 6);
    EXPECT_EQ(b.getObjectType(), OV_BLOCK);
    EXPECT_EQ(b.getPosSize(), 8);
    EXPECT_EQ(b.getFaceSize(), 6);
    EXPECT_EQ(b.getFaceType(), FACE_QUADS);
    expectVec(b.getPosVec(0), 1, 2, 3);
    expectVec(b.getPosVec(7), -1, -2, -3);
    EXPECT_EQ(b.getFaceData(2), (std::vector<int>{2, 6, 4, 0}));
    EXPECT_EQ(b.getEdgeIndices().size(), 24u);
    // Normals wait for the first draw.
    EXPECT_FALSE(b.hasFaceNormals());
    b.updateNormals();
    // The faces come in the order +z, -z, +x, -x, +y, -y.
    const double expected[6][3] = {{0, 0, 1},  {0, 0, -1}, {1, 0, 0},
                                   {-1, 0, 0}, {0, 1, 0},  {0, -1, 0}};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        expectVec(b.getFaceNormal(f), expected[f][0], expected[f][1], expected[f][2]);
    }
    expectClosedAndConsistent(b);
    b.updateNormals();
    // The three faces meeting at vertex 0 face +x, +y and +z, so their unit average has 1/sqrt(3),
    // about 0.577, in each component.
    double c = 1 / std::sqrt(3.0);
    expectVec(b.getVertexNormal(0), c, c, c);
}

TEST(Block, SizeAndScaleSettersMoveTheVertices) {
    ov_Block b(2, 4, 6);
    // The steps build on each other, so their order matters. The z size goes from 6 to 3 after
    // scaling by 0.5, to 1.5 after the second 0.5, then back to 3 after doubling. An axis outside
    // 0 to 2 is ignored.
    const struct Step {
        const char* name;
        std::function<void(ov_Block&)> apply;
        double x, y, z;
    } steps[] = {
        {"setSize(5, y)", [](ov_Block& s) { s.setSize(5, 1); }, 2, 5, 6},
        {"setScale(0.5, z)", [](ov_Block& s) { s.setScale(0.5, 2); }, 2, 5, 3},
        {"setSize(3, axis 7)", [](ov_Block& s) { s.setSize(3, 7); }, 2, 5, 3},
        {"setScale(9, axis -1)", [](ov_Block& s) { s.setScale(9, -1); }, 2, 5, 3},
        {"setScale(2, 1, 0.5)", [](ov_Block& s) { s.setScale(2, 1, 0.5); }, 4, 5, 1.5},
        {"setScale(2)", [](ov_Block& s) { s.setScale(2); }, 8, 10, 3},
        {"setSize(1, 2, 3)", [](ov_Block& s) { s.setSize(1, 2, 3); }, 1, 2, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply(b);
        expectVec(blockSize(b), step.x, step.y, step.z);
        expectVec(b.getPosVec(7), -step.x / 2, -step.y / 2, -step.z / 2);
    }
    // The moves are repaired by the next normal update.
    b.updateNormals();
    b.setSize(1, 2, -3);  // mirrors the box in z: side faces turn inward
    EXPECT_TRUE(b.isModified());
    b.updateNormals();
    // Face 0 still points to +z although it now lies at z = -1.5, because mirroring in z leaves
    // its winding in x and y as it was.
    expectVec(b.getFaceNormal(0), 0, 0, 1);
    expectVec(b.getFaceNormal(2), -1, 0, 0);
    expectVec(b.getFaceNormal(4), 0, -1, 0);
}

TEST(Block, SettersIgnoreAReplacedMesh) {
    ov_Block b(2, 4, 6);
    std::vector<ov_Vector> v = {ov_Vector(0, 0, 0), ov_Vector(1, 0, 0), ov_Vector(0, 1, 0)};
    std::vector<std::vector<int>> f = {{1, 2, 3}};
    ASSERT_TRUE(b.makeIFSet(&v, &f));
    b.setSize(5, 5, 5);
    b.setSize(5, 0);
    b.setScale(2, 1);
    b.setScale(2, 2, 2);
    b.setScale(3);
    EXPECT_FALSE(b.isModified());
    expectVec(b.getPosVec(1), 1, 0, 0);
}

TEST(Primitive, CountsAndOrientation) {
    // Expected counts follow from the division n: a prism has 2n + 2 vertices and 4n faces, a cone
    // n + 2 and 2n, a disk 4n + 1 and 4n. The prisms and cones reach from z = 0 down to minus
    // their height, so their inside points have a negative z; the flat disk uses a point behind it
    // instead.
    const struct Case {
        const char* name;
        std::function<bool(ov_IndexFaceSet&)> build;
        int vertices, faces;
        bool closed;
        ov_Vector inside;
    } cases[] = {
        {"sphere 1", [](ov_IndexFaceSet& s) { return s.makeSphere(1, 2.0); }, 6, 8, true,
         ov_Vector()},
        {"sphere 3", [](ov_IndexFaceSet& s) { return s.makeSphere(3, 2.0); }, 62, 120, true,
         ov_Vector()},
        {"prism 3", [](ov_IndexFaceSet& s) { return s.makePrism(3, 1.0, 2.0, 3.0); }, 8, 12, true,
         ov_Vector(0, 0, -1.5)},
        {"prism 8", [](ov_IndexFaceSet& s) { return s.makePrism(8, 2.0, 1.0, 0.5); }, 18, 32, true,
         ov_Vector(0, 0, -0.25)},
        {"cone 4", [](ov_IndexFaceSet& s) { return s.makeCone(4, 1.0, 2.0); }, 6, 8, true,
         ov_Vector(0, 0, -0.5)},
        {"cone 7", [](ov_IndexFaceSet& s) { return s.makeCone(7, 3.0, 1.0); }, 9, 14, true,
         ov_Vector(0, 0, -0.25)},
        {"disk 2", [](ov_IndexFaceSet& s) { return s.makeCircle(2, 1.5); }, 9, 8, false,
         ov_Vector(0, 0, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_IndexFaceSet s;
        ASSERT_TRUE(c.build(s));
        EXPECT_EQ(s.getPosSize(), c.vertices);
        EXPECT_EQ(s.getFaceSize(), c.faces);
        EXPECT_EQ(s.getFaceType(), FACE_TRIANGLES);
        EXPECT_FALSE(s.hasMaterialIDs());
        if (c.closed) expectClosedAndConsistent(s);
        expectOutward(s, c.inside);
    }
}

TEST(Primitive, ConeAndDiskDetails) {
    ov_IndexFaceSet cone;
    ASSERT_TRUE(cone.makeCone(4, 1, 2));
    EXPECT_EQ(cone.getFaceData(0), (std::vector<int>{0, 2, 3}));
    expectVec(cone.getFaceNormal(0), 0, 0, 1);
    EXPECT_EQ(cone.getFaceData(7), (std::vector<int>{1, 2, 5}));
    expectVec(cone.getPosVec(1), 0, 0, -2);

    ov_IndexFaceSet disk;
    ASSERT_TRUE(disk.makeCircle(1, 2));
    EXPECT_EQ(disk.getFaceData(3), (std::vector<int>{0, 4, 1}));
    expectVec(disk.getPosVec(2), 0, 2, 0);
    for (int f = 0; f < 4; ++f) expectVec(disk.getFaceNormal(f), 0, 0, 1);
}

TEST(Primitive, BadDivisionsAreRefused) {
    ov_IndexFaceSet s;
    // The good cone built first is what the refused calls must leave intact: 4 + 2 = 6 vertices at
    // the end.
    ASSERT_TRUE(s.makeCone(4, 1, 2));
    EXPECT_FALSE(s.makeCircle(0, 1));
    EXPECT_FALSE(s.makeSphere(-1, 1));
    EXPECT_FALSE(s.makePrism(0, 1, 1, 1));
    EXPECT_FALSE(s.makeCone(-3, 1, 1));
    // Counts that would overflow 32-bit indices are refused before allocating.
    EXPECT_FALSE(s.makeSphere(1 << 20, 1));
    // With 4n + 1 vertices, n = 2^30 would need 2^32 + 1 of them.
    EXPECT_FALSE(s.makeCircle(1 << 30, 1));
    EXPECT_EQ(s.getPosSize(), 6);
}

TEST(Primitive, ParameterSettersMoveInPlace) {
    ov_IndexFaceSet sphere;
    ASSERT_TRUE(sphere.makeSphere(2, 1.0));
    ASSERT_TRUE(sphere.setSphereRadius(3.0));
    for (int i = 0; i < sphere.getPosSize(); ++i) {
        ASSERT_NEAR(sphere.getPosVec(i).length(), 3.0, 1e-5) << i;
    }
    ASSERT_TRUE(sphere.setSphereScale(0.5));
    expectVec(sphere.getPosVec(0), 0, 1.5, 0);
    // A new division rebuilds the mesh with the current radius, here 3 * 0.5 = 1.5, and the last
    // vertex, 61, is the lower pole.
    ASSERT_TRUE(sphere.setSphereDivision(3));
    EXPECT_EQ(sphere.getPosSize(), 62);
    expectVec(sphere.getPosVec(61), 0, -1.5, 0);

    ov_IndexFaceSet disk;
    ASSERT_TRUE(disk.makeCircle(2, 1.0));
    ASSERT_TRUE(disk.setCircleRadius(4.0));
    expectVec(disk.getPosVec(3), 0, 4, 0);
    ASSERT_TRUE(disk.setCircleScale(0.5));
    expectVec(disk.getPosVec(1), 2, 0, 0);
    expectVec(disk.getPosVec(0), 0, 0, 0);
    ASSERT_TRUE(disk.setCircleDivision(3));
    EXPECT_EQ(disk.getPosSize(), 13);
    expectVec(disk.getPosVec(1), 2, 0, 0);

    ov_IndexFaceSet prism;
    ASSERT_TRUE(prism.makePrism(4, 1.0, 2.0, 3.0));
    ASSERT_TRUE(prism.setPrismTopRadius(5.0));
    // With 4 sides, vertex 0 and the ring 1 to 4 lie at z = 0, vertex 5 is the top centre and the
    // top ring starts at 6, so 7 is a quarter turn on. With 6 sides, as set further down, the top
    // ring starts at 8.
    expectVec(prism.getPosVec(7), 0, 5, -3);  // top ring, k = 1
    ASSERT_TRUE(prism.setPrismBottomRadius(6.0));
    expectVec(prism.getPosVec(2), 0, 6, 0);
    ASSERT_TRUE(prism.setPrismHeight(4.0));
    expectVec(prism.getPosVec(5), 0, 0, -4);
    expectVec(prism.getPosVec(6), 5, 0, -4);
    ASSERT_TRUE(prism.setPrismDivision(6));
    EXPECT_EQ(prism.getPosSize(), 14);
    expectVec(prism.getPosVec(1), 6, 0, 0);
    expectVec(prism.getPosVec(8), 5, 0, -4);
    expectOutward(prism, ov_Vector(0, 0, -2));

    ov_IndexFaceSet small;
    ASSERT_TRUE(small.makePrism(2, 1.0, 1.0, 1.0));
    // A two-sided prism can be built but not re-divided; the call returns false and the 6 vertices
    // stay.
    EXPECT_FALSE(small.setPrismDivision(5));
    EXPECT_EQ(small.getPosSize(), 6);

    ov_IndexFaceSet cone;
    ASSERT_TRUE(cone.makeCone(4, 1.0, 2.0));
    ASSERT_TRUE(cone.setConeRadius(3.0));
    expectVec(cone.getPosVec(3), 0, 3, 0);
    ASSERT_TRUE(cone.setConeHeight(5.0));
    expectVec(cone.getPosVec(1), 0, 0, -5);
    ASSERT_TRUE(cone.setConeDivision(8));
    EXPECT_EQ(cone.getPosSize(), 10);
    expectVec(cone.getPosVec(2), 3, 0, 0);
    expectVec(cone.getPosVec(1), 0, 0, -5);
    // Moves are repaired incrementally: normals stay outward.
    ASSERT_TRUE(cone.setConeHeight(1.0));
    expectOutward(cone, ov_Vector(0, 0, -0.2));
}

TEST(Primitive, SettersOnAnEmptySetDoNothing) {
    ov_IndexFaceSet s;
    // These setters alter a shape that is already there, so setConeDivision does not build a cone
    // from nothing.
    EXPECT_FALSE(s.setCircleRadius(1));
    EXPECT_FALSE(s.setSphereRadius(1));
    EXPECT_FALSE(s.setPrismHeight(1));
    EXPECT_FALSE(s.setConeRadius(1));
    EXPECT_FALSE(s.setConeDivision(4));
    EXPECT_EQ(s.getPosSize(), 0);
}

}  // namespace
