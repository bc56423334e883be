#pragma once
// The scenes of the app shell, built in code: the start-up loading screen ("Startup"), the
// start-up fade with its warning popup ("Warning"), the intro film ("Intro", which holds the
// progress store) and the loader ("LoadAndMemoryClear").
#include "platform/core/engine.h"

namespace pl {

inline constexpr const char* kStartupScene = "Startup";
inline constexpr const char* kWarningScene = "Warning";

// Content (the intro film and its sound, the catalogue) comes from the engine's AssetLoader
// service; the progress store from its Preferences service.
void registerShellScenes(Engine& engine);

void buildStartupScene(Engine& engine);
void buildWarningScene(Engine& engine);
void buildIntroScene(Engine& engine);
void buildLoaderScene(Engine& engine);

}  // namespace pl
