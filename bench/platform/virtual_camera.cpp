// Per-frame costs of the headless camera: rendering a 640 x 480 virtual camera frame, and the
// camera-frame source's copy of a delivered image into the frame the scenes read.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/devices/camera_frame_source.h"
#include "platform/devices/virtual_camera.h"

namespace {

using namespace pl;

cv::Mat card() {
    cv::Mat m(480, 640, CV_8UC4);
    cv::randu(m, cv::Scalar::all(0), cv::Scalar::all(255));
    return m;
}

void BM_VirtualCameraFrame640x480(benchmark::State& state) {
    VirtualCamera cam;
    cam.show(card(), 0, 1e9, CardPose{0.05f, 0.02f, 1.4f, 25, 10, 5});
    cam.blurSigma = state.range(0) ? 0.8f : 0;
    cam.noiseSigma = state.range(0) ? 4 : 0;
    cv::Mat out;
    double t = 0;
    for (auto _ : state) {
        cam.render(t, {640, 480}, out);
        t += 1.0 / 30;
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_VirtualCameraFrame640x480)->Arg(0)->Arg(1)->ArgName("blur_noise")->Unit(benchmark::kMillisecond);

// Hands over the same image every poll, so only the source's own work is measured.
class SteadyDevice : public FrameDevice {
public:
    bool open(const FrameRequest& r) override {
        size_ = {r.width, r.height};
        return true;
    }
    FramePoll poll(double, cv::Mat& out) override {
        if (out.size() != size_) out = cv::Mat(size_, CV_8UC4, cv::Scalar(1, 2, 3, 255));
        return FramePoll::NewFrame;
    }
    void close() override {}

private:
    cv::Size size_;
};

void BM_CameraFrameSourceCopy640x480(benchmark::State& state) {
    Engine engine;
    CameraDevices devices;
    devices.add({"steady", false}, [] { return std::make_unique<SteadyDevice>(); });
    auto* source = engine.createObject("quad")->add<CameraFrameSource>();
    source->devices = &devices;
    source->flipHorizontal = state.range(0) != 0;
    source->initialize();
    engine.frame();
    for (auto _ : state) {
        source->poll();
        benchmark::DoNotOptimize(source->getMat().data);
    }
}
BENCHMARK(BM_CameraFrameSourceCopy640x480)->Arg(0)->Arg(1)->ArgName("flip")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
