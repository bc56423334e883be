#pragma once
// The loader scene: frees unused assets, waits a second, then loads the scene the progress
// store names in the background while the bar shows the progress. Where the pack is still
// arriving, it first waits for the selected step's files, the bar showing how many are here.
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_text.h"

namespace pl {

class SceneLoader : public Behaviour {
public:
    UIImage* loadBarFillImage = nullptr;
    // Says which step is on its way while the loader waits for it (optional).
    UIText* loadText = nullptr;

    void onStarted() override;
    const std::shared_ptr<SceneLoad>& load() const { return load_; }

private:
    Task loadSceneTask();
    Task stepArrival(int step);
    std::shared_ptr<SceneLoad> startLoad();

    std::shared_ptr<SceneLoad> load_;
};

}  // namespace pl
