#pragma once
// Content records as JSON files of a content pack: each field holds its value, pictures, clips
// and models by asset path (null for none). Every problem is one log line naming the record.
#include <functional>
#include <string>
#include <vector>

#include "content/asset_paths.h"
#include "content/database_ar_camera.h"
#include "content/database_step_level.h"
#include "content/database_unit_level.h"
#include "content/image_database.h"
#include "content/modeling_database.h"
#include "content/step_ui_manager.h"
#include "platform/core/engine.h"
#include "platform/devices/asset_loader.h"

namespace pl {

// A course character as authored: frame loops (or clip names) by animation index.
struct CharacterRecord {
    int type = 0;
    bool usesSpriteAnimation = true;
    std::vector<std::vector<UIPictureRef>> unitAnimation;
};

// Which steps (from 1) to read now; empty: all.
using StepFilter = std::function<bool(int step)>;

// Fill a record's fields from its asset; false when the asset could not be read at all.
// The catalogue reads the steps `wanted` names; the others stay empty entries, listed in its
// waitingSteps, until readImageDatabaseStep fills them in (and normalises them).
bool readImageDatabase(AssetLoader& loader, ImageDatabase& db, const std::string& asset = kImageDatabaseAsset,
                       const StepFilter& wanted = {});
bool readImageDatabaseStep(AssetLoader& loader, ImageDatabase& db, int step,
                           const std::string& asset = kImageDatabaseAsset);
bool readStepLevel(AssetLoader& loader, const std::string& asset, DatabaseStepLevel& rec);
bool readUnitLevel(AssetLoader& loader, const std::string& asset, DatabaseUnitLevel& rec);
bool readARCamera(AssetLoader& loader, const std::string& asset, DatabaseARCamera& rec);
bool readModelingDatabase(AssetLoader& loader, ModelingDatabase& rec,
                          const std::string& asset = kModelingDatabaseAsset);
bool readStepUI(AssetLoader& loader, StepUIManager& rec, const std::string& asset = kStepUIAsset);
bool readCharacter(AssetLoader& loader, const std::string& asset, CharacterRecord& rec);

// Create the live record objects: fields are read first, then the record registers itself.
// None when the asset cannot be read.
ImageDatabase* createImageDatabase(Engine& engine, AssetLoader& loader, const StepFilter& wanted = {});
DatabaseStepLevel* createStepLevel(Engine& engine, AssetLoader& loader, int step);
DatabaseUnitLevel* createUnitLevel(Engine& engine, AssetLoader& loader, int step, int unit);
DatabaseARCamera* createARCamera(Engine& engine, AssetLoader& loader, int step);
ModelingDatabase* createModelingDatabase(Engine& engine, AssetLoader& loader);

}  // namespace pl
