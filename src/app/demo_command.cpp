#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "app/command_list.h"
#include "app/commands.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pagelens {

namespace {

// Until the course scenes exist, the demo proves the engine runs headless: a scene loads in the
// background, a behaviour turns an object and a task counts seconds on the virtual clock.
struct Spinner : pl::Behaviour {
    int secondsCounted = 0;
    void onFrame() override { transform().setLocalEulerAngles({0, 90.0f * pl::Time::time(), 0}); }
    pl::Task countSeconds() {
        for (;;) {
            co_await pl::wait::seconds(1.0f);
            ++secondsCounted;
            pl::Log::info("smoke: " + std::to_string(secondsCounted) + " s on the virtual clock, frame " +
                          std::to_string(pl::Time::frameCount()));
        }
    }
    void onStarted() override { startTask(countSeconds()); }
};

int runSmokeScene() {
    pl::Engine engine;
    engine.registerScene("Smoke", [](pl::Engine& e) { e.createObject("spinner")->add<Spinner>(); });
    auto load = engine.loadSceneAsync("Smoke");
    if (!engine.runUntil([&] { return load->isDone; }, 100)) {
        std::puts("pagelens demo: the smoke scene did not load");
        return 1;
    }
    std::printf("pagelens demo: scene \"%s\" loaded in %lld frames\n", engine.sceneName().c_str(),
                static_cast<long long>(engine.frameCount()));
    auto* spinner = engine.findComponent<Spinner>();
    engine.runUntil([&] { return spinner && spinner->secondsCounted == 3; }, 400);
    std::printf("pagelens demo: ran to frame %lld (%.2f s), %d seconds counted by a task\n",
                static_cast<long long>(engine.frameCount()), engine.time(), spinner ? spinner->secondsCounted : 0);
    return spinner && spinner->secondsCounted == 3 ? 0 : 1;
}

}  // namespace

void addDemoCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("demo", "The guided course run, headless");
    static std::string pack, out = "out/demo";
    cmd->add_option("--pack", pack, "Content pack folder (default: the built-in demo pack)");
    cmd->add_option("--out", out, "Folder for screens, log, progress and photo");
    cmd->callback([] {
        std::puts("pagelens demo: the guided course is still being built; running the engine smoke scene");
        setCommandResult(runSmokeScene());
    });
}

}  // namespace pagelens
