#include "math/ov_HeapBase.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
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

// Exact repeats, the common case in meshes (a corner is met once per face
// around it), are answered from a hash table while that answer is provably
// the search's. On each component the stored values fall into clusters:
// values within the tolerance of each other, every pair of them, and at
// least the tolerance away from every value of another cluster. While that
// holds (and all values are finite), equality within the tolerance is an
// equivalence on the stored values, the ordering is a strict weak order, the
// blocks hold the entries sorted by it with at most one per class, and the
// search for a stored vector meets that vector's entry and no other. Each
// insertion checks its components; the first value that would join two
// clusters or stretch one past the tolerance (or a NaN or infinity)
// switches the table off for good, and every query takes the search.
class RepeatCache {
  public:
    bool enabled() const { return on; }

    // The ID of exactly v (equal values; -0 equals 0) if it is among the
    // recently met vectors, or 0.
    int find(const ov_Vector& v) const {
        const Recent& r = recent[slotOf(v)];
        return r.id != 0 && r.x == v.x && r.y == v.y && r.z == v.z ? r.id : 0;
    }

    // Records the newly inserted v with its ID (IDs come in order 1, 2, ...).
    void inserted(const ov_Vector& v, int id) {
        if (!on) return;
        if (!(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) ||
            !axes[0].admit(v.x) || !axes[1].admit(v.y) || !axes[2].admit(v.z) ||
            static_cast<size_t>(id) != stored.size() + 1) {
            turnOff();
            return;
        }
        stored.push_back(v);
        remember(v, id);
    }

    // Starts loading what find and inserted will look at for v.
    void prefetchRecent(const ov_Vector& v) const { ::prefetch(&recent[slotOf(v)]); }
    void prefetchAxes(const ov_Vector& v) const {
        axes[0].prefetch(v.x);
        axes[1].prefetch(v.y);
        axes[2].prefetch(v.z);
    }

    // Notes that the search found the stored vector id for v; remembered
    // when v is exactly that vector.
    void found(const ov_Vector& v, int id) {
        if (!on || id < 1 || static_cast<size_t>(id) > stored.size()) return;
        const ov_Vector& s = stored[static_cast<size_t>(id) - 1];
        if (s.x == v.x && s.y == v.y && s.z == v.z) remember(v, id);
    }

  private:
    // The clusters of one component's values, each kept as its range. Ranges
    // are found by cells 2^-36 wide (about 14 times the tolerance 1e-12), so
    // a range with a value within the tolerance of c touches c's cell, or a
    // neighbour when c lies that close to the border. From 2^20 on no other
    // double lies within the tolerance, so such values are clusters of their
    // own and need no record.
    class Axis {
      public:
        // Records c; false when the clusters would no longer be as above.
        bool admit(double c) {
            c += 0.0;  // -0 is 0
            if (std::fabs(c) >= 1048576.0) return true;
            const double scaled = c * kCellScale;
            const int64_t cell = static_cast<int64_t>(std::floor(scaled));
            // The tolerance is 0.07 of a cell; 0.1 leaves room for rounding.
            const double offset = scaled - static_cast<double>(cell);
            int join = -1;
            for (int64_t k = offset < 0.1 ? cell - 1 : cell; k <= cell + (offset > 0.9 ? 1 : 0);
                 ++k) {
                for (int l = first(k); l >= 0; l = links[static_cast<size_t>(l)].next) {
                    int id = links[static_cast<size_t>(l)].cluster;
                    if (id == join) continue;
                    const Range& r = clusters[static_cast<size_t>(id)];
                    // Outside the range, the values nearest c are its ends;
                    // inside, every value is within the tolerance of c.
                    bool low = std::fabs(c - r.low) < OV_VECTOR_EPSILON;
                    bool high = std::fabs(c - r.high) < OV_VECTOR_EPSILON;
                    if (low && high) {
                        if (join >= 0) return false;
                        join = id;
                    } else if (low || high) {
                        return false;
                    }
                }
            }
            if (join < 0) {
                clusters.push_back({c, c});
                link(cell, static_cast<int>(clusters.size()) - 1);
                return true;
            }
            Range& r = clusters[static_cast<size_t>(join)];
            if (cell != cellOf(r.low) && cell != cellOf(r.high)) link(cell, join);
            r.low = std::min(r.low, c);
            r.high = std::max(r.high, c);
            return true;
        }

