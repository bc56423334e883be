/*
 * Follows the child's progress record through first start, saving, restart, damage and a second
 * app on the same file. An AppRun is one start of the app; leaving its scope ends that run, and a
 * new AppRun on the same path is the restart. Most tests put a record in the file first, through a
 * short-lived Preferences or as raw JSON, then start the app and look at three things: the flags
 * in memory, the number of logged errors, and the stored keys "ClientData" and
 * "ClientData.unreadable".
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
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

// One step with its ten units and ten camera items locked, written without spaces and in the order
// the store writes it, because the tests compare whole strings.
std::string lockedStep() {
    return R"({"unitsUnlock":[false,false,false,false,false,false,false,false,false,false],)"
           R"("unitCameraUnlock":[false,false,false,false,false,false,false,false,false,false]})";
}

// One app run: an engine, the preference file of the device and the start scene.
struct AppRun {
    pl::Engine engine;
    pl::Preferences prefs;
    explicit AppRun(const std::string& file) : prefs(file) {
        // The preferences must be there before the scene is loaded, since the store made by that
        // scene takes its record from them when it starts. The engine gets a pointer to this
        // member and does not own it.
        engine.provide<pl::Preferences>(&prefs);
        // Each load of this scene creates a store, also when one from an earlier load is still
        // alive.
        engine.registerScene("Intro",
                             [](pl::Engine& e) { e.createObject("DataControlManager")->add<ProgressStore>(); });
        engine.registerScene("Mainmenu", [](pl::Engine& e) { e.createObject("menu"); });
        engine.loadScene("Intro");
        engine.frame();
    }
};

struct ProgressStoreTest : ::testing::Test {
    // The folder carries the running test's name, so no test of this fixture finds a record left
    // by another.
    std::string file = pltest::tempDir(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/prefs.json";
};

TEST_F(ProgressStoreTest, FirstStartIsLockedAndWritesNothingUntilSaved) {
    AppRun run(file);
    auto* m = ProgressStore::instance;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->currentStep, 1);
    EXPECT_EQ(m->currentUnit, -1);
    EXPECT_EQ(m->sceneToLoad, "Test");
    EXPECT_EQ(run.engine.screen.sleepTimeout, pl::Screen::kNeverSleep);
    EXPECT_EQ(pl::toJson(m->progressRecord()),
              R"({"stepDatas":[)" + lockedStep() + "," + lockedStep() + "," + lockedStep() + "]}");
    run.engine.loadScene("Mainmenu");
    run.engine.frame();
    EXPECT_EQ(ProgressStore::instance, m) << "survives scene changes";
    // Starting and changing scenes must not write the locked default record; the key appears with
    // the first save.
    EXPECT_FALSE(run.prefs.hasKey("ClientData"));
}

TEST_F(ProgressStoreTest, AnUnlockIsSavedCompactAndReadBackAfterARestart) {
    {
        AppRun run(file);
        ProgressStore::instance->progressRecord().stepDatas[1].unitsUnlock[2] = true;
        ProgressStore::instance->save();
        std::string text = run.prefs.getString("ClientData");
        std::string step2 = lockedStep();
        // The 17 characters are three times "false" and two commas. The first match is the start
        // of unitsUnlock, so its third flag becomes true, the same one as unitsUnlock[2] above.
        step2.replace(step2.find("false,false,false"), 17, "false,false,true");
        EXPECT_EQ(text, R"({"stepDatas":[)" + lockedStep() + "," + step2 + "," + lockedStep() + "]}");
    }
    // The end of the first run has cleared the static instance, so the record read below has to
    // come from the file.
    EXPECT_EQ(ProgressStore::instance, nullptr);
    AppRun again(file);
    const ClientData& d = ProgressStore::instance->progressRecord();
    // All 60 flags are looked at, so an unlock that lands in a wrong step or list is found too.
    for (int s = 0; s < 3; ++s)
        for (int u = 0; u < 10; ++u) {
            EXPECT_EQ(d.stepDatas[s].unitsUnlock[u], s == 1 && u == 2) << s << "," << u;
            EXPECT_FALSE(d.stepDatas[s].unitCameraUnlock[u]);
        }
}

TEST_F(ProgressStoreTest, ReloadingTheStartSceneKeepsTheFirstInstance) {
    AppRun run(file);
    auto* first = ProgressStore::instance;
    first->currentStep = 3;
    first->sceneToLoad = "Mainmenu";
    // This creates a second object with a store. The first must stay the instance with its values,
    // and after two frames it must be the only store left.
    run.engine.loadScene("Intro");
    run.engine.runFrames(2);
    EXPECT_EQ(ProgressStore::instance, first);
    EXPECT_EQ(first->currentStep, 3);
    EXPECT_EQ(first->sceneToLoad, "Mainmenu");
    int managers = 0;
    for (auto& o : run.engine.objects())
        if (o->get<ProgressStore>()) ++managers;
    EXPECT_EQ(managers, 1);
}

// Three kinds of damage are covered. Text that does not parse is set aside with one error. Lists
// that are too short are filled up with locked entries. Entries beyond the usual counts are kept,
// not cut off.
TEST_F(ProgressStoreTest, DamagedRecordsNeverLoseProgressOrStopTheApp) {
    struct Case {
        const char* name;
        std::string stored;
        int errors;
        bool step1unit1;  // the flag that was there survives
    };
    const Case cases[] = {
        {"not json", "{\"stepDatas\":[{\"unitsUn", 1, false},
        {"short lists", R"({"stepDatas":[{"unitsUnlock":[true],"unitCameraUnlock":[]}]})", 0, true},
        {"extra entries",
         R"({"stepDatas":[{"unitsUnlock":[true,false,false,false,false,false,false,false,false,false,true],"unitCameraUnlock":[]},{},{},{}]})",
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's position in the array names its folder, 0 to 2. This works because c is a
        // reference into the array; a copy would have another address.
        std::string caseFile = pltest::tempDir(std::string("damaged_") + std::to_string(&c - cases)) + "/prefs.json";
        { pl::Preferences(caseFile).setString("ClientData", c.stored); }
        // The capture starts after the file is prepared and before the app, so it counts the
        // messages of the start alone.
        pl::LogCapture logs;
        AppRun run(caseFile);
        EXPECT_EQ(logs.errorCount(), c.errors);
        const ClientData& d = ProgressStore::instance->progressRecord();
        // This one is an ASSERT because the lines below index into the list and must not run on
        // one that is too short.
        ASSERT_GE(d.stepDatas.size(), 3u);
        for (const auto& s : d.stepDatas) {
            EXPECT_GE(s.unitsUnlock.size(), 10u);
            EXPECT_GE(s.unitCameraUnlock.size(), 10u);
        }
        EXPECT_EQ(d.stepDatas[0].unitsUnlock[0], c.step1unit1);
        if (c.errors) {
            EXPECT_EQ(run.prefs.getString("ClientData.unreadable"), c.stored) << "the unreadable text is kept";
            // The text is moved, not copied: once it is under the other key, "ClientData" is gone
            // and the app goes on with a locked record.
            EXPECT_FALSE(run.prefs.hasKey("ClientData"));
        }
        if (std::string(c.name) == "extra entries") {
            EXPECT_EQ(d.stepDatas.size(), 4u);
            // Index 10 is the eleventh flag, one more than a step normally has.
            EXPECT_TRUE(d.stepDatas[0].unitsUnlock[10]);
        }
    }
}

std::string recordWithStep1Unit1() {
    std::string step1 = lockedStep();
    // The first "false" in a step is the first flag of unitsUnlock, so this opens unit 1 and
    // nothing else.
    step1.replace(step1.find("false"), 5, "true");
    return R"({"stepDatas":[)" + step1 + "," + lockedStep() + "," + lockedStep() + "]}";
}

// The store's file holds "ClientData" as something other than text: the value itself is kept
// aside, and a progress object is read as the progress it is.
TEST_F(ProgressStoreTest, ARecordThatIsNotTextIsKeptAsItIsOrReadAsProgress) {
    struct Case {
        const char* name;
        // The value is put into the file as raw JSON, so "42" is stored as a number and not as
        // text.
        std::string value;  // JSON
        bool readAsProgress;
    };
    const Case cases[] = {
        {"progress object", recordWithStep1Unit1(), true},
        {"other object", R"({"a":{"b":1}})", false},
        {"number", "42", false},
        {"array", "[true,false]", false},
        {"null", "null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string caseFile =
            pltest::tempDir(std::string("not_text_") + std::to_string(&c - cases)) + "/prefs.json";
        // The file is written directly because setString would store the value as text, which is
        // the case this test has to avoid.
        ASSERT_TRUE(pl::writeFileAtomically(caseFile, "{\"ClientData\":" + c.value + "}"));
        pl::LogCapture logs;
        AppRun run(caseFile);
        const ClientData& d = ProgressStore::instance->progressRecord();
        EXPECT_EQ(d.stepDatas[0].unitsUnlock[0], c.readAsProgress);
        if (c.readAsProgress) {
            EXPECT_EQ(logs.errorCount(), 0);
            continue;
        }
        EXPECT_EQ(logs.errorCount(), 1);
        // value() gives the stored JSON itself, so its type can be compared as well. In the "null"
        // case the pointer must still be set and point to a JSON null; a null pointer would mean
        // that the key is missing.
        const nlohmann::json* kept = run.prefs.value("ClientData.unreadable");
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(*kept, nlohmann::json::parse(c.value));
    }
}

// One flag that is not a boolean no longer costs the child every other unlock.
TEST_F(ProgressStoreTest, FlagsThatAreNotBooleansReadAsLockedAndTheRestIsKept) {
    for (const char* bad : {"1", "-1", "0.5", "\"true\"", "null"}) {
        SCOPED_TRACE(bad);
        std::string stored = recordWithStep1Unit1();
        // Unit 1 is already "true" in this record, so the first "false" is the flag of unit 2,
        // index 1.
        const size_t second = stored.find("false");
        stored.replace(second, 5, bad);
        // The folder is named by the length of the text. The five values have 1, 2, 3, 6 and 4
        // characters, so the folders differ; a new value of an equal length would share one and
        // find its old files.
        const std::string caseFile =
            pltest::tempDir(std::string("salvage_") + std::to_string(stored.size())) + "/prefs.json";
        { pl::Preferences(caseFile).setString("ClientData", stored); }
        pl::LogCapture logs;
        AppRun run(caseFile);
        EXPECT_EQ(logs.errorCount(), 1);
        const ClientData& d = ProgressStore::instance->progressRecord();
        EXPECT_TRUE(d.stepDatas[0].unitsUnlock[0]) << "the readable flag is kept";
        EXPECT_FALSE(d.stepDatas[0].unitsUnlock[1]);
        EXPECT_EQ(run.prefs.getString("ClientData.unreadable"), stored) << "the original is kept aside";
        // The bad flag is written back as false, which makes the saved text equal to the record
        // before the flag was spoiled. The full original stays under the other key.
        EXPECT_EQ(run.prefs.getString("ClientData"), recordWithStep1Unit1()) << "the salvaged record is saved";
    }
}

TEST_F(ProgressStoreTest, AShortRecordPaddedWithLockedEntriesSaysSo) {
    {
        pl::Preferences(file).setString("ClientData",
                                        R"({"stepDatas":[{"unitsUnlock":[true],"unitCameraUnlock":[]}]})");
    }
    pl::LogCapture logs;
    AppRun run(file);
    EXPECT_EQ(logs.errorCount(), 0);
    // Padding is reported by a log line that is not an error, so both counts are checked: no
    // errors, and this message once.
    EXPECT_EQ(logs.count("missing entries read as locked"), 1);
    EXPECT_TRUE(ProgressStore::instance->progressRecord().stepDatas[0].unitsUnlock[0]);
}

// A preference file whose other key is nested 100,000 deep: the start reads the unlock, the
// first save neither crashes nor loses it.
TEST_F(ProgressStoreTest, DeepNestingElsewhereInTheFileKeepsTheUnlock) {
    // The brackets balance, so the file is valid JSON and nothing but its depth is unusual.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // dump() quotes and escapes the record, so "ClientData" is stored as text the way the store
    // saves it, next to the deeply nested key.
    ASSERT_TRUE(pl::writeFileAtomically(
        file, "{\"ClientData\":" + nlohmann::json(recordWithStep1Unit1()).dump() + ",\"Other\":" + deep + "}"));
    {
        AppRun run(file);
        ASSERT_TRUE(ProgressStore::instance->progressRecord().stepDatas[0].unitsUnlock[0]);
        // A flag far from the first is set, the last unit of the last step. After the restart both
        // must be there: the old one shows that the save kept the record, the new one that it was
        // written.
        ProgressStore::instance->progressRecord().stepDatas[2].unitsUnlock[9] = true;
        ProgressStore::instance->save();
    }
    AppRun again(file);
    EXPECT_TRUE(ProgressStore::instance->progressRecord().stepDatas[0].unitsUnlock[0]);
    EXPECT_TRUE(ProgressStore::instance->progressRecord().stepDatas[2].unitsUnlock[9]);
}

TEST_F(ProgressStoreTest, ARecordNestedTooDeepIsKeptAsideAsUnreadable) {
    // Here the nesting is inside the record's own text, not in another key, so the record cannot
    // be read and has to be set aside unchanged.
    const std::string stored = "{\"stepDatas\":" + std::string(1000, '[') + std::string(1000, ']') + "}";
    { pl::Preferences(file).setString("ClientData", stored); }
    pl::LogCapture logs;
    AppRun run(file);
    EXPECT_EQ(logs.errorCount(), 1);
    EXPECT_EQ(run.prefs.getString("ClientData.unreadable"), stored);
}

// A second app on the same data folder says so once, saves nothing, and the first app's
// unlock survives whatever the second did.
TEST_F(ProgressStoreTest, ASecondAppOnTheDataFolderNeverOverwritesTheFirst) {
    // firstStore stays open to the end of the test and so plays the first app, which is still
    // running when the second one starts on the same file.
    pl::Preferences firstStore(file);
    ASSERT_TRUE(firstStore.setString("ClientData", recordWithStep1Unit1()));
    {
        pl::LogCapture logs;
        AppRun second(file);
        EXPECT_EQ(logs.errorCount(), 1);
        // The flag is cleared in the second app's memory and then saved. If that save reached the
        // file, the first app's unlock would be lost and the last check would fail.
        ProgressStore::instance->progressRecord().stepDatas[0].unitsUnlock[0] = false;
        ProgressStore::instance->save();
        EXPECT_EQ(logs.errorCount(), 1) << "one line, not one per save";
    }
    // A new Preferences reads the file while firstStore is still open: a later opener can read the
    // record even though it may not write.
    EXPECT_EQ(pl::Preferences(file).getString("ClientData"), recordWithStep1Unit1());
}

}  // namespace
