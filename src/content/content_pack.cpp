#include "content/content_pack.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace pl {

using nlohmann::json;

namespace {

// Reads the fields of one record; wrong shapes are one log line each, with the field's path.
class Reader {
public:
    Reader(AssetLoader& loader, std::string asset) : loader_(loader), asset_(std::move(asset)) {}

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

    static std::string join(const std::string& where, const std::string& name) {
        return where.empty() ? name : where + "." + name;
    }

    void problem(const std::string& where, const std::string& what) {
        Log::error("record \"" + asset_ + "\": " + where + " " + what);
    }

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
        out.clear();
        const json* v = field(obj, name, where);
        if (!v) return;
        if (!v->is_array()) {
            problem(join(where, name), "is not a list");
            return;
        }
        for (size_t i = 0; i < v->size(); ++i)
            out.push_back(item((*v)[i], join(where, name) + "[" + std::to_string(i) + "]"));
    }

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
    bool flag(const json& v, const std::string& where) {
        if (!v.is_boolean()) {
            problem(where, "is not true or false");
            return false;
        }
        return v.get<bool>();
    }
    Color colour(const json& v, const std::string& where) {
        if (!v.is_array() || v.size() != 4) {
            problem(where, "is not a colour of four numbers");
            return {};
        }
        float c[4];
        for (int i = 0; i < 4; ++i) {
            if (!v[i].is_number()) {
                problem(where, "is not a colour of four numbers");
                return {};
            }
            c[i] = v[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }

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

    ImageData imageData(const json& v, const std::string& where) {
        ImageData d;
        list(v, "step", where, d.step, [&](const json& s, const std::string& w) {
            ImageDataStep st;
            list(s, "unit_tex2d", w, st.unit_tex2d, pictures());
            return st;
        });
        return d;
    }

    ModelData modelData(const json& v, const std::string& where) {
        ModelData d;
        list(v, "step", where, d.step, [&](const json& s, const std::string& w) {
            ModelDataStep st;
            list(s, "unit_prefabs", w, st.unit_prefabs,
                 [this](const json& m, const std::string& mw) { return model(m, mw); });
            return st;
        });
        return d;
    }

private:
    AssetLoader& loader_;
    std::string asset_;
};

// The record is read whole before its object exists, so it registers itself with its fields set.
template <class T, class Fn>
T* createRecord(Engine& engine, const std::string& name, Fn read) {
    T record;
    if (!read(record)) return nullptr;
    return engine.createObject(name)->add<T>(std::move(record));
}

}  // namespace

bool readImageDatabase(AssetLoader& loader, ImageDatabase& db, const std::string& asset) {
    Reader r(loader, asset);
    json j;
    if (!r.open(j)) return false;
    auto images = [&](const char* name) {
        const json* v = r.field(j, name, "");
        return v ? r.imageData(*v, name) : ImageData{};
    };
    db.challengeCardList = images("challengeCardList");
    db.coloringPatternList = images("coloringPatternList");
    db.cameraCardList = images("cameraCardList");
    if (auto* rp = r.field(j, "readingPatternList", ""))
    r.list(*rp, "step", "readingPatternList", db.readingPatternList.step, [&](const json& s, const std::string& ws) {
        ReadingImageDataStep step;
        r.list(s, "unit", ws, step.unit, [&](const json& u, const std::string& wu) {
            ReadingImageDataUnit unit;
            r.list(u, "data", wu, unit.data, [&](const json& d, const std::string& wd) {
                ReadingImagePattern page;
                if (auto* v = r.field(d, "pattern", wd)) page.pattern = r.picture(*v, wd + ".pattern");
                if (auto* v = r.field(d, "readingData", wd)) page.readingData = r.text(*v, wd + ".readingData");
                if (auto* v = r.field(d, "clipReading", wd)) page.clipReading = r.clip(*v, wd + ".clipReading");
                if (d.is_object() && d.contains("clipReading_add"))
                    page.clipReading_add = r.clip(d["clipReading_add"], wd + ".clipReading_add");
                r.list(d, "wordData", wd, page.wordData, [&](const json& w, const std::string& ww) {
                    ReadingWard word;
                    if (auto* v = r.field(w, "word", ww)) word.word = r.text(*v, ww + ".word");
                    if (auto* v = r.field(w, "audioclip", ww)) word.audioclip = r.clip(*v, ww + ".audioclip");
                    return word;
                });
                return page;
            });
            return unit;
        });
        return step;
    });
    if (auto* wq = r.field(j, "wordQuizList", ""))
        r.list(*wq, "step", "wordQuizList", db.wordQuizList.step, [&](const json& s, const std::string& ws) {
            WordQuizDataStep step;
            r.list(s, "unit", ws, step.unit, [&](const json& u, const std::string& wu) {
                WordQuizDataUnit unit;
                r.list(u, "texture2DWords", wu, unit.texture2DWords, r.uiPictures());
                r.list(u, "texture2DWordsAddedString", wu, unit.texture2DWordsAddedString, r.uiPictures());
                r.list(u, "words", wu, unit.words, r.texts());
                r.list(u, "audioClipWords", wu, unit.audioClipWords, r.clips());
                return unit;
            });
            return step;
        });
    if (auto* sp = r.field(j, "speakingList", ""))
        r.list(*sp, "step", "speakingList", db.speakingList.step, [&](const json& s, const std::string& ws) {
            SpeakingDataStep step;
            r.list(s, "unit", ws, step.unit, [&](const json& u, const std::string& wu) {
                SpeakingDataUnit unit;
                r.list(u, "spritesImage", wu, unit.spritesImage, r.uiPictures());
                r.list(u, "strsSpeakingWord", wu, unit.strsSpeakingWord, r.texts());
                r.list(u, "strsColorWord", wu, unit.strsColorWord, r.texts());
                r.list(u, "audioClipsSentenceRead", wu, unit.audioClipsSentenceRead, r.clips());
                r.list(u, "strsSpeakingSentence", wu, unit.strsSpeakingSentence, r.texts());
                return unit;
            });
            return step;
        });
    if (auto* cl = r.field(j, "cameraList", ""))
        r.list(*cl, "step", "cameraList", db.cameraList.step, [&](const json& s, const std::string& ws) {
            CameraDataStep step;
            r.list(s, "unit", ws, step.unit, [&](const json& u, const std::string& wu) {
                CameraDataUnit unit;
                r.list(u, "sprShowItem", wu, unit.sprShowItem, r.uiPictures());
                if (auto* v = r.field(u, "sprPictureItem", wu)) unit.sprPictureItem = r.uiPicture(*v, wu + ".sprPictureItem");
                if (auto* v = r.field(u, "bFlipx", wu)) unit.bFlipx = r.flag(*v, wu + ".bFlipx");
                return unit;
            });
            return step;
        });
    r.list(j, "colorsStep", "", db.colorsStep,
           [&](const json& v, const std::string& w) { return r.colour(v, w); });
    r.list(j, "readingWordTexturesStep", "", db.readingWordTexturesStep, [&](const json& s, const std::string& w) {
        ReadomgWordImageStep step;
        r.list(s, "sprites", w, step.sprites, r.uiPictures());
        return step;
    });
    return true;
}

bool readStepLevel(AssetLoader& loader, const std::string& asset, DatabaseStepLevel& rec) {
    Reader r(loader, asset);
    json j;
    if (!r.open(j)) return false;
    r.list(j, "cardImages", "", rec.cardImages, r.pictures());
    r.list(j, "cameraUnlockImages", "", rec.cameraUnlockImages, r.pictures());
    if (auto* v = r.field(j, "stepCharacter", "")) rec.stepCharacterAsset = r.path(*v, "stepCharacter");
    if (auto* v = r.field(j, "colorStep", "")) rec.colorStep = r.colour(*v, "colorStep");
    return true;
}

bool readUnitLevel(AssetLoader& loader, const std::string& asset, DatabaseUnitLevel& rec) {
    Reader r(loader, asset);
    json j;
    if (!r.open(j)) return false;
    if (auto* v = r.field(j, "tex2DColoringPattern", "")) rec.tex2DColoringPattern = r.picture(*v, "tex2DColoringPattern");
    if (auto* v = r.field(j, "goColoringModel", "")) rec.goColoringModel = r.model(*v, "goColoringModel");
    r.list(j, "tex2DReadingPatterns", "", rec.tex2DReadingPatterns, r.pictures());
    r.list(j, "audioClipsReadingSentence", "", rec.audioClipsReadingSentence, r.clips());
    r.list(j, "audioClipsSpeakingSentence", "", rec.audioClipsSpeakingSentence, r.clips());
    r.list(j, "listStrWord", "", rec.listStrWord, r.texts());
    r.list(j, "spritesWord", "", rec.spritesWord, r.uiPictures());
    r.list(j, "spritesWordWithString", "", rec.spritesWordWithString, r.uiPictures());
    r.list(j, "audioClipsWord", "", rec.audioClipsWord, r.clips());
    return true;
}

bool readARCamera(AssetLoader& loader, const std::string& asset, DatabaseARCamera& rec) {
    Reader r(loader, asset);
    json j;
    if (!r.open(j)) return false;
    r.list(j, "spritesPicture", "", rec.spritesPicture, r.uiPictures());
    r.list(j, "spritesSelectRealImage", "", rec.spritesSelectRealImage, r.uiPictures());
    r.list(j, "spriteSelectCharacterImage", "", rec.spriteSelectCharacterImage, r.uiPictures());
    std::vector<char> flips;
    r.list(j, "bFlipX", "", flips, [&](const json& v, const std::string& w) { return static_cast<char>(r.flag(v, w)); });
    rec.bFlipX.assign(flips.begin(), flips.end());
    return true;
}

bool readModelingDatabase(AssetLoader& loader, ModelingDatabase& rec, const std::string& asset) {
    Reader r(loader, asset);
    json j;
    if (!r.open(j)) return false;
    if (auto* v = r.field(j, "coloringModelList", "")) rec.coloringModelList = r.modelData(*v, "coloringModelList");
    return true;
}

bool readStepUI(AssetLoader& loader, StepUIManager& rec, const std::string& asset) {
    Reader r(loader, asset);
    json j;
    if (!r.open(j)) return false;
    r.list(j, "listSpriteStep", "", rec.uiImageDataBase.listSpriteStep, r.uiPictures());
    r.list(j, "listSpriteUnit", "", rec.uiImageDataBase.listSpriteUnit, r.uiPictures());
    return true;
}

bool readCharacter(AssetLoader& loader, const std::string& asset, CharacterRecord& rec) {
    Reader r(loader, asset);
    json j;
    if (!r.open(j)) return false;
    if (auto* v = r.field(j, "type", "")) {
        if (v->is_number_integer())
            rec.type = v->get<int>();
        else
            r.problem("type", "is not a whole number");
    }
    if (auto* v = r.field(j, "bSpriteAnim", "")) rec.bSpriteAnim = r.flag(*v, "bSpriteAnim");
    r.list(j, "unitAnimation", "", rec.unitAnimation, [&](const json& a, const std::string& w) {
        std::vector<UIPictureRef> frames;
        r.list(a, "sprites", w, frames, r.uiPictures());
        return frames;
    });
    return true;
}

ImageDatabase* createImageDatabase(Engine& engine, AssetLoader& loader) {
    return createRecord<ImageDatabase>(engine, "ImageDatabase",
                                       [&](ImageDatabase& db) { return readImageDatabase(loader, db); });
}

DatabaseStepLevel* createStepLevel(Engine& engine, AssetLoader& loader, int step) {
    auto asset = stepLevelAsset(step);
    return createRecord<DatabaseStepLevel>(engine, AssetLoader::assetName(asset),
                                           [&](DatabaseStepLevel& rec) { return readStepLevel(loader, asset, rec); });
}

DatabaseUnitLevel* createUnitLevel(Engine& engine, AssetLoader& loader, int step, int unit) {
    auto asset = unitLevelAsset(step, unit);
    return createRecord<DatabaseUnitLevel>(engine, AssetLoader::assetName(asset),
                                           [&](DatabaseUnitLevel& rec) { return readUnitLevel(loader, asset, rec); });
}

DatabaseARCamera* createARCamera(Engine& engine, AssetLoader& loader, int step) {
    auto asset = arCameraAsset(step);
    return createRecord<DatabaseARCamera>(engine, AssetLoader::assetName(asset),
                                          [&](DatabaseARCamera& rec) { return readARCamera(loader, asset, rec); });
}

ModelingDatabase* createModelingDatabase(Engine& engine, AssetLoader& loader) {
    return createRecord<ModelingDatabase>(engine, "ModelingDatabase",
                                          [&](ModelingDatabase& rec) { return readModelingDatabase(loader, rec); });
}

}  // namespace pl
