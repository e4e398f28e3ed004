/*
 * Implements one solid's element storage as four pairs of an identifier administrator and an
 * element store, one pair per kind. File-local templates hold the shared logic, and the public
 * methods choose the pair to run it on. The element with identifier id sits at index id - 1, and
 * the administrator decides whether that identifier is in use. Creating asks the administrator
 * first and then fills the place in the store; deleting frees the identifier and then resets the
 * object. Links between elements are raw pointers, so shrinking has to clear some of them and
 * copying has to translate them.
 */
#include "solid/ov_DataBase.h"

#include <algorithm>
#include <unordered_set>

#include "base/ov_Error.h"

namespace {

template <class T>
T* place(ov_ElementStore<T>& store, int id) {
    // Running out of identifiers ends here as null. Without the test, an id of 0 would wrap to a
    // huge index in the unsigned subtraction.
    if (id < 1) return nullptr;
    const size_t index = static_cast<size_t>(id) - 1;
    // The store is as long as the highest identifier issued, so a new
    // identifier is at most one past its end.
    while (store.size() <= index) store.append();
    // Identifier 5 lands at index 4, whether the object there was just appended or kept from an
    // earlier deletion.
    T* element = store[index];
    element->initialize(id);
    return element;
}

template <class T>
T* getNew(ov_IDAdmin& admin, ov_ElementStore<T>& store) {
    return place(store, admin.GetNewID());
}

template <class T>
T* getNewWithID(ov_IDAdmin& admin, ov_ElementStore<T>& store, int id) {
    // The administrator refuses an identifier that is in use or was not issued before, so a live
    // element is not initialized a second time.
    if (!admin.CreateID(id)) return nullptr;
    return place(store, id);
}

template <class T>
bool erase(ov_IDAdmin& admin, ov_ElementStore<T>& store, int id) {
    // A free or unknown identifier is refused before the store is indexed. The object is reset but
    // not removed, which keeps the addresses of the others and the id - 1 rule intact. Links that
    // other elements hold to this one are not searched for, so the caller has to unhook them.
    if (!admin.EraseID(id)) return false;
    store[static_cast<size_t>(id) - 1]->reset();
    return true;
}

template <class T>
T* lookup(const ov_IDAdmin& admin, const ov_ElementStore<T>& store, int id) {
    // The size test covers an identifier that the administrator knows but the store has no place
    // for.
    if (!admin.ExistID(id) || static_cast<size_t>(id) > store.size()) return nullptr;
    return store[static_cast<size_t>(id) - 1];
}

template <class T>
bool exists(const ov_IDAdmin& admin, const ov_ElementStore<T>& store, const T* element) {
    // The address is compared as well as the ID, because an element of another database can carry
    // the same number.
    return element && lookup(admin, store, element->getID()) == element;
}

template <class T>
T* nextOf(const ov_IDAdmin& admin, const ov_ElementStore<T>& store, const T* element) {
    // A free element has no place in the order; answering the first element
    // would restart a walk that deletes as it goes.
    if (element && element->getID() < 1) return nullptr;
    // Null asks for the successor of 0, which is the lowest identifier in use. With 1, 3 and 4 in
    // use, the walk goes from 1 straight to 3.
    return lookup(admin, store, admin.GetNext(element ? element->getID() : 0));
}

template <class T>
T* lastOf(const ov_IDAdmin& admin, const ov_ElementStore<T>& store) {
    return lookup(admin, store, admin.GetMaxID());
}

// The element of this database with the identifier of a foreign one.
template <class T>
T* translate(const ov_IDAdmin& admin, const ov_ElementStore<T>& store, const T* foreign) {
    // When the identifier is not in use here the link becomes null instead of pointing into the
    // foreign database.
    return foreign ? lookup(admin, store, foreign->getID()) : nullptr;
}

// Shrinks or grows the store; the addresses of removed objects are collected.
template <class T>
void resizeStore(ov_ElementStore<T>& store, size_t n, std::unordered_set<const void*>& removed) {
    while (store.size() > n) {
        // The address is noted before the object goes away; later it is only compared, not
        // followed.
        removed.insert(store[store.size() - 1]);
        store.removeLast();
    }
    while (store.size() < n) store.append()->initialize(-1);
}

template <class T>
bool compareKind(const ov_IDAdmin& adminA, const ov_ElementStore<T>& a, const ov_IDAdmin& adminB,
                 const ov_ElementStore<T>& b) {
    // The template argument is spelled out because nullptr gives the compiler nothing to deduce T
    // from.
    const T* x = nextOf<T>(adminA, a, nullptr);
    const T* y = nextOf<T>(adminB, b, nullptr);
    while (x && y) {
        if (!x->isEqual(*y)) return false;
        x = nextOf(adminA, a, x);
        y = nextOf(adminB, b, y);
    }
    // Both walks must end together, so three elements against four differ even if the first three
    // match. Elements are paired by their position in the order; whether their data agree is left
    // to isEqual.
    return !x && !y;
}

template <class T>
bool printKind(const ov_IDAdmin& admin, const ov_ElementStore<T>& store, int id,
               const char* function, const char* message) {
    if (id == -1) {
        // The walk covers the whole store, so the free objects in it have to be skipped by their
        // ID of -1.
        for (const T* element : store.pointers())
            if (element->getID() != -1) element->Print();
        return true;
    }
    if (const T* element = lookup(admin, store, id)) {
        element->Print();
        return true;
    }
    ov_ReportError("ov_DataBase", function, 1, message);
    return false;
}

template <class T>
bool checkKind(const ov_IDAdmin& admin, const ov_ElementStore<T>& store, int id,
               const char* function, const char* message) {
    if (id == -1) {
        // The result is gathered without an early return, so one failure does not hide the
        // elements behind it. A kind without live elements passes.
        bool ok = true;
        for (const T* element : store.pointers())
            if (element->getID() != -1 && !element->Check()) ok = false;
        return ok;
    }
    if (const T* element = lookup(admin, store, id)) return element->Check();
    ov_ReportError("ov_DataBase", function, 1, message);
    return false;
}

template <class P>
void scrub(P*& link, const std::unordered_set<const void*>& removed) {
    // Works on the caller's pointer variable, so the caller must write the result back into the
    // element.
    if (link && removed.count(link)) link = nullptr;
}

}  // namespace

