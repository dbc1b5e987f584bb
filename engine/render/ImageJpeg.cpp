// The JPEG writer, apart from the decoders: libjpeg-turbo encodes the screenshot
// several times faster than stb did, and tools that only read images need not
// link it.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// After <cstdio>: jpeglib.h needs FILE and size_t declared.
#include <jpeglib.h>

#include "engine/render/Image.h"
#include "engine/render/ImageFiles.h"

namespace engine::render {

namespace {

// libjpeg reports errors through a callback that must not return: it jumps back
// to the encoder's caller, which holds nothing that needs a destructor.
struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->back, 1);
}

void jpegWarning(j_common_ptr, int) {}

// Encodes RGBA rows (alpha ignored) into a malloc'd buffer the caller frees.
bool encodeJpeg(const uint8_t* pixels, int width, int height, int quality, unsigned char** out, unsigned long* size,
                char* message) {
    jpeg_compress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegWarning;
    if (setjmp(errors.back)) {
        jpeg_destroy_compress(&info);
        std::memcpy(message, errors.message, sizeof errors.message);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution colour: a screenshot's text and edges stay sharp.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + size_t(info.next_scanline) * size_t(width) * 4);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool Image::saveJpeg(const std::string& path, int quality, std::string& error) const {
    if (empty()) {
        error = "empty image";
        return false;
    }
    unsigned char* encoded = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok = encodeJpeg(pixels_.data(), width_, height_, std::clamp(quality, 1, 100), &encoded, &size, message);
    std::vector<uint8_t> bytes;
    if (ok) bytes.assign(encoded, encoded + size);
    std::free(encoded);
    if (!ok) {
        error = std::string("JPEG encoding failed: ") + message;
        return false;
    }
    return writeFileWhole(path, bytes, error);
}

}  // namespace engine::render
