#pragma once
// The demo pack's sounds: speech by espeak-ng when it is installed, synthesised tones otherwise;
// short synthesised loops for chants, music and interface sounds.
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct SpeechJob {
    std::string text;
    std::string file;
};

bool speechAvailable();
// Runs the jobs on `workers` processes at a time; tones of the text's length without espeak-ng.
void speakAll(const std::vector<SpeechJob>& jobs, int workers);

void writeTone(const std::string& file, float seconds, float hz);
void writeMelody(const std::string& file, std::uint64_t seed, float seconds, float tempo);
enum class Effect { Click, Record, Correct, Wrong };
void writeEffect(const std::string& file, Effect e);

}  // namespace demo
