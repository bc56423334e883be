/*
 * Walks the real app through a fixed script of camera scenes on a virtual clock and reports the
 * first step that fails. prepare has to succeed before cycle is called, since it starts the app
 * and unlocks the unit that the script plays. Time passes only by running frames: waits step until
 * a condition holds, tap spends one frame so its effect can show, and hold keeps the engine
 * running while a picture is before the camera. A failing step leaves its reason in error, and the
 * callers stop there.
 */
#include "app/soak/course_soak.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/core/clock.h"
#include "shell/progress_store.h"
#include "shell/mainmenu_manager.h"

namespace fs = std::filesystem;

namespace pagelens {

namespace {
// Turns seconds into frame counts, so it must match the time the virtual clock advances in each
// frame.
constexpr double soakFrameSeconds = 1.0 / 60.0;
constexpr const char* kLoader = "LoadAndMemoryClear";

// Rounds to the nearest frame: 1.2 seconds is 72 frames, even if the division lands just below 72.
int framesFor(double seconds) { return static_cast<int>(seconds / soakFrameSeconds + 0.5); }
}  // namespace

std::int64_t residentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    // The file counts in pages; the first number is read only to get to the second. For example,
    // 2500 resident pages of 4096 bytes make 10,240,000 bytes.
    const int got = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return got == 2 ? static_cast<std::int64_t>(resident) * ::sysconf(_SC_PAGESIZE) : 0;
}

CourseSoak::CourseSoak(const SoakOptions& options) {
    fs::create_directories(options.dataDir);
    // prepare needs unit 1 still locked, so that its tap leads to the card scan; saved progress
    // could have unlocked it.
    fs::remove(fs::path(options.dataDir) / "preferences.json");
    engine_ = std::make_unique<pl::Engine>(std::make_unique<pl::VirtualClock>());
    engine_->screen.resize(options.screenWidth, options.screenHeight);
    app_ = std::make_unique<CourseApp>(*engine_, CourseOptions{options.pack, options.dataDir});
    devices_ = std::make_unique<pl::HeadlessDevices>(*engine_, (fs::path(options.dataDir) / "photos").string());
}

CourseSoak::~CourseSoak() {
    app_.reset();
    devices_.reset();
    engine_.reset();
}

void CourseSoak::runSeconds(double seconds) { engine_->runFrames(framesFor(seconds)); }

bool CourseSoak::waitFor(const std::function<bool()>& cond, double seconds) {
    // The condition is tested before each frame and once more after the last, so one that already
    // holds costs no time and one met by the final frame still counts. Five seconds allow 300
    // frames.
    for (int i = framesFor(seconds); i > 0; --i) {
        if (cond()) return true;
        engine_->frame();
    }
    return cond();
}

bool CourseSoak::reachScene(const std::string& scene, double seconds) {
    return waitFor([&] { return engine_->sceneName() == scene; }, seconds);
}

pl::MainmenuManager* CourseSoak::readyMenu(std::string& error) {
    pl::MainmenuManager* menu = nullptr;
    if (!waitFor(
            [&] {
                // Looked up again at each test, because the menu may not exist yet when the wait
                // begins.
                menu = engine_->findComponent<pl::MainmenuManager>();
                return menu && menu->ready();
            },
            5)) {
        error = "the menu did not become ready";
        return nullptr;
    }
    return menu;
}

bool CourseSoak::tap(const std::string& objectName, std::string& error) {
    if (app_->events().tap(objectName)) {
        engine_->frame();
        return true;
    }
    error = "nothing to tap named \"" + objectName + "\" in " + engine_->sceneName();
    return false;
}

bool CourseSoak::switchTo(const std::string& scene, std::string& error) {
    auto* store = pl::ProgressStore::instance;
    if (!store) {
        error = "no progress store in " + engine_->sceneName();
        return false;
    }
    // The target is set before the loader scene opens, so it is in place when the loader runs.
    store->sceneToLoad = scene;
    engine_->loadScene(kLoader);
    // Seeing the loader first proves that the switch began. Going from Mainmenu to Mainmenu, a
    // wait for the target alone could be met by the scene being left.
    if (!reachScene(kLoader, 2) || !reachScene(scene, 10)) {
        error = "the loader did not open \"" + scene + "\" (now in " + engine_->sceneName() + ")";
        return false;
    }
    ++switches_;
    return true;
}

