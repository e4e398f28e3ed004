#include "math/ov_HeapBase.h"

#include <cmath>
#include <cstdint>
#include <limits>

// The index must answer exactly as a binary search over a sorted array of
// the stored vectors (mid = lo + (hi - lo) / 2) would. The tolerant ordering
// of ov_Vector is not transitive when components lie within 1e-12 of each
// other, so in general the answer depends on which positions that search
// probes. The vectors therefore sit in a treap ordered by array position and
// sized per subtree, which gives the element at any position and insertion
// at any position in O(log n).
//
// While every stored vector, and the query, differ from each other in each
// component either exactly not at all or by at least 1e-12 ("separated"),
// tolerant and exact comparisons agree, the array is exactly sorted, and the
// probed search can only find the exactly equal vector or the exact insertion
// point; an exact descent of the treap gives that in O(log n). Only a query
// that is not separated from the stored vectors replays the probed search
// (O(log^2 n)); once such a vector has been inserted, every later query does.

namespace {
constexpr int kNil = -1;
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Node {
    double x, y, z;
    int id;
    uint32_t priority;
    int left, right;
    int size;
};

// Exact lexicographic order: -1, 0, 1.
int exactCompare(double ax, double ay, double az, const Node& b) {
    if (ax < b.x) return -1;
    if (ax > b.x) return 1;
    if (ay < b.y) return -1;
    if (ay > b.y) return 1;
    if (az < b.z) return -1;
    if (az > b.z) return 1;
    return 0;
}

bool separated(double a, double b) {
    return std::fabs(a - b) >= OV_VECTOR_EPSILON;
}
}  // namespace

struct ov_HeapBase<ov_Vector>::Impl {
    std::vector<Node> nodes;
    int root = kNil;
    bool clean = true;  // all stored vectors pairwise separated, array exactly sorted
    uint32_t seed = 2463534242u;

    int sizeOf(int t) const { return t == kNil ? 0 : nodes[t].size; }

    void update(int t) { nodes[t].size = 1 + sizeOf(nodes[t].left) + sizeOf(nodes[t].right); }

    uint32_t nextPriority() {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    }

    // The node at array position k (0-based, k < size).
    int at(int k) const {
        int t = root;
        for (;;) {
            int ls = sizeOf(nodes[t].left);
            if (k < ls) {
                t = nodes[t].left;
            } else if (k == ls) {
                return t;
            } else {
                k -= ls + 1;
                t = nodes[t].right;
            }
        }
    }

    // Number of stored vectors exactly less than (x, y, z), with the
    // greatest of those (pred) and the least of the others (succ).
    int lowerBound(double x, double y, double z, int& pred, int& succ) const {
        int rank = 0;
        pred = succ = kNil;
        int t = root;
        while (t != kNil) {
            if (exactCompare(x, y, z, nodes[t]) > 0) {
                rank += sizeOf(nodes[t].left) + 1;
                pred = t;
                t = nodes[t].right;
            } else {
                succ = t;
                t = nodes[t].left;
            }
        }
        return rank;
    }

    void split(int t, int k, int& l, int& r) {
        if (t == kNil) {
            l = r = kNil;
            return;
        }
        int ls = sizeOf(nodes[t].left);
        if (k <= ls) {
            int a, b;
            split(nodes[t].left, k, a, b);
            nodes[t].left = b;
            update(t);
            l = a;
            r = t;
        } else {
            int a, b;
            split(nodes[t].right, k - ls - 1, a, b);
            nodes[t].right = a;
            update(t);
            l = t;
            r = b;
        }
    }

    int insertNode(int t, int k, int n) {
        if (t == kNil) return n;
        if (nodes[n].priority > nodes[t].priority) {
            split(t, k, nodes[n].left, nodes[n].right);
            update(n);
            return n;
        }
        int ls = sizeOf(nodes[t].left);
        if (k <= ls)
            nodes[t].left = insertNode(nodes[t].left, k, n);
        else
            nodes[t].right = insertNode(nodes[t].right, k - ls - 1, n);
        update(t);
        return t;
    }

    // Stores a copy of v at array position k; its ID is the new size.
    int insertAt(int k, const ov_Vector& v) {
        int id = static_cast<int>(nodes.size()) + 1;
        nodes.push_back(Node{v.x, v.y, v.z, id, nextPriority(), kNil, kNil, 1});
        root = insertNode(root, k, static_cast<int>(nodes.size()) - 1);
        return id;
    }

    static int compare(const ov_Vector& v, const Node& a) {
        return ov_CompareVectors(v, ov_Vector(a.x, a.y, a.z));
    }

