#pragma once

#include "appearance/ov_Palette.h"
#include "shape/ov_SolidBase.h"
#include "support/ov_RefusingFileSlots.h"

namespace ov_test {

// Built before the solid, which reads its database on construction.
struct TestSolidStorage {
    ov_DataBase db;
    ov_Palette palette;
};

// The smallest concrete solid shape: its own database and palette, and file
// slots that refuse.
class TestSolid : private TestSolidStorage, public RefusingFileSlots<ov_SolidBase> {
  public:
    TestSolid() : RefusingFileSlots<ov_SolidBase>(&db) { setPaletteData(&palette); }
    ~TestSolid() override = default;

    using TestSolidStorage::db;
    using TestSolidStorage::palette;
};

}  // namespace ov_test
