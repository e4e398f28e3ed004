#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/ov_ParserBase.h"
#include "math/ov_Angle.h"
#include "math/ov_Vector.h"
#include "model/ov_Model.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define OV_SCAN_DIGIT_WORDS 1
// The number of leading decimal digits of the 8 bytes at q (0 to 8), and
// their value in number when there are 1 to 7. The 8 bytes are told and
// converted as one 64-bit word, without a branch per digit.
inline unsigned ov_LeadingDigits(const char* q, uint64_t& number) {
    uint64_t v;
    std::memcpy(&v, q, 8);
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    // A byte's high bit marks a non-digit: below '0' (borrow), above '9'
    // (carry into the high bit) or not ASCII. Borrows and carries only spoil
    // the bytes after the first non-digit, which are not used.
    const uint64_t other = ((v - 0x3030303030303030ull) | (v + 0x4646464646464646ull) | v) & kHigh;
    const unsigned count = other == 0 ? 8u : static_cast<unsigned>(__builtin_ctzll(other)) / 8;
    if (count == 0 || count == 8) return count;
    // The digits moved to the top, the rest shifted out: leading zeros.
    uint64_t d = (v - 0x3030303030303030ull) << (8 * (8 - count));
    d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFull;
    d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFull;
    d = (d * 10000 + (d >> 32)) & 0xFFFFFFFFull;
    number = d;
    return count;
}
#endif

// Converts the number token at p when it is a plain decimal: an optional
// minus sign, 1 to 7 digits, and optionally a point and 1 to 7 digits,
// followed by a byte for which isSeparator holds. The value is the one the
// fast decimal conversion gives (the digits as an integer, divided by the
// power of ten), p is left after the token and true returned; otherwise
// nothing changes and false is returned. The 24 bytes from p must be
// readable and belong to the token's line. The frame and vertex lists are
// nearly all such numbers.
template <class IsSeparator>
inline bool ov_ScanPlainDecimal(const char*& p, IsSeparator isSeparator, double& value) {
#ifdef OV_SCAN_DIGIT_WORDS
    static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    static const uint64_t kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    static const double kSigns[] = {1.0, -1.0};
    const bool negative = *p == '-';
    const char* q = p + (negative ? 1 : 0);
    uint64_t whole = 0, fraction = 0;
    const unsigned w = ov_LeadingDigits(q, whole);
    if (w == 0 || w == 8) return false;
    if (q[w] != '.') {
        if (!isSeparator(q[w])) return false;
        value = static_cast<double>(whole) * kSigns[negative];
        p = q + w;
        return true;
    }
    const unsigned f = ov_LeadingDigits(q + w + 1, fraction);
    if (f == 0 || f == 8 || !isSeparator(q[w + 1 + f])) return false;
    // At most 14 digits: exact in a double, as the division's operands must be.
    value = static_cast<double>(whole * kScales[f] + fraction) / kPowers[f] * kSigns[negative];
    p = q + w + 1 + f;
    return true;
#else
    (void)p;
    (void)isSeparator;
    (void)value;
    return false;
#endif
}

// The same for an integer token: an optional minus sign and 1 to 7 digits.
template <class IsSeparator>
inline bool ov_ScanPlainInteger(const char*& p, IsSeparator isSeparator, int& value) {
#ifdef OV_SCAN_DIGIT_WORDS
    const bool negative = *p == '-';
    const char* q = p + (negative ? 1 : 0);
    uint64_t number = 0;
    const unsigned w = ov_LeadingDigits(q, number);
    if (w == 0 || w == 8 || !isSeparator(q[w])) return false;
    value = negative ? -static_cast<int>(number) : static_cast<int>(number);
    p = q + w;
    return true;
#else
    (void)p;
    (void)isSeparator;
    (void)value;
    return false;
#endif
}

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
