#include "win/Numbers.h"

#include <cmath>

namespace win {

namespace {

// The digits of `value`, grouped by three from the right.
std::string Grouped(uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += kThousandsSeparator;
        out += digits[i];
    }
    return out;
}

// A count of tenths as "12,3", its whole part grouped.
std::string TenthsText(uint64_t tenths) {
    return Grouped(tenths / 10) + kDecimalMark + static_cast<char>('0' + tenths % 10);
}

// `value` / `unit` in tenths, rounded half up, without overflow for any
// 64-bit value.
uint64_t RoundedTenths(uint64_t value, uint64_t unit) {
    return value / unit * 10 + (value % unit * 10 + unit / 2) / unit;
}

}  // namespace

std::string IntegerText(int64_t value) {
    // The magnitude of the most negative value does not fit in int64_t.
    if (value < 0) return "-" + Grouped(0 - static_cast<uint64_t>(value));
    return Grouped(static_cast<uint64_t>(value));
}

std::string SizeText(int64_t bytes) {
    if (bytes < 0) return std::string();
    const uint64_t b = static_cast<uint64_t>(bytes);
    if (b < 1024) return Grouped(b) + " o";
    const uint64_t kilo = (b + 512) / 1024;
    if (kilo < 1024) return Grouped(kilo) + " ko";
    static const char* const kUnits[] = {" Mo", " Go", " To", " Po", " Eo"};
    uint64_t unit = uint64_t(1) << 20;
    for (size_t i = 0;; ++i, unit <<= 10) {
        const uint64_t tenths = RoundedTenths(b, unit);
        // 2^63 bytes is 8 Eo: the last unit always holds the value.
        if (tenths < 10240 || i + 1 == sizeof kUnits / sizeof kUnits[0])
            return TenthsText(tenths) + kUnits[i];
    }
}

std::string CountText(int64_t count, std::string_view singular, std::string_view plural) {
    if (count < 0) return std::string();
    std::string out = IntegerText(count);
    out += ' ';
    out += count < 2 ? singular : plural;
    return out;
}

std::string SecondsText(double seconds) {
    if (!(seconds >= 0) || seconds > 9.0e15) return std::string();
    const uint64_t ms = static_cast<uint64_t>(std::llround(seconds * 1000.0));
    return TenthsText((ms + 50) / 100) + " s";
}

}  // namespace win
