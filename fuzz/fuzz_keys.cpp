// The key decoder on arbitrary bytes, in UTF-8 and in single-byte character sets:
// never crashes, every key is a character or a known key code, no byte gives more than
// one key, the way the bytes are cut into reads changes nothing, a time-out leaves no
// trace, and clean UTF-8 text without Escape gives exactly its characters.
#include "expect.hpp"
#include "utf8.hpp"

#include "console/cp850.hpp"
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
    FUZZ_EXPECT(key.ch < 0x20 || cp850_to_unicode(key.ch) != 0);
}

// The single-byte character sets: Latin-1, CP850 itself, or one made up from the input.
std::array<char32_t, 256> single_byte_set(FuzzedDataProvider& data, int which) {
    std::array<char32_t, 256> set{};
    for (std::size_t b = 0; b < set.size(); ++b) {
        const auto byte = static_cast<unsigned char>(b);
        if (which == 1) set[b] = b >= 0xA0 ? byte : 0;
        if (which == 2) set[b] = byte >= 0x80 ? cp850_to_unicode(byte) : byte;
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
        if (length == 0) return std::nullopt;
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
        } else if (code < 0x20) {
            keys.push_back({static_cast<unsigned char>(code), 0});
        } else if (const unsigned char ch = unicode_to_cp850(code); ch != 0) {
            keys.push_back({ch, 0});
        }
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
    std::vector<Key> keys_after_time_out;
    std::size_t time_out_at = 0; // keys before the last time-out
    std::string all;
    std::size_t fed = 0;
    bool cut = false; // a time-out dropped a sequence begun
    auto take = [](KeyDecoder& decoder, std::vector<Key>& into) {
        const std::size_t queued = decoder.queued();
        std::size_t taken = 0;
        for (; decoder.has_key(); ++taken) into.push_back(decoder.next_key());
        FUZZ_EXPECT(taken == queued);
    };
    while (data.remaining_bytes() > 0) {
        const std::string read = data.ConsumeRandomLengthString(64);
        all += read;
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

    if (which == 0 && all.find('\x1b') == std::string::npos && !cut) {
        if (const auto text = utf8_decoded(all)) FUZZ_EXPECT(keys == keys_of(*text));
    }
    return 0;
}
