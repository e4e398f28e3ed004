/*
 * Keeps the nodes in two structures at once: a creation-order list with a matching membership set,
 * which drives lookup, iteration and teardown, and the parent and sibling links that form the
 * hierarchy. New nodes pass through insertNew, which enters them in both. Public operations test
 * membership before following a node's pointers, then combine the link helpers with the depth
 * helpers. Each node's maxDepth is the deepest level in its subtree, so a change below travels
 * upwards through childMaxChanged.
 */
#include "model/ov_Tree.h"

#include <vector>

ov_Tree::ov_Tree(const std::string& rootName) {
    // A virtual call made here would not reach an overriding createNode, so the first root is a
    // plain ov_TreeData; clear does go through createNode.
    root = new ov_TreeData(this, rootName, nullptr);
    enlist(root);
}

ov_Tree::~ov_Tree() {
    destroyAll();
}

ov_TreeData* ov_Tree::createNode(ov_Tree* tree, const std::string& name, ov_TreeData* parent) {
    return new ov_TreeData(tree, name, parent);
}

void ov_Tree::destroyAll() {
    // Forget the membership first: a payload destructor that asks this tree
    // about a node while the nodes go away gets a plain "no".
    members.clear();
    root = nullptr;
    ov_TreeData* cur = firstCreated;
    firstCreated = lastCreated = nullptr;
    while (cur) {
        // The link must be read before the node is deleted. Walking the creation list reaches
        // every node without following the hierarchy, whose links already point to deleted nodes
        // by then.
        ov_TreeData* next = cur->nextCreated;
        delete cur;
        cur = next;
    }
}

void ov_Tree::clear(const std::string& rootName) {
    destroyAll();
    root = createNode(this, rootName, nullptr);
    if (!root) root = new ov_TreeData(this, rootName, nullptr);
    // An overriding createNode may have filled these fields differently; a root needs depth 0 and
    // no parent.
    root->tree = this;
    root->parent = nullptr;
    root->depth = root->maxDepth = 0;
    enlist(root);
}

bool ov_Tree::contains(const ov_TreeData* node) const {
    return node && members.count(node) != 0;
}

ov_TreeData* ov_Tree::findByName(const std::string& name) const {
    // Names need not be unique. Creation order makes the oldest match win, and the root is the
    // oldest node.
    for (ov_TreeData* cur = firstCreated; cur; cur = cur->nextCreated) {
        if (cur->name == name) return cur;
    }
    return nullptr;
}

ov_TreeData* ov_Tree::nextNode(const ov_TreeData* previous) const {
    if (!previous) return root;
    if (!contains(previous)) return nullptr;
    return previous->nextCreated;
}

void ov_Tree::enlist(ov_TreeData* node) {
    node->prevCreated = lastCreated;
    node->nextCreated = nullptr;
    if (lastCreated) {
        lastCreated->nextCreated = node;
    } else {
        firstCreated = node;
    }
    lastCreated = node;
    members.insert(node);
}

void ov_Tree::delist(ov_TreeData* node) {
    if (node->prevCreated) {
        node->prevCreated->nextCreated = node->nextCreated;
    } else {
        firstCreated = node->nextCreated;
    }
    if (node->nextCreated) {
        node->nextCreated->prevCreated = node->prevCreated;
    } else {
        lastCreated = node->prevCreated;
    }
    node->prevCreated = node->nextCreated = nullptr;
    members.erase(node);
}

// childDepths maps a child's maxDepth, relative to p's depth, to the number of children that reach
// it. For p at depth 2 with children reaching 3 and 5 it holds {1:1, 3:1} and maxDepth is 5;
// taking away the deeper child leaves {1:1} and maxDepth 3.
void ov_Tree::childMaxChanged(ov_TreeData* p, int oldMax, int newMax) {
    while (p) {
        const int before = p->maxDepth;
        std::map<int, int>& counts = p->childDepths;
        if (oldMax >= 0) {
            auto it = counts.find(oldMax - p->depth);
            if (it != counts.end() && --it->second <= 0) counts.erase(it);
        }
        if (newMax >= 0) ++counts[newMax - p->depth];
        p->maxDepth = p->depth + (counts.empty() ? 0 : counts.rbegin()->first);
        // The parent counted p under its old maxDepth, so an unchanged value means that no
        // ancestor needs an update. Otherwise p's own change becomes the old and new value for the
        // next level up.
        if (p->maxDepth == before) break;
        oldMax = before;
        newMax = p->maxDepth;
        p = p->parent;
    }
}

