/*
 * Builds mono sounds in memory and writes them as WAV files. Tones are appended one after another
 * to a sample vector, so the order of the calls is the order heard, and the finished vector goes
 * to a writer that throws when the file cannot be written. Melody notes come from an integer
 * recurrence on the seed, so the same seed gives the same tune.
 */
#include "sounds.h"

#include <cmath>
#include <stdexcept>

#include "platform/media/sound_clip.h"

namespace demo {

namespace {

constexpr int kRate = 22050;

void write(const std::string& file, const std::vector<float>& samples) {
    pl::SoundClip clip("clip", static_cast<int>(samples.size()), 1, kRate);
    clip.setData(samples, 0);
    if (!pl::writeWavFile(file, clip)) throw std::runtime_error("cannot write " + file);
}

void note(std::vector<float>& out, float hz, float seconds, float volume) {
    int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        // Rises over the first 12.5 ms and falls over the last 33 ms, so joined notes meet near
        // zero and do not click.
        float env = std::min(1.0f, t * 80.0f) * std::min(1.0f, (seconds - t) * 30.0f);
        out.push_back(
            volume * env *
            (std::sin(2 * static_cast<float>(M_PI) * hz * t) + 0.3f * std::sin(4 * static_cast<float>(M_PI) * hz * t)) /
            1.3f);
    }
}

}  // namespace

void writeMelody(const std::string& file, std::uint64_t seed, float seconds, float tempo) {
    static const float scale[] = {261.6f, 293.7f, 329.6f, 392.0f, 440.0f, 523.3f};
    std::vector<float> s;
    std::uint64_t x = seed * 6364136223846793005ull + 1442695040888963407ull;
    float beat = 60.0f / tempo;
    // Takes whole beats only: at tempo 120 a beat is 0.5 s, so 2.2 s holds four notes and the
    // resize below pads the last 0.2 s with silence.
    while (static_cast<float>(s.size()) / kRate + beat <= seconds) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        // Uses the upper bits because the low bits of such a recurrence repeat after short
        // periods.
        note(s, scale[(x >> 33) % 6], beat, 0.35f);
    }
    s.resize(static_cast<size_t>(seconds * kRate), 0.0f);
    write(file, s);
}

void writeEffect(const std::string& file, Effect e) {
    std::vector<float> s;
    switch (e) {
        case Effect::Click: note(s, 1200.0f, 0.05f, 0.5f); break;
        case Effect::Record:
            note(s, 660.0f, 0.12f, 0.4f);
            note(s, 880.0f, 0.12f, 0.4f);
            break;
        case Effect::Correct:
            note(s, 523.3f, 0.15f, 0.4f);
            note(s, 784.0f, 0.25f, 0.4f);
            break;
        case Effect::Wrong:
            note(s, 220.0f, 0.2f, 0.4f);
            note(s, 180.0f, 0.3f, 0.4f);
            break;
    }
    write(file, s);
}

}  // namespace demo
