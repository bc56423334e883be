#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/preferences.h"
#include "shell/data_control_manager.h"
#include "support/paths.h"

namespace {

using pl::ClientData;
using pl::DataControlManager;

std::string lockedStep() {
    return R"({"unitsUnlock":[false,false,false,false,false,false,false,false,false,false],)"
           R"("unitCameraUnlock":[false,false,false,false,false,false,false,false,false,false]})";
}

// One app run: an engine, the preference file of the device and the start scene.
struct AppRun {
    pl::Engine engine;
    pl::Preferences prefs;
    explicit AppRun(const std::string& file) : prefs(file) {
        engine.provide<pl::Preferences>(&prefs);
        engine.registerScene("Intro", [](pl::Engine& e) { e.createObject("DataControlManager")->add<DataControlManager>(); });
        engine.registerScene("Mainmenu", [](pl::Engine& e) { e.createObject("menu"); });
        engine.loadScene("Intro");
        engine.frame();
    }
};

struct ProgressStore : ::testing::Test {
    std::string file = pltest::tempDir(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/prefs.json";
};

TEST_F(ProgressStore, FirstStartIsLockedAndWritesNothingUntilSaved) {
    AppRun run(file);
    auto* m = DataControlManager::Instance;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->iStep_Selected, 1);
    EXPECT_EQ(m->iUnit_Selected, -1);
    EXPECT_EQ(m->strLoadSceneName, "Test");
    EXPECT_EQ(run.engine.screen.sleepTimeout, pl::Screen::kNeverSleep);
    EXPECT_EQ(pl::toJson(m->GetClientData()), R"({"stepDatas":[)" + lockedStep() + "," + lockedStep() + "," + lockedStep() + "]}");
    run.engine.loadScene("Mainmenu");
    run.engine.frame();
    EXPECT_EQ(DataControlManager::Instance, m) << "survives scene changes";
    EXPECT_FALSE(run.prefs.hasKey("ClientData"));
}

TEST_F(ProgressStore, AnUnlockIsSavedCompactAndReadBackAfterARestart) {
    {
        AppRun run(file);
        DataControlManager::Instance->GetClientData().stepDatas[1].unitsUnlock[2] = true;
        DataControlManager::Instance->Save();
        std::string text = run.prefs.getString("ClientData");
        std::string step2 = lockedStep();
        step2.replace(step2.find("false,false,false"), 17, "false,false,true");
        EXPECT_EQ(text, R"({"stepDatas":[)" + lockedStep() + "," + step2 + "," + lockedStep() + "]}");
    }
    EXPECT_EQ(DataControlManager::Instance, nullptr);
    AppRun again(file);
    const ClientData& d = DataControlManager::Instance->GetClientData();
    for (int s = 0; s < 3; ++s)
        for (int u = 0; u < 10; ++u) {
            EXPECT_EQ(d.stepDatas[s].unitsUnlock[u], s == 1 && u == 2) << s << "," << u;
            EXPECT_FALSE(d.stepDatas[s].unitCameraUnlock[u]);
        }
}

TEST_F(ProgressStore, ReloadingTheStartSceneKeepsTheFirstInstance) {
    AppRun run(file);
    auto* first = DataControlManager::Instance;
    first->iStep_Selected = 3;
    first->strLoadSceneName = "Mainmenu";
    run.engine.loadScene("Intro");
    run.engine.runFrames(2);
    EXPECT_EQ(DataControlManager::Instance, first);
    EXPECT_EQ(first->iStep_Selected, 3);
    EXPECT_EQ(first->strLoadSceneName, "Mainmenu");
    int managers = 0;
    for (auto& o : run.engine.objects())
        if (o->get<DataControlManager>()) ++managers;
    EXPECT_EQ(managers, 1);
}

TEST_F(ProgressStore, DamagedRecordsNeverLoseProgressOrStopTheApp) {
    struct Case {
        const char* name;
        std::string stored;
        int errors;
        bool step1unit1;  // the flag that was there survives
    };
    const Case cases[] = {
        {"not json", "{\"stepDatas\":[{\"unitsUn", 1, false},
        {"wrong types", R"({"stepDatas":[{"unitsUnlock":[1,0]}]})", 1, false},
        {"short lists", R"({"stepDatas":[{"unitsUnlock":[true],"unitCameraUnlock":[]}]})", 0, true},
        {"extra entries",
         R"({"stepDatas":[{"unitsUnlock":[true,false,false,false,false,false,false,false,false,false,true],"unitCameraUnlock":[]},{},{},{}]})",
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string caseFile = pltest::tempDir(std::string("damaged_") + std::to_string(&c - cases)) + "/prefs.json";
        { pl::Preferences(caseFile).setString("ClientData", c.stored); }
        pl::LogCapture logs;
        AppRun run(caseFile);
        EXPECT_EQ(logs.errorCount(), c.errors);
        const ClientData& d = DataControlManager::Instance->GetClientData();
        ASSERT_GE(d.stepDatas.size(), 3u);
        for (const auto& s : d.stepDatas) {
            EXPECT_GE(s.unitsUnlock.size(), 10u);
            EXPECT_GE(s.unitCameraUnlock.size(), 10u);
        }
        EXPECT_EQ(d.stepDatas[0].unitsUnlock[0], c.step1unit1);
        if (c.errors) {
            EXPECT_EQ(run.prefs.getString("ClientData.unreadable"), c.stored) << "the unreadable text is kept";
            EXPECT_FALSE(run.prefs.hasKey("ClientData"));
        }
        if (std::string(c.name) == "extra entries") {
            EXPECT_EQ(d.stepDatas.size(), 4u);
            EXPECT_TRUE(d.stepDatas[0].unitsUnlock[10]);
        }
    }
}

}  // namespace
