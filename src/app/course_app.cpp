/*
 * Puts the course together on a given engine: it finds the content pack, hands the engine its
 * services and registers the scenes. The constructor does this even for an unusable pack, whose
 * trouble packProblem() puts into words. start() comes afterwards, because it loads a scene by a
 * name that must be registered first.
 */
#include "app/course_app.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>

#include "app/scenes/activity_scenes.h"
#include "app/scenes/colouring_scenes.h"
#include "examples/examples_scenes.h"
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

std::string CourseApp::packProblem() const {
    std::error_code ec;
    if (pack_.dir.empty() || !std::filesystem::is_directory(pack_.dir, ec))
        return "no content pack at \"" + pack_.dir + "\"";
    // Listing a folder takes read permission and reaching the files in it takes search permission,
    // so both are asked for.
    if (::access(pack_.dir.c_str(), R_OK | X_OK) != 0)
        return "the content pack at \"" + pack_.dir + "\" cannot be read: " + std::strerror(errno);
    return {};
}

// Initialisation follows the order in which the class declares its members, so pack_ must be
// declared before valid_ and loader_, which read it.
CourseApp::CourseApp(pl::Engine& engine, const CourseOptions& options)
    : engine_(engine),
      pack_(pl::findPack(options.pack)),
      valid_(!pack_.dir.empty() && std::filesystem::is_directory(pack_.dir) &&
             ::access(pack_.dir.c_str(), R_OK | X_OK) == 0),
      loader_(pack_.dir),
      prefs_(preferencesFile(options)),
      renderer_(engine),
      events_(engine) {
    pl::Log::info(pl::packLogLine(pack_));
    if (!valid_ && !pack_.dir.empty()) pl::Log::error(packProblem());
    // The engine receives pointers to members, so this object has to stay in place while scenes
    // use the services.
    engine.provide<pl::AssetLoader>(&loader_);
    engine.provide<pl::Preferences>(&prefs_);
    recognition_.mode = options.recognition;
    engine.provide<pl::RecognitionChoice>(&recognition_);
    engine.targetFrameRate = 60;
    registerCourseScenes(engine, &loader_, options.debug);
}

void CourseApp::start() { engine_.loadScene(pl::kStartupScene); }

void registerCourseScenes(pl::Engine& engine, pl::AssetLoader* loader, bool debug) {
    pl::registerShellScenes(engine);
    pl::registerMainmenuScene(engine);
    pl::registerCapturePatternScene(engine);
    pl::registerColouringScenes(engine, loader, debug);
    pl::registerExampleScenes(engine, loader);
    pl::registerActivityScenes(engine);
}

}  // namespace pagelens
