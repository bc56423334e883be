#pragma once
// The catalogue loading bar: normalises the catalogue, then grows the bar by 10 units a frame
// up to 790 wide (80 frames) and logs "load comp".
#include "platform/core/object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

namespace pl {

class CatalogueLoadingBar : public Behaviour {
public:
    UIImage* loadingBarImage = nullptr;

    void onStarted() override;
    Task loadingTask();

private:
    RectTransform* rect_ = nullptr;
};

}  // namespace pl
