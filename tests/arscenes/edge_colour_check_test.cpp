#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "arscenes/edge_colour_check.h"
#include "platform/core/log.h"
#include "platform/media/matrix_bridge.h"

namespace pl {
namespace {

const Color kBorder{230 / 255.0f, 40 / 255.0f, 40 / 255.0f, 1};  // red above the 0.85 tolerance
const Color kInside{0.2f, 0.6f, 0.3f, 1};

// A page of W x H with a solid border of 5 % on each side and a uniform inside.
PictureRef page(int W, int H, Color border, Color inside = kInside) {
    auto p = std::make_shared<Picture>(W, H, PictureFormat::RGBA32);
    p->fill(inside);
    int bh = borderStripHeight(H), bw = borderStripWidth(W);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (y < bh || y >= H - bh || x < bw || x >= W - bw) p->setPixel(x, y, border);
    return p;
}

// A frame showing the page unscaled with its top-left corner at (ox, oy) (matrix pixels; parts
// outside the frame are cut off), and the corners the search would report.
struct Shot {
    cv::Mat frame;
    std::vector<cv::Point2f> corners;
};
Shot film(const Picture& pg, int ox, int oy, cv::Size frameSize = {640, 480}, cv::Scalar background = {0, 0, 0, 255}) {
    Shot s;
    s.frame = cv::Mat(frameSize, CV_8UC4, background);
    cv::Mat m;
    pictureToMat(pg, m);
    cv::Rect dst(ox, oy, m.cols, m.rows);
    cv::Rect inside = dst & cv::Rect(0, 0, frameSize.width, frameSize.height);
    if (!inside.empty()) m(cv::Rect(inside.x - ox, inside.y - oy, inside.width, inside.height)).copyTo(s.frame(inside));
    float W = float(m.cols), H = float(m.rows);
    s.corners = {{float(ox), float(oy)}, {ox + W, float(oy)}, {ox + W, oy + H}, {float(ox), oy + H}};
    return s;
}

bool check(EdgeColourCheck& c, const Shot& s) { return c.rectifyPage(s.frame, s.corners) && c.checkBorderStrips(); }

EdgeColourCheck checkerFor(PictureRef reference) {
    EdgeColourCheck c;
    c.patternTexture = std::move(reference);
    c.takeReferenceStrips();
    return c;
}

TEST(EdgeColourCheck, ReferenceStripsAreTheBorderBlocksReadFromTheBottomRow) {
    auto p = page(400, 300, kBorder);
    p->setPixel(0, 299, Color{0, 0, 1, 1});  // top-left corner of the page
    auto c = checkerFor(p);
    ASSERT_EQ(c.colorsPatternTop.size(), 400u * 15);
    ASSERT_EQ(c.colorsPatternLeft.size(), 20u * 300);
    EXPECT_EQ(c.colorsPatternBot.size(), 400u * 15);
    EXPECT_EQ(c.colorsPatternRight.size(), 20u * 300);
    // The top strip starts 15 rows below the top; its last row is the page's top row.
    EXPECT_EQ(c.colorsPatternTop[14 * 400].b, 1.0f);
    EXPECT_EQ(c.colorsPatternLeft[299 * 20].b, 1.0f);
}

TEST(EdgeColourCheck, RectifiedPageIsThePageTheRightWayUp) {
    auto p = page(400, 300, kBorder);
    p->setPixel(5, 290, Color{0, 0, 1, 1});
    auto c = checkerFor(p);
    ASSERT_TRUE(c.rectifyPage(film(*p, 100, 80).frame, film(*p, 100, 80).corners));
    ASSERT_EQ(c.finalTexture->format(), PictureFormat::RGB24);
    ASSERT_EQ(c.finalTexture->width(), 400);
    ASSERT_EQ(c.finalTexture->height(), 300);
    EXPECT_EQ(c.finalTexture->getPixel(5, 290).b, 1.0f);
    EXPECT_EQ(c.finalTexture->getPixel(200, 150).g, p->getPixel(200, 150).g);
    EXPECT_TRUE(c.checkBorderStrips());
    EXPECT_EQ(c.stripsCompared(), 4);
}

TEST(EdgeColourCheck, WhiteBorderStripsPassWhateverTheFrameShows) {
    auto reference = page(400, 300, Color::white());
    auto shown = page(400, 300, Color{0.1f, 0.9f, 0.0f, 1});
    for (auto bg : {cv::Scalar(0, 0, 0, 255), cv::Scalar(255, 0, 255, 255)}) {
        auto c = checkerFor(reference);
        EXPECT_TRUE(check(c, film(*shown, -50, -40, {640, 480}, bg)));
        EXPECT_EQ(c.colourDifference, 0.85f);
    }
}

// The page's top rows lie above the frame: black in the rectified page.
TEST(EdgeColourCheck, PageOutsideTheFrameFailsUnlessANeighbourMatches) {
    struct Case {
        int width;
        int rowsOutside;
        bool passes;
    } cases[] = {
        {400, 0, true},   // all inside
        {400, 1, true},   // the strip's row below matches (search reaches 3 rows)
        {400, 3, true},   // just within reach
        {400, 4, false},  // out of reach
        {199, 1, false},  // no neighbour search below 200 px
        {200, 1, true},   // one step of search
        {200, 2, false},
    };
    for (auto& k : cases) {
        SCOPED_TRACE("width " + std::to_string(k.width) + ", rows outside " + std::to_string(k.rowsOutside));
        auto p = page(k.width, 300, kBorder);
        auto c = checkerFor(p);
        EXPECT_EQ(check(c, film(*p, 20, -k.rowsOutside)), k.passes);
        EXPECT_EQ(c.colourDifference, k.passes ? 0.85f : 0.86f);
    }
}

TEST(EdgeColourCheck, ToleranceGrowsByOneHundredthToItsLimitAndStays) {
    auto c = checkerFor(page(100, 100, kBorder));
    const std::vector<Color> reference{Color{1, 0, 0, 1}}, black{Color::black()};
    std::vector<float> seen;
    for (int i = 0; i < 14; ++i) {
        EXPECT_FALSE(c.checkColours(black, reference, 1));
        seen.push_back(c.colourDifference);
    }
    EXPECT_EQ(seen[0], 0.85f + 0.01f);
    EXPECT_LT(seen[9], 0.95f);  // ten steps of 0.01 in float fall just short
    EXPECT_GT(seen[9], 0.9499f);
    EXPECT_EQ(seen[10], 0.95f);
    EXPECT_EQ(seen[13], 0.95f);
}

TEST(EdgeColourCheck, TinyPagesGiveEmptyStripsThatPass) {
    // 19 px: 5 % truncates to 0, so the strips of that side are empty.
    for (auto [W, H] : {std::pair{19, 19}, std::pair{19, 300}, std::pair{300, 19}}) {
        auto p = page(W, H, kBorder);
        auto c = checkerFor(p);
        EXPECT_EQ(c.colorsPatternLeft.empty(), W == 19);
        EXPECT_EQ(c.colorsPatternTop.empty(), H == 19);
        // A 19 px side's empty strips pass; the other side's strips lie inside the frame.
        EXPECT_TRUE(check(c, film(*p, 30, 30)));
    }
    auto p = page(19, 19, kBorder);
    auto c = checkerFor(p);
    EXPECT_TRUE(check(c, film(*p, -100, -100)));
    EXPECT_EQ(c.stripsCompared(), 4);
}

TEST(EdgeColourCheck, TopStripFailureReadsNothingElse) {
    auto p = page(400, 300, kBorder);
    auto c = checkerFor(p);
    EXPECT_FALSE(check(c, film(*p, 20, -10)));
    EXPECT_EQ(c.stripsCompared(), 1);
    // The bottom edge outside instead: the top strip passes and the bottom one fails.
    EXPECT_FALSE(check(c, film(*p, 20, 480 - 290)));
    EXPECT_EQ(c.stripsCompared(), 2);
}

TEST(EdgeColourCheck, ListsOfDifferentLengthSayDifLengthAndKeepTheTolerance) {
    LogCapture log;
    EdgeColourCheck c;
    EXPECT_FALSE(c.checkColours({Color::black()}, {Color::black(), Color::black()}, 1));
    EXPECT_TRUE(log.contains("Dif Length"));
    EXPECT_EQ(c.colourDifference, 0.85f);
    EXPECT_EQ(log.errorCount(), 0);
}

TEST(EdgeColourCheck, NeighboursAreSearchedInTheStripAndOnlyForNonWhitePixels) {
    auto c = checkerFor(page(400, 100, kBorder));  // range 4: neighbours 1 to 3 away
    const Color far{0, 1, 1, 1};
    // One row of 5: the differing pixel at index 2 has a matching neighbour 3 places on.
    std::vector<Color> reference(10, kBorder), crop(10, far);
    crop[5] = kBorder;
    reference[0] = reference[1] = Color::white();
    reference[3] = reference[4] = reference[6] = reference[7] = reference[8] = reference[9] = Color::white();
    EXPECT_TRUE(c.checkColours(crop, reference, 5));  // index 2 finds 5 (3 away), 5 matches itself
    crop[5] = far;
    crop[7] = kBorder;  // index 2 -> 7 is one row up (2 + 1 x 5)
    reference[5] = Color::white();
    EXPECT_TRUE(c.checkColours(crop, reference, 5));
    EXPECT_FALSE(c.checkColours(crop, reference, 9));  // 2 + 9 lies outside; no other match
}

TEST(EdgeColourCheck, NoPageOrTooFewCornersIsNoCheck) {
    EdgeColourCheck c;
    cv::Mat frame(100, 100, CV_8UC4, cv::Scalar::all(0));
    EXPECT_FALSE(c.rectifyPage(frame, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    c.patternTexture = page(50, 50, kBorder);
    c.takeReferenceStrips();
    EXPECT_FALSE(c.rectifyPage(frame, {{0, 0}, {1, 0}}));
    EXPECT_FALSE(c.checkBorderStrips());
}

}  // namespace
}  // namespace pl
