#pragma once
// An audio player on a scene object. Its play position follows the engine's clock, so a
// headless run hears nothing yet ends every clip on the frame a real device would; a desktop
// mixer (host) reads the same position to play the samples.
#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/media/sound_clip.h"

namespace pl {

class AudioPlayer : public Behaviour {
public:
    PL_COPYABLE(AudioPlayer)

    SoundClipRef clip;
    bool loop = false;
    float volume = 1;
    bool mute = false;
    // Plays the clip from its start whenever the player is enabled.
    bool playOnAwake = true;

    AudioPlayer();
    AudioPlayer(const AudioPlayer& o);
    ~AudioPlayer() override;

    // From the start of the clip.
    void play();
    void stop();
    void pause();
    void unPause();
    // False on the first frame at or after the clip's end unless looping; false while the
    // object is inactive.
    bool isPlaying() const;
    bool isPaused() const { return started_ && paused_; }
    // Seconds into the clip (wrapped when looping).
    double time() const;
    std::int64_t timeSamples() const;
    // Changes at every play, so a mixer knows to start its cursor again.
    std::uint64_t playId() const { return playId_; }

    // Every player alive, for the desktop mixer.
    static const std::vector<AudioPlayer*>& all();

    void onEnabled() override;
    void onDisabled() override;

private:
    double elapsed() const;
    double now() const;

    bool started_ = false;
    bool paused_ = false;
    double startTime_ = 0;  // engine time at which position 0 was (moved by pauses)
    double pausedAt_ = 0;
    std::uint64_t playId_ = 0;
};

}  // namespace pl
