// Turns the bytes a terminal sends into keys: characters in CP850, and PC key codes
// for keys without a character. No I/O; the terminal feeds it what it reads.
#pragma once

#include "console/devices.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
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
    // UTF-8 input, or a single-byte character set given by its 256 code points
    // (0 where a byte stands for no character).
    KeyDecoder() = default;
    explicit KeyDecoder(const std::array<char32_t, 256>& single_byte);

    void feed(std::string_view bytes);
    // True while a sequence has begun and waits for more bytes.
    bool waiting() const { return state_ != State::Ground; }
    // No more bytes came in time: a lone Escape is the Escape key, a cut sequence is dropped.
    void time_out();

    bool has_key() const { return !keys_.empty(); }
    Key next_key();
    std::size_t queued() const { return keys_.size(); }

  private:
    enum class State { Ground, Escape, Csi, Ss3, Text, Utf8 };
    void byte(unsigned char b);
    void character(char32_t code);
    void csi_final(unsigned char final);
    void push(Key key) { keys_.push_back(key); }

    bool utf8_ = true;
    std::array<char32_t, 256> single_byte_{};
    State state_ = State::Ground;
    unsigned csi_param_ = 0; // first parameter, capped
    bool csi_first_done_ = false;
    bool csi_private_ = false;
    bool text_escape_ = false; // inside a string sequence, an ESC seen
    std::size_t text_length_ = 0;
    char32_t utf8_code_ = 0;
    int utf8_needed_ = 0;
    unsigned char utf8_lower_ = 0x80, utf8_upper_ = 0xBF;
    std::deque<Key> keys_;
};

} // namespace prozent
