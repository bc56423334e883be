#pragma once
// The scene names the program itself opens.
namespace pl {

inline constexpr const char* kIntroScene = "Intro";
inline constexpr const char* kLoaderScene = "LoadAndMemoryClear";
inline constexpr const char* kMainmenuScene = "Mainmenu";

// A scene that starts without the long-lived objects it needs calls this instead of running:
// logs what is missing and opens "Intro". True when it did.
bool fallBackToIntroWithout(bool present, const char* who);

}  // namespace pl
