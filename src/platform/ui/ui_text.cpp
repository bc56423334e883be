/*
 * Keeps a text field's string, its shown text and its listeners in step: typing and erasing both
 * go through setText, while clicks and disabling move the keyboard focus.
 */
#include "platform/ui/ui_text.h"

#include "platform/core/engine.h"
#include "platform/ui/event_system.h"

namespace pl {

void TextInput::setText(const std::string& value) {
    if (value == text_) return;
    text_ = value;
    if (textComponent) textComponent->text = text_;
    onValueChanged.invoke(text_);
}

void TextInput::type(const std::string& utf8) { setText(text_ + utf8); }

void TextInput::eraseLast() {
    if (text_.empty()) return;
    // Drop one code point, not one byte.
    size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    // For "a" and a two-byte letter, i steps from 2 back to 1, leaving "a".
    setText(text_.substr(0, i));
}

void TextInput::onPointerClick(const PressEvent&) {
    if (auto* events = engine().service<EventSystem>()) events->focus(this);
}

void TextInput::onDisabled() {
    auto* events = engine().service<EventSystem>();
    // Another field's focus is left alone.
    if (events && events->focused() == this) events->focus(nullptr);
}

}  // namespace pl
