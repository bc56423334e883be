#pragma once
// The long-lived sound manager: the interface sounds and the looping music of the selection.
#include <string>
#include <vector>

#include "content/asset_paths.h"
#include "platform/core/instance.h"
#include "platform/core/object.h"
#include "content/interface_sounds.h"
#include "platform/media/audio_player.h"

namespace pl {

class AssetLoader;

class SoundManager : public Behaviour, public SingleInstance<SoundManager>, public InterfaceSounds {
public:
    static constexpr const char* kAsset = kSoundManagerAsset;

    // One player per SoundData value, in value order.
    std::vector<AudioPlayer*> audioSources;
    AudioPlayer* bgmPlayer = nullptr;

    // From its start, so a click still sounding restarts.
    void soundPlay(SoundData data);
    // The chant of the selected unit, looping.
    void playBGM(bool forcePlay);
    // The camera music of the selected step, looping.
    void playCameraBGM();
    void stopBGM();

    void playSound(SoundData sound) override { soundPlay(sound); }
    void playChant(bool force) override { playBGM(force); }
    void playCameraMusic() override { playCameraBGM(); }
    void stopMusic() override { stopBGM(); }

    void onCreated() override;
    void onDestroyed() override;

    // "Chant/chant_S2U07", "CameraShooting/step3_bgm".
    static std::string chantPath(int step, int unit);
    static std::string cameraMusicPath(int step);

private:
    void playMusic(const std::string& assetPath);
};

// Builds a sound manager from its record ("Prefab/SoundMgr": {"audioSources":[{"clip":...},...]}),
// unless one exists. None (logged) when the record cannot be read.
SoundManager* createSoundManager(Engine& engine, AssetLoader& loader);

}  // namespace pl
