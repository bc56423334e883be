/*
 * Adds the "play" subcommand and runs the course in a desktop window. The command line fills a
 * PlayOptions, and the subcommand's callback hands it to runPlay, which builds engine, devices,
 * course, window and tray in that order, runs the window's loop and turns the outcome into an exit
 * code. Later objects are handed earlier ones, so the declarations must keep their order: they are
 * destroyed in reverse. The screen size is settled before the course is built, from the options,
 * the display's usable area and the tray's share of it.
 */
#include <CLI/CLI.hpp>
#include <opencv2/core/utility.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/command_list.h"
#include "app/commands.h"
#include "app/course_app.h"
#include "app/tray_items.h"
#include "content/asset_paths.h"
#include "host/card_tray.h"
#include "host/card_tray_view.h"
#include "host/desktop_devices.h"
#include "host/desktop_window.h"
#include "host/display_fit.h"
#include "platform/core/log.h"
#include "platform/devices/app_paths.h"
#include "platform/devices/asset_loader.h"

namespace pagelens {

namespace {

// An empty string stands for an option that was not given; its fallback is picked where the value
// is used.
struct PlayOptions {
    std::string pack;
    std::string camera;  // empty: a webcam when there is one, else the virtual camera
    std::string dataDir;
    std::string picturesDir;
    bool portrait = false;
    std::string size;  // "WxH"; empty: 1280 x 720, or 720 x 1280 in portrait
    bool debug = false;
    long frames = 0;
    std::string screenshot;
    std::string recognition = "tracked";
};

// Says when the main menu is first reached, so a scripted run can tell the app came up.
class MenuWatch : public pl::FramePoller {
public:
    // The engine is given this object's address until the destructor takes it back, so the watch
    // must go before the engine does. Copying is ruled out because a copy would never be added yet
    // would still call removePoller.
    explicit MenuWatch(pl::Engine& engine) : engine_(engine) { engine_.addPoller(this); }
    ~MenuWatch() override { engine_.removePoller(this); }
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;
    void poll() override {
        // reached_ latches the first sighting, so the line is logged once even when the player
        // leaves the menu and comes back.
        if (reached_ || engine_.sceneName() != "Mainmenu") return;
        reached_ = true;
        pl::Log::info("play: main menu reached at frame " + std::to_string(engine_.frameCount()));
    }

private:
    pl::Engine& engine_;
    bool reached_ = false;
};

// The reference screen, smaller when the display (with the tray, where it is shown) has no room.
cv::Size courseScreen(const PlayOptions& o, bool withTray) {
    cv::Size reference = o.portrait ? cv::Size{720, 1280} : cv::Size{1280, 720};
    if (!o.size.empty()) parseScreenSize(o.size, reference.width, reference.height);
    // Judged by the final size and not by the flag: a size of 768x1024 without --portrait is still
    // portrait, as 1024 > 768. A square screen counts as landscape.
    const bool portrait = reference.height > reference.width;
    cv::Size tray{0, 0};
    // The tray costs a portrait course width and a landscape course height; the other dimension
    // stays 0.
    if (withTray) tray = portrait ? cv::Size{pl::CardTray::kSideWidth, 0} : cv::Size{0, pl::CardTray::kStripHeight};
    const cv::Size fitted = pl::fitCourseScreen(reference, pl::usableDisplayArea(), tray);
    if (fitted != reference)
        pl::Log::info("play: the display is small, the course is shown at " + std::to_string(fitted.width) + " x " +
                      std::to_string(fitted.height));
    return fitted;
}

// Returns 2 when there is no usable content pack, 1 when the window cannot be opened or the
// screenshot cannot be written, else 0.
int runPlay(const PlayOptions& o) {
    // Just a folder named by the user is checked here. With none given the choice is left to
    // CourseApp, and valid() below tells whether it has a pack.
    if (!o.pack.empty() && !std::filesystem::is_directory(o.pack)) {
        std::fprintf(stderr, "pagelens play: no content pack folder at %s\n", o.pack.c_str());
        return 2;
    }
    const pl::AppPaths paths = pl::AppPaths::fromEnvironment();
    const std::string dataDir = o.dataDir.empty() ? paths.dataDir : o.dataDir;
    const std::string picturesDir = o.picturesDir.empty() ? paths.picturesDir : o.picturesDir;

    // The window searches one small camera picture at a time: a worker on every core spent
    // more CPU waiting between pictures than it saved; one helper keeps the scene starts quick.
    cv::setNumThreads(2);
    pl::Engine engine(std::make_unique<pl::RealClock>());
    engine.screen.sleepTimeout = pl::Screen::kNeverSleep;
    // The devices outlive the course: its scene objects close cameras and recordings as they go.
    pl::DesktopDevices devices(engine, o.camera, picturesDir);
    // virtualIsDefault() decides here whether room is kept for the tray, and below whether the
    // tray is filled and shown. These uses have to agree, or the course would shrink for a tray
    // that never appears.
    const cv::Size course = courseScreen(o, devices.virtualIsDefault());
    engine.screen.resize(course.width, course.height);
    CourseOptions courseOptions{o.pack, dataDir, o.debug};
    // The text needs no check here, since the option's IsMember test lets through just the two
    // known modes and the default is one of them.
    pl::parseRecognitionMode(o.recognition, courseOptions.recognition);
    CourseApp app(engine, courseOptions);
    if (!app.valid()) {
        std::fprintf(stderr, "pagelens play: no content pack found (build the demo pack or give --pack DIR)\n");
        return 2;
    }
    // Declared after the course because it is handed the course's renderer and events; it is
    // destroyed before them too.
    pl::DesktopWindow window(engine, app.renderer(), app.events());
    if (!window.open("pagelens")) {
        std::fprintf(stderr, "pagelens play: no window could be opened (is a display available?)\n");
        return 1;
    }
    // The lambda holds devices by reference, which is sound because devices is declared earlier
    // and so outlives the window.
    window.setCaptureDeviceListener(
        [&devices](bool added, std::uint32_t which) { devices.captureDeviceEvent(added, which); });
    // The tray only where the scenes film with the virtual camera: elsewhere holding a picture
    // up would show nothing.
    pl::CardTray tray(devices.virtualCamera,
                      devices.virtualIsDefault() ? trayItems(app.loader()) : std::vector<pl::TrayItem>{});
    pl::CardTrayView trayView(engine, tray, &app.events());
    if (devices.virtualIsDefault()) window.setOverlay(&trayView);
    trayView.setNotice(devices.cameraProblem);
    MenuWatch menuWatch(engine);

    pl::Log::info("play: camera " + app.engine().service<pl::CameraDevices>()->find("")->name + ", pack " +
                  app.packDir() + ", data " + dataDir + ", photos " + picturesDir + ", " +
                  std::to_string(tray.items().size()) + " cards and pages in the tray");
    app.start();
    window.run(o.frames);
    // Taken once the loop has ended but while the window object still exists, so the picture shows
    // the state at the stop.
    if (!o.screenshot.empty() && !window.saveScreenshot(o.screenshot)) {
        std::fprintf(stderr, "pagelens play: screenshot not written to %s\n", o.screenshot.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// The options live in a shared_ptr because parsing happens after this function has returned: CLI11
// writes into the fields later, and the callback's copy of the pointer keeps them alive until
// runPlay has read them.
void addPlayCommand(CLI::App& app) {
    auto opts = std::make_shared<PlayOptions>();
    auto* cmd = app.add_subcommand("play", "The app in a desktop window");
    cmd->add_option("--pack", opts->pack,
                    "content pack folder (default: $XDG_DATA_HOME/pagelens/pack, else the demo pack)");
    cmd->add_option("--camera", opts->camera,
                    "virtual (looks like a cheap webcam), virtual-clean, a webcam number, or a picture, "
                    "folder of pictures or video file (default: the first webcam, else the virtual camera)");
    cmd->add_option("--data", opts->dataDir, "folder for the progress record (default: $XDG_DATA_HOME/pagelens)");
    cmd->add_option("--pictures", opts->picturesDir,
                    "folder whose album the photos go to (default: $XDG_PICTURES_DIR, else ~/Pictures)");
    cmd->add_flag("--portrait", opts->portrait,
                  "a 720 x 1280 window instead of 1280 x 720 (smaller on a smaller display)");
    addScreenSizeOption(*cmd, opts->size,
                        "the course's screen as WIDTHxHEIGHT, e.g. 768x1024 for a tablet held upright (smaller on "
                        "a smaller display)");
    cmd->add_flag("--debug", opts->debug, "show the camera tuning panel and read-outs in the colouring scene");
    cmd->add_option("--frames", opts->frames, "stop after this many frames (0: when the window closes)");
    cmd->add_option("--screenshot", opts->screenshot, "write the window's content to this PNG when stopping");
    cmd->add_option("--recognition", opts->recognition,
                    "tracked (follow a found card between searches, search zoomed windows for far cards) or "
                    "per-frame (a plain search of every camera frame)")
        ->check(CLI::IsMember({"tracked", "per-frame"}))
        ->capture_default_str();
    cmd->callback([opts] { setCommandResult(runPlay(*opts)); });
}

}  // namespace pagelens
