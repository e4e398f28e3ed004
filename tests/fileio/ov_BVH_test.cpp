#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/ov_BVHMotion.h"
#include "fileio/ov_FileTestSupport.h"
#include "model/ov_Model.h"
#include "support/ov_ErrorCapture.h"

namespace {

constexpr double kTolerance = 1e-9;

void expectNear(const ov_Vector& actual, const ov_Vector& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A root with six channels, one joint with rotations and an End Site, a
// second joint after the first branch closes, and the given frame lines.
std::string skeleton(const std::string& rootChannels, const std::string& frames,
                     const std::string& frameCount, const std::string& frameTime = "0.05") {
    return "HIERARCHY\n"
           "ROOT Hips\n"
           "{\n"
           "\tOFFSET 10.0 20.0 30.0\n"
           "\tCHANNELS 6 " +
           rootChannels +
           "\n"
           "\tJOINT Chest\n"
           "\t{\n"
           "\t\tOFFSET 0.0 5.0 0.0\n"
           "\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
           "\t\tEnd Site\n"
           "\t\t{\n"
           "\t\t\tOFFSET 0.0 2.0 0.0\n"
           "\t\t}\n"
           "\t}\n"
           "\tJOINT Leg\n"
           "\t{\n"
           "\t\tOFFSET 1.0 -4.0 0.0\n"
           "\t\tCHANNELS 1 Xrotation\n"
           "\t\tEnd Site\n"
           "\t\t{\n"
           "\t\t\tOFFSET 0.0 -3.0 0.0\n"
           "\t\t}\n"
           "\t}\n"
           "}\n"
           "MOTION\n"
           "Frames: " +
           frameCount + "\nFrame Time: " + frameTime + "\n" + frames;
}

const std::string kPosFirst = "Xposition Yposition Zposition Zrotation Xrotation Yrotation";
// Frame 0 turns the root 90 degrees about z; frame 1 turns the chest by z
// 90 then x 90; frame 2 turns the leg about x.
const std::string kThreeFrames =
    "1 2 3 90 0 0 0 0 0 0\n"
    "0 0 0 0 0 0 90 90 0 0\n"
    "4 5 6 0 0 0 0 0 0 90\n";

bool readText(ov_BVHMotion& motion, const std::string& text) {
    ov_test::TempFolder dir;
    return motion.readFile(dir.write("motion.bvh", text));
}

TEST(BVHMotion, HierarchyWithEndSitesBuildsTheJointTree) {
    ov_BVHMotion motion;
    ASSERT_TRUE(readText(motion, skeleton(kPosFirst, kThreeFrames, "3")));
    ASSERT_EQ(motion.getJointCount(), 5);
    const std::vector<std::string> names = {"Hips", "Chest", "End Site", "Leg", "End Site"};
    const std::vector<int> kinds = {BVH_ROOT, BVH_JOINT, BVH_END_SITE, BVH_JOINT, BVH_END_SITE};
    const std::vector<int> parents = {-1, 0, 1, 0, 3};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(motion.getJointName(i), names[static_cast<size_t>(i)]);
        EXPECT_EQ(motion.getJointKind(i), kinds[static_cast<size_t>(i)]);
        ov_Model* parent = parents[static_cast<size_t>(i)] < 0
                               ? nullptr
                               : motion.getJointModel(parents[static_cast<size_t>(i)]);
        // The braces after the first End Site bring the stack back to the root.
        EXPECT_EQ(motion.getJointModel(i)->getParent(), parent);
    }
    EXPECT_EQ(motion.findJointModel("Leg"), motion.getJointModel(3));
    EXPECT_EQ(motion.findJointModel("End Site"), nullptr);
    EXPECT_EQ(motion.findJointModel("Nobody"), nullptr);
    EXPECT_EQ(motion.getJointModel(5), nullptr);
    EXPECT_EQ(motion.getJointName(-1), "");
    expectNear(motion.getJointOffset(3), ov_Vector(1, -4, 0));

    // Channels in file order over the whole hierarchy.
    const std::vector<ov_BVHMotion::Channel>& ch = motion.getChannels();
    ASSERT_EQ(ch.size(), 10u);
    EXPECT_EQ(ch[0].joint, 0);
    EXPECT_EQ(ch[0].kind, BVH_X_POSITION);
    EXPECT_EQ(ch[3].kind, BVH_Z_ROTATION);
    EXPECT_EQ(ch[6].joint, 1);
    EXPECT_EQ(ch[6].kind, BVH_Z_ROTATION);
    EXPECT_EQ(ch[9].joint, 3);
    EXPECT_EQ(ch[9].kind, BVH_X_ROTATION);

    EXPECT_EQ(motion.getFrameCount(), 3);
    EXPECT_DOUBLE_EQ(motion.getFrameTime(), 0.05);
}

TEST(BVHMotion, PositionChannelsAreAbsoluteAndRotationsCompose) {
    ov_BVHMotion motion;
    ASSERT_TRUE(readText(motion, skeleton(kPosFirst, kThreeFrames, "3")));
    ov_Model* hips = motion.getJointModel(0);
    ov_Model* chest = motion.getJointModel(1);

    // Frame 0: the root stands at (1, 2, 3) whatever its offset, turned 90
    // degrees about z: the direction stays, the up vector becomes -x.
    motion.setFrame(0);
    expectNear(hips->getPosition(), ov_Vector(1, 2, 3));
    expectNear(hips->getVec(), ov_Vector(0, 0, -1));
    expectNear(hips->getUpvec(), ov_Vector(-1, 0, 0));
    // The chest keeps its offset and, through its parent, sits at
    // (1, 2, 3) + Rz(90) (0, 5, 0) = (-4, 2, 3) in the world.
    expectNear(chest->getPosition(), ov_Vector(0, 5, 0));
    expectNear(chest->getWorldPosition(), ov_Vector(-4, 2, 3));
    // The End Site above the chest: (-4, 2, 3) + Rz(90) (0, 2, 0).
    expectNear(motion.getJointModel(2)->getWorldPosition(), ov_Vector(-6, 2, 3));

    // Frame 1: Zrotation, Xrotation = 90, 90 give Rz(90) Rx(90): x first,
    // then z. (0, 0, -1) -> (0, 1, 0) -> (-1, 0, 0); (0, 1, 0) -> (0, 0, 1).
    motion.setFrame(1);
    expectNear(hips->getPosition(), ov_Vector(0, 0, 0));
    expectNear(chest->getVec(), ov_Vector(-1, 0, 0));
    expectNear(chest->getUpvec(), ov_Vector(0, 0, 1));

    // Frame 2: the leg turns 90 degrees about x; its End Site (0, -3, 0)
    // below it goes to (0, 0, -3) relative to the leg at (4, 5, 6) + (1, -4, 0).
    motion.setFrame(2);
    expectNear(motion.getJointModel(4)->getWorldPosition(), ov_Vector(5, 1, 3));
}

TEST(BVHMotion, RotationOrderFollowsTheChannelLine) {
    // The same two angles in the order x then z give Rx(90) Rz(90):
    // (0, 0, -1) stays under Rz, then goes to (0, 1, 0) under Rx.
    const std::string text =
        "HIERARCHY\nROOT A\n{\n OFFSET 0 0 0\n CHANNELS 2 Xrotation Zrotation\n"
        " End Site\n {\n  OFFSET 0 1 0\n }\n}\nMOTION\nFrames: 1\nFrame Time: 0.1\n90 90\n";
    ov_BVHMotion motion;
    ASSERT_TRUE(readText(motion, text));
    motion.setFrame(0);
    expectNear(motion.getJointModel(0)->getVec(), ov_Vector(0, 1, 0));
    // Up: Rz(90) (0, 1, 0) = (-1, 0, 0), which Rx leaves alone.
    expectNear(motion.getJointModel(0)->getUpvec(), ov_Vector(-1, 0, 0));
}

TEST(BVHMotion, FramesAdvanceClampAndFollowTime) {
    ov_BVHMotion motion;
    ASSERT_TRUE(readText(motion, skeleton(kPosFirst, kThreeFrames, "3")));
    EXPECT_EQ(motion.getCurrentFrame(), 0);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) seen.push_back(motion.nextFrame());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    // nextFrame applied frame 0 last but one: the current frame is 1 and
    // the models show frame 0.
    expectNear(motion.getJointModel(0)->getPosition(), ov_Vector(1, 2, 3));

