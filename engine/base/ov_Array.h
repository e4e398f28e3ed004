#pragma once

#include <vector>

#include "base/ov_IDAdmin.h"

// Growable array addressed by identifiers from an ov_IDAdmin. A removed
// element leaves a hole whose identifier the next push reuses, so the
// identifiers callers hold for the other elements stay valid.
template <class T>
class ov_Array {
  public:
    ov_Array() : admin(0) {}
    virtual ~ov_Array() = default;

    ov_Array(const ov_Array&) = default;
    ov_Array& operator=(const ov_Array&) = default;

    // Stores value under a new identifier (last freed first) and returns it.
    int push(const T& value) {
        int id = admin.GetNewID();
        reserveSlot(id);
        data[static_cast<size_t>(id)] = value;
        return id;
    }

    // Frees the identifier; the slot keeps its old value. False when id is not live.
    bool remove(int id) { return admin.EraseID(id); }

    // Overwrites a live element; false when id is not live.
    bool set(int id, const T& value) {
        if (!exists(id)) return false;
        data[static_cast<size_t>(id)] = value;
        return true;
    }

    // The live element, or null when id is not live.
    const T* get(int id) const { return exists(id) ? &data[static_cast<size_t>(id)] : nullptr; }

    bool exists(int id) const { return admin.ExistID(id); }

    // Number of live elements.
    int size() const { return admin.GetIDNum(); }

    // Forgets every element; identifiers restart at 0.
    void clear() {
        admin.clear(0);
        data.clear();
    }

    // True when the live identifiers are exactly 0 .. size() - 1, so the
    // first size() slots can be handed over as one block.
    bool isDense() const { return admin.GetIDNum() == admin.GetMaxID() + 1; }

    // Slot storage (holes included) and its length.
    const T* getData() const { return data.data(); }
    int getCapacity() const { return static_cast<int>(data.size()); }

    const ov_IDAdmin& getIDAdmin() const { return admin; }

  private:
    void reserveSlot(int id) {
        size_t need = static_cast<size_t>(id) + 1;
        if (need <= data.size()) return;
        // Doubling keeps pushes amortised constant.
        size_t capacity = data.empty() ? 1 : data.size();
        while (capacity < need) capacity *= 2;
        data.resize(capacity);
    }

    std::vector<T> data;
    ov_IDAdmin admin;
};
