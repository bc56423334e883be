#pragma once
// The scenes this part of the app builds in code, and the card viewer they share.
#include "platform/core/engine.h"

namespace pl {

class Canvas;
class CardViewer;

// Layer of the display quad: only the main view camera draws it.
inline constexpr int kCameraDisplayLayer = 8;
// The scan's bar fills by this much per second of hits: full after two seconds of a 30 fps webcam.
inline constexpr float kCardHoldProgressPerSecond = 1.0f;

struct CardViewerRig {
    GameObject* root = nullptr;          // cameras, display quad and AR object
    GameObject* progressRoot = nullptr;  // the bar, on the canvas
    CardViewer* viewer = nullptr;
};

// The camera view of a card scan: a main view camera showing the camera picture on the display
// quad, an AR camera and the AR object it places, and a progress bar under `canvasParent`.
// Built inactive under `parent`; showing the root arms the scan.
CardViewerRig buildCardViewer(Engine& engine, GameObject* parent, GameObject* canvasParent, bool cameraUnlock);

void registerMainmenuScene(Engine& engine);
void registerCapturePatternScene(Engine& engine);

}  // namespace pl