    // The probed binary search itself, reading positions through the treap.
    int replay(const ov_Vector& v, bool& inserted) {
        inserted = true;
        int lo = 0, hi = sizeOf(root) - 1;
        if (hi < 0) return insertAt(0, v);
        for (;;) {
            if (lo == hi) {
                const Node& a = nodes[at(lo)];
                int c = compare(v, a);
                if (c < 0) return insertAt(lo, v);
                if (c > 0) return insertAt(lo + 1, v);
                inserted = false;
                return a.id;
            }
            if (hi - lo == 1) {
                const Node& a = nodes[at(lo)];
                int c = compare(v, a);
                if (c < 0) return insertAt(lo, v);
                if (c == 0) {
                    inserted = false;
                    return a.id;
                }
                lo = hi;
                continue;
            }
            int mid = lo + (hi - lo) / 2;
            const Node& a = nodes[at(mid)];
            int c = compare(v, a);
            if (c < 0) {
                hi = mid;
            } else if (c > 0) {
                lo = mid;
            } else {
                inserted = false;
                return a.id;
            }
        }
    }

    // For a clean index and a finite query: true when the query is separated
    // from every stored vector; then either found is its exactly equal
    // vector's ID or rank is its exact insertion position.
    bool fastLookup(const ov_Vector& v, int& found, int& rank) const {
        found = 0;
        int pred, succ, pred2, succ2;
        int rx0 = lowerBound(v.x, -kInf, -kInf, pred, succ);
        if (pred != kNil && !separated(v.x, nodes[pred].x)) return false;
        if (succ == kNil || nodes[succ].x != v.x) {
            // No stored vector shares x exactly: x alone decides every comparison.
            if (succ != kNil && !separated(v.x, nodes[succ].x)) return false;
            rank = rx0;
            return true;
        }
        int rx1 = lowerBound(v.x, kInf, kInf, pred2, succ2);
        if (succ2 != kNil && !separated(v.x, nodes[succ2].x)) return false;

        int ry0 = lowerBound(v.x, v.y, -kInf, pred, succ);
        if (ry0 > rx0 && !separated(v.y, nodes[pred].y)) return false;
        if (succ == kNil || ry0 == rx1 || nodes[succ].y != v.y) {
            if (ry0 < rx1 && !separated(v.y, nodes[succ].y)) return false;
            rank = ry0;
            return true;
        }
        int ry1 = lowerBound(v.x, v.y, kInf, pred2, succ2);
        if (ry1 < rx1 && !separated(v.y, nodes[succ2].y)) return false;

        int rz = lowerBound(v.x, v.y, v.z, pred, succ);
        if (rz > ry0 && !separated(v.z, nodes[pred].z)) return false;
        if (rz < ry1) {
            if (nodes[succ].z == v.z) {
                found = nodes[succ].id;
                return true;
            }
            if (!separated(v.z, nodes[succ].z)) return false;
        }
        rank = rz;
        return true;
    }
};

ov_HeapBase<ov_Vector>::ov_HeapBase() : impl(new Impl) {}

ov_HeapBase<ov_Vector>::~ov_HeapBase() = default;

int ov_HeapBase<ov_Vector>::getID(const ov_Vector& v) {
    Impl& d = *impl;
    bool finite = std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    if (d.clean && finite) {
        int found, rank;
        if (d.fastLookup(v, found, rank)) return found ? found : d.insertAt(rank, v);
    }
    bool inserted;
    int id = d.replay(v, inserted);
    // A vector that is not separated from the others breaks the exact order.
    if (inserted && d.sizeOf(d.root) > 1) d.clean = false;
    if (inserted && !finite) d.clean = false;
    return id;
}

int ov_HeapBase<ov_Vector>::size() const {
    return impl->sizeOf(impl->root);
}

void ov_HeapBase<ov_Vector>::clear() {
    impl->nodes.clear();
    impl->nodes.shrink_to_fit();
    impl->root = kNil;
    impl->clean = true;
}

void ov_HeapBase<ov_Vector>::getSorted(std::vector<ov_Vector>& vectors,
                                       std::vector<int>& ids) const {
    vectors.clear();
    ids.clear();
    vectors.reserve(impl->nodes.size());
    ids.reserve(impl->nodes.size());
    std::vector<int> stack;
    int t = impl->root;
    while (t != kNil || !stack.empty()) {
        while (t != kNil) {
            stack.push_back(t);
            t = impl->nodes[t].left;
        }
        t = stack.back();
        stack.pop_back();
        const Node& n = impl->nodes[t];
        vectors.emplace_back(n.x, n.y, n.z);
        ids.push_back(n.id);
        t = n.right;
    }
}
