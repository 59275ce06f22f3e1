/*
 * Tests forEachPlaceOf, which calls back with the offset of each occurrence of a character. Each
 * result is compared against a byte-by-byte reference scan. The test texts put the character on
 * the edges of 16-byte steps, in the tail after the last full step, and at random places. A last
 * test checks the Bytes64 and Bytes16 masks, in which bit k is set when byte k matches.
 */
#include "load/charscan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace zk;

namespace {

std::vector<size_t> plainPlacesOf(const std::string& text, char c) {
    std::vector<size_t> at;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == c) at.push_back(i);
    return at;
}

std::vector<size_t> scannedPlacesOf(const std::string& text, char c) {
    std::vector<size_t> at;
    // The callback appends each offset it receives, so the result is comparable to plainPlacesOf
    // when offsets come in ascending order.
    forEachPlaceOf(text.data(), text.size(), c, [&](size_t i) { at.push_back(i); });
    return at;
}

// A text of n characters with c at the places given and a mix of other characters (the
// other ones searched for among them) elsewhere.
std::string textWith(size_t n, char c, std::initializer_list<size_t> places) {
    // Where the filler character equals c it is replaced by 'y', so c appears only at the chosen
    // places; for c '-', offset 2 becomes 'y'.
    const std::string_view filler = "ab-. \n\r";
    std::string text(n, 'x');
    for (size_t i = 0; i < n; ++i) {
        const char f = filler[i % filler.size()];
        text[i] = f == c ? 'y' : f;
    }
    for (size_t p : places) text[p] = c;
    return text;
}

} // namespace

TEST(CharScan, PlacesAtTheEdgesOfTheSixteenByteSteps) {
    struct Case {
        const char* what;
        size_t length;
        std::initializer_list<size_t> places;
    };
    const Case cases[] = {
        {.what = "empty text", .length = 0, .places = {}},
        {.what = "shorter than one step", .length = 15, .places = {0, 14}},
        {.what = "exactly one step", .length = 16, .places = {0, 15}},
        {.what = "one past a step: the tail", .length = 17, .places = {15, 16}},
        {.what = "every place of two steps", .length = 32, .places = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                                      11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                                                      22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
        {.what = "none in steps, one in the tail", .length = 47, .places = {46}},
        {.what = "long text", .length = 1000, .places = {0, 255, 256, 511, 999}},
    };
    // Each case is scanned for three characters that are also filler characters, so the other two
    // still occur in every step of the text.
    for (const Case& c : cases)
        for (char ch : {' ', '-', '\n'}) {
            const std::string text = textWith(c.length, ch, c.places);
            EXPECT_EQ(scannedPlacesOf(text, ch), plainPlacesOf(text, ch)) << c.what << " '" << ch << "'";
            // The count check catches a text that holds c somewhere besides the chosen places,
            // which agreement with the reference alone would miss.
            EXPECT_EQ(scannedPlacesOf(text, ch).size(), c.places.size()) << c.what;
        }
}

TEST(CharScan, AgreesWithAPlainScanOnRandomTexts) {
    // The fixed seed makes every round reproducible. Lengths run from 0 to 149, and 'q' never
    // occurs, so its expected result is empty.
    std::mt19937 random(28);
    for (int round = 0; round < 500; ++round) {
        std::string text(random() % 150, ' ');
        for (char& ch : text) ch = " -x\n."[random() % 5];
        for (char ch : {' ', '-', '\n', '.', 'q'})
            ASSERT_EQ(scannedPlacesOf(text, ch), plainPlacesOf(text, ch)) << "round " << round;
    }
}

TEST(CharScan, SixtyFourBytesGiveOneBitPerByte) {
    std::string block(64, 'x');
    uint64_t want = 0;
    // Offsets 0 and 15 of each 16-byte quarter are marked, so each quarter's first and last bit
    // lands in the 64-bit mask.
    for (size_t k : {0, 15, 16, 31, 32, 47, 48, 63}) {
        block[k] = ' ';
        want |= uint64_t{1} << k;
    }
    block[20] = '\n';
    const Bytes64 bytes(block.data());
    EXPECT_EQ(bytes.placesOf(' '), want);
    EXPECT_EQ(bytes.placesOf('\n'), uint64_t{1} << 20);
    EXPECT_EQ(bytes.placesOf('.'), 0u);
    // Read from offset 16, bytes 16 and 31 become bits 0 and 15; the bytes before the block do not
    // count.
    EXPECT_EQ(Bytes16(block.data() + 16).placesOf(' '), (1u << 0) | (1u << 15));
}