ov_DataBase::ov_DataBase() : vAdmin(1), hAdmin(1), eAdmin(1), lAdmin(1) {}

ov_DataBase::~ov_DataBase() {
    AllClear();
}

void ov_DataBase::AllClear() {
    // Administrators and stores restart together. Numbering begins at 1 again, as in the
    // constructor, and matches stores that begin at index 0.
    vAdmin.clear(1);
    hAdmin.clear(1);
    eAdmin.clear(1);
    lAdmin.clear(1);
    vertices.clear();
    halves.clear();
    edges.clear();
    loops.clear();
}

ov_Vertex* ov_DataBase::GetNewVertex() {
    return getNew(vAdmin, vertices);
}
ov_Half* ov_DataBase::GetNewHalf() {
    return getNew(hAdmin, halves);
}
ov_Edge* ov_DataBase::GetNewEdge() {
    return getNew(eAdmin, edges);
}
ov_Loop* ov_DataBase::GetNewLoop() {
    return getNew(lAdmin, loops);
}

ov_Vertex* ov_DataBase::GetNewVertex(int id) {
    return getNewWithID(vAdmin, vertices, id);
}
ov_Half* ov_DataBase::GetNewHalf(int id) {
    return getNewWithID(hAdmin, halves, id);
}
ov_Edge* ov_DataBase::GetNewEdge(int id) {
    return getNewWithID(eAdmin, edges, id);
}
ov_Loop* ov_DataBase::GetNewLoop(int id) {
    return getNewWithID(lAdmin, loops, id);
}

void ov_DataBase::Reserve(int vertexCount, int halfCount, int edgeCount, int loopCount) {
    // A negative count is raised to 0 before the cast, since it would otherwise turn into a huge
    // unsigned size.
    vertices.reserve(static_cast<size_t>(std::max(vertexCount, 0)));
    halves.reserve(static_cast<size_t>(std::max(halfCount, 0)));
    edges.reserve(static_cast<size_t>(std::max(edgeCount, 0)));
    loops.reserve(static_cast<size_t>(std::max(loopCount, 0)));
}

bool ov_DataBase::DeleteVertex(int id) {
    return erase(vAdmin, vertices, id);
}
bool ov_DataBase::DeleteHalf(int id) {
    return erase(hAdmin, halves, id);
}
bool ov_DataBase::DeleteEdge(int id) {
    return erase(eAdmin, edges, id);
}
bool ov_DataBase::DeleteLoop(int id) {
    return erase(lAdmin, loops, id);
}

