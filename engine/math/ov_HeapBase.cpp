#include "math/ov_HeapBase.h"

// Provisional sorted-array form; replaced by the logarithmic index.
struct ov_HeapBase<ov_Vector>::Impl {
    std::vector<ov_Vector> vectors;
    std::vector<int> ids;
};

ov_HeapBase<ov_Vector>::ov_HeapBase() : impl(new Impl) {}
ov_HeapBase<ov_Vector>::~ov_HeapBase() = default;

int ov_HeapBase<ov_Vector>::getID(const ov_Vector& v) {
    auto& a = impl->vectors;
    auto& ids = impl->ids;
    int lo = 0, hi = static_cast<int>(a.size()) - 1;
    auto insertAt = [&](int pos) {
        a.insert(a.begin() + pos, v);
        int id = static_cast<int>(a.size());
        ids.insert(ids.begin() + pos, id);
        return id;
    };
    if (hi < 0) return insertAt(0);
    for (;;) {
        if (lo == hi) {
            int c = ov_CompareVectors(v, a[lo]);
            if (c < 0) return insertAt(lo);
            if (c > 0) return insertAt(lo + 1);
            return ids[lo];
        }
        if (hi - lo == 1) {
            int c = ov_CompareVectors(v, a[lo]);
            if (c < 0) return insertAt(lo);
            if (c == 0) return ids[lo];
            lo = hi;
            continue;
        }
        int mid = lo + (hi - lo) / 2;
        int c = ov_CompareVectors(v, a[mid]);
        if (c < 0)
            hi = mid;
        else if (c > 0)
            lo = mid;
        else
            return ids[mid];
    }
}

int ov_HeapBase<ov_Vector>::size() const { return static_cast<int>(impl->vectors.size()); }

void ov_HeapBase<ov_Vector>::clear() {
    impl->vectors.clear();
    impl->ids.clear();
}

void ov_HeapBase<ov_Vector>::getSorted(std::vector<ov_Vector>& vectors,
                                       std::vector<int>& ids) const {
    vectors = impl->vectors;
    ids = impl->ids;
}
