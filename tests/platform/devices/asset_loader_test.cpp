#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "support/paths.h"

namespace fs = std::filesystem;

namespace {

struct Pack : ::testing::Test {
    // Tests run in parallel processes: a folder each.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::path root = pltest::tempDir("pack_" + test);
    fs::path outside = pltest::tempDir("outside_" + test);
    void SetUp() override {
        fs::create_directories(root / "Prefab/UnitDB");
        fs::create_directories(outside);
        std::ofstream(root / "Prefab/UnitDB/UnitDBS1U03.json") << R"({"unit": 3})";
        std::ofstream(outside / "secret.json") << R"({"secret": true})";
        fs::create_symlink(outside, root / "Linked");
        // A 2 x 2 picture: top row red, bottom row blue.
        cv::Mat bgr(2, 2, CV_8UC3);
        bgr.row(0).setTo(cv::Scalar(0, 0, 255));
        bgr.row(1).setTo(cv::Scalar(255, 0, 0));
        fs::create_directories(root / "Card");
        cv::imwrite((root / "Card/card_S1U03.png").string(), bgr);
    }
};

TEST_F(Pack, LoadsRecordsAndPicturesByAssetPath) {
    pl::AssetLoader loader(root.string());
    auto record = loader.loadJson("Prefab/UnitDB/UnitDBS1U03");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)["unit"], 3);

    pl::PictureRef card = loader.loadPicture("Card/card_S1U03");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getPixel(0, 0), (pl::Color{0, 0, 1, 1})) << "row 0 is the bottom row";
    EXPECT_EQ(card->getPixel(0, 1), (pl::Color{1, 0, 0, 1}));
    EXPECT_EQ(loader.loadPicture("Card/card_S1U03"), card) << "cached while held";
    EXPECT_EQ(loader.loadUIPicture("Card/card_S1U03")->name, "card_S1U03");
}

TEST_F(Pack, RefusesPathsThatLeaveThePack) {
    pl::AssetLoader loader(root.string());
    for (std::string bad : {std::string("../outside_" + test + "/secret"), (outside / "secret").string(),
                            std::string("Prefab/../../outside_" + test + "/secret"), std::string("Linked/secret"),
                            std::string("Prefab\\UnitDB\\UnitDBS1U03")}) {
        pl::LogCapture logs;
        EXPECT_FALSE(loader.loadJson(bad).has_value()) << bad;
        EXPECT_EQ(logs.errorCount(), 1) << bad;
        EXPECT_TRUE(logs.contains("asset path refused")) << bad;
        EXPECT_TRUE(logs.contains(bad)) << bad;
    }
}

TEST_F(Pack, MissingOrBrokenAssetsAreNoneWithTheirPath) {
    pl::AssetLoader loader(root.string());
    std::ofstream(root / "Prefab/broken.json") << "{ not json";
    std::ofstream(root / "Card/notapicture.png") << "text";
    struct Case {
        std::string path;
        bool picture;
    };
    for (Case c : {Case{"Prefab/UnitDB/UnitDBS9U99", false}, Case{"Prefab/broken", false},
                   Case{"Card/missing", true}, Case{"Card/notapicture", true}}) {
        pl::LogCapture logs;
        bool none = c.picture ? loader.loadPicture(c.path) == nullptr : !loader.loadJson(c.path).has_value();
        EXPECT_TRUE(none) << c.path;
        EXPECT_EQ(logs.errorCount(), 1) << c.path;
        EXPECT_TRUE(logs.contains(c.path)) << c.path;
    }
}

}  // namespace
