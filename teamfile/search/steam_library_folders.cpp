#include "teamfile/search/steam_library_folders.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "teamfile/text/letter_case.h"

namespace teamfile {

namespace {

// One word of the text: a string (quoted or bare), or a brace.
struct Token {
    enum Kind { kString, kOpen, kClose } kind;
    std::string text;
};

class Tokens {
  public:
    explicit Tokens(std::string_view text) : text_(text) {}

    // The next key, value or brace; nothing at the end of the text.
    std::optional<Token> next() {
        for (;;) {
            skipSpaceAndComments();
            if (at_ >= text_.size()) return std::nullopt;
            const char c = text_[at_];
            if (c == '[') {
                // A condition such as [$WIN32] after a value: not a word of the data.
                const auto end = text_.find(']', at_);
                at_ = end == std::string_view::npos ? text_.size() : end + 1;
                continue;
            }
            if (c == '{' || c == '}') {
                ++at_;
                return Token{c == '{' ? Token::kOpen : Token::kClose, {}};
            }
            return Token{Token::kString, c == '"' ? quoted() : bare()};
        }
    }

  private:
    void skipSpaceAndComments() {
        while (at_ < text_.size()) {
            if (std::isspace(static_cast<unsigned char>(text_[at_]))) {
                ++at_;
            } else if (text_.substr(at_, 2) == "//") {
                const auto end = text_.find('\n', at_);
                at_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else {
                return;
            }
        }
    }

    // From the opening quote to the closing one, or to the end of an unfinished text.
    std::string quoted() {
        std::string value;
        for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
            const char c = text_[at_];
            const char after = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
            if (c == '\\' && (after == '\\' || after == '"')) {
                value += after;
                ++at_;
            } else if (c == '\\' && (after == 'n' || after == 't')) {
                value += after == 'n' ? '\n' : '\t';
                ++at_;
            } else {
                // A lone backslash, as in a hand-written "D:\Games", stands for itself.
                value += c;
            }
        }
        ++at_;
        return value;
    }

    std::string bare() {
        const std::size_t start = at_;
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])) &&
               text_[at_] != '"' && text_[at_] != '{' && text_[at_] != '}') {
            ++at_;
        }
        return std::string(text_.substr(start, at_ - start));
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

bool isNumber(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Each key and its value in `text`, with the depth of blocks around the key, until `take`
// says it is done (returns true).
template <typename Take>
void walkPairs(std::string_view text, Take take) {
    Tokens tokens(text);
    int depth = 0;  // blocks open around the next key
    std::optional<std::string> key;
    while (const auto token = tokens.next()) {
        if (token->kind == Token::kOpen) {
            ++depth;
            key.reset();
        } else if (token->kind == Token::kClose) {
            // A stray closing brace ends nothing that was not open.
            depth = std::max(depth - 1, 0);
            key.reset();
        } else if (!key) {
            key = token->text;
        } else {
            if (take(depth, *key, token->text)) return;
            key.reset();
        }
    }
}

}  // namespace

std::vector<std::string> steamLibraryFolders(std::string_view vdfText) {
    std::vector<std::string> folders;
    walkPairs(vdfText, [&](int depth, const std::string& key, const std::string& value) {
        const bool named = sameLettersAnyCase(key, "path") || (depth == 1 && isNumber(key));
        if (named && !value.empty()) folders.push_back(value);
        return false;
    });
    return folders;
}

std::optional<std::string> steamAppManifestName(std::string_view acfText) {
    std::optional<std::string> name;
    walkPairs(acfText, [&](int depth, const std::string& key, const std::string& value) {
        // Inner blocks (a depot's "name", a user's config) name other things.
        if (depth == 1 && sameLettersAnyCase(key, "name") && !value.empty()) name = value;
        return name.has_value();
    });
    return name;
}

}  // namespace teamfile
