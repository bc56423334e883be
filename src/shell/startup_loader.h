#pragma once
// A start-up loading screen: loads "Intro" in the background with a progress bar.
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/graphics.h"

namespace pl {

class StartupLoader : public Behaviour {
public:
    UIImage* loadingProgressImage = nullptr;

    void onStarted() override;
    void onFrame() override;
    const std::shared_ptr<SceneLoad>& load() const { return async_; }

private:
    std::shared_ptr<SceneLoad> async_;
};

}  // namespace pl
