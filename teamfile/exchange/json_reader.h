// A small strict JSON reader for a team's object, whoever hands it over (the companion's
// `set --from`, a window's paste or import): RFC 8259 and nothing more (no comments, no
// trailing commas, no duplicate keys), UTF-8 checked, numbers kept as written so that a
// counter is checked as a typed one would be.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace teamfile::json {

struct Value {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;               // a string's UTF-8, or a number as written
    std::vector<Value> items;       // an array's values, or an object's in key order
    std::vector<std::string> keys;  // an object's keys, unique, in the order written
};

// What is wrong and where: "line 2, column 7: a ':' is needed after the key".
class ParseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The one value `text` holds, with nothing but white space around it. A UTF-8 byte order
// mark before it is passed over. Columns count characters.
Value parse(std::string_view text);

// What a value is, as a message names it: "a string", "null", ...
std::string kindName(Value::Kind kind);

}  // namespace teamfile::json
