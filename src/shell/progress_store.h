/*
 * Joins the saved record with the selection that one scene leaves for the next, and exposes both
 * through the CourseSelection and CourseProgress interfaces.
 */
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

class ProgressStore : public Behaviour,
                      public SingleInstance<ProgressStore>,
                      public CourseSelection,
                      public CourseProgress {
public:
    static constexpr const char* kKey = "ClientData";

    int currentStep = 1;
    // Starts outside the range unlockUnit() accepts, which begins at 1.
    int currentUnit = -1;
    // SceneChangeButton writes this before opening the loader scene, and SceneLoader reads it
    // there.
    std::string sceneToLoad = "Test";

    // Changes made through this reference stay in memory until save() is called.
    ClientData& progressRecord() { return clientData; }
    // Stores the whole record under "ClientData".
    void save();

    int selectedStep() const override { return currentStep; }
    int selectedUnit() const override { return currentUnit; }
    std::vector<bool>* selectedStepCameraUnlocks() override;
    void saveProgress() override { save(); }
    bool unlockUnit(int step, int unit) override;

    void onCreated() override;
    void onStarted() override;
    void onDestroyed() override;

private:
    void loadRecord(Preferences& store);
    static std::string backupKey(const Preferences& store);

    ClientData clientData = ClientData::fresh();
};

}  // namespace pl
