#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "fileio/ov_D3DXShapeParser.h"
#include "fileio/ov_ParserBase.h"
#include "model/ov_Tree.h"

class ov_D3DXAnimation;
class ov_D3DXSource;
class ov_IFSTexture;
class ov_TreeData;

// Reads one mesh of a DirectX .X file in text form, with the frame
// hierarchy around it, the skin weights that bind its vertices to frames and
// the key-frame animation of those frames. Every block of the file is
// recorded in a tree; the mesh goes to the target face set, the frames,
// weights and keys to the face set's animation.
class ov_D3DXParser : public ov_ParserBase {
  public:
    // Longest first line the header check reads, line feed included.
    static constexpr size_t kMaxHeaderBytes = 510;
    // Deepest block nesting read; real files stay far below it, and the
    // block tree's bookkeeping grows with the depth of every new block.
    static constexpr int kMaxBlockDepth = 256;

    ov_D3DXParser();
    ~ov_D3DXParser() override;

    // The texture whose face set receives the mesh (it becomes the target)
    // and whose coordinates are set from the file.
    void setTextureTarget(ov_IFSTexture* texture);
    // The animation that receives frames, weights and keys (not owned); null
    // reads the mesh alone.
    void setAnimation(ov_D3DXAnimation* newAnimation) { animation = newAnimation; }

    // Reads the mesh named objectName (its own name or that of a block
    // around it; the first mesh when empty), keeping the faces of material
    // (-1: all). option is handed to makeIFSet. animationFlag tells whether
    // an AnimationSet was left open. False when the header is not a text
    // header, the read fails (reported) or the target refuses the mesh.
    bool readFile(const std::string& fileName, const std::string& objectName, int material,
                  bool option, bool& animationFlag);
    // The same on an open stream; name is used in reports.
    bool readStream(std::FILE* file, const std::string& name, const std::string& objectName,
                    int material, bool option, bool& animationFlag);

    // The header check of a first line.
    static bool isTextHeader(const std::string& line);
    const ov_Tree* getBlockTree() const { return blockTree.get(); }

  private:
    bool readData(ov_D3DXSource& source, const std::string& objectName, int material, bool option,
                  bool& animationFlag);
    // Hands the built mesh to the target; false when it refuses.
    bool deliverMesh(bool option);
    bool meshSelected(const ov_TreeData* meshNode, const std::string& objectName) const;

    std::unique_ptr<ov_Tree> blockTree;
    ov_D3DXShapeParser shapeParser;
    ov_IFSTexture* textureTarget = nullptr;
    ov_D3DXAnimation* animation = nullptr;
};
