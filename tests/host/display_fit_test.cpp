// The course's screen on displays of every size: as large as the reference where there is room,
// shrunk in its own shape where the display, the tray and the window's frame would not hold it.
#include <gtest/gtest.h>

#include "host/card_tray.h"
#include "host/display_fit.h"

namespace {

using pl::CardTray;

TEST(DisplayFit, TheCourseKeepsItsShapeAndFitsTheDisplayWithTheTray) {
    const cv::Size landscape{1280, 720}, portrait{720, 1280};
    const cv::Size below{0, CardTray::kStripHeight}, beside{CardTray::kSideWidth, 0};
    struct Case {
        const char* display;
        cv::Size reference, usable, tray, want;
    };
    const Case cases[] = {
        {"full HD, landscape", landscape, {1920, 1050}, below, landscape},
        {"laptop 1366 x 768 less its panel", landscape, {1366, 728}, below, {988, 556}},
        {"laptop, no tray", landscape, {1366, 728}, {0, 0}, {1209, 680}},
        {"1920 x 1200, portrait", portrait, {1920, 1200}, beside, {648, 1152}},
        {"4K, portrait: never above the reference", portrait, {3840, 2100}, beside, portrait},
        {"a tiny display: never under half", landscape, {640, 400}, below, {640, 360}},
    };
    for (const Case& c : cases) {
        const cv::Size got = pl::fitCourseScreen(c.reference, c.usable, c.tray);
        EXPECT_EQ(got, c.want) << c.display;
        EXPECT_NEAR(double(got.width) / got.height, double(c.reference.width) / c.reference.height, 0.005) << c.display;
        if (got != c.reference && got.width * 2 > c.reference.width) {
            EXPECT_LE(got.width + c.tray.width + pl::kWindowFrameWidth, c.usable.width) << c.display;
            EXPECT_LE(got.height + c.tray.height + pl::kWindowFrameHeight, c.usable.height) << c.display;
        }
    }
    EXPECT_EQ(pl::fitCourseScreen(landscape, std::nullopt, below), landscape) << "no display to ask";
}

}  // namespace
