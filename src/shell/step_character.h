#pragma once
// The live step record's character, built from the character asset the record names: a frame
// loop filmed by a camera of its own into a picture, which every scene that shows the character
// puts on a view. It hangs under the step record, so it survives scene changes and goes with
// the record's release; it stays hidden until its first animation.
#include "content/database_step_level.h"
#include "platform/core/engine.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/picture.h"
#include "shell/kivo_character_animation_controller.h"

namespace pl {

// Only the character's camera draws this layer.
inline constexpr int kStepCharacterLayer = 30;

// Sets the record's stepCharacter; none (logged) when the record names no readable character.
KivoCharacterAnimationController* buildStepCharacter(Engine& engine, AssetLoader& loader, DatabaseStepLevel& step);

// What the live step character's camera films, or none.
PictureRef stepCharacterPicture();

}  // namespace pl
