/*
 * Checks the report that writePackReport leaves on disk by reading it back: the HTML as text, the
 * pictures decoded with OpenCV. Both tests feed it the same hand-made prediction, built by
 * smallPrediction from leftHeavyCard. The first test follows each picture from its tag in the page
 * to its file and compares two heat maps; the second prepares folders in which writing would land
 * elsewhere or cannot work, and expects a refusal with a message.
 */
#include "app/pack_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>

#include "platform/media/matrix_bridge.h"
#include "support/paths.h"
#include "support/text_files.h"

namespace fs = std::filesystem;
using pagelens::CardScore;
using pagelens::RecognitionPrediction;

using pltest::fileText;

namespace {

// A card textured on its left half only, its features there too.
CardScore leftHeavyCard(int step, int unit, const std::string& where, const std::string& asset, int score) {
    CardScore c;
    c.where = where;
    c.asset = asset;
    c.rule = unit == 0 ? "card viewer" : "reading finder";
    c.step = step;
    c.unit = unit;
    c.views = 24;
    // Integer division rounds down: a score of 92 gives 2208 / 100 = 22 of 24 views, 40 gives 9,
    // 88 gives 21.
    c.found = score * 24 / 100;
    c.score = score;
    cv::Mat rgba(300, 400, CV_8UC4, cv::Scalar(230, 230, 230, 255));
    // A view onto rgba's own pixels, not a copy, so the noise written through it lands in the
    // card. The right 200 columns stay flat grey.
    cv::Mat left = rgba(cv::Rect(0, 0, 200, 300));
    // The upper bounds are exclusive: alpha drawn from 255 up to 256 is always 255, so the card
    // stays opaque.
    cv::randu(left, cv::Scalar(0, 0, 0, 255), cv::Scalar(255, 255, 255, 256));
    c.picture = std::make_shared<pl::Picture>();
    pl::matToPicture(rgba, *c.picture);
    cv::RNG rng(7);
    for (int i = 0; i < 600; ++i) c.keypoints.emplace_back(rng.uniform(0.f, 200.f), rng.uniform(0.f, 300.f), 31.f);
    return c;
}

RecognitionPrediction smallPrediction() {
    RecognitionPrediction p;
    p.cards.push_back(leftHeavyCard(1, 0, "Step 1 unit card 1", "cat <script>alert(1)</script>", 92));
    p.cards.push_back(leftHeavyCard(1, 2, "Step 1 Unit 2 reading page 1", "page1", 40));
    p.cards.back().reason = "features bunched in one corner (70 % in one quarter)";
    p.cards.push_back(leftHeavyCard(1, 0, "Step 1 unit card 2", "bare", 0));
    // Index 2 is the card without features; its heat map is the baseline that card 0 is compared
    // with.
    p.cards.back().keypoints.clear();
    p.cards.back().reason = "few features (0)";
    p.cards.push_back(leftHeavyCard(1, 2, "Step 1 Unit 2 reading page 2", "page2", 88));
    pagelens::Confusion u;
    u.unit = "Step 1 Unit 2";
    u.step = 1;
    u.unitNumber = 2;
    u.pages = {"page1", "page2"};
    u.windows = 4;
    // Each row adds up to the 4 windows: 1 + 3 + 0 and 0 + 4 + 0. The 3 in the first row is what
    // the page must show as a bad cell, 3 of 4 or 75 %.
    u.counts = {{1, 3, 0}, {0, 4, 0}};
    p.units.push_back(u);
    p.warnings.push_back("recognition: Step 1 Unit 2: page 1 shown, page 2 announced in 3 of 4 windows");
    return p;
}

}  // namespace

