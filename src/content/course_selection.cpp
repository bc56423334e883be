/*
 * Reads the selected step and unit from the running engine's CourseSelection service, and answers
 * step 1 and unit -1 without an engine or service.
 */
#include "content/course_selection.h"

#include "platform/core/engine.h"

namespace pl {

namespace {
const CourseSelection* source() { return Engine::exists() ? Engine::current().service<CourseSelection>() : nullptr; }
}  // namespace

int selectedStep() {
    auto* s = source();
    return s ? s->selectedStep() : 1;
}

int selectedUnit() {
    auto* s = source();
    return s ? s->selectedUnit() : -1;
}

bool hasCourseSelection() { return source() != nullptr; }

}  // namespace pl
