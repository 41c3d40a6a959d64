#include "terminal/keys.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace prozent {
namespace {

std::vector<Key> decode(KeyDecoder& d, std::string_view bytes) {
    d.feed(bytes);
    std::vector<Key> keys;
    while (d.has_key()) keys.push_back(d.next_key());
    return keys;
}

std::vector<Key> decode(std::string_view bytes) {
    KeyDecoder d;
    return decode(d, bytes);
}

Key ch(unsigned char c) {
    return {c, 0};
}
Key code(unsigned char c) {
    return {0, c};
}

TEST(KeyDecoder, Utf8TextBecomesCp850) {
    struct Case {
        std::string bytes;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"a", {ch('a')}},
        {"J\xC3\xBCrgen", {ch('J'), ch(0x81), ch('r'), ch('g'), ch('e'), ch('n')}},
        {"\xC3\x9F\xC3\x84", {ch(0xE1), ch(0x8E)}}, // ß Ä
        {"\xE2\x96\x91", {ch(0xB0)}},               // a box glyph CP850 has
        {"\xE2\x82\xAC!", {ch('!')}},               // € is not in CP850: ignored
        {"\xF0\x9F\x98\x80x", {ch('x')}},           // an emoji neither
        {"\xC3(", {ch('(')}},                       // broken sequence
        {"\xC0\xAF\xE0\x80\xAFz", {ch('z')}},       // overlong forms
        {"\xED\xA0\x80y", {ch('y')}},               // a surrogate
        {"\x80\x9B\xC2\x9B\xFFq", {ch('q')}},       // stray and C1 bytes
        {"\r\n", {ch('\r'), ch('\r')}},             // both ends of line are Enter
        {"\x7F\b", {ch('\b'), ch('\b')}},           // both erase keys are Backspace
        {std::string("\0a", 2), {ch('a')}},         // NUL is dropped
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.bytes;
}

TEST(KeyDecoder, SequencesBecomeKeyCodes) {
    struct Case {
        std::string bytes;
        Key key;
    };
    const Case cases[] = {
        {"\x1b[A", code(72)},   {"\x1b[B", code(80)},    {"\x1b[C", code(77)},
        {"\x1b[D", code(75)},   {"\x1bOA", code(72)},    {"\x1b[H", code(71)},
        {"\x1b[F", code(79)},   {"\x1b[1~", code(71)},   {"\x1b[4~", code(79)},
        {"\x1b[2~", code(82)},  {"\x1b[3~", code(83)},   {"\x1b[5~", code(73)},
        {"\x1b[6~", code(81)},  {"\x1bOP", code(59)},    {"\x1bOS", code(62)},
        {"\x1b[15~", code(63)}, {"\x1b[21~", code(68)},  {"\x1b[24~", code(134)},
        {"\x1b[7~", code(71)},  {"\x1b[8~", code(79)},   {"\x1b[11~", code(59)},
        {"\x1b[17~", code(64)}, {"\x1b[23~", code(133)}, {"\x1b[1;5C", code(77)}, // with a modifier
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), std::vector<Key>{c.key}) << c.bytes;
}

TEST(KeyDecoder, HostileSequencesLeaveNoStrayCharacters) {
    struct Case {
        std::string bytes;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"\x1b[200~hi\x1b[201~", {ch('h'), ch('i')}},    // bracketed paste
        {"\x1b[99999999999999999999999;1A", {code(72)}}, // huge parameters
        {"\x1b[?1049h", {}},                             // a private mode
        {"\x1b]0;title\x07x", {ch('x')}},                // a window title
        {"\x1b]52;c;ZXZpbA==\x1b\\y", {ch('y')}},        // a clipboard write
        {"\x1bP+q\x1b\\", {}},                           // a device control string
        {"\x1b[12\r", {ch('\r')}},                       // cut by Enter
        {"\x1b"
         "a",
         {}}, // Alt with a letter
        {"\x1b\x1b[A", {ch(27), code(72)}},
        {"\x1b\r", {ch(27), ch('\r')}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.bytes;
}

TEST(KeyDecoder, LoneEscapeArrivesAfterSilence) {
    KeyDecoder d;
    EXPECT_TRUE(decode(d, "\x1b").empty());
    EXPECT_TRUE(d.waiting());
    d.time_out();
    EXPECT_FALSE(d.waiting());
    ASSERT_TRUE(d.has_key());
    EXPECT_EQ(d.next_key(), ch(27));
}

TEST(KeyDecoder, SequenceSplitAcrossReads) {
    KeyDecoder d;
    EXPECT_TRUE(decode(d, "\x1b[").empty());
    EXPECT_EQ(decode(d, "B"), std::vector<Key>{code(80)});
    EXPECT_TRUE(decode(d, "\xC3").empty());
    EXPECT_EQ(decode(d, "\xB6"), std::vector<Key>{ch(0x94)}); // ö
}

TEST(KeyDecoder, CutSequenceIsDroppedOnSilence) {
    KeyDecoder d;
    decode(d, "\x1b[1;");
    d.time_out();
    EXPECT_FALSE(d.has_key());
    EXPECT_EQ(decode(d, "k"), std::vector<Key>{ch('k')});
}

TEST(KeyDecoder, SingleByteCharacterSet) {
    std::array<char32_t, 256> latin1{};
    for (int b = 0xA0; b < 256; ++b) latin1[static_cast<std::size_t>(b)] = static_cast<char32_t>(b);
    KeyDecoder d(latin1);
    EXPECT_EQ(decode(d, "\xFC\xDF\x80"
                        "a"),
              (std::vector<Key>{ch(0x81), ch(0xE1), ch('a')}));
    KeyDecoder ascii(std::array<char32_t, 256>{});
    EXPECT_EQ(decode(ascii, "\xFCz"), std::vector<Key>{ch('z')});
}

} // namespace
} // namespace prozent
