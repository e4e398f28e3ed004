/*
 * Poses a skinned mesh from a frame hierarchy, key tracks and vertex weights. The reader adds skin
 * data and tracks, hands over the block tree, then calls makeFrames and, once the built vertices
 * are known, buildSkinMaps. After that setTime refreshes the matrices of the frames and
 * getPosition blends them for one vertex, so a position belongs to the time last set. Frames,
 * blocks and skin entries refer to each other by raw pointers; the member lists and the tree own
 * the objects.
 */
#include "fileio/ov_D3DXAnimation.h"

#include <climits>
#include <cmath>
#include <unordered_map>

#include "fileio/ov_BVHMotion.h"
#include "fileio/ov_D3DXPropertyList.h"
#include "math/ov_Quaternion.h"

namespace {
constexpr double kWeightEpsilon = 1e-8;
}  // namespace

ov_D3DXAnimation::ov_D3DXAnimation() = default;
ov_D3DXAnimation::~ov_D3DXAnimation() = default;

// Frames point into skin data, tracks and tree, and skin entries point at frames, so all go
// together; dropping one alone would leave pointers to freed objects.
void ov_D3DXAnimation::clear() {
    frames.clear();
    skinData.clear();
    frameAnimations.clear();
    skinStart.clear();
    skinEntries.clear();
    blockTree.reset();
}

// Only the owning pointers change hands. The objects stay where they are on the heap, so the raw
// pointers between them hold on both sides.
void ov_D3DXAnimation::swapContents(ov_D3DXAnimation& other) {
    blockTree.swap(other.blockTree);
    frames.swap(other.frames);
    skinData.swap(other.skinData);
    frameAnimations.swap(other.frameAnimations);
    skinStart.swap(other.skinStart);
    skinEntries.swap(other.skinEntries);
}

ov_D3DXFrame* ov_D3DXAnimation::getFrame(int i) const {
    if (i < 0 || i >= getFrameCount()) return nullptr;
    return frames[static_cast<size_t>(i)].get();
}

ov_D3DXFrame* ov_D3DXAnimation::findFrame(const std::string& name) const {
    for (const auto& f : frames) {
        if (f->name == name) return f.get();
    }
    return nullptr;
}

ov_D3DXSkinData* ov_D3DXAnimation::getSkinData(int i) const {
    if (i < 0 || i >= getSkinDataCount()) return nullptr;
    return skinData[static_cast<size_t>(i)].get();
}

ov_D3DXFrameAnimation* ov_D3DXAnimation::getFrameAnimation(int i) const {
    if (i < 0 || i >= getFrameAnimationCount()) return nullptr;
    return frameAnimations[static_cast<size_t>(i)].get();
}

int ov_D3DXAnimation::getSkinMapVertexCount() const {
    return skinStart.empty() ? 0 : static_cast<int>(skinStart.size() - 1);
}

std::vector<ov_D3DXSkinMap> ov_D3DXAnimation::getSkinMap(int vertex) const {
    if (vertex < 0 || vertex >= getSkinMapVertexCount()) return {};
    const size_t v = static_cast<size_t>(vertex);
    return std::vector<ov_D3DXSkinMap>(skinEntries.begin() + static_cast<long>(skinStart[v]),
                                       skinEntries.begin() + static_cast<long>(skinStart[v + 1]));
}

ov_D3DXFrameAnimation* ov_D3DXAnimation::addFrameAnimation() {
    // Each track is a heap object of its own, so the returned pointer survives growth of the list;
    // clear and setBVHMotion end it.
    frameAnimations.push_back(std::make_unique<ov_D3DXFrameAnimation>());
    return frameAnimations.back().get();
}

ov_D3DXSkinData* ov_D3DXAnimation::addSkinData() {
    skinData.push_back(std::make_unique<ov_D3DXSkinData>());
    return skinData.back().get();
}

void ov_D3DXAnimation::setBlockTree(std::unique_ptr<ov_Tree> tree) {
    blockTree = std::move(tree);
}

