#pragma once
// The long-lived course objects an activity needs, made in code: the course selection and
// record, step record with a character that records its animations, unit record from clip names.
#include <memory>
#include <string>
#include <vector>

#include "content/character_animation.h"
#include "content/database_step_level.h"
#include "content/database_unit_level.h"
#include "platform/core/engine.h"
#include "support/fake_course.h"

namespace pltest {

struct RecordingCharacter : pl::CharacterAnimation {
    std::vector<int> animations;
    void doAnimation(int animIdx) override { animations.push_back(animIdx); }
    int count(int idx) const {
        int n = 0;
        for (int a : animations) n += a == idx;
        return n;
    }
};

// The length is cut to whole samples: 0.5 s at 44100 gives 22050, in one channel.
inline pl::SoundClipRef silentClip(const std::string& name, float seconds, int rate = 44100) {
    return std::make_shared<pl::SoundClip>(name, static_cast<int>(seconds * rate), 1, rate);
}

inline pl::UIPictureRef namedPicture(const std::string& name, pl::Color c = pl::Color::white()) {
    auto p = std::make_shared<pl::Picture>(8, 8);
    p->name = name;
    p->fill(c);
    return std::make_shared<pl::UIPicture>(pl::UIPicture{name, p});
}

struct CourseFixture {
    pl::Engine& engine;
    RecordingCharacter character;
    FakeCourse selection{engine};
    pl::DatabaseStepLevel* step = nullptr;
    pl::DatabaseUnitLevel* unit = nullptr;

    explicit CourseFixture(pl::Engine& e) : engine(e) {
        engine.registerScene("Intro", [](pl::Engine&) {});
        engine.registerScene("Mainmenu", [](pl::Engine&) {});
    }

    void makeStep(pl::Color colour = {1, 0, 0, 1}) {
        pl::Engine::BuildScope scope(engine);
        step = engine.createObject("DB_StepLevel")->add<pl::DatabaseStepLevel>();
        // The record only borrows this character; the fixture owns it.
        step->stepCharacter = &character;
        step->colorStep = colour;
    }

    // Fills the record's lists before it derives its texts.
    template <class Fill>
    void makeUnit(Fill fill) {
        pl::Engine::BuildScope scope(engine);
        unit = engine.createObject("UnitDB")->add<pl::DatabaseUnitLevel>();
        fill(*unit);
    }
};

}  // namespace pltest
