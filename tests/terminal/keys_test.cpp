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

Key ch(char32_t c) {
    return {c, 0};
}
Key code(unsigned char c) {
    return {0, c};
}

TEST(KeyDecoder, Utf8TextBecomesCodePoints) {
    struct Case {
        std::string bytes;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"a", {ch('a')}},
        {"J\xC3\xBCrgen", {ch('J'), ch(U'ü'), ch('r'), ch('g'), ch('e'), ch('n')}},
        {"\xC3\x9F\xC3\x84", {ch(U'ß'), ch(U'Ä')}},
        {"Ay\xC5\x9F"
         "e",
         {ch('A'), ch('y'), ch(U'ş'), ch('e')}},
        {"\xC5\x81\xD0\x9E\xCE\xA9", {ch(U'Ł'), ch(U'О'), ch(U'Ω')}}, // Polish, Cyrillic, Greek
        {"\xE2\x82\xAC!", {ch(U'€'), ch('!')}},                       // three bytes
        {"\xF0\x9F\x98\x80x", {ch(U'\U0001F600'), ch('x')}}, // four bytes: the line refuses it
        {"\xE6\x9D\x8E", {ch(U'李')}},                       // so it does a wide character
        {"\xC3(", {ch('(')}},                                // broken sequence
        {"\xE2\x82(", {ch('(')}},                            // broken after two bytes of three
        {"\xC0\xAF\xE0\x80\xAFz", {ch('z')}},                // overlong forms
        {"\xED\xA0\x80y", {ch('y')}},                        // a surrogate
        {"\xF4\x90\x80\x80w", {ch('w')}},                    // beyond U+10FFFF
        {"\x80\x9B\xC2\x9B\xFFq", {ch('q')}},                // stray bytes and a C1 control
        {"\r\n", {ch('\r'), ch('\r')}},                      // both ends of line are Enter
        {"\x7F\b", {ch('\b'), ch('\b')}},                    // both erase keys are Backspace
        {std::string("\0a", 2), {ch('a')}},                  // NUL is dropped
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.bytes;
}

TEST(KeyDecoder, SequencesBecomeKeyCodes) {
    struct Case {
        std::string bytes;
        Key key;
    };
    const Case cases[] = {
        {"\x1b[A", code(72)},      {"\x1b[B", code(80)},      {"\x1b[C", code(77)},
        {"\x1b[D", code(75)},      {"\x1bOA", code(72)},      {"\x1bOD", code(75)},
        {"\x1b[H", code(71)},      {"\x1b[F", code(79)},      {"\x1bOH", code(71)},
        {"\x1bOF", code(79)},      {"\x1b[1~", code(71)},     {"\x1b[4~", code(79)},
        {"\x1b[2~", code(82)},     {"\x1b[3~", code(83)},     {"\x1b[5~", code(73)},
        {"\x1b[6~", code(81)},     {"\x1bOP", code(59)},      {"\x1bOS", code(62)},
        {"\x1b[15~", code(63)},    {"\x1b[21~", code(68)},    {"\x1b[24~", code(134)},
        {"\x1b[7~", code(71)},     {"\x1b[8~", code(79)},     {"\x1b[11~", code(59)},
        {"\x1b[17~", code(64)},    {"\x1b[23~", code(133)},   {"\x1b[P", code(59)},
        {"\x1b[[A", code(59)},     {"\x1b[[E", code(63)}, // the Linux console's F1 and F5
        {"\x1b[1;5C", code(77)},   {"\x1b[1;2P", code(59)},   {"\x1b[3;5~", code(83)},
        {"\x1b[24;8~", code(134)}, {"\x1b[1;5:1A", code(72)}, {"\x1bO5P", code(59)},
        {"\x1bO1;2S", code(62)},   {"\x1b[;5H", code(71)}, // with modifiers
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), std::vector<Key>{c.key}) << c.bytes;
}

