#pragma once
// What the activities change in the child's record: the camera items of the selected step, and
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
};

}  // namespace pl
