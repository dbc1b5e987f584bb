// The string conversion and signature checks the JNI bridge relies on, without a JVM.
#include <gtest/gtest.h>

#include "frontends/android/JniSignature.h"
#include "frontends/android/Utf16.h"

using namespace frontends::android;
using engine::platform::BridgeArg;

namespace {

// The replacement character U+FFFD. How many of them a malformed row expects fixes where decoding
// must resume after the bad bytes.
constexpr char16_t R = 0xFFFD;

// One row: the bytes to decode and the units expected. A row holding a NUL needs an explicit
// length, as "a\0b" with 3; built from the bare literal, the string would stop after the 'a'.
struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Keeps the test list readable: the case's name, not its bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8ToUtf16 : public ::testing::TestWithParam<Utf8Case> {};

// Whole strings are compared, so one replacement character too many or too few fails as well. E6
// 97 cut off at the end gives one for both bytes, because together they begin a valid sequence. ED
// A0 80 gives three, because A0 may not follow ED and each byte is then bad by itself.
TEST_P(Utf8ToUtf16, DecodesToTheExpectedUnits) { EXPECT_EQ(utf8ToUtf16(GetParam().utf8), GetParam().utf16); }

// Expected values are written as UTF-16 literals, independent of the decoder.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8ToUtf16,
                         ::testing::Values(Utf8Case{"empty", "", u""}, Utf8Case{"ascii", "Start", u"Start"},
                                           Utf8Case{"embedded_nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                                           Utf8Case{"kana_kanji", "ふわりか桃", u"ふわりか桃"},
                                           Utf8Case{"two_byte_edges", "\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
                                           Utf8Case{"three_byte_edges", "\xE0\xA0\x80\xEF\xBF\xBF", u"\u0800\uFFFF"},
                                           Utf8Case{"outside_bmp", "𠮷🍑", u"𠮷🍑"},
                                           Utf8Case{"last_code_point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
                                           Utf8Case{"stray_continuation", "a\x80z", {u'a', R, u'z'}},
                                           Utf8Case{"invalid_lead_bytes", "\xC0\xC1\xF5\xFF", {R, R, R, R}},
                                           Utf8Case{"overlong_slash", "\xC0\xAF", {R, R}},
                                           Utf8Case{"overlong_three_byte", "\xE0\x80\xAF", {R, R, R}},
                                           Utf8Case{"encoded_surrogate", "\xED\xA0\x80", {R, R, R}},
                                           Utf8Case{"above_10ffff", "\xF4\x90\x80\x80", {R, R, R, R}},
                                           Utf8Case{"truncated_at_end", "x\xE6\x97", {u'x', R}},
                                           Utf8Case{"truncated_before_ascii",
                                                    "\xF0\x9F\x8D"
                                                    "A",
                                                    {R, u'A'}},
                                           Utf8Case{"truncated_before_lead", "\xE6\xE6\xA1\x83", {R, u'桃'}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every scalar value, encoded by hand, comes back as the same code point.
TEST(Utf8ToUtf16All, EveryScalarValueRoundTrips) {
    // Encodes by the length rules alone, without the code under test. U+6843 takes the three-byte
    // branch: 6 goes into E6, the middle six bits 21 (hex) into A1 and the low six bits 03 into
    // 83.
    auto encode8 = [](uint32_t cp) {
        std::string s;
        if (cp < 0x80) s += char(cp);
        else if (cp < 0x800) {
            // The shift binds tighter than the bitwise or, so this is 0xC0 | (cp >> 6).
            s += char(0xC0 | cp >> 6);
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | cp >> 12);
            s += char(0x80 | (cp >> 6 & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            // U+1F351 comes out as F0 9F 8D 91: the top three bits are 0, then 1F, 0D and 11 (hex)
            // each go into a continuation byte.
            s += char(0xF0 | cp >> 18);
            s += char(0x80 | (cp >> 12 & 0x3F));
            s += char(0x80 | (cp >> 6 & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
        return s;
    };
    // Five failures end the loop; a broken decoder would otherwise report over a million code
    // points.
    int failures = 0;
    for (uint32_t cp = 0; cp <= 0x10FFFF && failures < 5; ++cp) {
        // Surrogates are not scalar values, and their three-byte form is malformed: the
        // encoded_surrogate row expects replacements for it.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::u16string u = utf8ToUtf16(encode8(cp));
        uint32_t back = 0;
        // One unit counts only when it is no surrogate, two only as high then low. D83C DF51 gives
        // 0x10000 + (0x3C << 10) + 0x351 = 0x1F351. Every other shape becomes 0xFFFFFFFF, which
        // lies above the loop's range and so can never equal cp.
        if (u.size() == 1 && (u[0] < 0xD800 || u[0] > 0xDFFF)) back = u[0];
        else if (u.size() == 2 && u[0] >= 0xD800 && u[0] < 0xDC00 && u[1] >= 0xDC00 && u[1] < 0xE000)
            back = 0x10000 + ((uint32_t(u[0]) - 0xD800) << 10) + (uint32_t(u[1]) - 0xDC00);
        else back = 0xFFFFFFFF;
        if (back != cp) {
            ++failures;
            ADD_FAILURE() << "U+" << std::hex << cp;
        }
    }
}

// Directories and other strings from Java: pairs join, lone surrogates don't pass.
TEST(Utf16ToUtf8, JoinsPairsAndReplacesLoneSurrogates) {
    EXPECT_EQ(utf16ToUtf8(u"/data/user/0/com.tarnvex.fuwarika/files"), "/data/user/0/com.tarnvex.fuwarika/files");
    EXPECT_EQ(utf16ToUtf8(u"桃𠮷🍑"), "桃𠮷🍑");
    // The count keeps the NUL and what follows it on both sides of the comparison.
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
    // The unit after the lone surrogate must survive: a converter that took it for the second half
    // would lose the x.
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");               // high surrogate alone
    EXPECT_EQ(utf16ToUtf8(std::u16string{u'x', 0xDC00}), "x\xEF\xBF\xBD");               // low surrogate alone
    // Halves in the wrong order do not join, so each one is replaced by its own three bytes.
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xDC00, 0xD800}), "\xEF\xBF\xBD\xEF\xBF\xBD");  // reversed pair
    // Both converters in a row must give the bytes back. The strings cover empty input, a line
    // break, full-width characters and the four-byte form of U+10FFFF.
    for (const char* s : {"", "Start", "成長率100.00%　価格200円の桃が出来たよ!\n#ふわりか！", "\xF4\x8F\xBF\xBF"}) {
        EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(s)), s);
    }
}

// One row of the table. The args and result are compared only when valid is true, so the refused
// rows leave them as {}.
struct SignatureCase {
    const char* signature;
    bool valid;
    std::vector<JniArg> args;
    JniReturn result;
};

TEST(JniSignatureParse, AcceptsTheHostSignaturesAndNothingElse) {
    const SignatureCase cases[] = {
        {"()V", true, {}, JniReturn::Void},
        {"()Z", true, {}, JniReturn::Boolean},
        {"(Ljava/lang/String;)V", true, {JniArg::String}, JniReturn::Void},
        {"(Ljava/lang/String;I)V", true, {JniArg::String, JniArg::Int}, JniReturn::Void},
        {"(ILjava/lang/String;)V", true, {JniArg::Int, JniArg::String}, JniReturn::Void},
        {"(Ljava/lang/String;Ljava/lang/String;)V", true, {JniArg::String, JniArg::String}, JniReturn::Void},
        {"(ZI)Z", true, {JniArg::Boolean, JniArg::Int}, JniReturn::Boolean},
        {"", false, {}, {}},
        {"V", false, {}, {}},
        {"()", false, {}, {}},
        {"()I", false, {}, {}},  // int results are not spoken
        {"(J)V", false, {}, {}},
        {"(Ljava/lang/Object;)V", false, {}, {}},
        {"(Ljava/lang/String)V", false, {}, {}},  // missing ';'
        {"(I)VV", false, {}, {}},
        {"(I", false, {}, {}},
    };
    // All rows share one test, so the trace puts the signature into a failure's message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature);
        const auto parsed = parseJniSignature(c.signature);
        // A wrong verdict ends the whole test here, and the rows after it are not tried.
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (!parsed) continue;
        EXPECT_EQ(parsed->args, c.args);
        EXPECT_EQ(parsed->result, c.result);
    }
}

TEST(JniSignatureArguments, MismatchesAreNamed) {
    // Dereferenced without a check, which relies on the table above expecting this signature to
    // parse.
    const JniSignature postHighScore = *parseJniSignature("(ILjava/lang/String;)V");
    EXPECT_EQ(argumentMismatch(postHighScore, {BridgeArg{int32_t{5}}, BridgeArg{std::string("b")}}), "");
    // Only the telling part of the message is matched, so the words around it may change.
    EXPECT_NE(argumentMismatch(postHighScore, {BridgeArg{int32_t{5}}}).find("expects 2"), std::string::npos);
    // Swapped arguments have the right count but the wrong types. The message numbers arguments
    // from 1 and names the first that does not fit.
    EXPECT_NE(argumentMismatch(postHighScore, {BridgeArg{std::string("b")}, BridgeArg{int32_t{5}}})
                  .find("argument 1 should be int, got String"),
              std::string::npos);
    // A bool is not an int even though C++ would convert it.
    EXPECT_NE(argumentMismatch(postHighScore, {BridgeArg{true}, BridgeArg{std::string("b")}}), "");
}

}  // namespace
