#pragma once
// The demo pack's synthesised sounds: loops for chants and music, interface sounds.
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

void writeMelody(const std::string& file, std::uint64_t seed, float seconds, float tempo);
enum class Effect { Click, Record, Correct, Wrong };
void writeEffect(const std::string& file, Effect e);

}  // namespace demo
