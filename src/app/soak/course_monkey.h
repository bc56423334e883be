#pragma once
// A seeded monkey on the headless host: random taps, drags, back presses and cards held up to
// the camera across every scene, with the invariants that must always hold checked after every
// frame. The same seed replays the same run exactly.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/course_app.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/headless_devices.h"
#include "platform/media/picture.h"

namespace pagelens {

struct MonkeyOptions {
    std::uint64_t seed = 1;
    std::string pack;  // empty: the built-in demo pack
    std::string dataDir;
    int screenWidth = 640;
    int screenHeight = 360;
};

class CourseMonkey {
public:
    explicit CourseMonkey(const MonkeyOptions& options);
    ~CourseMonkey();
    CourseMonkey(const CourseMonkey&) = delete;
    CourseMonkey& operator=(const CourseMonkey&) = delete;

    // Runs this many frames from where the run stands; false at the first broken invariant,
    // which `error` names with the frame and the seed that replays it.
    bool run(int frames, std::string& error);

    std::int64_t frames() const { return engine_->frameCount(); }
    int scenesSeen() const { return static_cast<int>(scenes_.size()); }
    int saves() const { return saves_; }
    int unlocked() const;

private:
    void act();
    std::string broken();

    MonkeyOptions options_;
    std::mt19937_64 random_;
    std::unique_ptr<pl::Engine> engine_;
    std::unique_ptr<CourseApp> app_;
    std::unique_ptr<pl::HeadlessDevices> devices_;
    std::unique_ptr<pl::LogCapture> log_;
    size_t logChecked_ = 0;
    std::vector<std::string> cards_;
    std::vector<std::string> scenes_;
    std::string lastRecord_;
    int saves_ = 0;
    bool dragging_ = false;
    pl::Picture kept_, drawn_;  // the screen as left, and as drawn again
    std::string staleFrame_;    // the scene of the first frame left wrongly undrawn
};

}  // namespace pagelens
