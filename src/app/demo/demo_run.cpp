#include "app/demo/demo_run.h"

#include <chrono>
#include <filesystem>

#include "arscenes/coloring.h"
#include "arscenes/webcam_ar.h"
#include "platform/core/log.h"
#include "platform/render/screen_capture.h"
#include "platform/devices/atomic_file.h"
#include "shell/client_data.h"
#include "shell/data_control_manager.h"
#include "shell/mainmenu_manager.h"

namespace fs = std::filesystem;

namespace pagelens {

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
}

DemoRun::DemoRun(const DemoOptions& options) : options_(options) {
    fs::create_directories(options_.outDir);
    // The demo keeps its own progress beside its output, fresh each run, and never the child's.
    const fs::path data = fs::path(options_.outDir) / "demo-data";
    fs::create_directories(data);
    fs::remove(data / "preferences.json");
    const fs::path log = fs::path(options_.outDir) / "pagelens.log";
    fs::remove(log);
    pl::Log::setStderr(false);
    pl::Log::setFile(log.string());

    engine_ = std::make_unique<pl::Engine>(std::make_unique<pl::VirtualClock>());
    engine_->screen.resize(1280, 720);
    app_ = std::make_unique<CourseApp>(*engine_, CourseOptions{options_.pack, data.string()});
    devices_ = std::make_unique<pl::HeadlessDevices>(*engine_, (fs::path(options_.outDir) / "photos").string());
}

DemoRun::~DemoRun() {
    app_.reset();
    devices_.reset();
    engine_.reset();
    pl::Log::setFile({});
    pl::Log::setStderr(true);
}

std::vector<DemoRun::Milestone> DemoRun::milestones() {
    return {
        {"start-up", [this](std::string& d) { return startUp(d); }},
        {"intro film", [this](std::string& d) { return intro(d); }},
        {"main menu", [this](std::string& d) { return mainMenu(d); }},
        {"unit 1 unlocked by its card", [this](std::string& d) { return unlockUnit(d); }},
        {"page coloured onto the model", [this](std::string& d) { return colourPage(d); }},
        {"progress record saved", [this](std::string& d) { return writeRecord(d); }},
    };
}

