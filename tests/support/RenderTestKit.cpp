/*
 * Writes fixture files, throwing when a write fails, and swaps the log sink for one that collects
 * error messages.
 */
#include "support/RenderTestKit.h"

#include <fstream>
#include <stdexcept>

namespace testsupport {

void writePng(const std::string& path, const engine::render::Image& image) {
    std::string error;
    if (!image.savePng(path, error)) throw std::runtime_error("cannot write fixture " + path + ": " + error);
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write fixture " + path);
}

ErrorLog::ErrorLog() {
    engine::log::resetOnce();
    // The sink holds this, so the destructor must put the previous one back before errors_ goes
    // away.
    previous_ = engine::log::setSink([this](engine::log::Level level, const std::string&, const std::string& message) {
        if (level == engine::log::Level::Error) errors_.push_back(message);
    });
}

ErrorLog::~ErrorLog() { engine::log::setSink(previous_); }

int ErrorLog::count(const std::string& part) const {
    int n = 0;
    // A message counts once, however often it holds the part.
    for (const std::string& e : errors_) n += e.find(part) != std::string::npos;
    return n;
}

}  // namespace testsupport
