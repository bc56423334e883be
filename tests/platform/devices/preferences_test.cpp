/*
 * Runs the preference store and the file helpers under it against real files, each test in a
 * folder of its own. The usual shape is to plant a file or write through one store, then open a
 * store on the same path and check what it reads, what it logs and what lies on disk. Opening does
 * much of the work: it loads the file, sets an unreadable one aside, clears stale temporaries and
 * claims the folder. A store that has to write must therefore be opened after the earlier one has
 * closed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/log.h"
#include "platform/devices/atomic_file.h"
#include "platform/devices/preferences.h"
#include "support/paths.h"

namespace fs = std::filesystem;

namespace {

std::string freshDir(const char* name) { return pltest::tempDir(name); }

TEST(Preferences, ValuesSurviveAReopen) {
    std::string path = freshDir("prefs_reopen") + "/prefs.json";
    {
        pl::Preferences p(path);
        EXPECT_TRUE(p.setString("ClientData", "{\"a\":1}"));
        EXPECT_TRUE(p.setInt("Volume", 7));
        EXPECT_TRUE(p.setFloat("Speed", 0.5f));
    }
    // The block above closed the first store. That matters because deleteKey below has to write,
    // and a store opened while another holds the folder is read-only.
    pl::Preferences again(path);
    EXPECT_EQ(again.getString("ClientData"), "{\"a\":1}");
    EXPECT_EQ(again.getInt("Volume"), 7);
    EXPECT_FLOAT_EQ(again.getFloat("Speed"), 0.5f);
    EXPECT_EQ(again.getInt("Missing", -3), -3);
    EXPECT_TRUE(again.deleteKey("Volume"));
    // This store opens while "again" still holds the folder, so it can only read; not finding the
    // key shows that the deletion had already reached the disk.
    EXPECT_FALSE(pl::Preferences(path).hasKey("Volume"));
}

// A writer killed at random points never leaves a file that cannot be read back whole.
TEST(Preferences, SurvivesAKillInTheMiddleOfWrites) {
    std::string path = freshDir("prefs_crash") + "/prefs.json";
    const std::string big(64 * 1024, 'x');
    for (int round = 0; round < 12; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            pl::Log::setStderr(false);
            pl::Preferences p(path);
            // The loop has no end, so the child cannot run on into the parent's checks; SIGKILL is
            // what stops it.
            for (int i = 0;; ++i) p.setString("ClientData", std::to_string(i) + big);
        }
        // The delay grows from 2 ms in round 0 to 18.5 ms in round 11, so the kills land at
        // different points of the writing.
        usleep(2000 + round * 1500);
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child makes sure it is gone before the file is read and before the next
        // round opens the same path.
        waitpid(child, &status, 0);

        std::ifstream in(path);
        if (!in) continue;  // killed before the first write landed
        // With exceptions turned off, broken JSON comes back as a discarded value, so the failure
        // can be reported with its round.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "round " << round;
        std::string value = j.value("ClientData", "");
        // The counter in front holds no 'x', so this measures the tail: "12" plus 65536 x's has
        // size 65538, find gives 2, and 65536 remain. A missing key gives an empty string and
        // fails too, since 0 - npos wraps to 1.
        EXPECT_EQ(value.size() - value.find('x'), big.size());
    }
}

TEST(Preferences, ACorruptFileIsKeptAsideWithOneErrorLine) {
    std::string dir = freshDir("prefs_corrupt");
    std::string path = dir + "/prefs.json";
    ASSERT_TRUE(pl::writeFileAtomically(path, "{\"ClientData\": \"half"));
    // The capture has to exist before the store, because the error is logged while the store is
    // being constructed.
    pl::LogCapture logs;
    pl::Preferences p(path);
    EXPECT_EQ(logs.errorCount(), 1);
    EXPECT_FALSE(p.hasKey("ClientData"));
    ASSERT_FALSE(p.backupPath().empty());
    std::string kept;
    ASSERT_TRUE(pl::readFile(p.backupPath(), kept));
    EXPECT_EQ(kept, "{\"ClientData\": \"half");

    // The next write does not touch the kept copy.
    EXPECT_TRUE(p.setInt("Volume", 1));
    ASSERT_TRUE(pl::readFile(p.backupPath(), kept));
    EXPECT_EQ(kept, "{\"ClientData\": \"half");
}

// Builds balanced empty arrays, for example "[[]]" for a depth of 2.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Another key nested far deeper than any record: the rest is read, the file is kept as it was,
// and the next write is small and readable (no recursion through the deep value).
TEST(Preferences, DeepNestingIsCutAtTheLimitAndTheFileKept) {
    const std::string path = freshDir("prefs_deep") + "/prefs.json";
    const std::string original = "{\"ClientData\":\"kept\",\"Other\":" + nested(100000) + "}";
    ASSERT_TRUE(pl::writeFileAtomically(path, original));
    {
        pl::LogCapture logs;
        pl::Preferences p(path);
        EXPECT_EQ(logs.errorCount(), 1);
        EXPECT_EQ(p.getString("ClientData"), "kept");
        std::string kept;
        ASSERT_TRUE(pl::readFile(p.backupPath(), kept));
        EXPECT_EQ(kept, original);
        EXPECT_TRUE(p.setInt("Volume", 3));
        std::string now;
        ASSERT_TRUE(pl::readFile(path, now));
        // The original is over 200000 bytes, two for each of the 100000 levels, so a small file
        // proves the deep value was not written back.
        EXPECT_LT(now.size(), 10000u);
    }
    pl::Preferences again(path);
    EXPECT_EQ(again.getString("ClientData"), "kept");
    EXPECT_EQ(again.getInt("Volume"), 3);
}

TEST(Preferences, NestingUpToTheLimitIsReadAsItIs) {
    const std::string path = freshDir("prefs_limit") + "/prefs.json";
    // The 63 arrays inside the outer object make 64 levels in all, which must load without an
    // error or a backup.
    ASSERT_TRUE(pl::writeFileAtomically(path, "{\"Other\":" + nested(63) + "}"));
    pl::LogCapture logs;
    pl::Preferences p(path);
    EXPECT_EQ(logs.errorCount(), 0);
    EXPECT_TRUE(p.backupPath().empty());
}

// A writer killed before its rename leaves "<file>.tmp<pid>"; the next start clears them and
// nothing else.
TEST(Preferences, StaleTemporaryFilesAreRemovedAtStart) {
    const std::string dir = freshDir("prefs_stale");
    const std::string path = dir + "/prefs.json";
    for (const char* name :
         {"prefs.json.tmp123", "prefs.json.tmp4567", "prefs.json.tmpx", "other.json.tmp1", "prefs.json.corrupt-1"})
        ASSERT_TRUE(pl::writeFileAtomically(dir + "/" + name, "x"));
    // Constructing the store is enough to trigger the cleaning. Only this file's name followed by
    // ".tmp" and digits counts as stale, so "tmpx" and the other file's temporary stay.
    pl::Preferences p(path);
    EXPECT_FALSE(fs::exists(dir + "/prefs.json.tmp123"));
    EXPECT_FALSE(fs::exists(dir + "/prefs.json.tmp4567"));
    for (const char* name : {"prefs.json.tmpx", "other.json.tmp1", "prefs.json.corrupt-1"})
        EXPECT_TRUE(fs::exists(dir + "/" + name)) << name;
}

// With every low backup name taken the unreadable file still goes to a new name; nothing kept
// before is touched, and the next write does not replace the unreadable file's bytes anywhere.
TEST(Preferences, AKeptFileIsNeverOverwrittenWhateverNamesAreTaken) {
    const std::string dir = freshDir("prefs_taken");
    const std::string path = dir + "/prefs.json";
    // Each planted file holds its own number, so an overwritten one would show. With 1 to 999
    // taken, the first free name is 1000.
    for (int n = 1; n <= 999; ++n)
        ASSERT_TRUE(pl::writeFileAtomically(path + ".corrupt-" + std::to_string(n), std::to_string(n)));
    ASSERT_TRUE(pl::writeFileAtomically(path, "not json"));
    pl::Preferences p(path);
    EXPECT_EQ(p.backupPath(), path + ".corrupt-1000");
    std::string kept;
    ASSERT_TRUE(pl::readFile(p.backupPath(), kept));
    EXPECT_EQ(kept, "not json");
    EXPECT_TRUE(p.setInt("Volume", 1));
    ASSERT_TRUE(pl::readFile(path + ".corrupt-7", kept));
    EXPECT_EQ(kept, "7");
}

TEST(Preferences, RenameWithoutReplacingRefusesAnExistingName) {
    const std::string dir = freshDir("prefs_noreplace");
    ASSERT_TRUE(pl::writeFileAtomically(dir + "/a", "a"));
    ASSERT_TRUE(pl::writeFileAtomically(dir + "/b", "b"));
    EXPECT_FALSE(pl::renameWithoutReplacing(dir + "/a", dir + "/b"));
    EXPECT_FALSE(pl::writeFileAtomically(dir + "/b", "new", pl::Replace::No));
    std::string b;
    ASSERT_TRUE(pl::readFile(dir + "/b", b));
    EXPECT_EQ(b, "b");
    EXPECT_TRUE(pl::renameWithoutReplacing(dir + "/a", dir + "/c"));
    EXPECT_FALSE(fs::exists(dir + "/a"));
    // A default-constructed iterator marks the end, so unequal iterators mean the folder still has
    // entries, here b and c.
    EXPECT_EQ(fs::directory_iterator(dir) == fs::directory_iterator(), false);
}

// Two instances on one data folder: the second reads but never writes, so the first one's
// progress is never replaced by the second's.
TEST(Preferences, ASecondStoreOnTheFolderReadsButNeverWrites) {
    const std::string path = freshDir("prefs_lock") + "/prefs.json";
    pl::Preferences first(path);
    ASSERT_TRUE(first.setString("ClientData", "first"));
    pl::LogCapture logs;
    {
        pl::Preferences second(path);
        EXPECT_EQ(logs.errorCount(), 1);
        EXPECT_TRUE(second.readOnly());
        EXPECT_EQ(second.getString("ClientData"), "first");
        EXPECT_FALSE(second.setString("ClientData", "second"));
    }
    // The second store has closed by now, and its closing must not cost the first one its right to
    // write.
    ASSERT_TRUE(first.setString("ClientData", "first again"));
    EXPECT_EQ(pl::Preferences(path).getString("ClientData"), "first again");
    EXPECT_FALSE(first.readOnly());
}

TEST(Preferences, TheFolderIsFreeOnceTheFirstStoreCloses) {
    const std::string path = freshDir("prefs_unlock") + "/prefs.json";
    { pl::Preferences first(path); }
    // The first store was destroyed at the end of its block; were it still alive, this one would
    // be read-only.
    pl::Preferences second(path);
    EXPECT_FALSE(second.readOnly());
    EXPECT_TRUE(second.setInt("Volume", 2));
}

}  // namespace
