/*
 * Holds one node's name, payload, links and depths. The constructor records the parent and derives
 * the depth but does not enter the node among the parent's children; ov_Tree does that.
 * Destruction frees an owned payload and leaves child nodes alone.
 */
#include "model/ov_TreeData.h"

#include "model/ov_TreeBaseObject.h"
#include "base/ov_Error.h"

ov_TreeData::ov_TreeData(ov_Tree* owner, const std::string& nodeName, ov_TreeData* parentNode)
    : tree(owner),
      name(nodeName),
      parent(parentNode),
      depth(parentNode ? parentNode->depth + 1 : 0),
      maxDepth(parentNode ? parentNode->depth + 1 : 0) {}

ov_TreeData::~ov_TreeData() {
    if (owned) delete object;
}

void ov_TreeData::setObject(ov_TreeBaseObject* newObject, bool owns) {
    // Replacing an owned payload must not leak it.
    if (owned && object != newObject) delete object;
    object = newObject;
    owned = owns;
}

ov_TreeData* ov_TreeData::nextChild(const ov_TreeData* previous) const {
    if (!previous) return firstChild;
    // Refuses a node that hangs elsewhere, but previous is dereferenced and so must still exist.
    if (previous->parent != this) return nullptr;
    return previous->next;
}

int ov_TreeData::getSiblingIndex() const {
    if (!parent) return 0;
    int index = 0;
    for (const ov_TreeData* p = prev; p; p = p->prev) ++index;
    return index;
}

void ov_TreeData::Print() const {
    // Pre-order walk without recursion, so very deep trees print safely.
    const ov_TreeData* cur = this;
    for (;;) {
        // One tab per level. A root "r" with a single child "a" prints "(r, 1)", then a tab and
        // "(a, 1)"; the number is maxDepth.
        std::string line(static_cast<size_t>(cur->depth > 0 ? cur->depth : 0), '\t');
        line += ov_FormatString("(%s, %d)", cur->name.c_str(), cur->maxDepth);
        ov_ReportMessage(line);
        if (cur->firstChild) {
            cur = cur->firstChild;
            continue;
        }
        while (cur != this && !cur->next) cur = cur->parent;
        if (cur == this) break;
        cur = cur->next;
    }
}