    struct Case {
        int frame;
        int expected;
    };
    for (const Case& c : {Case{10, 2}, Case{-4, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.frame);
        motion.setFrame(c.frame);
        EXPECT_EQ(motion.getCurrentFrame(), c.expected);
    }
    expectNear(motion.getJointModel(0)->getPosition(), ov_Vector(0, 0, 0));

    ov_BVHMotion paced;
    ASSERT_TRUE(readText(paced, skeleton(kPosFirst, kThreeFrames, "3", "0.033")));
    struct TimeCase {
        double t;
        int frame;
    };
    for (const TimeCase& c : {TimeCase{0.05, 1}, TimeCase{0.0, 0}, TimeCase{0.07, 2},
                              TimeCase{1e300, 2}, TimeCase{-5.0, 0}}) {
        SCOPED_TRACE(c.t);
        paced.setTime(c.t);
        EXPECT_EQ(paced.getCurrentFrame(), c.frame);
    }
    // A zero frame time must not turn the time into an undefined frame.
    ov_BVHMotion still;
    ASSERT_TRUE(readText(still, skeleton(kPosFirst, kThreeFrames, "3", "0")));
    still.setTime(0.5);
    EXPECT_EQ(still.getCurrentFrame(), 2);
}

TEST(BVHMotion, ReadsAndResets) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        int joints;
        int frames;
        int code;  // of ov_BVHMotion::readFile, 0 when nothing is reported
    };
    const std::string frameLine = "0 0 0 0 0 0 0 0 0 0\n";
    const Case cases[] = {
        {"no hierarchy", "MOTION\nFrames: 1\nFrame Time: 0.1\n1 2 3\n", true, 0, 0, 0},
        {"empty file", "", true, 0, 0, 0},
        {"frames and time", skeleton(kPosFirst, frameLine + frameLine + frameLine, "3"), true, 5, 3,
         0},
        {"last frame without a line feed", skeleton(kPosFirst, "0 0 0 0 0 0 0 0 0 0", "1"), true, 5,
         1, 0},
        {"zero frames", skeleton(kPosFirst, "", "0"), true, 5, 0, 0},
        {"hierarchy that uses no line", "HIERARCHY\nMOTION\nFrames: 0\n", false, 0, 0, 2},
        {"joint without OFFSET", "HIERARCHY\nROOT A\n{\nMOTION\nFrames: 0\n", false, 0, 0, 2},
        {"joints nested too deep",
         [] {
             std::string t = "HIERARCHY\nROOT A\n{\nOFFSET 0 0 0\nCHANNELS 1 Xrotation\n";
             for (int i = 0; i < 600; ++i) t += "JOINT J\n{\nOFFSET 0 1 0\nCHANNELS 1 Xrotation\n";
             return t + "MOTION\nFrames: 0\nFrame Time: 0.1\n";
         }(),
         false, 0, 0, 2},
        {"no Frames line", "HIERARCHY\nROOT A\n{\nOFFSET 0 0 0\nCHANNELS 1 Xrotation\n}\nMOTION\n",
         false, 0, 0, 3},
        {"fewer values than channels", skeleton(kPosFirst, "1 2 3 4 5\n", "1"), false, 0, 0, 3},
        {"more values than channels", skeleton(kPosFirst, "0 0 0 0 0 0 0 0 0 0 7\n", "1"), false, 0,
         0, 3},
        {"missing frame lines", skeleton(kPosFirst, frameLine, "2"), false, 0, 0, 3},
        {"a count that lies", skeleton(kPosFirst, frameLine, "1000000000"), false, 0, 0, 3},
        {"negative count", skeleton(kPosFirst, frameLine, "-2"), false, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_BVHMotion motion;
        // A previous motion goes whatever the outcome.
        ASSERT_TRUE(readText(motion, skeleton(kPosFirst, kThreeFrames, "3")));
        motion.nextFrame();
        ov_test::ErrorCapture capture;
        EXPECT_EQ(readText(motion, c.text), c.ok);
        EXPECT_EQ(motion.getJointCount(), c.joints);
        EXPECT_EQ(motion.getFrameCount(), c.frames);
        EXPECT_EQ(motion.getCurrentFrame(), 0);
        if (!c.ok) {
            EXPECT_DOUBLE_EQ(motion.getFrameTime(), 0.033);
        }
        const std::string& text = capture.text();
        if (c.code == 0) {
            EXPECT_EQ(text, "");
        } else {
            EXPECT_EQ(
                text.rfind("ov_BVHMotion::readFile -- ErrorCode " + std::to_string(c.code), 0), 0u)
                << text;
        }
    }
}

