/*
 * Turns the JSON records of a content pack into the course's typed records, loading the pictures
 * and clips they name on the way. Each read function opens a Reader on one asset and copies field
 * by field; a wrong field is logged and left empty or at its default, and only a record that
 * cannot be opened as a JSON object makes the read fail. The create functions run a read function
 * first and make the engine object after it succeeds. A StepFilter lets the image database start
 * with some steps empty, which readImageDatabaseStep() fills later.
 */
#include "content/content_pack.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace pl {

using nlohmann::json;

namespace {

// Reads the fields of one record; wrong shapes are one log line each, with the field's path.
class Reader {
public:
    // An empty filter wants every step. The loader is held by reference and must outlive the
    // reader.
    Reader(AssetLoader& loader, std::string asset, StepFilter wanted = {})
        : loader_(loader), asset_(std::move(asset)), wanted_(std::move(wanted)) {}

    // Steps (from 1) left out, in the order met.
    const std::vector<int>& skipped() const { return skipped_; }

    // On false `out` is untouched. Callers keep the json alive while they read, since field()
    // returns pointers into it.
    bool open(json& out) {
        auto j = loader_.loadJson(asset_);
        if (!j) return false;
        if (!j->is_object()) {
            Log::error("record \"" + asset_ + "\" is not a JSON object");
            return false;
        }
        out = std::move(*j);
        return true;
    }

    // Builds the path shown in log lines: "speakingList" and "step" give "speakingList.step", and
    // at the top of the record the name stands alone.
    static std::string join(const std::string& where, const std::string& name) {
        return where.empty() ? name : where + "." + name;
    }

    void problem(const std::string& where, const std::string& what) {
        Log::error("record \"" + asset_ + "\": " + where + " " + what);
    }

    // Null means the fault is already logged, so callers just skip the field. The object test
    // comes first so that a wrong shape is reported as such and not as a missing name.
    const json* field(const json& obj, const std::string& name, const std::string& where) {
        if (!obj.is_object()) {
            problem(where, "is not an object");
            return nullptr;
        }
        auto it = obj.find(name);
        if (it == obj.end()) {
            problem(join(where, name), "is missing");
            return nullptr;
        }
        return &*it;
    }

    template <class T, class Fn>
    void list(const json& obj, const std::string& name, const std::string& where, std::vector<T>& out, Fn item) {
        // Cleared before any test, so a missing or misshapen list leaves `out` empty and never
        // holding older entries.
        out.clear();
        const json* v = field(obj, name, where);
        if (!v) return;
        if (!v->is_array()) {
            problem(join(where, name), "is not a list");
            return;
        }
        // An item that cannot be read still takes its place with whatever `item` returns for it,
        // so later entries keep their index: a bad cardImages[2] leaves the picture for unit 4 at
        // index 3.
        for (size_t i = 0; i < v->size(); ++i)
            out.push_back(item((*v)[i], join(where, name) + "[" + std::to_string(i) + "]"));
    }

    // A list of steps: the steps not wanted stay empty entries, their assets unread.
    template <class T, class Fn>
    void stepList(const json& obj, const std::string& name, const std::string& where, std::vector<T>& out, Fn item) {
        // Counts the entries from 1, as the filter does; list() itself only passes the value and
        // its path.
        int step = 0;
        list(obj, name, where, out, [&](const json& v, const std::string& w) {
            ++step;
            // The lambda's return type is deduced from both returns, so `item` must return exactly
            // T, not something that converts to it.
            if (!wanted_ || wanted_(step)) return item(v, w);
            // The same step is left out of several lists of one record, but is noted once.
            if (std::find(skipped_.begin(), skipped_.end(), step) == skipped_.end()) skipped_.push_back(step);
            return T{};
        });
    }

