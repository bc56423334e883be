/*
 * Builds the web host's devices, hands them to the engine and keeps the browser's stored copy of
 * the data folders current. The storage watch compares a text signature of both folders every few
 * frames; on a difference it reports new photos and then asks the page to persist. The pack
 * arrival object passes its questions straight on to the page. Providing happens at the end of the
 * constructor, and the destructor withdraws the same four devices before the members go.
 */
#include "web/web_devices.h"

#include <chrono>
#include <filesystem>

#include "platform/core/log.h"
#include "web/browser_camera.h"
#include "web/page_bridge.h"

namespace fs = std::filesystem;

namespace pl {

namespace {
// A folder's files by name, size and time: any change of the record or a new photo changes it.
void addSignature(const std::string& dir, std::string& out, std::set<std::string>* files) {
    std::error_code ec;
    // A missing or unreadable folder sets the error code and adds nothing, rather than throwing. A
    // file adds a piece such as "/data/a.txt:120:5000;".
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const auto size = static_cast<unsigned long long>(it->file_size(ec));
        const auto time = static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     fs::last_write_time(it->path(), ec).time_since_epoch())
                                                     .count());
        out += it->path().string() + ":" + std::to_string(size) + ":" + std::to_string(time) + ";";
        if (files) files->insert(it->path().string());
    }
}

constexpr int kCheckFrames = 15;
}  // namespace

StorageWatch::StorageWatch(Engine& engine, std::string dataDir, std::string picturesDir)
    : engine_(engine), dataDir_(std::move(dataDir)), picturesDir_(std::move(picturesDir)) {
    std::string ignored;
    addSignature(picturesDir_, ignored, &photos_);  // the photos of earlier visits are the page's already
    addSignature(dataDir_, signature_, nullptr);
    // The data folder comes first and the pictures second, the same order as in check(); otherwise
    // the first check would see a change where there is none.
    signature_ += ignored;
    engine_.addPoller(this);
}

StorageWatch::~StorageWatch() {
    engine_.removePoller(this);
    // A last look, so that changes made since the latest periodic check are still handed to the
    // page.
    check();
}

void StorageWatch::poll() {
    // Walking both folders is too much work for each frame. The initial lastCheck_ of -1000 lets
    // the first poll through.
    if (engine_.frameCount() - lastCheck_ < kCheckFrames) return;
    check();
}

void StorageWatch::check() {
    lastCheck_ = engine_.frameCount();
    std::string now;
    std::set<std::string> photos;
    addSignature(dataDir_, now, nullptr);
    addSignature(picturesDir_, now, &photos);
    if (now == signature_) return;
    signature_ = std::move(now);
    // New means a path absent from the previous set: a photo rewritten under its old name is
    // persisted but not announced again.
    for (const auto& p : photos)
        if (!photos_.count(p) && fs::path(p).extension() == ".png") pagePhotoSaved(p);
    photos_ = std::move(photos);
    // Comes after the photo reports, and covers removed and rewritten files as well as new ones.
    pagePersist();
}

bool PagePackArrival::stepArrived(int step) const { return pageStepProgress(step) >= 1; }

float PagePackArrival::stepProgress(int step) const { return pageStepProgress(step); }

void PagePackArrival::hurry(int step) { pageHurryStep(step); }

WebDevices::WebDevices(Engine& e, bool camera, const std::string& dataDir, const std::string& picturesDir)
    : engine(e),
      hasCamera(camera),
      virtualCamera(std::make_shared<VirtualCamera>()),
      audio(e),
      microphone(e),
      gallery(picturesDir),
      storage(e, dataDir, picturesDir) {
    if (hasCamera) {
        // A fresh BrowserCamera is made at each call; the flag passed to it picks the side the
        // page films.
        cameras.add({"Back camera", false}, [] { return std::make_unique<BrowserCamera>(false); });
        cameras.add({"Front camera", true}, [] { return std::make_unique<BrowserCamera>(true); });
    }
    // Always there, so the tray can hold a card up; the default only without a camera.
    virtualCamera->usePreset("webcam");
    virtualCamera->tablePerShot = false;
    addVirtualCamera(cameras, virtualCamera);
    if (!hasCamera) Log::info("no camera in this browser (or it was refused): the virtual camera films");
    engine.provide<CameraDevices>(&cameras);
    engine.provide<Microphone>(&microphone);
    engine.provide<GallerySaver>(&gallery);
    engine.provide<PackArrival>(&pack);
}

WebDevices::~WebDevices() {
    // The engine was given addresses of members, so they are taken back while those members still
    // exist.
    engine.provide<CameraDevices>(nullptr);
    engine.provide<Microphone>(nullptr);
    engine.provide<GallerySaver>(nullptr);
    engine.provide<PackArrival>(nullptr);
}

}  // namespace pl