TEST(BVHMotion, MissingFileIsReported) {
    ov_BVHMotion motion;
    ov_test::ErrorCapture capture;
    EXPECT_FALSE(motion.readFile("/nonexistent/walk.bvh"));
    EXPECT_EQ(capture.text(),
              ov_test::ErrorCapture::report("ov_BVHMotion", "readFile", 1,
                                            "File Open Error: /nonexistent/walk.bvh."));
}

// Every BVH file of the corpus reads; joint and frame counts as the files
// declare them (ROOT and JOINT lines, End Site lines, the Frames line).
TEST(BVHMotion, CorpusFiles) {
    struct Case {
        const char* file;
        int named;
        int endSites;
        int frames;
        double frameTime;
    };
    const Case cases[] = {
        {"AV_8Walk_Meredith_HVHA_Rep1.bvh", 23, 7, 1064, 0.008333},
        {"bvh_example.bvh", 24, 5, 75, 0.033333},
        {"bvh_test2.bvh", 23, 5, 61, 0.008333},
        {"cmu_12_01_walk.bvh", 31, 7, 524, 0.0083333},
        {"full_precision_frame_time.bvh", 2, 1, 3, 0.0417083750417},
        {"rotation_first_root.bvh", 4, 2, 4, 0.04},
        {"test_freebvh.bvh", 55, 15, 69, 0.0333333},
        {"test_mocapbank.bvh", 19, 5, 455, 0.033333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ov_BVHMotion motion;
        ov_test::ErrorCapture capture;
        ASSERT_TRUE(motion.readFile(ov_CorpusFile(std::string("bvh/") + c.file)));
        EXPECT_EQ(capture.text(), "");
        EXPECT_EQ(motion.getJointCount(), c.named + c.endSites);
        int endSites = 0;
        for (int i = 0; i < motion.getJointCount(); ++i)
            endSites += motion.getJointKind(i) == BVH_END_SITE ? 1 : 0;
        EXPECT_EQ(endSites, c.endSites);
        EXPECT_EQ(motion.getFrameCount(), c.frames);
        EXPECT_DOUBLE_EQ(motion.getFrameTime(), c.frameTime);
        EXPECT_EQ(motion.getJointModel(0)->getParent(), nullptr);
        // The last frame plays.
        motion.setFrame(c.frames);
        EXPECT_EQ(motion.getCurrentFrame(), c.frames - 1);
    }
}

// The root of rotation_first_root.bvh lists its rotations before its
// positions: the values still go to the channels in their order.
TEST(BVHMotion, RotationsBeforePositions) {
    ov_BVHMotion motion;
    ASSERT_TRUE(motion.readFile(ov_CorpusFile("bvh/rotation_first_root.bvh")));
    const std::vector<ov_BVHMotion::Channel>& ch = motion.getChannels();
    ASSERT_GE(ch.size(), 6u);
    EXPECT_EQ(ch[0].kind, BVH_Z_ROTATION);
    EXPECT_EQ(ch[3].kind, BVH_X_POSITION);
    // Hand check of frame 0 against the file's first frame line.
    std::ifstream in(ov_CorpusFile("bvh/rotation_first_root.bvh"));
    std::string line;
    while (std::getline(in, line) && line.find("Frame Time") == std::string::npos) {
    }
    double v[6];
    std::getline(in, line);
    std::istringstream values(line);
    for (double& x : v) values >> x;
    motion.setFrame(0);
    expectNear(motion.getJointModel(0)->getPosition(), ov_Vector(v[3], v[4], v[5]), kTolerance);
}

}  // namespace

