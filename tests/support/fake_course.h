#pragma once
// Stand-ins for the content interfaces the shell implements (the progress store's selection and
// record, the sound manager), so the layers below the shell are tested without it. Each provides itself to its engine while it lives and keeps what it was asked.
#include <utility>
#include <vector>

#include "content/course_progress.h"
#include "content/course_selection.h"
#include "content/interface_sounds.h"
#include "platform/core/engine.h"

namespace pltest {

// The selection and the selected step's camera item flags, saved nowhere. It starts as a new
// child's record does: step 1, no unit.
struct FakeCourse : pl::CourseSelection, pl::CourseProgress {
    int step = 1;
    int unit = -1;
    std::vector<bool> cameraUnlocks = std::vector<bool>(10, false);
    int saves = 0;
    std::vector<std::pair<int, int>> unlockedUnits;  // step, unit

    explicit FakeCourse(pl::Engine& engine) : engine_(engine) {
        engine_.provide<pl::CourseSelection>(this);
        engine_.provide<pl::CourseProgress>(this);
    }
    ~FakeCourse() override {
        if (engine_.service<pl::CourseSelection>() == this) engine_.provide<pl::CourseSelection>(nullptr);
        if (engine_.service<pl::CourseProgress>() == this) engine_.provide<pl::CourseProgress>(nullptr);
    }
    FakeCourse(const FakeCourse&) = delete;
    FakeCourse& operator=(const FakeCourse&) = delete;

    int selectedStep() const override { return step; }
    int selectedUnit() const override { return unit; }
    std::vector<bool>* selectedStepCameraUnlocks() override { return &cameraUnlocks; }
    void saveProgress() override { ++saves; }
    bool unlockUnit(int s, int u) override {
        unlockedUnits.push_back({s, u});
        ++saves;
        return true;
    }

private:
    pl::Engine& engine_;
};

struct FakeSounds : pl::InterfaceSounds {
    struct Chant {
        bool force;
    };
    std::vector<pl::SoundData> played;
    std::vector<Chant> chants;
    int cameraMusic = 0;
    int stops = 0;

    explicit FakeSounds(pl::Engine& engine) : engine_(engine) { engine_.provide<pl::InterfaceSounds>(this); }
    ~FakeSounds() override {
        if (engine_.service<pl::InterfaceSounds>() == this) engine_.provide<pl::InterfaceSounds>(nullptr);
    }
    FakeSounds(const FakeSounds&) = delete;
    FakeSounds& operator=(const FakeSounds&) = delete;

    void playSound(pl::SoundData sound) override { played.push_back(sound); }
    void playChant(bool force) override { chants.push_back({force}); }
    void playCameraMusic() override { ++cameraMusic; }
    void stopMusic() override { ++stops; }
    int count(pl::SoundData sound) const {
        int n = 0;
        for (auto s : played) n += s == sound;
        return n;
    }

private:
    pl::Engine& engine_;
};

}  // namespace pltest
