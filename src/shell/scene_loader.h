#pragma once
// The loader scene: frees unused assets, waits a second, then loads the scene the progress
// store names in the background while the bar shows the progress.
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/graphics.h"

namespace pl {

class SceneLoader : public Behaviour {
public:
    UIImage* loadBarFillImage = nullptr;

    void onStarted() override;
    const std::shared_ptr<SceneLoad>& load() const { return load_; }

private:
    Task loadSceneTask();
    std::shared_ptr<SceneLoad> startLoad();

    std::shared_ptr<SceneLoad> load_;
};

}  // namespace pl
