#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "app/command_list.h"
#include "app/scenes/activity_scenes.h"
#include "app/scenes/shell_scenes.h"
#include "content/asset_paths.h"
#include "host/audio_output.h"
#include "app/commands.h"
#include "host/desktop_window.h"
#include "platform/core/log.h"
#include "platform/devices/app_paths.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/preferences.h"
#include "platform/media/matrix_bridge.h"
#include "platform/render/camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace pagelens {

namespace {

constexpr int kDisplayLayer = 8;

struct PlayOptions {
    std::string pack;
    std::string camera = "virtual";
    bool portrait = false;
    long frames = 0;
    std::string screenshot;
};

// Turns its object and keeps the bar filling, so a running window is plain to see.
class PlaySpinner : public pl::Behaviour {
public:
    pl::UIImage* bar = nullptr;
    void onFrame() override {
        transform().localRotation = pl::Quat::euler(20, pl::Time::time() * 45.0f, 0);
        if (bar) bar->fillAmount = std::fmod(pl::Time::time() / 4.0f, 1.0f);
    }
};

pl::PictureRef checkerPicture(int w, int h, int cell, pl::Color a, pl::Color b) {
    auto p = std::make_shared<pl::Picture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p->setPixel(x, y, ((x / cell + y / cell) % 2) ? a : b);
    p->apply();
    return p;
}

pl::MeshRef cubeMesh() {
    auto m = std::make_shared<pl::Mesh>();
    const pl::Vec3 n[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const auto& f : n) {
        const pl::Vec3 a = f.x != 0 ? pl::Vec3{0, 1, 0} : pl::Vec3{1, 0, 0};
        const pl::Vec3 b = pl::cross(f, a);
        const int base = static_cast<int>(m->positions.size());
        for (auto [s, t] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            m->positions.push_back((f + a * float(s) + b * float(t)) * 0.5f);
            m->uvs.push_back({(s + 1) * 0.5f, (t + 1) * 0.5f});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) m->indices.push_back(base + i);
    }
    return m;
}

pl::GameObject* uiObject(pl::Engine& e, const char* name, pl::GameObject* parent, pl::Vec2 pos, pl::Vec2 size) {
    auto* o = e.createObject(name, parent);
    o->add<pl::RectTransform>()->sizeDelta = size;
    o->transform.localPosition = {pos.x, pos.y, 0};
    return o;
}

// The first scene until the course's scenes exist: the camera picture area, a turning model
// and a canvas with a button, as every later scene will have them.
void buildPlayStart(pl::Engine& e) {
    const int W = e.screen.width, H = e.screen.height;
    auto* mainCam = e.createObject("Main Camera")->add<pl::Camera>();
    mainCam->orthographic = true;
    mainCam->orthographicSize = H * 0.5f;
    mainCam->cullingMask = 1u << kDisplayLayer;
    auto* quad = e.createObject("Display Quad")->add<pl::MeshRenderer>();
    quad->mesh = pl::Mesh::quad();
    quad->layer = kDisplayLayer;
    quad->material.mainTexture = checkerPicture(64, 48, 8, {0.15f, 0.2f, 0.3f, 1}, {0.2f, 0.27f, 0.4f, 1});
    quad->transform().localPosition = {0, 0, 100};
    quad->transform().localScale = {float(W), float(H), 1};

    auto* arCam = e.createObject("ARCamera")->add<pl::Camera>();
    arCam->depth = 1;
    arCam->clearFlags = pl::CameraClear::DepthOnly;
    arCam->cullingMask = ~(1u << kDisplayLayer);
    auto* cube = e.createObject("Model")->add<pl::MeshRenderer>();
    cube->mesh = cubeMesh();
    cube->material.mainTexture = checkerPicture(64, 64, 16, {1, 0.8f, 0.2f, 1}, {0.9f, 0.3f, 0.2f, 1});
    cube->transform().localPosition = {0, 0, 4};
    auto* spinner = cube->gameObject().add<PlaySpinner>();

    auto* canvasObj = e.createObject("Canvas");
    canvasObj->add<pl::Canvas>()->referenceResolution = W >= H ? pl::Vec2{1280, 720} : pl::Vec2{720, 1280};
    auto* title = uiObject(e, "Title", canvasObj, {0, 0}, {700, 80});
    auto* rt = title->get<pl::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    rt->pivot = {0.5f, 1};
    auto* titleText = title->add<pl::UIText>();
    titleText->text = "pagelens \xE2\x80\x94 <color=#FFD040FF>play</color>";
    titleText->fontSize = 48;
    titleText->alignment = pl::TextAnchor::MiddleCenter;
    title->add<pl::UIOutline>();

    auto* barBack = uiObject(e, "Bar", canvasObj, {0, -230}, {500, 24})->add<pl::UIImage>();
    barBack->color = {0, 0, 0, 0.5f};
    auto* bar = uiObject(e, "BarFill", &barBack->gameObject(), {0, 0}, {500, 24})->add<pl::UIImage>();
    bar->color = {0.3f, 0.85f, 0.4f, 1};
    bar->type = pl::ImageType::Filled;
    spinner->bar = bar;

    auto* button = uiObject(e, "Button", canvasObj, {0, -290}, {260, 70});
    button->add<pl::UIImage>()->color = {0.2f, 0.45f, 0.9f, 1};
    auto* label = uiObject(e, "Label", button, {0, 0}, {260, 70})->add<pl::UIText>();
    label->text = "Press me";
    label->fontSize = 30;
    label->alignment = pl::TextAnchor::MiddleCenter;
    auto presses = std::make_shared<int>(0);
    button->add<pl::Button>()->onClick.addListener([label, presses] {
        label->text = "Pressed " + std::to_string(++*presses);
        pl::Log::info("play: button pressed");
    });
}

bool saveWindow(SDL_Window* window, const std::string& path) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_BGR24, 0);
    if (!rgb) return false;
    cv::Mat m(rgb->h, rgb->w, CV_8UC3, rgb->pixels, static_cast<size_t>(rgb->pitch));
    const bool ok = cv::imwrite(path, m);
    SDL_FreeSurface(rgb);
    return ok;
}

