/*
 * Pins down the rules for projection values: which ones are accepted, what is reported on refusal,
 * and what a copy carries over. The perspective class checks each value by itself, while the
 * frustum and orthographic classes take the six numbers given here without relating them. Errors
 * are observed through an ErrorCapture object, whose text is compared with a report built from the
 * expected function name and message. A refused value must leave the stored one unchanged, so the
 * tests start from known values and read them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/ov_ErrorCapture.h"
#include "scene/ov_Frustum.h"
#include "scene/ov_Ortho.h"
#include "scene/ov_Perspective.h"
#include "scene/ov_ProjectBase.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Builds the expected text for one refused value. Reports are joined end to end when a call
// refuses several values, so results of this helper can be added together in order.
std::string PerspectiveError(const char* function, const char* message) {
    return ov_test::ErrorCapture::report("ov_Perspective", function, 1, message);
}

}  // namespace

TEST(Projection, DefaultsAndTypes) {
    const ov_ProjectBase none;
    EXPECT_EQ(none.getProjectionType(), PROJ_NONE);
    EXPECT_EQ(none.getObjectType(), OV_PROJECT_BASE);

    const ov_Perspective p;
    EXPECT_EQ(p.getProjectionType(), PROJ_PERSPECTIVE);
    EXPECT_EQ(p.getObjectType(), OV_PERSPECTIVE);
    EXPECT_EQ(p.getFovy(), 0.6981317007977318);
    EXPECT_EQ(p.getNear(), 1.0);
    EXPECT_EQ(p.getFar(), 6000.0);

    const ov_Frustum f;
    EXPECT_EQ(f.getProjectionType(), PROJ_FRUSTUM);
    EXPECT_EQ(f.getObjectType(), OV_FRUSTUM);
    EXPECT_EQ(std::vector<double>(
                  {f.getLeft(), f.getRight(), f.getBottom(), f.getTop(), f.getNear(), f.getFar()}),
              std::vector<double>({-10, 10, -10, 10, 1, 6000}));

    const ov_Ortho o;  // near 0 is a valid default here
    EXPECT_EQ(o.getProjectionType(), PROJ_ORTHO);
    EXPECT_EQ(o.getObjectType(), OV_ORTHO);
    EXPECT_EQ(std::vector<double>(
                  {o.getLeft(), o.getRight(), o.getBottom(), o.getTop(), o.getNear(), o.getFar()}),
              std::vector<double>({-500, 500, -500, 500, 0, 10000}));
}

TEST(Projection, ObjectTypeFollowsOnlyKnownProjectionTypes) {
    // A type number without a class is stored as given but does not alter the object type: first
    // it stays OV_UNSET, and after the frustum type has been set, 7 leaves OV_FRUSTUM standing.
    // The two getters can therefore disagree.
    ov_ProjectBase odd(7);
    EXPECT_EQ(odd.getProjectionType(), 7);
    EXPECT_EQ(odd.getObjectType(), OV_UNSET);
    odd.setProjectionType(PROJ_FRUSTUM);
    EXPECT_EQ(odd.getObjectType(), OV_FRUSTUM);
    odd.setProjectionType(7);
    EXPECT_EQ(odd.getProjectionType(), 7);
    EXPECT_EQ(odd.getObjectType(), OV_FRUSTUM);
    odd.setProjectionType(PROJ_NONE);
    EXPECT_EQ(odd.getObjectType(), OV_PROJECT_BASE);
}

TEST(Projection, PerspectiveValidatesEachValue) {
    // Fovy must lie above 0 and may reach pi itself; near and far must be above 0. NaN must be
    // refused too, and as ordered comparisons with it are false, a check that looks for bad values
    // alone would let it through. Near 10000 against far 3, and far 0.5 against near 2, both pass
    // because the planes are not compared with each other.
    struct Row {
        const char* name;
        std::function<bool(ov_Perspective&)> set;
        bool ok;
        const char* function;
        const char* message;
    } rows[] = {
        {"fovy pi", [](ov_Perspective& p) { return p.setFovy(kPi); }, true, "", ""},
        {"fovy small", [](ov_Perspective& p) { return p.setFovy(1e-300); }, true, "", ""},
        {"fovy 0", [](ov_Perspective& p) { return p.setFovy(0.0); }, false, "setFovy",
         "Fovy Angle Error."},
        {"fovy -0.1", [](ov_Perspective& p) { return p.setFovy(-0.1); }, false, "setFovy",
         "Fovy Angle Error."},
        {"fovy 3.2", [](ov_Perspective& p) { return p.setFovy(3.2); }, false, "setFovy",
         "Fovy Angle Error."},
        {"fovy NaN",
         [](ov_Perspective& p) { return p.setFovy(std::numeric_limits<double>::quiet_NaN()); },
         false, "setFovy", "Fovy Angle Error."},
        {"near 0", [](ov_Perspective& p) { return p.setNear(0.0); }, false, "setNear",
         "Near Plane Distance Error."},
        {"near beyond far", [](ov_Perspective& p) { return p.setNear(10000.0); }, true, "", ""},
        {"far 0", [](ov_Perspective& p) { return p.setFar(0.0); }, false, "setFar",
         "Far Plane Distance Error."},
        {"far below near", [](ov_Perspective& p) { return p.setFar(0.5); }, true, "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets a fresh object with distinct valid values, so a refusal that changed the
        // wrong field would show up below.
        ov_Perspective p(1.0, 2.0, 3.0);
        ov_test::ErrorCapture capture;
        EXPECT_EQ(r.set(p), r.ok);
        if (r.ok) {
            EXPECT_EQ(capture.text(), "");
        } else {
            EXPECT_EQ(capture.text(), PerspectiveError(r.function, r.message));
            EXPECT_EQ(p.getFovy(), 1.0);
            EXPECT_EQ(p.getNear(), 2.0);
            EXPECT_EQ(p.getFar(), 3.0);
        }
    }
}

TEST(Projection, PerspectiveReportsInSetterOrder) {
    ov_Perspective p(1.0, 2.0, 3.0);
    {
        ov_test::ErrorCapture capture;
        // setAll does not stop at the first refusal: all three values are tried, in the order
        // fovy, near, far, and one failure is enough to return false.
        EXPECT_FALSE(p.setAll(-1, -1, -1));
        EXPECT_EQ(capture.text(), PerspectiveError("setFovy", "Fovy Angle Error.") +
                                      PerspectiveError("setNear", "Near Plane Distance Error.") +
                                      PerspectiveError("setFar", "Far Plane Distance Error."));
    }
    EXPECT_EQ(p.getFovy(), 1.0);
    // The good values of a partly bad call are taken.
    EXPECT_FALSE(p.setAll(0.5, 0.0, 7.0));
    EXPECT_EQ(p.getFovy(), 0.5);
    EXPECT_EQ(p.getNear(), 2.0);
    EXPECT_EQ(p.getFar(), 7.0);

    // A rejected constructor argument leaves that field at its default.
    ov_test::ErrorCapture capture;
    // 4.0 is above pi and -1.0 is not positive, so both fall back to defaults, while the far
    // distance 50 is still taken.
    const ov_Perspective bad(4.0, -1.0, 50.0);
    EXPECT_EQ(capture.text(), PerspectiveError("setFovy", "Fovy Angle Error.") +
                                  PerspectiveError("setNear", "Near Plane Distance Error."));
    EXPECT_EQ(bad.getFovy(), ov_Perspective::kDefaultFovy);
    EXPECT_EQ(bad.getNear(), ov_Perspective::kDefaultNear);
    EXPECT_EQ(bad.getFar(), 50.0);
}

TEST(Projection, CopiesKeepValues) {
    const ov_Perspective p(0.5, 0.1, 100.0);
    const ov_Perspective pc(p);
    EXPECT_EQ(pc.getFovy(), 0.5);
    EXPECT_EQ(pc.getNear(), 0.1);
    EXPECT_EQ(pc.getFar(), 100.0);
    EXPECT_EQ(pc.getObjectType(), OV_PERSPECTIVE);
    ov_Perspective pa;
    pa = p;
    EXPECT_EQ(pa.getFar(), 100.0);

    // No relation between the six values is checked, also when copying.
    const ov_Frustum f(5, -5, 3, -3, 10, 1);
    const ov_Frustum fc(f);
    EXPECT_EQ(std::vector<double>({fc.getLeft(), fc.getRight(), fc.getBottom(), fc.getTop(),
                                   fc.getNear(), fc.getFar()}),
              std::vector<double>({5, -5, 3, -3, 10, 1}));
    ov_Ortho o;
    o.setAll(1, 2, 3, 4, -5, -6);
    // Changing one side after setAll shows that the assignment takes the current values, 9 in
    // place of 1.
    o.setLeft(9);
    ov_Ortho oc;
    oc = o;
    EXPECT_EQ(std::vector<double>({oc.getLeft(), oc.getRight(), oc.getBottom(), oc.getTop(),
                                   oc.getNear(), oc.getFar()}),
              std::vector<double>({9, 2, 3, 4, -5, -6}));
}
