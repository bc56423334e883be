/*
 * Loads JSON records and pictures from a folder on disk by asset path without extension, and
 * checks what comes back for good, missing, broken and forbidden paths. Each test builds its own
 * small pack, with a second folder beside it that must stay out of reach. The last test follows
 * pictures through their life: compressed when loaded, decoded on first use, dropped when the
 * decoded bytes exceed a budget shared by all pictures, and kept for good once changed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "support/paths.h"

namespace fs = std::filesystem;

namespace {

struct Pack : ::testing::Test {
    // Tests run in parallel processes: a folder each.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Uses the test name from the member above, which must therefore stay declared first.
    fs::path root = pltest::tempDir("pack_" + test);
    fs::path outside = pltest::tempDir("outside_" + test);
    void SetUp() override {
        fs::create_directories(root / "Prefab/UnitDB");
        fs::create_directories(outside);
        std::ofstream(root / "Prefab/UnitDB/UnitDBS1U03.json") << R"({"unit": 3})";
        std::ofstream(outside / "secret.json") << R"({"secret": true})";
        // A link inside the pack that leads out of it: the path "Linked/secret" looks harmless as
        // text, and only following the link shows where it ends.
        fs::create_symlink(outside, root / "Linked");
        // A 2 x 2 picture: top row red, bottom row blue.
        cv::Mat bgr(2, 2, CV_8UC3);
        // OpenCV orders channels blue, green, red, so (0, 0, 255) is red and (255, 0, 0) is blue.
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
    // Rows are flipped on loading: the file's lower, blue row becomes row 0. The file has no alpha
    // channel, so alpha reads as 1.
    EXPECT_EQ(card->getPixel(0, 0), (pl::Color{0, 0, 1, 1})) << "row 0 is the bottom row";
    EXPECT_EQ(card->getPixel(0, 1), (pl::Color{1, 0, 0, 1}));
    // Compares pointers, not pixels: the second load must return the very object still held by
    // card.
    EXPECT_EQ(loader.loadPicture("Card/card_S1U03"), card) << "cached while held";
    EXPECT_EQ(loader.loadUIPicture("Card/card_S1U03")->name, "card_S1U03");
}

TEST_F(Pack, RefusesPathsThatLeaveThePack) {
    pl::AssetLoader loader(root.string());
    // Five ways out or around: a leading parent step, an absolute path, a parent step in the
    // middle, a link, and backslashes in place of slashes.
    for (std::string bad : {std::string("../outside_" + test + "/secret"), (outside / "secret").string(),
                            std::string("Prefab/../../outside_" + test + "/secret"), std::string("Linked/secret"),
                            std::string("Prefab\\UnitDB\\UnitDBS1U03")}) {
        pl::LogCapture logs;
        EXPECT_FALSE(loader.loadJson(bad).has_value()) << bad;
        EXPECT_EQ(logs.errorCount(), 1) << bad;
        // The wording matters, because a file that is merely missing also gives no value and one
        // error.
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
    // Covers a missing record, text that is not JSON, a missing picture and a .png file that holds
    // no picture. Each must give nothing and a single error that names the path.
    for (Case c : {Case{"Prefab/UnitDB/UnitDBS9U99", false}, Case{"Prefab/broken", false}, Case{"Card/missing", true},
                   Case{"Card/notapicture", true}}) {
        pl::LogCapture logs;
        bool none = c.picture ? loader.loadPicture(c.path) == nullptr : !loader.loadJson(c.path).has_value();
        EXPECT_TRUE(none) << c.path;
        EXPECT_EQ(logs.errorCount(), 1) << c.path;
        EXPECT_TRUE(logs.contains(c.path)) << c.path;
    }
}

}  // namespace

namespace {

// Size and format are compared first, so memcmp runs only on buffers of equal layout and cannot
// read past the shorter one. Reading the pixels through const references decodes a compressed
// picture without marking it as changed.
bool samePixels(const pl::Picture& a, const pl::Picture& b) {
    return a.width() == b.width() && a.height() == b.height() && a.format() == b.format() &&
           std::memcmp(a.data(), b.data(), a.byteSize()) == 0;
}

// Pack pictures keep their file's bytes until used, decode to the same pixels, are dropped again
// past the byte budget (least recently used first) and never once changed.
TEST_F(Pack, PicturesStayCompressedUntilUsedAndDecodeToTheSamePixels) {
    // A fixed seed gives the same noise on each run, and noise makes any wrong or shifted pixel
    // show up in the comparison.
    cv::RNG rng(3);
    for (const char* name : {"a", "b", "c"}) {
        cv::Mat bgra(60, 80, CV_8UC4);
        rng.fill(bgra, cv::RNG::UNIFORM, 0, 256);
        cv::imwrite((root / "Card" / (std::string(name) + ".png")).string(), bgra);
        cv::Mat bgr(50, 70, CV_8UC3);
        rng.fill(bgr, cv::RNG::UNIFORM, 0, 256);
        cv::imwrite((root / "Card" / (std::string(name) + "_jpg.jpg")).string(), bgr);
    }
    // 80 x 60 pixels of 4 bytes are 19200 bytes, so the budget is 38400. The call returns the
    // previous budget, kept here because the setting outlasts this test's pictures.
    const size_t before = pl::Picture::setDecodedBudget(80 * 60 * 4 * 2);  // two RGBA pictures
    {
        // Loader and pictures live in this inner block so that they are gone before the count of
        // decoded bytes is checked for zero.
        pl::AssetLoader loader(root.string());
        std::vector<pl::PictureRef> pics;
        for (const char* path : {"Card/a", "Card/b", "Card/c", "Card/a_jpg"}) {
            pl::PictureRef p = loader.loadPicture(path);
            ASSERT_NE(p, nullptr) << path;
            EXPECT_TRUE(p->compressed());
            // The size below is known although no pixels have been decoded yet.
            EXPECT_FALSE(p->decodedNow()) << path;
            EXPECT_GT(p->width(), 0);
            pics.push_back(p);
        }
        for (const auto& [path, pic] : {std::pair{"Card/a.png", pics[0]},
                                        {"Card/b.png", pics[1]},
                                        {"Card/c.png", pics[2]},
                                        {"Card/a_jpg.jpg", pics[3]}}) {
            // Reads the same file without the loader, as an independent reference for the pixels.
            pl::PictureRef eager = pl::readPictureFile((root / path).string(), "eager");
            ASSERT_NE(eager, nullptr);
            EXPECT_TRUE(samePixels(*pic, *eager)) << path;
            // The comparison just used this picture, so it is the most recent one and may not be
            // the one dropped.
            EXPECT_TRUE(pic->decodedNow());
        }
        // a, b and c decoded in turn: the budget holds two, so a (least recently used) went.
        EXPECT_FALSE(pics[0]->decodedNow());
        // The JPEG was used last. With b and c already filling the 38400 bytes, an older picture
        // has to make room for it.
        EXPECT_TRUE(pics[3]->decodedNow());
        EXPECT_LE(pl::Picture::decodedBytes(), size_t(80 * 60 * 4 * 2));
        pl::PictureRef again = pl::readPictureFile((root / "Card/a.png").string(), "eager");
        EXPECT_TRUE(samePixels(*pics[0], *again)) << "decoded again, same pixels";

        // Changed pixels are the picture's own: never dropped, never decoded over.
        pics[1]->setPixel(0, 0, pl::Color{1, 1, 1, 1});
        // The file's bytes no longer match the pixels, so the picture gives up its compressed form
        // and cannot be restored from it.
        EXPECT_FALSE(pics[1]->compressed());
        // a and c alone fill the budget and the JPEG goes beyond it, which would push out b if it
        // could still be dropped. std::as_const picks the reading form of data(), so these three
        // do not count as changed.
        for (size_t i : {0, 2, 3}) (void)std::as_const(*pics[i]).data();  // others decoded past the budget
        EXPECT_TRUE(pics[1]->decodedNow());
        EXPECT_EQ(pics[1]->getPixel(0, 0), (pl::Color{1, 1, 1, 1}));

        // A copy owns its pixels.
        pl::Picture copy = *pics[2];
        // The copy holds plain pixels even though its source came from a compressed file.
        EXPECT_FALSE(copy.compressed());
        EXPECT_TRUE(samePixels(copy, *pics[2]));
    }
    EXPECT_EQ(pl::Picture::decodedBytes(), 0u) << "pictures gone, nothing counted";
    // Puts the shared budget back, so that later tests in the same process do not run with the
    // small one.
    pl::Picture::setDecodedBudget(before);
}

}  // namespace
