#pragma once
// The selected step (1..3) and unit (1..10, -1 for none) as the progress store holds them. The
// store provides itself through Engine::provide<CourseSelection>; without one the store's
// defaults apply.
namespace pl {

class CourseSelection {
public:
    virtual ~CourseSelection() = default;
    virtual int selectedStep() const = 0;
    virtual int selectedUnit() const = 0;
};

int selectedStep();
int selectedUnit();
// Whether a progress store holds the selection (the scenes reached without one go back to the
// start).
bool hasCourseSelection();

}  // namespace pl