    // A null is the record's way to say there is no asset, so it gives an empty path without a log
    // line. The loaders below take an empty path as nothing to load.
    std::string path(const json& v, const std::string& where) {
        if (v.is_null()) return {};
        if (!v.is_string()) {
            problem(where, "is not an asset path");
            return {};
        }
        return v.get<std::string>();
    }
    PictureRef picture(const json& v, const std::string& where) {
        auto p = path(v, where);
        return p.empty() ? nullptr : loader_.loadPicture(p);
    }
    UIPictureRef uiPicture(const json& v, const std::string& where) {
        auto p = path(v, where);
        return p.empty() ? nullptr : loader_.loadUIPicture(p);
    }
    SoundClipRef clip(const json& v, const std::string& where) {
        auto p = path(v, where);
        return p.empty() ? nullptr : loader_.loadClip(p);
    }
    // Only checks that an .obj file can be found; the model is not loaded here and the record
    // keeps its path. A path without such a file becomes empty, the same as none.
    std::string model(const json& v, const std::string& where) {
        auto p = path(v, where);
        if (!p.empty() && !loader_.findFile(p, {".obj"})) return {};
        return p;
    }
    std::string text(const json& v, const std::string& where) {
        if (!v.is_string()) {
            problem(where, "is not a text");
            return {};
        }
        return v.get<std::string>();
    }
    // Anything but a JSON boolean reads as false, 0 and 1 included.
    bool flag(const json& v, const std::string& where) {
        if (!v.is_boolean()) {
            problem(where, "is not true or false");
            return false;
        }
        return v.get<bool>();
    }
    // One bad channel gives up the whole colour for the default one, so a colour is never half
    // read. [1, 0.5, 0, 1] passes; 255 in a channel is refused, as the range is 0 to 1.
    Color colour(const json& v, const std::string& where) {
        if (!v.is_array() || v.size() != 4) {
            problem(where, "is not a colour of four numbers");
            return {};
        }
        float c[4];
        for (int i = 0; i < 4; ++i) {
            if (!v[i].is_number() || !(v[i].get<double>() >= 0 && v[i].get<double>() <= 1)) {
                problem(where, "is not a colour of four numbers from 0 to 1");
                return {};
            }
            c[i] = v[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }

    // This and the next three wrap an item reader for list(). The functions they return hold this
    // reader's address, so they must not be used after it is gone.
    auto pictures() {
        return [this](const json& v, const std::string& w) { return picture(v, w); };
    }
    auto uiPictures() {
        return [this](const json& v, const std::string& w) { return uiPicture(v, w); };
    }
    auto clips() {
        return [this](const json& v, const std::string& w) { return clip(v, w); };
    }
    auto texts() {
        return [this](const json& v, const std::string& w) { return text(v, w); };
    }

    // Goes through stepList(), so an unwanted step becomes an empty ImageDataStep and its pictures
    // are not loaded.
    ImageData imageData(const json& v, const std::string& where) {
        ImageData d;
        stepList(v, "step", where, d.step, [&](const json& s, const std::string& w) {
            ImageDataStep st;
            list(s, "unit_tex2d", w, st.unitPictures, pictures());
            return st;
        });
        return d;
    }

    // Uses list(), not stepList(): the step filter has no effect on models, and every step is
    // read.
    ModelData modelData(const json& v, const std::string& where) {
        ModelData d;
        list(v, "step", where, d.step, [&](const json& s, const std::string& w) {
            ModelDataStep st;
            list(s, "unit_prefabs", w, st.unitPrefabs,
                 [this](const json& m, const std::string& mw) { return model(m, mw); });
            return st;
        });
        return d;
    }

    // One of this reader's item readers as a list item function.
    template <class T>
    auto as(T (Reader::*read)(const json&, const std::string&)) {
        // Calls the member function through its pointer on this reader, which lets readingUnit()
        // and the like be passed where list() wants an item function.
        return [this, read](const json& v, const std::string& w) { return (this->*read)(v, w); };
    }

    // A "step" list whose entries each hold a "unit" list read by `unit`.
    template <class Step, class UnitFn>
    void stepsOfUnits(const json& v, const std::string& where, std::vector<Step>& out, UnitFn unit) {
        // A step left out never reaches this function, so its unit list stays empty and `unit` is
        // not called for it.
        stepList(v, "step", where, out, [&](const json& s, const std::string& ws) {
            Step step;
            list(s, "unit", ws, step.unit, unit);
            return step;
        });
    }

    // Each field is looked up on its own: a word without its clip is logged and still keeps its
    // text.
    ReadingWord readingWord(const json& w, const std::string& ww) {
        ReadingWord word;
        if (auto* v = field(w, "word", ww)) word.word = text(*v, ww + ".word");
        if (auto* v = field(w, "audioclip", ww)) word.audioclip = clip(*v, ww + ".audioclip");
        return word;
    }

    ReadingImagePattern readingPage(const json& d, const std::string& wd) {
        ReadingImagePattern page;
        if (auto* v = field(d, "pattern", wd)) page.pattern = picture(*v, wd + ".pattern");
        if (auto* v = field(d, "readingData", wd)) page.readingData = text(*v, wd + ".readingData");
        if (auto* v = field(d, "clipReading", wd)) page.clipReading = clip(*v, wd + ".clipReading");
        // This clip is optional. It is asked for with contains() instead of field(), so a page
        // without it causes no log line; a null there is accepted too.
        if (d.is_object() && d.contains("clipReading_add"))
            page.clipReadingAdd = clip(d["clipReading_add"], wd + ".clipReading_add");
        list(d, "wordData", wd, page.wordData, as(&Reader::readingWord));
        return page;
    }

    // The nesting shows in the paths: a fault in the first word of a page is logged like
    // "readingPatternList.step[0].unit[2].data[1].wordData[0].word".
    ReadingImageDataUnit readingUnit(const json& u, const std::string& wu) {
        ReadingImageDataUnit unit;
        list(u, "data", wu, unit.data, as(&Reader::readingPage));
        return unit;
    }

    // The four lists are read separately and their lengths are not compared, so a caller that
    // pairs them by index must check each one's size.
    WordQuizDataUnit wordQuizUnit(const json& u, const std::string& wu) {
        WordQuizDataUnit unit;
        list(u, "texture2DWords", wu, unit.texture2DWords, uiPictures());
        list(u, "texture2DWordsAddedString", wu, unit.texture2DWordsAddedString, uiPictures());
        list(u, "words", wu, unit.words, texts());
        list(u, "audioClipWords", wu, unit.wordClips, clips());
        return unit;
    }

    SpeakingDataUnit speakingUnit(const json& u, const std::string& wu) {
        SpeakingDataUnit unit;
        list(u, "spritesImage", wu, unit.spritesImage, uiPictures());
        list(u, "strsSpeakingWord", wu, unit.strsSpeakingWord, texts());
        list(u, "strsColorWord", wu, unit.strsColorWord, texts());
        list(u, "audioClipsSentenceRead", wu, unit.audioClipsSentenceRead, clips());
        list(u, "strsSpeakingSentence", wu, unit.strsSpeakingSentence, texts());
        return unit;
    }

    // sprShowItem is a list of pictures, while sprPictureItem and bFlipx are single values and so
    // are looked up with field() before they are read.
    CameraDataUnit cameraUnit(const json& u, const std::string& wu) {
        CameraDataUnit unit;
        list(u, "sprShowItem", wu, unit.showItemSprite, uiPictures());
        if (auto* v = field(u, "sprPictureItem", wu)) unit.pictureItemSprite = uiPicture(*v, wu + ".sprPictureItem");
        if (auto* v = field(u, "bFlipx", wu)) unit.flipx = flag(*v, wu + ".bFlipx");
        return unit;
    }

private:
    AssetLoader& loader_;
    std::string asset_;
    StepFilter wanted_;
    std::vector<int> skipped_;
};

// The record is read whole before its object exists, so it registers itself with its fields set.
template <class T, class Fn>
T* createRecord(Engine& engine, const std::string& name, Fn read) {
    T record;
    // Null stands for a record that could not be opened, and no engine object is made then. Single
    // bad fields do not lead here.
    if (!read(record)) return nullptr;
    return engine.createObject(name)->add<T>(std::move(record));
}

}  // namespace

// With a filter, the step lists keep their full length and only the wanted entries are filled, so
// a step's index is the same before and after the rest arrives.
bool readImageDatabase(AssetLoader& loader, ImageDatabase& db, const std::string& asset, const StepFilter& wanted) {
    Reader r(loader, asset, wanted);
    json j;
    if (!r.open(j)) return false;
    // A missing list gives an empty ImageData, replacing what db held. The unit lists below are
    // filled in place and left alone when their field is missing.
    auto images = [&](const char* name) {
        const json* v = r.field(j, name, "");
        return v ? r.imageData(*v, name) : ImageData{};
    };
    db.challengeCardList = images("challengeCardList");
    db.colouringPatternList = images("coloringPatternList");
    db.cameraCardList = images("cameraCardList");
    if (auto* v = r.field(j, "readingPatternList", ""))
        r.stepsOfUnits(*v, "readingPatternList", db.readingPatternList.step, r.as(&Reader::readingUnit));
    if (auto* v = r.field(j, "wordQuizList", ""))
        r.stepsOfUnits(*v, "wordQuizList", db.wordQuizList.step, r.as(&Reader::wordQuizUnit));
    if (auto* v = r.field(j, "speakingList", ""))
        r.stepsOfUnits(*v, "speakingList", db.speakingList.step, r.as(&Reader::speakingUnit));
    if (auto* v = r.field(j, "cameraList", ""))
        r.stepsOfUnits(*v, "cameraList", db.cameraList.step, r.as(&Reader::cameraUnit));
    // Read with list(), so the colours of all steps are there from the start, even those of steps
    // left out by the filter.
    r.list(j, "colorsStep", "", db.colorsStep, [&](const json& v, const std::string& w) { return r.colour(v, w); });
    r.stepList(j, "readingWordTexturesStep", "", db.readingWordTexturesStep, [&](const json& s, const std::string& w) {
        ReadingWordImageStep step;
        r.list(s, "sprites", w, step.sprites, r.uiPictures());
        return step;
    });
    // These steps have only empty entries so far; readImageDatabaseStep() takes each one off as it
    // arrives.
    db.waitingSteps = r.skipped();
    std::sort(db.waitingSteps.begin(), db.waitingSteps.end());
    return true;
}

// Reads the record again into a database of its own with every other step left out, then moves
// that one step across. The steps already in db are not touched, and if the record cannot be
// opened db stays as it was.
bool readImageDatabaseStep(AssetLoader& loader, ImageDatabase& db, int step, const std::string& asset) {
    ImageDatabase arrived;
    if (!readImageDatabase(loader, arrived, asset, [step](int s) { return s == step; })) return false;
    const size_t i = static_cast<size_t>(step - 1);
    auto take = [i](auto& into, auto& from) {
        // Either list may be shorter than the step asks for; then this entry is left as it is.
        // Step 2 moves entry 1 of each list.
        if (i < into.size() && i < from.size()) into[i] = std::move(from[i]);
    };
    take(db.challengeCardList.step, arrived.challengeCardList.step);
    take(db.colouringPatternList.step, arrived.colouringPatternList.step);
    take(db.cameraCardList.step, arrived.cameraCardList.step);
    take(db.readingPatternList.step, arrived.readingPatternList.step);
    take(db.wordQuizList.step, arrived.wordQuizList.step);
    take(db.speakingList.step, arrived.speakingList.step);
    take(db.cameraList.step, arrived.cameraList.step);
    // The last of the filtered lists. colorsStep is not moved, because the filter never held it
    // back. A new step list read with stepList() needs its own line here, or its late steps stay
    // empty.
    take(db.readingWordTexturesStep, arrived.readingWordTexturesStep);
    // Does nothing when the step was not waiting, so reading a step a second time only replaces
    // its entries.
    std::erase(db.waitingSteps, step);
    // setStep() is given the step counted from 0, unlike `step` here.
    db.setStep(step - 1);
    return true;
}

// No filter is passed, so everything the record names is loaded. Lists that are missing end up
// empty, while a missing single field leaves the value rec came with.
bool readStepLevel(AssetLoader& loader, const std::string& asset, DatabaseStepLevel& rec) {
    Reader r(loader, asset);
    json j;
    if (!r.open(j)) return false;
    r.list(j, "cardImages", "", rec.cardImages, r.pictures());
    r.list(j, "cameraUnlockImages", "", rec.cameraUnlockImages, r.pictures());
    // Only the path is kept; the character's own record is not opened here.
    if (auto* v = r.field(j, "stepCharacter", "")) rec.stepCharacterAsset = r.path(*v, "stepCharacter");
    if (auto* v = r.field(j, "colorStep", "")) rec.colorStep = r.colour(*v, "colorStep");
    return true;
}

// The page, patterns, sprites and clips are loaded here, but colouringModel is only a path,
// already checked by model() for an .obj file.
bool readUnitLevel(AssetLoader& loader, const std::string& asset, DatabaseUnitLevel& rec) {
    Reader r(loader, asset);
    json j;
    if (!r.open(j)) return false;
    if (auto* v = r.field(j, "tex2DColoringPattern", "")) rec.colouringPage = r.picture(*v, "tex2DColoringPattern");
    if (auto* v = r.field(j, "goColoringModel", "")) rec.colouringModel = r.model(*v, "goColoringModel");
    r.list(j, "tex2DReadingPatterns", "", rec.tex2DReadingPatterns, r.pictures());
    r.list(j, "audioClipsReadingSentence", "", rec.audioClipsReadingSentence, r.clips());
    r.list(j, "audioClipsSpeakingSentence", "", rec.audioClipsSpeakingSentence, r.clips());
    r.list(j, "listStrWord", "", rec.wordNames, r.texts());
    r.list(j, "spritesWord", "", rec.spritesWord, r.uiPictures());
    r.list(j, "spritesWordWithString", "", rec.spritesWordWithString, r.uiPictures());
    r.list(j, "audioClipsWord", "", rec.audioClipsWord, r.clips());
    return true;
}

// Fields are read in turn with no early return after open(), so one bad list does not keep the
// others from being filled.
bool readARCamera(AssetLoader& loader, const std::string& asset, DatabaseARCamera& rec) {
    Reader r(loader, asset);
    json j;
    if (!r.open(j)) return false;
    r.list(j, "spritesPicture", "", rec.spritesPicture, r.uiPictures());
    r.list(j, "spritesSelectRealImage", "", rec.spritesSelectRealImage, r.uiPictures());
    r.list(j, "spriteSelectCharacterImage", "", rec.selectCharacterSprite, r.uiPictures());
    std::vector<char> flips;
    r.list(j, "bFlipX", "", flips,
           [&](const json& v, const std::string& w) { return static_cast<char>(r.flag(v, w)); });
    // assign() replaces the old flags and turns each char back into the element type of flipX; a
    // flag that could not be read arrives as false and keeps its place.
    rec.flipX.assign(flips.begin(), flips.end());
    return true;
}

// True even when coloringModelList is missing: that is logged, and the list in rec stays as it
// was.
bool readModelingDatabase(AssetLoader& loader, ModelingDatabase& rec, const std::string& asset) {
    Reader r(loader, asset);
    json j;
    if (!r.open(j)) return false;
    if (auto* v = r.field(j, "coloringModelList", "")) rec.colouringModelList = r.modelData(*v, "coloringModelList");
    return true;
}

// Fills the two sprite lists inside rec.uiImageDataBase and leaves the rest of rec alone.
bool readStepUI(AssetLoader& loader, StepUIManager& rec, const std::string& asset) {
    Reader r(loader, asset);
    json j;
    if (!r.open(j)) return false;
    r.list(j, "listSpriteStep", "", rec.uiImageDataBase.stepSprites, r.uiPictures());
    r.list(j, "listSpriteUnit", "", rec.uiImageDataBase.unitSprites, r.uiPictures());
    return true;
}

bool readCharacter(AssetLoader& loader, const std::string& asset, CharacterRecord& rec) {
    Reader r(loader, asset);
    json j;
    if (!r.open(j)) return false;
    // 7 is taken, while 7.0 and "7" are not whole numbers to the JSON library and are logged. A
    // refused or missing type leaves rec.type unchanged.
    if (auto* v = r.field(j, "type", "")) {
        // Read past int's range it would wrap to some other character.
        if (v->is_number_integer() && v->get<long long>() >= 0 && v->get<long long>() <= 999999)
            rec.type = v->get<int>();
        else
            r.problem("type", "is not a whole number 0 to 999999");
    }
    if (auto* v = r.field(j, "bSpriteAnim", "")) rec.usesSpriteAnimation = r.flag(*v, "bSpriteAnim");
    // Each entry is an object with its own "sprites" list, so the item function runs list() again
    // and returns the frames. An entry without sprites stays as an empty animation, keeping the
    // later ones at their index.
    r.list(j, "unitAnimation", "", rec.unitAnimation, [&](const json& a, const std::string& w) {
        std::vector<UIPictureRef> frames;
        r.list(a, "sprites", w, frames, r.uiPictures());
        return frames;
    });
    return true;
}

// `wanted` is used only during this call, so a temporary filter may be passed.
ImageDatabase* createImageDatabase(Engine& engine, AssetLoader& loader, const StepFilter& wanted) {
    return createRecord<ImageDatabase>(engine, "ImageDatabase", [&](ImageDatabase& db) {
        return readImageDatabase(loader, db, kImageDatabaseAsset, wanted);
    });
}

// The path is made once and serves both to name the object and to find the record. The lambda
// holds it by reference, which is enough as it runs before this returns.
DatabaseStepLevel* createStepLevel(Engine& engine, AssetLoader& loader, int step) {
    auto asset = stepLevelAsset(step);
    return createRecord<DatabaseStepLevel>(engine, AssetLoader::assetName(asset),
                                           [&](DatabaseStepLevel& rec) { return readStepLevel(loader, asset, rec); });
}

// Neither number is range-checked here: a step or unit outside the course just forms a path, and
// the result is null if no record opens there.
DatabaseUnitLevel* createUnitLevel(Engine& engine, AssetLoader& loader, int step, int unit) {
    auto asset = unitLevelAsset(step, unit);
    return createRecord<DatabaseUnitLevel>(engine, AssetLoader::assetName(asset),
                                           [&](DatabaseUnitLevel& rec) { return readUnitLevel(loader, asset, rec); });
}

// Null when the step's record cannot be opened, so the result must be tested before use.
DatabaseARCamera* createARCamera(Engine& engine, AssetLoader& loader, int step) {
    auto asset = arCameraAsset(step);
    return createRecord<DatabaseARCamera>(engine, AssetLoader::assetName(asset),
                                          [&](DatabaseARCamera& rec) { return readARCamera(loader, asset, rec); });
}

// Gives no asset name, so the read function's default one is used.
ModelingDatabase* createModelingDatabase(Engine& engine, AssetLoader& loader) {
    return createRecord<ModelingDatabase>(engine, "ModelingDatabase",
                                          [&](ModelingDatabase& rec) { return readModelingDatabase(loader, rec); });
}

}  // namespace pl
