/*
 * Checks the swing's motion frame by frame: still before set(), then sideways to and fro while
 * rising steadily.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "activities/image_swing_position.h"
#include "platform/core/engine.h"

TEST(ImageSwingPosition, MovesSidewaysAndUpFromSetAndTurnsFiftyUnitsOut) {
    pl::Engine engine;
    auto* swing = engine.createObject("Bubble")->add<pl::ImageSwingPosition>();
    swing->transform().localPosition = {100, 0, 0};
    engine.runFrames(3);
    EXPECT_EQ(swing->transform().localPosition.x, 100.0f) << "nothing moves before Set";
    swing->set();
    EXPECT_NEAR(swing->power(), 50.0f / 30.0f, 1e-4);
    engine.frame();
    // The first move goes left by one step of 50/30, about 1.67 units, to 98.33.
    EXPECT_NEAR(swing->transform().localPosition.x, 100 - 50.0f / 30.0f, 1e-3);
    EXPECT_NEAR(swing->transform().localPosition.y, 10.0f / 60.0f, 1e-5);
    float minX = 1e9f, maxX = -1e9f;
    for (int f = 0; f < 240; ++f) {
        engine.frame();
        minX = std::min(minX, swing->transform().localPosition.x);
        maxX = std::max(maxX, swing->transform().localPosition.x);
    }
    // The turn comes after the limit is passed, so the extreme lies beyond 50 units by at most one
    // step.
    EXPECT_NEAR(minX, 50.0f, 50.0f / 30.0f + 1e-3);
    EXPECT_LT(minX, 50.0f);
    EXPECT_NEAR(maxX, 150.0f, 50.0f / 30.0f + 1e-3);
    EXPECT_GT(maxX, 150.0f);
    // One frame plus the loop's 240 make 241 rises of 10/60, about 40.17 units.
    EXPECT_NEAR(swing->transform().localPosition.y, 241 * 10.0f / 60.0f, 1e-2);
}
