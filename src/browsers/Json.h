#pragma once
// A small, strict JSON reader for the files that browsers keep as JSON
// (Chromium's "Local State", its "Bookmarks"). Strict as the standard is:
// no comments, no trailing commas, no single quotes, no leading zeros, no
// raw control characters in strings, UTF-8 text only, and every "\u"
// escape a whole character (a high surrogate followed by its low one).
// These files are written by other programs and may be damaged or made to
// harm: the reader stops at a nesting depth, a size and a count of values,
// never recurses without a bound and never reads past the text.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace browsers {

class TJsonValue {
public:
    enum class TType { Null, Bool, Number, String, Array, Object };

    TType Type = TType::Null;
    bool Bool = false;
    double Number = 0;
    std::string String;  // UTF-8
    std::vector<TJsonValue> Items;                            // an array's
    std::vector<std::pair<std::string, TJsonValue>> Members;  // an object's, in order

    bool IsObject() const { return Type == TType::Object; }
    bool IsArray() const { return Type == TType::Array; }
    bool IsString() const { return Type == TType::String; }
    // An object's member of that name (the last one when the name is there
    // more than once, as browsers read their own files); null otherwise.
    const TJsonValue* Find(std::string_view name) const;
};

struct TJsonLimits {
    size_t MaxBytes = 16 * 1024 * 1024;
    int MaxDepth = 64;           // arrays and objects inside one another
    size_t MaxValues = 1000000;  // every value counts, members and items alike
};

// Reads the whole text as one JSON value (a UTF-8 byte order mark before it
// and blanks around it allowed). False when it is not JSON or passes a
// limit: `error` then says where, in French ("à l'octet 12 : ...").
bool ParseJson(std::string_view text, TJsonValue& value, std::string* error = nullptr,
               const TJsonLimits& limits = TJsonLimits());

}  // namespace browsers
