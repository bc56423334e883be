// The start-up scenes: the loading screen that opens "Intro", and the fade that ends in the
// warning popup whose OK opens "Intro".
#include "app/scenes/shell_scenes.h"
#include "app/look/backdrop.h"
#include "app/look/palette.h"
#include "app/look/widgets.h"
#include "app/scenes/shell_ui.h"
#include "content/content_pack.h"
#include "content/image_database.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/pack_arrival.h"
#include "platform/ui/back_key.h"
#include "shell/fade_in_out.h"
#include "shell/catalogue_loading_bar.h"
#include "shell/startup_loader.h"
#include "shell/warning_popup.h"

namespace pl {

namespace {

// The catalogue lives from start-up to the end of the run. Steps still on their way are read
// in when the child first opens them.
void ensureCatalogue(Engine& engine) {
    if (ImageDatabase::instance) return;
    if (auto* loader = engine.service<AssetLoader>())
        createImageDatabase(engine, *loader, [&engine](int step) { return stepArrived(engine, step); });
}

}  // namespace

void buildStartupScene(Engine& engine) {
    ensureCatalogue(engine);
    GameObject* canvas = shellui::canvas(engine);
    shellui::fullImage(engine, "Background", canvas, Color::white())->sprite =
        look::backdropPicture(look::Backdrop::Sunrise);
    shellui::text(engine, "Title", canvas, {0, 80}, {800, 120}, "pagelens", 72, look::kInk);
    UIImage* fill = shellui::bar(engine, "LoadingBar", canvas, {0, -160}, {600, 24});
    auto* loading = engine.createObject("LoadingSceneManager")->add<StartupLoader>();
    loading->loadingProgressImage = fill;
}

void buildWarningScene(Engine& engine) {
    ensureCatalogue(engine);
    GameObject* canvas = shellui::canvas(engine);
    shellui::fullImage(engine, "Background", canvas, Color::white())->sprite =
        look::backdropPicture(look::Backdrop::Sunrise);
    // The catalogue is normalised under a bar while the overlay fades in.
    UIImage* barBack = shellui::image(engine, "CatalogueBar", canvas, {-400, -300}, {0, 16}, look::kLeaf.fill);
    barBack->gameObject().get<RectTransform>()->pivot = {0, 0.5f};
    auto* load = engine.createObject("LoadManager")->add<CatalogueLoadingBar>();
    load->loadingBarImage = barBack;

    UIImage* overlay = shellui::fullImage(engine, "FadeOverlay", canvas, Color{1, 1, 1, 0});
    overlay->raycastTarget = false;

    UIImage* popup = shellui::image(engine, "WarningPopup", canvas, {0, 0}, {760, 360}, Color::white());
    look::dress(popup, look::Dress{{look::rgb(43, 33, 64, 0.95f), look::kPaper}, false, look::Icon::Star, 30, false});
    shellui::text(engine, "Message", &popup->gameObject(), {0, 50}, {700, 200},
                  "Look around you before you use the camera.\nStay where it is safe to play.", 30);
    auto* warning = popup->gameObject().add<WarningPopup>();
    Button* ok = shellui::button(engine, "OK", &popup->gameObject(), {0, -120}, {200, 70}, "OK", look::kSun.fill);
    ok->onClick.addListener([warning] { warning->onWarningOkPressed(); });
    ok->gameObject().add<BackKey>()->priority = BackKey::kDialog;
    popup->gameObject().setActive(false);

    auto* fade = engine.createObject("FadeInOut")->add<FadeInOut>();
    fade->targetImage = overlay;
    fade->fadeTime = 1.5f;
    fade->warningPopup = &popup->gameObject();
}

}  // namespace pl
