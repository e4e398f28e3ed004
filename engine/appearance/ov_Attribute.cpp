/*
 * Keeps key-value pairs in six tables, one for each pairing of an int or string key with an int,
 * double or string value. The public methods are thin: each picks its table in ov_Attribute_Data
 * and hands it to one of the shared templates store, lookup, contains or erase. That data block is
 * created by the first setter call, so reading, testing and removing must cope with a null pointer
 * and never allocate. Removal only marks a slot's key as free, and a later store of a new key may
 * take the slot over.
 */
#include "appearance/ov_Attribute.h"

#include "base/ov_Error.h"

namespace {

// Zero is a valid key; negative ones are refused, which leaves -1 available as the free-slot mark.
bool validKey(int key) {
    return key >= 0;
}
bool validKey(const std::string& key) {
    return !key.empty();
}
// The argument only selects the overload by key type. The mark returned must be a key that
// validKey refuses, or a real entry could be taken for a free slot.
int freeKey(int) {
    return -1;
}
std::string freeKey(const std::string&) {
    return std::string();
}

// Keys and values are parallel vectors: the value of keys[i] is at the same index i. Both stay
// null until the first store into the table.
template <class K, class V>
using Table = ov_Attribute_Data::Table<K, V>;

// Position of the first slot holding key, or -1.
template <class K, class V>
long find(const Table<K, V>& t, const K& key) {
    // Without the validity test, searching for -1 or an empty string would match a freed slot and
    // bring its old value back.
    if (!validKey(key) || !t.keys) return -1;
    const std::vector<K>& keys = *t.keys;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) return static_cast<long>(i);
    }
    return -1;
}

// Returns true only when an existing key was overwritten. False means either that the key was
// added or that it was refused with an error report.
template <class K, class V>
bool store(Table<K, V>& t, const K& key, const V& value, const char* setter) {
    if (!validKey(key)) {
        ov_ReportError("ov_Attribute", setter, 1, "Key Value Error.");
        return false;
    }
    // The whole table is searched before a free slot is considered, so a key lying behind a freed
    // slot is not stored twice. With keys {5, -1, 7}, storing 7 overwrites index 2; storing 9 then
    // fills index 1, and storing 8 appends at index 3.
    long at = find(t, key);
    if (at >= 0) {
        (*t.values)[static_cast<size_t>(at)] = value;
        return true;
    }
    // Both vectors are created together, so a non-null keys pointer is enough for find and its
    // callers to rely on values too.
    if (!t.keys) {
        t.keys = std::make_unique<std::vector<K>>();
        t.values = std::make_unique<std::vector<V>>();
    }
    std::vector<K>& keys = *t.keys;
    const K freed = freeKey(key);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == freed) {
            keys[i] = key;
            (*t.values)[i] = value;
            return false;
        }
    }
    keys.push_back(key);
    t.values->push_back(value);
    return false;
}

// A missing key gives V(), that is 0, 0.0 or an empty string, which looks the same as a stored
// value of that kind; contains tells them apart.
template <class K, class V>
V lookup(const ov_Attribute_Data* d, Table<K, V> ov_Attribute_Data::*table, const K& key) {
    if (!d) return V();
    const Table<K, V>& t = d->*table;
    long at = find(t, key);
    return at >= 0 ? (*t.values)[static_cast<size_t>(at)] : V();
}

template <class K, class V>
bool contains(const ov_Attribute_Data* d, Table<K, V> ov_Attribute_Data::*table, const K& key) {
    return d && find(d->*table, key) >= 0;
}

// Other entries keep their positions, and the vectors do not shrink. Returns false if the key was
// not there.
template <class K, class V>
bool erase(ov_Attribute_Data* d, Table<K, V> ov_Attribute_Data::*table, const K& key) {
    if (!d) return false;
    Table<K, V>& t = d->*table;
    long at = find(t, key);
    if (at < 0) return false;
    // The value stays; only the key is marked free.
    (*t.keys)[static_cast<size_t>(at)] = freeKey(key);
    return true;
}

}  // namespace

ov_Attribute::ov_Attribute(const ov_Attribute& other)
    : attributeData(other.attributeData ? std::make_unique<ov_Attribute_Data>(*other.attributeData)
                                        : nullptr) {}

