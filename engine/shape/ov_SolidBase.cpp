/*
 * Builds a half-edge solid from face lists by way of ov_IFSetHandle. The two convenience overloads
 * convert their indices to 1-based vertex IDs and end in the pointer-based overload, which drops
 * the drawing cache, runs the builder, defers the list rebuild and then hands palette indices to
 * the loops.
 */
#include "shape/ov_SolidBase.h"

#include <cstdint>
#include <limits>

#include "solid/ov_IFSetHandle.h"

bool ov_SolidBase::makeIFSet(const std::vector<ov_Vector>* vertices,
                             const std::vector<std::vector<int>>* faces,
                             const std::vector<int>* materialIDs, bool option) {
    ov_DataBase* db = ov_Modify::getDataBase();
    if (!db || !vertices || !faces) return false;
    // Clearing and the deferred rebuild happen whether or not the build succeeds; only a missing
    // database or input skips them.
    clearDrawCache();
    ov_IFSetHandle handle(db);
    const bool ok = handle.makeIFSet(*vertices, *faces, option);
    // The drawers rebuild the lists on first use.
    deferListRebuild();
    if (ok && materialIDs && getPaletteSize() > 0) {
        // The bound on i keeps i + 1 within int, and IDs without a live loop are skipped.
        for (size_t i = 0; i < materialIDs->size() && i < static_cast<size_t>(INT32_MAX); ++i)
            if (ov_Loop* l = db->getLData(static_cast<int>(i) + 1))
                l->setElemMaterialID((*materialIDs)[i]);
    }
    return ok;
}

void ov_SolidBase::clearShapeData() {
    fullClearDrawCache();
}

namespace {

// Index i counted from order as a 1-based vertex ID; out of range gives 0,
// which names no vertex, so the builder refuses it.
int oneBased(int i, int order) {
    // Computed in 64 bits so the sum cannot overflow. With order 0, index 0 becomes 1; with order
    // 1, index 1 stays 1 and index 0 becomes 0.
    const int64_t shifted = static_cast<int64_t>(i) + 1 - order;
    return shifted < 1 || shifted > std::numeric_limits<int>::max() ? 0 : static_cast<int>(shifted);
}

}  // namespace

bool ov_SolidBase::makeIFSet(const std::vector<std::vector<int>>& faces,
                             const std::vector<ov_Vector>& vertices, int order) {
    // Works on a copy because the caller's faces are const.
    std::vector<std::vector<int>> converted(faces);
    for (std::vector<int>& f : converted)
        for (int& i : f) i = oneBased(i, order);
    return makeIFSet(&vertices, &converted, nullptr, true);
}

bool ov_SolidBase::makeIFSet(int faceCount, int verticesPerFace, const int* indices,
                             int vertexCount, const ov_Vector* positions, int order) {
    if (vertexCount < 0 || (vertexCount > 0 && !positions)) return false;
    const std::vector<ov_Vector> vertices(positions, positions + vertexCount);
    std::vector<std::vector<int>> faces;
    if (faceCount > 0) {
        if (verticesPerFace <= 0 || !indices ||
            static_cast<int64_t>(faceCount) * verticesPerFace > std::numeric_limits<int>::max())
            return false;
        faces.resize(static_cast<size_t>(faceCount));
        const int* p = indices;
        for (std::vector<int>& f : faces) {
            f.resize(static_cast<size_t>(verticesPerFace));
            for (int& i : f) i = oneBased(*p++, order);
        }
    }
    return makeIFSet(&vertices, &faces, nullptr, true);
}
