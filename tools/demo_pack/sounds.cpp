#include "sounds.h"

#include <atomic>
#include <cmath>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>

#include "platform/media/sound_clip.h"

extern char** environ;

namespace demo {

namespace {

constexpr int kRate = 22050;

int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void write(const std::string& file, const std::vector<float>& samples) {
    pl::SoundClip clip("clip", static_cast<int>(samples.size()), 1, kRate);
    clip.setData(samples, 0);
    if (!pl::writeWavFile(file, clip)) throw std::runtime_error("cannot write " + file);
}

void note(std::vector<float>& out, float hz, float seconds, float volume) {
    int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float env = std::min(1.0f, t * 80.0f) * std::min(1.0f, (seconds - t) * 30.0f);
        out.push_back(volume * env *
                      (std::sin(2 * static_cast<float>(M_PI) * hz * t) +
                       0.3f * std::sin(4 * static_cast<float>(M_PI) * hz * t)) / 1.3f);
    }
}

float spokenLength(const std::string& text) { return 0.3f + 0.07f * static_cast<float>(text.size()); }

}  // namespace

bool speechAvailable() {
    static const bool available = run({"espeak-ng", "--version"}) == 0;
    return available;
}

void speakAll(const std::vector<SpeechJob>& jobs, int workers) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const bool speech = speechAvailable();
    auto work = [&] {
        for (size_t i; (i = next++) < jobs.size();) {
            auto& job = jobs[i];
            if (speech && run({"espeak-ng", "-v", "en", "-s", "140", "-w", job.file, job.text}) == 0) continue;
            try {
                writeTone(job.file, spokenLength(job.text), 330.0f + 20.0f * static_cast<float>(job.text.size() % 7));
            } catch (...) {
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; ++w) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    if (failed) throw std::runtime_error("cannot write speech files");
}

void writeTone(const std::string& file, float seconds, float hz) {
    std::vector<float> s;
    note(s, hz, seconds, 0.4f);
    write(file, s);
}

void writeMelody(const std::string& file, std::uint64_t seed, float seconds, float tempo) {
    static const float scale[] = {261.6f, 293.7f, 329.6f, 392.0f, 440.0f, 523.3f};
    std::vector<float> s;
    std::uint64_t x = seed * 6364136223846793005ull + 1442695040888963407ull;
    float beat = 60.0f / tempo;
    while (static_cast<float>(s.size()) / kRate + beat <= seconds) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        note(s, scale[(x >> 33) % 6], beat, 0.35f);
    }
    s.resize(static_cast<size_t>(seconds * kRate), 0.0f);
    write(file, s);
}

void writeEffect(const std::string& file, Effect e) {
    std::vector<float> s;
    switch (e) {
        case Effect::Click: note(s, 1200.0f, 0.05f, 0.5f); break;
        case Effect::Record: note(s, 660.0f, 0.12f, 0.4f); note(s, 880.0f, 0.12f, 0.4f); break;
        case Effect::Correct: note(s, 523.3f, 0.15f, 0.4f); note(s, 784.0f, 0.25f, 0.4f); break;
        case Effect::Wrong: note(s, 220.0f, 0.2f, 0.4f); note(s, 180.0f, 0.3f, 0.4f); break;
    }
    write(file, s);
}

}  // namespace demo