void CourseSoak::hold(const std::string& pictureAsset, double on, double off) {
    auto& shots = devices_->back->shots;
    const double now = engine_->timeExact();
    // Past shots go, so a long run films a short script.
    shots.erase(std::remove_if(shots.begin(), shots.end(), [now](const pl::VirtualShot& s) { return s.to < now; }),
                shots.end());
    // A picture that does not load shows nothing, but the time still runs. With on 1.0 and off 1.5
    // from second 10, the shot ends at 11 and the call returns at 12.5.
    if (auto picture = app_->loader().loadPicture(pictureAsset))
        devices_->back->show(*picture, now, now + on, pl::CardPose{.distance = 1.5f, .tiltX = 10});
    runSeconds(on + off);
}

bool CourseSoak::prepare(std::string& error) {
    if (!app_->valid()) {
        error = "no content pack at " + app_->packDir();
        return false;
    }
    app_->start();
    if (!reachScene("Intro", 20)) {
        error = "the start-up screens did not open \"Intro\"";
        return false;
    }
    runSeconds(1.0);
    if (!tap("Skip", error) || !reachScene("Mainmenu", 12)) {
        // tap gives its own reason and reachScene gives none, so this fills the gap; error must be
        // empty on entry for that to work.
        if (error.empty()) error = "the intro did not lead to the main menu";
        return false;
    }
    auto* menu = readyMenu(error);
    if (!menu) return false;
    if (!tap("Unit01", error) || !tap("PopupOK", error)) return false;
    auto picture = app_->loader().loadPicture("Cards/Step1/unit01");
    if (!picture) {
        error = "the pack has no card for unit 1";
        return false;
    }
    devices_->back->show(*picture, engine_->timeExact(), engine_->timeExact() + 6, pl::CardPose{.distance = 1.6f});
    // The popup showing again marks the finished scan. This relies on the PopupOK tap above having
    // closed the first one; otherwise the wait would end at once.
    if (!waitFor([&] { return menu->popup->activeSelf(); }, 8)) {
        error = "unit 1's card was not scanned";
        return false;
    }
    if (!tap("PopupOK", error)) return false;
    // Together with the scan, this outlasts the six-second shot before the script is cleared.
    runSeconds(6);
    devices_->back->shots.clear();
    auto* store = pl::ProgressStore::instance;
    if (!store || !store->progressRecord().stepDatas[0].unitsUnlock[0]) {
        error = "unit 1 was not unlocked";
        return false;
    }
    return true;
}

bool CourseSoak::cardViewer(std::string& error) {
    if (!readyMenu(error)) return false;
    // A locked unit opens the scan; its card comes and goes too briefly to complete it.
    if (!tap("Unit02", error) || !tap("PopupOK", error)) return false;
    hold("Cards/Step1/unit02", 1.0, 1.5);
    hold("Cards/Step1/unit02", 0.6, 1.2);
    // Unit 2 was picked but never unlocked, so the choice is dropped before the menu opens again.
    if (auto* store = pl::ProgressStore::instance) store->currentUnit = -1;
    return switchTo("Mainmenu", error);
}

bool CourseSoak::colouring(std::string& error) {
    if (!readyMenu(error)) return false;
    // The unlocked unit's play menu loads its record, as a child's tap does.
    if (!tap("Unit01", error) || !tap("ColoringButton", error)) return false;
    if (!reachScene("Coloring", 10)) {
        error = "the colouring scene did not open (now in " + engine_->sceneName() + ")";
        return false;
    }
    // The menu made this switch itself, without switchTo, so it is counted here.
    ++switches_;
    hold("Colouring/S1U01/page_coloured", 2.5, 1.0);
    hold("Colouring/S1U01/page_coloured", 1.5, 0.5);
    return true;
}

bool CourseSoak::reading(std::string& error) {
    // No unit is picked here: reading goes on with the one colouring chose, so it has to come
    // after it.
    if (!switchTo("Reading", error)) return false;
    hold("Reading/S1U01/page2", 2.0, 0.5);
    hold("Reading/S1U01/page1", 2.0, 0.5);
    return true;
}

bool CourseSoak::backToUnits(std::string& error) {
    if (!switchTo("Mainmenu", error)) return false;
    if (!readyMenu(error)) return false;
    // The play menu's back releases the records and reopens the unit list.
    if (!tap("BackButton", error)) return false;
    // The back button reopens the scene it is in, so the loader has to be seen first here too.
    if (!reachScene(kLoader, 2) || !reachScene("Mainmenu", 10)) {
        error = "the back button did not reopen the main menu";
        return false;
    }
    ++switches_;
    return true;
}

bool CourseSoak::cycle(std::string& error) {
    // The order matters, as each part starts from the scene the one before it left. The switches
    // add up to 1 + 1 + 1 + 2 = 5, and the holds take 14.8 seconds of the round. A round that
    // fails part way is not counted.
    if (!cardViewer(error) || !colouring(error) || !reading(error) || !backToUnits(error)) return false;
    ++cycles_;
    return true;
}

}  // namespace pagelens
