// The key decoder on arbitrary bytes, in UTF-8 and in single-byte character sets:
// never crashes, every key is a character or a known key code, no byte gives more than
// one key, the way the bytes are cut into reads changes nothing, a time-out leaves no
// trace, clean UTF-8 text without Escape gives exactly its characters, and every key is
// the one a model of the decoding rule gives: a reader that sees all bytes up to the next
// silence at once and decides at each Escape by looking ahead.
#include "expect.hpp"
#include "utf8.hpp"

#include "terminal/keys.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prozent::fuzz {
namespace {

constexpr std::array<unsigned char, 13> kKnownCodes = {
    keycode::kF1,     keycode::kHome, keycode::kUp,   keycode::kPageUp,   keycode::kLeft,
    keycode::kRight,  keycode::kEnd,  keycode::kDown, keycode::kPageDown, keycode::kInsert,
    keycode::kDelete, keycode::kF11,  keycode::kF12};

bool known_code(unsigned char code) {
    if (code >= keycode::kF1 && code < keycode::kF1 + 10) return true; // F1..F10
    return std::find(kKnownCodes.begin(), kKnownCodes.end(), code) != kKnownCodes.end();
}

void expect_proper(const Key& key) {
    if (key.ch == 0) {
        FUZZ_EXPECT(known_code(key.code));
        return;
    }
    FUZZ_EXPECT(key.code == 0);
    FUZZ_EXPECT(key.ch != '\n' && key.ch != 0x7F); // Enter and Backspace have one form each
    FUZZ_EXPECT(key.ch <= 0x10FFFF);
}

// The single-byte character sets: Latin-1, one whose upper half is Cyrillic, or one made
// up from the input.
std::array<char32_t, 256> single_byte_set(FuzzedDataProvider& data, int which) {
    std::array<char32_t, 256> set{};
    for (std::size_t b = 0; b < set.size(); ++b) {
        const auto byte = static_cast<unsigned char>(b);
        if (which == 1) set[b] = b >= 0xA0 ? byte : 0;
        if (which == 2) set[b] = byte >= 0x80 ? 0x400 + (byte - 0x80) : byte;
    }
    if (which == 3) {
        auto state = data.ConsumeIntegral<std::uint64_t>();
        for (char32_t& code : set) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const auto r = static_cast<std::uint32_t>(state >> 33);
            code = (r & 1) != 0 ? r % 0x100 : r % 0x110000;
        }
    }
    return set;
}

// UTF-8 decoded by the Unicode rules (shortest form, no surrogates, at most U+10FFFF);
// nothing when the text is not clean UTF-8.
std::optional<std::u32string> utf8_decoded(std::string_view bytes) {
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = utf8_sequence(bytes.substr(i), code);
        if (length == 0) return {};
        out += code;
        i += length;
    }
    return out;
}

// The keys that text typed on a UTF-8 keyboard stands for.
std::vector<Key> keys_of(const std::u32string& text) {
    std::vector<Key> keys;
    for (char32_t code : text) {
        if (code == 0) continue;
        if (code == '\r' || code == '\n') {
            keys.push_back({'\r', 0});
        } else if (code == '\b' || code == 0x7F) {
            keys.push_back({'\b', 0});
        } else if (code < 0x80 || code >= 0xA0) { // not a C1 control
            keys.push_back({code, 0});
        }
    }
    return keys;
}

// ---- The model: the decoding rule, read with the whole input up to a silence at hand.

constexpr unsigned char kEsc = 0x1B;

// The keys of ESC [ <n> ~ and of the letters that end ESC [ and ESC O sequences.
struct Numbered {
    unsigned n;
    unsigned char code;
};
constexpr std::array<Numbered, 20> kNumbered = {
    {{1, 71},  {2, 82},  {3, 83},  {4, 79},  {5, 73},   {6, 81},  {7, 71},
     {8, 79},  {11, 59}, {12, 60}, {13, 61}, {14, 62},  {15, 63}, {17, 64},
     {18, 65}, {19, 66}, {20, 67}, {21, 68}, {23, 133}, {24, 134}}};
constexpr std::string_view kLetters = "ABCDHFPQRS";
constexpr std::array<unsigned char, 10> kLetterCodes = {72, 80, 77, 75, 71, 79, 59, 60, 61, 62};

unsigned char letter_code(unsigned char b) {
    const std::size_t at = kLetters.find(static_cast<char>(b));
    return at == std::string_view::npos ? 0 : kLetterCodes[at];
}

bool digit(unsigned char b) {
    return b >= '0' && b <= '9';
}

