/*
 * Builds a tree of elements in one forward pass over the text. document() hands each '<' to
 * markup() and everything else to characters(), and all of them advance the shared position i_.
 * Elements still being read wait on the stack open_; a finished one moves into its parent's
 * children, or into root_ when no parent is open. The first failure records its reason, stops the
 * loop and makes the result null.
 */
#include "engine/render/XmlTree.h"

#include <cstdint>

#include "engine/render/Utf8.h"

namespace engine::render {

// The pointer leads into `children`, so it holds only while that vector is left unchanged.
const XmlElement* XmlElement::child(std::string_view wanted) const {
    for (const XmlElement& c : children) {
        if (c.name == wanted) return &c;
    }
    return nullptr;
}

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes from 0x80 up all count, so names with multi-byte UTF-8 characters pass whole without being
// decoded. The cast matters where char is signed and such bytes would be negative.
bool isNameChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == ':' ||
           u == '-' || u == '.' || u >= 0x80;
}

// "&...;" at the start of `ref` (without the '&'), decoded onto `out`.
bool decodeEntity(std::string_view ref, std::string& out) {
    if (ref == "lt") out += '<';
    else if (ref == "gt") out += '>';
    else if (ref == "amp") out += '&';
    else if (ref == "quot") out += '"';
    else if (ref == "apos") out += '\'';
    else if (ref.size() >= 2 && ref[0] == '#') {
        // "#x41" and "#65" both give 65, 'A'; only a lower-case x marks hexadecimal.
        bool hex = ref[1] == 'x';
        std::string_view digits = ref.substr(hex ? 2 : 1);
        if (digits.empty()) return false;
        uint32_t cp = 0;
        for (char c : digits) {
            int d = c >= '0' && c <= '9'          ? c - '0'
                    : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
            if (d < 0) return false;
            cp = cp * (hex ? 16 : 10) + uint32_t(d);
            // Tested after each digit, so cp is at most 0x10FFFF before the next multiplication
            // and cannot overflow 32 bits however long the number is.
            if (cp > 0x10FFFF) return false;
        }
        // encodeUtf8 does not check its argument, so zero and surrogates are stopped here.
        if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out += encodeUtf8(cp);
    } else {
        return false;
    }
    return true;
}

// Serves one document: it keeps a view of the text and a reference to the error string, which must
// both outlive it, and document() moves the root out.
class Reader {
public:
    Reader(std::string_view text, std::string& error) : s_(text), error_(error) {}

    std::optional<XmlElement> document() {
        // Both branches consume at least one byte or fail, so the loop ends.
        while (i_ < s_.size() && !failed_) {
            if (s_[i_] == '<') markup();
            else characters();
        }
        if (failed_) return std::nullopt;
        // Tested before the root, because an unclosed outermost element also leaves root_ empty;
        // the message names the innermost open one.
        if (!open_.empty()) return fail("element <" + open_.back().name + "> is not closed");
        if (!root_) return fail("no root element");
        return std::move(root_);
    }

private:
    bool startsWith(std::string_view p) const { return s_.substr(i_, p.size()) == p; }

    // Keeps only the first reason. The byte reported is i_ at the time of the call, so callers
    // place i_ before failing.
    std::nullopt_t fail(const std::string& why) {
        if (!failed_) error_ = why + " (at byte " + std::to_string(i_) + ")";
        failed_ = true;
        return std::nullopt;
    }

    // Moves past `end`, which must come before the input runs out.
    bool skipPast(std::string_view end, const char* what) {
        size_t at = s_.find(end, i_);
        // The comma runs fail() for its effect and returns false; attribute() does the same.
        if (at == std::string_view::npos) return fail(std::string("unclosed ") + what), false;
        i_ = at + end.size();
        return true;
    }

    void skipSpace() {
        while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
    }

    std::string_view name() {
        size_t start = i_;
        while (i_ < s_.size() && isNameChar(s_[i_])) ++i_;
        return s_.substr(start, i_ - start);
    }

    void markup() {
        if (startsWith("<!--")) {
            skipPast("-->", "comment");
        } else if (startsWith("<![CDATA[")) {
            i_ += 9;
            size_t start = i_;
            if (!skipPast("]]>", "CDATA section")) return;
            if (open_.empty()) return void(fail("CDATA outside the root element"));
            // i_ is already past "]]>", hence the 3: for "<![CDATA[a&b]]>" at byte 0, start is 9
            // and i_ is 15, leaving 3 bytes. They are appended as they stand, with no entity
            // decoded.
            open_.back().text.append(s_.substr(start, i_ - 3 - start));
        } else if (startsWith("<?")) {
            skipPast("?>", "processing instruction");
        } else if (startsWith("<!DOCTYPE")) {
            if (root_ || !open_.empty()) return void(fail("DOCTYPE inside the document"));
            doctype();
        } else if (startsWith("</")) {
            endTag();
        } else {
            // Other declarations, such as "<!ELEMENT", land here too and fail for want of a name.
            startTag();
        }
    }

