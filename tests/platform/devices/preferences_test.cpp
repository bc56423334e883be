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
    pl::Preferences again(path);
    EXPECT_EQ(again.getString("ClientData"), "{\"a\":1}");
    EXPECT_EQ(again.getInt("Volume"), 7);
    EXPECT_FLOAT_EQ(again.getFloat("Speed"), 0.5f);
    EXPECT_EQ(again.getInt("Missing", -3), -3);
    EXPECT_TRUE(again.deleteKey("Volume"));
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
            for (int i = 0;; ++i) p.setString("ClientData", std::to_string(i) + big);
        }
        usleep(2000 + round * 1500);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        std::ifstream in(path);
        if (!in) continue;  // killed before the first write landed
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "round " << round;
        std::string value = j.value("ClientData", "");
        EXPECT_EQ(value.size() - value.find('x'), big.size());
    }
}

TEST(Preferences, ACorruptFileIsKeptAsideWithOneErrorLine) {
    std::string dir = freshDir("prefs_corrupt");
    std::string path = dir + "/prefs.json";
    ASSERT_TRUE(pl::writeFileAtomically(path, "{\"ClientData\": \"half"));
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

}  // namespace
