/*
 * Checks a container with six separate tables, from int or string keys to int, double or string
 * values. A setter creates its table when first needed and then either overwrites the value of a
 * known key, fills a freed slot or adds a slot. Lookups and removals treat a missing key as an
 * ordinary outcome, giving 0, an empty string or false. The tests mostly use the public calls, and
 * read the raw tables through getAttributeData where slot reuse or the lifetime of the storage
 * matters.
 */
#include "appearance/ov_Attribute.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/ov_ErrorCapture.h"

TEST(Attribute, NewKeyThenReplace) {
    ov_Attribute a;
    // A setter returns true only when it replaced a value. False means a new key here, but a
    // rejected key gives false too, so the result alone does not tell a caller that the value was
    // stored.
    EXPECT_FALSE(a.setAttrII(3, 7));
    EXPECT_TRUE(a.setAttrII(3, 9));
    EXPECT_EQ(a.getAttrII(3), 9);
    EXPECT_TRUE(a.hasAttrII(3));

    EXPECT_FALSE(a.setAttrSS("name", "box"));
    EXPECT_TRUE(a.setAttrSS("name", "crate"));
    EXPECT_EQ(a.getAttrSS("name"), "crate");
    ASSERT_NE(a.getAttributeData(), nullptr);
    EXPECT_EQ(a.getAttributeData()->ii.keys->size(), 1u);
    EXPECT_EQ(a.getAttributeData()->ss.keys->size(), 1u);
}

// Negative int keys and empty string keys are refused by the setter of every table.
TEST(Attribute, InvalidKeysAreReportedAndNothingIsStored) {
    struct Case {
        const char* setter;
        std::function<bool(ov_Attribute&)> call;
        // Reads the table pointer itself, because a lookup would give the same default for an
        // empty table as for one never made.
        std::function<bool(const ov_Attribute&)> stored;
    } cases[] = {
        {"setAttrII", [](ov_Attribute& a) { return a.setAttrII(-1, 5); },
         [](const ov_Attribute& a) { return a.getAttributeData()->ii.keys != nullptr; }},
        {"setAttrID", [](ov_Attribute& a) { return a.setAttrID(-7, 0.5); },
         [](const ov_Attribute& a) { return a.getAttributeData()->id.keys != nullptr; }},
        {"setAttrIS", [](ov_Attribute& a) { return a.setAttrIS(-1, "x"); },
         [](const ov_Attribute& a) { return a.getAttributeData()->is.keys != nullptr; }},
        {"setAttrSI", [](ov_Attribute& a) { return a.setAttrSI("", 1); },
         [](const ov_Attribute& a) { return a.getAttributeData()->si.keys != nullptr; }},
        {"setAttrSD", [](ov_Attribute& a) { return a.setAttrSD("", 1.5); },
         [](const ov_Attribute& a) { return a.getAttributeData()->sd.keys != nullptr; }},
        {"setAttrSS", [](ov_Attribute& a) { return a.setAttrSS("", "x"); },
         [](const ov_Attribute& a) { return a.getAttributeData()->ss.keys != nullptr; }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.setter);
        ov_Attribute a;
        // Made anew for each row, before the call, so the text compared holds that row's report
        // and nothing else.
        ov_test::ErrorCapture capture;
        EXPECT_FALSE(tc.call(a));
        EXPECT_EQ(capture.text(),
                  ov_test::ErrorCapture::report("ov_Attribute", tc.setter, 1, "Key Value Error."));
        // The storage object exists (the setter makes it before the test) but no table.
        ASSERT_NE(a.getAttributeData(), nullptr);
        EXPECT_FALSE(tc.stored(a));
    }
}

TEST(Attribute, RemovedSlotIsReusedByTheNextNewKey) {
    ov_Attribute a;
    a.setAttrII(3, 7);
    EXPECT_TRUE(a.removeAttrII(3));
    EXPECT_FALSE(a.hasAttrII(3));
    EXPECT_FALSE(a.removeAttrII(3));
    EXPECT_EQ(a.getAttrII(3), 0);
    EXPECT_FALSE(a.setAttrII(8, 1));
    // Key 8 went into the slot key 3 left, so the table still has one slot; its size counts slots,
    // not live keys.
    EXPECT_EQ(a.getAttributeData()->ii.keys->size(), 1u);
    EXPECT_EQ(a.getAttrII(8), 1);

    // The first free slot is taken, not the last.
    ov_Attribute b;
    b.setAttrSD("a", 1.0);
    b.setAttrSD("b", 2.0);
    b.setAttrSD("c", 3.0);
    b.removeAttrSD("c");
    b.removeAttrSD("a");
    EXPECT_FALSE(b.setAttrSD("d", 4.0));
    // Removing leaves the slots in place with an empty key: "a", "b", "c" became "", "b", "", and
    // "d" then took slot 0.
    const auto& keys = *b.getAttributeData()->sd.keys;
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], "d");
    EXPECT_EQ(keys[1], "b");
    EXPECT_EQ(keys[2], "");
    EXPECT_DOUBLE_EQ(b.getAttrSD("d"), 4.0);
    EXPECT_DOUBLE_EQ(b.getAttrSD("b"), 2.0);
}