// Pre-order walk without recursion that stops on returning to node, so siblings of node are
// untouched. The childDepths maps need no change because their keys are relative and the whole
// subtree shifts by the same amount.
void ov_Tree::shiftDepths(ov_TreeData* node, int delta) {
    if (delta == 0) return;
    ov_TreeData* cur = node;
    for (;;) {
        cur->depth += delta;
        cur->maxDepth += delta;
        if (cur->firstChild) {
            cur = cur->firstChild;
            continue;
        }
        while (cur != node && !cur->next) cur = cur->parent;
        if (cur == node) break;
        cur = cur->next;
    }
}

void ov_Tree::linkBefore(ov_TreeData* p, ov_TreeData* c, ov_TreeData* before) {
    c->parent = p;
    c->next = before;
    // Has to be read before before->prev is redirected to c.
    c->prev = before ? before->prev : p->lastChild;
    if (c->prev) {
        c->prev->next = c;
    } else {
        p->firstChild = c;
    }
    if (before) {
        before->prev = c;
    } else {
        p->lastChild = c;
    }
    ++p->childCount;
}

void ov_Tree::unlinkLinks(ov_TreeData* c) {
    ov_TreeData* p = c->parent;
    if (c->prev) {
        c->prev->next = c->next;
    } else {
        p->firstChild = c->next;
    }
    if (c->next) {
        c->next->prev = c->prev;
    } else {
        p->lastChild = c->prev;
    }
    --p->childCount;
    c->prev = c->next = nullptr;
    c->parent = nullptr;
}

void ov_Tree::appendChild(ov_TreeData* parent, ov_TreeData* child) {
    // Shift first: childMaxChanged must count the child with its maxDepth at the new level.
    shiftDepths(child, parent->depth + 1 - child->depth);
    linkBefore(parent, child, nullptr);
    childMaxChanged(parent, -1, child->maxDepth);
}

void ov_Tree::unlinkChild(ov_TreeData* child) {
    // unlinkLinks clears child->parent, so the parent is remembered for the depth update. The
    // child keeps its old depth, from which appendChild later computes the shift.
    ov_TreeData* p = child->parent;
    unlinkLinks(child);
    childMaxChanged(p, child->maxDepth, -1);
}

ov_TreeData* ov_Tree::insertNew(ov_TreeData* parent, const std::string& name) {
    ov_TreeData* node = createNode(this, name, parent);
    if (!node) node = new ov_TreeData(this, name, parent);
    // The tree, not the factory, decides where the node hangs.
    node->tree = this;
    node->parent = nullptr;
    node->prev = node->next = nullptr;
    // Already the final level, so the shift in appendChild is zero for a new node.
    node->depth = node->maxDepth = parent->depth + 1;
    enlist(node);
    appendChild(parent, node);
    return node;
}

ov_TreeData* ov_Tree::makeChild(ov_TreeData* parent, const std::string& name) {
    if (!contains(parent)) return nullptr;
    return insertNew(parent, name);
}

ov_TreeData* ov_Tree::copyNode(ov_TreeData* parent, const ov_TreeData* source) {
    if (!source || !contains(parent)) return nullptr;
    ov_TreeData* node = insertNew(parent, source->name);
    // The copy does not own the payload, so deleting the copy leaves it alive; the pointer is good
    // only while the payload's owner keeps it.
    node->setObject(source->object, false);
    return node;
}