// What follows an Escape, all bytes arriving at once as keys typed ahead do.
TEST(KeyDecoder, EscapeAndTheKeysAfterIt) {
    struct Case {
        std::string bytes;
        std::vector<Key> keys;
    };
    const Key esc = ch(27);
    const Case cases[] = {
        {"\x1b"
         "a",
         {esc, ch('a')}}, // what Alt-a sends: Escape and the letter
        {"Ab\x1bIda\r", {ch('A'), ch('b'), esc, ch('I'), ch('d'), ch('a'), ch('\r')}},
        {"\x1b\x1bUte", {esc, esc, ch('U'), ch('t'), ch('e')}},
        {"\x1b"
         "7",
         {esc, ch('7')}},
        {"\x1bn", {esc, ch('n')}},
        {"\x1b\r", {esc, ch('\r')}},
        {"\x1b\x7f", {esc, ch('\b')}},
        {"\x1b\xC3\xA4", {esc, ch(U'ä')}},
        {"\x1b\x1b[A", {esc, code(72)}},
        // ESC O begins an arrow, ESC P a device control string: neither takes the name.
        {"\x1bOtto", {esc, ch('O'), ch('t'), ch('t'), ch('o')}},
        {"\x1bOlga\r", {esc, ch('O'), ch('l'), ch('g'), ch('a'), ch('\r')}},
        {"\x1bPaul\r", {esc, ch('P'), ch('a'), ch('u'), ch('l'), ch('\r')}},
        {"\x1bXaver\x7f", {esc, ch('X'), ch('a'), ch('v'), ch('e'), ch('r'), ch('\b')}},
        {"\x1b]1\x1bn", {esc, ch(']'), ch('1'), esc, ch('n')}},
        {"\x1b_\t", {esc, ch('_'), ch('\t')}},
        // ESC [ and a byte no key sequence goes on with: all of it typed.
        {"\x1b[2.31\r", {esc, ch('['), ch('2'), ch('.'), ch('3'), ch('1'), ch('\r')}},
        {"\x1b[Jo", {esc, ch('['), ch('J'), ch('o')}},
        {"\x1b[1;x", {esc, ch('['), ch('1'), ch(';'), ch('x')}},
        {"\x1b[[Z", {esc, ch('['), ch('['), ch('Z')}},
        {"\x1bO5x", {esc, ch('O'), ch('5'), ch('x')}},
        {"\x1b[\x1b[A", {esc, ch('['), code(72)}},
        {"\x1b[\xC3\xBC", {esc, ch('['), ch(U'ü')}},
        {"\x1b[" + std::string(40, '1') + "A", // longer than any key's sequence
         [] {
             std::vector<Key> keys{ch(27), ch('[')};
             keys.insert(keys.end(), 40, ch('1'));
             keys.push_back(ch('A'));
             return keys;
         }()},
        // The bytes of a key are that key, typed by hand or not.
        {"\x1bOP", {code(59)}},
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        std::vector<Key> keys = decode(d, c.bytes);
        EXPECT_FALSE(d.waiting()) << c.bytes;
        EXPECT_EQ(keys, c.keys) << c.bytes;
    }
}

TEST(KeyDecoder, HostileSequencesLeaveNoStrayCharacters) {
    struct Case {
        std::string bytes;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"\x1b[200~hi\x1b[201~", {ch('h'), ch('i')}}, // bracketed paste
        {"\x1b[99999999999999999999999;1A", {}},      // huge parameters: no key of ours
        {"\x1b[5A\x1b[2H", {}},
        {"\x1b[99~", {}},
        {"\x1b[?1049h", {}},                      // a private mode
        {"\x1b[<0;12;5M", {}},                    // a mouse report
        {"\x1b[?1;2$y", {}},                      // a mode report
        {"\x1b[Z\x1b[25~\x1b[E", {}},             // Shift-Tab, F13, the keypad's middle
        {"\x1b[97;5u\x1b[27u", {}},               // keys in the CSI u form
        {"\x1b]0;title\x07x", {ch('x')}},         // a window title
        {"\x1b]52;c;ZXZpbA==\x1b\\y", {ch('y')}}, // a clipboard write
        {"\x1bP+q\x1b\\", {}},                    // a device control string
        {"\x1b_\xC3\xA4\x07", {}},
        // Longer than a typed line: pasted, so dropped up to its end whatever it holds.
        {"\x1b]0;" + std::string(300, 'a') + "\r\x1b[A\x07z", {ch('z')}},
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        EXPECT_EQ(decode(d, c.bytes), c.keys) << c.bytes;
        EXPECT_FALSE(d.waiting()) << c.bytes;
    }
}

