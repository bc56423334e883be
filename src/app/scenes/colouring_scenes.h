#pragma once
// The colouring scene built in code: camera picture quad, AR camera, the holder with the model
// parent, the read-outs and the tuning panel.
#include "arscenes/colouring.h"
#include "arscenes/colouring_camera_setting.h"
#include "platform/core/engine.h"
#include "platform/ui/press.h"

namespace pl {

class AssetLoader;

inline constexpr int kColouringDisplayLayer = 8;

struct ColouringSceneRig {
    GameObject* root = nullptr;
    Colouring* colouring = nullptr;
    Camera* mainCamera = nullptr;
    Camera* arCamera = nullptr;
    GameObject* holder = nullptr;
    GameObject* modelPoint = nullptr;
    Button* scanButton = nullptr;
};

// The model parent stands an OBJ model of the page (x across, y up off it, z up the page, one
// page width across, its origin the page's middle) on the found page.
// `tuning`: with the camera tuning panel and the capture's read-outs (the grown-up's `--debug`).
ColouringSceneRig buildColouringScene(Engine& engine, AssetLoader* loader, bool tuning = false);
// "Coloring".
void registerColouringScenes(Engine& engine, AssetLoader* loader, bool tuning = false);

}  // namespace pl
