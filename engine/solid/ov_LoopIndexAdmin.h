#pragma once

#include <vector>

// Integer stacks by slot number (slot k at position k - 1) and a running total.
class ov_LoopIndexAdmin {
  public:
    ov_LoopIndexAdmin() = default;
    virtual ~ov_LoopIndexAdmin() = default;

    // Appends value to the stack of slot; slots below 1 are ignored.
    void push(int slot, int value);
    // For slot <= 0: -1. The last value of the slot's stack when it has one;
    // otherwise the current total, which then grows by slot.
    int pop(int slot);

    void clear();
    // Number of slots and of values held in all stacks.
    int getSlotCount() const { return static_cast<int>(stacks.size()); }
    int getValueCount() const { return valueCount; }
    int getTotal() const { return total; }

  private:
    std::vector<std::vector<int>> stacks;
    int total = 0;
    int valueCount = 0;
};
