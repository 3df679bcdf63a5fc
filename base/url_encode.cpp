/*
 * Turns text into its percent-encoded form and back. A table built at compile time decides which
 * bytes pass unchanged, and AppendUrlEncoded copies runs of those between escapes; UrlEncode wraps
 * it for a String. Since '+' is itself escaped, UrlDecode can read a bare '+' as a space and still
 * reverse UrlEncode.
 */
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
    // All entries start false, so control bytes and those from 127 up stay escaped.
    std::array<bool, 256> plain{};
    for (int byte = 32; byte <= 126; ++byte) plain[static_cast<size_t>(byte)] = true;
    for (const char c : std::string_view(kReserved)) plain[static_cast<unsigned char>(c)] = false;
    return plain;
}
constexpr std::array<bool, 256> kPlain = MakePlainTable();

}  // namespace

void AppendUrlEncoded(std::string& out, std::string_view text) {
    // Runs of plain bytes go over whole.
    size_t copied = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a byte above 127 would otherwise be a negative index.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (kPlain[byte]) continue;
        out.append(text, copied, i - copied);
        // The high half comes first: '/' is 0x2f, giving 2 and 15, so "%2f".
        const char escape[3] = {'%', kHex[byte >> 4], kHex[byte & 15]};
        out.append(escape, 3);
        copied = i + 1;
    }
    out.append(text, copied, text.size() - copied);
}

String UrlEncode(const String& text) {
    std::string out;
    // The worst case is three characters for every byte.
    out.reserve(static_cast<size_t>(text.Length()) * 3);
    AppendUrlEncoded(out, text.str());
    return String(std::move(out));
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
            // A '%' without two hex digits after it is kept as it stands.
            out += in[i];
        }
    }
    return String(std::move(out));
}

}  // namespace hodomex
