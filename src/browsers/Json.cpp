/*
 * Parses a JSON text into a TJsonValue tree through a recursive reader that walks the bytes once
 * with a single position. ParseJson builds a TReader over the text and limits; Document skips a
 * leading UTF-8 byte order mark and calls Value, which dispatches on the first byte to Object,
 * Array, String, Word or Number, each advancing the same position. The byte size, the total number
 * of values and the nesting depth are all capped by TJsonLimits. On any failure the first error
 * and its byte offset are kept, and the caller's value is reset to an empty TJsonValue.
 */
#include "browsers/Json.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace browsers {

// Searches from the last member backwards, so with a duplicate name such as {"a":1,"a":2} the
// later value 2 is returned; anything not an object gives null.
const TJsonValue* TJsonValue::Find(std::string_view name) const {
    if (Type != TType::Object) return nullptr;
    for (auto it = Members.rbegin(); it != Members.rend(); ++it)
        if (it->first == name) return &it->second;
    return nullptr;
}

namespace {

// Holds the only mutable state (position, value count, first error), so one reader parses one
// document once.
class TReader {
public:
    TReader(std::string_view text, const TJsonLimits& limits) : text_(text), limits_(limits) {}

    bool Document(TJsonValue& value) {
        if (text_.size() > limits_.MaxBytes) return Fail("le fichier dépasse la taille permise");
        // A byte order mark is skipped; the size limit is checked before, on the whole text with
        // its mark.
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
        Blanks();
        if (!Value(value, 0)) return false;
        Blanks();
        if (pos_ != text_.size()) return Fail("du texte suit la valeur");
        return true;
    }

    std::string Error() const {
        return "à l'octet " + std::to_string(errorAt_) + "\xA0: " + error_;
    }

private:
    // Only the first failure is recorded, with the position it happened at; later calls on the way
    // back up keep it.
    bool Fail(const char* why) {
        if (error_.empty()) {
            error_ = why;
            errorAt_ = pos_;
        }
        return false;
    }

