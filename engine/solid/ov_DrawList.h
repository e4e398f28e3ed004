#pragma once

#include <cstddef>
#include <vector>

// Ordered list of element pointers for the drawers, with removal of an
// element's first entry in constant time: each element's first position is
// kept by its store index, a removed entry leaves a hole, and the holes are
// squeezed out (keeping the order) when they make up half the list or before
// the list is handed out.
template <class T>
class ov_DrawList {
  public:
    void append(T* element) {
        const int index = element->getStoreIndex();
        if (index >= 0) {
            const size_t i = static_cast<size_t>(index);
            if (i >= count.size()) {
                count.resize(i + 1, 0);
                first.resize(i + 1, -1);
            }
            if (count[i]++ == 0) first[i] = static_cast<long>(entries.size());
        }
        entries.push_back(element);
        storeIndex.push_back(index);
    }

    // Removes the first entry of element; false when it has none.
    bool removeFirst(const T* element) {
        const int index = element->getStoreIndex();
        size_t pos;
        if (index < 0) {
            // Not from a database: no index, so search (never the case for
            // the kernel's own elements).
            pos = 0;
            while (pos < entries.size() && entries[pos] != element) ++pos;
            if (pos == entries.size()) return false;
        } else {
            const size_t i = static_cast<size_t>(index);
            if (i >= count.size() || count[i] == 0) return false;
            pos = static_cast<size_t>(first[i]);
            if (--count[i] > 0) {
                // A second entry of one element only comes from outside use
                // of the database; find it the slow way.
                size_t next = pos + 1;
                while (entries[next] != element) ++next;
                first[i] = static_cast<long>(next);
            } else {
                first[i] = -1;
            }
        }
        entries[pos] = nullptr;
        ++holes;
        if (holes >= 64 && holes * 2 >= entries.size()) compact();
        return true;
    }

    // The entries in order, without holes.
    const std::vector<T*>& items() {
        if (holes) compact();
        return entries;
    }
    size_t size() const { return entries.size() - holes; }
    bool empty() const { return size() == 0; }

    void clear() {
        entries.clear();
        storeIndex.clear();
        count.clear();
        first.clear();
        holes = 0;
    }

  private:
    // Works from the kept store indices, never from the elements: the
    // database may have destroyed them behind the list's back.
    void compact() {
        size_t out = 0;
        for (size_t in = 0; in < entries.size(); ++in) {
            if (!entries[in]) continue;
            const int index = storeIndex[in];
            if (index >= 0 && first[static_cast<size_t>(index)] == static_cast<long>(in))
                first[static_cast<size_t>(index)] = static_cast<long>(out);
            entries[out] = entries[in];
            storeIndex[out] = index;
            ++out;
        }
        entries.resize(out);
        storeIndex.resize(out);
        holes = 0;
    }

    std::vector<T*> entries;
    std::vector<int> storeIndex;  // of each entry, taken when it was appended
    std::vector<int> count;       // entries per store index
    std::vector<long> first;      // position of the first entry per store index
    size_t holes = 0;
};
