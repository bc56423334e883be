/*
 * Turns a list of texts into WAV files, one for each job, on a pool of worker threads. A worker
 * takes the next job index from a shared counter and runs espeak-ng as a child process when the
 * tool is installed and a temporary folder could be made. Without them, or when the speech of that
 * one job fails, it writes a tone instead. The child writes under a short temporary name, and the
 * finished clip is then moved to the job's own path. Only a tone that cannot be written makes the
 * whole run count as failed.
 */
#include "content/speech.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "platform/media/sound_clip.h"

extern char** environ;

namespace pl {

namespace {

// Blocks until the program ends and gives its exit code, or -1 when it could not be started or was
// ended by a signal. The arguments are taken by value because argv points into these strings,
// which have to live until the spawn.
int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nothing to read: a tool that waits for input ends at once.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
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

// Without espeak-ng a clip still lasts about as long as its sentence would.
bool writeTone(const std::string& file, const std::string& text) {
    // Ten bytes of text give about 0.3 + 0.7 = 1 second, so about 22050 samples, at 330 + 20 * 3 =
    // 390 Hz.
    constexpr int kRate = 22050;
    const float seconds = 0.3f + 0.07f * static_cast<float>(text.size());
    const float hz = 330.0f + 20.0f * static_cast<float>(text.size() % 7);
    const int n = static_cast<int>(seconds * kRate);
    std::vector<float> samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Fades in over 1/80 s and out over the last 1/30 s, so the tone does not start or end
        // with a click.
        const float env = std::min(1.0f, t * 80.0f) * std::min(1.0f, (seconds - t) * 30.0f);
        samples[static_cast<size_t>(i)] = 0.4f * env * std::sin(2 * static_cast<float>(M_PI) * hz * t);
    }
    SoundClip clip("clip", n, 1, kRate);
    clip.setData(samples, 0);
    return writeWavFile(file, clip);
}

}  // namespace

bool speechAvailable() {
    // The probe runs once, at the first call, and its answer is kept for the life of the process.
    static const bool available = run({"espeak-ng", "--version"}) == 0;
    return available;
}

namespace {

// espeak-ng cuts a long output path short, so it writes to a short name of our own, and
// reads the text from a file, where a sentence beginning with "-" is never one of its options.
class SpeechFolder {
public:
    SpeechFolder() {
        std::error_code ec;
        // mkdtemp writes the real name over the six X in place; when it fails, dir_ stays empty
        // and usable() is false.
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "pagelens-speech-XXXXXX").string();
        if (!ec && ::mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~SpeechFolder() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    bool usable() const { return !dir_.empty() && dir_.size() < 150; }
    bool speak(size_t index, const SpeechJob& job) const {
        namespace fs = std::filesystem;
        const std::string text = dir_ + "/" + std::to_string(index) + ".txt";
        const std::string wav = dir_ + "/" + std::to_string(index) + ".wav";
        {
            // The inner block closes the stream, so the text is on file before espeak-ng opens it.
            std::ofstream out(text, std::ios::binary | std::ios::trunc);
            out << job.text << "\n";
            if (!out) return false;
        }
        const bool spoken = run({"espeak-ng", "-v", "en", "-s", "140", "-w", wav, "-f", text}) == 0;
        std::error_code ec;
        fs::remove(text, ec);
        if (!spoken || !fs::is_regular_file(wav, ec)) return false;
        fs::rename(wav, job.file, ec);
        if (ec) {  // another file system
            fs::copy_file(wav, job.file, fs::copy_options::overwrite_existing, ec);
            std::error_code ignored;
            fs::remove(wav, ignored);
        }
        // ec holds the result of the rename or, after that failed, of the copy; the clean-up has
        // its own code so that it cannot hide either.
        return !ec;
    }

private:
    std::string dir_;
};

}  // namespace

// Needs at least one worker, since the jobs run only on the pool's threads. All of them are joined
// before the return, so the temporary folder outlives every use of it.
bool speakAll(const std::vector<SpeechJob>& jobs, int workers, bool useTool) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::optional<SpeechFolder> folder;
    if (useTool && speechAvailable() && !jobs.empty()) folder.emplace();
    const bool speech = folder && folder->usable();
    auto work = [&] {
        // Each index goes to exactly one worker, and it also names the temporary files, so two
        // workers never share one.
        for (size_t i; (i = next++) < jobs.size();) {
            auto& job = jobs[i];
            if (speech && folder->speak(i, job)) continue;
            if (!writeTone(job.file, job.text)) failed = true;
        }
    };
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; ++w) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    return !failed;
}

}  // namespace pl
