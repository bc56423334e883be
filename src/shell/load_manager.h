#pragma once
// The catalogue loading bar: normalises the catalogue, then grows the bar by 10 units a frame
// up to 790 wide (80 frames) and logs "load comp".
#include "platform/core/object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

namespace pl {

class LoadManager : public Behaviour {
public:
    UIImage* imgLoadingbar = nullptr;

    void onStarted() override;
    Task ILoading();

private:
    RectTransform* rect_ = nullptr;
};

}  // namespace pl
