/*
 * Plays interface sounds and one music track through AudioPlayer objects. createSoundManager()
 * builds a player for each record entry and one for the music; the manager then survives scene
 * changes and serves as InterfaceSounds. playBGM() and playCameraBGM() choose an asset path and
 * hand it to playMusic(), which loads, loops and starts the clip. stopBGM() also deactivates the
 * music object, so playMusic() has to activate it again before playing.
 */
#include "shell/sound_manager.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>

#include "content/asset_paths.h"
#include "content/course_selection.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"

namespace pl {

void SoundManager::onCreated() {
    // A second manager destroys its own object and leaves the instance and the service with the
    // first.
    if (instance) {
        engine().destroy(&gameObject());
        return;
    }
    claimInstance(this);
    engine().keepAcrossScenes(&gameObject());
    engine().provide<InterfaceSounds>(this);
}

void SoundManager::onDestroyed() {
    // The comparison keeps a destroyed duplicate from withdrawing the service of the manager that
    // is still running.
    if (engine().service<InterfaceSounds>() == this) engine().provide<InterfaceSounds>(nullptr);
}

// The enum value is the index into audioSources. A value beyond the list, or a null player, is
// logged and plays nothing.
void SoundManager::soundPlay(SoundData data) {
    const int index = static_cast<int>(data);
    AudioPlayer* player = index >= 0 && index < static_cast<int>(audioSources.size()) ? audioSources[index] : nullptr;
    if (!player) {
        Log::error("SoundManager: no player for sound " + std::to_string(index));
        return;
    }
    if (!player->gameObject().activeInHierarchy()) {
        // Activation must not sound on its own: the play below is the only one.
        player->playOnAwake = false;
        player->gameObject().setActive(true);
    }
    player->stop();
    player->play();
}

void SoundManager::stopBGM() {
    if (!bgmPlayer) return;
    if (bgmPlayer->isPlaying()) bgmPlayer->stop();
    bgmPlayer->gameObject().setActive(false);
}

void SoundManager::playBGM(bool forcePlay) {
    if (forcePlay) stopBGM();
    playMusic(chantPath(selectedStep(), selectedUnit()));
}

void SoundManager::playCameraBGM() {
    stopBGM();
    playMusic(cameraMusicPath(selectedStep()));
}

void SoundManager::playMusic(const std::string& assetPath) {
    if (!bgmPlayer) {
        Log::error("SoundManager: no music player");
        return;
    }
    auto* loader = engine().service<AssetLoader>();
    // Without a loader the clip is set to null, so the previous track does not stay assigned.
    bgmPlayer->clip = loader ? loader->loadClip(assetPath) : nullptr;
    bgmPlayer->loop = true;
    // The play below starts the clip; activation must not start it a second time.
    bgmPlayer->playOnAwake = false;
    bgmPlayer->gameObject().setActive(true);
    bgmPlayer->play();
}

std::string SoundManager::chantPath(int step, int unit) { return chantAsset(step, unit); }

std::string SoundManager::cameraMusicPath(int step) { return cameraMusicAsset(step); }

// Returns the existing manager if there is one, so calling it again is harmless. Null comes back
// only when the record is not a readable JSON object; a missing audioSources list is logged and
// still yields a manager with a music player.
SoundManager* createSoundManager(Engine& engine, AssetLoader& loader) {
    if (SoundManager::instance) return SoundManager::instance;
    auto record = loader.loadJson(SoundManager::kAsset);
    if (!record || !record->is_object()) {
        Log::error(std::string("sound manager record unreadable: ") + SoundManager::kAsset);
        return nullptr;
    }
    Engine::BuildScope scope(engine);
    GameObject* root = engine.createObject("SoundMgr");
    auto* manager = root->add<SoundManager>();
    auto makePlayer = [&](const std::string& name, const nlohmann::json& entry) {
        auto* player = engine.createObject(name, root)->add<AudioPlayer>();
        player->playOnAwake = false;
        // A malformed entry still gets a player, without a clip. This keeps later entries at their
        // SoundData index: if entry 2 is broken, entry 3 still lands at index 3.
        if (!entry.is_object()) return player;
        if (entry.contains("clip") && entry["clip"].is_string())
            player->clip = loader.loadClip(entry["clip"].get<std::string>());
        // Volume is limited to 0 to 1, so 1.7 becomes 1 and -0.2 becomes 0.
        if (entry.contains("volume") && entry["volume"].is_number())  // pack check names one out of range
            player->volume = static_cast<float>(std::clamp(entry["volume"].get<double>(), 0.0, 1.0));
        if (entry.contains("loop") && entry["loop"].is_boolean()) player->loop = entry["loop"].get<bool>();
        return player;
    };
    if (record->contains("audioSources") && (*record)["audioSources"].is_array()) {
        int i = 0;
        for (const auto& entry : (*record)["audioSources"])
            manager->audioSources.push_back(makePlayer("Audio" + std::to_string(i++), entry));
    } else {
        Log::error(std::string("sound manager record has no audioSources: ") + SoundManager::kAsset);
    }
    // A null entry stands in when the record has no music settings; makePlayer() then returns a
    // bare player, and bgmPlayer is set either way.
    const nlohmann::json none;
    manager->bgmPlayer = makePlayer("BGM", record->contains("BGMaudioSource") ? (*record)["BGMaudioSource"] : none);
    return manager;
}

}  // namespace pl
