// "LoadAndMemoryClear": frees memory, then opens the scene the progress store names.
#include "app/scenes/shell_scenes.h"
#include "app/look/backdrop.h"
#include "app/look/palette.h"
#include "app/scenes/shell_ui.h"
#include "shell/scene_loader.h"
#include "shell/scene_names.h"

namespace pl {

// Builds just the view and hands its two moving parts, the bar's fill and the text, to
// SceneLoader; the work of loading is left to that behaviour.
void buildLoaderScene(Engine& engine) {
    GameObject* canvas = shellui::canvas(engine);
    shellui::fullImage(engine, "Background", canvas, Color::white())->sprite =
        look::backdropPicture(look::Backdrop::Sunrise);
    UIText* text = shellui::text(engine, "Text", canvas, {0, 40}, {600, 80}, "Loading...", 40, look::kInk);
    // What comes back is the bar's fill image, the part that SceneLoader needs, not the bar's
    // background.
    UIImage* fill = shellui::bar(engine, "LoadBar", canvas, {0, -60}, {600, 24});
    auto* loading = engine.createObject("SceneLoadingManager")->add<SceneLoader>();
    loading->loadBarFillImage = fill;
    loading->loadText = text;
}

// Passes the builder functions without calling them, so registering makes no scene objects.
void registerShellScenes(Engine& engine) {
    engine.registerScene(kStartupScene, buildStartupScene);
    engine.registerScene(kWarningScene, buildWarningScene);
    engine.registerScene(kIntroScene, buildIntroScene);
    engine.registerScene(kLoaderScene, buildLoaderScene);
}

}  // namespace pl
