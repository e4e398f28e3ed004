#pragma once

#include <cstddef>
#include <vector>

#include "math/ov_HeapBase.h"
#include "math/ov_Vector.h"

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
    // Forgets the merging index (the vertex list stays).
    void releaseIndex() { index.clear(); }
    std::vector<ov_Vector>& getVertices() { return vertices; }
    size_t size() const { return vertices.size(); }

  private:
    bool merge;
    ov_HeapBase<ov_Vector> index;
    std::vector<ov_Vector> vertices;
};
