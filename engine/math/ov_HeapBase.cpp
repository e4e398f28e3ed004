#include "math/ov_HeapBase.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

// The index must answer exactly as a binary search over a sorted array of
// the stored vectors (mid = lo + (hi - lo) / 2) would. The tolerant ordering
// of ov_Vector is not transitive when components lie within 1e-12 of each
// other (0 next to 1.9e-17 is enough, and real meshes are full of such
// pairs), so the answer depends on which positions that search probes; only
// the search itself, position by position, gives it.
//
// The sorted array is therefore kept as a sequence of contiguous blocks of at
// most kBlockMax entries with a small array of block start positions. A table
// from positions (in cells of 64) to blocks finds the block of a probed
// position in a step or two; once the probed range lies in one block the
// search runs on that block's entries directly. An insertion moves the
// shorter side of one block's entries and bumps the start positions of the
// blocks after it.

namespace {
// 32 KB of entries: an insertion moves a quarter of that on average, in cache.
constexpr int kBlockMax = 1024;
// Granularity of the position-to-block table, and how many insertions it may
// lag behind (far fewer than the kBlockMax / 2 entries of a block).
constexpr int kCellShift = 6;
constexpr int kRebuildEvery = 256;

struct Entry {
    double x, y, z;
    int id;
};

// A run of sorted entries in the middle of a buffer, with room on both
// sides, so that an insertion moves the entries on its shorter side.
class Block {
  public:
    int size() const { return count; }
    const Entry* data() const { return buf.data() + head; }
    const Entry& operator[](int i) const { return buf[static_cast<size_t>(head + i)]; }

    // Inserts e before the entry at off (0 <= off <= size < kBlockMax).
    void insert(int off, const Entry& e) {
        int capacity = static_cast<int>(buf.size());
        if (count == capacity) {
            recenter(std::min(std::max(2 * capacity, 8), kBlockMax));
            capacity = static_cast<int>(buf.size());
        }
        bool left = off < count - off;
        // Recentring costs one pass over the block and buys room for many
        // cheap insertions on that side.
        if (left ? head == 0 : head + count == capacity) recenter(capacity);
        Entry* d = buf.data();
        if (left && head > 0) {
            std::memmove(d + head - 1, d + head, sizeof(Entry) * off);
            --head;
        } else {
            std::memmove(d + head + off + 1, d + head + off, sizeof(Entry) * (count - off));
        }
        d[head + off] = e;
        ++count;
    }

    // Moves the entries from position from on into a new block.
    Block splitOff(int from) {
        Block upper;
        int n = count - from;
        if (n > 0) {
            upper.buf.resize(kBlockMax);
            upper.head = (kBlockMax - n) / 2;
            std::memcpy(upper.buf.data() + upper.head, data() + from, sizeof(Entry) * n);
            upper.count = n;
        }
        count = from;
        return upper;
    }

  private:
    // Places the entries in the middle of a buffer of the given capacity.
    void recenter(int capacity) {
        int newHead = (capacity - count) / 2;
        if (capacity != static_cast<int>(buf.size())) {
            std::vector<Entry> wider(static_cast<size_t>(capacity));
            if (count > 0) std::memcpy(wider.data() + newHead, data(), sizeof(Entry) * count);
            buf.swap(wider);
        } else {
            std::memmove(buf.data() + newHead, data(), sizeof(Entry) * count);
        }
        head = newHead;
    }

    std::vector<Entry> buf;  // all of it is capacity
    int head = 0;            // first entry in buf
    int count = 0;
};

// The vector ordering (ov_CompareVectors), inlined for the search loop;
// NaN compares as greater, as there.
inline int compareComponent(double a, double b) {
    if (std::fabs(a - b) < OV_VECTOR_EPSILON) return 0;
    return a < b ? -1 : 1;
}

inline int compare(const ov_Vector& v, const Entry& e) {
    int c = compareComponent(v.x, e.x);
    if (c != 0) return c;
    c = compareComponent(v.y, e.y);
    if (c != 0) return c;
    return compareComponent(v.z, e.z);
}

inline void prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Keeps the compiler from turning the step after a comparison into
// conditional moves: with a branch the processor runs ahead into the next
// probes (consecutive mesh corners mostly take the same path), with
// conditional moves every probe waits for the previous load. Measured on
// the sphere corner benchmark, this halves the time.
inline void keepBranch() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
}
}  // namespace

struct ov_HeapBase<ov_Vector>::Impl {
    // Non-empty blocks in order; start[b] is the position of the first entry
    // of block b and start[blocks.size()] the number of entries. Every block
    // but the last holds at least kBlockMax / 2 entries.
    std::vector<Block> blocks;
    std::vector<int> start{0};
    // cells[k]: the block that held position k << kCellShift when the table
    // was last rebuilt, at most kRebuildEvery insertions ago.
    std::vector<int> cells;
    int insertsSinceRebuild = 0;

    int count() const { return start.back(); }

    void rebuildCells() {
        int nb = static_cast<int>(blocks.size());
        cells.resize(static_cast<size_t>(count() >> kCellShift) + 1);
        int k = 0;
        for (int b = 0; b < nb; ++b) {
            // Cells whose first position lies in block b.
            int end = b + 1 < nb ? ((start[b + 1] - 1) >> kCellShift) + 1
                                 : static_cast<int>(cells.size());
            if (end > k) {
                std::fill(cells.begin() + k, cells.begin() + end, b);
                k = end;
            }
        }
        insertsSinceRebuild = 0;
    }

