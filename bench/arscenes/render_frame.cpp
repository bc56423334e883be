// One 1280 x 720 frame: the display quad with a 640 x 480 camera picture (changed every frame,
// as the camera delivers it), a 2,000-triangle textured mesh, 20 UI images and 5 texts; and the
// colouring screen's frame with the demo pack's figure and its shadow.
#include <benchmark/benchmark.h>

#include <cmath>

#include "arscenes/figure_shadow.h"
#include "content/asset_paths.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace {

pl::PictureRef noisePicture(int w, int h, int seed) {
    auto p = std::make_shared<pl::Picture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p->row(y) + 4 * x;
            px[0] = static_cast<std::uint8_t>(x * 7 + seed);
            px[1] = static_cast<std::uint8_t>(y * 5 + seed);
            px[2] = static_cast<std::uint8_t>((x ^ y) + seed);
            px[3] = 255;
        }
    p->apply();
    return p;
}


enum Part : unsigned { kQuad = 1, kModel = 2, kImages = 4, kTexts = 8, kAll = 15, kFigure = 16 };

// The frame's scene with the chosen parts; clears alone when none.
struct FrameScene {
    pl::Engine engine;
    pl::FrameRenderer renderer{engine};
    pl::PictureRef frame;
    pl::MeshRenderer* model = nullptr;

    explicit FrameScene(unsigned parts) {
        engine.screen.resize(1280, 720);
        auto* mainCam = engine.createObject("Main Camera")->add<pl::Camera>();
        mainCam->orthographic = true;
        mainCam->orthographicSize = 480 / 2.315f;
        mainCam->cullingMask = 1u << 8;
        if (parts & kQuad) {
            auto* quad = engine.createObject("Display Quad")->add<pl::MeshRenderer>();
            quad->mesh = pl::Mesh::quad();
            quad->layer = 8;
            frame = noisePicture(640, 480, 0);
            quad->material.mainTexture = frame;
            quad->transform().localPosition = {0, 0, 100};
            quad->transform().localScale = {640, 480, 1};
        }
        auto* arCam = engine.createObject("ARCamera")->add<pl::Camera>();
        arCam->depth = 1;
        arCam->fieldOfView = 41.1f;
        arCam->clearFlags = pl::CameraClear::DepthOnly;
        arCam->cullingMask = ~(1u << 8);
        if (parts & kModel) {
            model = engine.createObject("Model")->add<pl::MeshRenderer>();
            auto mesh = pl::Mesh::uvSphere(25, 40);     // about 2,000 triangles
            mesh->winding = pl::surfaceWinding(*mesh);  // as the model loader finds it
            model->mesh = mesh;
            model->material.mainTexture = noisePicture(256, 256, 3);
            model->transform().localPosition = {0, 0, 2.5f};
        }
        if (parts & kFigure) {
            // The demo pack's colouring figure with its shadow, standing on a page about half
            // the screen wide, as the colouring scene shows it.
            auto* page = engine.createObject("Page");
            page->transform.localPosition = {0, -0.1f, 1.6f};
            page->transform.localRotation = pl::Quat::euler(-60, 0, 0);
            auto mesh = pl::loadObjMesh(pl::demoPackDir() + "/Model/S1U01/coloring.obj");
            if (mesh) {
                pl::lightFromAbove(*mesh);
                model = engine.createObject("Figure", page)->add<pl::MeshRenderer>();
                model->mesh = mesh;
                model->material.mainTexture = noisePicture(480, 360, 5);
                const pl::FigureShadow shadow = pl::figureShadow(*mesh);
                auto* shade = engine.createObject("Shadow", &model->gameObject())->add<pl::MeshRenderer>();
                shade->mesh = shadow.quad;
                shade->material.mainTexture = shadow.picture;
            }
        }
        auto* canvas = engine.createObject("Canvas");
        canvas->add<pl::Canvas>();
        if (parts & kImages) {
            auto icon = std::make_shared<pl::UIPicture>(pl::UIPicture{"icon", noisePicture(128, 128, 9)});
            for (int i = 0; i < 20; ++i) {
                auto* o = engine.createObject("Image", canvas);
                o->add<pl::RectTransform>()->sizeDelta = {90, 90};
                o->transform.localPosition = {-570.0f + (i % 10) * 125.0f, i < 10 ? 300.0f : -300.0f, 0};
                auto* img = o->add<pl::UIImage>();
                img->sprite = icon;
                img->color = {1, 1, 1, 0.9f};
            }
        }
        if (parts & kTexts) {
            for (int i = 0; i < 5; ++i) {
                auto* o = engine.createObject("Text", canvas);
                o->add<pl::RectTransform>()->sizeDelta = {600, 60};
                o->transform.localPosition = {0, 180.0f - i * 90.0f, 0};
                auto* t = o->add<pl::UIText>();
                t->text = "I like red <color=#FF0000FF>a</color>pples.";
                t->fontSize = 36;
                t->alignment = pl::TextAnchor::MiddleCenter;
            }
        }
        engine.frame();  // first frame: texture uploads and text layout
    }

    void frameLoop(benchmark::State& state) {
        std::uint8_t tick = 0;
        for (auto _ : state) {
            ++tick;
            if (frame) {
                frame->row(0)[0] = tick;  // a new camera picture each frame
                frame->apply();
            }
            if (model) model->transform().localRotation = pl::Quat::euler(0, tick * 1.0f, 0);
            engine.frame();
            benchmark::DoNotOptimize(renderer.pixel(640, 360));
        }
        if (model) state.counters["triangles"] = model->mesh->triangleCount();
    }
};

void BM_RenderFrame(benchmark::State& state) {
    FrameScene scene(kAll);
    scene.frameLoop(state);
}

// The frame's pieces alone, to see where its time goes.
void BM_RenderPart(benchmark::State& state) {
    FrameScene scene(static_cast<unsigned>(state.range(0)));
    scene.frameLoop(state);
}

// An idle menu: the images and texts and nothing changing, drawn again every frame (0) or
// left as they are when nothing changed (1).
void BM_RenderIdleFrame(benchmark::State& state) {
    FrameScene scene(kImages | kTexts);
    scene.renderer.setSkipUnchangedFrames(state.range(0) != 0);
    for (auto _ : state) {
        scene.engine.frame();
        benchmark::DoNotOptimize(scene.renderer.pixel(640, 360));
    }
}

}  // namespace

BENCHMARK(BM_RenderIdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// 0 clears only, 1 display quad, 2 model, 4 UI images, 8 texts.
BENCHMARK(BM_RenderPart)->Arg(0)->Arg(kQuad)->Arg(kModel)->Arg(kImages)->Arg(kTexts)->Unit(benchmark::kMillisecond);
// The colouring screen: camera picture, figure and shadow, and the screen's few controls.
BENCHMARK(BM_RenderPart)
    ->Arg(kFigure)
    ->Arg(kQuad | kFigure)
    ->Arg(kQuad | kFigure | kImages | kTexts)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
