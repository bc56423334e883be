/*
 * Each log line goes through one function, which tags it and hands it to stderr, an optional file
 * and the registered sinks, in that order. These outputs sit in one shared state built on first
 * use. Text is written as given, so outside text has to go through the escaping helpers first.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

namespace pl {
namespace {

struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool toStderr = true;
    std::unique_ptr<std::ofstream> file;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

std::string Log::quoted(std::string_view text) {
    std::string out(1, '"');
    out.append(escaped(text));
    out.push_back('"');
    return out;
}

std::string Log::escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so bytes from 0x80 up, as in UTF-8, pass unchanged. A newline, 0x0A, gives the
    // digits 0 and A and comes out as \x0A.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    LogLine line{level, std::string(text)};
    const char* tag = level == LogLevel::Error ? "[error] " : "";
    if (s.toStderr) std::fprintf(stderr, "%s%s\n", tag, line.text.c_str());
    if (s.file) *s.file << tag << line.text << '\n' << std::flush;
    for (auto& [id, sink] : s.sinks) sink(line);
}

int Log::addSink(Sink sink) {
    auto& s = state();
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) { state().sinks.erase(id); }
void Log::setStderr(bool on) { state().toStderr = on; }

bool Log::setFile(const std::string& path) {
    auto& s = state();
    // The old file closes first, so a failed open leaves file output off.
    s.file.reset();
    if (path.empty()) return true;
    auto f = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*f) return false;
    s.file = std::move(f);
    return true;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor has to remove it and the class can't
    // be copied.
    id_ = Log::addSink([this](const LogLine& l) { lines_.push_back(l); });
}

LogCapture::~LogCapture() { Log::removeSink(id_); }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

// Counts lines that contain the text, not occurrences within a line.
int LogCapture::count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

int LogCapture::errorCount() const {
    int n = 0;
    for (auto& l : lines_)
        if (l.level == LogLevel::Error) ++n;
    return n;
}

}  // namespace pl
