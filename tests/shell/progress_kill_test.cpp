// The progress record under SIGKILL: a child process runs the real store and unlocks flag after
// flag, reporting each save through a pipe once save() returned; the parent kills it at seeded
// points. After every kill the stored record must parse and hold every reported unlock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/atomic_file.h"
#include "platform/devices/preferences.h"
#include "shell/progress_store.h"
#include "support/paths.h"

namespace {

using pl::ClientData;
using pl::ProgressStore;

constexpr int kSaves = 200;
constexpr int kFlags = ClientData::kSteps * ClientData::kFlags * 2;  // units and camera items

// Save i unlocks flag i % kFlags: units of step 1, its camera items, then step 2, step 3.
std::vector<bool>::reference flagOf(ClientData& d, int i) {
    const int f = i % kFlags;
    auto& step = d.stepDatas[f / (2 * ClientData::kFlags)];
    const int k = f % (2 * ClientData::kFlags);
    auto& list = k < ClientData::kFlags ? step.unitsUnlock : step.unitCameraUnlock;
    return list[k % ClientData::kFlags];
}

bool flagSet(ClientData d, int i) { return flagOf(d, i); }
[[noreturn]] void runChild(const std::string& prefsFile, int reportFd) {
    pl::Log::setStderr(false);
    {
        pl::Engine engine;
        pl::Preferences prefs(prefsFile);
        engine.provide<pl::Preferences>(&prefs);
        auto* store = engine.createObject("DataControlManager")->add<ProgressStore>();
        for (int i = 0; i < kSaves; ++i) {
            flagOf(store->progressRecord(), i) = true;
            store->save();
            if (::write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
        }
    }
    ::_exit(0);
}

struct Round {
    int lastReported = -1;  // the last save the child said had returned
    bool killed = false;
};

// Waits for `killAfter` reports, then kills the child `delayUs` later; reads every report the
// child wrote before it died.
Round runRound(const std::string& prefsFile, int killAfter, int delayUs) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        runChild(prefsFile, fds[1]);
    }
    ::close(fds[1]);
    Round round;
    int value = 0;
    while (round.lastReported < killAfter && ::read(fds[0], &value, sizeof value) == sizeof value)
        round.lastReported = value;
    ::usleep(static_cast<useconds_t>(delayUs));
    round.killed = ::kill(pid, SIGKILL) == 0;
    int status = 0;
    ::waitpid(pid, &status, 0);
    round.killed = round.killed && WIFSIGNALED(status);
    while (::read(fds[0], &value, sizeof value) == sizeof value) round.lastReported = value;
    ::close(fds[0]);
    return round;
}

}  // namespace

TEST(ProgressUnderKill, EveryKilledRunLeavesAReadableRecordWithEveryReportedUnlock) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> killPoint(0, kSaves - 1);
    std::uniform_int_distribution<int> delay(0, 4000);
    constexpr int kRounds = 12;
    int killedMidRun = 0;
    for (int r = 0; r < kRounds; ++r) {
        SCOPED_TRACE("round " + std::to_string(r));
        const std::string dir = pltest::tempDir("progress-kill-" + std::to_string(r));
        const std::string file = dir + "/preferences.json";
        const Round round = runRound(file, killPoint(rng), delay(rng));
        if (round.killed && round.lastReported < kSaves - 1) ++killedMidRun;
        ASSERT_GE(round.lastReported, 0) << "the child saved nothing";

        std::string text;
        ASSERT_TRUE(pl::readFile(file, text));
        const auto prefs = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(prefs.is_discarded()) << text;
        ASSERT_TRUE(prefs.is_object() && prefs.contains(ProgressStore::kKey) && prefs[ProgressStore::kKey].is_string());
        const auto record = pl::parseClientData(prefs[ProgressStore::kKey].get<std::string>());
        ASSERT_TRUE(record) << text;
        EXPECT_FALSE(record->padded);
        for (int i = 0; i <= round.lastReported; ++i) EXPECT_TRUE(flagSet(record->data, i)) << "save " << i << " lost";
        // At most the save in flight when the kill came may have landed beyond the reports.
        for (int i = round.lastReported + 2; i < kFlags; ++i)
            EXPECT_FALSE(flagSet(record->data, i)) << "flag of save " << i << " set before it was made";

        // The app started again reads it as it is, with nothing set aside.
        pl::LogCapture log;
        pl::Engine engine;
        pl::Preferences again(file);
        engine.provide<pl::Preferences>(&again);
        auto* store = engine.createObject("DataControlManager")->add<ProgressStore>();
        EXPECT_EQ(log.errorCount(), 0);
        EXPECT_TRUE(again.backupPath().empty());
        for (int i = 0; i <= round.lastReported; ++i) EXPECT_TRUE(flagSet(store->progressRecord(), i));
    }
    EXPECT_GE(killedMidRun, kRounds / 2) << "most kills should land inside the run of saves";
    std::printf("progress under kill: %d rounds, %d killed during the saves\n", kRounds, killedMidRun);
}
