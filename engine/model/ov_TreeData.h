#pragma once

#include <map>
#include <string>

class ov_Tree;
class ov_TreeBaseObject;

// One node of an ov_Tree: a name, an optional payload and an ordered list of
// children. Nodes are created, linked and destroyed by their tree only.
//
// Children are kept as an intrusive doubly linked list so that re-parenting
// and deletion cost O(1) however many siblings a node has (the model tree
// holds every unparented model directly under its root).
class ov_TreeData {
  public:
    // A node of `tree` named `name`, to be linked below `parent` (null for a
    // root). Its depth follows from the parent; it has no payload yet.
    ov_TreeData(ov_Tree* tree, const std::string& name, ov_TreeData* parent);
    // Deletes the payload when the node owns it.
    virtual ~ov_TreeData();

    ov_TreeData(const ov_TreeData&) = delete;
    ov_TreeData& operator=(const ov_TreeData&) = delete;

    ov_TreeBaseObject* getObject() const { return object; }
    // Stores the payload and whether this node deletes it. A payload the node
    // owned before is deleted when it is replaced by another one.
    void setObject(ov_TreeBaseObject* newObject, bool owns);
    bool ownsObject() const { return owned; }

    ov_Tree* getTree() const { return tree; }
    ov_TreeData* getParent() const { return parent; }
    const std::string& getName() const { return name; }
    int getDepth() const { return depth; }
    int getMaxDepth() const { return maxDepth; }
    int getChildCount() const { return childCount; }

    // previous null: the first child; otherwise the child after previous, or
    // null when previous is the last child or not a child of this node.
    ov_TreeData* nextChild(const ov_TreeData* previous) const;
    ov_TreeData* nextSibling() const { return parent ? next : nullptr; }
    ov_TreeData* previousSibling() const { return parent ? prev : nullptr; }
    // 0-based position among the parent's children; 0 for the root.
    int getSiblingIndex() const;

    // One line per node of the subtree: depth tabs, then "(name, maxDepth)".
    void Print() const;

  private:
    friend class ov_Tree;

    ov_TreeBaseObject* object = nullptr;
    ov_Tree* tree;
    std::string name;
    ov_TreeData* parent;
    int depth;
    int maxDepth;
    bool owned = false;

    // Ordered children.
    ov_TreeData* firstChild = nullptr;
    ov_TreeData* lastChild = nullptr;
    ov_TreeData* prev = nullptr;  // sibling links
    ov_TreeData* next = nullptr;
    int childCount = 0;

    // Creation-order links of the tree's node list.
    ov_TreeData* prevCreated = nullptr;
    ov_TreeData* nextCreated = nullptr;

    // childDepths[k] counts the children whose maxDepth is depth + k, so
    // maxDepth is depth plus the greatest key (or depth without children).
    // Keyed relative to this node's depth, it survives moving the whole
    // subtree; losing a child never needs a scan of the remaining siblings,
    // and a deep chain costs one entry per node.
    std::map<int, int> childDepths;
};
