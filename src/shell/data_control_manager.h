#pragma once
// The long-lived progress store: the child's record and the navigation state scenes hand on.
#include <string>
#include <vector>

#include "content/course_progress.h"
#include "content/course_selection.h"
#include "platform/core/instance.h"
#include "platform/core/object.h"
#include "shell/client_data.h"

namespace pl {

class Preferences;

class DataControlManager : public Behaviour,
                           public SingleInstance<DataControlManager>,
                           public CourseSelection,
                           public CourseProgress {
public:
    static constexpr const char* kKey = "ClientData";

    // Counted from 1, so the default selects stepDatas[0].
    int iStep_Selected = 1;
    // The initial -1 matches no unit, as units count from 1.
    int iUnit_Selected = -1;
    std::string strLoadSceneName = "Test";

    ClientData& GetClientData() { return clientData; }
    // Stores the whole record under "ClientData".
    void Save();

    int selectedStep() const override { return iStep_Selected; }
    int selectedUnit() const override { return iUnit_Selected; }
    std::vector<bool>* selectedStepCameraUnlocks() override;
    void saveProgress() override { Save(); }
    bool unlockUnit(int step, int unit) override;

    void onCreated() override;
    void onStarted() override;
    void onDestroyed() override;

private:
    void loadRecord(Preferences& store);
    static std::string backupKey(const Preferences& store);

    // Starts complete and locked, so it is usable before anything is loaded.
    ClientData clientData = ClientData::fresh();
};

}  // namespace pl
