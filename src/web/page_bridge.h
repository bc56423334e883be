#pragma once
// What the page hands the engine between frames: the newest camera picture and the
// microphone's samples. The page writes into buffers the engine owns (through the exported
// functions in page_bridge.cpp); the devices read them once per engine frame.
#include <cstdint>
#include <string>
#include <vector>

namespace pl {

struct PageCamera {
    // Set by the page: 0 not started, 1 filming, -1 refused or none.
    int state = 0;
    std::string problem;
    int width = 0;
    int height = 0;
    std::uint64_t sequence = 0;  // counts the pictures the page has written
    std::vector<std::uint8_t> rgba;
};

struct PageMicrophone {
    int state = 0;               // 0 not asked, 1 hearing, -1 refused or none
    int rate = 48000;            // the page's sample rate
    std::vector<float> pending;  // mono samples not yet taken by the microphone device
};

PageCamera& pageCamera();
PageMicrophone& pageMicrophone();

// Calls into the page (no-ops outside a browser).
void pageStartCamera(bool front);
void pageStopCamera();
void pageStartMicrophone();
void pageStopMicrophone();
// Seconds of sound queued ahead of the page's playback clock.
double pageQueuedAudioSeconds();
int pageAudioRate();
void pageQueueAudio(const float* interleavedStereo, int frames);
// Writes the data folders to the browser's storage.
void pagePersist();
// A photo saved at `file` (in the page's file system): the page adds it to its gallery.
void pagePhotoSaved(const std::string& file);
// The content pack as the page fetches it: how much of what a step needs is in /pack (0 to 1),
// which steps have all of it (bit step - 1), and a step wanted now.
float pageStepProgress(int step);
unsigned pageArrivedSteps();
void pageHurryStep(int step);
// The engine shows its first frame of the scene; the tray's list changed.
void pageSceneShown(const std::string& name);
void pageTrayChanged();

}  // namespace pl