        // Starts loading the table entry admit(c) will look at first.
        void prefetch(double c) const {
            c += 0.0;
            if (table.empty() || !(std::fabs(c) < 1048576.0)) return;
            ::prefetch(&table[mix(cellOf(c)) & (table.size() - 1)]);
        }

      private:
        struct Range {
            double low, high;
        };
        struct Link {
            int cluster;
            int next;  // the next link of the same cell, or -1
        };
        struct Slot {
            int64_t cell;
            int first;  // -1: empty slot
        };

        // 2^36: scaling by a power of two is exact below 2^20.
        static constexpr double kCellScale = 68719476736.0;
        static int64_t cellOf(double c) { return static_cast<int64_t>(std::floor(c * kCellScale)); }
        static size_t mix(int64_t cell) {
            uint64_t h = static_cast<uint64_t>(cell);
            h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
            h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
            return static_cast<size_t>(h ^ (h >> 33));
        }
        // The slot of the cell, or the empty slot for it.
        size_t slotOf(int64_t cell) const {
            size_t mask = table.size() - 1;
            size_t i = mix(cell) & mask;
            while (table[i].first >= 0 && table[i].cell != cell) i = (i + 1) & mask;
            return i;
        }
        int first(int64_t cell) const { return table.empty() ? -1 : table[slotOf(cell)].first; }
        void link(int64_t cell, int cluster) {
            if (2 * (used + 1) > table.size()) {
                std::vector<Slot> old;
                old.swap(table);
                table.assign(std::max<size_t>(64, 2 * old.size()), Slot{0, -1});
                for (const Slot& s : old) {
                    if (s.first >= 0) table[slotOf(s.cell)] = s;
                }
            }
            Slot& s = table[slotOf(cell)];
            if (s.first < 0) {
                ++used;
                s.cell = cell;
            }
            links.push_back({cluster, s.first});
            s.first = static_cast<int>(links.size()) - 1;
        }

        std::vector<Range> clusters;
        std::vector<Link> links;
        std::vector<Slot> table;
        size_t used = 0;
    };

    // A small direct-mapped table that stays in cache: a mesh meets a
    // corner again within a few rows of faces.
    static constexpr size_t kRecent = size_t(1) << 14;
    struct Recent {
        double x = 0, y = 0, z = 0;
        int id = 0;  // 0: empty
    };

    static size_t slotOf(const ov_Vector& v) {
        const double k[3] = {v.x + 0.0, v.y + 0.0, v.z + 0.0};  // -0 is 0
        uint64_t b[3];
        std::memcpy(b, k, sizeof b);
        uint64_t h = b[0];
        for (int i = 1; i < 3; ++i) {
            h = (h ^ (h >> 32)) * 0x9E3779B97F4A7C15ull;
            h ^= b[i];
        }
        h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
        return static_cast<size_t>(h ^ (h >> 33)) & (kRecent - 1);
    }
    void remember(const ov_Vector& v, int id) {
        Recent& r = recent[slotOf(v)];
        r.x = v.x;
        r.y = v.y;
        r.z = v.z;
        r.id = id;
    }
    void turnOff() {
        on = false;
        std::vector<Recent>().swap(recent);
        std::vector<ov_Vector>().swap(stored);
        for (Axis& a : axes) a = Axis();
    }

    bool on = true;
    std::vector<Recent> recent = std::vector<Recent>(kRecent);
    std::vector<ov_Vector> stored;  // by ID
    Axis axes[3];
};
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
    RepeatCache repeats;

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
            ::prefetch(&d[lo + (mid - lo) / 2]);
            ::prefetch(&d[mid + (hi - mid) / 2]);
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
    RepeatCache& repeats = impl->repeats;
    if (!repeats.enabled()) return impl->getID(v);
    int id = repeats.find(v);
    if (id != 0) return id;
    // An insertion checks the components: their entries load during the search.
    repeats.prefetchAxes(v);
    int before = impl->count();
    id = impl->getID(v);
    if (impl->count() != before) {
        repeats.inserted(v, id);
    } else {
        repeats.found(v, id);
    }
    return id;
}

void ov_HeapBase<ov_Vector>::prefetch(const ov_Vector& v) const {
    if (impl->repeats.enabled()) impl->repeats.prefetchRecent(v);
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
