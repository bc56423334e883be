#pragma once
// The course's camera scenes run over and over on the headless host, to show that a long session
// neither crashes nor grows: the card viewer in the main menu, colouring and reading, switched
// through the loader the way the menu does it, with the virtual camera showing the scene's cards
// and pages on and off.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/course_app.h"
#include "platform/core/engine.h"
#include "platform/devices/headless_devices.h"

namespace pl {
class MainmenuManager;
}

namespace pagelens {

struct SoakOptions {
    std::string pack;  // empty: the built-in demo pack
    std::string dataDir;
    int screenWidth = 640;
    int screenHeight = 360;
};

// Resident memory of this process, from /proc/self/statm; 0 where it cannot be read.
std::int64_t residentBytes();

class CourseSoak {
public:
    explicit CourseSoak(const SoakOptions& options);
    ~CourseSoak();
    CourseSoak(const CourseSoak&) = delete;
    CourseSoak& operator=(const CourseSoak&) = delete;

    // Start-up to the main menu, with unit 1 unlocked by its card so its activities open.
    // False with the reason when the course did not get there.
    bool prepare(std::string& error);
    // One round of the camera scenes (main menu card viewer, colouring, reading, back to the
    // unit list), five scene switches in about 22 virtual seconds. False with the reason when a scene did not open.
    bool cycle(std::string& error);

    std::int64_t frames() const { return engine_->frameCount(); }
    int cycles() const { return cycles_; }
    int sceneSwitches() const { return switches_; }
    pl::Engine& engine() { return *engine_; }

private:
    void runSeconds(double seconds);
    bool reachScene(const std::string& scene, double seconds);
    bool waitFor(const std::function<bool()>& cond, double seconds);
    // The open scene's main menu once it has set up its views; null, with the reason, when it
    // did not within five seconds.
    pl::MainmenuManager* readyMenu(std::string& error);
    bool tap(const std::string& objectName, std::string& error);
    bool switchTo(const std::string& scene, std::string& error);
    // Holds the picture up from now for `on` seconds, then nothing for `off`.
    void hold(const std::string& pictureAsset, double on, double off);

    bool cardViewer(std::string& error);
    bool colouring(std::string& error);
    bool reading(std::string& error);
    bool backToUnits(std::string& error);

    std::unique_ptr<pl::Engine> engine_;
    std::unique_ptr<CourseApp> app_;
    std::unique_ptr<pl::HeadlessDevices> devices_;
    int cycles_ = 0;
    int switches_ = 0;
};

}  // namespace pagelens
