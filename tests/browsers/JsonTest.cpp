#include "browsers/Json.h"

#include <gtest/gtest.h>

#include <string>

using browsers::ParseJson;
using browsers::TJsonLimits;
using browsers::TJsonValue;

namespace {

// The value written back in one compact form: what was read, member by
// member, byte by byte.
std::string Dump(const TJsonValue& v) {
    switch (v.Type) {
    case TJsonValue::TType::Null: return "null";
    case TJsonValue::TType::Bool: return v.Bool ? "true" : "false";
    case TJsonValue::TType::Number: {
        char buf[64];
        snprintf(buf, sizeof buf, "%.17g", v.Number);
        return buf;
    }
    case TJsonValue::TType::String: {
        std::string out = "\"";
        for (unsigned char c : v.String) {
            if (c < 0x20 || c == '"' || c == '\\') {
                char buf[8];
                snprintf(buf, sizeof buf, "<%02X>", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
        return out + "\"";
    }
    case TJsonValue::TType::Array: {
        std::string out = "[";
        for (size_t i = 0; i < v.Items.size(); ++i) out += (i ? "," : "") + Dump(v.Items[i]);
        return out + "]";
    }
    case TJsonValue::TType::Object: {
        std::string out = "{";
        for (size_t i = 0; i < v.Members.size(); ++i)
            out += (i ? "," : "") + v.Members[i].first + ":" + Dump(v.Members[i].second);
        return out + "}";
    }
    }
    return "?";
}

}  // namespace

TEST(Json, ReadsEveryKindOfValue) {
    const struct {
        std::string text, dump;
    } cases[] = {
        {"null", "null"},
        {" true ", "true"},
        {"\r\n\tfalse\n", "false"},
        {"0", "0"},
        {"-0", "-0"},
        {"12", "12"},
        {"-2.5e1", "-25"},
        {"1E+2", "100"},
        {"3.25e-2", "0.032500000000000001"},
        {"\"\"", "\"\""},
        {"[]", "[]"},
        {"{}", "{}"},
        {"[ 1 , [ ] , { } ]", "[1,[],{}]"},
        {"{\"a\" : [1, true, null, \"x\"], \"b\":{\"c\":{}}}", "{a:[1,true,null,\"x\"],b:{c:{}}}"},
        // Escapes, each of them.
        {R"("\"\\\/\b\f\n\r\t")", "\"<22><5C>/<08><0C><0A><0D><09>\""},
        {R"("\u0041\u00e9\u20AC")", "\"A\xC3\xA9\xE2\x82\xAC\""},
        {R"("\u0000")", "\"<00>\""},
        // A character past U+FFFF, as its two halves.
        {R"("\ud83d\ude00")", "\"\xF0\x9F\x98\x80\""},
        {R"("\uD800\uDC00")", "\"\xF0\x90\x80\x80\""},
        {R"("\uDBFF\uDFFF")", "\"\xF4\x8F\xBF\xBF\""},
        // UTF-8 as it is.
        {"\"Z\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80\"", "\"Z\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80\""},
        // A byte order mark before the value.
        {"\xEF\xBB\xBF{\"a\":1}", "{a:1}"},
        // A name given twice keeps both, in order.
        {"{\"a\":1,\"a\":2}", "{a:1,a:2}"},
    };
    for (const auto& c : cases) {
        TJsonValue v;
        std::string error;
        ASSERT_TRUE(ParseJson(c.text, v, &error)) << c.text << ": " << error;
        EXPECT_EQ(Dump(v), c.dump) << c.text;
    }
}

TEST(Json, FindGivesTheLastMemberOfAName) {
    TJsonValue v;
    ASSERT_TRUE(ParseJson(R"({"a":1,"b":"x","a":2})", v));
    ASSERT_NE(v.Find("a"), nullptr);
    EXPECT_EQ(v.Find("a")->Number, 2);
    EXPECT_EQ(v.Find("b")->String, "x");
    EXPECT_EQ(v.Find("c"), nullptr);
    EXPECT_EQ(v.Find("b")->Find("x"), nullptr);  // not an object
}

TEST(Json, RefusesWhatIsNotStrictJson) {
    const std::string cases[] = {
        "", " ", "{", "}", "[", "]", "[1,]", "[,1]", "{\"a\":1,}", "{,}", "{\"a\" 1}", "{\"a\":}",
        "{1:2}", "{a:1}", "{'a':1}", "'a'", "[1 2]", "[1] 2", "{} {}", "nul", "tru", "falsey", "True",
        "NULL", "NaN", "Infinity", "-Infinity", "[01]", "[-01]", "[1.]", "[.5]", "[-]", "[1e]", "[1e+]",
        "[+1]", "[0x10]", "[1e400]", "[-1e400]", "// comment\n1", "/* c */ 1", "[1] // c",
        "\"abc", "\"abc\\\"", "\"\\x\"", "\"\\u12\"", "\"\\u12G4\"", "\"\\U0041\"", "\"\\ud800\"",
        "\"\\ud800x\"", "\"\\ud800\\u0041\"", "\"\\ud800\\ud800\"", "\"\\udc00\"", "\"\\udc00\\ud800\"",
        "\"tab\there\"", "\"line\nbreak\"", "\"\x7F ok\x01\"",
        // UTF-8 that is not: cut short, too long a form, a surrogate, past
        // U+10FFFF, a lone continuation byte, bytes never used.
        "\"\xC3\"", "\"\xE2\x82\"", "\"\xC0\xAF\"", "\"\xE0\x80\xAF\"", "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"", "\"\x80\"", "\"\xFE\"", "\"\xFF\"", "\xFF", "\xEF\xBB",
        std::string("[\0]", 3), std::string("\"a\0b\"", 5), std::string("1\0", 2),
        "\xEF\xBB\xBF\xEF\xBB\xBF 1",
    };
    for (const std::string& text : cases) {
        TJsonValue v;
        v.Type = TJsonValue::TType::Array;
        v.Items.resize(3);
        std::string error;
        EXPECT_FALSE(ParseJson(text, v, &error)) << "[" << text << "]";
        EXPECT_NE(error.find("à l'octet "), std::string::npos) << "[" << text << "]";
        // Nothing half read is left.
        EXPECT_EQ(v.Type, TJsonValue::TType::Null) << "[" << text << "]";
        EXPECT_TRUE(v.Items.empty());
    }
}

TEST(Json, SaysWhereTheTextGoesWrong) {
    TJsonValue v;
    std::string error;
    ASSERT_FALSE(ParseJson("{\"a\":[1,2,]}", v, &error));
    EXPECT_EQ(error.rfind("à l'octet 10\xA0: ", 0), 0u) << error;
}

TEST(Json, StopsAtItsLimits) {
    TJsonLimits limits;
    limits.MaxDepth = 8;
    const auto nested = [](int depth, const char* open, const char* close, const char* inner) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        s += inner;
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    };
    TJsonValue v;
    EXPECT_TRUE(ParseJson(nested(8, "[", "]", ""), v, nullptr, limits));
    EXPECT_FALSE(ParseJson(nested(9, "[", "]", ""), v, nullptr, limits));
    EXPECT_TRUE(ParseJson(nested(8, "{\"a\":", "}", "1"), v, nullptr, limits));
    EXPECT_FALSE(ParseJson(nested(9, "{\"a\":", "}", "1"), v, nullptr, limits));
    EXPECT_FALSE(ParseJson(nested(5, "[{\"a\":", "}]", "1"), v, nullptr, limits));

    // The default depth, and a depth that would wear out the stack of a
    // reader without one.
    EXPECT_TRUE(ParseJson(nested(64, "[", "]", ""), v));
    std::string error;
    EXPECT_FALSE(ParseJson(nested(65, "[", "]", ""), v, &error));
    EXPECT_NE(error.find("niveaux"), std::string::npos) << error;
    EXPECT_FALSE(ParseJson(std::string(1000000, '['), v));
    EXPECT_FALSE(ParseJson(nested(200000, "{\"a\":", "}", "1"), v));

    limits = TJsonLimits();
    limits.MaxBytes = 10;
    EXPECT_TRUE(ParseJson("[1,2,3,44]", v, nullptr, limits));
    EXPECT_FALSE(ParseJson("[1,2,3,444]", v, nullptr, limits));

    limits = TJsonLimits();
    limits.MaxValues = 5;  // the array and its items
    EXPECT_TRUE(ParseJson("[0,0,0,0]", v, nullptr, limits));
    EXPECT_FALSE(ParseJson("[0,0,0,0,0]", v, nullptr, limits));
    EXPECT_FALSE(ParseJson("[[],[],[],[],[]]", v, nullptr, limits));
    // A large flat array within the default limits.
    std::string big = "[0";
    for (int i = 0; i < 200000; ++i) big += ",0";
    big += "]";
    ASSERT_TRUE(ParseJson(big, v));
    EXPECT_EQ(v.Items.size(), 200001u);
}

TEST(Json, DamagedCopiesOfAFileNeverCrashIt) {
    // A Local State as Chromium writes it: every part of it cut short
    // fails, and every byte changed into each troublesome byte gives an
    // answer.
    const std::string good =
        "{\"browser\":{\"enabled_labs_experiments\":[]},\"profile\":{\"info_cache\":{"
        "\"Default\":{\"name\":\"Personne 1\",\"active_time\":1.7e9,\"is_ephemeral\":false},"
        "\"Profile 1\":{\"name\":\"Travail \\u00e9\\ud83d\\ude00\",\"avatar_icon\":null}},"
        "\"last_used\":\"Profile 1\"}}";
    TJsonValue v;
    ASSERT_TRUE(ParseJson(good, v));
    for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(ParseJson(good.substr(0, n), v)) << n;
    // Bytes that JSON never holds as they are (a NUL, a control character,
    // a byte that begins no UTF-8 character) break it wherever they land;
    // the others may still make JSON (a letter of a name becomes "u"), and
    // only must not harm the reader.
    for (size_t i = 0; i < good.size(); ++i) {
        for (char b : {'\0', '\x1F', '\x80', '\xFF', '\xC0'}) {
            std::string bad = good;
            bad[i] = b;
            EXPECT_FALSE(ParseJson(bad, v)) << i << " " << static_cast<int>(b);
        }
        for (char b : {'"', '\\', '{', '}', '[', ']', ',', ':', 'u', '0', '-', 'e', ' '}) {
            std::string bad = good;
            bad[i] = b;
            ParseJson(bad, v);
            bad.insert(i, 1, b);
            ParseJson(bad, v);
            bad.erase(i, 2);
            ParseJson(bad, v);
        }
    }
}
