#pragma once

#include <climits>
#include <cstddef>
#include <typeinfo>
#include <vector>

#include "math/ov_HeapBase.h"
#include "math/ov_Vector.h"
#include "shape/ov_IndexFaceSet.h"
#include "shape/ov_ParserData.h"

// Collects the corners a reader finds into a vertex list, optionally
// merging equal positions through the ordered vector index. Numbers are
// 1-based, as the face lists handed to makeIFSet want them.
class ov_VertexCollector {
  public:
    explicit ov_VertexCollector(bool mergeEqual) : merge(mergeEqual) {}

    // The 1-based number of the vertex at v; appended unless merging finds it.
    int add(const ov_Vector& v) {
        if (merge) {
            int id = index.getID(v);
            if (static_cast<size_t>(id) > vertices.size()) vertices.push_back(v);
            return id;
        }
        vertices.push_back(v);
        return static_cast<int>(vertices.size());
    }
    // A hint that add(v) follows soon (see ov_HeapBase::prefetch).
    void prefetch(const ov_Vector& v) const {
        if (merge) index.prefetch(v);
    }
    // Room for n corners when every corner is kept (no merging).
    void reserveUnmerged(size_t n) {
        if (!merge) vertices.reserve(n);
    }
    // Forgets the merging index (the vertex list stays).
    void releaseIndex() { index.clear(); }
    std::vector<ov_Vector>& getVertices() { return vertices; }
    size_t size() const { return vertices.size(); }

  private:
    bool merge;
    ov_HeapBase<ov_Vector> index;
    std::vector<ov_Vector> vertices;
};

// Collects faces (1-based vertex numbers) in one flat list instead of a list
// per face, and builds the target from them.
class ov_FaceCollector {
  public:
    void add(const int* ids, size_t n) {
        if (count == 0) {
            uniform = n;
        } else if (n != uniform && sizes.empty()) {
            // Sizes are kept only once they differ.
            sizes.assign(count, uniform);
        }
        if (!sizes.empty()) sizes.push_back(n);
        indices.insert(indices.end(), ids, ids + n);
        ++count;
    }
    size_t size() const { return count; }
    void reserve(size_t faces, size_t perFace) { indices.reserve(faces * perFace); }

    // The same result as target->makeIFSet(&vertices, faces, nullptr, option)
    // with the faces as lists; a plain face set takes the flat list directly
    // (with its normals made as the list form makes them).
    bool build(ov_ParserData* target, const std::vector<ov_Vector>& vertices, bool option) {
        if (count > 0 && sizes.empty() && typeid(*target) == typeid(ov_IndexFaceSet) &&
            count <= static_cast<size_t>(INT_MAX) && uniform <= static_cast<size_t>(INT_MAX) &&
            vertices.size() <= static_cast<size_t>(INT_MAX)) {
            auto* set = static_cast<ov_IndexFaceSet*>(target);
            if (!set->makeIFSet(static_cast<int>(count), static_cast<int>(uniform), indices.data(),
                                static_cast<int>(vertices.size()), vertices.data(), 1))
                return false;
            set->makeFaceNormals();
            set->makeVertexNormals();
            return true;
        }
        std::vector<std::vector<int>> faces;
        faces.reserve(count);
        size_t at = 0;
        for (size_t f = 0; f < count; ++f) {
            size_t n = sizes.empty() ? uniform : sizes[f];
            faces.emplace_back(indices.begin() + static_cast<std::ptrdiff_t>(at),
                               indices.begin() + static_cast<std::ptrdiff_t>(at + n));
            at += n;
        }
        return target->makeIFSet(&vertices, &faces, nullptr, option);
    }

  private:
    std::vector<int> indices;
    std::vector<size_t> sizes;  // per face, only when they differ
    size_t uniform = 0;
    size_t count = 0;
};
