#include "fileio/ov_BVHMotion.h"

#include <cmath>
#include <limits>

#include "base/ov_Error.h"
#include "fileio/ov_FastNumber.h"
#include "math/ov_Axis.h"

namespace {

const char* const kClass = "ov_BVHMotion";
constexpr double kDefaultFrameTime = 0.033;
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr size_t kMaxJointDepth = 512;

// Per-frame tables may grow to this many joint-frame entries beyond the
// file's byte count. An honest file spends bytes on every channel value of
// every frame, so its tables stay well below its size; a file that declares
// thousands of joints without channels and thousands of empty frame lines
// would otherwise ask for tables quadratically larger than itself.
constexpr size_t kTableSlack = 1 << 16;

const char* const kChannelWords[] = {"Xposition", "Yposition", "Zposition",
                                     "Xrotation", "Yrotation", "Zrotation"};

bool contains(const std::string& line, const char* word) {
    return line.find(word) != std::string::npos;
}

// The line after position from that contains word, stopping at a line that
// holds stop (when given); lines.size() when there is none.
size_t findLine(const std::vector<std::string>& lines, size_t from, const char* word,
                const char* stop) {
    for (size_t i = from; i < lines.size(); ++i) {
        if (contains(lines[i], word)) return i;
        if (stop != nullptr && contains(lines[i], stop)) break;
    }
    return lines.size();
}

// The text after word and one more character.
std::string after(const std::string& line, const char* word) {
    size_t pos = line.find(word);
    if (pos == std::string::npos) return std::string();
    pos += std::char_traits<char>::length(word) + 1;
    return pos < line.size() ? line.substr(pos) : std::string();
}

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

// Converts every token of a frame line into values (cleared first); stops
// after limit + 1 values, which is enough to tell a line that holds too many.
void frameValues(const std::string& line, size_t limit, std::vector<double>& values) {
    values.clear();
    const char* p = line.data();
    const char* end = p + line.size();
    while (p < end && values.size() <= limit) {
        while (p < end && isSeparator(*p)) ++p;
        if (p == end) break;
        const char* start = p;
        while (p < end && !isSeparator(*p)) ++p;
        const size_t length = static_cast<size_t>(p - start);
        double v = 0.0;
        if (!ov_FastDecimal(start, length, v)) v = ov_ParserBase::toDouble(start, length);
        values.push_back(v);
    }
}

// Both vectors turned by angle about a coordinate axis, as the rotation
// matrix of that axis turns them.
void rotate(ov_Vector& a, ov_Vector& b, double angle, ov_Axis axis) {
    const double c = std::cos(angle), s = std::sin(angle);
    auto turn = [&](double& u, double& v) {
        const double nu = c * u - s * v;
        v = s * u + c * v;
        u = nu;
    };
    switch (axis) {
        case AXIS_X:
            turn(a.y, a.z);
            turn(b.y, b.z);
            break;
        case AXIS_Y:
            turn(a.z, a.x);
            turn(b.z, b.x);
            break;
        default:
            turn(a.x, a.y);
            turn(b.x, b.y);
            break;
    }
}

// The head, pitch and bank of a placement whose direction and up vector are
// dir and up, by the placement's own rules (its 1e-8 limits for degenerate
// directions included), with the head and pitch turns taken from the
// direction itself rather than from their angles.
ov_Angle angleOf(ov_Vector dir, const ov_Vector& up) {
    constexpr double kEpsilon = 1e-8;
    constexpr double kHalfPi = 1.5707963267948966;
    ov_Angle a;
    if (!dir.normalize()) return a;
    const double y = dir.y < -1.0 ? -1.0 : (dir.y > 1.0 ? 1.0 : dir.y);
    a.p = std::asin(y);
    double ch = 1.0, sh = 0.0;  // cos and sin of the head
    if (std::fabs(dir.z) < kEpsilon) {
        if (std::fabs(dir.x) >= kEpsilon) {
            a.h = dir.x > 0.0 ? kHalfPi : -kHalfPi;
            ch = 0.0;
            sh = dir.x > 0.0 ? 1.0 : -1.0;
        }
    } else {
        a.h = std::atan2(dir.x, -dir.z);
        const double r = std::sqrt(dir.x * dir.x + dir.z * dir.z);
        ch = -dir.z / r;
        sh = dir.x / r;
    }
    const double cp = std::sqrt(1.0 - y * y), sp = y;
    // u = R_x(-pitch) R_y(head) up.
    const double ux = ch * up.x + sh * up.z;
    const double uy = cp * up.y + sp * (ch * up.z - sh * up.x);
    if (std::fabs(uy) < kEpsilon) {
        a.b = std::fabs(ux) < kEpsilon ? 0.0 : (ux > 0.0 ? kHalfPi : -kHalfPi);
    } else {
        a.b = std::atan2(ux, uy);
    }
    return a;
}

// What one joint takes from a frame line: the value slots of its position
// channels by coordinate, and its rotation channels in channel order.
struct JointChannels {
    int position[3] = {-1, -1, -1};
    std::vector<int> rotationSlots;
    std::vector<ov_Axis> rotationAxes;
};

}  // namespace