ov_TreeData* ov_Tree::copySubtree(ov_TreeData* parent, const ov_TreeData* source) {
    if (!source || !contains(parent)) return nullptr;

    // Collect the source subtree first (pre-order, with each node's copied
    // parent), so copying a subtree into itself cannot chase its own copies.
    struct Item {
        const ov_TreeData* node;
        int parentIndex;
    };
    std::vector<Item> items;
    std::vector<int> ancestors;
    const ov_TreeData* cur = source;
    for (;;) {
        // Items refer to their parent by index. A source S with children A and B, where A has a
        // child X, gives S -1, A 0, X 1, B 0. A parent precedes its children, so its copy exists
        // when theirs are made.
        items.push_back({cur, ancestors.empty() ? -1 : ancestors.back()});
        if (cur->firstChild) {
            ancestors.push_back(static_cast<int>(items.size()) - 1);
            cur = cur->firstChild;
            continue;
        }
        while (cur != source && !cur->next) {
            cur = cur->parent;
            ancestors.pop_back();
        }
        if (cur == source) break;
        cur = cur->next;
    }

    std::vector<ov_TreeData*> copies(items.size(), nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        ov_TreeData* target =
            items[i].parentIndex < 0 ? parent : copies[static_cast<size_t>(items[i].parentIndex)];
        copies[i] = insertNew(target, items[i].node->name);
        copies[i]->setObject(items[i].node->object, false);
    }
    return copies[0];
}

bool ov_Tree::deleteNode(ov_TreeData* node) {
    if (!contains(node) || node == root) return false;
    // The parent counted the node with its maxDepth from before the deletion.
    const int countedMax = node->maxDepth;

    // Descendants first, depth-first, without recursion.
    ov_TreeData* cur = node;
    // Descends to a leaf, deletes it and resumes at its parent, whose firstChild is then the next
    // sibling. Depths inside the doomed subtree are not maintained. Delisting comes before the
    // delete, so a payload destructor that asks about the node finds it gone.
    for (;;) {
        if (cur->firstChild) {
            cur = cur->firstChild;
            continue;
        }
        if (cur == node) break;
        ov_TreeData* p = cur->parent;
        unlinkLinks(cur);
        delist(cur);
        delete cur;
        cur = p;
    }
    ov_TreeData* oldParent = node->parent;
    unlinkLinks(node);
    childMaxChanged(oldParent, countedMax, -1);
    delist(node);
    delete node;
    return true;
}

bool ov_Tree::moveNode(ov_TreeData* newParent, ov_TreeData* node) {
    if (!contains(newParent) || !contains(node)) return false;
    if (node == newParent) return false;
    // Hanging a node below its own descendant would cut the subtree off as a cycle. This also
    // refuses the root, an ancestor of every other node.
    for (const ov_TreeData* a = newParent->parent; a; a = a->parent) {
        if (a == node) return false;
    }
    if (!node->parent) return false;  // only the root has none; refused above already
    unlinkChild(node);
    appendChild(newParent, node);
    return true;
}

bool ov_Tree::moveTowardsFront(int n, ov_TreeData* node) {
    if (!contains(node) || !node->parent) return false;
    if (n == 0) return true;
    const int index = node->getSiblingIndex();
    // With A B C D, moving D by 2 gives index 3, target 1; once D is unlinked, position 1 holds B,
    // and the result is A D B C. The parent keeps the same children, so no depths change.
    const int target = (n < 0 || n >= index) ? 0 : index - n;
    if (target == index) return true;
    ov_TreeData* p = node->parent;
    unlinkLinks(node);
    ov_TreeData* before = p->firstChild;
    for (int i = 0; i < target && before; ++i) before = before->next;
    linkBefore(p, node, before);
    return true;
}

bool ov_Tree::moveTowardsBack(int n, ov_TreeData* node) {
    if (!contains(node) || !node->parent) return false;
    if (n == 0) return true;
    const int index = node->getSiblingIndex();
    const int last = node->parent->childCount - 1;
    // Comparing n with the distance left avoids overflow in index + n. With A B C D, moving A by 2
    // gives target 2, which is D after unlinking: B C A D. For the last place the walk ends at
    // null, which appends.
    const int target = (n < 0 || n >= last - index) ? last : index + n;
    if (target == index) return true;
    ov_TreeData* p = node->parent;
    unlinkLinks(node);
    ov_TreeData* before = p->firstChild;
    for (int i = 0; i < target && before; ++i) before = before->next;
    linkBefore(p, node, before);
    return true;
}

void ov_Tree::Print() const {
    if (root) root->Print();
}