int DemoRun::run() {
    auto steps = milestones();
    report_ = std::make_unique<DemoReport>(options_.outDir, static_cast<int>(steps.size()));
    if (!app_->valid()) {
        report_->milestone("content pack", false, "no content pack at " + app_->packDir());
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    for (auto& m : steps) {
        std::string detail;
        const bool ok = m.reach(detail);
        report_->milestone(m.name, ok, detail);
        if (!ok) break;
    }
    report_->contactSheet();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("demo: %.1f s of the course in %.1f s (%.1fx real time); screens, log and record in %s\n", now(), wall,
                wall > 0 ? now() / wall : 0.0, options_.outDir.c_str());
    if (!report_->allReached()) {
        std::printf("demo: FAILED at \"%s\"\n", report_->firstFailed().c_str());
        return 1;
    }
    return 0;
}

// Script steps.

bool DemoRun::waitFor(const std::function<bool()>& cond, double seconds) {
    return engine_->runUntil(cond, static_cast<int>(seconds / kFrameSeconds) + 1);
}

void DemoRun::wait(double seconds) { engine_->runFrames(static_cast<int>(seconds / kFrameSeconds + 0.5)); }

bool DemoRun::reachScene(const std::string& scene, double seconds) {
    return waitFor([&] { return engine_->sceneName() == scene; }, seconds);
}

bool DemoRun::tap(const std::string& objectName, std::string& detail) {
    if (app_->events().tap(objectName)) {
        engine_->frame();
        return true;
    }
    detail = "nothing to tap named \"" + objectName + "\" in " + engine_->sceneName();
    return false;
}

void DemoRun::hold(const std::string& pictureAsset, double seconds, const pl::CardPose& pose) {
    auto picture = app_->loader().loadPicture(pictureAsset);
    if (!picture) return;
    devices_->back->show(*picture, now(), now() + seconds, pose);
}

bool DemoRun::screen(const std::string& name) {
    auto shot = pl::ScreenCapture::captureScreenshotAsPicture(*engine_);
    return shot && report_->screen(name, *shot);
}

// The milestones.

bool DemoRun::startUp(std::string& detail) {
    app_->start();
    if (!reachScene("Intro", 20)) {
        detail = "the start-up screens did not open \"Intro\" (now in " + engine_->sceneName() + ")";
        return false;
    }
    return pl::DataControlManager::Instance != nullptr;
}

bool DemoRun::intro(std::string& detail) {
    wait(1.5);
    screen("intro_film");
    if (!tap("Skip", detail)) return false;
    if (!reachScene("LoadAndMemoryClear", 2)) {
        detail = "skip did not open the loader";
        return false;
    }
    wait(1.2);
    screen("loader");
    if (!reachScene("Mainmenu", 10)) {
        detail = "the loader did not open the main menu";
        return false;
    }
    return true;
}

bool DemoRun::mainMenu(std::string& detail) {
    if (!waitFor([] { return pl::MainmenuManager::Instance && pl::MainmenuManager::Instance->ready(); }, 5)) {
        detail = "the menu did not become ready";
        return false;
    }
    wait(0.5);
    return screen("main_menu");
}

bool DemoRun::unlockUnit(std::string& detail) {
    hold("Cards/Step1/unit01", 8, pl::CardPose{.distance = 1.6f, .tiltX = 15});
    if (!tap("Unit01", detail)) return false;
    wait(0.3);
    if (!tap("PopupOK", detail)) return false;  // the scan prompt
    auto* viewer = engine_->findComponent<pl::WebcamAR>();
    if (!viewer) {
        detail = "no card viewer after the scan prompt";
        return false;
    }
    if (!waitFor([&] { return viewer->ARObject && viewer->ARObject->activeInHierarchy(); }, 4)) {
        detail = "the card was not recognised";
        return false;
    }
    wait(0.6);
    screen("card_recognised");
    auto* menu = pl::MainmenuManager::Instance;
    if (!waitFor([&] { return menu->goPopup->activeSelf(); }, 6)) {
        detail = "the scan did not complete";
        return false;
    }
    screen("unlock_popup");
    if (!tap("PopupOK", detail)) return false;
    wait(0.8);
    screen("unit_unlocked");
    const auto saved = pl::parseClientData(app_->preferences().getString("ClientData"));
    if (!saved || !saved->data.stepDatas[0].unitsUnlock[0]) {
        detail = "the unlock was not saved";
        return false;
    }
    return true;
}

bool DemoRun::colourPage(std::string& detail) {
    if (!tap("Unit01", detail)) return false;  // now unlocked: its play menu
    wait(0.5);
    screen("play_menu");
    if (!tap("ColoringButton", detail)) return false;
    if (!reachScene("Coloring", 12)) {
        detail = "the colouring scene did not open";
        return false;
    }
    wait(0.5);
    hold("Colouring/S1U01/page_coloured", 6, pl::CardPose{.distance = 1.4f, .tiltX = 10});
    auto* coloring = engine_->findComponent<pl::Coloring>();
    if (!coloring || !waitFor([&] { return coloring->bGetTexture; }, 5)) {
        detail = "the coloured page was not captured";
        return false;
    }
    wait(1.0);
    return screen("coloured_model");
}

bool DemoRun::writeRecord(std::string& detail) {
    const std::string text = app_->preferences().getString("ClientData");
    const std::string file = (fs::path(options_.outDir) / "progress.json").string();
    if (text.empty() || !pl::writeFileAtomically(file, text + "\n")) {
        detail = "could not write " + file;
        return false;
    }
    return true;
}

}  // namespace pagelens
