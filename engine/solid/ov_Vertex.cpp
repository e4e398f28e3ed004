/*
 * Holds a vertex's position, its link into the half-edge structure and a normal computed on
 * demand. getNormal runs computeNormal, which averages the normals of the surrounding loops and
 * records the outcome in two flags. Either flag blocks another attempt, so after a change nearby
 * refreshNormal must clear them before a new normal can appear.
 */
#include "solid/ov_Vertex.h"

#include "base/ov_Error.h"
#include "solid/ov_Half.h"
#include "solid/ov_Loop.h"
#include "solid/ov_WalkGuard.h"

namespace {
int idOf(const ov_Topology* t) {
    return t ? t->getID() : -1;
}
}  // namespace

ov_Vertex::ov_Vertex() {
    setType(TOPO_VERTEX);
}

void ov_Vertex::initialize(int newID) {
    ov_Topology::initialize(newID, TOPO_VERTEX);
    discardNormal();
    oneHalf = nullptr;
    drawSize = -1.0;
}

void ov_Vertex::discardNormal() {
    normal.reset();
    normalValid = normalFailed = false;
}

void ov_Vertex::copyNormal(const ov_Vertex& other) {
    // The value is copied into this vertex's own storage, so the two normals stay independent
    // afterwards.
    if (other.normal) {
        ownNormal() = *other.normal;
    } else {
        normal.reset();
    }
    normalValid = other.normalValid;
    normalFailed = other.normalFailed;
}

ov_Vector& ov_Vertex::ownNormal() {
    if (!normal) normal = std::make_unique<ov_Vector>();
    return *normal;
}

ov_Half* ov_Vertex::setOneHalf(ov_Half* h) {
    ov_Half* old = oneHalf;
    oneHalf = h;
    return old;
}

void ov_Vertex::setNormal(const ov_Vector& n) {
    ov_Vector& stored = ownNormal();
    stored = n;
    normalValid = stored.normalize();
    normalFailed = !normalValid;
}

ov_Vector ov_Vertex::getNormal() {
    // A failing computeNormal allocates nothing, so this default is what makes the dereference
    // below valid.
    if (!normal) ownNormal().set(0.0, 0.0, 1.0);
    computeNormal();
    return *normal;
}

void ov_Vertex::failNormal(bool storeDefault) {
    normalFailed = true;
    if (storeDefault && normal) normal->set(0.0, 0.0, 1.0);
}

void ov_Vertex::computeNormal() {
    if (normalValid || normalFailed) return;
    if (!oneHalf) {
        failNormal(true);
        return;
    }
    ov_Vector sum;
    int loops = 0;
    ov_WalkGuard<ov_Half> guard;
    const ov_Half* h = oneHalf;
    do {
        if (ov_Loop* loop = h->getLoop()) {
            const ov_Vector* n = loop->getNormal();
            if (!n) {
                failNormal(true);
                return;
            }
            // Each half's loop adds its normal with equal weight, whatever its size or angle: (0,
            // 0, 1) and (1, 0, 0) give about (0.707, 0, 0.707).
            sum += *n;
            ++loops;
        }
        const ov_Half* mate = h->getMate();
        // An open fan (or a broken link) has no way round the vertex.
        if (!mate || !mate->getNext()) {
            // Unlike failNormal(true), this keeps an earlier stored normal, which getNormal then
            // returns although the flag says failed.
            normalFailed = true;
            return;
        }
        h = mate->getNext();
        if (h != oneHalf && !guard.step(h)) {
            normalFailed = true;
            return;
        }
    } while (h != oneHalf);
    if (loops == 0) {
        failNormal(true);
        return;
    }
    // Opposite normals can cancel to a zero sum, which has no direction.
    if (!sum.normalize()) {
        normalFailed = true;
        return;
    }
    ownNormal() = sum;
    normalValid = true;
    normalFailed = false;
}

void ov_Vertex::Print() const {
    ov_Printf("Vertex[%d] = {", getID());
    ov_Printf("\tpos = (%g, %g, %g)", position.x, position.y, position.z);
    if (normalValid && normal) {
        ov_Printf("\tnorm = (%g, %g, %g)", normal->x, normal->y, normal->z);
    } else {
        ov_Printf("\tnorm = (NULL)");
    }
    if (oneHalf) {
        ov_Printf("\tpH = %d", oneHalf->getID());
    } else {
        ov_Printf("\toneH = NULL");
    }
    ov_ReportMessage("}");
}

bool ov_Vertex::Check() const {
    // A vertex without a one half passes, as an isolated vertex is allowed.
    if (oneHalf && oneHalf->getVertex() != this) {
        ov_ReportError("ov_Vertex", "Check", 1,
                       ov_FormatString("Vertex[%d] ... Half[%d] ERROR", getID(), oneHalf->getID()));
        return false;
    }
    return true;
}

bool ov_Vertex::isEqual(const ov_Vertex& other) const {
    if (this == &other) return true;
    if (getID() != other.getID()) return false;
    if (getID() == -1) return true;
    // Halves are compared by ID rather than by pointer, so vertices from two databases can be
    // equal.
    return position == other.position && idOf(oneHalf) == idOf(other.oneHalf);
}
