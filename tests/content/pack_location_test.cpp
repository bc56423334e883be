#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/asset_paths.h"
#include "support/paths.h"

namespace fs = std::filesystem;

namespace {

// A prefix laid out as a build folder or an installed package would be, with only the folders
// a case asks for.
struct Layout {
    bool userPack, besidePack, installedPack;
    const char* expectWhy;  // nullptr: no pack
    const char* expectDir;  // relative to the prefix
};

TEST(FindPack, TakesTheFirstPlaceThatHasAPack) {
    const Layout cases[] = {
        {true, true, true, "the user's pack", "data/pagelens/pack"},
        {false, true, true, "the demo pack beside the program", "bin/demo-pack"},
        {false, false, true, "the installed demo pack", "share/pagelens/demo-pack"},
        {false, false, false, nullptr, ""},
    };
    int n = 0;
    for (const Layout& c : cases) {
        const fs::path root = pltest::tempDir("case" + std::to_string(n++));
        fs::create_directories(root / "bin");
        fs::create_directories(root / "data" / "pagelens");
        if (c.userPack) fs::create_directories(root / "data/pagelens/pack");
        if (c.besidePack) fs::create_directories(root / "bin/demo-pack");
        if (c.installedPack) fs::create_directories(root / "share/pagelens/demo-pack");
        const auto choice = pl::findPack("", (root / "data/pagelens").string(), (root / "bin").string());
        if (!c.expectWhy) {
            EXPECT_TRUE(choice.dir.empty()) << choice.dir;
            EXPECT_EQ(pl::packLogLine(choice), "content pack: none found");
            continue;
        }
        EXPECT_EQ(choice.why, c.expectWhy);
        // The installed pack is named without the "bin/.." detour, as a person would write it.
        EXPECT_EQ(choice.dir, (root / c.expectDir).string());
        EXPECT_EQ(pl::packLogLine(choice), "content pack: " + choice.dir + " (" + c.expectWhy + ")");
    }
}

TEST(FindPack, AGivenFolderWinsEvenWhenItIsMissing) {
    const fs::path root = pltest::tempDir("given");
    fs::create_directories(root / "data/pagelens/pack");
    fs::create_directories(root / "bin/demo-pack");
    // A mistyped --pack must be reported, never quietly replaced by another pack.
    const auto choice =
        pl::findPack((root / "nowhere").string(), (root / "data/pagelens").string(), (root / "bin").string());
    EXPECT_EQ(choice.dir, (root / "nowhere").string());
    EXPECT_EQ(choice.why, "the --pack folder");
}

TEST(FindPack, AUserDataFolderWithoutAPackIsPassedOver) {
    const fs::path root = pltest::tempDir("nopack");
    fs::create_directories(root / "data/pagelens");
    fs::create_directories(root / "bin/demo-pack");
    // A file named "pack" is not a pack folder either.
    std::ofstream(root / "data/pagelens/pack") << "not a folder";
    const auto choice = pl::findPack("", (root / "data/pagelens").string(), (root / "bin").string());
    EXPECT_EQ(choice.why, "the demo pack beside the program");
}

}  // namespace
