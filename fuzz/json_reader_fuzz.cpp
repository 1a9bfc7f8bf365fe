// The JSON reader a team's object is read with, on arbitrary bytes: it reads a value or refuses with
// its place, never anything else; what it reads is well formed (strings valid UTF-8,
// numbers as the grammar writes them, keys unique, no deeper than its limit); and the
// value written back with our own JSON strings reads back the same.
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "teamfile/exchange/json_reader.h"
#include "teamfile/exchange/json_string.h"

namespace {

using teamfile::json::Value;

// Deeper than this the reader refuses.
constexpr int kDeepest = 64;

void require(bool ok) {
    if (!ok) std::abort();
}

// UTF-8 checked by its code points: shortest form, no surrogate, nothing past U+10FFFF.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t more = 0;
        unsigned cp = lead, least = 0;
        if ((lead & 0x80) == 0) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            more = 1, cp = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2, cp = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            more = 3, cp = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (s.size() - i <= more) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += more + 1;
    }
    return true;
}

bool digits(std::string_view s, std::size_t& at) {
    const std::size_t start = at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
    return at > start;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool numberAsWritten(std::string_view s) {
    std::size_t at = 0;
    if (at < s.size() && s[at] == '-') ++at;
    if (at < s.size() && s[at] == '0') {
        ++at;
    } else if (!digits(s, at)) {
        return false;
    }
    if (at < s.size() && s[at] == '.' && !digits(s, ++at)) return false;
    if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
        ++at;
        if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
        if (!digits(s, at)) return false;
    }
    return at == s.size();
}

void requireWellFormed(const Value& v, int depth) {
    require(depth < kDeepest);
    switch (v.kind) {
        case Value::Kind::Null:
        case Value::Kind::Boolean:
            require(v.text.empty() && v.items.empty() && v.keys.empty());
            break;
        case Value::Kind::Number:
            require(numberAsWritten(v.text) && v.items.empty() && v.keys.empty());
            break;
        case Value::Kind::String:
            require(validUtf8(v.text) && v.items.empty() && v.keys.empty());
            break;
        case Value::Kind::Array:
            require(v.keys.empty());
            break;
        case Value::Kind::Object: {
            require(v.keys.size() == v.items.size());
            std::unordered_set<std::string> seen;
            for (const std::string& key : v.keys)
                require(validUtf8(key) && seen.insert(key).second);
            break;
        }
    }
    for (const Value& item : v.items) requireWellFormed(item, depth + 1);
}

// The value as JSON text, strings by the companion's own writer. Two values that differ
// are never written alike.
std::string written(const Value& v) {
    if (v.kind == Value::Kind::Null) return "null";
    if (v.kind == Value::Kind::Boolean) return v.boolean ? "true" : "false";
    if (v.kind == Value::Kind::Number) return v.text;
    if (v.kind == Value::Kind::String) return teamfile::jsonString(v.text);
    const bool object = v.kind == Value::Kind::Object;
    std::string s(1, object ? '{' : '[');
    for (std::size_t i = 0; i < v.items.size(); ++i) {
        if (i > 0) s += ", ";
        if (object) s += teamfile::jsonString(v.keys[i]) + ": ";
        s += written(v.items[i]);
    }
    return s + (object ? '}' : ']');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Value value;
    try {
        value = teamfile::json::parse(text);
    } catch (const teamfile::json::ParseError& e) {
        // Said with its place: "line 2, column 7: ...".
        require(std::string_view(e.what()).starts_with("line "));
        return 0;
    }
    requireWellFormed(value, 0);
    const std::string again = written(value);
    try {
        require(written(teamfile::json::parse(again)) == again);
    } catch (const teamfile::json::ParseError&) {
        std::abort();
    }
    return 0;
}