bool ov_DataBase::existVertex(const ov_Vertex* v) const {
    return exists(vAdmin, vertices, v);
}
bool ov_DataBase::existHalf(const ov_Half* h) const {
    return exists(hAdmin, halves, h);
}
bool ov_DataBase::existEdge(const ov_Edge* e) const {
    return exists(eAdmin, edges, e);
}
bool ov_DataBase::existLoop(const ov_Loop* l) const {
    return exists(lAdmin, loops, l);
}

ov_Vertex* ov_DataBase::getVData(int id) const {
    return lookup(vAdmin, vertices, id);
}
ov_Half* ov_DataBase::getHData(int id) const {
    return lookup(hAdmin, halves, id);
}
ov_Edge* ov_DataBase::getEData(int id) const {
    return lookup(eAdmin, edges, id);
}
ov_Loop* ov_DataBase::getLData(int id) const {
    return lookup(lAdmin, loops, id);
}

ov_Vertex* ov_DataBase::getNextV(const ov_Vertex* v) const {
    return nextOf(vAdmin, vertices, v);
}
ov_Half* ov_DataBase::getNextH(const ov_Half* h) const {
    return nextOf(hAdmin, halves, h);
}
ov_Edge* ov_DataBase::getNextE(const ov_Edge* e) const {
    return nextOf(eAdmin, edges, e);
}
ov_Loop* ov_DataBase::getNextL(const ov_Loop* l) const {
    return nextOf(lAdmin, loops, l);
}

ov_Vertex* ov_DataBase::getLastV() const {
    return lastOf(vAdmin, vertices);
}
ov_Half* ov_DataBase::getLastH() const {
    return lastOf(hAdmin, halves);
}
ov_Edge* ov_DataBase::getLastE() const {
    return lastOf(eAdmin, edges);
}
ov_Loop* ov_DataBase::getLastL() const {
    return lastOf(lAdmin, loops);
}

void ov_DataBase::Resize(int vertexCount, int halfCount, int edgeCount, int loopCount) {
    const size_t nv = static_cast<size_t>(std::max(vertexCount, 0));
    const size_t nh = static_cast<size_t>(std::max(halfCount, 0));
    const size_t ne = static_cast<size_t>(std::max(edgeCount, 0));
    const size_t nl = static_cast<size_t>(std::max(loopCount, 0));
    // One set serves all four kinds because only addresses are looked up in it.
    std::unordered_set<const void*> removed;
    resizeStore(vertices, nv, removed);
    resizeStore(halves, nh, removed);
    resizeStore(edges, ne, removed);
    resizeStore(loops, nl, removed);
    vAdmin.Resize(static_cast<int>(nv));
    hAdmin.Resize(static_cast<int>(nh));
    eAdmin.Resize(static_cast<int>(ne));
    lAdmin.Resize(static_cast<int>(nl));
    // Every identifier is in use now; kept free objects take theirs.
    for (size_t i = 0; i < nv; ++i)
        if (vertices[i]->getID() == -1) vertices[i]->initialize(static_cast<int>(i) + 1);
    // A free half at index 6 becomes live with ID 7, while a half already in use keeps its ID and
    // its data.
    for (size_t i = 0; i < nh; ++i)
        if (halves[i]->getID() == -1) halves[i]->initialize(static_cast<int>(i) + 1);
    for (size_t i = 0; i < ne; ++i)
        if (edges[i]->getID() == -1) edges[i]->initialize(static_cast<int>(i) + 1);
    for (size_t i = 0; i < nl; ++i)
        if (loops[i]->getID() == -1) loops[i]->initialize(static_cast<int>(i) + 1);
    // Growing alone removes nothing, so no link can dangle and the pass over the elements is
    // skipped.
    if (removed.empty()) return;
    // Links to the deleted objects would dangle; they become null.
    for (ov_Vertex* v : vertices.pointers()) {
        ov_Half* h = v->getOneHalf();
        scrub(h, removed);
        v->setOneHalf(h);
    }
    // A half can refer to objects of all four kinds, so each of its links is tested. If the edges
    // shrink from 12 to 10, halves that named edge 11 or 12 lose that link and keep those to
    // surviving elements.
    for (ov_Half* h : halves.pointers()) {
        ov_Vertex* v = h->getVertex();
        ov_Half* n = h->getNext();
        ov_Half* p = h->getPrev();
        ov_Edge* e = h->getEdge();
        ov_Loop* l = h->getLoop();
        scrub(v, removed);
        scrub(n, removed);
        scrub(p, removed);
        scrub(e, removed);
        scrub(l, removed);
        h->setVertex(v);
        h->setNext(n);
        h->setPrev(p);
        h->setEdge(e);
        h->setLoop(l);
    }
    // An edge can lose one side and keep the other, so the two links are scrubbed separately.
    for (ov_Edge* e : edges.pointers()) {
        ov_Half* a = e->getLeftHalf();
        ov_Half* b = e->getRightHalf();
        scrub(a, removed);
        scrub(b, removed);
        e->setLeftHalf(a);
        e->setRightHalf(b);
    }
    for (ov_Loop* l : loops.pointers()) {
        ov_Half* h = l->getOneHalf();
        scrub(h, removed);
        l->setOneHalf(h);
    }
}

