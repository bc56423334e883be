/*
 * Builds short PNG and JPEG byte strings whose headers carry whatever size the caller gives, with
 * next to no picture data behind them. The PNG's chunks get correct lengths and checksums, so a
 * reader has no such reason to stop before it meets the claimed size.
 */
#include "support/hostile_files.h"

namespace pltest {

namespace {

// Appends the highest byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D.
void be32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

}  // namespace

std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr = "IHDR";
    be32(ihdr, w);
    be32(ihdr, h);
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    // The length counts the data alone, 4 + 4 + 5 bytes, while the checksum also covers the
    // chunk's type.
    be32(png, 13);
    png += ihdr;
    be32(png, crc32(ihdr));
    std::string idat = std::string("IDAT\x78\x9c\x00\x00", 8);
    be32(png, 4);
    png += idat;
    be32(png, crc32(idat));
    return png;
}

std::string jpegClaiming(std::uint16_t w, std::uint16_t h) {
    std::string j = "\xFF\xD8";
    j += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    j += std::string("\xFF\xC0\x00\x11\x08", 5);
    j.push_back(static_cast<char>(h >> 8));
    j.push_back(static_cast<char>(h & 0xFF));
    j.push_back(static_cast<char>(w >> 8));
    j.push_back(static_cast<char>(w & 0xFF));
    j += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return j;
}

}  // namespace pltest
