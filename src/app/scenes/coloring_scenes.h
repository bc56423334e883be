#pragma once
// The colouring scene built in code: camera picture quad, AR camera, the holder with the model
// parent, the read-outs and the tuning panel.
#include "arscenes/coloring.h"
#include "arscenes/coloring_camera_setting.h"
#include "platform/core/engine.h"

namespace pl {

class AssetLoader;

inline constexpr int kColoringDisplayLayer = 8;

struct ColoringSceneRig {
    GameObject* root = nullptr;
    Coloring* coloring = nullptr;
    Camera* mainCamera = nullptr;
    Camera* arCamera = nullptr;
    GameObject* holder = nullptr;
    GameObject* modelPoint = nullptr;
};

// The model parent lays an OBJ page relief (x across, y up, z along the page, 1 x 0.75) onto
// the page's unit square.
ColoringSceneRig buildColoringScene(Engine& engine, AssetLoader* loader);
// "Coloring".
void registerColoringScenes(Engine& engine, AssetLoader* loader);

}  // namespace pl
