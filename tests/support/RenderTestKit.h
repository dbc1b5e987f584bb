// Small helpers for the renderer's tests: images written as fixture files, and a
// log listener that keeps the errors said while it lives.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"

namespace testsupport {

// Writes image as a PNG at path; throws (failing the test) when it cannot.
void writePng(const std::string& path, const engine::render::Image& image);
// Writes text to path as it stands.
void writeText(const std::string& path, const std::string& text);

class ErrorLog {
public:
    ErrorLog();  // also forgets which errors were already said once
    ~ErrorLog();
    const std::vector<std::string>& errors() const { return errors_; }
    // How many errors mention `part`.
    int count(const std::string& part) const;

private:
    engine::log::Sink previous_;
    std::vector<std::string> errors_;
};

}  // namespace testsupport
