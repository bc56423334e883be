#include "app/pack_recognition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "support/paths.h"

namespace fs = std::filesystem;

namespace {

bool hasLine(const std::vector<std::string>& lines, const std::string& part) {
    for (auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// A small pack: a good card and a flat one; a unit whose second reading page is its first again.
// The flat card scores low with its reason, the good one does not; the copied page is announced
// for the other.
TEST(PackRecognition, LowScoresAndConfusedPagesAreNamed) {
    const fs::path demo = fs::path(pltest::binaryDir()) / "demo-pack";
    ASSERT_TRUE(fs::is_directory(demo));
    const fs::path pack = pltest::tempDir("recognition-pack");
    fs::create_directories(pack / "Prefab/UnitDB");
    fs::create_directories(pack / "Cards");
    fs::create_directories(pack / "Reading");
    fs::copy_file(demo / "Cards/Step1/unit01.jpg", pack / "Cards/good.jpg");
    cv::imwrite((pack / "Cards/flat.png").string(), cv::Mat(320, 448, CV_8UC3, cv::Scalar(200, 180, 160)));
    fs::copy_file(demo / "Reading/S1U02/page1.jpg", pack / "Reading/page1.jpg");
    fs::copy_file(demo / "Reading/S1U02/page1.jpg", pack / "Reading/page2.jpg");
    fs::copy_file(demo / "Reading/S1U02/page3.jpg", pack / "Reading/page3.jpg");
    std::ofstream(pack / "Prefab/DB_StepLevel1.json") << nlohmann::json{
        {"cardImages", {"Cards/good", "Cards/flat"}}, {"cameraUnlockImages", nlohmann::json::array()}};
    cv::Mat bare(360, 480, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::rectangle(bare, {60, 60, 200, 150}, cv::Scalar(0, 0, 0), 3);
    cv::imwrite((pack / "Reading/colouring.png").string(), bare);
    std::ofstream(pack / "Prefab/UnitDB/UnitDBS1U01.json")
        << nlohmann::json{{"tex2DReadingPatterns", {"Reading/page1", "Reading/page2", "Reading/page3"}},
                          {"tex2DColoringPattern", "Reading/colouring"}};

    const auto p = pagelens::predictRecognition(pack.string(), 12, 2);
    ASSERT_EQ(p.cards.size(), 6u);
    EXPECT_GE(p.cards[0].score, pagelens::kAdvisedScore) << p.cards[0].where;
    EXPECT_EQ(p.cards[1].score, 0);
    EXPECT_EQ(p.cards[1].reason.rfind("few features", 0), 0u) << p.cards[1].reason;
    EXPECT_TRUE(hasLine(p.warnings, "Step 1 unit card 2 \"flat\" scores 0"));
    EXPECT_FALSE(hasLine(p.warnings, "unit card 1 "));
    ASSERT_EQ(p.units.size(), 1u);
    EXPECT_EQ(p.units[0].windows, 2);
    // The twin pages: each is taken for the first of the two (the first-hit rule), page 3 is not.
    EXPECT_GT(p.units[0].counts[1][0], 0);
    EXPECT_EQ(p.units[0].counts[1][1], 0);
    EXPECT_TRUE(hasLine(p.warnings, "Step 1 Unit 1: page 2 shown, page 1 announced"));
    EXPECT_EQ(p.cards[3].reason.rfind("taken for page 1 \"page1\" in ", 0), 0u) << p.cards[3].reason;
    // The colouring page, nearly bare, is short of the colouring scene's matches.
    EXPECT_EQ(p.cards[5].score, 0);
    EXPECT_NE(p.cards[5].reason.find("matches in the median view, the colouring scene needs more than 80"),
              std::string::npos)
        << p.cards[5].reason;
    EXPECT_FALSE(hasLine(p.warnings, "page 3 shown"));
}

// A picture too small for any view, a card or a reading page beside good pages, is a problem
// line of its own; the rest is still predicted.
TEST(PackRecognition, APictureTooSmallToPredictIsAProblemNotAStop) {
    const fs::path demo = fs::path(pltest::binaryDir()) / "demo-pack";
    ASSERT_TRUE(fs::is_directory(demo));
    const fs::path pack = pltest::tempDir("recognition-tiny");
    fs::create_directories(pack / "Prefab/UnitDB");
    fs::create_directories(pack / "Cards");
    fs::create_directories(pack / "Reading");
    for (const char* tiny : {"Cards/dot.png", "Reading/dot.png"})
        cv::imwrite((pack / tiny).string(), cv::Mat(1, 1, CV_8UC3, cv::Scalar(90, 90, 90)));
    fs::copy_file(demo / "Cards/Step1/unit01.jpg", pack / "Cards/good.jpg");
    fs::copy_file(demo / "Reading/S1U02/page1.jpg", pack / "Reading/page1.jpg");
    std::ofstream(pack / "Prefab/DB_StepLevel1.json")
        << nlohmann::json{{"cardImages", {"Cards/dot", "Cards/good"}}, {"cameraUnlockImages", nlohmann::json::array()}};
    std::ofstream(pack / "Prefab/UnitDB/UnitDBS1U01.json")
        << nlohmann::json{{"tex2DReadingPatterns", {"Reading/page1", "Reading/dot"}}};

    const auto p = pagelens::predictRecognition(pack.string(), 6, 2);
    ASSERT_EQ(p.problems.size(), 2u);
    EXPECT_TRUE(hasLine(p.problems, "Step 1 unit card 1 \"dot\" is 1 x 1 pixels, too small to be recognised"));
    EXPECT_TRUE(hasLine(p.problems, "reading page 2 \"dot\" is 1 x 1 pixels"));
    ASSERT_EQ(p.cards.size(), 2u);
    EXPECT_GE(p.cards[0].score, pagelens::kAdvisedScore) << p.cards[0].where;
}
