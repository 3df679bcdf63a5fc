#include "base/url_encode.h"

#include <array>
#include <string>
#include <string_view>

namespace hodomex {

namespace {

constexpr char kReserved[] = " /:!@#$%^&*()+=`\"\\;?<>[]{}|~";
constexpr char kHex[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether a byte goes out as it is: printable and not reserved.
constexpr std::array<bool, 256> MakePlainTable() {
    std::array<bool, 256> plain{};
    for (int byte = 32; byte <= 126; ++byte) plain[static_cast<size_t>(byte)] = true;
    for (const char c : std::string_view(kReserved)) plain[static_cast<unsigned char>(c)] = false;
    return plain;
}
constexpr std::array<bool, 256> kPlain = MakePlainTable();

}  // namespace

String UrlEncode(const String& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.Length()) * 3);
    for (const char c : text.str()) {
        const auto byte = static_cast<unsigned char>(c);
        if (kPlain[byte]) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return String(out);
}

String UrlDecode(const String& text) {
    const std::string& in = text.str();
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '+') {
            out += ' ';
        } else if (in[i] == '%' && i + 2 < in.size() && HexValue(in[i + 1]) >= 0 && HexValue(in[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(in[i + 1]) * 16 + HexValue(in[i + 2]));
            i += 2;
        } else {
            out += in[i];
        }
    }
    return String(out);
}

}  // namespace hodomex
