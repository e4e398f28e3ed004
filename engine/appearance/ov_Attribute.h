#pragma once

#include <memory>
#include <string>

#include "appearance/ov_Attribute_Data.h"

// Application values attached to engine objects, in six independent tables
// named by key and value type: II, ID, IS (integer keys, 0 or greater) and
// SI, SD, SS (non-empty string keys). The storage is created on the first
// store, so an object without attributes carries one null pointer.
//
// setAttrXY returns true when it replaced the value of an existing key and
// false when it stored a new key; an invalid key is reported
// ("ov_Attribute", "setAttrXY", 1, "Key Value Error.") and also gives false.
// getAttrXY of an absent key gives 0, 0.0 or the empty string. Invalid keys
// are never found, so they never match a freed slot.
class ov_Attribute {
  public:
    ov_Attribute() = default;
    // Copies hold their own tables.
    ov_Attribute(const ov_Attribute& other);
    ov_Attribute& operator=(const ov_Attribute& other);
    virtual ~ov_Attribute();

    bool setAttrII(int key, int value);
    bool setAttrID(int key, double value);
    bool setAttrIS(int key, const std::string& value);
    bool setAttrSI(const std::string& key, int value);
    bool setAttrSD(const std::string& key, double value);
    bool setAttrSS(const std::string& key, const std::string& value);

    int getAttrII(int key) const;
    double getAttrID(int key) const;
    std::string getAttrIS(int key) const;
    int getAttrSI(const std::string& key) const;
    double getAttrSD(const std::string& key) const;
    std::string getAttrSS(const std::string& key) const;

    bool hasAttrII(int key) const;
    bool hasAttrID(int key) const;
    bool hasAttrIS(int key) const;
    bool hasAttrSI(const std::string& key) const;
    bool hasAttrSD(const std::string& key) const;
    bool hasAttrSS(const std::string& key) const;

    bool removeAttrII(int key);
    bool removeAttrID(int key);
    bool removeAttrIS(int key);
    bool removeAttrSI(const std::string& key);
    bool removeAttrSD(const std::string& key);
    bool removeAttrSS(const std::string& key);

    // Deletes every table; the storage object itself stays.
    void clearAttributes();

    // The storage, or null while nothing was ever stored.
    const ov_Attribute_Data* getAttributeData() const { return attributeData.get(); }

  private:
    ov_Attribute_Data& data();

    std::unique_ptr<ov_Attribute_Data> attributeData;
};
