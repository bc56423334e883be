/*
 * Builds the smallest object tree the reading presenter can run in and keeps pointers to the parts
 * a test wants to look at. The constructor creates the objects first and connects the manager
 * last, when every part it refers to exists. Nothing is started here: the caller fills the course
 * records beforehand and runs a frame afterwards. The objects are made through the engine and the
 * rig frees none of them, so the engine has to outlive any use of these pointers.
 */
#pragma once
// The reading presenter and its word card wired as the scene wires them, without a canvas.
#include "activities/reading_manager.h"
#include "activities/reading_menu_word_manager.h"
#include "platform/core/engine.h"
#include "platform/media/audio_player.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace pltest {

struct ReadingRig {
    pl::ReadingManager* reading = nullptr;
    pl::ReadingMenuWordManager* card = nullptr;
    pl::UIImage* frame = nullptr;
    pl::UIImage* button = nullptr;
    pl::UIText* text = nullptr;
    pl::AudioPlayer* sentenceAudio = nullptr;
    pl::AudioPlayer* wordAudio = nullptr;

    explicit ReadingRig(pl::Engine& e) {
        // Lasts until the end of the constructor, so all objects are created and connected within
        // one build.
        pl::Engine::BuildScope scope(e);
        auto* root = e.createObject("Reading");
        auto* frameObj = e.createObject("ReadingFrame", root);
        frameObj->add<pl::RectTransform>()->setSize(600, 60);
        frame = frameObj->add<pl::UIImage>();
        auto* textObj = e.createObject("TextReading", frameObj);
        textObj->add<pl::RectTransform>()->stretch();
        text = textObj->add<pl::UIText>();
        auto* buttonObj = e.createObject("WordButton", frameObj);
        // Gets no size or position here; the presenter sets both once the sentence has been typed.
        buttonObj->add<pl::RectTransform>();
        button = buttonObj->add<pl::UIImage>();
        sentenceAudio = root->add<pl::AudioPlayer>();
        // Neither player may start by itself, since the tests read isPlaying and play ids to see
        // what the presenter has started.
        sentenceAudio->playOnAwake = false;

        auto* cardRoot = e.createObject("WordCard", root);
        card = cardRoot->add<pl::ReadingMenuWordManager>();
        // The visible part of the card is a child of the object that carries the card component,
        // so hiding the frame does not switch off that object.
        card->frame = e.createObject("CardFrame", cardRoot);
        card->frame->add<pl::RectTransform>()->setSize(300, 300);
        card->wordImage = card->frame->add<pl::UIImage>();
        card->prev = e.createObject("CardPrev", card->frame);
        card->prev->add<pl::RectTransform>();
        card->prev->add<pl::UIImage>();
        card->next = e.createObject("CardNext", card->frame);
        card->next->add<pl::RectTransform>();
        card->next->add<pl::UIImage>();
        wordAudio = cardRoot->add<pl::AudioPlayer>();
        wordAudio->playOnAwake = false;
        card->audiosourceWordReading = wordAudio;

        reading = root->add<pl::ReadingManager>();
        reading->readingPlayer = sentenceAudio;
        reading->readingText = text;
        reading->wordButtonImage = button;
        reading->readingFrameImage = frame;
        reading->wordManager = card;
    }

    // Asks the button's own object and says nothing about the frame around it.
    bool buttonShown() const { return button->gameObject().activeSelf(); }
    bool cardShown() const { return card->frame->activeSelf(); }
};

}  // namespace pltest