// A freed string slot holds the empty key, so a bare search for "" would match it. Lookups and
// removals must therefore treat invalid keys as absent, whatever the slots contain.
TEST(Attribute, FreedSlotsAreNeverFoundByInvalidKeys) {
    ov_Attribute a;
    a.setAttrII(3, 42);
    a.setAttrIS(3, "stale");
    a.removeAttrII(3);
    a.removeAttrIS(3);
    EXPECT_FALSE(a.hasAttrII(-1));
    EXPECT_EQ(a.getAttrII(-1), 0);
    EXPECT_FALSE(a.removeAttrII(-1));
    EXPECT_EQ(a.getAttrIS(-1), "");
    a.setAttrSS("k", "v");
    a.removeAttrSS("k");
    EXPECT_FALSE(a.hasAttrSS(""));
    EXPECT_EQ(a.getAttrSS(""), "");
}

TEST(Attribute, TablesAreIndependent) {
    ov_Attribute a;
    a.setAttrII(1, 2);
    a.setAttrID(1, 0.5);
    a.setAttrIS(1, "one");
    a.setAttrSI("1", 3);
    a.setAttrSD("1", 1.25);
    a.setAttrSS("1", "uno");
    EXPECT_TRUE(a.removeAttrII(1));
    EXPECT_FALSE(a.hasAttrII(1));
    EXPECT_DOUBLE_EQ(a.getAttrID(1), 0.5);
    EXPECT_EQ(a.getAttrIS(1), "one");
    EXPECT_EQ(a.getAttrSI("1"), 3);
    EXPECT_DOUBLE_EQ(a.getAttrSD("1"), 1.25);
    EXPECT_EQ(a.getAttrSS("1"), "uno");
    // A key present in one table is absent from another of the same key type.
    EXPECT_FALSE(a.hasAttrSI("2"));
    // Key 2 now exists in the int-to-int table alone, so a hit in the other two int-keyed tables
    // would mean shared keys.
    a.setAttrII(2, 5);
    EXPECT_FALSE(a.hasAttrID(2));
    EXPECT_FALSE(a.hasAttrIS(2));
}

TEST(Attribute, LookupsOnAnObjectWithoutAttributes) {
    ov_Attribute a;
    EXPECT_EQ(a.getAttrII(0), 0);
    EXPECT_EQ(a.getAttrID(0), 0.0);
    EXPECT_EQ(a.getAttrIS(4), "");
    EXPECT_EQ(a.getAttrSI("x"), 0);
    EXPECT_EQ(a.getAttrSD("missing"), 0.0);
    EXPECT_EQ(a.getAttrSS("x"), "");
    EXPECT_FALSE(a.hasAttrII(0));
    EXPECT_FALSE(a.hasAttrSS("x"));
    EXPECT_FALSE(a.removeAttrID(0));
    EXPECT_FALSE(a.removeAttrSI("x"));
    a.clearAttributes();
    // Nothing was ever stored: still no storage.
    EXPECT_EQ(a.getAttributeData(), nullptr);
}

// After a clear the storage object stays while its table pointers are null, so code reading the
// raw data must check both levels.
TEST(Attribute, ClearDropsTablesButKeepsTheStorage) {
    ov_Attribute a;
    a.setAttrII(1, 1);
    a.setAttrSS("a", "b");
    a.clearAttributes();
    ASSERT_NE(a.getAttributeData(), nullptr);
    EXPECT_EQ(a.getAttributeData()->ii.keys, nullptr);
    EXPECT_EQ(a.getAttributeData()->ii.values, nullptr);
    EXPECT_EQ(a.getAttributeData()->ss.keys, nullptr);
    EXPECT_FALSE(a.hasAttrII(1));
    // False again: the clear forgot key 1, so this counts as a new key and the table is rebuilt.
    EXPECT_FALSE(a.setAttrII(1, 4));
    EXPECT_EQ(a.getAttrII(1), 4);
}

TEST(Attribute, CopiesOwnTheirTables) {
    ov_Attribute a;
    a.setAttrIS(1, "first");
    ov_Attribute b(a);
    ov_Attribute c;
    // Gives the target a table that the source lacks; assignment must drop it, not merge the two.
    c.setAttrII(9, 9);
    c = a;
    a.setAttrIS(1, "changed");
    EXPECT_EQ(b.getAttrIS(1), "first");
    EXPECT_EQ(c.getAttrIS(1), "first");
    EXPECT_FALSE(c.hasAttrII(9));
    // Self-assignment must keep the data; freeing the target's tables before copying would destroy
    // the source as well.
    c = c;
    EXPECT_EQ(c.getAttrIS(1), "first");
}
