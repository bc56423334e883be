/*
 * Sets up the catalogue, then widens the bar by a fixed amount per frame; the width counts frames
 * and does not measure catalogue work.
 */
#include "shell/load_manager.h"

#include "content/image_database.h"
#include "platform/core/log.h"

namespace pl {

void LoadManager::onStarted() {
    // Without the bar image the task never starts, so SetDB is not called from here either.
    if (!imgLoadingbar) {
        Log::error("Loading Bar Image Not Imported...");
        return;
    }
    rect_ = imgLoadingbar->gameObject().get<RectTransform>();
    if (!rect_) rect_ = imgLoadingbar->gameObject().add<RectTransform>();
    startTask(ILoading());
}

Task LoadManager::ILoading() {
    if (ImageDatabase::Instance)
        ImageDatabase::Instance->SetDB();
    else
        Log::error("LoadManager: no content catalogue to load");
    const int end = 800;
    for (int c = 0;;) {
        rect_->sizeDelta.x = static_cast<float>(c);
        co_await wait::endOfFrame();
        c += 10;
        if (c >= end) break;
    }
    Log::info("load comp");
}

}  // namespace pl