void ov_D3DXAnimation::makeFrames() {
    // Skin entries built earlier point at the frames released here, so buildSkinMaps has to run
    // again afterwards.
    frames.clear();
    if (!blockTree) return;
    // The first skin data and the first track of each name, looked up by
    // name so that many frames cost no more than many lookups.
    std::unordered_map<std::string, ov_D3DXSkinData*> skinByName;
    for (const auto& s : skinData) skinByName.emplace(s->frameName, s.get());
    std::unordered_map<std::string, ov_D3DXFrameAnimation*> trackByName;
    for (const auto& a : frameAnimations) trackByName.emplace(a->frameName, a.get());

    for (ov_TreeData* node = blockTree->nextNode(nullptr); node != nullptr;
         node = blockTree->nextNode(node)) {
        auto* block = dynamic_cast<ov_D3DXPropertyList*>(node->getObject());
        if (block == nullptr || block->type != "Frame") continue;
        auto frame = std::make_unique<ov_D3DXFrame>();
        frame->name = block->name;
        frame->localMatrix = block->matrix;
        frame->block = block;
        if (node->getParent() != nullptr) {
            auto* parentBlock = dynamic_cast<ov_D3DXPropertyList*>(node->getParent()->getObject());
            if (parentBlock != nullptr) frame->parent = parentBlock->frame;
        }
        auto skin = skinByName.find(frame->name);
        if (skin != skinByName.end()) frame->skinData = skin->second;
        auto track = trackByName.find(frame->name);
        if (track != trackByName.end()) frame->frameAnimation = track->second;
        // Parents come first in creation order, so their poses are ready.
        frame->setRestPose();
        // Set before the move below empties the local pointer, and before a child is visited,
        // since the child takes its parent from here.
        block->frame = frame.get();
        frames.push_back(std::move(frame));
    }
}

void ov_D3DXAnimation::buildSkinMaps(const std::vector<int>& vertexMap, int builtCount) {
    const size_t n = builtCount > 0 ? static_cast<size_t>(builtCount) : 0;
    // One element more than there are vertices: the last row needs an end, and zero vertices still
    // leave a valid skinStart[0].
    skinStart.assign(n + 1, 0);
    skinEntries.clear();
    // Gives the built vertex of entry k, or -1 to skip it. Both passes must use this same test, or
    // the second would write outside the slots the first counted. The negated weight comparison
    // skips NaN as well.
    auto target = [&](const ov_D3DXSkinData& s, size_t k) -> long {
        const int read = s.vertices[k];
        if (read < 0 || static_cast<size_t>(read) >= vertexMap.size()) return -1;
        const int built = vertexMap[static_cast<size_t>(read)];
        if (built < 0 || static_cast<size_t>(built) >= n) return -1;
        if (!(s.weights[k] > kWeightEpsilon)) return -1;
        return built;
    };
    // Two passes: count the entries per vertex, then place them in order.
    for (const auto& f : frames) {
        if (f->skinData == nullptr) continue;
        const ov_D3DXSkinData& s = *f->skinData;
        for (size_t k = 0; k < s.vertices.size() && k < s.weights.size(); ++k) {
            const long v = target(s, k);
            if (v >= 0) ++skinStart[static_cast<size_t>(v) + 1];
        }
    }
    // Turns counts into row starts. With three vertices and entries for 0, 2 and 2, the counts 0,
    // 1, 0, 2 become 0, 1, 1, 3: vertex 1 has an empty row and vertex 2 owns entries 1 and 2.
    for (size_t v = 0; v < n; ++v) skinStart[v + 1] += skinStart[v];
    skinEntries.resize(skinStart[n]);
    // The next free slot of each row, in a copy because skinStart must keep the row starts.
    std::vector<size_t> fill(skinStart.begin(), skinStart.end() - 1);
    for (const auto& f : frames) {
        if (f->skinData == nullptr) continue;
        const ov_D3DXSkinData& s = *f->skinData;
        for (size_t k = 0; k < s.vertices.size() && k < s.weights.size(); ++k) {
            const long v = target(s, k);
            if (v >= 0) skinEntries[fill[static_cast<size_t>(v)]++] = {f.get(), s.weights[k]};
        }
    }
}

