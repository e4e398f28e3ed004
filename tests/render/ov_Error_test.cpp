/*
 * With error output 0, a reported error is neither queued nor emitted later.
 */
#include <gtest/gtest.h>

#include "render/ov_Error.h"

TEST(ErrorChannel, DefaultModeDropsReports) {
    ov_SetErrorOutput(0);
    ov_ReportError("ov_Perspective", "setFovy", 1, "Fovy Angle Error.");
    EXPECT_EQ(ov_QueuedErrorCount(), 0u);
    EXPECT_FALSE(ov_EmitQueuedError());
}
