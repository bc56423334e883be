#pragma once
// The reading page finder: every reading page of the unit trained into one detector; each
// counting window of one second settles the page seen most often and announces it to the
// reading presenter when it differs from the last one announced.
#include <array>

#include "arscenes/camera_scene.h"

namespace pl {

class DatabaseUnitLevel;

class Reading : public CameraScene {
public:
    static constexpr int kPageSlots = 6;
    static constexpr int kMinMatchCount = 14;

    std::array<int, kPageSlots> findCounts{};
    int lastFoundIndex = -1;
    TaskHandle timerHandle;

    Reading();
    Reading(const Reading& o) : CameraScene(o) {}

    bool windowOpen() const { return static_cast<bool>(timerHandle); }
    // A frame in which page `index` passed the search: counted, and a window opened if none is.
    void countHit(int index);
    // The unit's reading pages this scene looks for, from the record it was set up with.
    std::vector<PictureRef> pages() const;

    void onDestroyed() override;

protected:
    bool prepareScene() override;
    void processFrame(const cv::Mat& frame) override;

private:
    Task timerFindOutTask();
    void fitViewCamera();

    bool listening_ = false;
    const DatabaseUnitLevel* unit_ = nullptr;
};

}  // namespace pl