namespace {

// The rotation of angle a (degrees) about axis (0 x, 1 y, 2 z) applied to v.
ov_Vector turned(const ov_Vector& v, int axis, double degrees) {
    const double a = degrees * (3.14159265358979323846 / 180.0);
    const double c = std::cos(a), s = std::sin(a);
    switch (axis) {
        case 0:
            return ov_Vector(v.x, c * v.y - s * v.z, s * v.y + c * v.z);
        case 1:
            return ov_Vector(s * v.z + c * v.x, v.y, c * v.z - s * v.x);
        default:
            return ov_Vector(c * v.x - s * v.y, s * v.x + c * v.y, v.z);
    }
}

// Every channel order over a grid of angles, quarter turns, whole turns and
// huge values included: the head, pitch and bank read, turned back into a
// direction and an up vector by their own definition, give the vectors the
// channel rotations give, to far below the tolerance.
TEST(BVHMotion, OrientationsMatchTheChannelRotations) {
    const char* const axisNames[] = {"Xrotation", "Yrotation", "Zrotation"};
    const int orders[6][3] = {{2, 0, 1}, {0, 1, 2}, {1, 2, 0}, {1, 0, 2}, {2, 1, 0}, {0, 2, 1}};
    std::string text =
        "HIERARCHY\nROOT R\n{\n OFFSET 0 0 0\n CHANNELS 3 Xposition Yposition Zposition\n";
    for (int j = 0; j < 6; ++j) {
        text += " JOINT J" + std::to_string(j) + "\n {\n  OFFSET 0 1 0\n  CHANNELS 3";
        for (int k = 0; k < 3; ++k) text += std::string(" ") + axisNames[orders[j][k]];
        text += "\n  End Site\n  {\n   OFFSET 0 1 0\n  }\n }\n";
    }
    text += "}\nMOTION\n";
    const std::vector<double> grid = {0,         90,      -90,   180,    -180, 45.5,   -0.25,
                                      89.999999, 360.0,   720.5, -1e-9,  1e9,  -3.5e9, 123.4,
                                      17,        -271.75, 0.5,   179.75, 30,   60,     -44.999999};
    std::vector<std::vector<double>> frames;
    unsigned seed = 11;
    for (int f = 0; f < 400; ++f) {
        std::vector<double> row = {0, 0, 0};
        for (int c = 0; c < 18; ++c) {
            seed = seed * 1103515245u + 12345u;
            row.push_back(f < 200 ? grid[(seed >> 8) % grid.size()]
                                  : static_cast<double>((seed >> 4) % 720000) / 1000.0 - 360.0);
        }
        frames.push_back(row);
    }
    text += "Frames: " + std::to_string(frames.size()) + "\nFrame Time: 0.01\n";
    for (const std::vector<double>& row : frames) {
        for (double v : row) {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%.9g ", v);
            text += buffer;
        }
        text += "\n";
    }
    ov_BVHMotion motion;
    ASSERT_TRUE(readText(motion, text));
    ASSERT_EQ(motion.getFrameCount(), static_cast<int>(frames.size()));
    for (int j = 0; j < 6; ++j) {
        const std::vector<ov_Angle>& angles = motion.getJointAngles(1 + 2 * j);
        ASSERT_EQ(angles.size(), frames.size());
        for (size_t f = 0; f < frames.size(); ++f) {
            SCOPED_TRACE(::testing::Message() << "joint " << j << " frame " << f);
            ov_Vector dir(0, 0, -1), up(0, 1, 0);
            for (int k = 3; k-- > 0;) {
                const double a = frames[f][3 + 3 * static_cast<size_t>(j) + static_cast<size_t>(k)];
                dir = turned(dir, orders[j][k], a);
                up = turned(up, orders[j][k], a);
            }
            // The angle's rotation R_y(-h) R_x(p) R_z(-b) on the same vectors.
            const ov_Angle& a = angles[f];
            constexpr double kToDegrees = 180.0 / 3.14159265358979323846;
            auto place = [&](ov_Vector v) {
                v = turned(v, 2, -a.b * kToDegrees);
                v = turned(v, 0, a.p * kToDegrees);
                return turned(v, 1, -a.h * kToDegrees);
            };
            // Within 1e-8 of straight up or down, of a head of a quarter turn
            // and of a bank of a quarter turn, the placement's rules snap the
            // angle on purpose.
            const bool snapped = std::hypot(dir.x, dir.z) < 1e-6 || std::fabs(dir.z) < 1e-7 ||
                                 std::fabs(std::fabs(a.b) - 1.5707963267948966) < 1e-15;
            const double tolerance = snapped ? 1e-7 : 1e-12;
            expectNear(place(ov_Vector(0, 0, -1)), dir, tolerance);
            expectNear(place(ov_Vector(0, 1, 0)), up, tolerance);
        }
    }
}

// A stream that is not a regular file is read rather than mapped: the same
// motion either way, bit for bit.
TEST(BVHMotion, StreamAndFileReadTheSame) {
    std::string frames;
    for (int f = 0; f < 50; ++f) {
        frames += std::to_string(f) + ".25 -2 3e1 " + std::to_string(f * 7 % 360) + " 12.5 -" +
                  std::to_string(f) + ".125 1 2 3 -0.0\n";
    }
    const std::string text = skeleton(kPosFirst, frames, "50");
    ov_BVHMotion fromFile, fromStream;
    ASSERT_TRUE(readText(fromFile, text));
    std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(fromStream.readStream(stream, "memory"));
    std::fclose(stream);
    ASSERT_EQ(fromFile.getJointCount(), fromStream.getJointCount());
    ASSERT_EQ(fromFile.getFrameCount(), 50);
    for (int j = 0; j < fromFile.getJointCount(); ++j) {
        const auto& pa = fromFile.getJointPositions(j);
        const auto& pb = fromStream.getJointPositions(j);
        const auto& aa = fromFile.getJointAngles(j);
        const auto& ab = fromStream.getJointAngles(j);
        ASSERT_EQ(pa.size(), pb.size());
        ASSERT_EQ(aa.size(), ab.size());
        for (size_t f = 0; f < pa.size(); ++f) {
            EXPECT_EQ(pa[f].x, pb[f].x);
            EXPECT_EQ(pa[f].y, pb[f].y);
            EXPECT_EQ(pa[f].z, pb[f].z);
            EXPECT_EQ(aa[f].h, ab[f].h);
            EXPECT_EQ(aa[f].p, ab[f].p);
            EXPECT_EQ(aa[f].b, ab[f].b);
        }
    }
    // Values written in every form convert as the general conversion does.
    const std::vector<ov_Vector>& root = fromFile.getJointPositions(0);
    EXPECT_EQ(root[3].x, ov_ParserBase::toDouble("3.25"));
    EXPECT_EQ(root[3].z, 30.0);
}

}  // namespace