void ov_DataBase::copy(const ov_DataBase& other) {
    // Copying onto itself would initialize each element before its data had been read.
    if (&other == this) return;
    // Same store lengths and the other's identifiers; objects whose
    // identifier is free there become free here too.
    Resize(other.getVertexStoreSize(), other.getHalfStoreSize(), other.getEdgeStoreSize(),
           other.getLoopStoreSize());
    // The order matters: the stores already have their final lengths, and the administrators must
    // match the source before the first link is translated, because translate asks them which
    // identifiers are in use. Copying them also undoes Resize's marking of every identifier as
    // used.
    vAdmin.copy(other.vAdmin);
    hAdmin.copy(other.hAdmin);
    eAdmin.copy(other.eAdmin);
    lAdmin.copy(other.lAdmin);

    for (size_t i = 0; i < vertices.size(); ++i) {
        const ov_Vertex* src = other.vertices[i];
        ov_Vertex* dst = vertices[i];
        // The object takes the source's identifier first, and -1 leaves it free with nothing more
        // to copy.
        dst->initialize(src->getID());
        if (src->getID() == -1) continue;
        dst->copyMaterial(*src);
        dst->setPosition(src->getPosition());
        dst->copyNormal(*src);
        // The half may be linked before its own data are copied below, since the lookup needs only
        // the administrator and the place in the store, and the object's address does not change
        // afterwards.
        dst->setOneHalf(translate(hAdmin, halves, src->getOneHalf()));
    }
    for (size_t i = 0; i < halves.size(); ++i) {
        const ov_Half* src = other.halves[i];
        ov_Half* dst = halves[i];
        dst->initialize(src->getID());
        if (src->getID() == -1) continue;
        dst->setVertex(translate(vAdmin, vertices, src->getVertex()));
        // If the source's half 7 is followed by its half 8, half 7 here is linked to this
        // database's half 8.
        dst->setNext(translate(hAdmin, halves, src->getNext()));
        dst->setPrev(translate(hAdmin, halves, src->getPrev()));
        dst->setEdge(translate(eAdmin, edges, src->getEdge()));
        dst->setLoop(translate(lAdmin, loops, src->getLoop()));
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        const ov_Edge* src = other.edges[i];
        ov_Edge* dst = edges[i];
        dst->initialize(src->getID());
        if (src->getID() == -1) continue;
        dst->copyMaterial(*src);
        dst->setLeftHalf(translate(hAdmin, halves, src->getLeftHalf()));
        dst->setRightHalf(translate(hAdmin, halves, src->getRightHalf()));
    }
    for (size_t i = 0; i < loops.size(); ++i) {
        const ov_Loop* src = other.loops[i];
        ov_Loop* dst = loops[i];
        dst->initialize(src->getID());
        if (src->getID() == -1) continue;
        dst->copyMaterial(*src);
        dst->setOneHalf(translate(hAdmin, halves, src->getOneHalf()));
        // The normal travels with its validity flag, so one that is out of date in the source is
        // not taken as valid here.
        dst->setNormalData(src->getNormalData(), src->isNormalValid());
    }
}

bool ov_DataBase::compare(const ov_DataBase& other) const {
    return compareKind(vAdmin, vertices, other.vAdmin, other.vertices) &&
           compareKind(hAdmin, halves, other.hAdmin, other.halves) &&
           compareKind(eAdmin, edges, other.eAdmin, other.edges) &&
           compareKind(lAdmin, loops, other.lAdmin, other.loops);
}

