/*
 * Drives pointer, text and back-key input through the event system of a RenderFixture and checks
 * which object answers. Scenes are built from images placed around the screen point (640, 360),
 * and Recorder components or listeners write what they receive into a local log or counter. The
 * expectations then compare that log, so both the receiver and the order of calls are tested.
 * Where a test goes through a table of cases, the scene carries over from one case to the next, so
 * the order of the cases matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/back_key.h"
#include "support/render_fixture.h"

using namespace pl;

namespace {

// Appends the object's name and the event to a shared log, which makes the order across several
// objects visible. The log pointer is dereferenced unchecked, so it must be set before the first
// press.
struct Recorder : Behaviour, PressHandler {
    std::vector<std::string>* log = nullptr;
    void onPointerDown(const PressEvent&) override { log->push_back(gameObject().name + " down"); }
    void onPointerUp(const PressEvent&) override { log->push_back(gameObject().name + " up"); }
    void onPointerClick(const PressEvent&) override { log->push_back(gameObject().name + " click"); }
};

}  // namespace

TEST(UIPress, TopmostVisibleHandlerGetsThePress) {
    pltest::RenderFixture f;
    std::vector<std::string> log;
    auto button = [&](const char* name, Vec2 pos, GameObject* parent = nullptr) {
        auto* img = f.image(name, pos, {100, 100}, Color::white(), parent);
        img->gameObject().add<Recorder>()->log = &log;
        return img;
    };
    auto* below = button("Below", {0, 0});
    auto* above = button("Above", {20, 0});
    // Both images are 100 wide: Below spans x 590 to 690 and Above, shifted by 20, spans 610 to
    // 710. So x = 650 lies in both and x = 595 only in Below.
    const Vec2 overlap{650, 360}, belowOnly{595, 360};
    f.events->press(overlap);
    f.events->press(belowOnly);
    EXPECT_EQ(log, (std::vector<std::string>{"Above down", "Above up", "Above click", "Below down", "Below up",
                                             "Below click"}));

    struct Case {
        const char* what;
        std::function<void()> change;
        // Null means that no handler at all may be found.
        const char* expected;  // at the overlap
    } cases[] = {
        {"hidden object", [&] { above->gameObject().setActive(false); }, "Below"},
        {"disabled image",
         [&] {
             // Undoes the previous case first, so that the disabled image is the only reason why
             // Above is passed over.
             above->gameObject().setActive(true);
             above->setEnabled(false);
         },
         "Below"},
        {"not a raycast target",
         [&] {
             above->setEnabled(true);
             above->raycastTarget = false;
         },
         "Below"},
        {"handler disabled: the image still covers",
         [&] {
             // Above's image takes raycasts again while its Recorder is off. The search must stop
             // at the covering image and not fall through to Below, hence the null expectation.
             above->raycastTarget = true;
             above->gameObject().get<Recorder>()->setEnabled(false);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        c.change();
        GameObject* h = f.events->handlerAt(overlap);
        if (c.expected) {
            ASSERT_NE(h, nullptr) << c.what;
            EXPECT_EQ(h->name, c.expected) << c.what;
        } else {
            EXPECT_EQ(h, nullptr) << c.what;
        }
    }
    (void)below;
}

TEST(UIPress, ChildGraphicPassesThePressToItsParentsHandler) {
    pltest::RenderFixture f;
    std::vector<std::string> log;
    auto* parent = f.image("Button", {0, 0}, {200, 100}, Color::white());
    parent->gameObject().add<Recorder>()->log = &log;
    // The label has no handler of its own and covers the middle of the button, so the press at
    // (640, 360) hits the label first and has to climb to the parent.
    auto* label = f.uiObject("Label", {0, 0}, {180, 80}, &parent->gameObject())->add<UIText>();
    label->text = "Go";
    f.events->press({640, 360});
    EXPECT_EQ(log, (std::vector<std::string>{"Button down", "Button up", "Button click"}));
}

TEST(UIPress, ClickNeedsUpOnTheSameHandlerAndButtonsRaiseOnClick) {
    pltest::RenderFixture f;
    auto* img = f.image("Play", {0, 0}, {100, 100}, Color::white());
    auto* button = img->gameObject().add<Button>();
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    f.events->pressDown({640, 360});
    // Play spans 590 to 690 across and 310 to 410 down, so the release at (900, 100) is outside it
    // and must not count as a click.
    f.events->pressUp({900, 100});  // dragged off
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(f.events->tap("Play"));
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    // The return value is left unchecked here; what matters is that the counter stays at 1.
    f.events->tap("Play");
    EXPECT_EQ(clicks, 1);
    // Covered by a panel, or hidden: the tap reaches nothing.
    button->interactable = true;
    // Made after Play and spanning 440 to 840 by 160 to 560, the panel covers it completely.
    auto* panel = f.image("Panel", {0, 0}, {400, 400}, Color::black());
    EXPECT_FALSE(f.events->tap("Play"));
    // With the panel out of the way, only Play's own inactive state can make the next tap fail.
    panel->gameObject().setActive(false);
    img->gameObject().setActive(false);
    EXPECT_FALSE(f.events->tap("Play"));
    EXPECT_EQ(clicks, 1);
}

TEST(UIPress, ObjectDestroyedBetweenDownAndUpIsLeftAlone) {
    pltest::RenderFixture f;
    std::vector<std::string> log;
    auto* img = f.image("Gone", {0, 0}, {100, 100}, Color::white());
    img->gameObject().add<Recorder>()->log = &log;
    f.events->pressDown({640, 360});
    f.engine.destroy(&img->gameObject());
    // A whole frame passes between the destroy and the release, so the press is still open when
    // its target is gone. The log must then gain neither an up nor a click.
    f.engine.frame();
    f.events->pressUp({640, 360});
    EXPECT_EQ(log, (std::vector<std::string>{"Gone down"}));
}

TEST(UIPress, TextInputTakesTypingAfterAPressAndReportsChanges) {
    pltest::RenderFixture f;
    auto* box = f.image("Field", {0, 0}, {200, 40}, Color::white());
    auto* shown = f.uiObject("Shown", {0, 0}, {200, 40}, &box->gameObject())->add<UIText>();
    auto* input = box->gameObject().add<TextInput>();
    input->textComponent = shown;
    std::vector<std::string> values;
    input->onValueChanged.addListener([&](const std::string& v) { values.push_back(v); });
    f.events->typeText("x");  // not focused yet
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(f.events->tap("Field"));
    // Three characters typed in one call raise one change event with the whole value, not one
    // event per character.
    f.events->typeText("0.2");
    // The two bytes are the UTF-8 form of a single accented letter; erasing must remove both, or
    // the text would end in a broken sequence.
    f.events->typeText("\xC3\xA9");
    f.events->eraseText();  // one character, two bytes
    input->setText("0.2");  // unchanged: no event
    EXPECT_EQ(values, (std::vector<std::string>{"0.2", "0.2\xC3\xA9", "0.2"}));
    EXPECT_EQ(shown->text, "0.2");
}

TEST(UIPress, BackKeyHoldsForTheNextFrame) {
    pltest::RenderFixture f;
    int fired = 0;
    f.events->onBack.addListener([&] { ++fired; });
    f.engine.frame();
    f.events->pressBack();
    // The listener runs inside pressBack itself, before another frame is run.
    EXPECT_EQ(fired, 1);
    bool seen = false;
    // Neither pointer has an initial value, so both must be set before the next frame calls
    // onFrame.
    struct Watch : Behaviour {
        EventSystem* ev;
        bool* seen;
        // Latches, so one frame with the key pressed is enough to leave it true.
        void onFrame() override { *seen = *seen || ev->backPressed(); }
    };
    auto* w = f.engine.createObject("Watch")->add<Watch>();
    w->ev = f.events.get();
    w->seen = &seen;
    f.engine.frame();
    EXPECT_TRUE(seen);
    // The press is visible to one frame's onFrame calls; after this second frame it must have
    // expired.
    f.engine.frame();
    EXPECT_FALSE(f.events->backPressed());
}

TEST(UIPress, BackPressesTheActiveBackKeyOfHighestPriorityTheLastMadeOfEquals) {
    pltest::RenderFixture f;
    std::vector<std::string> log;
    // Each key gets a Recorder too, because a back key without its own action shows its effect as
    // a full down, up and click on its object.
    auto key = [&](const char* name, int priority) {
        auto* img = f.image(name, {0, 0}, {100, 100}, Color::white());
        img->gameObject().add<Recorder>()->log = &log;
        img->gameObject().add<BackKey>()->priority = priority;
        return &img->gameObject();
    };
    GameObject* home = key("Home", BackKey::kScreen);
    GameObject* other = key("Other", BackKey::kScreen);
    GameObject* dialog = key("DialogClose", BackKey::kDialog);
    bool panelOpen = false;
    auto* panel = f.engine.createObject("Panel")->add<BackKey>();
    // One above the dialog's priority, so the panel wins whenever its condition holds, and is
    // passed over when it does not.
    panel->priority = BackKey::kDialog + 1;
    panel->when = [&] { return panelOpen; };
    panel->onBack.addListener([&] { log.push_back("panel closed"); });

    // Changes add up: the panel opened in the second case stays open until the third closes it,
    // and the dialog stays inactive from then on.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> pressed;
    } cases[] = {
        {"a dialog over the screen", [] {}, {"DialogClose down", "DialogClose up", "DialogClose click"}},
        {"an open panel, by its action", [&] { panelOpen = true; }, {"panel closed"}},
        {"the dialog closed: the last made screen key",
         [&] {
             panelOpen = false;
             dialog->setActive(false);
         },
         {"Other down", "Other up", "Other click"}},
        {"a disabled key", [&] { other->get<BackKey>()->setEnabled(false); }, {"Home down", "Home up", "Home click"}},
        {"no key at all", [&] { home->setActive(false); }, {}},
    };
    for (const Case& c : cases) {
        c.change();
        // Cleared after the change and before the press, so the log holds this case's calls alone.
        log.clear();
        f.events->pressBack();
        EXPECT_EQ(log, c.pressed) << c.what;
    }
    // By now Home and DialogClose are inactive, Other's key is disabled and the panel's condition
    // is false, so there is nothing to press.
    EXPECT_FALSE(BackKey::pressTop(f.engine));
}
