/*
 * Exercises a tree that owns its nodes and keeps each node's depth, and the deepest level below
 * it, up to date through edits. The tests grow, delete, move, reorder and copy nodes, then compare
 * the result with hand-worked values or with a full recomputation by a shared consistency check.
 * Two small helpers turn the tree's step-by-step iteration into vectors for comparison. Other
 * tests cover who deletes payloads, the printed form and the overridable node factory. The last
 * one applies random edits and relies on the consistency check alone.
 */
#include "model/ov_Tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/ov_ErrorCapture.h"
#include "model/ov_TreeBaseObject.h"
#include "model/ov_TreeData.h"

namespace {

// A payload that counts its destructions.
struct Counted : ov_TreeBaseObject {
    // The counter is held by pointer and written in the destructor, so it has to outlive the
    // payload.
    explicit Counted(int* counter) : counter(counter) {}
    ~Counted() override { ++*counter; }
    int* counter;
};

std::vector<std::string> ChildNames(const ov_TreeData* node) {
    std::vector<std::string> names;
    // Passing null asks for the first child, and passing a child asks for the one after it; null
    // comes back at the end. The names therefore come out in sibling order, without grandchildren.
    for (ov_TreeData* c = node->nextChild(nullptr); c; c = node->nextChild(c)) {
        names.push_back(c->getName());
    }
    return names;
}

std::vector<const ov_TreeData*> AllNodes(const ov_Tree& tree) {
    std::vector<const ov_TreeData*> nodes;
    // Uses the same null-to-start protocol, but over the whole tree and in creation order. The
    // vector is a snapshot, and its pointers go stale once nodes are deleted.
    for (ov_TreeData* n = tree.nextNode(nullptr); n; n = tree.nextNode(n)) nodes.push_back(n);
    return nodes;
}

// Recomputes depth and maxDepth from scratch and compares them, together
// with the links, to what the tree keeps.
void ExpectTreeConsistent(const ov_Tree& tree) {
    const std::vector<const ov_TreeData*> nodes = AllNodes(tree);
    // A failed ASSERT returns from this helper only, and the calling test carries on. It guards
    // the front() call and the root checks below.
    ASSERT_EQ(static_cast<int>(nodes.size()), tree.getNodeCount());
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes.front(), tree.getRoot());
    EXPECT_EQ(tree.getRoot()->getDepth(), 0);
    EXPECT_EQ(tree.getRoot()->getParent(), nullptr);
    size_t reachable = 0;
    for (const ov_TreeData* n : nodes) {
        EXPECT_TRUE(tree.contains(n));
        EXPECT_EQ(n->getTree(), &tree);
        if (n->getParent()) {
            EXPECT_EQ(n->getDepth(), n->getParent()->getDepth() + 1);
        }
        int count = 0;
        // A leaf's maximum is its own depth, so the search starts there. Comparing with the
        // children's stored maxima is enough, because each of those is itself checked when the
        // loop reaches that child.
        int deepest = n->getDepth();
        // Null to begin with, because the first child must report no previous sibling.
        const ov_TreeData* prev = nullptr;
        for (ov_TreeData* c = n->nextChild(nullptr); c; c = n->nextChild(c)) {
            EXPECT_EQ(c->getParent(), n);
            EXPECT_EQ(c->previousSibling(), prev);
            EXPECT_EQ(c->getSiblingIndex(), count);
            deepest = std::max(deepest, c->getMaxDepth());
            prev = c;
            ++count;
        }
        EXPECT_EQ(count, n->getChildCount());
        EXPECT_EQ(n->getMaxDepth(), deepest) << n->getName();
        reachable += static_cast<size_t>(count);
    }
    EXPECT_EQ(reachable + 1, nodes.size());  // every node but the root is someone's child
}

}  // namespace

