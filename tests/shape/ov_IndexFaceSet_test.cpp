/*
 * Checks triangle and quad meshes from building through normals, materials and cloning. A test
 * hands vertices and faces to one of two makeIFSet forms, then reads back zero-based faces, edge
 * pairs and normals. The vector form counts indices from 1 and has normals ready at once, while
 * the flat form takes the index base as its last argument and waits for an update call. Moving a
 * vertex marks the set as modified until an update repairs the normals around it. The
 * IncrementalNormals fixture compares that repair with a snapshot taken before the move and with a
 * mesh built from scratch.
 */
#include "shape/ov_IndexFaceSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "base/ov_Error.h"
#include "support/ov_ErrorCapture.h"

namespace {

using Faces = std::vector<std::vector<int>>;

void expectVec(const ov_Vector& v, double x, double y, double z, double tol = 1e-6) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// Exact comparison on purpose: a normal that was left alone must equal its old value, whereas one
// computed again could pass a tolerance check unnoticed.
bool sameBits(const ov_FVector& a, const ov_FVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The corners run counter-clockwise seen from +z, so faces that list them in this order get the
// normal (0, 0, 1).
std::vector<ov_Vector> unitSquare() {
    return {ov_Vector(0, 0, 0), ov_Vector(1, 0, 0), ov_Vector(1, 1, 0), ov_Vector(0, 1, 0)};
}

// A bumpy n x n grid of vertices in the xy plane, two triangles per cell.
void makeGrid(int n, std::vector<ov_Vector>& v, Faces& f) {
    v.clear();
    f.clear();
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // Vertex (i, j) lands at zero-based index j * n + i, which the face loop relies on.
            // The uneven z gives neighbouring faces different normals, so a normal taken from the
            // wrong face would show.
            v.emplace_back(i, j, 0.3 * std::sin(i * 0.7) * std::cos(j * 0.4));
        }
    }
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            // Corners are one-based, as the vector form of makeIFSet expects. With n = 60, the
            // cell at i = 0, j = 0 gives a = 1, b = 2, c = 62, d = 61, and the diagonal a-c splits
            // it into two triangles with the same winding.
            int a = j * n + i + 1, b = a + 1, c = a + n + 1, d = a + n;
            f.push_back({a, b, c});
            f.push_back({a, c, d});
        }
    }
}

TEST(IndexFaceSet, NewSetIsEmpty) {
    ov_IndexFaceSet s;
    EXPECT_EQ(s.getObjectType(), OV_INDEX_FACE_SET);
    EXPECT_EQ(s.getPosSize(), 0);
    EXPECT_EQ(s.getFaceSize(), 0);
    EXPECT_EQ(s.getFaceType(), FACE_NONE);
    EXPECT_TRUE(s.isModified());
    EXPECT_FALSE(s.hasFaceNormals());
    // An out-of-range face or corner reads as -1 in the single-value form and as an empty vector
    // in the whole-face form.
    EXPECT_EQ(s.getFaceData(0, 0), -1);
    EXPECT_TRUE(s.getFaceData(0).empty());
    EXPECT_FALSE(s.moveVPosition(0, ov_Vector(1, 1, 1)));
    // Normal operations on an unbuilt set do nothing.
    s.updateNormals();
    s.updateVertexNormals();
    EXPECT_FALSE(s.hasFaceNormals());
    EXPECT_FALSE(s.hasVertexNormals());
}

