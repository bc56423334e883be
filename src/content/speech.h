#pragma once
// Spoken clips for a pack: espeak-ng when it is installed, a tone of the text's length otherwise.
#include <string>
#include <vector>

namespace pl {

struct SpeechJob {
    std::string text;
    std::string file;  // a WAV file to write
};

bool speechAvailable();
// Runs the jobs on `workers` processes at a time; false when a file could not be written.
// Without `useTool` every clip is a tone, as when espeak-ng is not installed.
bool speakAll(const std::vector<SpeechJob>& jobs, int workers, bool useTool = true);

}  // namespace pl