// The page names every picture it shows, each a PNG beside it of the size it states; outside
// text is escaped; the heat map is hot where the features are; the confused pages are marked.
TEST(PackReport, WritesAPageWhosePicturesAllExist) {
    const fs::path dir = fs::path(pltest::tempDir("pack-report")) / "new" / "report";
    const RecognitionPrediction prediction = smallPrediction();
    const pagelens::PackReportInput input{"my <pack>", 12, {"asset not found: \"Cards/a&b\""}, &prediction, false};
    std::string error;
    ASSERT_TRUE(pagelens::writePackReport(dir.string(), input, error)) << error;

    const std::string html = fileText(dir / "index.html");
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("http"), std::string::npos);  // nothing fetched from anywhere
    EXPECT_NE(html.find("cat &lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("my &lt;pack&gt;"), std::string::npos);
    EXPECT_NE(html.find("asset not found: &quot;Cards/a&amp;b&quot;"), std::string::npos);
    EXPECT_NE(html.find("page 1 shown, page 2 announced"), std::string::npos);
    EXPECT_NE(html.find("features bunched in one corner"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"bad\" title=\"3 of 4\">75 %</td>"), std::string::npos);
    EXPECT_NE(html.find("<a href=\"#card-2\">Step 1 unit card 2</a>"), std::string::npos);

    // Each <img src="S" width="W" height="H">: the attribute's value after `name="`.
    auto attribute = [&](size_t from, const std::string& name) {
        // Skips the name, the equals sign and the opening quote: 5 + 2 characters for width. The
        // tag must carry the attribute, or the search runs on past it.
        const size_t at = html.find(name + "=\"", from) + name.size() + 2;
        return html.substr(at, html.find('"', at) - at);
    };
    int images = 0;
    for (size_t at = html.find("<img "); at != std::string::npos; at = html.find("<img ", at + 1), ++images) {
        const fs::path file = dir / attribute(at, "src");
        // Normalising works on the text alone and folds .. away, so a source that climbs out of
        // pictures fails here before it is read.
        ASSERT_EQ(file.lexically_normal().parent_path(), dir / "pictures") << file;
        const cv::Mat picture = cv::imread(file.string());
        ASSERT_FALSE(picture.empty()) << file;
        EXPECT_EQ(picture.cols, std::stoi(attribute(at, "width")));
        EXPECT_EQ(picture.rows, std::stoi(attribute(at, "height")));
    }
    // Also keeps the loop from passing on a page with no pictures at all.
    EXPECT_EQ(images, 8);

    // Coloured where the features are; where there are none, as on the same card without any.
    const cv::Mat heat = cv::imread((dir / "pictures/card-0-heat.png").string());
    const cv::Mat bare = cv::imread((dir / "pictures/card-2-heat.png").string());
    ASSERT_EQ(heat.size(), bare.size());
    // Leaves out a strip around the middle, where heat from features near the edge may spread: at
    // 400 columns, left covers 0 to 149 and right 250 to 399.
    const int half = heat.cols / 2, margin = heat.cols / 8;
    const cv::Rect left(0, 0, half - margin, heat.rows), right(half + margin, 0, heat.cols - half - margin, heat.rows);
    cv::Mat diff;
    cv::absdiff(heat, bare, diff);
    // One grey channel, so that element 0 of the mean stands for all three colours and not for
    // blue alone.
    cv::cvtColor(diff, diff, cv::COLOR_BGR2GRAY);
    EXPECT_GT(cv::mean(diff(left))[0], 30);
    EXPECT_LT(cv::mean(diff(right))[0], 3);
}

// Every file goes inside the folder: a pictures folder that is a link elsewhere, an index that
// is a link elsewhere, and a folder that is a file are refused with one line.
TEST(PackReport, RefusesToWriteOutsideItsFolder) {
    const fs::path base = pltest::tempDir("pack-report-outside");
    const fs::path elsewhere = base / "elsewhere";
    fs::create_directories(elsewhere);
    const RecognitionPrediction prediction = smallPrediction();
    const pagelens::PackReportInput input{"pack", 1, {}, &prediction, false};
    std::string error;

    const fs::path linkedPictures = base / "a";
    fs::create_directories(linkedPictures);
    fs::create_directory_symlink(elsewhere, linkedPictures / "pictures");
    EXPECT_FALSE(pagelens::writePackReport(linkedPictures.string(), input, error));
    EXPECT_NE(error.find("refusing"), std::string::npos) << error;

    const fs::path linkedIndex = base / "b";
    fs::create_directories(linkedIndex);
    // The link's target does not exist yet, so opening index.html for writing would create it in
    // elsewhere; the emptiness check below would catch that.
    fs::create_symlink(elsewhere / "index.html", linkedIndex / "index.html");
    error.clear();
    EXPECT_FALSE(pagelens::writePackReport(linkedIndex.string(), input, error));
    EXPECT_NE(error.find("outside"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(elsewhere));

    std::ofstream(base / "file") << "x";
    error.clear();
    EXPECT_FALSE(pagelens::writePackReport((base / "file").string(), input, error));
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
}
