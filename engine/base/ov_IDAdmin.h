#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Hands out small integer identifiers from a first ID upwards and takes them
// back; freed identifiers are reused last-freed-first, so the range in use
// stays dense and arrays indexed by identifier stay short.
//
// GetNewID, EraseID, CreateID and ExistID are O(1) (amortised for the
// growth of the flag array). The free list is threaded through per-identifier
// links so that CreateID can take an identifier out of its middle at once.
class ov_IDAdmin {
  public:
    explicit ov_IDAdmin(int firstID = 1) { clear(firstID); }
    ov_IDAdmin(const ov_IDAdmin&) = default;
    ov_IDAdmin& operator=(const ov_IDAdmin&) = default;
    virtual ~ov_IDAdmin() = default;

    // Forgets everything; identifiers restart at firstID.
    void clear(int firstID);

    // The most recently freed identifier, or the next unused one.
    // When the int range is exhausted: GetFirstID() - 1.
    int GetNewID();
    // What GetNewID would return, without issuing it.
    int GetNewIDPeek() const;
    // Frees id; false unless id is in use.
    bool EraseID(int id);
    // Takes a freed identifier back into use; false unless id was issued and is free.
    bool CreateID(int id);
    bool ExistID(int id) const;

    // Number of identifiers in use.
    int GetIDNum() const { return highestIssued - freeCount - firstID + 1; }
    // Largest identifier in use; GetFirstID() - 1 when none.
    int GetMaxID() const;
    // Smallest identifier in use above id (from the first ID when id is below
    // it); GetFirstID() - 1 when there is none, also for any id above the
    // largest in use.
    int GetNext(int id) const;
    // Clears, then marks firstID .. firstID + n - 1 in use.
    void Resize(int n);
    // Takes over another administrator's state.
    void copy(const ov_IDAdmin& other) { *this = other; }

    int GetFirstID() const { return firstID; }
    // Largest identifier issued since the last clear; GetFirstID() - 1 when none.
    int GetHighestIssued() const { return highestIssued; }

  private:
    static constexpr int32_t None = -1;

    // Identifiers are addressed by their offset from firstID.
    bool issued(int id) const { return id >= firstID && id <= highestIssued; }
    std::size_t slot(int id) const {
        return static_cast<std::size_t>(static_cast<int64_t>(id) - firstID);
    }
    void unlinkFree(std::size_t s);
    // No further identifier fits in int (or in the 32-bit links).
    bool exhausted() const {
        return highestIssued == INT32_MAX || exists.size() >= static_cast<std::size_t>(INT32_MAX);
    }

    int firstID = 1;
    int highestIssued = 0;
    // Free list as a doubly linked list of slots; freeTail is the most
    // recently freed. Links are only meaningful for free slots.
    int32_t freeTail = None;
    int freeCount = 0;
    std::vector<int32_t> freePrev;
    std::vector<int32_t> freeNext;
    // 1 = in use, one per identifier from firstID to highestIssued.
    std::vector<uint8_t> exists;
};
