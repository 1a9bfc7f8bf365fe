/*
 * Parses one JSON text into a Value tree by recursive descent over a string_view, with the cursor
 * at_ as the only state that moves. document skips a UTF-8 byte order mark, refuses UTF-16 ones,
 * reads one value and allows nothing but whitespace after it. value picks object, array, string,
 * number or a keyword from the first character and passes depth down so nesting is bounded. Every
 * error goes through fail, which turns at_ into a line and column, so steps that reject a token
 * first move at_ back to where it began.
 */
#include "teamfile/exchange/json_reader.h"

#include <tuple>
#include <unordered_set>

#include "teamfile/format/escaped_text.h"

namespace teamfile::json {

namespace {

// Deeper than any team needs; deep enough input would otherwise exhaust the stack.
constexpr int kDeepest = 64;

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    Value document() {
        if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
        if (text_.starts_with("\xFF\xFE") || text_.starts_with("\xFE\xFF")) {
            fail("the text is UTF-16; it is read as UTF-8");
        }
        Value v = value(0);
        space();
        if (at_ < text_.size()) fail("nothing may follow the value");
        return v;
    }

  private:
    // Lines and columns count from 1, and only bytes that do not start with the bits 10 advance
    // the column, so a character of several UTF-8 bytes counts once: "é" (C3 A9) moves the column
    // by one.
    [[noreturn]] void fail(const std::string& what) const {
        int line = 1, column = 1;
        for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) {
            const auto c = static_cast<unsigned char>(text_[i]);
            if (c == '\n') {
                ++line;
                column = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++column;
            }
        }
        throw ParseError("line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": " + what);
    }

    bool atEnd() const { return at_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[at_]; }

