#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fileio/ov_D3DXFrame.h"
#include "fileio/ov_D3DXFrameAnimation.h"
#include "fileio/ov_D3DXSkinData.h"
#include "fileio/ov_D3DXSkinMap.h"
#include "fileio/ov_ParserBase.h"
#include "math/ov_Vector.h"
#include "model/ov_Tree.h"

class ov_BVHMotion;

// The skin animation of a face set: the frame hierarchy of a DirectX file,
// the skin weights that bind the built vertices to frames, and the key
// tracks that move the frames. It poses the mesh for a time: setTime moves
// the frames, getPosition then places each vertex. It owns everything it
// holds.
class ov_D3DXAnimation : public ov_ParserBase {
  public:
    ov_D3DXAnimation();
    ~ov_D3DXAnimation() override;

    // Forgets frames, skin data, frame animations, skin maps and the block tree.
    void clear();
    // Exchanges everything with other (a reader fills a fresh animation and
    // hands it over only when the whole file was read).
    void swapContents(ov_D3DXAnimation& other);

    // Poses every frame for time t (milliseconds for a BVH motion, the
    // file's ticks for DirectX keys).
    void setTime(double t);
    // The weighted sum of the vertex's rest position moved by each frame of
    // its skin map; (0, 0, 0) for a vertex without entries.
    ov_Vector getPosition(int vertex, const ov_Vector& restPosition) const;
    // Replaces every frame animation by tracks made from the motion's joints
    // (joint names standing in for frame names). Nothing without a motion.
    void setBVHMotion(const ov_BVHMotion* motion);

    // ---- Contents ----------------------------------------------------------

    int getFrameCount() const { return static_cast<int>(frames.size()); }
    // Null when out of range or not found.
    ov_D3DXFrame* getFrame(int i) const;
    ov_D3DXFrame* findFrame(const std::string& name) const;
    int getSkinDataCount() const { return static_cast<int>(skinData.size()); }
    ov_D3DXSkinData* getSkinData(int i) const;
    int getFrameAnimationCount() const { return static_cast<int>(frameAnimations.size()); }
    ov_D3DXFrameAnimation* getFrameAnimation(int i) const;
    // Number of vertices with a skin map list, and the list of one vertex
    // (empty when out of range).
    int getSkinMapVertexCount() const;
    std::vector<ov_D3DXSkinMap> getSkinMap(int vertex) const;

    // ---- Building (the DirectX reader) -------------------------------------

    ov_D3DXFrameAnimation* addFrameAnimation();
    ov_D3DXSkinData* addSkinData();
    void setBlockTree(std::unique_ptr<ov_Tree> tree);
    ov_Tree* getBlockTree() const { return blockTree.get(); }
    // A frame for every block of type "Frame" in creation order, linked to
    // its parent block's frame, its skin data and its frame animation, in
    // its rest pose.
    void makeFrames();
    // Skin maps of builtCount vertices; vertexMap takes a read vertex number
    // to its built number (-1: dropped, its entries are skipped).
    void buildSkinMaps(const std::vector<int>& vertexMap, int builtCount);

  private:
    std::unique_ptr<ov_Tree> blockTree;
    std::vector<std::unique_ptr<ov_D3DXFrame>> frames;
    std::vector<std::unique_ptr<ov_D3DXSkinData>> skinData;
    std::vector<std::unique_ptr<ov_D3DXFrameAnimation>> frameAnimations;
    // Skin maps in compressed rows: the entries of vertex v are
    // skinEntries[skinStart[v] .. skinStart[v + 1]).
    std::vector<size_t> skinStart;
    std::vector<ov_D3DXSkinMap> skinEntries;
};
