/*
 * Hands out integers by slot: pop returns the value last pushed for a slot, or reserves slot
 * consecutive numbers from a running total when that slot's stack is empty.
 */
#include "solid/ov_LoopIndexAdmin.h"

#include <cstddef>

using std::size_t;

void ov_LoopIndexAdmin::push(int slot, int value) {
    if (slot < 1) return;
    if (stacks.size() < static_cast<size_t>(slot)) stacks.resize(static_cast<size_t>(slot));
    stacks[static_cast<size_t>(slot) - 1].push_back(value);
    ++valueCount;
}

int ov_LoopIndexAdmin::pop(int slot) {
    if (slot <= 0) return -1;
    if (static_cast<size_t>(slot) <= stacks.size()) {
        std::vector<int>& stack = stacks[static_cast<size_t>(slot) - 1];
        if (!stack.empty()) {
            int value = stack.back();
            stack.pop_back();
            --valueCount;
            return value;
        }
    }
    // With total at 6, pop(3) returns 6 and leaves 9.
    int value = total;
    total += slot;
    return value;
}

void ov_LoopIndexAdmin::clear() {
    stacks.clear();
    total = 0;
    valueCount = 0;
}
