#pragma once
// The guided course, headless: the app as a child uses it, driven by taps on named objects and
// by the pictures held up to the virtual camera, on the virtual clock.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/course_app.h"
#include "app/demo/demo_report.h"
#include "platform/core/engine.h"
#include "platform/devices/headless_devices.h"

namespace pl {
class Colouring;
class MainmenuManager;
}

namespace pagelens {

struct DemoOptions {
    DemoOptions() = default;
    DemoOptions(std::string packDir, std::string out) : pack(std::move(packDir)), outDir(std::move(out)) {}

    std::string pack;  // empty: the built-in demo pack
    std::string outDir = "out/demo";
    bool portrait = false;      // 720 x 1280 instead of 1280 x 720
    int width = 0, height = 0;  // another screen size instead, when both are set
    bool debug = false;         // the camera tuning panel and read-outs
    pl::RecognitionMode recognition = pl::RecognitionMode::Tracked;
    // Called at every screen the run takes, after it is written (checks over the rendered screens).
    std::function<void(const std::string& name, pl::Engine& engine)> onScreen;
};

class DemoRun {
public:
    explicit DemoRun(const DemoOptions& options);
    ~DemoRun();
    DemoRun(const DemoRun&) = delete;
    DemoRun& operator=(const DemoRun&) = delete;

    // Every milestone in order; stops at the first one not reached. 0 when all were reached.
    int run();
    // Seconds of the course run so far, on the virtual clock.
    double courseSeconds() const { return now(); }

private:
    struct Milestone {
        std::string name;
        std::function<bool(std::string& detail)> reach;
    };
    std::vector<Milestone> milestones();

    // Steps of the script.
    bool reachScene(const std::string& scene, double seconds);
    bool waitFor(const std::function<bool()>& cond, double seconds);
    // The open scene's main menu once it has set up its views; null when it did not within
    // `seconds`.
    pl::MainmenuManager* readyMenu(double seconds);
    void wait(double seconds);
    bool tap(const std::string& objectName, std::string& detail);
    void hold(const std::string& pictureAsset, double seconds, const pl::CardPose& pose = {});
    bool screen(const std::string& name);
    double now() const { return engine_->timeExact(); }

    bool startUp(std::string& detail);
    bool intro(std::string& detail);
    bool mainMenu(std::string& detail);
    bool unlockUnit(std::string& detail);
    bool colourPage(std::string& detail);
    bool modelShowsThePage(pl::Colouring& colouring, std::string& detail);
    bool backToPlayMenu(std::string& detail);
    bool openActivity(const std::string& button, const std::string& scene, std::string& detail);
    bool readPages(std::string& detail);
    bool speakSentence(std::string& detail);
    bool playWordQuiz(std::string& detail);
    bool takePhoto(std::string& detail);
    bool writeRecord(std::string& detail);

    DemoOptions options_;
    std::unique_ptr<pl::Engine> engine_;
    std::unique_ptr<CourseApp> app_;
    std::unique_ptr<pl::HeadlessDevices> devices_;
    std::unique_ptr<DemoReport> report_;
    int logSink_ = -1;
    std::string busy_;  // the data folder another instance holds, when one does
};

}  // namespace pagelens