ov_BVHMotion::ov_BVHMotion() = default;

ov_BVHMotion::~ov_BVHMotion() {
    reset();
}

void ov_BVHMotion::reset() {
    frameTime = kDefaultFrameTime;
    currentFrame = 0;
    frameCount = 0;
    // Children first, so no model detaches a child that is about to go.
    while (!joints.empty()) joints.pop_back();
    jointNames.clear();
    jointKinds.clear();
    offsets.clear();
    nameMap.clear();
    channels.clear();
    positions.clear();
    angles.clear();
}

bool ov_BVHMotion::readFile(const std::string& fileName) {
    reset();
    std::FILE* file = std::fopen(fileName.c_str(), "r");
    if (file == nullptr) {
        ov_ReportError(kClass, "readFile", 1, "File Open Error: " + fileName + ".");
        return false;
    }
    bool ok = readStream(file, fileName);
    std::fclose(file);
    return ok;
}

bool ov_BVHMotion::readStream(std::FILE* file, const std::string& name) {
    reset();
    ov_LineReader reader(file);
    std::vector<std::string> lines;
    std::string line;
    while (getLine(reader, line)) lines.push_back(line);
    // A last line without a line feed is still part of the file: it is
    // often the last frame, and dropping it would lose that frame.
    if (!line.empty()) lines.push_back(line);
    if (readLines(lines, name)) return true;
    reset();
    return false;
}

bool ov_BVHMotion::readLines(const std::vector<std::string>& lines, const std::string& name) {
    bool hierarchyRead = false;
    size_t i = 0;
    while (i < lines.size()) {
        if (!hierarchyRead && contains(lines[i], "HIERARCHY")) {
            size_t used = readHierarchy(lines, i + 1, name);
            if (used == 0) return false;
            hierarchyRead = true;
            i += 1 + used;
        } else if (hierarchyRead && contains(lines[i], "MOTION")) {
            return readMotion(lines, i, name) > 0;
        } else {
            ++i;
        }
    }
    return true;
}