// A sequence found at an ESC: its length (0: none, the Escape key) and its key code
// (0: dropped).
struct Sequence {
    std::size_t length = 0;
    unsigned char code = 0;
};

Sequence csi_at(std::string_view s, std::size_t i) {
    const std::size_t n = s.size();
    const std::size_t j = i + 2;
    auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    if (j >= n) return {};
    if (byte(j) == '[') { // ESC [ [ A..E
        if (j + 1 < n && byte(j + 1) >= 'A' && byte(j + 1) <= 'E') {
            return Sequence{4, static_cast<unsigned char>(59 + byte(j + 1) - 'A')};
        }
        return {};
    }
    std::size_t k = j;
    if (byte(j) >= '<' && byte(j) <= '?') { // a report: parameters, intermediates, final
        for (k = j + 1; k < n && byte(k) >= 0x30 && byte(k) <= 0x3F; ++k) {
        }
        for (; k < n && byte(k) >= 0x20 && byte(k) <= 0x2F; ++k) {
        }
        if (k - (i + 1) > KeyDecoder::kMaxKeySequence) return {};
        if (k < n && byte(k) >= 0x40 && byte(k) <= 0x7E) return Sequence{k - i + 1, 0};
        return {};
    }
    for (; k < n && (digit(byte(k)) || byte(k) == ';' || byte(k) == ':'); ++k) {
    }
    if (k - (i + 1) > KeyDecoder::kMaxKeySequence || k == n) return {};
    const unsigned char final = byte(k);
    if (std::string_view("ABCDEFGHPQRSZu~").find(static_cast<char>(final)) ==
        std::string_view::npos) {
        return {};
    }
    // The first parameter's value; it stays small enough here to be read whole.
    std::size_t end = j;
    while (end < k && digit(byte(end))) ++end;
    std::string_view first = s.substr(j, end - j);
    while (!first.empty() && first.front() == '0') first.remove_prefix(1);
    unsigned value = 0;
    if (first.size() <= 5) {
        for (char c : first) value = value * 10 + static_cast<unsigned>(c - '0');
    } else {
        value = 999999;
    }
    unsigned char code = 0;
    if (final == '~') {
        for (const Numbered& key : kNumbered) {
            if (key.n == value) code = key.code;
        }
    } else if (value <= 1) {
        code = letter_code(final);
    }
    return Sequence{k - i + 1, code};
}

Sequence ss3_at(std::string_view s, std::size_t i) {
    std::size_t k = i + 2;
    while (k < s.size() && (digit(static_cast<unsigned char>(s[k])) || s[k] == ';')) ++k;
    if (k - (i + 1) > KeyDecoder::kMaxKeySequence || k == s.size()) return {};
    const unsigned char code = letter_code(static_cast<unsigned char>(s[k]));
    if (code == 0) return {};
    return Sequence{k - i + 1, code};
}

Sequence string_at(std::string_view s, std::size_t i) {
    const std::size_t n = s.size();
    std::size_t held = 1; // the introducer
    for (std::size_t k = i + 2; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[k]);
        if (b == 0x07) return Sequence{k - i + 1, 0};
        if (b == kEsc) {
            if (k + 1 < n && s[k + 1] == '\\') return Sequence{k - i + 2, 0};
            return {};
        }
        if (b < 0x20 || b == 0x7F) return {};
        if (++held > KeyDecoder::kMaxUndecidedString) {
            // Pasted: dropped up to its end, its length limit or the silence.
            std::size_t length = held;
            bool escape = false;
            for (std::size_t m = k + 1; m < n; ++m) {
                const auto c = static_cast<unsigned char>(s[m]);
                if (c == 0x07 || (escape && c == '\\')) return Sequence{m - i + 1, 0};
                escape = c == kEsc;
                if (++length > KeyDecoder::kMaxStringSequence) return Sequence{m - i + 1, 0};
            }
            return Sequence{n - i, 0};
        }
    }
    return {};
}

Sequence sequence_at(std::string_view s, std::size_t i) {
    if (i + 1 >= s.size()) return {};
    const char next = s[i + 1];
    if (next == '[') return csi_at(s, i);
    if (next == 'O') return ss3_at(s, i);
    if (std::string_view("]PX^_").find(next) != std::string_view::npos) return string_at(s, i);
    return {};
}

// The expected length of a UTF-8 sequence by its first byte; 0 when it begins none.
std::size_t lead_length(unsigned char b) {
    if (b >= 0xC0 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF7) return 4;
    return 0;
}

