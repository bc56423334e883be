#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <set>

#include "content/asset_paths.h"
#include "content/pack_check.h"
#include "support/paths.h"
#include "support/text_files.h"

namespace fs = std::filesystem;
using pl::checkPack;

using pltest::demoPack;

namespace {

bool hasLine(const pl::PackCheckReport& r, const std::string& part) {
    for (auto& l : r.problems)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

int linesWith(const pl::PackCheckReport& r, const std::string& part) {
    int n = 0;
    for (auto& l : r.problems) n += l.find(part) != std::string::npos;
    return n;
}

int runCheck(const std::string& dir) {
    std::string cmd = "'";
    cmd += pltest::binaryDir() + "/pagelens' pack check --no-recognition '" + dir + "' > /dev/null";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void editJson(const fs::path& file, const std::function<void(nlohmann::ordered_json&)>& edit) {
    std::ifstream in(file);
    auto j = nlohmann::ordered_json::parse(in);
    edit(j);
    std::ofstream(file) << j.dump(1);
}

}  // namespace

TEST(PackCheck, DemoPackIsCompleteAndClean) {
    ASSERT_TRUE(fs::is_directory(demoPack())) << "the build makes the demo pack";
    auto report = checkPack(demoPack());
    EXPECT_TRUE(report.readable);
    for (auto& l : report.problems) ADD_FAILURE() << l;
    // Catalogue, 3 x (step, character, 10 units, camera items), models, step buttons, sounds.
    EXPECT_EQ(report.records, 1 + 3 * 13 + 3);
    if (!pltest::pagelensBuilt()) GTEST_SKIP() << "the pagelens program is not built";
    EXPECT_EQ(runCheck(demoPack()), 0);
}

TEST(PackCheck, BrokenCopyGivesOneLinePerProblem) {
    ASSERT_TRUE(fs::is_directory(demoPack()));
    fs::path pack = pltest::tempDir("broken-pack");
    fs::copy(demoPack(), pack, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // A missing clip.
    fs::remove(pack / "Reading/S1U01/r1_It is a [[cat]].wav");
    // A bad name: a colour start without its end leaves a stray tag.
    const std::string bad = "Speaking/S1U02/sp1_I like an [cs]apple";
    fs::copy_file(pack / "Speaking/S1U02/sp1_I like an [cs]apple[ce].wav", pack / (bad + ".wav"));
    // Seven reading pages in a unit of six, and a list one entry short.
    editJson(pack / "Prefab/UnitDB/UnitDBS1U05.json", [](auto& j) {
        j["tex2DReadingPatterns"].push_back("Reading/S1U05/page1");
        j["audioClipsReadingSentence"].push_back("Reading/S1U05/r1_It is a [[ball]]");
        j["audioClipsWord"].erase(j["audioClipsWord"].size() - 1);
    });
    editJson(pack / "Prefab/UnitDB/UnitDBS1U02.json", [&](auto& j) { j["audioClipsSpeakingSentence"][0] = bad; });

    auto report = checkPack(pack.string());
    EXPECT_TRUE(report.readable);
    // The missing clip is named by the catalogue and the unit record: one line all the same.
    EXPECT_EQ(linesWith(report, "r1_It is a [[cat]]"), 1);
    EXPECT_TRUE(hasLine(report, "asset not found: \"Reading/S1U01/r1_It is a [[cat]]\""));
    EXPECT_TRUE(hasLine(
        report,
        "Prefab/UnitDB/UnitDBS1U02: \"I like an <color=#F58C1EFF>apple.\" has a \"<color\" tag is never closed"));
    EXPECT_TRUE(hasLine(report, "Prefab/UnitDB/UnitDBS1U05: 7 reading pages (at most 6)"));
    EXPECT_TRUE(hasLine(report, "Prefab/UnitDB/UnitDBS1U05: spritesWord has 4 entries but audioClipsWord has 3"));
    EXPECT_TRUE(
        hasLine(report, "Prefab/UnitDB/UnitDBS1U05 reading pages: pictures \"page1\" and \"page1\" are too similar"));
    if (!pltest::pagelensBuilt()) GTEST_SKIP() << "the pagelens program is not built";
    EXPECT_EQ(runCheck(pack.string()), 1);
}

TEST(PackCheck, UnreadablePack) {
    fs::path none = fs::path(pltest::tempDir("no-pack")) / "missing";
    EXPECT_FALSE(checkPack(none.string()).readable);
    if (!pltest::pagelensBuilt()) GTEST_SKIP() << "the pagelens program is not built";
    EXPECT_EQ(runCheck(none.string()), 2);
    fs::path empty = pltest::tempDir("empty-pack");
    EXPECT_FALSE(checkPack(empty.string()).readable);
    fs::create_directories(empty / "Prefab");
    std::ofstream(empty / "Prefab/ImageDatabase.json") << "{ not json";
    EXPECT_FALSE(checkPack(empty.string()).readable);
    EXPECT_EQ(runCheck(empty.string()), 2);
}

// The assets the scenes open by fixed path are named by no record: each missing one, and a film
// that does not decode, is one line of its own.
TEST(PackCheck, EveryFixedAssetIsChecked) {
    ASSERT_TRUE(fs::is_directory(demoPack()));
    fs::path pack = pltest::tempDir("fixed-assets");
    fs::copy(demoPack(), pack, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::vector<std::string> gone{pl::kIntroSoundAsset, pl::kQuizGameEndAsset, pl::kSpeakingReadyAssets[2],
                                        pl::chantAsset(2, 10), pl::cameraMusicAsset(3)};
    for (auto& a : gone) ASSERT_TRUE(fs::remove(pack / (a + ".wav"))) << a;
    std::ofstream(pack / (std::string(pl::kIntroFilmAsset) + ".avi"), std::ios::trunc) << "not a film";

    auto report = checkPack(pack.string());
    for (auto& a : gone) EXPECT_EQ(linesWith(report, "\"" + a + "\""), 1) << a;
    EXPECT_TRUE(hasLine(report, std::string("film unreadable: \"") + pl::kIntroFilmAsset + "\""));
    EXPECT_EQ(report.problems.size(), gone.size() + 1);
    for (auto& l : report.problems) EXPECT_EQ(l.find("OpenCV"), std::string::npos) << l;
}

TEST(PackCheck, FixedAssetListCoversEveryKindOnce) {
    std::set<std::string> seen;
    int clips = 0, films = 0, records = 0;
    for (auto& a : pl::fixedAssets()) {
        EXPECT_TRUE(seen.insert(a.path).second) << a.path << " listed twice";
        clips += a.kind == pl::AssetKind::Clip;
        films += a.kind == pl::AssetKind::Film;
        records += a.kind == pl::AssetKind::Record;
    }
    // Intro sound, 4 + 4 introductions, the quiz's end, 3 camera musics, 30 chants; the intro film;
    // catalogue, models, step buttons, sounds and 3 x (step, camera, 10 units).
    EXPECT_EQ(clips, 1 + 8 + 1 + 3 + 30);
    EXPECT_EQ(films, 1);
    EXPECT_EQ(records, 4 + 3 * 12);
}

// A model the records name that holds an index out of range is a problem of the check; a file
// name holding a line break cannot forge a line of the report.
TEST(PackCheck, BadModelsAreFoundAndNamesCannotForgeLines) {
    ASSERT_TRUE(fs::is_directory(demoPack()));
    fs::path pack = pltest::tempDir("hostile-names-pack");
    fs::copy(demoPack(), pack, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(pack / "Model/S1U01/coloring.obj", std::ios::trunc) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n";
    // Readable, but the page cannot be laid on them: no texture coordinates, or some off the page.
    std::ofstream(pack / "Model/S1U03/coloring.obj", std::ios::trunc) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::ofstream(pack / "Model/S1U04/coloring.obj", std::ios::trunc)
        << "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1.5 0\nvt 0 1\nf 1/1 2/2 3/3\n";
    const std::string forged = "blank\npack check: 43 records, 0 problems";
    cv::imwrite((pack / "Reading/S1U02" / (forged + ".png")).string(),
                cv::Mat(64, 64, CV_8UC3, cv::Scalar(200, 200, 200)));
    editJson(pack / "Prefab/UnitDB/UnitDBS1U02.json",
             [&](auto& j) { j["tex2DReadingPatterns"][0] = "Reading/S1U02/" + forged; });

    auto report = checkPack(pack.string());
    EXPECT_TRUE(hasLine(report, "model not readable: \"coloring.obj\" has a face index out of range"));
    EXPECT_TRUE(hasLine(report, "model \"Model/S1U03/coloring\": 3 of 3 face corners have no texture coordinates"));
    EXPECT_TRUE(hasLine(report, "model \"Model/S1U04/coloring\": 1 texture coordinates lie off the page"));
    EXPECT_TRUE(hasLine(report, "blank\\x0Apack check: 43 records, 0 problems"));
    for (auto& l : report.problems) EXPECT_EQ(l.find('\n'), std::string::npos) << l;

    if (!pltest::pagelensBuilt()) GTEST_SKIP() << "the pagelens program is not built";
    const std::string out = (fs::path(pltest::tempDir("hostile-names-out")) / "out.txt").string();
    std::string cmd = "'";
    cmd += pltest::binaryDir() + "/pagelens' pack check --no-recognition '" + pack.string() + "' > '" + out + "'";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    std::ifstream in(out);
    int summaries = 0;
    for (std::string line; std::getline(in, line);) summaries += line.starts_with("pack check:");
    EXPECT_EQ(summaries, 1);
}
