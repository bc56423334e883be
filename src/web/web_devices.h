#pragma once
// Every device of the web host, made and provided to one engine: the device's back and front
// cameras as the page films them (the back one the default) or, when the page has no camera or
// was refused one, the virtual camera the card tray holds pictures up to; sound out through Web
// Audio; the page's microphone; the gallery saver on the page's pictures folder, whose new
// photos the page is told of; the watch that writes the data folders to browser storage; and
// the content pack as it arrives.
#include <memory>
#include <set>
#include <string>

#include "platform/core/engine.h"
#include "platform/devices/camera_devices.h"
#include "platform/devices/gallery_saver.h"
#include "platform/devices/pack_arrival.h"
#include "platform/devices/virtual_camera.h"
#include "web/web_audio.h"
#include "web/web_microphone.h"

namespace pl {

// Notices changed files in the data and pictures folders and has the page store them; tells
// the page of each new photo.
class StorageWatch : public FramePoller {
public:
    StorageWatch(Engine& engine, std::string dataDir, std::string picturesDir);
    ~StorageWatch() override;
    StorageWatch(const StorageWatch&) = delete;
    StorageWatch& operator=(const StorageWatch&) = delete;
    void poll() override;
    // Looks now rather than at the next check.
    void check();

private:
    Engine& engine_;
    std::string dataDir_;
    std::string picturesDir_;
    std::string signature_;
    std::set<std::string> photos_;
    std::int64_t lastCheck_ = -1000;
};

// The content pack as the page streams it into /pack.
class PagePackArrival : public PackArrival {
public:
    bool stepArrived(int step) const override;
    float stepProgress(int step) const override;
    void hurry(int step) override;
};

struct WebDevices {
    // hasCamera: the page was given a camera.
    WebDevices(Engine& engine, bool hasCamera, const std::string& dataDir, const std::string& picturesDir);
    ~WebDevices();
    WebDevices(const WebDevices&) = delete;
    WebDevices& operator=(const WebDevices&) = delete;

    bool virtualIsDefault() const { return !hasCamera; }

    Engine& engine;
    bool hasCamera;
    CameraDevices cameras;
    std::shared_ptr<VirtualCamera> virtualCamera;
    WebAudio audio;
    WebMicrophone microphone;
    GallerySaver gallery;
    StorageWatch storage;
    PagePackArrival pack;
};

}  // namespace pl
