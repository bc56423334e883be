#pragma once
// The course as one app, the same for the window and the headless demo: the content pack, the
// child's progress, the renderer and input, and every scene registered by name. The host adds
// its devices (cameras, microphone, sound, gallery) to the engine.
#include <memory>
#include <string>

#include "arscenes/recognition_choice.h"
#include "content/asset_paths.h"
#include "platform/core/engine.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/preferences.h"
#include "platform/render/frame_renderer.h"
#include "platform/ui/event_system.h"

namespace pagelens {

struct CourseOptions {
    std::string pack;     // empty: the user's pack, else the demo pack (pl::findPack)
    std::string dataDir;  // preferences and the captured pattern picture
    bool debug = false;   // the camera scenes' tuning panels and read-outs
    // How the camera scenes recognise: following a found card (the default) or a plain search
    // of every frame.
    pl::RecognitionMode recognition = pl::RecognitionMode::Tracked;
};

class CourseApp {
public:
    CourseApp(pl::Engine& engine, const CourseOptions& options);
    // The scene's objects go first: they hold the pack's assets and the store.
    ~CourseApp() {
        engine_.announceQuit();
        engine_.destroyAllNow();
    }
    CourseApp(const CourseApp&) = delete;
    CourseApp& operator=(const CourseApp&) = delete;

    // False when the pack folder is missing; the reason is logged.
    bool valid() const { return valid_; }
    // Why the pack is not valid ("no content pack at ...", "... cannot be read: ..."), or empty.
    std::string packProblem() const;
    const std::string& packDir() const { return loader_.packDir(); }

    // The start-up scene, applied at the end of the next frame.
    void start();

    pl::Engine& engine() { return engine_; }
    pl::AssetLoader& loader() { return loader_; }
    pl::Preferences& preferences() { return prefs_; }
    pl::FrameRenderer& renderer() { return renderer_; }
    pl::EventSystem& events() { return events_; }

private:
    pl::Engine& engine_;
    pl::PackChoice pack_;
    bool valid_ = false;
    pl::AssetLoader loader_;
    pl::Preferences prefs_;
    pl::FrameRenderer renderer_;
    pl::EventSystem events_;
    pl::RecognitionChoice recognition_;
};

// Every scene of the course, by name.
void registerCourseScenes(pl::Engine& engine, pl::AssetLoader* loader, bool debug = false);

}  // namespace pagelens
