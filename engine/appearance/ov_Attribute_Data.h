#pragma once

#include <memory>
#include <string>
#include <vector>

// Storage behind ov_Attribute: six tables, each a pair of parallel key and
// value sequences created on the table's first entry. A removed entry keeps
// its slot with the key marked free (-1, or the empty string).
class ov_Attribute_Data {
  public:
    template <class K, class V>
    struct Table {
        std::unique_ptr<std::vector<K>> keys;
        std::unique_ptr<std::vector<V>> values;

        Table() = default;
        Table(const Table& o) { *this = o; }
        Table& operator=(const Table& o) {
            if (this == &o) return *this;
            keys = o.keys ? std::make_unique<std::vector<K>>(*o.keys) : nullptr;
            values = o.values ? std::make_unique<std::vector<V>>(*o.values) : nullptr;
            return *this;
        }
        void reset() {
            keys.reset();
            values.reset();
        }
    };

    ov_Attribute_Data() = default;
    ov_Attribute_Data(const ov_Attribute_Data&) = default;
    ov_Attribute_Data& operator=(const ov_Attribute_Data&) = default;
    virtual ~ov_Attribute_Data() = default;

    // Deletes all tables.
    void clear() {
        ii.reset();
        id.reset();
        is.reset();
        si.reset();
        sd.reset();
        ss.reset();
    }

    Table<int, int> ii;
    Table<int, double> id;
    Table<int, std::string> is;
    Table<std::string, int> si;
    Table<std::string, double> sd;
    Table<std::string, std::string> ss;
};
