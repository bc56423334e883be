#pragma once
// Makes a complete content pack from a course: every record, every file named with the markers
// of its sentence, the author's pictures, clips and models copied, missing speech spoken.
#include <string>
#include <vector>

#include "content/course_table.h"

namespace pl {

struct MakeOptions {
    bool replace = false;    // an existing folder is replaced (otherwise refused)
    bool moveFiles = false;  // sources are moved, not copied (the demo pack's own staging files)
    int speechWorkers = 2;
    bool speechTool = true;  // false: every missing clip a tone (quick, for tests of the maker itself)
};

struct MakeReport {
    std::vector<std::string> problems;   // one line each; the pack is not made when there are any
    std::vector<std::string> generated;  // asset paths of the clips spoken by the tool
    int records = 0;
    int files = 0;
};

// The list of generated clips the pack keeps beside its records.
inline constexpr const char* kGeneratedSpeechList = "generated-speech.txt";

MakeReport makePack(const CourseSource& course, const std::string& outDir, const MakeOptions& options = {});

// What espeak-ng says for a clip's asset name: its text without the markers.
std::string spokenText(const std::string& assetName);

}  // namespace pl