size_t ov_BVHMotion::readHierarchy(const std::vector<std::string>& lines, size_t start,
                                   const std::string& name) {
    auto fail = [&](size_t at, const std::string& what) {
        ov_ReportError(
            kClass, "readFile", 2,
            "Hierarchy Error: " + what + " (" + name + ", line " + std::to_string(at + 1) + ").");
        return size_t(0);
    };
    std::vector<ov_Model*> stack;
    size_t i = start;
    while (i < lines.size() && !contains(lines[i], "MOTION")) {
        const std::string& line = lines[i];
        int kind = -1;
        std::string jointName;
        if (contains(line, "ROOT")) {
            kind = BVH_ROOT;
            std::string rest = after(line, "ROOT");
            jointName = popToken(rest);
        } else if (contains(line, "JOINT")) {
            kind = BVH_JOINT;
            std::string rest = after(line, "JOINT");
            jointName = popToken(rest);
        } else if (contains(line, "End")) {
            kind = BVH_END_SITE;
            jointName = "End Site";
        }
        if (kind < 0) {
            ++i;
            continue;
        }
        // The model tree's bookkeeping grows with the depth of every joint
        // added; real skeletons stay far below this.
        if (stack.size() >= kMaxJointDepth) return fail(i, "joints nested too deep");

        const size_t offsetLine = findLine(lines, i + 1, "OFFSET", "MOTION");
        if (offsetLine == lines.size()) return fail(i, "no OFFSET for " + jointName);
        std::string rest = after(lines[offsetLine], "OFFSET");
        double xyz[3];
        for (double& v : xyz) v = toDouble(popToken(rest));
        const ov_Vector offset(xyz[0], xyz[1], xyz[2]);

        auto model = std::make_unique<ov_Model>();
        model->glPlace(offset);
        if (kind != BVH_ROOT && !stack.empty()) model->attachTo(stack.back(), false);
        const int index = static_cast<int>(joints.size());
        stack.push_back(model.get());
        if (kind != BVH_END_SITE) nameMap.emplace(jointName, model.get());
        joints.push_back(std::move(model));
        jointNames.push_back(jointName);
        jointKinds.push_back(kind);
        offsets.push_back(offset);
        i = offsetLine + 1;

        if (kind != BVH_END_SITE) {
            const size_t channelLine = findLine(lines, i, "CHANNELS", "MOTION");
            if (channelLine == lines.size()) return fail(i, "no CHANNELS for " + jointName);
            std::string words = after(lines[channelLine], "CHANNELS");
            for (std::string token = popToken(words); !token.empty(); token = popToken(words)) {
                for (int k = 0; k < 6; ++k) {
                    if (token == kChannelWords[k]) channels.push_back({index, k});
                }
            }
            i = channelLine + 1;
        } else {
            // The braces after an End Site close it and the joints it ends.
            while (i < lines.size() && contains(lines[i], "}")) {
                if (!stack.empty()) stack.pop_back();
                ++i;
            }
        }
    }
    if (i == start) return fail(start, "the hierarchy is empty");
    return i - start;
}

size_t ov_BVHMotion::readMotion(const std::vector<std::string>& lines, size_t start,
                                const std::string& name) {
    auto fail = [&](size_t at, const std::string& what) {
        ov_ReportError(
            kClass, "readFile", 3,
            "Motion Error: " + what + " (" + name + ", line " + std::to_string(at + 1) + ").");
        return size_t(0);
    };
    const size_t framesLine = findLine(lines, start + 1, "Frames", nullptr);
    if (framesLine == lines.size()) return fail(start, "no \"Frames\" line");
    std::string text = after(lines[framesLine], "Frames");
    replaceChars(text, ":", " ");
    const int count = toInt(text);
    const size_t timeLine = findLine(lines, framesLine + 1, "Frame Time", nullptr);
    if (timeLine == lines.size()) return fail(framesLine, "no \"Frame Time\" line");
    text = after(lines[timeLine], "Frame Time");
    replaceChars(text, ":", " ");
    const double time = toDouble(text);

    const size_t first = timeLine + 1;
    if (count < 0 || static_cast<size_t>(count) > lines.size() - first) {
        return fail(framesLine, "the file holds " + std::to_string(lines.size() - first) +
                                    " frame lines of " + std::to_string(count));
    }
    size_t fileBytes = 0;
    for (const std::string& l : lines) fileBytes += l.size();
    if (joints.size() > 0 && static_cast<size_t>(count) > (fileBytes + kTableSlack) / joints.size())
        return fail(framesLine, "the frame tables would outgrow the file");

    std::vector<JointChannels> perJoint(joints.size());
    for (size_t c = 0; c < channels.size(); ++c) {
        JointChannels& j = perJoint[static_cast<size_t>(channels[c].joint)];
        const int kind = channels[c].kind;
        if (kind <= BVH_Z_POSITION) {
            j.position[kind] = static_cast<int>(c);
        } else {
            j.rotationSlots.push_back(static_cast<int>(c));
            j.rotationAxes.push_back(static_cast<ov_Axis>(kind - BVH_X_ROTATION));
        }
    }

    // The tables are sized from a count already held against the file; a
    // frame line that does not match the channels fails the read, which
    // then empties them again.
    positions.assign(joints.size(), std::vector<ov_Vector>(static_cast<size_t>(count)));
    angles.assign(joints.size(), std::vector<ov_Angle>(static_cast<size_t>(count)));
    frameCount = count;
    frameTime = time;

    std::vector<double> values;
    for (int k = 0; k < count; ++k) {
        const size_t at = first + static_cast<size_t>(k);
        frameValues(lines[at], channels.size(), values);
        if (values.size() != channels.size()) {
            return fail(
                at,
                "frame " + std::to_string(k) + " holds " + std::to_string(values.size()) +
                    (values.size() > channels.size() ? " or more values for " : " values for ") +
                    std::to_string(channels.size()) + " channels");
        }
        for (size_t j = 0; j < joints.size(); ++j) {
            const JointChannels& jc = perJoint[j];
            ov_Vector p = offsets[j];
            if (jc.position[0] >= 0) p.x = values[static_cast<size_t>(jc.position[0])];
            if (jc.position[1] >= 0) p.y = values[static_cast<size_t>(jc.position[1])];
            if (jc.position[2] >= 0) p.z = values[static_cast<size_t>(jc.position[2])];
            positions[j][static_cast<size_t>(k)] = p;
            if (jc.rotationSlots.empty()) continue;
            // The last channel rotation is applied first, so the orientation
            // is the product of the rotations in channel order.
            ov_Vector dir(0, 0, -1), up(0, 1, 0);
            for (size_t r = jc.rotationSlots.size(); r-- > 0;) {
                const double a = values[static_cast<size_t>(jc.rotationSlots[r])] * kDegree;
                rotate(dir, up, a, jc.rotationAxes[r]);
            }
            angles[j][static_cast<size_t>(k)] = angleOf(dir, up);
        }
    }
    return first + static_cast<size_t>(count) - start;
}

