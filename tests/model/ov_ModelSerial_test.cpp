#include <gtest/gtest.h>

#include "model/ov_Model.h"

// Alone in its program, so no other model can have taken a number first.
TEST(ModelSerial, FirstModelOfTheProgramIsOne) {
    ov_Model first;
    ov_Model second;
    EXPECT_EQ(first.getID(), 1);
    EXPECT_EQ(second.getID(), 2);
}
