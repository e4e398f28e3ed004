/*
 * Issues integer identifiers, tracking each by its offset from firstID in a flag array. Freed
 * slots form a doubly linked list: erasing appends at the tail, issuing takes from the tail, and
 * only an empty list makes the range grow. The flag array always has one entry per identifier from
 * firstID to highestIssued.
 */
#include "base/ov_IDAdmin.h"

#include <algorithm>
#include <climits>
#include <cstring>

void ov_IDAdmin::clear(int first) {
    // firstID - 1 must stay representable: it is the "none" answer.
    firstID = first > INT_MIN ? first : INT_MIN + 1;
    highestIssued = firstID - 1;
    freeTail = None;
    freeCount = 0;
    freePrev.clear();
    freeNext.clear();
    exists.clear();
}

// Slot s must be on the free list; the caller sets its flag afterwards. Its own links go stale and
// are rewritten when it is next freed.
void ov_IDAdmin::unlinkFree(size_t s) {
    const int32_t prev = freePrev[s];
    const int32_t next = freeNext[s];
    if (prev != None) freeNext[static_cast<size_t>(prev)] = next;
    if (next != None) {
        freePrev[static_cast<size_t>(next)] = prev;
    } else {
        freeTail = prev;
    }
    --freeCount;
}

// After issuing 1, 2 and 3 and erasing 1, then 3, the next calls return 3, 1 and 4.
int ov_IDAdmin::GetNewID() {
    if (freeTail != None) {
        const size_t s = static_cast<size_t>(freeTail);
        unlinkFree(s);
        exists[s] = 1;
        return static_cast<int>(firstID + static_cast<int64_t>(s));
    }
    if (exhausted()) return firstID - 1;
    ++highestIssued;
    exists.push_back(1);
    return highestIssued;
}

int ov_IDAdmin::GetNewIDPeek() const {
    if (freeTail != None) return static_cast<int>(firstID + static_cast<int64_t>(freeTail));
    if (exhausted()) return firstID - 1;
    return highestIssued + 1;
}

bool ov_IDAdmin::EraseID(int id) {
    if (!ExistID(id)) return false;
    const size_t s = slot(id);
    // Links exist only as far as anything was ever freed.
    if (freePrev.size() <= s) {
        freePrev.resize(exists.size(), None);
        freeNext.resize(exists.size(), None);
    }
    exists[s] = 0;
    freePrev[s] = freeTail;
    freeNext[s] = None;
    if (freeTail != None) freeNext[static_cast<size_t>(freeTail)] = static_cast<int32_t>(s);
    freeTail = static_cast<int32_t>(s);
    ++freeCount;
    return true;
}

bool ov_IDAdmin::CreateID(int id) {
    if (!issued(id)) return false;
    const size_t s = slot(id);
    if (exists[s]) return false;
    // An issued slot whose flag is 0 is always on the free list, so its links exist.
    unlinkFree(s);
    exists[s] = 1;
    return true;
}

bool ov_IDAdmin::ExistID(int id) const {
    return issued(id) && exists[slot(id)] != 0;
}

int ov_IDAdmin::GetMaxID() const {
    // Scans down past freed slots at the top, since highestIssued does not shrink on erase.
    for (size_t s = exists.size(); s > 0; --s) {
        if (exists[s - 1]) return static_cast<int>(firstID + static_cast<int64_t>(s - 1));
    }
    return firstID - 1;
}

int ov_IDAdmin::GetNext(int id) const {
    // Start just above id, or at the first ID when id lies below it.
    const int64_t from = std::max<int64_t>(static_cast<int64_t>(id) + 1, firstID) - firstID;
    if (from >= static_cast<int64_t>(exists.size())) return firstID - 1;
    // On a dense range the next flag is already set; memchr makes the sparse
    // case a byte scan.
    const uint8_t* begin = exists.data() + from;
    // Relies on used flags being exactly 1. With firstID 1 and flags 1, 0, 1, GetNext(1) starts at
    // slot 1, hits slot 2 and returns 3.
    const void* hit = std::memchr(begin, 1, exists.size() - static_cast<size_t>(from));
    if (!hit) return firstID - 1;
    const size_t s = static_cast<size_t>(static_cast<const uint8_t*>(hit) - exists.data());
    return static_cast<int>(firstID + static_cast<int64_t>(s));
}

void ov_IDAdmin::Resize(int n) {
    clear(firstID);
    if (n <= 0) return;
    // Never past the int range.
    const int64_t room = static_cast<int64_t>(INT_MAX) - firstID + 1;
    // With firstID at INT_MAX - 2 there is room for 3, so a request for 10 marks 3.
    const int64_t count = std::min<int64_t>(n, room);
    exists.assign(static_cast<size_t>(count), 1);
    highestIssued = static_cast<int>(firstID + count - 1);
}
