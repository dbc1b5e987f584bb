/*
 * Writes images and text to disk, creating parent folders first and reporting failures on stderr
 * with a false result. PNG encoding is stb's, with its compression step replaced by the zlib
 * function below.
 */
#include "tools/assetgen/common/Png.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <zlib.h>

namespace {

// stb's own deflate is weak; zlib at level 9 gives files a third smaller and is
// just as deterministic.
unsigned char* zlibCompress(unsigned char* data, int len, int* outLen, int /*quality*/) {
    // The bound covers the worst case, so incompressible data still fits. compress2 then lowers
    // size to the bytes really used.
    uLongf size = compressBound(uLong(len));
    // Must come from malloc, because stb takes ownership of the buffer and releases it with free.
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out) return nullptr;
    if (compress2(out, &size, data, uLong(len), 9) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLen = int(size);
    return out;
}

}  // namespace

// Has to be defined before the include, where stb would otherwise choose its own compressor.
#define STBIW_ZLIB_COMPRESS zlibCompress
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace assetgen {

bool makeParentDirs(const std::string& filePath) {
    std::error_code ec;
    auto parent = std::filesystem::path(filePath).parent_path();
    // A bare file name has no folder to create.
    if (parent.empty()) return true;
    std::filesystem::create_directories(parent, ec);
    // Tests the error code, since create_directories also returns false when the folder already
    // exists.
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", parent.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    // Widening before multiplying avoids int overflow on large sizes; a 2 by 2 image must hold
    // exactly 16 bytes.
    if (w <= 0 || h <= 0 || rgba.size() != size_t(w) * size_t(h) * 4) {
        std::fprintf(stderr, "assetgen: bad image for %s\n", path.c_str());
        return false;
    }
    if (!makeParentDirs(path)) return false;
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeText(const std::string& path, const std::string& text) {
    if (!makeParentDirs(path)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.good()) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
