#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/ov_ParserBase.h"
#include "math/ov_Angle.h"
#include "math/ov_Vector.h"
#include "model/ov_Model.h"

// Channel kinds of a BVH hierarchy, in the order of their keywords.
enum ov_BVHChannelKind : int {
    BVH_X_POSITION = 0,
    BVH_Y_POSITION = 1,
    BVH_Z_POSITION = 2,
    BVH_X_ROTATION = 3,
    BVH_Y_ROTATION = 4,
    BVH_Z_ROTATION = 5,
};

// Joint kinds.
enum ov_BVHJointKind : int {
    BVH_ROOT = 0,
    BVH_JOINT = 1,
    BVH_END_SITE = 2,
};

// A BVH motion-capture file: the joint hierarchy becomes a tree of owned
// models, one per ROOT, JOINT and End Site, and every joint's position and
// orientation are computed for every frame while reading, so that playing a
// frame only places and turns the joint models.
class ov_BVHMotion : public ov_ParserBase {
  public:
    struct Channel {
        int joint;
        int kind;  // ov_BVHChannelKind
    };

    ov_BVHMotion();
    ~ov_BVHMotion() override;

    // Resets, then reads the file. On failure (reported through the error
    // channel) the motion is reset and false is returned.
    bool readFile(const std::string& fileName);
    // The same on an open stream, read from where it stands; name is used in
    // reports.
    bool readStream(std::FILE* file, const std::string& name);
    // Empties the motion: no joints, no frames, frame time 0.033.
    void reset();

    // Applies the current frame, then advances it (back to 0 after the
    // last); returns the new current frame.
    int nextFrame();
    // Makes n, clamped to the frames, the current frame and applies it.
    void setFrame(int n);
    // setFrame of the frame shown at t seconds.
    void setTime(double t);

    int getCurrentFrame() const { return currentFrame; }
    int getFrameCount() const { return frameCount; }
    double getFrameTime() const { return frameTime; }
    int getJointCount() const { return static_cast<int>(joints.size()); }
    // Null and "" when i is out of range.
    ov_Model* getJointModel(int i) const;
    std::string getJointName(int i) const;
    // ov_BVHJointKind, or -1 when i is out of range.
    int getJointKind(int i) const;
    // The zero vector when i is out of range.
    ov_Vector getJointOffset(int i) const;
    // The ROOT or JOINT of that name (the first one), or null.
    ov_Model* findJointModel(const std::string& name) const;
    const std::vector<Channel>& getChannels() const { return channels; }
    // Per-frame position and orientation of joint i; empty when out of range.
    const std::vector<ov_Vector>& getJointPositions(int i) const;
    const std::vector<ov_Angle>& getJointAngles(int i) const;

  private:
    // The lines are views into the file's bytes, held by readStream.
    bool readLines(const std::vector<std::string_view>& lines, const std::string& name);
    // Each returns the number of lines it used, 0 on failure.
    size_t readHierarchy(const std::vector<std::string_view>& lines, size_t start,
                         const std::string& name);
    size_t readMotion(const std::vector<std::string_view>& lines, size_t start,
                      const std::string& name);
    void applyFrame(int k);

    std::vector<std::unique_ptr<ov_Model>> joints;
    std::vector<std::string> jointNames;
    std::vector<int> jointKinds;
    std::vector<ov_Vector> offsets;
    std::vector<Channel> channels;
    std::map<std::string, ov_Model*> nameMap;
    std::vector<std::vector<ov_Vector>> positions;
    std::vector<std::vector<ov_Angle>> angles;
    int frameCount = 0;
    double frameTime = 0.033;
    int currentFrame = 0;
};
