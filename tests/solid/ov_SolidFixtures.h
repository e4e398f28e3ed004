#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "solid/ov_DataBase.h"
#include "support/ov_ErrorCapture.h"

// Builds faces (1-based vertex numbers, counter-clockwise seen from outside)
// into a database by hand: faces naming a vertex pair share its edge, the
// first naming creating it with the left half running from the first vertex.
// With closeBoundary the halves no face took are chained into loopless
// boundary cycles; without, they keep no links (an open fan at the rim).
inline void buildFaces(ov_DataBase& db, const std::vector<ov_Vector>& positions,
                       const std::vector<std::vector<int>>& faces, bool closeBoundary = true) {
    std::vector<ov_Vertex*> v;
    for (const ov_Vector& p : positions) {
        ov_Vertex* vertex = db.GetNewVertex();
        vertex->setPosition(p);
        v.push_back(vertex);
    }
    std::map<std::pair<int, int>, ov_Half*> halfOf;
    auto half = [&](int i, int j) {
        auto found = halfOf.find({i, j});
        if (found != halfOf.end()) return found->second;
        ov_Edge* e = db.GetNewEdge();
        ov_Half* a = db.GetNewHalf();
        ov_Half* b = db.GetNewHalf();
        a->setVertex(v[static_cast<size_t>(i - 1)]);
        b->setVertex(v[static_cast<size_t>(j - 1)]);
        a->setEdge(e);
        b->setEdge(e);
        e->setLeftHalf(a);
        e->setRightHalf(b);
        if (!v[static_cast<size_t>(i - 1)]->getOneHalf())
            v[static_cast<size_t>(i - 1)]->setOneHalf(a);
        if (!v[static_cast<size_t>(j - 1)]->getOneHalf())
            v[static_cast<size_t>(j - 1)]->setOneHalf(b);
        halfOf[{i, j}] = a;
        halfOf[{j, i}] = b;
        return a;
    };
    for (const std::vector<int>& f : faces) {
        ov_Loop* loop = db.GetNewLoop();
        std::vector<ov_Half*> hs;
        for (size_t k = 0; k < f.size(); ++k) hs.push_back(half(f[k], f[(k + 1) % f.size()]));
        for (size_t k = 0; k < hs.size(); ++k) {
            hs[k]->setNext(hs[(k + 1) % hs.size()]);
            hs[k]->setPrev(hs[(k + hs.size() - 1) % hs.size()]);
            hs[k]->setLoop(loop);
        }
        loop->setOneHalf(hs[0]);
    }
    if (!closeBoundary) return;
    for (ov_Half* q = db.getNextH(nullptr); q; q = db.getNextH(q)) {
        if (q->getLoop() || q->getNext()) continue;
        ov_Half* h = q;
        while (!h->getNext()) {
            ov_Vertex* end = h->getMate()->getVertex();
            ov_Half* r = nullptr;
            for (ov_Half* c = db.getNextH(nullptr); c; c = db.getNextH(c))
                if (!c->getLoop() && !c->getPrev() && c->getVertex() == end) r = c;
            ASSERT_NE(r, nullptr);
            h->setNext(r);
            r->setPrev(h);
            h = r;
        }
    }
}

// A 2 x 2 x 2 box around the origin: 8 vertices, 12 edges, 24 halves, 6 loops.
inline void buildBox(ov_DataBase& db) {
    std::vector<ov_Vector> p = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    std::vector<std::vector<int>> f = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                       {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    buildFaces(db, p, f);
}

// Two unit squares side by side in z = 0 (vertices 1 2 3 along y = 0, 4 5 6
// along y = 1): 6 vertices, 7 edges, 14 halves, 2 loops, one boundary cycle.
inline void buildStrip(ov_DataBase& db, bool closeBoundary = true) {
    std::vector<ov_Vector> p = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    buildFaces(db, p, {{1, 2, 5, 4}, {2, 3, 6, 5}}, closeBoundary);
}

// One loop through the given points (and the opposite halves as a loopless cycle).
inline ov_Loop* buildPolygon(ov_DataBase& db, const std::vector<ov_Vector>& points) {
    std::vector<int> face;
    for (size_t i = 0; i < points.size(); ++i) face.push_back(static_cast<int>(i) + 1);
    buildFaces(db, points, {face});
    return db.getLData(1);
}