    void space() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
            ++at_;
        }
    }

    void expect(char c, const char* what) {
        space();
        if (peek() != c) fail(what);
        ++at_;
    }

    Value value(int depth) {
        space();
        if (atEnd()) fail("a value is needed, and the text ends");
        // The bound holds for scalars as well as containers. 64 nested empty arrays parse, since
        // the innermost sits at depth 63, but 65 fail, and so does any value inside the 64th
        // array.
        if (depth >= kDeepest) fail("values are nested too deeply");
        const char c = peek();
        if (c == '{') return object(depth);
        if (c == '[') return array(depth);
        if (c == '"') {
            Value v;
            v.kind = Value::Kind::String;
            v.text = string();
            return v;
        }
        if (c == '-' || (c >= '0' && c <= '9')) return number();
        // Only the prefix is matched, so "trueX" reads as true and the X is refused by whatever
        // reads next, for example as nothing may follow the value.
        for (const auto& [word, kind, boolean] : {std::tuple{"true", Value::Kind::Boolean, true},
                                                  std::tuple{"false", Value::Kind::Boolean, false},
                                                  std::tuple{"null", Value::Kind::Null, false}}) {
            if (text_.substr(at_).starts_with(word)) {
                at_ += std::string_view(word).size();
                Value v;
                v.kind = kind;
                v.boolean = boolean;
                return v;
            }
        }
        fail("a value is needed here");
    }

    Value object(int depth) {
        Value v;
        v.kind = Value::Kind::Object;
        // Each key looked up once, not compared with every key before it: an object of a
        // megabyte would otherwise take seconds.
        std::unordered_set<std::string> seen;
        ++at_;
        space();
        // An empty object returns at once. After a ',' the loop demands a key, so a '}' there is
        // refused.
        if (peek() == '}') {
            ++at_;
            return v;
        }
        for (;;) {
            space();
            if (peek() != '"') fail("a key in double quotes is needed");
            const std::size_t keyAt = at_;
            std::string key = string();
            if (!seen.insert(key).second) {
                // The cursor goes back to the key's opening quote, so the message points at the
                // repeated key rather than past it.
                at_ = keyAt;
                fail("the key \"" + teamfile::escapedText(key) + "\" is given twice");
            }
            expect(':', "a ':' is needed after the key");
            v.items.push_back(value(depth + 1));
            // keys and items stay parallel: the key at index i names items[i], in the order the
            // text gives them.
            v.keys.push_back(std::move(key));
            space();
            if (peek() == '}') {
                ++at_;
                return v;
            }
            expect(',', "a ',' or '}' is needed after a member");
        }
    }

    Value array(int depth) {
        Value v;
        v.kind = Value::Kind::Array;
        ++at_;
        space();
        if (peek() == ']') {
            ++at_;
            return v;
        }
        for (;;) {
            v.items.push_back(value(depth + 1));
            space();
            if (peek() == ']') {
                ++at_;
                return v;
            }
            expect(',', "a ',' or ']' is needed after a value");
        }
    }

    bool digit() const { return !atEnd() && peek() >= '0' && peek() <= '9'; }

    void digits(const char* what) {
        if (!digit()) fail(what);
        while (digit()) ++at_;
    }

    Value number() {
        const std::size_t start = at_;
        if (peek() == '-') ++at_;
        // A lone 0 may start the integer part but no digit may follow it, so "01" fails while
        // "0.5" and "-0" pass.
        if (peek() == '0') {
            ++at_;
            if (digit()) fail("a number does not start with 0");
        } else {
            digits("a digit is needed");
        }
        if (peek() == '.') {
            ++at_;
            digits("a digit is needed after the decimal point");
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-') ++at_;
            digits("a digit is needed in the exponent");
        }
        Value v;
        v.kind = Value::Kind::Number;
        // The number keeps its exact spelling, such as "-1.5e+3", and conversion and range are
        // left to the caller.
        v.text = std::string(text_.substr(start, at_ - start));
        return v;
    }

    unsigned hex4() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            // At the end peek gives '\0', which is no hex digit, so a cut-off escape fails here
            // too; four digits keep value at most 0xFFFF.
            if (d < 0) fail("\\u needs four hexadecimal digits");
            value = value * 16 + static_cast<unsigned>(d);
            ++at_;
        }
        return value;
    }

    static void appendUtf8(std::string& s, unsigned cp) {
        // Encodes a code point as one to four UTF-8 bytes; 0xE9, for example, becomes C3 A9
        // through 0xC0|(0xE9>>6) and 0x80|(0xE9&0x3F).
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // The code point after a backslash and 'u', a surrogate pair taken as one.
    unsigned escapedCodePoint() {
        // start points at the backslash, so every failure below reports the escape where it
        // begins.
        const std::size_t start = at_ - 2;
        const unsigned first = hex4();
        if (first >= 0xDC00 && first <= 0xDFFF) {
            at_ = start;
            fail("a low surrogate must follow a high one");
        }
        if (first < 0xD800 || first > 0xDBFF) return first;
        if (!text_.substr(at_).starts_with("\\u")) {
            at_ = start;
            fail("a high surrogate must be followed by a \\u low surrogate");
        }
        at_ += 2;
        const unsigned second = hex4();
        if (second < 0xDC00 || second > 0xDFFF) {
            at_ = start;
            fail("a high surrogate must be followed by a \\u low surrogate");
        }
        // Ten bits come from each half: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }

    // One UTF-8 character as it stands in the text, checked: no overlong form, no
    // surrogate, nothing past U+10FFFF.
    void rawCharacter(std::string& s) {
        const auto lead = static_cast<unsigned char>(peek());
        int more = 0;
        unsigned cp = 0, least = 0;
        // Lead bytes C0 and C1 could only start overlong two-byte forms, and bytes above F4 only
        // code points past U+10FFFF, so they are refused here, as are stray continuation bytes 80
        // to BF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1, cp = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2, cp = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3, cp = lead & 0x07, least = 0x10000;
        } else {
            fail("the text is not UTF-8 here");
        }
        for (int i = 1; i <= more; ++i) {
            const std::size_t next = at_ + static_cast<std::size_t>(i);
            // Each continuation byte is checked before it is used, so a character cut off by the
            // end of the text fails, with at_ still on the lead byte.
            if (next >= text_.size() || (static_cast<unsigned char>(text_[next]) & 0xC0) != 0x80) {
                fail("the text is not UTF-8 here");
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text_[next]) & 0x3F);
        }
        // least catches the overlong three- and four-byte forms; E0 80 80, for example, decodes to
        // 0 and is refused.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            fail("the text is not UTF-8 here");
        }
        // The bytes are copied as written, not re-encoded, since the checks above proved them well
        // formed.
        s.append(text_.substr(at_, static_cast<std::size_t>(more) + 1));
        at_ += static_cast<std::size_t>(more) + 1;
    }

    std::string string() {
        ++at_;  // the opening quote
        std::string s;
        for (;;) {
            if (atEnd()) fail("the string has no closing quote");
            const auto c = static_cast<unsigned char>(peek());
            if (c == '"') {
                ++at_;
                return s;
            }
            // Raw bytes below 0x20, tab and newline included, stop the parse with an error; they
            // must be written as escapes.
            if (c < 0x20) fail("a control character must be written as an escape");
            if (c >= 0x80) {
                rawCharacter(s);
                continue;
            }
            ++at_;
            if (c != '\\') {
                s += static_cast<char>(c);
                continue;
            }
            if (atEnd()) fail("the string has no closing quote");
            switch (text_[at_++]) {
                case '"':
                    s += '"';
                    break;
                case '\\':
                    s += '\\';
                    break;
                case '/':
                    s += '/';
                    break;
                case 'b':
                    s += '\b';
                    break;
                case 'f':
                    s += '\f';
                    break;
                case 'n':
                    s += '\n';
                    break;
                case 'r':
                    s += '\r';
                    break;
                case 't':
                    s += '\t';
                    break;
                case 'u':
                    appendUtf8(s, escapedCodePoint());
                    break;
                default:
                    // Moves back over the backslash and the unknown letter, so the message points
                    // at the start of the escape.
                    at_ -= 2;
                    fail("no such escape");
            }
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

// Each call gets its own Reader, so parses share no state.
Value parse(std::string_view text) {
    return Reader(text).document();
}

std::string kindName(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Boolean:
            return "true or false";
        case Value::Kind::Number:
            return "a number";
        case Value::Kind::String:
            return "a string";
        case Value::Kind::Array:
            return "an array";
        case Value::Kind::Object:
            return "an object";
    }
    return "a value";
}

}  // namespace teamfile::json
