#pragma once
// Sentences are typed and measured by character (code point), never by UTF-8 byte.
#include <string>
#include <string_view>

namespace pl {

std::u32string toChars(std::string_view utf8);
void appendChar(std::string& utf8, char32_t c);
std::string fromChars(std::u32string_view chars);
// ASCII letters only, as the content's lookups do.
char32_t lowerChar(char32_t c);

}  // namespace pl