    bool AtEnd() const { return pos_ >= text_.size(); }
    // Gives NUL at the end, so every caller's test for a punctuation byte fails cleanly instead of
    // reading past the text.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    void Blanks() {
        while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' ||
                            text_[pos_] == '\r'))
            ++pos_;
    }

    bool Word(std::string_view word) {
        if (text_.compare(pos_, word.size(), word) != 0) return Fail("valeur inconnue");
        pos_ += word.size();
        return true;
    }

    // Every value, nested or not, counts against MaxValues; depth grows only on entering an object
    // or array.
    bool Value(TJsonValue& v, int depth) {
        if (++values_ > limits_.MaxValues) return Fail("trop de valeurs");
        if (AtEnd()) return Fail("le texte finit avant la valeur");
        switch (Peek()) {
        case '{': return Object(v, depth + 1);
        case '[': return Array(v, depth + 1);
        case '"': v.Type = TJsonValue::TType::String; return String(v.String);
        case 't': v.Type = TJsonValue::TType::Bool; v.Bool = true; return Word("true");
        case 'f': v.Type = TJsonValue::TType::Bool; v.Bool = false; return Word("false");
        case 'n': v.Type = TJsonValue::TType::Null; return Word("null");
        // Any other first byte is tried as a number, which reports "valeur inconnue" if it is not
        // a digit or minus sign.
        default: v.Type = TJsonValue::TType::Number; return Number(v.Number);
        }
    }

    // Depth is that of this object: with MaxDepth 2, {"a":{"b":{}}} is 1, 2 and then 3 at the
    // innermost, which fails.
    bool Object(TJsonValue& v, int depth) {
        if (depth > limits_.MaxDepth) return Fail("trop de niveaux imbriqués");
        v.Type = TJsonValue::TType::Object;
        ++pos_;
        Blanks();
        if (Peek() == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            Blanks();
            if (Peek() != '"') return Fail("un nom entre guillemets est attendu");
            std::string name;
            if (!String(name)) return false;
            Blanks();
            if (Peek() != ':') return Fail("il manque les deux-points après un nom");
            ++pos_;
            Blanks();
            // The member is added before its value is read, so a failure leaves a partial tree;
            // ParseJson clears it.
            v.Members.emplace_back(std::move(name), TJsonValue());
            if (!Value(v.Members.back().second, depth)) return false;
            Blanks();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            if (Peek() == '}') {
                ++pos_;
                return true;
            }
            return Fail("il manque une virgule ou une accolade fermante");
        }
    }

    // Mirrors Object, with items instead of named members, and the same depth rule and
    // partial-tree behaviour.
    bool Array(TJsonValue& v, int depth) {
        if (depth > limits_.MaxDepth) return Fail("trop de niveaux imbriqués");
        v.Type = TJsonValue::TType::Array;
        ++pos_;
        Blanks();
        if (Peek() == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            Blanks();
            v.Items.emplace_back();
            if (!Value(v.Items.back(), depth)) return false;
            Blanks();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            if (Peek() == ']') {
                ++pos_;
                return true;
            }
            return Fail("il manque une virgule ou un crochet fermant");
        }
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // A single leading 0 ends the integer part, so "01" stops after the 0 and the following 1 is
    // then rejected by the caller as text where none may be.
    bool Number(double& out) {
        const size_t start = pos_;
        if (Peek() == '-') ++pos_;
        if (Peek() == '0') {
            ++pos_;
        } else if (IsDigit(Peek())) {
            while (IsDigit(Peek())) ++pos_;
        } else {
            return Fail("valeur inconnue");
        }
        if (Peek() == '.') {
            ++pos_;
            if (!IsDigit(Peek())) return Fail("un chiffre est attendu");
            while (IsDigit(Peek())) ++pos_;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            if (Peek() == '+' || Peek() == '-') ++pos_;
            if (!IsDigit(Peek())) return Fail("un chiffre est attendu");
            while (IsDigit(Peek())) ++pos_;
        }
        // The grammar above is checked: strtod reads exactly those bytes
        // (copied, since the text need not end with a NUL).
        const std::string digits(text_.substr(start, pos_ - start));
        out = std::strtod(digits.c_str(), nullptr);
        // A value such as 1e400 overflows to infinity; the position goes back to the number's
        // first byte so the error points there.
        if (!std::isfinite(out)) {
            pos_ = start;
            return Fail("nombre trop grand");
        }
        return true;
    }

    // Encodes one code point as UTF-8: for example 0xE9 gives 0xC3 then 0xA9 (0xC0|3, 0x80|0x29).
    static void Append(std::string& s, unsigned long cp) {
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

    bool Hex4(unsigned long& out) {
        // On a bad digit the position is not moved, so the error offset is that of the first of
        // the four digits.
        if (text_.size() - pos_ < 4) return Fail("un échappement \\u demande quatre chiffres hexadécimaux");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_ + i];
            out <<= 4;
            if (c >= '0' && c <= '9') out |= c - '0';
            else if (c >= 'a' && c <= 'f') out |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') out |= c - 'A' + 10;
            else return Fail("un échappement \\u demande quatre chiffres hexadécimaux");
        }
        pos_ += 4;
        return true;
    }

    // One character of UTF-8 as the standard allows it: the shortest form,
    // no surrogate, nothing past U+10FFFF.
    bool Utf8Char(std::string& s) {
        // Lead bytes 0xC0, 0xC1 and above 0xF4 are refused outright; the minimum per length
        // catches overlong three- and four-byte forms.
        const unsigned char lead = static_cast<unsigned char>(text_[pos_]);
        int more;
        unsigned long cp, min;
        if (lead >= 0xC2 && lead <= 0xDF) { more = 1; cp = lead & 0x1F; min = 0x80; }
        else if (lead >= 0xE0 && lead <= 0xEF) { more = 2; cp = lead & 0x0F; min = 0x800; }
        else if (lead >= 0xF0 && lead <= 0xF4) { more = 3; cp = lead & 0x07; min = 0x10000; }
        else return Fail("ce n'est pas du texte UTF-8");
        // The lead and its `more` continuation bytes must all lie in the text, that is at least
        // more + 1 bytes remaining.
        if (text_.size() - pos_ <= static_cast<size_t>(more)) return Fail("ce n'est pas du texte UTF-8");
        for (int i = 1; i <= more; ++i) {
            const unsigned char c = static_cast<unsigned char>(text_[pos_ + i]);
            if ((c & 0xC0) != 0x80) return Fail("ce n'est pas du texte UTF-8");
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return Fail("ce n'est pas du texte UTF-8");
        // The bytes are valid, so they are copied as they stand rather than re-encoded.
        s.append(text_.data() + pos_, more + 1);
        pos_ += more + 1;
        return true;
    }

    bool String(std::string& s) {
        ++pos_;  // the opening quote
        for (;;) {
            if (AtEnd()) return Fail("la chaîne n'est pas fermée");
            const unsigned char c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            // Raw bytes below 0x20, tab and newline included, must be escaped inside a string.
            if (c < 0x20) return Fail("caractère de contrôle dans une chaîne");
            if (c >= 0x80) {
                if (!Utf8Char(s)) return false;
                continue;
            }
            if (c != '\\') {
                s += static_cast<char>(c);
                ++pos_;
                continue;
            }
            ++pos_;
            if (AtEnd()) return Fail("la chaîne n'est pas fermée");
            const char e = text_[pos_++];
            switch (e) {
            case '"': s += '"'; break;
            case '\\': s += '\\'; break;
            case '/': s += '/'; break;
            case 'b': s += '\b'; break;
            case 'f': s += '\f'; break;
            case 'n': s += '\n'; break;
            case 'r': s += '\r'; break;
            case 't': s += '\t'; break;
            case 'u': {
                unsigned long cp;
                if (!Hex4(cp)) return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("demi-caractère (surrogate) isolé");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned long low;
                    if (text_.compare(pos_, 2, "\\u") != 0)
                        return Fail("demi-caractère (surrogate) isolé");
                    pos_ += 2;
                    if (!Hex4(low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) return Fail("demi-caractère (surrogate) isolé");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                Append(s, cp);
                break;
            }
            // Steps back so the error offset points at the unknown escape letter, not past it.
            default: --pos_; return Fail("échappement inconnu");
            }
        }
    }

    std::string_view text_;
    // A reference: the limits must outlive the reader, which ParseJson ensures by keeping both in
    // one call.
    const TJsonLimits& limits_;
    size_t pos_ = 0;
    size_t values_ = 0;
    std::string error_;
    size_t errorAt_ = 0;
};

}  // namespace

// Returns true with the whole tree, or false with `value` empty and, when `error` is given, a
// French message with the byte offset.
bool ParseJson(std::string_view text, TJsonValue& value, std::string* error,
               const TJsonLimits& limits) {
    value = TJsonValue();
    TReader reader(text, limits);
    try {
        if (reader.Document(value)) return true;
        if (error) *error = reader.Error();
    } catch (const std::bad_alloc&) {
        if (error) *error = "mémoire insuffisante";
    }
    value = TJsonValue();
    return false;
}

}  // namespace browsers