    void doctype() {
        // A '>' inside the square brackets ends an inner declaration, not the DOCTYPE, so only one
        // outside them counts.
        int brackets = 0;
        for (; i_ < s_.size(); ++i_) {
            char c = s_[i_];
            if (c == '[') ++brackets;
            else if (c == ']') --brackets;
            else if (c == '>' && brackets <= 0) {
                ++i_;
                return;
            }
        }
        fail("unclosed DOCTYPE");
    }

    void startTag() {
        ++i_;
        std::string_view tag = name();
        if (tag.empty()) return void(fail("a tag without a name"));
        // root_ is set only once the outermost element has closed, so any tag after that would be
        // a second root.
        if (root_) return void(fail("a second root element <" + std::string(tag) + ">"));
        // With 64 elements open the next is refused, even a self-closing one. The bound also
        // limits the recursion when the nested vectors are destroyed.
        if (open_.size() >= size_t(kXmlMaxDepth)) return void(fail("elements nested too deeply"));
        XmlElement element;
        element.name = std::string(tag);
        for (;;) {
            skipSpace();
            if (i_ >= s_.size()) return void(fail("unclosed tag <" + element.name + ">"));
            if (s_[i_] == '>') {
                ++i_;
                open_.push_back(std::move(element));
                return;
            }
            if (startsWith("/>")) {
                i_ += 2;
                // A self-closing element never goes on open_, so it expects no end tag.
                close(std::move(element));
                return;
            }
            if (!attribute()) return;
        }
    }

    bool attribute() {
        if (name().empty()) return fail("a bad character in a tag"), false;
        skipSpace();
        if (i_ >= s_.size() || s_[i_] != '=') return fail("an attribute without a value"), false;
        ++i_;
        skipSpace();
        if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\''))
            return fail("an attribute value without quotes"), false;
        // The value runs to the same kind of quote that opened it, so the other kind may appear
        // inside. Entities in it are not decoded, as the value is dropped.
        char quote = s_[i_++];
        return skipPast(std::string_view(&quote, 1), "attribute value");
    }

    void endTag() {
        i_ += 2;
        std::string_view tag = name();
        skipSpace();
        if (i_ >= s_.size() || s_[i_] != '>') return void(fail("a broken end tag"));
        ++i_;
        if (open_.empty() || open_.back().name != tag)
            return void(fail("end tag </" + std::string(tag) + "> does not match"));
        // Taken off the stack before close(), which must find the parent at the back, not the
        // element itself.
        XmlElement done = std::move(open_.back());
        open_.pop_back();
        close(std::move(done));
    }

    void close(XmlElement&& element) {
        if (open_.empty()) root_ = std::move(element);
        else open_.back().children.push_back(std::move(element));
    }

    // Reads up to the next '<' or the end of the input. Outside the root only white space may
    // stand, and there even a character reference is refused.
    void characters() {
        size_t end = s_.find('<', i_);
        if (end == std::string_view::npos) end = s_.size();
        std::string_view run = s_.substr(i_, end - i_);
        if (open_.empty()) {
            for (char c : run) {
                if (!isSpace(c)) return void(fail("text outside the root element"));
            }
            i_ = end;
            return;
        }
        std::string& text = open_.back().text;
        for (size_t k = 0; k < run.size(); ++k) {
            if (run[k] != '&') {
                text += run[k];
                continue;
            }
            // A bare '&' fails either way: no ';' follows in this run, or the text up to it is no
            // known entity.
            size_t semi = run.find(';', k);
            if (semi == std::string_view::npos || !decodeEntity(run.substr(k + 1, semi - k - 1), text)) {
                // i_ still marks the start of the run, so adding k makes the error point at the
                // '&'.
                i_ += k;
                return void(fail("a bad character reference"));
            }
            // The loop's own step then moves past the ';'.
            k = semi;
        }
        i_ = end;
    }

    std::string_view s_;
    std::string& error_;
    size_t i_ = 0;
    bool failed_ = false;
    // Outermost first; the back is the element whose text and children are being read.
    std::vector<XmlElement> open_;
    std::optional<XmlElement> root_;
};

}  // namespace

std::optional<XmlElement> parseXml(std::string_view text, std::string& error) { return Reader(text, error).document(); }

}  // namespace engine::render
