#pragma once
// The guidance every camera screen shows: a dark strip over the camera picture with the picture
// of what to hold up and the line that asks for it (app/look/camera_guide.h says when it speaks).
#include "app/look/camera_guide.h"
#include "platform/core/engine.h"

namespace pl {

struct CardViewerRig;
class Colouring;
class Reading;

// Built under `parent` (a canvas object), anchored at `anchor` of it at `pos`, `width` wide.
look::CameraGuide* buildCameraGuide(Engine& engine, GameObject* parent, Vec2 anchor, Vec2 pos, float width);

// The card viewer's guide: asks for the selected unit's card (or camera card), hides while the
// card is found and after the scan, and answers the other cards of the step a watcher sees.
void guideCardViewer(Engine& engine, const CardViewerRig& rig, GameObject* canvasParent);

// Until the first page is read: "Hold up your reading page", with the unit's pages in turn.
void guideReading(Engine& engine, GameObject* canvas, Reading* finder);
// While the page is not in view: "Hold up your colouring page", with the unit's page; above the
// bottom `keepClear` canvas units (the scan button).
void guideColouring(Engine& engine, GameObject* canvas, Colouring* colouring, float keepClear);

}  // namespace pl
