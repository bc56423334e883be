// The guided demo end to end on the demo pack: every milestone reached, and what it leaves behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>

#include "app/demo/demo_run.h"
#include "content/asset_paths.h"
#include "content/pack_check.h"
#include "shell/client_data.h"
#include "platform/devices/atomic_file.h"
#include "platform/devices/preferences.h"
#include "support/paths.h"

namespace fs = std::filesystem;

// The demo object lives in an inner block, so it is destroyed before the captured output is
// fetched, and whatever its destruction prints or writes is there for the checks.
TEST(GuidedDemo, ReachesEveryMilestoneAndLeavesScreensRecordAndLog) {
    ASSERT_FALSE(pl::demoPackDir().empty());
    const std::string out = pltest::tempDir("guided-demo");
    // Starting at -1 keeps a run that sets no result from passing as the success code 0.
    int code = -1;
    testing::internal::CaptureStdout();
    {
        pagelens::DemoRun demo({{}, out});
        code = demo.run();
    }
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << console;
    EXPECT_EQ(console.find("FAILED"), std::string::npos) << console;

    for (const char* file : {"contact_sheet.png", "pagelens.log", "progress.json"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(out) / file)) << file;
    int screens = 0;
    for (auto& e : fs::directory_iterator(out))
        if (e.path().extension() == ".png" && e.path().filename() != "contact_sheet.png") {
            ++screens;
            // imread gives an empty matrix with 0 columns for a picture it cannot decode, so the
            // width check also catches a broken file.
            EXPECT_EQ(cv::imread(e.path().string()).cols, 1280) << e.path();
        }
    EXPECT_GE(screens, 6);

    std::string record;
    ASSERT_TRUE(pl::readFile((fs::path(out) / "progress.json").string(), record));
    auto parsed = pl::parseClientData(record);
    ASSERT_TRUE(parsed);
    // First step, first unit: the saved record must show it unlocked. The asserts above stop the
    // test before an unparsed record is dereferenced.
    EXPECT_TRUE(parsed->data.stepDatas[0].unitsUnlock[0]);
}

namespace {

// A copy of the demo pack with one file replaced by the given text.
fs::path brokenDemoPack(const std::string& name, const std::string& file, const std::string& text) {
    const fs::path pack = pltest::tempDir(name + "-pack");
    fs::copy(pl::demoPackDir(), pack, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(pack / file, std::ios::trunc) << text;
    return pack;
}

// The guided demo on a pack: what it printed, and its exit code.
std::string demoConsole(const fs::path& pack, const std::string& name, int& code) {
    testing::internal::CaptureStdout();
    {
        pagelens::DemoRun demo({pack.string(), pltest::tempDir(name)});
        code = demo.run();
    }
    return testing::internal::GetCapturedStdout();
}

}  // namespace

// A colouring model that cannot be read: the milestone that claims a coloured model fails and
// says why, and pack check finds the same model.
TEST(GuidedDemo, AnUnreadableColouringModelIsAFailedMilestone) {
    const fs::path pack =
        brokenDemoPack("demo-bad-model", "Model/S1U01/coloring.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n");
    int code = -1;
    const std::string console = demoConsole(pack, "demo-bad-model", code);
    EXPECT_NE(code, 0) << console;
    EXPECT_NE(console.find("no colouring model was loaded"), std::string::npos) << console;

    const auto report = pl::checkPack(pack.string());
    bool named = false;
    for (const auto& line : report.problems) named = named || line.find("coloring.obj") != std::string::npos;
    EXPECT_TRUE(named);
}

// A reading page that cannot be read: the reading milestone names that page, not the one that is there.
TEST(GuidedDemo, AnUnreadableReadingPageIsNamed) {
    const fs::path pack = brokenDemoPack("demo-bad-page", "Reading/S1U01/page1.jpg", "not a picture");
    int code = -1;
    const std::string console = demoConsole(pack, "demo-bad-page", code);
    EXPECT_NE(code, 0) << console;
    EXPECT_NE(console.find("unit 1's reading page 1 \"Reading/S1U01/page1\" cannot be read"), std::string::npos)
        << console;
    EXPECT_EQ(console.find("page 2"), std::string::npos) << console;
}

// `play --data OUT/demo-data` running: the demo removes nothing and says why in one line.
TEST(GuidedDemo, NeverRemovesARecordAnotherInstanceHolds) {
    const std::string out = pltest::tempDir("demo-busy");
    const fs::path record = fs::path(out) / "demo-data/preferences.json";
    fs::create_directories(record.parent_path());
    std::ofstream(record) << "{\"ClientData\": \"thirty units\"}";
    pl::Preferences playing(record.string());
    ASSERT_FALSE(playing.readOnly());
    pagelens::DemoRun demo({{}, out});
    EXPECT_EQ(demo.run(), 1);
    std::string kept;
    ASSERT_TRUE(pl::readFile(record.string(), kept));
    EXPECT_EQ(kept, "{\"ClientData\": \"thirty units\"}");
}

// Skipping works without a film, so the intro milestone asks whether the film played; a screen
// that cannot be written says why and where, with none of libpng's own lines.
TEST(GuidedDemo, AMissingFilmAndAnUnwritableScreenAreSaid) {
    const fs::path pack = pltest::tempDir("demo-no-film-pack");
    fs::copy(pl::demoPackDir(), pack, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (auto& e : fs::directory_iterator(pack / "Intro"))
        if (e.path().stem() == "intro") fs::remove(e.path());
    const std::string out = pltest::tempDir("demo-no-film");
    testing::internal::CaptureStdout();
    {
        pagelens::DemoRun demo({pack.string(), out});
        EXPECT_EQ(demo.run(), 1);
    }
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("FAILED intro film: the intro film did not play"), std::string::npos) << console;

    // Files of at most 8 KB: every screen fails as on a full disk, with "File too large".
    const std::string small = pltest::tempDir("demo-small-files");
    const std::string cmd = "cd '" + small + "' && sh -c \"trap '' XFSZ; ulimit -f 16; exec '" + pltest::binaryDir() +
                            "/pagelens' demo --out out\" > console.txt 2> errors.txt";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string errors;
    ASSERT_TRUE(pl::readFile(small + "/console.txt", console));
    ASSERT_TRUE(pl::readFile(small + "/errors.txt", errors));
    EXPECT_NE(console.find("demo: cannot write \"out/01_intro_film.png\": File too large"), std::string::npos)
        << console;
    EXPECT_NE(console.find("FAILED main menu: cannot write \"out/"), std::string::npos) << console;
    EXPECT_EQ(errors.find("libpng"), std::string::npos) << errors;
}
