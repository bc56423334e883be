#pragma once
// The camera's answer to a photo: a white flash over the screen, then the photo itself, small,
// in a frame in the corner for a moment.
#include <functional>
#include <string>

#include "platform/core/object.h"
#include "platform/core/task.h"
#include "platform/ui/graphics.h"

namespace pl::look {

class PhotoFlash : public Behaviour {
public:
    UIImage* flash = nullptr;      // full screen, white
    UIImage* thumbnail = nullptr;  // its object is shown with the photo
    // The file of the last photo saved; a new one starts the flash.
    std::function<std::string()> lastPhoto;
    float flashSeconds = 0.3f;
    float showSeconds = 2.5f;

    void onStarted() override;
    void onFrame() override;

private:
    Task flashTask(std::string file);
    TaskHandle flashHandle_;
    std::string seen_;
};

}  // namespace pl::look
