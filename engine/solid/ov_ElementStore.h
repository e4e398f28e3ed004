#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// Owns the element objects of one kind. Objects are built in place in
// fixed-size blocks, so building many costs one allocation per block, and
// they never move: a pointer stays valid until the object is removed from the
// end (or the store is cleared). Entry i is the object for identifier i + 1.
template <class T>
class ov_ElementStore {
  public:
    static constexpr std::size_t BlockSize = 1024;

    ov_ElementStore() = default;
    ov_ElementStore(const ov_ElementStore&) = delete;
    ov_ElementStore& operator=(const ov_ElementStore&) = delete;
    ~ov_ElementStore() { clear(); }

    std::size_t size() const { return items.size(); }
    T* operator[](std::size_t i) const { return items[i]; }
    const std::vector<T*>& pointers() const { return items; }

    // Room for more objects, so that a bulk build appends without moving
    // the pointer sequence.
    void reserve(std::size_t extra) {
        items.reserve(items.size() + extra);
        blocks.reserve((items.size() + extra) / BlockSize + 1);
    }

    // Builds a new object at the end; it knows its place in the store.
    T* append() {
        const std::size_t index = items.size();
        if (index == blocks.size() * BlockSize) blocks.push_back(allocator.allocate(BlockSize));
        T* object = ::new (static_cast<void*>(blocks.back() + index % BlockSize)) T();
        object->setStoreIndex(static_cast<int>(index));
        items.push_back(object);
        return object;
    }

    // Destroys the last object; a block left empty is released.
    void removeLast() {
        if (items.empty()) return;
        items.back()->~T();
        items.pop_back();
        if (items.size() == (blocks.size() - 1) * BlockSize) {
            allocator.deallocate(blocks.back(), BlockSize);
            blocks.pop_back();
        }
    }

    void clear() {
        while (!items.empty()) removeLast();
        items.shrink_to_fit();
    }

  private:
    std::allocator<T> allocator;
    std::vector<T*> blocks;
    std::vector<T*> items;
};