// True when `part` (of a sequence of `length` bytes) can still be completed.
bool completes(std::string_view part, std::size_t length) {
    std::string whole(part);
    whole.append(length - part.size(), '\x80');
    char32_t code = 0;
    return utf8_sequence(whole, code) == length;
}

// The keys of the bytes between two silences.
std::vector<Key> model_keys(std::string_view s, bool utf8, const std::array<char32_t, 256>& set) {
    std::vector<Key> keys;
    auto add = [&keys](char32_t code) {
        const std::vector<Key> more = keys_of(std::u32string(1, code));
        keys.insert(keys.end(), more.begin(), more.end());
    };
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b == kEsc) {
            const Sequence found = sequence_at(s, i);
            if (found.length == 0) {
                keys.push_back({kEsc, 0}); // the Escape key; what follows is typed
                ++i;
                continue;
            }
            if (found.code != 0) keys.push_back({0, found.code});
            i += found.length;
            continue;
        }
        if (!utf8 || b < 0x80) {
            add(b < 0x80 ? b : set[b]);
            ++i;
            continue;
        }
        const std::size_t length = lead_length(b);
        std::size_t taken = 1;
        while (length > 0 && taken < length && i + taken < s.size() &&
               completes(s.substr(i, taken + 1), length)) {
            ++taken;
        }
        char32_t code = 0;
        if (taken == length && utf8_sequence(s.substr(i, length), code) == length) add(code);
        i += taken; // a broken sequence is dropped, the byte that broke it starts afresh
    }
    return keys;
}

} // namespace
} // namespace prozent::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace prozent;
    using namespace prozent::fuzz;
    FuzzedDataProvider data(bytes, size);
    const int which = data.ConsumeIntegralInRange(0, 3);
    const std::array<char32_t, 256> set = single_byte_set(data, which);
    KeyDecoder in_reads = which == 0 ? KeyDecoder() : KeyDecoder(set);
    KeyDecoder by_byte = in_reads;
    const KeyDecoder fresh = in_reads;
    KeyDecoder after_time_out = fresh; // fed only what came since the last time-out

    std::vector<Key> keys;
    std::vector<Key> keys_by_byte;
    std::vector<Key> keys_of_model;
    std::string since_silence;
    std::vector<Key> keys_after_time_out;
    std::size_t time_out_at = 0; // keys before the last time-out
    std::string all;
    std::size_t fed = 0;
    bool cut = false; // a time-out came with something undecided
    auto take = [](KeyDecoder& decoder, std::vector<Key>& into) {
        const std::size_t queued = decoder.queued();
        std::size_t taken = 0;
        for (; decoder.has_key(); ++taken) into.push_back(decoder.next_key());
        FUZZ_EXPECT(taken == queued);
    };
    while (data.remaining_bytes() > 0) {
        const std::string read = data.ConsumeRandomLengthString(64);
        all += read;
        since_silence += read;
        fed += read.size();
        in_reads.feed(read);
        after_time_out.feed(read);
        for (char b : read) by_byte.feed(std::string_view(&b, 1));
        const bool time_out = data.ConsumeBool() || data.remaining_bytes() == 0;
        if (time_out) {
            cut = cut || in_reads.waiting();
            in_reads.time_out();
            by_byte.time_out();
            after_time_out.time_out();
            FUZZ_EXPECT(!in_reads.waiting());
            const std::vector<Key> modelled = model_keys(since_silence, which == 0, set);
            keys_of_model.insert(keys_of_model.end(), modelled.begin(), modelled.end());
            since_silence.clear();
        }
        FUZZ_EXPECT(in_reads.waiting() == by_byte.waiting());
        take(in_reads, keys);
        take(by_byte, keys_by_byte);
        take(after_time_out, keys_after_time_out);
        FUZZ_EXPECT(keys.size() <= fed);
        if (time_out) {
            // A time-out leaves nothing behind: what follows decodes as on a fresh start.
            FUZZ_EXPECT(std::equal(keys.begin() + static_cast<std::ptrdiff_t>(time_out_at),
                                   keys.end(), keys_after_time_out.begin(),
                                   keys_after_time_out.end()));
            after_time_out = fresh;
            keys_after_time_out.clear();
            time_out_at = keys.size();
        }
    }
    for (const Key& key : keys) expect_proper(key);
    FUZZ_EXPECT(keys == keys_by_byte);
    FUZZ_EXPECT(keys == keys_of_model);

    if (which == 0 && all.find('\x1b') == std::string::npos && !cut) {
        if (const auto text = utf8_decoded(all)) FUZZ_EXPECT(keys == keys_of(*text));
    }
    return 0;
}
