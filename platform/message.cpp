#include "platform/message.h"

namespace zk {

namespace {

// The well-formed UTF-8 sequences by their first byte: their length and the range of their
// second byte (no overlong form, no surrogate, nothing past U+10FFFF); further bytes are 80-bf.
struct Utf8Lead {
    unsigned char first, last;
    size_t length;
    unsigned char lo, hi;
};
constexpr Utf8Lead kUtf8Leads[] = {
    {0xc2, 0xdf, 2, 0x80, 0xbf}, {0xe0, 0xe0, 3, 0xa0, 0xbf}, {0xe1, 0xec, 3, 0x80, 0xbf},
    {0xed, 0xed, 3, 0x80, 0x9f}, {0xee, 0xef, 3, 0x80, 0xbf}, {0xf0, 0xf0, 4, 0x90, 0xbf},
    {0xf1, 0xf3, 4, 0x80, 0xbf}, {0xf4, 0xf4, 4, 0x80, 0x8f},
};

} // namespace

size_t utf8Length(std::string_view text) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (byte(0) < 0x80) return 1;
    for (const Utf8Lead& lead : kUtf8Leads) {
        if (byte(0) < lead.first || byte(0) > lead.last) continue;
        if (text.size() < lead.length || byte(1) < lead.lo || byte(1) > lead.hi) return 0;
        for (size_t i = 2; i < lead.length; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
        return lead.length;
    }
    return 0;
}

namespace {

// The Unicode controls that reorder the characters of a line or break it, by the third byte
// of their UTF-8 form after its first two: U+202A to U+202E (the embeddings and overrides),
// U+2028 and U+2029 (the line and paragraph separators), and U+2066 to U+2069 (the isolates).
struct LineControls {
    unsigned char second, lo, hi;
};
constexpr LineControls kLineControls[] = {{0x80, 0xa8, 0xae}, {0x81, 0xa6, 0xa9}};

// Whether the character of n bytes that text starts with shows as itself: not a C0 control
// (below 0x20) or DEL, not a C1 control (U+0080 to U+009F, c2 80 to c2 9f), which a terminal
// may take as the start of a command, and not a control that reorders or breaks the line,
// which would make the message read otherwise than it was written.
bool showsAsItself(std::string_view text, size_t n) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (n == 1) return byte(0) >= 0x20 && byte(0) != 0x7f;
    if (n == 2) return !(byte(0) == 0xc2 && byte(1) <= 0x9f);
    if (n == 3 && byte(0) == 0xe2)
        for (const LineControls& c : kLineControls)
            if (byte(1) == c.second && byte(2) >= c.lo && byte(2) <= c.hi) return false;
    return true;
}

// Appends text as it shows, by at most limit bytes; returns whether all of it was shown.
bool appendEscaped(std::string& out, std::string_view text, size_t limit) {
    static constexpr char kHex[] = "0123456789abcdef";
    size_t at = 0;
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        const size_t n = utf8Length(rest);
        const size_t taken = n > 0 ? n : 1;
        if (at + taken > limit) return false;   // a character is shown whole or not at all
        if (n > 0 && showsAsItself(rest, n)) {
            out += rest.substr(0, n);
        } else {
            // a NUL would end the message where it stands, a CR or a tab would hide what
            // follows, an escape byte or a C1 control would command the terminal, a bidi
            // control would turn what follows around, a byte of no character would show
            // as none
            for (const char c : rest.substr(0, taken)) {
                const auto u = static_cast<unsigned char>(c);
                out += "\\x";
                out += kHex[u >> 4];
                out += kHex[u & 15];
            }
        }
        at += taken;
    }
    return true;
}

std::string escapedWhole(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text, text.size());
    return out;
}

// A value cut as a message shows it, between the marks given (none for 0), "..." after
// the closing one when the value is longer than kQuoteChars bytes.
std::string cutValue(std::string_view text, char mark) {
    std::string out;
    if (mark) out += mark;
    const bool whole = appendEscaped(out, text, kQuoteChars);
    if (mark) out += mark;
    if (!whole) out += "...";
    return out;
}

} // namespace

Shown::Shown(const Message& m) : text_(m.text()) {}

Shown::Shown(std::string_view outside) : text_(escapedWhole(outside)) {}

Shown::Shown(const Unquoted& v) : text_(cutValue(v.text, 0)) {}

Shown::Shown(const Quoted& q) : text_(cutValue(q.text, q.mark)) {}

Shown::Shown(const std::exception& e) {
    // an Error's text was made as a message; any other exception's comes from a library
    if (dynamic_cast<const MadeAsMessage*>(&e)) text_ = e.what();
    else text_ = escapedWhole(e.what());
}

Message Message::formatted(const char* words, std::initializer_list<Shown> args) {
    Message m;
    const Shown* arg = args.begin();
    for (const char* p = words; *p; ++p) {
        if (p[0] == '{' && p[1] == '}' && arg != args.end()) {
            m.text_ += (arg++)->text();
            ++p;
        } else {
            m.text_ += *p;
        }
    }
    return m;
}

std::string quoteText(std::string_view text) { return cutValue(text, '"'); }

std::string shownText(std::string_view outside) { return escapedWhole(outside); }

std::string shownLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0;;) {
        const size_t end = text.find('\n', at);
        appendEscaped(out, text.substr(at, end - at), text.size());
        if (end == std::string_view::npos) return out;
        out += '\n';
        at = end + 1;
    }
}

} // namespace zk