// The new block is built before the old one is released. Assigning from an object without data
// drops the data held here.
ov_Attribute& ov_Attribute::operator=(const ov_Attribute& other) {
    if (this != &other) {
        attributeData = other.attributeData
                            ? std::make_unique<ov_Attribute_Data>(*other.attributeData)
                            : nullptr;
    }
    return *this;
}

ov_Attribute::~ov_Attribute() = default;

ov_Attribute_Data& ov_Attribute::data() {
    if (!attributeData) attributeData = std::make_unique<ov_Attribute_Data>();
    return *attributeData;
}

// Calling data() first means that even a refused key leaves an allocated block behind.
bool ov_Attribute::setAttrII(int k, int v) {
    return store(data().ii, k, v, "setAttrII");
}
bool ov_Attribute::setAttrID(int k, double v) {
    return store(data().id, k, v, "setAttrID");
}
bool ov_Attribute::setAttrIS(int k, const std::string& v) {
    return store(data().is, k, v, "setAttrIS");
}
bool ov_Attribute::setAttrSI(const std::string& k, int v) {
    return store(data().si, k, v, "setAttrSI");
}
bool ov_Attribute::setAttrSD(const std::string& k, double v) {
    return store(data().sd, k, v, "setAttrSD");
}
bool ov_Attribute::setAttrSS(const std::string& k, const std::string& v) {
    return store(data().ss, k, v, "setAttrSS");
}

int ov_Attribute::getAttrII(int k) const {
    return lookup(attributeData.get(), &ov_Attribute_Data::ii, k);
}
double ov_Attribute::getAttrID(int k) const {
    return lookup(attributeData.get(), &ov_Attribute_Data::id, k);
}
std::string ov_Attribute::getAttrIS(int k) const {
    return lookup(attributeData.get(), &ov_Attribute_Data::is, k);
}
int ov_Attribute::getAttrSI(const std::string& k) const {
    return lookup(attributeData.get(), &ov_Attribute_Data::si, k);
}
double ov_Attribute::getAttrSD(const std::string& k) const {
    return lookup(attributeData.get(), &ov_Attribute_Data::sd, k);
}
std::string ov_Attribute::getAttrSS(const std::string& k) const {
    return lookup(attributeData.get(), &ov_Attribute_Data::ss, k);
}

bool ov_Attribute::hasAttrII(int k) const {
    return contains(attributeData.get(), &ov_Attribute_Data::ii, k);
}
bool ov_Attribute::hasAttrID(int k) const {
    return contains(attributeData.get(), &ov_Attribute_Data::id, k);
}
bool ov_Attribute::hasAttrIS(int k) const {
    return contains(attributeData.get(), &ov_Attribute_Data::is, k);
}
bool ov_Attribute::hasAttrSI(const std::string& k) const {
    return contains(attributeData.get(), &ov_Attribute_Data::si, k);
}
bool ov_Attribute::hasAttrSD(const std::string& k) const {
    return contains(attributeData.get(), &ov_Attribute_Data::sd, k);
}
bool ov_Attribute::hasAttrSS(const std::string& k) const {
    return contains(attributeData.get(), &ov_Attribute_Data::ss, k);
}

bool ov_Attribute::removeAttrII(int k) {
    return erase(attributeData.get(), &ov_Attribute_Data::ii, k);
}
bool ov_Attribute::removeAttrID(int k) {
    return erase(attributeData.get(), &ov_Attribute_Data::id, k);
}
bool ov_Attribute::removeAttrIS(int k) {
    return erase(attributeData.get(), &ov_Attribute_Data::is, k);
}
bool ov_Attribute::removeAttrSI(const std::string& k) {
    return erase(attributeData.get(), &ov_Attribute_Data::si, k);
}
bool ov_Attribute::removeAttrSD(const std::string& k) {
    return erase(attributeData.get(), &ov_Attribute_Data::sd, k);
}
bool ov_Attribute::removeAttrSS(const std::string& k) {
    return erase(attributeData.get(), &ov_Attribute_Data::ss, k);
}

void ov_Attribute::clearAttributes() {
    if (attributeData) attributeData->clear();
}
