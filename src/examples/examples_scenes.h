#pragma once
// The example and test-bench scenes, built in code: the still-picture and pattern-tracking
// examples, the colouring and reading test benches, and the menu that opens them. Content comes
// from the given loader (the engine's AssetLoader service when none is given).
#include <opencv2/core.hpp>

#include "examples/colouring_bench.h"
#include "content/asset_paths.h"
#include "examples/pattern_tracking_example.h"
#include "examples/reading_bench.h"
#include "examples/still_image_tracking_example.h"
#include "platform/core/engine.h"

namespace pl {

class AssetLoader;

inline constexpr const char* kExampleMenuScene = "ExampleMenu";
inline constexpr const char* kStillImageTrackingScene = "StillImageTrackingExample";
inline constexpr const char* kPatternTrackingScene = "PatternTrackingExample";
inline constexpr const char* kColouringBenchScene = "Coloring_test";
inline constexpr const char* kReadingTestScene = "Reading_test";
inline constexpr int kExampleDisplayLayer = 8;

// The page the still-picture example and the colouring bench work on.
inline constexpr const char* kExamplePage = kExamplePageAsset;

struct ExampleSceneRig {
    Camera* mainCamera = nullptr;
    Camera* arCamera = nullptr;
    GameObject* arObject = nullptr;
    GameObject* quad = nullptr;
};

// The page as printed: the picture on a sheet with a white paper margin (RGBA, top row first).
cv::Mat printedSheet(const Picture& page);
// The printed sheet photographed lying on a dark table, at the screen's size.
PictureRef exampleStillPicture(const Picture& page, int width, int height);

StillImageTrackingExample* buildStillImageTrackingExample(Engine& engine, AssetLoader* loader);
PatternTrackingExample* buildPatternTrackingExample(Engine& engine, AssetLoader* loader);
// The bench's page is the live unit record's colouring page (the pack's unit 1 page when no
// record is live), made 512 x 512 so that its strips can agree with the cut-out's.
ColouringBench* buildColouringTest(Engine& engine, AssetLoader* loader);
// Without a live unit record, step 1 unit 1 is made the live one.
ReadingBench* buildReadingTest(Engine& engine, AssetLoader* loader);
void buildExampleMenu(Engine& engine);

void registerExampleScenes(Engine& engine, AssetLoader* loader);

}  // namespace pl
