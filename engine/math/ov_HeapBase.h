#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "math/ov_Vector.h"

template <class T>
class ov_HeapBase;

// The ordered vector index: merges equal vertices into one 1-based ID.
// IDs are given in order of first insertion. A query matches the stored
// vector that a binary search over the sorted vectors meets first with
// neither < nor > (the tolerant ordering of ov_Vector), exactly as a plain
// sorted-array search would. Lookup costs O(log n); an insertion moves at
// most about a thousand entries.
template <>
class ov_HeapBase<ov_Vector> {
  public:
    ov_HeapBase();
    ov_HeapBase(const ov_HeapBase&) = delete;
    ov_HeapBase& operator=(const ov_HeapBase&) = delete;
    virtual ~ov_HeapBase();

    // The ID of the stored vector equal to v in the ordering, or the new ID
    // of a copy of v inserted at its sorted position.
    int getID(const ov_Vector& v);
    // A hint that getID(v) follows soon: starts loading what it looks at
    // first, so that several such loads overlap. Changes nothing.
    void prefetch(const ov_Vector& v) const;
    int size() const;
    // Forgets every vector; IDs start again at 1.
    void clear();

    // The sorted contents (for inspection): vectors in ascending order and
    // the ID at the same position.
    void getSorted(std::vector<ov_Vector>& vectors, std::vector<int>& ids) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