TEST(Tree, DepthBookkeepingOnGrowAndDelete) {
    ov_Tree tree("top");
    EXPECT_EQ(tree.getNodeCount(), 1);
    EXPECT_EQ(tree.getRoot()->getName(), "top");
    EXPECT_EQ(tree.getRoot()->getDepth(), 0);
    EXPECT_EQ(tree.getRoot()->getMaxDepth(), 0);

    ov_TreeData* a = tree.makeChild(tree.getRoot(), "a");
    ov_TreeData* b = tree.makeChild(a, "b");
    // Depth counts from the root at 0. getMaxDepth is also measured from the root and not from the
    // node itself, so a at depth 1 with one child gives 2.
    EXPECT_EQ(b->getDepth(), 2);
    EXPECT_EQ(tree.getRoot()->getMaxDepth(), 2);
    EXPECT_EQ(a->getMaxDepth(), 2);

    // Deleting a takes b with it, which is why the name lookup fails and the count falls from 3 to
    // 1.
    EXPECT_TRUE(tree.deleteNode(a));
    EXPECT_EQ(tree.getRoot()->getMaxDepth(), 0);
    EXPECT_EQ(tree.findByName("b"), nullptr);
    EXPECT_EQ(tree.getNodeCount(), 1);
    // Both pointers are stale now; the tree refuses them without touching them.
    EXPECT_FALSE(tree.contains(a));
    EXPECT_FALSE(tree.deleteNode(b));
    EXPECT_EQ(tree.makeChild(b, "c"), nullptr);
    // The root cannot be deleted, so a tree keeps at least one node.
    EXPECT_FALSE(tree.deleteNode(tree.getRoot()));
    EXPECT_FALSE(tree.contains(nullptr));
}

TEST(Tree, MaxDepthFollowsTheDeepestRemainingBranch) {
    ov_Tree tree("r");
    ov_TreeData* a = tree.makeChild(tree.getRoot(), "a");
    ov_TreeData* a1 = tree.makeChild(a, "a1");
    ov_TreeData* a2 = tree.makeChild(a1, "a2");
    ov_TreeData* b = tree.makeChild(tree.getRoot(), "b");
    ov_TreeData* b1 = tree.makeChild(b, "b1");
    EXPECT_EQ(tree.getRoot()->getMaxDepth(), 3);
    // With a2 gone, a1 and b1 are both at depth 2, so the root's maximum drops by one level and no
    // further.
    EXPECT_TRUE(tree.deleteNode(a2));
    EXPECT_EQ(tree.getRoot()->getMaxDepth(), 2);
    EXPECT_EQ(a->getMaxDepth(), 2);
    // The new parent comes first, then the node to move. b1 is at depth 2, so a lands at 3 and a1
    // at 4, and the new maximum has to travel up through b to the root.
    EXPECT_TRUE(tree.moveNode(b1, a));  // a's subtree now hangs three deep
    EXPECT_EQ(a->getDepth(), 3);
    EXPECT_EQ(a1->getDepth(), 4);
    EXPECT_EQ(tree.getRoot()->getMaxDepth(), 4);
    EXPECT_EQ(b->getMaxDepth(), 4);
    // b now holds b1, a and a1, so this one call leaves only the root.
    EXPECT_TRUE(tree.deleteNode(b));
    EXPECT_EQ(tree.getRoot()->getMaxDepth(), 0);
    ExpectTreeConsistent(tree);
}