int runPlay(const PlayOptions& o) {
    if (!o.pack.empty() && !std::filesystem::is_directory(o.pack)) {
        std::fprintf(stderr, "pagelens play: no content pack folder at %s\n", o.pack.c_str());
        return 2;
    }
    const bool isIndex = !o.camera.empty() && o.camera.find_first_not_of("0123456789") == std::string::npos;
    if (o.camera != "virtual" && !isIndex && !std::filesystem::is_regular_file(o.camera)) {
        std::fprintf(stderr, "pagelens play: --camera wants virtual, a device number or a video file; %s is none\n",
                     o.camera.c_str());
        return 2;
    }
    pl::Engine engine(std::make_unique<pl::RealClock>());
    engine.screen.resize(o.portrait ? 720 : 1280, o.portrait ? 1280 : 720);
    engine.targetFrameRate = 60;
    engine.screen.sleepTimeout = pl::Screen::kNeverSleep;
    pl::FrameRenderer renderer(engine);
    pl::EventSystem events(engine);
    pl::DesktopWindow window(engine, renderer, events);
    if (!window.open("pagelens")) {
        std::fprintf(stderr, "pagelens play: no window could be opened (is a display available?)\n");
        return 1;
    }
    events.onBack.addListener([] { pl::Log::info("play: back"); });
    // The course reads its content from the pack and keeps the child's progress in the data folder.
    pl::AssetLoader loader(o.pack.empty() ? pl::demoPackDir() : o.pack);
    engine.provide<pl::AssetLoader>(&loader);
    pl::Preferences prefs(pl::AppPaths::fromEnvironment().dataDir + "/preferences.json");
    engine.provide<pl::Preferences>(&prefs);
    pl::AudioOutput audio;
    audio.open(engine);
    engine.registerScene("PlayStart", buildPlayStart);
    pl::registerShellScenes(engine);
    pl::registerActivityScenes(engine);
    engine.loadScene(pl::kStartupScene);
    pl::Log::info("play: camera " + o.camera + (o.pack.empty() ? "" : ", pack " + o.pack));
    window.run(o.frames);
    if (!o.screenshot.empty() && !saveWindow(window.window(), o.screenshot)) {
        std::fprintf(stderr, "pagelens play: screenshot not written to %s\n", o.screenshot.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

void addPlayCommand(CLI::App& app) {
    auto opts = std::make_shared<PlayOptions>();
    auto* cmd = app.add_subcommand("play", "The app in a desktop window");
    cmd->add_option("--pack", opts->pack, "content pack folder");
    cmd->add_option("--camera", opts->camera, "virtual, a camera device number, or a video file");
    cmd->add_flag("--portrait", opts->portrait, "a 720 x 1280 window instead of 1280 x 720");
    cmd->add_option("--frames", opts->frames, "stop after this many frames (0: when the window closes)");
    cmd->add_option("--screenshot", opts->screenshot, "write the window's content to this PNG when stopping");
    cmd->callback([opts] { setCommandResult(runPlay(*opts)); });
}

}  // namespace pagelens
