#include "shell/data_control_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/preferences.h"
#include "shell/sound_manager.h"

namespace pl {

void DataControlManager::onCreated() {
    if (Instance) {
        // A reload of the start scene must not reset the record or the selection.
        engine().destroy(&gameObject());
        return;
    }
    claimInstance(this);
    engine().screen.sleepTimeout = Screen::kNeverSleep;
    engine().keepAcrossScenes(&gameObject());
    engine().provide<CourseSelection>(this);
    if (auto* store = engine().service<Preferences>())
        loadRecord(*store);
    else
        Log::error("DataControlManager: no preference store; progress will not be kept");
}

void DataControlManager::onStarted() {
    // A duplicate that gave way in onCreated must not create a sound manager, and an existing one
    // is kept.
    if (Instance != this || SoundManager::Instance) return;
    if (auto* loader = engine().service<AssetLoader>())
        createSoundManager(engine(), *loader);
    else
        Log::error("DataControlManager: no asset loader; no sound manager");
}

void DataControlManager::onDestroyed() {
    if (Instance == this && engine().service<CourseSelection>() == this) engine().provide<CourseSelection>(nullptr);
}

void DataControlManager::loadRecord(Preferences& store) {
    if (!store.hasKey(kKey)) return;
    const std::string text = store.getString(kKey);
    if (auto parsed = parseClientData(text)) {
        clientData = std::move(parsed->data);
        return;
    }
    // Keep the unreadable text where nothing overwrites it, and start afresh; the first Save
    // writes the new record.
    const std::string backup = backupKey(store);
    store.setString(backup, text);
    store.deleteKey(kKey);
    Log::error("DataControlManager: the stored progress could not be read; kept it as \"" + backup +
               "\" and started a fresh record");
}

std::string DataControlManager::backupKey(const Preferences& store) {
    std::string key = std::string(kKey) + ".unreadable";
    // Earlier backups are not overwritten: the names tried are ClientData.unreadable, then
    // ClientData.unreadable2, ClientData.unreadable3 and so on.
    for (int n = 2; store.hasKey(key); ++n) key = std::string(kKey) + ".unreadable" + std::to_string(n);
    return key;
}

void DataControlManager::Save() {
    auto* store = engine().service<Preferences>();
    if (!store) {
        Log::error("DataControlManager: no preference store; progress not saved");
        return;
    }
    if (!store->setString(kKey, toJson(clientData))) Log::error("DataControlManager: progress could not be saved");
}

}  // namespace pl