TEST(Tree, MoveNodeRefusesCyclesAndForeignNodes) {
    ov_Tree tree("r");
    ov_Tree other("o");
    ov_TreeData* a = tree.makeChild(tree.getRoot(), "a");
    ov_TreeData* b = tree.makeChild(a, "b");
    ov_TreeData* c = tree.makeChild(b, "c");
    EXPECT_FALSE(tree.moveNode(b, a));  // a is b's parent
    EXPECT_FALSE(tree.moveNode(c, a));  // a is c's ancestor
    EXPECT_FALSE(tree.moveNode(a, a));
    // The root is an ancestor of the other nodes, so moving it below one of them would also close
    // a loop.
    EXPECT_FALSE(tree.moveNode(b, tree.getRoot()));
    // A node of another tree is refused both as the new parent and as the node to move.
    EXPECT_FALSE(tree.moveNode(other.getRoot(), b));
    EXPECT_FALSE(tree.moveNode(b, other.getRoot()));
    // The refused calls must leave the links and depths as they were.
    EXPECT_EQ(b->getParent(), a);
    ExpectTreeConsistent(tree);

    // Moving to an ancestor that is not the direct parent is allowed. b brings c along, so both
    // rise one level, and a becomes a leaf whose maximum shrinks from 3 to its own depth of 1.
    EXPECT_TRUE(tree.moveNode(tree.getRoot(), b));
    EXPECT_EQ(b->getDepth(), 1);
    EXPECT_EQ(c->getDepth(), 2);
    EXPECT_EQ(a->getMaxDepth(), 1);
    EXPECT_EQ(ChildNames(tree.getRoot()), (std::vector<std::string>{"a", "b"}));
    // Moving under the same parent makes it the last child.
    EXPECT_TRUE(tree.moveNode(tree.getRoot(), a));
    EXPECT_EQ(ChildNames(tree.getRoot()), (std::vector<std::string>{"b", "a"}));
    ExpectTreeConsistent(tree);
}

TEST(Tree, ReorderingAmongSiblings) {
    struct Row {
        const char* name;
        bool front;
        // Number of places to move. A negative count goes all the way to that end, and a count
        // that is too large stops there. The huge row uses the largest 32-bit int, where adding
        // the index 2 would overflow.
        int n;
        // Position of the child to move among c0 to c4. In "back 3 of first", c0 passes c1, c2 and
        // c3 and ends up before c4.
        int index;
        std::vector<std::string> expected;
    } rows[] = {
        {"front 1 of third", true, 1, 2, {"c0", "c2", "c1", "c3", "c4"}},
        {"front 2 of last", true, 2, 4, {"c0", "c1", "c4", "c2", "c3"}},
        {"front past the front", true, 9, 3, {"c3", "c0", "c1", "c2", "c4"}},
        {"front negative", true, -1, 4, {"c4", "c0", "c1", "c2", "c3"}},
        {"front 0", true, 0, 2, {"c0", "c1", "c2", "c3", "c4"}},
        {"front of the first", true, 1, 0, {"c0", "c1", "c2", "c3", "c4"}},
        {"back negative of first", false, -1, 0, {"c1", "c2", "c3", "c4", "c0"}},
        {"back 1 of second", false, 1, 1, {"c0", "c2", "c1", "c3", "c4"}},
        {"back 3 of first", false, 3, 0, {"c1", "c2", "c3", "c0", "c4"}},
        {"back past the back", false, 3, 2, {"c0", "c1", "c3", "c4", "c2"}},
        {"back huge", false, 2147483647, 2, {"c0", "c1", "c3", "c4", "c2"}},
        {"back of the last", false, 1, 4, {"c0", "c1", "c2", "c3", "c4"}},
        {"back 0", false, 0, 1, {"c0", "c1", "c2", "c3", "c4"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ov_Tree tree("r");
        std::vector<ov_TreeData*> kids;
        for (int i = 0; i < 5; ++i)
            kids.push_back(tree.makeChild(tree.getRoot(), "c" + std::to_string(i)));
        // Gives one sibling a subtree, so the consistency check also covers depths below a
        // reordered child. It does not show up in the expected names, which list the root's
        // children only.
        tree.makeChild(kids[1], "grandchild");
        // Success is expected even when nothing moves, as with a count of 0 or a child already at
        // that end.
        EXPECT_TRUE(r.front ? tree.moveTowardsFront(r.n, kids[static_cast<size_t>(r.index)])
                            : tree.moveTowardsBack(r.n, kids[static_cast<size_t>(r.index)]));
        EXPECT_EQ(ChildNames(tree.getRoot()), r.expected);
        ExpectTreeConsistent(tree);
    }
    ov_Tree tree("r");
    // The root has no siblings to move among, and null is no node, so both calls report failure.
    EXPECT_FALSE(tree.moveTowardsFront(1, tree.getRoot()));
    EXPECT_FALSE(tree.moveTowardsBack(1, nullptr));
}

TEST(Tree, SiblingNavigation) {
    ov_Tree tree("r");
    ov_TreeData* a = tree.makeChild(tree.getRoot(), "a");
    ov_TreeData* b = tree.makeChild(tree.getRoot(), "b");
    ov_TreeData* c = tree.makeChild(tree.getRoot(), "c");
    ov_TreeData* a1 = tree.makeChild(a, "a1");
    EXPECT_EQ(a->nextSibling(), b);
    EXPECT_EQ(c->nextSibling(), nullptr);
    EXPECT_EQ(a->previousSibling(), nullptr);
    EXPECT_EQ(c->previousSibling(), b);
    EXPECT_EQ(tree.getRoot()->nextSibling(), nullptr);
    // Without siblings the root still has an index, 0, the same as a first child.
    EXPECT_EQ(tree.getRoot()->getSiblingIndex(), 0);
    EXPECT_EQ(c->getSiblingIndex(), 2);
    EXPECT_EQ(tree.getRoot()->nextChild(nullptr), a);
    EXPECT_EQ(tree.getRoot()->nextChild(c), nullptr);
    EXPECT_EQ(tree.getRoot()->nextChild(a1), nullptr);  // not a child of the root
    EXPECT_EQ(a1->nextChild(nullptr), nullptr);
    // Names need not be unique; findByName gives the first created.
    ov_TreeData* dup = tree.makeChild(c, "a");
    EXPECT_EQ(tree.findByName("a"), a);
    EXPECT_TRUE(tree.deleteNode(a));
    // The lookup has to move on to the next node of that name once the first is gone.
    EXPECT_EQ(tree.findByName("a"), dup);
    // Creation order, not tree order.
    std::vector<std::string> order;
    for (const ov_TreeData* n : AllNodes(tree)) order.push_back(n->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"r", "b", "c", "a"}));
    EXPECT_EQ(tree.nextNode(dup), nullptr);
}

