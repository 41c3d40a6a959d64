// Turns the bytes a terminal sends into keys: characters as code points, and PC key codes
// for keys without a character. No I/O; the terminal feeds it what it reads.
//
// The bytes alone decide, however they are cut into reads and however late they come:
// - ESC and a byte that cannot begin a key sequence: the Escape key, then that byte's key
//   (Alt with a key means nothing here). Typed ahead, Escape and "Ida" stay Escape, I, d, a.
// - ESC [ and ESC O are held until the bytes decide. The keys terminals send (arrows,
//   Home, End, Insert, Delete, the Page keys, F1 to F12, with modifiers) become key codes;
//   other keys and terminal reports of that form (Shift-Tab, F13, the paste markers,
//   ESC [ ? ...) are dropped whole. A byte that no such sequence can go on with shows the
//   bytes were typed: Escape, then each byte after it as a key (ESC [ 2 . is Escape, [, 2, .).
// - ESC ] P X ^ _ (a pasted title or clipboard string) are dropped up to BEL or ESC \; a
//   control byte before that (Enter, Backspace) shows they were typed, so Escape and
//   "Paul" stay keys. Past 256 bytes such a string counts as pasted whatever follows.
// - Only what the input leaves undecided waits for the silence (time_out): a lone ESC is
//   then the Escape key, a sequence begun Escape and its bytes as typed keys.
// - Bytes that spell a key are that key, typed by hand or not: Escape, O, P is F1.
#pragma once

#include "console/devices.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace prozent {

// PC key codes of the keys without a character that we recognise.
namespace keycode {
inline constexpr unsigned char kF1 = 59, kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75,
                               kRight = 77, kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82,
                               kDelete = 83, kF11 = 133, kF12 = 134;
}

class KeyDecoder {
  public:
    // Bytes held back after ESC while a key sequence may still come of them (the final
    // byte not counted), and while a string sequence may still turn out typed.
    static constexpr std::size_t kMaxKeySequence = 32;
    static constexpr std::size_t kMaxUndecidedString = 256;
    // A string sequence taken as pasted is dropped up to its end, or this many bytes.
    static constexpr std::size_t kMaxStringSequence = std::size_t{1} << 16;

    // UTF-8 input, or a single-byte character set given by its 256 code points
    // (0 where a byte stands for no character).
    KeyDecoder() = default;
    explicit KeyDecoder(const std::array<char32_t, 256>& single_byte);

    void feed(std::string_view bytes);
    // True while the bytes so far leave something undecided and more are awaited.
    bool waiting() const { return state_ != State::Ground; }
    // No more bytes came in time: what is undecided counts as typed (a lone ESC is the
    // Escape key, a sequence begun is Escape and its bytes); a broken character or a
    // pasted string is dropped.
    void time_out();

    bool has_key() const { return !keys_.empty(); }
    Key next_key();
    std::size_t queued() const { return keys_.size(); }

  private:
    enum class State { Ground, Escape, Csi, Report, LinuxF, Ss3, String, Pasted, Utf8 };
    void byte(unsigned char b);
    void ground(unsigned char b);
    void character(char32_t code);
    void csi_final(unsigned char final);
    // The bytes held are no sequence: Escape, then each of them as typed.
    void give_back();
    void push(Key key) { keys_.push_back(key); }

    bool utf8_ = true;
    std::array<char32_t, 256> single_byte_{};
    State state_ = State::Ground;
    std::string held_;           // the bytes after ESC of a sequence not yet decided
    bool string_escape_ = false; // inside a string sequence, an ESC seen last
    std::size_t string_length_ = 0;
    char32_t utf8_code_ = 0;
    int utf8_needed_ = 0;
    unsigned char utf8_lower_ = 0x80, utf8_upper_ = 0xBF;
    std::deque<Key> keys_;
};

} // namespace prozent
