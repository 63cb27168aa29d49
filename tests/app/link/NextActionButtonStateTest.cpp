/*
 * Ties each state's raw value to its position in the list of all states, in both directions, so a
 * reordered list or a renumbered state fails.
 */
#include "app/link/NextActionButtonState.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(NextActionButtonState, RawValuesInCaseOrder)
{
    for (size_t i = 0; i < allNextActionButtonStates.size(); ++i) {
        EXPECT_EQ(rawValue(allNextActionButtonStates[i]), int64_t(i));
        EXPECT_EQ(nextActionButtonStateFromRawValue(int64_t(i)), allNextActionButtonStates[i]);
    }
    // Since 4 names no state, the list holds at most four.
    EXPECT_EQ(nextActionButtonStateFromRawValue(4), std::nullopt);
    EXPECT_EQ(nextActionButtonStateFromRawValue(-1), std::nullopt);
}

} // namespace
} // namespace vantle