TEST(Tree, PayloadOwnership) {
    int destroyed = 0;
    // Lives on the stack, so a tree that deleted it would be in error. Its own destructor runs
    // after the final check and is not part of the expected count; destroyed is declared first so
    // that it still exists then.
    Counted shared(&destroyed);
    {
        ov_Tree tree("r");
        ov_TreeData* a = tree.makeChild(tree.getRoot(), "a");
        ov_TreeData* b = tree.makeChild(a, "b");
        ov_TreeData* c = tree.makeChild(tree.getRoot(), "c");
        a->setObject(new Counted(&destroyed), true);
        b->setObject(new Counted(&destroyed), true);
        c->setObject(&shared, false);
        EXPECT_TRUE(a->ownsObject());
        EXPECT_FALSE(c->ownsObject());

        // Replacing an owned payload deletes it.
        ov_TreeData* d = tree.makeChild(tree.getRoot(), "d");
        d->setObject(new Counted(&destroyed), true);
        d->setObject(new Counted(&destroyed), true);
        EXPECT_EQ(destroyed, 1);
        // Copies share the payload without owning it.
        ov_TreeData* copy = tree.copyNode(tree.getRoot(), a);
        EXPECT_EQ(copy->getObject(), a->getObject());
        EXPECT_FALSE(copy->ownsObject());
        // a still uses the payload here. If deleting the copy freed it, a would be left with a
        // dangling pointer and would delete it a second time later.
        EXPECT_TRUE(tree.deleteNode(copy));
        EXPECT_EQ(destroyed, 1);

        EXPECT_TRUE(tree.deleteNode(a));  // a and b own theirs
        EXPECT_EQ(destroyed, 3);
        // Clearing destroys the old nodes, adding d's second payload to the count, and starts
        // again with a single root of the given name.
        tree.clear("again");  // d owns one, c does not
        EXPECT_EQ(destroyed, 4);
        EXPECT_EQ(tree.getNodeCount(), 1);
        EXPECT_EQ(tree.getRoot()->getName(), "again");
        EXPECT_FALSE(tree.contains(c));
        tree.makeChild(tree.getRoot(), "e")->setObject(new Counted(&destroyed), true);
    }
    EXPECT_EQ(destroyed, 5);  // the tree's destructor
}

