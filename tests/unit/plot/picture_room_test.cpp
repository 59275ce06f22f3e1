// Whether the room the process's own limits leave can hold a picture of the graph window: the
// picture's bytes (4 a pixel) and the margin the window library takes beside it while it
// draws. Where it cannot, the picture is refused before the library begins it, naming it, what
// it needs and the room.
#include "plot/export.h"
#include "tests/support/error_of.h"

#include <gtest/gtest.h>

using namespace zk;
using zktest::errorOf;

TEST(PictureRoom, APictureNeedsItsBytesAndTheMarginAndIsRefusedBelowThem) {
    struct Case {
        const char* what;
        QSize pixels;
        uint64_t room;
        const char* refusal;   // "" where the picture is drawn
    };
    const uint64_t window = 4 * 764 * 541 + kPictureMargin;   // 18430512 bytes
    const Case cases[] = {
        {.what = "exactly the room a window needs", .pixels = {764, 541}, .room = window, .refusal = ""},
        {.what = "a byte less",
         .pixels = {764, 541},
         .room = window - 1,
         .refusal = "There is not enough memory for the picture of the graph window (764 x 541 pixels): it needs "
                    "18430512 bytes (18.4 MB), and 18430511 bytes (18.4 MB) are available."},
        {.what = "the margin alone is no room for a picture", .pixels = {764, 541}, .room = kPictureMargin,
         .refusal = "There is not enough memory for the picture of the graph window (764 x 541 pixels): it needs "
                    "18430512 bytes (18.4 MB), and 16777216 bytes (16.8 MB) are available."},
        {.what = "an empty window takes the margin", .pixels = {0, 0}, .room = kPictureMargin, .refusal = ""},
        {.what = "no room at all",
         .pixels = {0, 0},
         .room = 0,
         .refusal = "There is not enough memory for the picture of the graph window (0 x 0 pixels): it needs 16777216 "
                    "bytes (16.8 MB), and 0 bytes (0.0 MB) are available."},
        {.what = "a picture of 20000 x 20000 pixels is counted in 64 bits",
         .pixels = {20000, 20000},
         .room = 1000000000,
         .refusal = "There is not enough memory for the picture of the graph window (20000 x 20000 pixels): it needs "
                    "1616777216 bytes (1.6 GB), and 1000000000 bytes (1.0 GB) are available."},
        {.what = "no limit", .pixels = {46340, 46340}, .room = UINT64_MAX, .refusal = ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { requireWindowRoom(c.pixels, c.room); }), c.refusal) << c.what;
}