bool ov_DataBase::VPrint(int id) const {
    return printKind(vAdmin, vertices, id, "VPrint", "Vertex Admin Error.");
}
bool ov_DataBase::HPrint(int id) const {
    return printKind(hAdmin, halves, id, "HPrint", "Half Edge Admin Error.");
}
bool ov_DataBase::EPrint(int id) const {
    return printKind(eAdmin, edges, id, "EPrint", "Edge Admin Error.");
}
bool ov_DataBase::LPrint(int id) const {
    return printKind(lAdmin, loops, id, "LPrint", "Loop Admin Error.");
}

bool ov_DataBase::VCheck(int id) const {
    return checkKind(vAdmin, vertices, id, "VCheck", "Vertex Admin Error.");
}
bool ov_DataBase::HCheck(int id) const {
    return checkKind(hAdmin, halves, id, "HCheck", "Half Edge Admin Error.");
}
bool ov_DataBase::ECheck(int id) const {
    return checkKind(eAdmin, edges, id, "ECheck", "Edge Admin Error.");
}
bool ov_DataBase::LCheck(int id) const {
    return checkKind(lAdmin, loops, id, "LCheck", "Loop Admin Error");
}

// A true result makes checkDB skip the reporting checks, so this pass must not accept anything
// they would reject. A rule added to an element's Check needs its counterpart here.
bool ov_DataBase::passesAllChecks() const {
    // A link may name an element of another database; the proofs below
    // need the elements they lean on to be this database's live ones.
    const auto ownHalf = [this](const ov_Half* h) {
        // A negative index would become a very large size_t and fail the range test, so the store
        // is not read out of bounds.
        const size_t i = static_cast<size_t>(h->getStoreIndex());
        return h->isLive() && i < halves.size() && halves[i] == h;
    };
    const auto ownEdge = [this](const ov_Edge* e) {
        const size_t i = static_cast<size_t>(e->getStoreIndex());
        return e->isLive() && i < edges.size() && edges[i] == e;
    };
    for (const ov_Vertex* v : vertices.pointers()) {
        if (!v->isLive()) continue;
        const ov_Half* h = v->getOneHalf();
        // A vertex without a half passes; one that names a half must be named by that half in
        // return.
        if (h && h->getVertex() != v) return false;
    }
    // The loop cycles are proved half by half: when every live half on a
    // loop has a live next half on the same loop whose previous link points
    // back, the walk from a loop's one half can only close at that half
    // (a half reached twice would have two previous halves).
    // The edges are proved from their halves too, saving a second read of
    // every half: each live half counts the sides of its edge (a live one
    // of this database) that name it. Every counted side names a live half that points back, and
    // each such side is counted once, so twice the live edges counted means
    // both sides of every live edge are right.
    long long sides = 0;
    for (const ov_Half* h : halves.pointers()) {
        if (!h->isLive()) continue;
        const ov_Half* next = h->getNext();
        const ov_Half* prev = h->getPrev();
        // The next and previous links must mirror each other wherever they are set. Either may be
        // null here, though the loop test below demands a next half.
        if (next && next->getPrev() != h) return false;
        if (prev && prev->getNext() != h) return false;
        const ov_Loop* l = h->getLoop();
        // A half on no loop is exempt from this test.
        if (l && (!next || !ownHalf(next) || next->getLoop() != l)) return false;
        const ov_Edge* e = h->getEdge();
        // An edge that is free or belongs to another database adds nothing, which leaves the total
        // to decide.
        if (e && ownEdge(e))
            sides += (e->getLeftHalf() == h ? 1 : 0) + (e->getRightHalf() == h ? 1 : 0);
    }
    // With 12 live edges the total must be 24; a single side that names no half, or a half of
    // another edge, leaves 23 and fails. The cast comes before the doubling, so a large edge count
    // cannot overflow int.
    if (sides != 2 * static_cast<long long>(getENum())) return false;
    for (const ov_Loop* l : loops.pointers()) {
        if (!l->isLive()) continue;
        const ov_Half* h = l->getOneHalf();
        // A loop without a half passes. Otherwise its half must be a live one of this database,
        // because the proof above covers only those.
        if (h && (!ownHalf(h) || h->getLoop() != l)) return false;
    }
    return true;
}

bool ov_DataBase::checkDB() const {
    // The reporting checks run only to tell what is wrong.
    if (passesAllChecks()) return true;
    // The four results are stored before they are combined, since chaining the calls with && would
    // stop at the first failing kind and leave the others unreported.
    bool v = VCheck(-1);
    bool h = HCheck(-1);
    bool e = ECheck(-1);
    bool l = LCheck(-1);
    return v && h && e && l;
}
