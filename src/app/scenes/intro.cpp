// "Intro": the intro film with its sound and a skip control; it holds the progress store.
#include <algorithm>

#include "app/scenes/shell_scenes.h"
#include "app/look/palette.h"
#include "app/scenes/shell_ui.h"
#include "content/asset_paths.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/audio_player.h"
#include "platform/media/video_player.h"
#include "platform/ui/back_key.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "shell/progress_store.h"
#include "shell/intro_manager.h"

namespace pl {

namespace {

// The film as large as the screen allows at its own shape, the rest black: never stretched.
class LetterboxFilm : public Behaviour {
public:
    // The picture component whose texture is measured and whose rectangle is resized. It and the
    // canvas are wired by buildIntroScene; while either is null the behaviour does nothing.
    UIRawImage* view = nullptr;
    Canvas* canvas = nullptr;

    void onFrame() override {
        // The film's picture can still be without a size before a frame has arrived, and the scale
        // below divides by its width and height, so such frames are skipped.
        if (!view || !canvas || !view->texture || view->texture->width() <= 0 || view->texture->height() <= 0) return;
        // Read again on each frame, so the film follows a screen that is turned or resized.
        const Rect area = canvas->rect(engine().screen.width, engine().screen.height);
        const float w = static_cast<float>(view->texture->width()), h = static_cast<float>(view->texture->height());
        // The smaller ratio is the one at which both sides fit. A 1920 x 1080 film in a 1280 x 800
        // area has ratios 0.667 and 0.741; 0.667 gives 1280 x 720 and leaves 40 black above and
        // below.
        const float k = std::min(area.width / w, area.height / h);
        auto* rt = view->gameObject().get<RectTransform>();
        // The object was built stretched over its parent. With both anchors on the centre,
        // sizeDelta is the film's whole size and not an addition to the parent's.
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->sizeDelta = {w * k, h * k};
    }
};

}  // namespace

void buildIntroScene(Engine& engine) {
    engine.createObject("DataControlManager")->add<ProgressStore>();
    auto* loader = engine.service<AssetLoader>();

    GameObject* canvas = shellui::canvas(engine);
    shellui::fullImage(engine, "Background", canvas, Color::black());

    // The film and its sound start and stop together with the player's object.
    GameObject* screen = engine.createObject("VideoPlayerIntro", canvas);
    screen->add<RectTransform>()->stretch();
    auto* view = screen->add<UIRawImage>();
    view->raycastTarget = false;
    auto* letterbox = screen->add<LetterboxFilm>();
    letterbox->view = view;
    letterbox->canvas = canvas->get<Canvas>();
    auto* video = screen->add<VideoPlayer>();
    // One picture is shared by the player and the view: the player has it as its target, the view
    // shows it, and LetterboxFilm reads the film's shape from it.
    video->targetPicture = std::make_shared<Picture>();
    view->texture = video->targetPicture;
    auto* sound = engine.createObject("IntroSound", screen)->add<AudioPlayer>();
    if (loader) {
        // When no file is found under the film endings, the url keeps its default and the sound is
        // still loaded.
        if (auto file = loader->findFile(kIntroFilmAsset, filmEndings())) video->url = *file;
        sound->clip = loader->loadClip(kIntroSoundAsset);
    } else {
        Log::error("Intro: no content pack; no intro film");
    }
    // Switched off once the player and sound are wired; the sound is a child, so it goes off with
    // the film.
    screen->setActive(false);

    UIImage* loading = shellui::fullImage(engine, "Loading", canvas, Color{0, 0, 0, 0.8f});
    shellui::text(engine, "Text", &loading->gameObject(), {0, 0}, {600, 100}, "Loading...", 40);
    loading->gameObject().setActive(false);

    auto* intro = engine.createObject("IntroManager")->add<IntroManager>();
    intro->videoPlayerIntro = video;
    intro->loading = &loading->gameObject();
    // In the top right corner whatever the orientation.
    Button* skip = shellui::button(engine, "Skip", canvas, {-100, -60}, {160, 64}, "Skip", look::kCloud.fill);
    // Both anchors sit on the corner, so the offset of -100, -60 reaches 100 left and 60 down from
    // it.
    skip->gameObject().get<RectTransform>()->anchorMin = skip->gameObject().get<RectTransform>()->anchorMax = {1, 1};
    skip->onClick.addListener([intro] { intro->onVideoSkipPressed(); });
    skip->gameObject().add<BackKey>();
}

}  // namespace pl