TEST(IndexFaceSet, UnitSquareEdgePairs) {
    ov_IndexFaceSet s;
    std::vector<ov_Vector> v = unitSquare();
    Faces f = {{1, 2, 3}, {1, 3, 4}};
    ASSERT_TRUE(s.makeIFSet(&v, &f));
    EXPECT_EQ(s.getFaceType(), FACE_TRIANGLES);
    // Edges are a flat list of zero-based pairs, smaller index first. The diagonal 0-2 belongs to
    // both triangles but is listed once, so two triangles give five edges and ten numbers.
    EXPECT_EQ(s.getEdgeIndices(), (std::vector<int32_t>{0, 1, 0, 2, 0, 3, 1, 2, 2, 3}));
    EXPECT_EQ(s.getFaceData(1), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(s.getFaceData(0, 3), -1);
    EXPECT_EQ(s.getFaceData(2, 0), -1);
    // Built through the sequence form: normals are there at once.
    EXPECT_FALSE(s.isModified());
    expectVec(s.getFaceNormal(0), 0, 0, 1);
    expectVec(s.getVertexNormal(3), 0, 0, 1);
    // The second argument is the index base: 4 with base 1 means vertex 3. Without it, 4 is past
    // the end of four vertices and the next check gets the zero vector.
    expectVec(s.getVertexNormal(4, 1), 0, 0, 1);
    expectVec(s.getVertexNormal(4), 0, 0, 0);
}

TEST(IndexFaceSet, EdgeOrderFollowsFirstAppearanceWithinSmallerIndex) {
    ov_IndexFaceSet s;
    std::vector<ov_Vector> v = {ov_Vector(0, 0, 0), ov_Vector(1, 0, 0), ov_Vector(1, 1, 0),
                                ov_Vector(0, 1, 0), ov_Vector(2, 0, 0)};
    // Vertex 0's larger partners first appear in the order 3, 1, 2.
    Faces f = {{1, 4, 3, 2}, {1, 2, 5, 3}};
    // Zero-based, the faces are 0-3-2-1 and 0-1-4-2. Walking them meets 0-3, 3-2, 2-1, 1-0 and
    // then 1-4, 4-2, 2-0, with 0-1 already known. Grouped by the smaller index, vertex 0 has
    // partners 3, 1, 2, vertex 1 has 2, 4 and vertex 2 has 3, 4. Sorting the partners would break
    // this order.
    ASSERT_TRUE(s.makeIFSet(&v, &f));
    EXPECT_EQ(s.getEdgeIndices(), (std::vector<int32_t>{0, 3, 0, 1, 0, 2, 1, 2, 1, 4, 2, 3, 2, 4}));
}

TEST(IndexFaceSet, RefusedInputKeepsPreviousGeometry) {
    std::vector<ov_Vector> square = unitSquare();
    Faces good = {{1, 2, 3}, {1, 3, 4}};
    std::vector<ov_Vector> two = {ov_Vector(0, 0, 0), ov_Vector(1, 0, 0)};
    // Both indices used here exist in the two-vertex list, so the refusal can only come from
    // having too few vertices.
    Faces twoFace = {{1, 2, 1}};
    const struct Case {
        const char* name;
        const std::vector<ov_Vector>* v;
        Faces f;
    } cases[] = {
        {"mixed face sizes", &square, {{1, 2, 3}, {1, 2, 3, 4}}},
        {"five-corner first face", &square, {{1, 2, 3, 4, 1}}},
        {"two-corner face", &square, {{1, 2}}},
        {"index past the last vertex", &square, {{1, 2, 5}}},
        {"index zero", &square, {{0, 1, 2}}},
        {"negative index", &square, {{1, -2, 3}}},
        {"two vertices", &two, twoFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new set per case keeps one refusal from hiding damage done by an earlier one. The
        // valid build comes first so that there are faces, edges and normals to lose.
        ov_IndexFaceSet s;
        ASSERT_TRUE(s.makeIFSet(&square, &good));
        EXPECT_FALSE(s.makeIFSet(c.v, &c.f));
        EXPECT_EQ(s.getPosSize(), 4);
        EXPECT_EQ(s.getFaceSize(), 2);
        EXPECT_EQ(s.getFaceData(1), (std::vector<int>{0, 2, 3}));
        // Ten numbers are the five edges of the valid square. A build that replaced the edge list
        // before checking its input would change this.
        EXPECT_EQ(s.getEdgeIndices().size(), 10u);
        expectVec(s.getFaceNormal(1), 0, 0, 1);
    }
    ov_IndexFaceSet s;
    ASSERT_TRUE(s.makeIFSet(&square, &good));
    Faces none;
    // An empty face list counts as success yet leaves the two existing faces in place, unlike a
    // null pointer, which is refused below.
    EXPECT_TRUE(s.makeIFSet(&square, &none));
    EXPECT_EQ(s.getFaceSize(), 2);
    EXPECT_FALSE(s.makeIFSet(nullptr, &good));
    EXPECT_FALSE(s.makeIFSet(&square, nullptr));
    EXPECT_EQ(s.getFaceSize(), 2);
}

TEST(IndexFaceSet, FlatBuilderChecksIndicesAndLeavesNormalsForLater) {
    std::vector<ov_Vector> square = unitSquare();
    ov_IndexFaceSet s;
    const int quad[] = {1, 2, 3, 4};
    // The arguments are face count, corners per face, indices, vertex count, vertices and index
    // base. Base 1 turns 1, 2, 3, 4 into 0, 1, 2, 3.
    ASSERT_TRUE(s.makeIFSet(1, 4, quad, 4, square.data(), 1));
    EXPECT_EQ(s.getFaceType(), FACE_QUADS);
    EXPECT_EQ(s.getFaceData(0), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(s.hasFaceNormals());
    EXPECT_EQ(s.getEdgeIndices(), (std::vector<int32_t>{0, 1, 0, 3, 1, 2, 2, 3}));

    // With base 0 and four vertices the highest valid index is 3, so 4 is one too far. The second
    // array is valid with base 0, but with base 1 its first entry becomes -1.
    const int outOfRange[] = {0, 1, 4};
    const int belowOrder[] = {0, 1, 2};
    EXPECT_FALSE(s.makeIFSet(1, 3, outOfRange, 4, square.data(), 0));
    EXPECT_FALSE(s.makeIFSet(1, 3, belowOrder, 4, square.data(), 1));
    EXPECT_FALSE(s.makeIFSet(0, 3, belowOrder, 4, square.data(), 0));
    // The corner count has to be refused before the indices are read, because this array holds
    // three entries, not five.
    EXPECT_FALSE(s.makeIFSet(1, 5, belowOrder, 4, square.data(), 0));
    EXPECT_FALSE(s.makeIFSet(1, 3, belowOrder, 2, square.data(), 0));
    EXPECT_FALSE(s.makeIFSet(1, 3, nullptr, 4, square.data(), 0));
    EXPECT_EQ(s.getFaceType(), FACE_QUADS);
    EXPECT_EQ(s.getFaceSize(), 1);

    // One call produces face normals only. Vertex normals are still absent after it and can be
    // read after the second call.
    s.updateNormals();
    expectVec(s.getFaceNormal(0), 0, 0, 1);
    EXPECT_FALSE(s.hasVertexNormals());
    s.updateNormals();
    expectVec(s.getVertexNormal(2), 0, 0, 1);
}

TEST(IndexFaceSet, QuadNormalSurvivesAConcaveCorner) {
    // A dart: the reflex corner's cross product points the other way and is
    // turned before the sum.
    std::vector<ov_Vector> v = {ov_Vector(0, 0, 0), ov_Vector(2, 0, 0), ov_Vector(1, 0.3, 0),
                                ov_Vector(0, 2, 0)};
    // At the third vertex the edges (-1, 0.3) and (-1, 1.7) give a cross product z of -1 * 1.7 -
    // 0.3 * -1 = -1.4, while the other corners give 4, 0.6 and 2.
    Faces f = {{1, 2, 3, 4}};
    ov_IndexFaceSet s;
    ASSERT_TRUE(s.makeIFSet(&v, &f));
    expectVec(s.getFaceNormal(0), 0, 0, 1);
}

TEST(IndexFaceSet, MaterialIDs) {
    std::vector<ov_Vector> v = unitSquare();
    Faces f = {{1, 2, 3}, {1, 3, 4}};
    std::vector<int> wrongLength = {2};
    std::vector<int> ids = {2, 5};
    ov_IndexFaceSet s;
    // One ID for two faces does not match, so the IDs are dropped while the geometry is still
    // accepted. Callers can't learn this from the return value and have to ask hasMaterialIDs.
    ASSERT_TRUE(s.makeIFSet(&v, &f, &wrongLength));
    EXPECT_FALSE(s.hasMaterialIDs());
    EXPECT_EQ(s.getElemMaterialID(0), -1);
    EXPECT_EQ(s.getElemMaterialID(1), -1);
    ASSERT_TRUE(s.makeIFSet(&v, &f, &ids));
    EXPECT_TRUE(s.hasMaterialIDs());
    EXPECT_EQ(s.getElemMaterialID(1), 5);
    EXPECT_EQ(s.getElemMaterialID(2), -1);
    EXPECT_FALSE(s.setElemMaterialID(2, 1));
    EXPECT_TRUE(s.setElemMaterialID(0, 7));
    EXPECT_EQ(s.getElemMaterialID(0), 7);
    // Rebuilding resets them.
    ASSERT_TRUE(s.makeIFSet(&v, &f));
    EXPECT_FALSE(s.hasMaterialIDs());
    EXPECT_EQ(s.getElemMaterialID(0), -1);
}

TEST(IndexFaceSet, NormalAccessorsRangeChecked) {
    std::vector<ov_Vector> v = unitSquare();
    Faces f = {{1, 2, 3}, {1, 3, 4}};
    ov_IndexFaceSet s;
    ASSERT_TRUE(s.makeIFSet(&v, &f));
    // With base 1, face 2 is the second face, index 1. The same number without a base is past the
    // end of two faces and is refused.
    EXPECT_TRUE(s.setFaceNormal(2, ov_Vector(1, 0, 0), 1));
    expectVec(s.getFaceNormal(1), 1, 0, 0);
    EXPECT_FALSE(s.setFaceNormal(2, ov_Vector(1, 0, 0)));
    EXPECT_TRUE(s.setVertexNormal(0, ov_Vector(0, 1, 0)));
    expectVec(s.getVertexNormal(0), 0, 1, 0);
    EXPECT_FALSE(s.setVertexNormal(-1, ov_Vector(0, 1, 0)));
    expectVec(s.getPosVec(2), 1, 1, 0);
    expectVec(s.getPosVec(4), 0, 0, 0);
    // Index 4 is out of range with the default base 0, but with base 1 it names the last vertex.
    EXPECT_FALSE(s.moveVPosition(4, 0, 0, 0));
    EXPECT_TRUE(s.moveVPosition(4, 0, 0, 0, 1));
}

// After one vertex of a large mesh moves, the update computes only the faces
// around it, changes only their normals and the normals of their vertices,
// and agrees with a mesh built from scratch at the new position.
class IncrementalNormals : public ::testing::Test {
  protected:
    static constexpr int kN = 60;
    void SetUp() override {
        makeGrid(kN, v, f);
        // The vector form leaves finished normals behind, so the snapshots below hold the state
        // before any move.
        ASSERT_TRUE(mesh.makeIFSet(&v, &f));
        faceBefore = mesh.getFaceNormals();
        vertexBefore = mesh.getVertexNormals();
        // Row 30, column 17 gives 30 * 60 + 17 = 1817. Away from the border a vertex is a corner
        // of two triangles in each of two cells and of one in each of the other two, six in total.
        moved = 30 * kN + 17;  // an interior vertex: six triangles around it
        target = ov_Vector(17.3, 30.2, 1.5);
        for (size_t i = 0; i < f.size(); ++i) {
            for (int idx : f[i]) {
                // Face corners are one-based while moved is zero-based. The ring takes in the
                // moved vertex itself, since its own normal changes too.
                if (idx - 1 == moved) {
                    around.insert(static_cast<int>(i));
                    for (int w : f[i]) ring.insert(w - 1);
                }
            }
        }
        ASSERT_EQ(around.size(), 6u);
        std::vector<ov_Vector> v2 = v;
        v2[static_cast<size_t>(moved)] = target;
        // The reference mesh has the vertex at its target from the start, so its normals owe
        // nothing to the incremental path.
        ASSERT_TRUE(fresh.makeIFSet(&v2, &f));
    }

    // Makes two separate checks. Outside the neighbourhood, normals must equal the snapshot
    // exactly, which shows they were not touched. Everywhere, they must agree with the fresh mesh
    // within 1e-6, which shows that no face or vertex needing repair was missed.
    void expectOnlyNeighbourhoodChanged() {
        const auto& fn = mesh.getFaceNormals();
        const auto& vn = mesh.getVertexNormals();
        for (int i = 0; i < mesh.getFaceSize(); ++i) {
            if (around.count(i) == 0) {
                ASSERT_TRUE(
                    sameBits(fn[static_cast<size_t>(i)], faceBefore[static_cast<size_t>(i)]))
                    << "face " << i;
            }
            ov_Vector want = fresh.getFaceNormal(i);
            ASSERT_NEAR(fn[static_cast<size_t>(i)].x, want.x, 1e-6) << "face " << i;
            ASSERT_NEAR(fn[static_cast<size_t>(i)].y, want.y, 1e-6) << "face " << i;
            ASSERT_NEAR(fn[static_cast<size_t>(i)].z, want.z, 1e-6) << "face " << i;
        }
        for (int i = 0; i < mesh.getPosSize(); ++i) {
            // The vertex region is wider than the moved point: a neighbour stays in place, but its
            // normal draws on faces that changed.
            if (ring.count(i) == 0) {
                ASSERT_TRUE(
                    sameBits(vn[static_cast<size_t>(i)], vertexBefore[static_cast<size_t>(i)]))
                    << "vertex " << i;
            }
            ov_Vector want = fresh.getVertexNormal(i);
            ASSERT_NEAR(vn[static_cast<size_t>(i)].x, want.x, 1e-6) << "vertex " << i;
            ASSERT_NEAR(vn[static_cast<size_t>(i)].y, want.y, 1e-6) << "vertex " << i;
            ASSERT_NEAR(vn[static_cast<size_t>(i)].z, want.z, 1e-6) << "vertex " << i;
        }
    }

    std::vector<ov_Vector> v;
    Faces f;
    ov_IndexFaceSet mesh, fresh;
    std::vector<ov_FVector> faceBefore, vertexBefore;
    int moved = 0;
    ov_Vector target;
    // Zero-based indices: around holds the faces that use the moved vertex, ring holds the corners
    // of those faces.
    std::set<int> around, ring;
};

TEST_F(IncrementalNormals, FirstUpdateAfterBuildTouchesOnlyTheMovedVertexFaces) {
    ASSERT_TRUE(mesh.moveVPosition(moved, target));
    EXPECT_TRUE(mesh.isModified());
    mesh.updateVertexNormals();
    EXPECT_FALSE(mesh.isModified());
    // The grid has 59 * 59 * 2 = 6962 triangles, so a count of 6 rules out a full recomputation on
    // the first update after a build.
    EXPECT_EQ(mesh.getLastUpdateFaceCount(), 6);
    expectOnlyNeighbourhoodChanged();
}

TEST_F(IncrementalNormals, RepeatedMovesOfOneVertexAreRecordedOnce) {
    // This position is overwritten before any update, so it must leave no trace in the normals.
    ASSERT_TRUE(mesh.moveVPosition(moved, ov_Vector(0, 0, 0)));
    ASSERT_TRUE(mesh.moveVPosition(moved + 1, target, 1));  // same vertex, order 1
    mesh.updateVertexNormals();
    EXPECT_EQ(mesh.getLastUpdateFaceCount(), 6);
    expectOnlyNeighbourhoodChanged();
    // Nothing moved since: nothing is computed again.
    mesh.updateVertexNormals();
    // An update with no pending move leaves the count at 6 instead of resetting it to 0.
    EXPECT_EQ(mesh.getLastUpdateFaceCount(), 6);
    EXPECT_FALSE(mesh.isModified());
}

TEST_F(IncrementalNormals, FaceOnlyUpdateStillLetsVertexNormalsCatchUp) {
    // Flat drawing repairs face normals only; a later smooth draw must still
    // see the vertex normals around the move repaired.
    ASSERT_TRUE(mesh.moveVPosition(moved, target));
    mesh.updateFaceNormals();
    // The flag is already clear although the vertex normals still lag behind, so it can't be used
    // to decide whether vertex work remains.
    EXPECT_FALSE(mesh.isModified());
    mesh.updateVertexNormals();
    expectOnlyNeighbourhoodChanged();
}

TEST_F(IncrementalNormals, SecondMoveIsRepairedToo) {
    ASSERT_TRUE(mesh.moveVPosition(moved, ov_Vector(17, 30, -2)));
    // This update completes the first move. The second move must then be recorded anew, even
    // though it concerns the same vertex.
    mesh.updateVertexNormals();
    ASSERT_TRUE(mesh.moveVPosition(moved, target));
    mesh.updateNormals();
    EXPECT_EQ(mesh.getLastUpdateFaceCount(), 6);
    // The snapshot from before both moves still serves, because both changed the same six faces
    // and their corners.
    expectOnlyNeighbourhoodChanged();
}

TEST(IndexFaceSet, MovedBeforeFirstVertexNormalsUsesRepairedFaces) {
    std::vector<ov_Vector> v = unitSquare();
    ov_IndexFaceSet s;
    const int tris[] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(s.makeIFSet(2, 3, tris, 4, v.data(), 0));
    s.updateFaceNormals();  // flat draw: face normals only
    // Lift the far corner and its opposite into a tent along the diagonal.
    ASSERT_TRUE(s.moveVPosition(1, 1, 0, 1));
    // No vertex normals exist yet, so this builds them for the first time. The face normals have
    // to be repaired first, or the old flat ones would be averaged in.
    s.updateVertexNormals();  // first smooth draw
    ov_IndexFaceSet fresh;
    v[1] = ov_Vector(1, 0, 1);
    ASSERT_TRUE(fresh.makeIFSet(2, 3, tris, 4, v.data(), 0));
    fresh.updateVertexNormals();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ov_Vector a = s.getVertexNormal(i), b = fresh.getVertexNormal(i);
        expectVec(a, b.x, b.y, b.z);
    }
}

TEST(IndexFaceSet, RebuildForgetsMovesOfTheOldGeometry) {
    std::vector<ov_Vector> big, small = unitSquare();
    Faces bigFaces, smallFaces = {{1, 2, 3}, {1, 3, 4}};
    makeGrid(10, big, bigFaces);
    ov_IndexFaceSet s;
    ASSERT_TRUE(s.makeIFSet(&big, &bigFaces));
    // Index 99 is the last vertex of the 10 x 10 grid. The move is left pending, and the
    // replacement mesh has only four vertices.
    ASSERT_TRUE(s.moveVPosition(99, ov_Vector(0, 0, 5)));
    ASSERT_TRUE(s.makeIFSet(&small, &smallFaces));
    // The vertex is put back where it already is, so its normal must stay (0, 0, 1) while the
    // update still has a move to handle.
    ASSERT_TRUE(s.moveVPosition(2, ov_Vector(1, 1, 0)));
    s.updateVertexNormals();  // must not visit vertex 99
    expectVec(s.getVertexNormal(2), 0, 0, 1);
}

TEST(IndexFaceSet, PrintWritesOneLinePerVertex) {
    std::vector<ov_Vector> v = {ov_Vector(0, 0, 0), ov_Vector(1.5, 0, 0), ov_Vector(0, -2, 0.25)};
    std::vector<std::vector<int>> f = {{1, 2, 3}};
    ov_IndexFaceSet s;
    ASSERT_TRUE(s.makeIFSet(&v, &f));
    // The capture has to exist before Print runs, since the printed text is read back from it.
    ov_test::ErrorCapture capture;
    s.Print("P");
    EXPECT_EQ(capture.text(),
              "P[0] = (0.000000, 0.000000, 0.000000)\n"
              "P[1] = (1.500000, 0.000000, 0.000000)\n"
              "P[2] = (0.000000, -2.000000, 0.250000)\n");
}

TEST(IndexFaceSet, ClonesShareAndOutliveTheirSource) {
    std::vector<ov_Vector> v = unitSquare();
    Faces f = {{1, 2, 3}, {1, 3, 4}};
    auto src = std::make_unique<ov_IndexFaceSet>();
    ASSERT_TRUE(src->makeIFSet(&v, &f));
    ov_IndexFaceSet a, b, grand;
    a.cloneShape(src.get());
    b.cloneShape(src.get());
    // A clone can itself be cloned. The null and self calls below must leave a linked to src.
    grand.cloneShape(&a);
    a.cloneShape(nullptr);
    a.cloneShape(&a);
    EXPECT_TRUE(a.isClone());
    EXPECT_EQ(a.getSource(), src.get());
    // Only a and b are counted here; grand, made from a, is not in this list.
    EXPECT_EQ(src->getClones().size(), 2u);
    EXPECT_EQ(a.getPosSize(), 4);
    EXPECT_EQ(a.getEdgeIndices(), src->getEdgeIndices());
    expectVec(b.getFaceNormal(1), 0, 0, 1);

    // Destroying the source detaches grand as well as the direct clones. The geometry must stay
    // readable, so it can't be tied to the lifetime of src.
    src.reset();
    for (ov_IndexFaceSet* c : {&a, &b, &grand}) {
        EXPECT_FALSE(c->isClone());
        EXPECT_EQ(c->getSource(), nullptr);
        EXPECT_EQ(c->getAnimationPointer(), nullptr);
        EXPECT_EQ(c->getFaceSize(), 2);
    }
    EXPECT_TRUE(a.getClones().empty());
}

TEST(IndexFaceSet, DestroyedOrRecloneSetsLeaveTheirSourceList) {
    std::vector<ov_Vector> v = unitSquare();
    Faces f = {{1, 2, 3}, {1, 3, 4}};
    ov_IndexFaceSet first, second;
    ASSERT_TRUE(first.makeIFSet(&v, &f));
    ASSERT_TRUE(second.makeIFSet(&v, &f));
    {
        // The inner scope destroys the clone while its source is alive. If it stayed listed, the
        // source would hold a dangling pointer.
        ov_IndexFaceSet gone;
        gone.cloneShape(&first);
        EXPECT_EQ(first.getClones().size(), 1u);
    }
    EXPECT_TRUE(first.getClones().empty());

    ov_IndexFaceSet moving;
    moving.cloneShape(&first);
    // Cloning from another source has to leave the old list before joining the new one, or the set
    // would be registered twice.
    moving.cloneShape(&second);
    EXPECT_TRUE(first.getClones().empty());
    ASSERT_EQ(second.getClones().size(), 1u);
    EXPECT_EQ(moving.getSource(), &second);
}

}  // namespace
