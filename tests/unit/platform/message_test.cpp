// Every message shows outside text by the form of its argument, and a text that is not made as
// a message cannot be thrown, said or joined to one.
#include "platform/console.h"
#include "platform/error.h"
#include "platform/message.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

using namespace zk;

namespace {

template <class T>
concept Sayable = requires(const T& t) { say(t); };
template <class T>
concept SayableAsError = requires(const T& t) { sayError(t); };
template <class T>
concept Joinable = requires(Message m, const T& t) { m + t; };

// "Cannot open " + path, the way every raw message was written, builds no message: neither
// an error nor a console line can be made of it.
static_assert(!std::is_convertible_v<std::string, Message>);
static_assert(!std::is_convertible_v<std::string_view, Message>);
static_assert(!std::is_convertible_v<const char*, Message>);
static_assert(!std::is_constructible_v<Error, std::string>);
static_assert(!std::is_constructible_v<Error, const char*>);
static_assert(!std::is_constructible_v<WriteError, std::string>);
static_assert(!Sayable<std::string> && !Sayable<const char*> && !SayableAsError<std::string>);
static_assert(!Joinable<std::string>);
// the program's own words, and what message() makes, are messages
static_assert(std::is_constructible_v<Error, const char (&)[6]>);
static_assert(Sayable<Message> && SayableAsError<Message> && Joinable<Message>);

} // namespace

TEST(Message, EachArgumentShowsByItsForm) {
    const std::string a150(150, 'a'), a100(100, 'a');
    const std::string longPath = "/data/" + std::string(300, 'p') + "/e\x1b[31mred\nfake.tr";
    struct Case {
        const char* what;
        Message made;
        std::string shown;
    };
    const Case cases[] = {
        {.what = "a path whole, its controls escaped", .made = message("Cannot open {}", longPath),
         .shown = "Cannot open /data/" + std::string(300, 'p') + "/e\\x1b[31mred\\x0afake.tr"},
        {.what = "a clean path as it is", .made = message("{}, line {}: x", std::string("/t/\xc3\xa9t\xc3\xa9.tr"), 3L),
         .shown = "/t/\xc3\xa9t\xc3\xa9.tr, line 3: x"},
        {.what = "a path with a bidi override", .made = message("{} is empty", std::string("a\xe2\x80\xae.mat")),
         .shown = "a\\xe2\\x80\\xae.mat is empty"},
        {.what = "a quoted value cut after 100 bytes", .made = message("holds {}", Quoted{a150}),
         .shown = "holds \"" + a100 + "\"..."},
        {.what = "a value between single quotes", .made = message("Undefined function {}.", Quoted{"f\x1b[2Jx", '\''}),
         .shown = "Undefined function 'f\\x1b[2Jx'."},
        {.what = "a long name between single quotes", .made = message("Undefined function {}.", Quoted{a150, '\''}),
         .shown = "Undefined function '" + a100 + "'...."},
        {.what = "a value without quotes, cut", .made = message("the value {} for", Unquoted{a150 + "\x1b"}),
         .shown = "the value " + a100 + "... for"},
        {.what = "a short value without quotes", .made = message("the value {} for", Unquoted{"4\x9b"}),
         .shown = "the value 4\\x9b for"},
        {.what = "whole numbers in full", .made = message("{} {} {}", size_t{16777216}, -3L, int64_t{1} << 62),
         .shown = "16777216 -3 4611686018427387904"},
        {.what = "a message as it is, its line break kept",
         .made = message("{}\n{}", Message("one"), message("two {}", std::string("t\n"))),
         .shown = "one\ntwo t\\x0a"},
        {.what = "words alone, and joined", .made = Message("ERROR: ") + message("{} x", 1), .shown = "ERROR: 1 x"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.made.text(), c.shown) << c.what;
}

// An error's text was made as a message and shows as it is; a library's exception may hold a
// name as given and shows escaped.
TEST(Message, AnErrorShowsAsMadeAndAnyOtherExceptionEscaped) {
    const Error made(message("{}: its line", std::string("e\x1b.tr")));
    EXPECT_EQ(message("{}", made).text(), "e\\x1b.tr: its line");
    const std::runtime_error library("filesystem error: status: e\x1b[2J.tr\n");
    EXPECT_EQ(message("{}", library).text(), "filesystem error: status: e\\x1b[2J.tr\\x0a");
}

// Shown again, a made text shows the same: a part of a message passed on as a text loses
// nothing and gains no escape.
TEST(Message, EscapingTwiceShowsTheSame) {
    const std::string raw = "a\x1b[2J\xe2\x80\xae\xc2\x9b\xe9\t\x7f\xe2\x82\xac end";
    const Message once = message("{}", raw);
    EXPECT_EQ(once.text(), "a\\x1b[2J\\xe2\\x80\\xae\\xc2\\x9b\\xe9\\x09\\x7f\xe2\x82\xac end");
    EXPECT_EQ(message("{}", once.text()), once);
}

// Windows and pictures show text as messages show it: outside text whole (a file's name) with
// its line feeds escaped, a text of the program's own lines with its line feeds kept and every
// other control escaped in each line; shown again, either shows the same.
TEST(Message, WindowsShowTextAsMessagesDoLineFeedsKeptOnlyBetweenTheProgramsLines) {
    struct Case {
        const char* what;
        std::string text, asText, asLines;
    };
    const Case cases[] = {
        {.what = "plain text with a character past ASCII", .text = "delay X:time \xe2\x82\xac",
         .asText = "delay X:time \xe2\x82\xac", .asLines = "delay X:time \xe2\x82\xac"},
        {.what = "a line feed", .text = "delay X:time\n PS:1040", .asText = "delay X:time\\x0a PS:1040",
         .asLines = "delay X:time\n PS:1040"},
        {.what = "a bidi override and a carriage return in each line", .text = "q\xe2\x80\xae" "a\rb\nc\xe2\x80\xae",
         .asText = "q\\xe2\\x80\\xaea\\x0db\\x0ac\\xe2\\x80\\xae", .asLines = "q\\xe2\\x80\\xaea\\x0db\nc\\xe2\\x80\\xae"},
        {.what = "ESC, C1, bytes of no character and a line separator",
         .text = "\x1b[2J\xc2\x9b\xff\xe2\x80\xa8\n\n",
         .asText = "\\x1b[2J\\xc2\\x9b\\xff\\xe2\\x80\\xa8\\x0a\\x0a",
         .asLines = "\\x1b[2J\\xc2\\x9b\\xff\\xe2\\x80\\xa8\n\n"},
        {.what = "nothing", .text = "", .asText = "", .asLines = ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownText(c.text), c.asText) << c.what;
        EXPECT_EQ(shownLines(c.text), c.asLines) << c.what;
        EXPECT_EQ(shownText(c.asText), c.asText) << c.what;
        EXPECT_EQ(shownLines(c.asLines), c.asLines) << c.what;
        EXPECT_EQ(shownLines(c.asText), c.asText) << c.what << ": a text shown whole shows the same as lines";
        EXPECT_EQ(shownText(c.text), message("{}", c.text).text()) << c.what;
    }
}

TEST(Message, ConsoleLinesAreMessages) {
    testing::internal::CaptureStdout();
    say(message("IPs have been saved in {}.", std::string("t\n.ip")));
    sayError(message("{}", Error(message("Undefined function {}.", Quoted{"\x1b", '\''}))));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "IPs have been saved in t\\x0a.ip.\nUndefined function '\\x1b'.\n");
}
