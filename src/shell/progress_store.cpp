/*
 * Holds one progress record in memory and mirrors it to the preference store as JSON text. The
 * first instance claims the singleton, survives scene changes, offers itself as the
 * CourseSelection and CourseProgress services and reads the stored record; later instances destroy
 * themselves. Changes go into clientData first and reach the preferences through save(). Steps and
 * units are numbered from 1, while the vectors behind them count from 0.
 */
#include "shell/progress_store.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/preferences.h"
#include "shell/sound_manager.h"

namespace pl {

void ProgressStore::onCreated() {
    if (instance) {
        // A reload of the start scene must not reset the record or the selection.
        engine().destroy(&gameObject());
        return;
    }
    claimInstance(this);
    engine().screen.sleepTimeout = Screen::kNeverSleep;
    engine().keepAcrossScenes(&gameObject());
    engine().provide<CourseSelection>(this);
    engine().provide<CourseProgress>(this);
    if (auto* store = engine().service<Preferences>())
        loadRecord(*store);
    else
        Log::error("DataControlManager: no preference store; progress will not be kept");
}

// The sound manager is built here unless one already exists. A duplicate store fails the instance
// test and builds nothing.
void ProgressStore::onStarted() {
    if (instance != this || SoundManager::instance) return;
    if (auto* loader = engine().service<AssetLoader>())
        createSoundManager(engine(), *loader);
    else
        Log::error("DataControlManager: no asset loader; no sound manager");
}

// A duplicate destroyed by onCreated() never claimed the instance, so it returns here and leaves
// the survivor's services registered.
void ProgressStore::onDestroyed() {
    if (instance != this) return;
    if (engine().service<CourseSelection>() == this) engine().provide<CourseSelection>(nullptr);
    if (engine().service<CourseProgress>() == this) engine().provide<CourseProgress>(nullptr);
}

// Null when currentStep lies outside 1 to the number of steps. The pointer leads into clientData,
// so it must not be kept across a change of stepDatas.
std::vector<bool>* ProgressStore::selectedStepCameraUnlocks() {
    auto& steps = clientData.stepDatas;
    const int s = currentStep - 1;
    return s >= 0 && s < static_cast<int>(steps.size()) ? &steps[s].unitCameraUnlock : nullptr;
}

// Step 2, unit 3 sets stepDatas[1].unitsUnlock[2]. Numbers out of range change nothing and return
// false. True means the flag is set in memory; a failed write is only logged by save().
bool ProgressStore::unlockUnit(int step, int unit) {
    auto& steps = clientData.stepDatas;
    if (step < 1 || step > static_cast<int>(steps.size())) return false;
    auto& flags = steps[step - 1].unitsUnlock;
    if (unit < 1 || unit > static_cast<int>(flags.size())) return false;
    flags[unit - 1] = true;
    save();
    return true;
}

void ProgressStore::loadRecord(Preferences& store) {
    const nlohmann::json* stored = store.value(kKey);
    // With nothing stored, clientData keeps its fresh() value.
    if (!stored) return;
    // The record is JSON text; a record written as the progress object itself is read as well.
    std::optional<ParsedClientData> parsed;
    if (stored->is_string())
        parsed = parseClientData(stored->get<std::string>());
    else if (stored->is_object() && stored->contains("stepDatas"))
        parsed = readClientData(*stored);
    // A record that was merely short is accepted without a backup; only salvaged or unreadable
    // ones go on to the steps below.
    if (parsed && parsed->salvaged == 0) {
        clientData = std::move(parsed->data);
        if (parsed->padded > 0)
            Log::info("DataControlManager: the stored progress was short; " + std::to_string(parsed->padded) +
                      " missing entries read as locked");
        return;
    }
    // The original value itself is kept where nothing overwrites it.
    const nlohmann::json original = *stored;
    // The backup is written before save() or deleteKey() touches kKey, because either of them
    // removes the original value.
    const std::string backup = backupKey(store);
    store.setValue(backup, original);
    if (parsed) {
        clientData = std::move(parsed->data);
        save();
        Log::error("DataControlManager: " + std::to_string(parsed->salvaged) +
                   " entries of the stored progress were not flags and read as locked; every other flag is kept, "
                   "the original kept as \"" +
                   backup + "\"");
        return;
    }
    // Unreadable: start afresh; the first save() writes the new record.
    store.deleteKey(kKey);
    Log::error("DataControlManager: the stored progress could not be read; kept it as \"" + backup +
               "\" and started a fresh record");
}

// Takes the first free name, trying ".unreadable", then ".unreadable2", ".unreadable3" and so on,
// so an earlier backup is not overwritten.
std::string ProgressStore::backupKey(const Preferences& store) {
    std::string key = std::string(kKey) + ".unreadable";
    for (int n = 2; store.hasKey(key); ++n) key = std::string(kKey) + ".unreadable" + std::to_string(n);
    return key;
}

void ProgressStore::save() {
    auto* store = engine().service<Preferences>();
    if (!store) {
        Log::error("DataControlManager: no preference store; progress not saved");
        return;
    }
    if (store->readOnly()) return;  // said once when the store opened
    if (!store->setString(kKey, toJson(clientData))) Log::error("DataControlManager: progress could not be saved");
}

}  // namespace pl
