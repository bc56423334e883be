#include "shell/catalogue_loading_bar.h"

#include "content/image_database.h"
#include "platform/core/log.h"

namespace pl {

void CatalogueLoadingBar::onStarted() {
    if (!loadingBarImage) {
        Log::error("Loading Bar Image Not Imported...");
        return;
    }
    rect_ = loadingBarImage->gameObject().get<RectTransform>();
    if (!rect_) rect_ = loadingBarImage->gameObject().add<RectTransform>();
    startTask(loadingTask());
}

Task CatalogueLoadingBar::loadingTask() {
    if (ImageDatabase::instance)
        ImageDatabase::instance->setDatabase();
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
