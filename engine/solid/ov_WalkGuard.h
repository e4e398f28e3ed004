#pragma once

#include <cstddef>

// Guards a walk along links that should come back to where it started.
// A corrupted structure may instead run into a cycle that misses the start;
// the guard notices that (Brent's cycle detection) in time linear in the
// length of the walk, so no walk over elements can hang.
template <class T>
class ov_WalkGuard {
  public:
    // Call with every element the walk reaches after its start; false once
    // the walk has provably entered a cycle that does not contain the start.
    bool step(const T* element) {
        if (element == anchor) return false;
        if (power == length) {
            anchor = element;
            power *= 2;
            length = 0;
        }
        ++length;
        return true;
    }

  private:
    const T* anchor = nullptr;
    std::size_t power = 1;
    std::size_t length = 1;
};
