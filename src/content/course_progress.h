#pragma once
// What the course changes in the child's record: the units and the camera items of a step, and
// saving. The progress store provides itself through Engine::provide<CourseProgress>; without
// one nothing is changed or saved.
#include <vector>

namespace pl {

class CourseProgress {
public:
    virtual ~CourseProgress() = default;
    // The selected step's camera item flags, one per unit; null when the record has no such step.
    virtual std::vector<bool>* selectedStepCameraUnlocks() = 0;
    // Writes the whole record now.
    virtual void saveProgress() = 0;
    // Marks unit 1..10 of step 1..3 unlocked and writes the record; false, and nothing written,
    // when the record has no such unit.
    virtual bool unlockUnit(int step, int unit) = 0;
};

}  // namespace pl