    // The block in [first, last] that holds position p; p lies in that range
    // of blocks. The table only gives the starting guess.
    int blockOf(int p, int first, int last) const {
        size_t k = std::min(static_cast<size_t>(p >> kCellShift), cells.size() - 1);
        int b = std::min(std::max(cells[k], first), last);
        const int* s = start.data();
        while (s[b] > p) --b;
        while (s[b + 1] <= p) ++b;
        return b;
    }

    const Entry& entry(int p, int b) const { return blocks[b][p - start[b]]; }

    // Stores v at position p, which lies in block b or just after its end;
    // its ID is the new count.
    int insertAt(int p, int b, const ov_Vector& v) {
        int id = count() + 1;
        if (blocks.empty()) {
            blocks.emplace_back();
            start.push_back(0);
            cells.assign(1, 0);
            b = 0;
        }
        int off = p - start[b];
        if (static_cast<int>(blocks[b].size()) == kBlockMax) {
            int nb = static_cast<int>(blocks.size());
            // Appending at the very end starts a new block and leaves this
            // one full, so that ascending input fills its blocks.
            bool append = b == nb - 1 && off == kBlockMax;
            Block upper = blocks[b].splitOff(append ? kBlockMax : kBlockMax / 2);
            int lowerSize = static_cast<int>(blocks[b].size());
            blocks.insert(blocks.begin() + b + 1, std::move(upper));
            start.insert(start.begin() + b + 1, start[b] + lowerSize);
            insertsSinceRebuild = kRebuildEvery - 1;  // block numbers moved
            if (append || off > lowerSize) {
                ++b;
                off -= lowerSize;
            }
        }
        blocks[b].insert(off, Entry{v.x, v.y, v.z, id});
        for (size_t i = b + 1; i < start.size(); ++i) ++start[i];
        if (++insertsSinceRebuild == kRebuildEvery) rebuildCells();
        return id;
    }

    // The binary search over the whole sorted sequence, probing the same
    // positions as over one array; blo and bhi are the blocks of lo and hi.
    int getID(const ov_Vector& v) {
        int lo = 0, hi = count() - 1;
        if (hi < 0) return insertAt(0, 0, v);
        int blo = 0, bhi = static_cast<int>(blocks.size()) - 1;
        while (blo != bhi) {
            if (hi - lo == 1) {
                const Entry& e = entry(lo, blo);
                int c = compare(v, e);
                if (c < 0) return insertAt(lo, blo, v);
                if (c == 0) return e.id;
                lo = hi;
                blo = bhi;
                break;
            }
            int mid = lo + (hi - lo) / 2;
            int bm = blockOf(mid, blo, bhi);
            const Entry& e = entry(mid, bm);
            int c = compare(v, e);
            if (c == 0) return e.id;
            if (c < 0) {
                hi = mid;
                bhi = bm;
                keepBranch();
            } else {
                lo = mid;
                blo = bm;
            }
        }

        // The rest of the search lies in block blo; positions relative to it.
        const Entry* d = blocks[blo].data();
        int base = start[blo];
        lo -= base;
        hi -= base;
        for (;;) {
            if (lo == hi) {
                const Entry& e = d[lo];
                int c = compare(v, e);
                if (c < 0) return insertAt(base + lo, blo, v);
                if (c > 0) return insertAt(base + lo + 1, blo, v);
                return e.id;
            }
            if (hi - lo == 1) {
                const Entry& e = d[lo];
                int c = compare(v, e);
                if (c < 0) return insertAt(base + lo, blo, v);
                if (c == 0) return e.id;
                lo = hi;
                continue;
            }
            int mid = lo + (hi - lo) / 2;
            // Both possible next probes, so that a wrong guess costs less.
            prefetch(&d[lo + (mid - lo) / 2]);
            prefetch(&d[mid + (hi - mid) / 2]);
            const Entry& e = d[mid];
            int c = compare(v, e);
            if (c == 0) return e.id;
            if (c < 0) {
                hi = mid;
                keepBranch();
            } else {
                lo = mid;
            }
        }
    }
};

ov_HeapBase<ov_Vector>::ov_HeapBase() : impl(new Impl) {}

ov_HeapBase<ov_Vector>::~ov_HeapBase() = default;

int ov_HeapBase<ov_Vector>::getID(const ov_Vector& v) {
    return impl->getID(v);
}

int ov_HeapBase<ov_Vector>::size() const {
    return impl->count();
}

void ov_HeapBase<ov_Vector>::clear() {
    impl.reset(new Impl);
}

void ov_HeapBase<ov_Vector>::getSorted(std::vector<ov_Vector>& vectors,
                                       std::vector<int>& ids) const {
    vectors.clear();
    ids.clear();
    vectors.reserve(impl->count());
    ids.reserve(impl->count());
    for (const Block& block : impl->blocks) {
        for (int i = 0; i < block.size(); ++i) {
            vectors.emplace_back(block[i].x, block[i].y, block[i].z);
            ids.push_back(block[i].id);
        }
    }
}
