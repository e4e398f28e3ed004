// Skin animation of the face set and of the index-face-set texture, and
// their DirectX readers. The animation classes live with the file readers,
// above the shapes, so these members are defined here.
#include <vector>

#include "fileio/ov_BVHMotion.h"
#include "fileio/ov_D3DXAnimation.h"
#include "fileio/ov_D3DXParser.h"
#include "image/ov_IFSTexture.h"
#include "shape/ov_IndexFaceSet.h"

void ov_IndexFaceSet::deleteAnimation(ov_D3DXAnimation* doomed) {
    delete doomed;
}

ov_D3DXAnimation* ov_IndexFaceSet::takeOwnAnimation() {
    if (animation != nullptr && !cloneFlag) return animation;
    if (cloneFlag) leaveSource();
    animation = new ov_D3DXAnimation();
    // Sets cloned from this one share what it has.
    std::vector<ov_IndexFaceSet*> pending(clones.begin(), clones.end());
    while (!pending.empty()) {
        ov_IndexFaceSet* c = pending.back();
        pending.pop_back();
        c->animation = animation;
        pending.insert(pending.end(), c->clones.begin(), c->clones.end());
    }
    return animation;
}

ov_D3DXAnimation* ov_IndexFaceSet::getAnimation() {
    return animation != nullptr ? animation : takeOwnAnimation();
}

void ov_IndexFaceSet::setBVHMotion(const ov_BVHMotion* motion) {
    takeOwnAnimation()->setBVHMotion(motion);
}

void ov_IndexFaceSet::setAnimationTime(double time) {
    if (animation == nullptr) return;
    if (geom.restPositions.size() != geom.positions.size()) geom.restPositions = geom.positions;
    animation->setTime(time);
    const int n = static_cast<int>(geom.restPositions.size());
    for (int i = 0; i < n; ++i) {
        const ov_FVector& r = geom.restPositions[static_cast<size_t>(i)];
        moveVPosition(i, animation->getPosition(i, ov_Vector(r.x, r.y, r.z)), 0);
    }
}

bool ov_IndexFaceSet::readD3DXFile(const std::string& fileName, const std::string& objectName,
                                   int material, bool option) {
    return readD3DXFile(fileName, objectName, material, option, nullptr);
}

bool ov_IndexFaceSet::readD3DXFile(const std::string& fileName, const std::string& objectName,
                                   int material, bool option, ov_IFSTexture* texture) {
    ov_D3DXParser parser;
    if (texture != nullptr && texture->getIndexFaceSet() == this) {
        parser.setTextureTarget(texture);
    } else {
        parser.setTarget(this);
    }
    parser.setAnimation(takeOwnAnimation());
    bool animated = false;
    if (!parser.readFile(fileName, objectName, material, option, animated)) return false;
    // The rest pose is the mesh just read, not one of an earlier file.
    geom.restPositions.clear();
    if (animated) setAnimationTime(-1);
    return true;
}

bool ov_IFSTexture::readD3DXFile(const std::string& fileName, const std::string& objectName) {
    return getIndexFaceSet()->readD3DXFile(fileName, objectName, -1, false, this);
}

void ov_IFSTexture::setAnimationTime(double t) {
    getIndexFaceSet()->setAnimationTime(t);
}

void ov_IFSTexture::setBVHMotion(const ov_BVHMotion* motion) {
    getIndexFaceSet()->setBVHMotion(motion);
}