TEST(Tree, CopySubtreeKeepsOrderNamesAndPayloads) {
    // Declared before the tree because x's payload is deleted only when the tree goes out of
    // scope, and that still writes to this counter.
    int destroyed = 0;
    ov_Tree tree("r");
    ov_TreeData* a = tree.makeChild(tree.getRoot(), "a");
    ov_TreeData* x = tree.makeChild(a, "x");
    tree.makeChild(x, "x1");
    tree.makeChild(a, "y");
    tree.makeChild(a, "z");
    x->setObject(new Counted(&destroyed), true);

    ov_TreeData* target = tree.makeChild(tree.getRoot(), "target");
    // The destination parent comes first, then the top of the subtree to copy.
    ov_TreeData* copy = tree.copySubtree(target, a);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "a");
    EXPECT_EQ(copy->getParent(), target);
    EXPECT_EQ(ChildNames(copy), (std::vector<std::string>{"x", "y", "z"}));
    const ov_TreeData* xCopy = copy->nextChild(nullptr);
    EXPECT_EQ(ChildNames(xCopy), (std::vector<std::string>{"x1"}));
    EXPECT_EQ(xCopy->getObject(), x->getObject());
    EXPECT_FALSE(xCopy->ownsObject());
    // x1 sits at depth 3 in the original. target is at depth 1, so the copy of a is at 2, its x at
    // 3 and its x1 at 4.
    EXPECT_EQ(tree.getRoot()->getMaxDepth(), 4);
    ExpectTreeConsistent(tree);

    // Into its own subtree: copies what was there before the call, once.
    const int before = tree.getNodeCount();
    // The destination x lies inside the source a, so a copy that kept following the children it
    // was adding would not end. Exactly five nodes are expected: a, x, x1, y and z.
    ov_TreeData* inner = tree.copySubtree(x, a);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(tree.getNodeCount(), before + 5);
    ExpectTreeConsistent(tree);

    // From another tree, and the refusals.
    ov_Tree other("o");
    EXPECT_NE(other.copySubtree(other.getRoot(), a), nullptr);
    // The source now has ten nodes, its first five and the five just copied under x; the root of
    // the receiving tree makes 11.
    EXPECT_EQ(other.getNodeCount(), 11);  // a with both copies below it
    // The destination must belong to the tree that is called, while the source may come from
    // another one, as the call above shows.
    EXPECT_EQ(tree.copySubtree(other.getRoot(), a), nullptr);
    EXPECT_EQ(tree.copySubtree(target, nullptr), nullptr);
    EXPECT_EQ(tree.copyNode(target, nullptr), nullptr);
    ExpectTreeConsistent(other);
}

TEST(Tree, PrintWritesOneLinePerNodeInTreeOrder) {
    ov_Tree tree("root");
    ov_TreeData* a = tree.makeChild(tree.getRoot(), "a");
    tree.makeChild(a, "a1");
    tree.makeChild(tree.getRoot(), "b");
    ov_test::ErrorCapture capture;
    tree.Print();
    // Each line is indented by one tab per level and holds the name and the maximum depth, not the
    // node's own depth: the root prints 2 because a1 is two levels down. Children follow their
    // parent before its next sibling.
    EXPECT_EQ(capture.text(), "(root, 2)\n\t(a, 2)\n\t\t(a1, 2)\n\t(b, 1)\n");
}

