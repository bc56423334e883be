#include "app/course_app.h"

#include <filesystem>

#include "app/scenes/activity_scenes.h"
#include "app/scenes/coloring_scenes.h"
#include "app/scenes/examples_scenes.h"
#include "app/scenes/mainmenu_scenes.h"
#include "app/scenes/shell_scenes.h"
#include "content/asset_paths.h"
#include "platform/core/log.h"

namespace pagelens {

namespace {


std::string preferencesFile(const CourseOptions& o) {
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    return (std::filesystem::path(o.dataDir) / "preferences.json").string();
}

}  // namespace

CourseApp::CourseApp(pl::Engine& engine, const CourseOptions& options)
    : engine_(engine),
      pack_(pl::findPack(options.pack)),
      valid_(!pack_.dir.empty() && std::filesystem::is_directory(pack_.dir)),
      loader_(pack_.dir),
      prefs_(preferencesFile(options)),
      renderer_(engine),
      events_(engine) {
    pl::Log::info(pl::packLogLine(pack_));
    if (!valid_ && !pack_.dir.empty()) pl::Log::error("no content pack at \"" + pack_.dir + "\"");
    engine.provide<pl::AssetLoader>(&loader_);
    engine.provide<pl::Preferences>(&prefs_);
    recognition_.mode = options.recognition;
    engine.provide<pl::RecognitionChoice>(&recognition_);
    engine.targetFrameRate = 60;
    registerCourseScenes(engine, &loader_);
}

void CourseApp::start() { engine_.loadScene(pl::kStartupScene); }

void registerCourseScenes(pl::Engine& engine, pl::AssetLoader* loader) {
    pl::registerShellScenes(engine);
    pl::registerMainmenuScene(engine);
    pl::registerCapturePatternScene(engine);
    pl::registerColoringScenes(engine, loader);
    pl::registerExampleScenes(engine, loader);
    pl::registerActivityScenes(engine);
}

}  // namespace pagelens
