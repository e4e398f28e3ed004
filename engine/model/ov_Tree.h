#pragma once

#include <string>
#include <unordered_set>

#include "model/ov_TreeData.h"

// An ordered tree of named nodes. It holds the model hierarchy (one global
// tree, see ov_ModelTreeObject.h) and the file readers' property trees.
//
// The tree owns its nodes. Every operation that takes a node first checks
// that the node belongs to this tree without dereferencing it, so a pointer
// to a node that was deleted earlier is simply refused.
class ov_Tree {
  public:
    // A tree holding only a root named `rootName`.
    explicit ov_Tree(const std::string& rootName);
    virtual ~ov_Tree();

    ov_Tree(const ov_Tree&) = delete;
    ov_Tree& operator=(const ov_Tree&) = delete;

    // Makes one node; an overriding tree may return a derived node type. The
    // tree links the result in.
    virtual ov_TreeData* createNode(ov_Tree* tree, const std::string& name, ov_TreeData* parent);

    // Deletes every node and starts again with a root named `rootName`.
    void clear(const std::string& rootName);

    ov_TreeData* getRoot() const { return root; }
    // Number of nodes, the root included.
    int getNodeCount() const { return static_cast<int>(members.size()); }
    // The node is non-null and one of this tree's nodes.
    bool contains(const ov_TreeData* node) const;
    // The first node in creation order with this name, or null.
    ov_TreeData* findByName(const std::string& name) const;
    // Creation-order iteration: null gives the root, the last node gives null.
    ov_TreeData* nextNode(const ov_TreeData* previous) const;

    // A new last child of parent; null when parent is not in this tree.
    ov_TreeData* makeChild(ov_TreeData* parent, const std::string& name);
    // makeChild with source's name; the copy shares source's payload, unowned.
    ov_TreeData* copyNode(ov_TreeData* parent, const ov_TreeData* source);
    // Copies source and its descendants below parent, keeping order, names
    // and (shared, unowned) payloads. Returns the copy of source; null when
    // parent is not in this tree or source is null.
    ov_TreeData* copySubtree(ov_TreeData* parent, const ov_TreeData* source);
    // Deletes node and its descendants; false for the root or a foreign node.
    bool deleteNode(ov_TreeData* node);
    // Makes node (with its subtree) the last child of newParent. False when
    // either is not in this tree or node is newParent or one of its ancestors.
    bool moveNode(ov_TreeData* newParent, ov_TreeData* node);
    // Move node n places towards the front / back of its siblings; a negative
    // n or one that would pass the end moves it to that end. False for the
    // root or a node not in this tree.
    bool moveTowardsFront(int n, ov_TreeData* node);
    bool moveTowardsBack(int n, ov_TreeData* node);

    void Print() const;

  private:
    // Enters a fresh node in the node list and as the last child of parent.
    ov_TreeData* insertNew(ov_TreeData* parent, const std::string& name);
    void appendChild(ov_TreeData* parent, ov_TreeData* child);
    // Sibling-list surgery only (no depth bookkeeping): link c into p's
    // children before `before` (null: at the end), and the reverse.
    static void linkBefore(ov_TreeData* p, ov_TreeData* c, ov_TreeData* before);
    static void unlinkLinks(ov_TreeData* c);
    // Unlinks child from its parent's children, keeping depths up to date.
    void unlinkChild(ov_TreeData* child);
    // A child of p changed its maxDepth from oldMax to newMax (either may be
    // -1 for "no such child"); updates p and its ancestors as needed.
    static void childMaxChanged(ov_TreeData* p, int oldMax, int newMax);
    // Adds delta to depth and maxDepth of every node in node's subtree.
    static void shiftDepths(ov_TreeData* node, int delta);
    void enlist(ov_TreeData* node);
    void delist(ov_TreeData* node);
    void destroyAll();

    ov_TreeData* root = nullptr;
    ov_TreeData* firstCreated = nullptr;
    ov_TreeData* lastCreated = nullptr;
    std::unordered_set<const ov_TreeData*> members;
};
