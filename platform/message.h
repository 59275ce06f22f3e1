#pragma once
// Every text the program shows a user (a console line, an error text, a window's title or
// file label) is a Message. A Message is made of the program's own words, a literal format,
// and of arguments that each show by their type, so that outside text (a path, a name, a
// value typed, pasted or read from a file) never reaches a terminal or a window raw:
//
//   message("Cannot open {}: {}", path, reason)               a text: whole, escaped
//   message("Option {} needs a number, not {}.", code, Quoted{text})
//                                                             a value: escaped and cut, quoted
//   message("{}, line {}: {}", path, line, fault)             a number; a Message as it is
//
// - A text (std::string, std::string_view, const char*) shows whole and escaped: every path,
//   and any other text that is not a Message. A path is never cut.
// - Unquoted{text} shows a value of outside input escaped and cut: its first kQuoteChars bytes
//   (never part of a character), then "..." when it is longer. Quoted{text} shows it between
//   double quotes ("...", the "..." after the closing mark), Quoted{text, '\''} between
//   single ones.
// - A whole number (an integer type) shows in full; any other is given as the text of the
//   form it is to show in (num2str(x)).
// - A Message shows as it is, and so does the text of a zk::Error, which was made as one;
//   the text of any other exception (a library's, which may hold a name) is escaped.
//
// Escaped: each control character (a byte below 0x20, 0x7f, and the C1 controls U+0080 to
// U+009F), each Unicode control that reorders or breaks a line (U+202A to U+202E, U+2066 to
// U+2069, U+2028, U+2029) and each byte of no valid UTF-8 character is written byte by byte
// as \x and two hexadecimal digits, so that it shows, cannot command the terminal, and the
// message goes on after it; valid UTF-8 text is written as it is. What escaping writes
// escapes to itself, so text shown twice shows the same.
//
// A std::string never becomes a Message, so "Cannot open " + path can neither be thrown
// (zk::Error) nor said (say, sayError); and the format has as many {} as arguments, or the
// program does not build.
#include <concepts>
#include <cstddef>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace zk {

// The bytes of a value that a message shows at most.
constexpr size_t kQuoteChars = 100;

// A value of outside input, escaped and cut, without quote marks.
struct Unquoted {
    std::string_view text;
};

// A value of outside input, escaped and cut, between quote marks.
struct Quoted {
    std::string_view text;
    char mark = '"';
};

class Message;

// The base of an exception whose text was made as a Message (zk::Error): a message shows that
// text as it is; the text of any other exception is escaped.
class MadeAsMessage {
public:
    virtual ~MadeAsMessage() = default;
};

// The program's own words of a message: a literal, checked when the program is built to
// hold one {} for each argument.
template <class... Args>
class MessageFormat {
public:
    template <size_t N>
    consteval MessageFormat(const char (&words)[N]) : words_(words) {
        size_t holes = 0;
        for (size_t i = 0; i + 1 < N; ++i)
            if (words[i] == '{' && words[i + 1] == '}') ++holes;
        if (holes != sizeof...(Args)) throw "a message's format needs one {} for each argument";
    }
    const char* words() const { return words_; }

private:
    const char* words_;
};

// One argument of a message as it shows (see above).
class Shown {
public:
    Shown(const Message& m);
    Shown(std::string_view outside);
    Shown(const char* outside) : Shown(std::string_view(outside)) {}
    Shown(const std::string& outside) : Shown(std::string_view(outside)) {}
    Shown(const Unquoted& v);
    Shown(const Quoted& q);
    Shown(const std::exception& e);
    // a number that is not whole is shown in a form of the caller's choice: num2str(x)
    Shown(double x) = delete;
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Shown(T n) : text_(std::to_string(n)) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class Message {
public:
    Message() = default;
    // The program's own words alone.
    template <size_t N>
    Message(const char (&words)[N]) : text_(words) {}

    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    Message& operator+=(const Message& more) {
        text_ += more.text_;
        return *this;
    }
    friend Message operator+(Message a, const Message& b) { return a += b; }
    friend bool operator==(const Message&, const Message&) = default;

private:
    template <class... Args>
    friend Message message(MessageFormat<std::type_identity_t<Args>...> words, const Args&... args);
    // The words with each {} in turn replaced by an argument as it shows.
    static Message formatted(const char* words, std::initializer_list<Shown> args);

    std::string text_;
};

// The message of a format and its arguments.
template <class... Args>
Message message(MessageFormat<std::type_identity_t<Args>...> words, const Args&... args) {
    return Message::formatted(words.words(), {Shown(args)...});
}

// The bytes of the valid UTF-8 character that a non-empty text starts with; 0 when it starts
// with none (a lone continuation byte, a cut, overlong or surrogate sequence, a code past
// U+10FFFF).
size_t utf8Length(std::string_view text);

// A value as a message quotes it (Quoted{text}), as a text of its own.
std::string quoteText(std::string_view text);

// What windows, dialogs and pictures show of text goes through these, as what the console
// shows goes through messages:
// - shownLines: the one display form of every widget and picture text: each line escaped as
//   a message shows outside text, the line feeds between the lines kept, so that a text
//   whose line breaks are the program's own (a graph's description, whose values of outside
//   input are fields of a line) keeps them;
// - shownText: outside text whole (a file's name), line feeds escaped too; what its maker
//   hands on to be shown when none of its line feeds is the program's own.
// Both escape to themselves, so a text shown again shows the same.
std::string shownText(std::string_view outside);
std::string shownLines(std::string_view text);

} // namespace zk