// A derived tree decides the node type for every node it makes after
// construction.
TEST(Tree, CreateNodeCanBeOverridden) {
    struct TaggedNode : ov_TreeData {
        using ov_TreeData::ov_TreeData;
    };
    struct TaggedTree : ov_Tree {
        // While the base constructor runs, virtual calls do not reach this class, so the first
        // root is not made by the override below.
        TaggedTree() : ov_Tree("r") {}
        ov_TreeData* createNode(ov_Tree* t, const std::string& name, ov_TreeData* parent) override {
            ++made;
            return new TaggedNode(t, name, parent);
        }
        int made = 0;
    } tree;
    ov_TreeData* a = tree.makeChild(tree.getRoot(), "a");
    tree.makeChild(a, "b");
    tree.copySubtree(tree.getRoot(), a);
    // Counts a, b and their two copies; the root from construction is missing.
    EXPECT_EQ(tree.made, 4);
    EXPECT_NE(dynamic_cast<TaggedNode*>(a), nullptr);
    tree.clear("fresh");
    // clear builds its new root through the factory, and by now the override is in effect, so the
    // root is a TaggedNode too.
    EXPECT_EQ(tree.made, 5);
    EXPECT_NE(dynamic_cast<TaggedNode*>(tree.getRoot()), nullptr);
}

// Random edits against a from-scratch recomputation of every depth.
TEST(Tree, RandomEditsKeepDepthsAndLinksConsistent) {
    // The fixed seed makes a failure repeatable with the same toolchain. Another standard library
    // may map the same numbers to different edits, since the distributions are not specified
    // exactly.
    std::mt19937 rng(12345);
    ov_Tree tree("r");
    // Mirrors the nodes of the tree. It must hold no deleted node, and it keeps at least the root,
    // because pick would wrap around on an empty vector.
    std::vector<ov_TreeData*> live{tree.getRoot()};
    auto pick = [&]() {
        return live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng)];
    };
    // Rebuilds the mirror from the tree after edits that add or remove whole subtrees.
    auto refresh = [&]() {
        live.clear();
        for (ov_TreeData* n = tree.nextNode(nullptr); n; n = tree.nextNode(n)) live.push_back(n);
    };
    for (int step = 0; step < 600; ++step) {
        const int op = std::uniform_int_distribution<int>(0, 9)(rng);
        // Four in ten steps add a node, and a tree of fewer than four nodes is made to grow so
        // that the other edits have something to work on.
        if (op <= 3 || live.size() < 4) {
            live.push_back(tree.makeChild(pick(), "n" + std::to_string(step)));
        } else if (op <= 5) {
            // The result is ignored because a random pair may well be illegal.
            tree.moveNode(pick(), pick());  // cycles are refused, and checked below
        } else if (op == 6) {
            // A refused delete, as for the root, changes nothing, so the mirror stays valid. A
            // successful one may remove many nodes, and their pointers must go before the next
            // pick.
            if (tree.deleteNode(pick())) refresh();
        } else if (op == 7) {
            tree.moveTowardsFront(std::uniform_int_distribution<int>(-2, 3)(rng), pick());
        } else if (op == 8) {
            tree.moveTowardsBack(std::uniform_int_distribution<int>(-2, 3)(rng), pick());
        } else if (tree.getNodeCount() < 200) {
            // Copying the root's subtree doubles the tree, so copies are made only below 200
            // nodes; above that the step does nothing.
            tree.copySubtree(pick(), pick());
            refresh();
        }
        // The full check visits the whole tree, so it runs on every twentieth step.
        if (step % 20 == 0) {
            SCOPED_TRACE(step);
            ExpectTreeConsistent(tree);
            // Stops at the first broken state, since further edits would only bury the cause under
            // more failures.
            if (HasFailure()) return;
        }
    }
    // The last check in the loop is at step 580, so this one covers the 19 edits after it.
    ExpectTreeConsistent(tree);
}
