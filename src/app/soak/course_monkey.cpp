/*
 * Plays the course with seeded random input until a check fails or the frames run out. Each turn
 * of run lets act feed in at most one input, steps the engine by a frame, then has broken inspect
 * the log, the scene, the progress store and the saved files. The renderer callback set in the
 * constructor works inside that frame and hands its finding to broken through staleFrame_. Random
 * draws and virtual time drive it all, so adding, dropping or reordering a draw changes what a
 * seed replays.
 */
#include "app/soak/course_monkey.h"

#include <algorithm>
#include <filesystem>

#include "app/scenes/activity_scenes.h"
#include "platform/devices/atomic_file.h"
#include "platform/devices/json_text.h"
#include "shell/client_data.h"
#include "shell/progress_store.h"

namespace fs = std::filesystem;

namespace pagelens {

namespace {

// Error lines a random run meets by design. Anything else is a fault.
constexpr const char* kExpectedErrors[] = {
    "no camera-frame source",
};

// Matches by substring, so a listed text still counts with a prefix or details around it.
bool expected(const std::string& line) {
    return std::any_of(std::begin(kExpectedErrors), std::end(kExpectedErrors),
                       [&](const char* part) { return line.find(part) != std::string::npos; });
}

bool unitActivity(const std::string& scene) {
    return scene == pl::kReadingScene || scene == pl::kSpeakingScene || scene == pl::kWordQuizScene ||
           scene == "Coloring";
}

}  // namespace

CourseMonkey::CourseMonkey(const MonkeyOptions& options) : options_(options), random_(options.seed) {
    fs::create_directories(options.dataDir);
    // Progress left by an earlier run would change what the same seed meets, so the file goes
    // before the app is given the folder.
    fs::remove(fs::path(options.dataDir) / "preferences.json");
    // Capturing starts before the engine exists, so errors logged during construction reach the
    // first check in broken.
    log_ = std::make_unique<pl::LogCapture>();
    engine_ = std::make_unique<pl::Engine>(std::make_unique<pl::VirtualClock>());
    engine_->screen.resize(options.screenWidth, options.screenHeight);
    app_ = std::make_unique<CourseApp>(*engine_, CourseOptions{options.pack, options.dataDir});
    devices_ = std::make_unique<pl::HeadlessDevices>(*engine_, (fs::path(options.dataDir) / "photos").string());
    for (const char* folder : {"Cards", "Colouring/S1U01", "Reading/S1U01", "CameraItem"})
        for (auto& asset : app_->loader().list(folder))
            if (app_->loader().findFile(asset, pl::AssetLoader::pictureEndings(), true)) cards_.push_back(asset);
    // A frame left undrawn as unchanged must be what drawing it makes; checked where it is drawn,
    // before the end of the frame changes anything.
    engine_->setRenderer([this] {
        pl::FrameRenderer& renderer = app_->renderer();
        renderer.render();
        // Only a skipped frame needs the comparison. Once one has failed, comparing stops, so the
        // first scene stays on record.
        if (renderer.drewLastFrame() || !staleFrame_.empty()) return;
        // The kept pixels must be read before the forced redraw replaces them.
        renderer.readPixels(kept_);
        renderer.redrawNextFrame();
        renderer.render();
        renderer.readPixels(drawn_);
        const pl::Picture &kept = kept_, &drawn = drawn_;
        if (!std::equal(kept.data(), kept.data() + kept.byteSize(), drawn.data())) staleFrame_ = engine_->sceneName();
    });
    app_->start();
}

CourseMonkey::~CourseMonkey() {
    // The app and the devices were built on the engine, so it goes after both; the log capture
    // outlives all three.
    app_.reset();
    devices_.reset();
    engine_.reset();
}

int CourseMonkey::unlocked() const {
    int n = 0;
    if (auto* store = pl::ProgressStore::instance)
        for (auto& step : store->progressRecord().stepDatas)
            n += static_cast<int>(std::count(step.unitsUnlock.begin(), step.unitsUnlock.end(), true));
    return n;
}

// One frame's worth of the child: mostly nothing, sometimes a tap anywhere, a drag, the back
// key, or a card held up to the camera for a while.
void CourseMonkey::act() {
    auto& events = app_->events();
    const int w = engine_->screen.width, h = engine_->screen.height;
    std::uniform_real_distribution<float> x(0, static_cast<float>(w)), y(0, static_cast<float>(h));
    std::uniform_int_distribution<int> roll(0, 999);
    // One roll in 1000 decides the frame. With no drag under way, 0-59 taps, 60-69 starts a drag,
    // 70-72 goes back, 73-75 shows a card and the rest does nothing. During a drag any roll below
    // 200 releases it, which shadows all the other branches, so a drag lasts about five frames on
    // average.
    const int r = roll(random_);
    if (dragging_ && r < 200) {
        // Braces evaluate left to right, so x is drawn before y and the replay keeps its order.
        events.pressUp({x(random_), y(random_)});
        dragging_ = false;
    } else if (r < 60) {
        events.press({x(random_), y(random_)});
    } else if (r < 70 && !dragging_) {
        events.pressDown({x(random_), y(random_)});
        dragging_ = true;
    } else if (r < 73) {
        events.pressBack();
    } else if (r < 76 && !cards_.empty()) {
        auto& shots = devices_->back->shots;
        const double now = engine_->timeExact();
        shots.erase(std::remove_if(shots.begin(), shots.end(), [now](const pl::VirtualShot& s) { return s.to < now; }),
                    shots.end());
        std::uniform_int_distribution<size_t> card(0, cards_.size() - 1);
        std::uniform_real_distribution<double> seconds(0.5, 6.0);
        // The holding time is drawn only if the picture loads, so a failed load shifts the draws
        // after it.
        if (auto picture = app_->loader().loadPicture(cards_[card(random_)]))
            devices_->back->show(*picture, now, now + seconds(random_), pl::CardPose{.distance = 1.5f, .tiltX = 10});
    }
}

// The first invariant that does not hold, or empty.
std::string CourseMonkey::broken() {
    const auto& lines = log_->lines();
    // Resumes where the last call stopped, so each line is judged once. A faulty line is returned
    // without moving past it.
    for (; logChecked_ < lines.size(); ++logChecked_)
        if (lines[logChecked_].level == pl::LogLevel::Error && !expected(lines[logChecked_].text))
            return "an error line: " + lines[logChecked_].text;
    const std::string scene = engine_->sceneName();
    if (!scene.empty() && !engine_->hasScene(scene)) return "a scene the flow cannot reach: " + scene;
    if (!staleFrame_.empty())
        return "a frame left undrawn as unchanged is not what drawing it makes, in " + staleFrame_;
    if (std::find(scenes_.begin(), scenes_.end(), scene) == scenes_.end()) scenes_.push_back(scene);
    auto* store = pl::ProgressStore::instance;
    if (store && unitActivity(scene)) {
        const int step = store->currentStep, unit = store->currentUnit;
        const auto& steps = store->progressRecord().stepDatas;
        // Steps and units count from 1 and the vectors from 0, so the range tests must come before
        // the indexing: step 1, unit 3 reads stepDatas[0].unitsUnlock[2], while unit -1 is
        // reported as locked.
        const bool open = step >= 1 && step <= static_cast<int>(steps.size()) && unit >= 1 &&
                          unit <= static_cast<int>(steps[step - 1].unitsUnlock.size()) &&
                          steps[step - 1].unitsUnlock[unit - 1];
        if (!open)
            return scene + " is open for unit " + std::to_string(unit) + " of step " + std::to_string(step) +
                   ", which is locked";
    }
    const std::string record = app_->preferences().getString(pl::ProgressStore::kKey);
    // Only a changed text counts as a save, so two saves within one frame count once and an
    // identical one not at all.
    if (record != lastRecord_) {
        lastRecord_ = record;
        ++saves_;
        auto parsed = pl::parseClientData(record);
        // A record that parses but comes back salvaged or padded fails too.
        if (!parsed || parsed->salvaged || parsed->padded) return "a saved record that does not read back: " + record;
        std::string file;
        pl::JsonTextError e = pl::JsonTextError::None;
        // This runs in the frame where the change is seen, so the file must already be readable
        // and whole by then.
        if (!pl::readFile(app_->preferences().path(), file) || pl::parseJsonText(file, &e).is_discarded() ||
            e != pl::JsonTextError::None)
            return "a preference file that does not read back";
    }
    return {};
}

bool CourseMonkey::run(int frames, std::string& error) {
    for (int i = 0; i < frames; ++i) {
        act();
        engine_->frame();
        if (std::string why = broken(); !why.empty()) {
            // The engine's own frame count is used because i starts again at 0 with each call.
            error = "monkey seed " + std::to_string(options_.seed) + ", frame " +
                    std::to_string(engine_->frameCount()) + ": " + why;
            return false;
        }
    }
    return true;
}

}  // namespace pagelens