void ov_D3DXAnimation::setTime(double t) {
    // Parents stand before children in the list. setPose reads the parent's globalMatrix, so
    // another order would mix in the pose of the previous time.
    for (const auto& f : frames) {
        ov_D3DXFrameAnimation* a = f->frameAnimation;
        double start = 0.0;
        if (a == nullptr || !a->startTime(start) || t < start - 1e-8) {
            // Without keys for this time the frame keeps its own transform
            // but still follows its parent.
            f->setPose(f->localMatrix);
        } else {
            f->setPose(a->computeMatrix(t));
        }
    }
}

ov_Vector ov_D3DXAnimation::getPosition(int vertex, const ov_Vector& rest) const {
    ov_Vector sum(0, 0, 0);
    if (vertex < 0 || vertex >= getSkinMapVertexCount()) return sum;
    const size_t v = static_cast<size_t>(vertex);
    // Weights are used as stored, not divided by their sum. With rest.x = 1 and two weights of
    // 0.5, one frame at the identity and one shifted by 2 in x, the sum is 0.5 * 1 + 0.5 * 3 = 2.
    for (size_t k = skinStart[v]; k < skinStart[v + 1]; ++k) {
        const ov_Matrix& m = skinEntries[k].frame->skinningMatrix;
        const double w = skinEntries[k].weight;
        sum.x += w * (m[0][0] * rest.x + m[0][1] * rest.y + m[0][2] * rest.z + m[0][3]);
        sum.y += w * (m[1][0] * rest.x + m[1][1] * rest.y + m[1][2] * rest.z + m[1][3]);
        sum.z += w * (m[2][0] * rest.x + m[2][1] * rest.y + m[2][2] * rest.z + m[2][3]);
    }
    return sum;
}

void ov_D3DXAnimation::setBVHMotion(const ov_BVHMotion* motion) {
    if (motion == nullptr) return;
    // Unlinked before the tracks are freed, so a frame that matches no joint is not left with a
    // dangling pointer.
    for (const auto& f : frames) f->frameAnimation = nullptr;
    frameAnimations.clear();

    // Key k is shown one frame time after key k - 1, the first one frame time
    // after zero, in whole milliseconds.
    double step = std::trunc(motion->getFrameTime() * 1000.0);
    // A frame time of 0.0333 seconds gives step 33 and keys at 33, 66, 99. The negated range test
    // also turns NaN into 0.
    if (!(step >= INT_MIN && step <= INT_MAX)) step = 0.0;

    std::unordered_map<std::string, ov_D3DXFrame*> frameByName;
    for (const auto& f : frames) frameByName.emplace(f->name, f.get());

    for (int j = 0; j < motion->getJointCount(); ++j) {
        const std::string name = motion->getJointName(j);
        if (name == "End Site") continue;
        ov_D3DXFrameAnimation* a = addFrameAnimation();
        a->frameName = name;
        const std::vector<ov_Vector>& positions = motion->getJointPositions(j);
        const std::vector<ov_Angle>& angles = motion->getJointAngles(j);
        a->positionKeys = positions;
        a->rotationKeys.resize(angles.size());
        for (size_t k = 0; k < angles.size(); ++k) a->rotationKeys[k].setEuler(angles[k]);
        const size_t count = positions.size() > angles.size() ? positions.size() : angles.size();
        // Unit scales change nothing in the pose, but the track must have keys: an empty one
        // counts as starting at -1, and startTime would then reject tracks that start at step.
        a->scaleKeys.assign(count, ov_Vector(1, 1, 1));
        std::vector<double> times(count);
        for (size_t k = 0; k < count; ++k) times[k] = step * static_cast<double>(k + 1);
        a->positionTimes.assign(times.begin(), times.begin() + static_cast<long>(positions.size()));
        a->rotationTimes.assign(times.begin(), times.begin() + static_cast<long>(angles.size()));
        a->scaleTimes = std::move(times);

        auto found = frameByName.find(name);
        ov_D3DXFrame* frame = found != frameByName.end() ? found->second : nullptr;
        if (frame != nullptr) {
            frame->frameAnimation = a;
            // Shows the frame's own transform for now; the new keys take effect with the next
            // setTime.
            frame->setRestPose();
        }
    }
}