// Reads with a silence after some: only what the bytes leave undecided waits for it.
TEST(KeyDecoder, SilenceSettlesOnlyWhatIsUndecided) {
    struct Read {
        std::string bytes;
        bool silence_after;
    };
    struct Case {
        const char* name;
        std::vector<Read> reads;
        std::vector<Key> keys;
    };
    const Key esc = ch(27);
    const Case cases[] = {
        {"lone escape", {{"\x1b", true}}, {esc}},
        {"escape, then a key later", {{"\x1b", true}, {"a", false}}, {esc, ch('a')}},
        {"escape, then a key in the next read", {{"\x1b", false}, {"a", false}}, {esc, ch('a')}},
        {"arrow split across reads", {{"\x1b", false}, {"[", false}, {"B", false}}, {code(80)}},
        {"arrow cut by silence", {{"\x1b[", true}, {"A", false}}, {esc, ch('['), ch('A')}},
        {"modifiers cut by silence",
         {{"\x1b[1;", true}, {"k", false}},
         {esc, ch('['), ch('1'), ch(';'), ch('k')}},
        {"escape and P, then the rest of the name",
         {{"\x1bP", true}, {"aul", false}},
         {esc, ch('P'), ch('a'), ch('u'), ch('l')}},
        {"string with an escape last", {{"\x1b]1\x1b", true}}, {esc, ch(']'), ch('1'), esc}},
        {"character split across reads", {{"\xC3", false}, {"\xB6", false}}, {ch(U'ö')}},
        {"three bytes in three reads",
         {{"\xD0", false}, {"\x9E\xE6", false}, {"\x9D", false}, {"\x8E", false}},
         {ch(U'О'), ch(U'李')}},
        {"four bytes, two reads", {{"\xF0\x9F", false}, {"\x98\x80", false}}, {ch(U'\U0001F600')}},
        {"character cut by silence", {{"\xC3", true}, {"\xB6x", false}}, {ch('x')}},
        {"character cut by an escape", {{"\xC5", false}, {"\x1b", true}}, {esc}},
        {"pasted string cut by silence",
         {{"\x1b]0;" + std::string(300, 'a'), true}, {"b", false}},
         {ch('b')}},
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        std::vector<Key> keys;
        for (const Read& read : c.reads) {
            for (const Key& key : decode(d, read.bytes)) keys.push_back(key);
            if (!read.silence_after) continue;
            d.time_out();
            EXPECT_FALSE(d.waiting()) << c.name;
            while (d.has_key()) keys.push_back(d.next_key());
        }
        EXPECT_EQ(keys, c.keys) << c.name;
        EXPECT_FALSE(d.waiting()) << c.name;
    }
}

TEST(KeyDecoder, SingleByteCharacterSet) {
    std::array<char32_t, 256> latin1{};
    for (int b = 0xA0; b < 256; ++b) latin1[static_cast<std::size_t>(b)] = static_cast<char32_t>(b);
    KeyDecoder d(latin1);
    EXPECT_EQ(decode(d, "\xFC\xDF\x80"
                        "a"),
              (std::vector<Key>{ch(U'ü'), ch(U'ß'), ch('a')}));
    KeyDecoder ascii(std::array<char32_t, 256>{});
    EXPECT_EQ(decode(ascii, "\xFCz"), std::vector<Key>{ch('z')});
}

} // namespace
} // namespace prozent