void ov_BVHMotion::applyFrame(int k) {
    if (k < 0 || k >= frameCount) return;
    for (size_t j = 0; j < joints.size(); ++j) {
        joints[j]->glPlace(positions[j][static_cast<size_t>(k)]);
        joints[j]->setAngle(angles[j][static_cast<size_t>(k)]);
    }
}

int ov_BVHMotion::nextFrame() {
    applyFrame(currentFrame);
    ++currentFrame;
    if (currentFrame >= frameCount) currentFrame = 0;
    return currentFrame;
}

void ov_BVHMotion::setFrame(int n) {
    if (n > frameCount - 1) n = frameCount - 1;
    if (n < 0) n = 0;
    currentFrame = n;
    applyFrame(n);
}

void ov_BVHMotion::setTime(double t) {
    // Clamped as a double first: a zero frame time or a huge t must not
    // reach the integer conversion out of range.
    double frame = t / frameTime;
    if (std::isnan(frame)) frame = 0.0;
    if (frame > std::numeric_limits<int>::max()) frame = std::numeric_limits<int>::max();
    if (frame < std::numeric_limits<int>::min()) frame = std::numeric_limits<int>::min();
    setFrame(static_cast<int>(frame));
}

ov_Model* ov_BVHMotion::getJointModel(int i) const {
    if (i < 0 || i >= getJointCount()) return nullptr;
    return joints[static_cast<size_t>(i)].get();
}

std::string ov_BVHMotion::getJointName(int i) const {
    if (i < 0 || i >= getJointCount()) return std::string();
    return jointNames[static_cast<size_t>(i)];
}

int ov_BVHMotion::getJointKind(int i) const {
    if (i < 0 || i >= getJointCount()) return -1;
    return jointKinds[static_cast<size_t>(i)];
}

ov_Vector ov_BVHMotion::getJointOffset(int i) const {
    if (i < 0 || i >= getJointCount()) return ov_Vector();
    return offsets[static_cast<size_t>(i)];
}

ov_Model* ov_BVHMotion::findJointModel(const std::string& jointName) const {
    auto it = nameMap.find(jointName);
    return it == nameMap.end() ? nullptr : it->second;
}

const std::vector<ov_Vector>& ov_BVHMotion::getJointPositions(int i) const {
    static const std::vector<ov_Vector> none;
    if (i < 0 || static_cast<size_t>(i) >= positions.size()) return none;
    return positions[static_cast<size_t>(i)];
}

const std::vector<ov_Angle>& ov_BVHMotion::getJointAngles(int i) const {
    static const std::vector<ov_Angle> none;
    if (i < 0 || static_cast<size_t>(i) >= angles.size()) return none;
    return angles[static_cast<size_t>(i)];
}
