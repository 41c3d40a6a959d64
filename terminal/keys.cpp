#include "terminal/keys.hpp"

#include "console/cp850.hpp"

namespace prozent {

namespace {
constexpr unsigned char kEsc = 27;
constexpr std::size_t kMaxStringSequence = 1 << 16;

// Key codes of the sequences ESC [ n ~, by n (0: none).
constexpr std::array<unsigned char, 25> kTildeKeys = [] {
    std::array<unsigned char, 25> keys{};
    keys[1] = keys[7] = keycode::kHome;
    keys[2] = keycode::kInsert;
    keys[3] = keycode::kDelete;
    keys[4] = keys[8] = keycode::kEnd;
    keys[5] = keycode::kPageUp;
    keys[6] = keycode::kPageDown;
    for (unsigned n = 0; n < 5; ++n) keys[11 + n] = static_cast<unsigned char>(keycode::kF1 + n);
    for (unsigned n = 0; n < 5; ++n)
        keys[17 + n] = static_cast<unsigned char>(keycode::kF1 + 5 + n);
    keys[23] = keycode::kF11;
    keys[24] = keycode::kF12;
    return keys;
}();
} // namespace

KeyDecoder::KeyDecoder(const std::array<char32_t, 256>& single_byte)
    : utf8_(false), single_byte_(single_byte) {}

void KeyDecoder::feed(std::string_view bytes) {
    for (char b : bytes) byte(static_cast<unsigned char>(b));
}

Key KeyDecoder::next_key() {
    Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyDecoder::time_out() {
    if (state_ == State::Escape) push({kEsc, 0});
    state_ = State::Ground;
}

void KeyDecoder::character(char32_t code) {
    switch (code) {
    case 0:
        return; // NUL would read as the start of a key code
    case '\r':
    case '\n':
        push({'\r', 0});
        return;
    case 0x7F:
    case '\b':
        push({'\b', 0});
        return;
    default:
        break;
    }
    if (code < 0x20) {
        push({static_cast<unsigned char>(code), 0});
        return;
    }
    const unsigned char ch = unicode_to_cp850(code);
    if (ch != 0) push({ch, 0}); // a character CP850 lacks is ignored
}

void KeyDecoder::csi_final(unsigned char final) {
    const unsigned p = csi_param_;
    unsigned char code = 0;
    if (!csi_private_) {
        switch (final) {
        case 'A':
            code = keycode::kUp;
            break;
        case 'B':
            code = keycode::kDown;
            break;
        case 'C':
            code = keycode::kRight;
            break;
        case 'D':
            code = keycode::kLeft;
            break;
        case 'H':
            code = keycode::kHome;
            break;
        case 'F':
            code = keycode::kEnd;
            break;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            code = static_cast<unsigned char>(keycode::kF1 + (final - 'P'));
            break;
        case '~':
            code = p < kTildeKeys.size() ? kTildeKeys[p] : 0;
            break; // 200~ and 201~ (paste markers) and the rest: nothing
        default:
            break;
        }
    }
    if (code != 0) push({0, code});
}

void KeyDecoder::byte(unsigned char b) {
    switch (state_) {
    case State::Ground:
        break;
    case State::Escape:
        state_ = State::Ground;
        if (b == '[') {
            state_ = State::Csi;
            csi_param_ = 0;
            csi_first_done_ = false;
            csi_private_ = false;
            return;
        }
        if (b == 'O') {
            state_ = State::Ss3;
            return;
        }
        if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') {
            state_ = State::Text; // a string sequence: swallowed up to its end
            text_escape_ = false;
            text_length_ = 0;
            return;
        }
        if (b == kEsc) {
            push({kEsc, 0});
            state_ = State::Escape;
            return;
        }
        if (b >= 0x20 && b < 0x7F) return; // Alt with a key: no key of ours
        push({kEsc, 0});
        break; // the control byte is taken on its own below
    case State::Csi:
        if (b >= 0x30 && b <= 0x3F) { // parameters
            if (b <= '9') {
                if (!csi_first_done_ && csi_param_ < 100000)
                    csi_param_ = csi_param_ * 10 + (b - '0');
            } else if (b == ';' || b == ':') {
                csi_first_done_ = true;
            } else {
                csi_private_ = true; // < = > ?
            }
            return;
        }
        if (b >= 0x20 && b <= 0x2F) return; // intermediates
        if (b >= 0x40 && b <= 0x7E) {
            state_ = State::Ground;
            csi_final(b);
            return;
        }
        state_ = State::Ground; // anything else cuts the sequence and counts on its own
        break;
    case State::Ss3:
        state_ = State::Ground;
        if (b >= 0x40 && b <= 0x7E) {
            csi_param_ = 0;
            csi_private_ = false;
            csi_final(b);
            return;
        }
        break;
    case State::Text:
        if (b == 7 || (text_escape_ && b == '\\')) {
            state_ = State::Ground;
            return;
        }
        text_escape_ = b == kEsc;
        if (++text_length_ > kMaxStringSequence) state_ = State::Ground;
        return;
    case State::Utf8:
        if (b >= utf8_lower_ && b <= utf8_upper_) {
            utf8_code_ = (utf8_code_ << 6) | (b & 0x3Fu);
            utf8_lower_ = 0x80;
            utf8_upper_ = 0xBF;
            if (--utf8_needed_ == 0) {
                state_ = State::Ground;
                character(utf8_code_);
            }
            return;
        }
        state_ = State::Ground; // broken sequence: dropped, this byte starts afresh
        break;
    }

    // Ground.
    if (b == kEsc) {
        state_ = State::Escape;
        return;
    }
    if (!utf8_) {
        character(b < 0x80 ? b : single_byte_[b]);
        return;
    }
    if (b < 0x80) {
        character(b);
        return;
    }
    utf8_lower_ = 0x80;
    utf8_upper_ = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        utf8_needed_ = 1;
        utf8_code_ = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        utf8_needed_ = 2;
        utf8_code_ = b & 0x0Fu;
        if (b == 0xE0) utf8_lower_ = 0xA0; // no overlong forms
        if (b == 0xED) utf8_upper_ = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        utf8_needed_ = 3;
        utf8_code_ = b & 0x07u;
        if (b == 0xF0) utf8_lower_ = 0x90;
        if (b == 0xF4) utf8_upper_ = 0x8F;
    } else {
        return; // not a lead byte: dropped
    }
    state_ = State::Utf8;
}

} // namespace prozent
