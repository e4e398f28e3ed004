#pragma once

#include <cstddef>
#include <vector>

class ov_Model;
class ov_PickData;

// Turns the selection buffer of a pick into hits: each record is a name
// count, the minimum and maximum depth, and the names, of which the engine
// writes two (the model's pick-list index and the element name). hits is
// what the graphics library returned; below zero the buffer overflowed, and
// then the complete records it holds are read and a partial last one is
// dropped. Records with another name count, or a model index outside
// pickList, are skipped. Nothing is read past words.
void ov_DecodeSelection(const unsigned int* buffer, size_t words, int hits,
                        const std::vector<ov_Model*>& pickList, ov_PickData& out);
