// Image decoding refuses what would make the decoder write past its tables, and
// still reads the good files around it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/render/Image.h"
#include "support/Paths.h"

using engine::Color4B;
using engine::render::Image;

namespace {

std::vector<uint8_t> goodJpeg() {
    Image image(16, 8, Color4B(200, 80, 40, 255));
    for (int x = 0; x < 16; ++x) image.setPixel(x, x % 8, Color4B(10, 240, 90, 255));
    const std::string path = testsupport::makeTempDir("jpeg") + "/good.jpg";
    std::string error;
    EXPECT_TRUE(image.saveJpeg(path, 90, error)) << error;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t firstHuffmanTable(const std::vector<uint8_t>& b) {
    for (size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC4) return i;
    return b.size();
}

}  // namespace

// Found by fuzzing: a Huffman table declaring more than 256 codes (the counts of
// its 16 code lengths) made the decoder write past its 256-entry arrays.
TEST(ImageDecode, AJpegHuffmanTableWithTooManyCodesIsRefused) {
    const std::vector<uint8_t> good = goodJpeg();
    const size_t dht = firstHuffmanTable(good);
    ASSERT_LT(dht + 21, good.size());
    std::string error;
    ASSERT_TRUE(Image::decode(good.data(), good.size(), error)) << error;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> many = good;
    many[dht + 5 + 15] = 255;  // 255 codes of length 16 on top of the table's own
    // Cut inside a table's counts: the decoder reads zeros past the end, so the
    // counts that are there already make too many.
    std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(dht + 5));
    cut.insert(cut.end(), {0x90, 0x90, 0x90});
    const Case cases[] = {{"too many codes", many}, {"counts cut short", cut}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        error.clear();
        EXPECT_FALSE(Image::decode(c.bytes.data(), c.bytes.size(), error));
        EXPECT_NE(error.find("Huffman"), std::string::npos) << error;
    }
}

// Found by fuzzing: a scan naming a Huffman table no DHT segment defined made the
// decoder read that table's uninitialised memory and index past it.
TEST(ImageDecode, AJpegScanUsingAnUndefinedHuffmanTableIsRefused) {
    const std::vector<uint8_t> good = goodJpeg();
    size_t sos = 0;
    for (size_t i = 0; i + 1 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xDA) {
            sos = i;
            break;
        }
    ASSERT_GT(sos, 0u);
    std::string error;
    struct Case {
        const char* name;
        uint8_t selectors;  // DC table << 4 | AC table, for the scan's first component
    };
    for (const Case& c : {Case{"AC table 3", 0x03}, Case{"DC table 2", 0x20}}) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        bad[sos + 6] = c.selectors;  // FF DA, length (2), count, first component id, its selectors
        error.clear();
        EXPECT_FALSE(Image::decode(bad.data(), bad.size(), error));
        EXPECT_NE(error.find("never defined"), std::string::npos) << error;
    }
    // With fill bytes before the start marker the decoder still reads it: so does the check.
    std::vector<uint8_t> filled = {0xFF, 0xFF};
    filled.insert(filled.end(), good.begin() + 1, good.end());
    filled[sos + 1 + 6] = 0x03;
    EXPECT_FALSE(Image::decode(filled.data(), filled.size(), error));
}

// The checks above pass what real encoders write: subsampled colour decodes; a
// progressive file is refused with a clear reason (the decoder's progressive path
// read out of bounds under fuzzing), not decoded.
TEST(ImageDecode, ProgressiveJpegsAreRefusedWithAReason) {
    std::ifstream in(testsupport::sourceDir() + "/tests/fixtures/jpeg/progressive.jpg", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    std::string error;
    EXPECT_FALSE(Image::decode(bytes.data(), bytes.size(), error));
    EXPECT_NE(error.find("progressive JPEG"), std::string::npos) << error;
}

// Found by fuzzing: the decoder skips padding between the segments before its
// frame header, so a progressive frame or a scan's tables hidden behind a few
// bytes of it must still be seen (the walk used to stop at the padding).
TEST(ImageDecode, PaddingBeforeTheFrameHidesNothingFromTheChecks) {
    std::ifstream in(testsupport::sourceDir() + "/tests/fixtures/jpeg/progressive.jpg", std::ios::binary);
    const std::vector<uint8_t> progressive{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<uint8_t> baseline = goodJpeg();
    // After the first segment (FF D8, then FF E0 with its length).
    auto padded = [](std::vector<uint8_t> b) {
        const size_t end = 4 + (size_t(b[4]) << 8 | b[5]);
        b.insert(b.begin() + ptrdiff_t(end), {0x00, 0x28, 0x28, 0xFE});
        return b;
    };
    std::vector<uint8_t> undefined = padded(baseline);
    size_t sos = 0;
    for (size_t i = 0; i + 1 < undefined.size(); ++i)
        if (undefined[i] == 0xFF && undefined[i + 1] == 0xDA) {
            sos = i;
            break;
        }
    ASSERT_GT(sos, 0u);
    undefined[sos + 6] = 0x03;  // the first component's AC table: 3, never defined
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* refusal;  // null: decodes
    };
    const Case cases[] = {
        {"progressive behind padding", padded(progressive), "progressive JPEG"},
        {"baseline behind padding", padded(baseline), nullptr},
        {"undefined table behind padding", undefined, "never defined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto image = Image::decode(c.bytes.data(), c.bytes.size(), error);
        if (!c.refusal) {
            EXPECT_TRUE(image) << error;
        } else {
            EXPECT_FALSE(image);
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        }
    }
}

TEST(ImageDecode, RealJpegsStillDecode) {
    for (const char* name : {"baseline420.jpg"}) {
        SCOPED_TRACE(name);
        std::ifstream in(testsupport::sourceDir() + "/tests/fixtures/jpeg/" + name, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty());
        std::string error;
        auto image = Image::decode(bytes.data(), bytes.size(), error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width(), 528);
        EXPECT_EQ(image->height(), 36);
    }
}

// Found by fuzzing: a small PNG whose data chunk claims a gigabyte made the
// decoder allocate it before finding the file too short.
TEST(ImageDecode, APngChunkLongerThanTheFileIsRefusedBeforeDecoding) {
    Image image(4, 4, Color4B(9, 8, 7, 255));
    const std::string path = testsupport::makeTempDir("png") + "/good.png";
    std::string error;
    ASSERT_TRUE(image.savePng(path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(Image::decode(good.data(), good.size(), error)) << error;

    size_t idat = 0;
    for (size_t i = 8; i + 4 < good.size(); ++i)
        if (std::memcmp(good.data() + i, "IDAT", 4) == 0) {
            idat = i - 4;
            break;
        }
    ASSERT_GT(idat, 0u);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> huge = good;
    huge[idat] = 0x3F;                                                            // about a gigabyte
    std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(idat + 10));  // inside the chunk's data
    for (const Case& c : {Case{"a gigabyte claimed", huge}, Case{"cut inside a chunk", cut}}) {
        SCOPED_TRACE(c.name);
        error.clear();
        EXPECT_FALSE(Image::decode(c.bytes.data(), c.bytes.size(), error));
        EXPECT_NE(error.find("chunk"), std::string::npos) << error;
    }
}
