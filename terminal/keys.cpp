#include "terminal/keys.hpp"

#include "console/unicode.hpp"

namespace prozent {

namespace {
constexpr unsigned char kEsc = 27;
constexpr unsigned char kBel = 7;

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

bool is_digit(unsigned char b) {
    return b >= '0' && b <= '9';
}

// The key of a final byte that both ESC [ and ESC O use (0: none).
unsigned char letter_key(unsigned char final) {
    switch (final) {
    case 'A':
        return keycode::kUp;
    case 'B':
        return keycode::kDown;
    case 'C':
        return keycode::kRight;
    case 'D':
        return keycode::kLeft;
    case 'H':
        return keycode::kHome;
    case 'F':
        return keycode::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return static_cast<unsigned char>(keycode::kF1 + (final - 'P'));
    default:
        return 0;
    }
}

// Final bytes of ESC [ sequences that keys send: ours, and the keypad's middle key (E, G),
// Shift-Tab (Z) and keys in the CSI u form, which we drop.
bool is_key_final(unsigned char b) {
    return letter_key(b) != 0 || b == '~' || b == 'E' || b == 'G' || b == 'Z' || b == 'u';
}

// OSC, DCS, SOS, PM, APC.
bool begins_string(unsigned char b) {
    return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_';
}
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
    switch (state_) {
    case State::Escape:
        push({kEsc, 0});
        break;
    case State::Csi:
    case State::Report:
    case State::LinuxF:
    case State::Ss3:
    case State::String: {
        const bool escape_last = string_escape_;
        give_back();
        if (escape_last) push({kEsc, 0});
        break;
    }
    case State::Ground:
    case State::Pasted:
    case State::Utf8: // a broken character
        break;
    }
    state_ = State::Ground;
    held_.clear();
    string_escape_ = false;
}

void KeyDecoder::give_back() {
    push({kEsc, 0});
    std::string held;
    held.swap(held_);
    state_ = State::Ground;
    string_escape_ = false;
    // No ESC among them, so none of them begins a sequence again.
    for (char b : held) byte(static_cast<unsigned char>(b));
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
    if (code >= 0x80 && code < 0xA0) return; // C1 controls: no key sends them
    push({code, 0}); // whether it has a place in a line is line input's to say
}

void KeyDecoder::csi_final(unsigned char final) {
    // The first parameter: the key number of ESC [ n ~; 1 or none for the rest (the
    // second parameter, the modifiers, changes nothing here).
    unsigned first = 0;
    for (std::size_t i = 1; i < held_.size() && is_digit(static_cast<unsigned char>(held_[i]));
         ++i) {
        if (first < 100000) first = first * 10 + static_cast<unsigned>(held_[i] - '0');
    }
    unsigned char code = 0;
    if (final == '~') {
        code = first < kTildeKeys.size() ? kTildeKeys[first] : 0; // 200~, 201~: paste markers
    } else if (first <= 1) {
        code = letter_key(final);
    }
    if (code != 0) push({0, code});
}

void KeyDecoder::byte(unsigned char b) {
    switch (state_) {
    case State::Ground:
        ground(b);
        return;
    case State::Escape:
        if (b == '[' || b == 'O' || begins_string(b)) {
            state_ = b == '[' ? State::Csi : b == 'O' ? State::Ss3 : State::String;
            held_.assign(1, static_cast<char>(b));
            return;
        }
        push({kEsc, 0});
        state_ = State::Ground;
        ground(b); // Alt with a key is just that key after Escape
        return;
    case State::Csi: {
        const bool first = held_.size() == 1;
        if (first && b == '[') { // the Linux console's F1 to F5: ESC [ [ A to E
            state_ = State::LinuxF;
            held_ += static_cast<char>(b);
            return;
        }
        if (first && b >= '<' && b <= '?') { // a terminal's report, never a key
            state_ = State::Report;
            held_ += static_cast<char>(b);
            return;
        }
        if ((is_digit(b) || b == ';' || b == ':') && held_.size() < kMaxKeySequence) {
            held_ += static_cast<char>(b);
            return;
        }
        if (is_key_final(b)) {
            state_ = State::Ground;
            csi_final(b);
            held_.clear();
            return;
        }
        break;
    }
    case State::Report:
        if (b >= 0x20 && b <= 0x3F && held_.size() < kMaxKeySequence &&
            !(b >= 0x30 && static_cast<unsigned char>(held_.back()) < 0x30)) {
            held_ += static_cast<char>(b); // parameters, then intermediates
            return;
        }
        if (b >= 0x40 && b <= 0x7E) {
            state_ = State::Ground;
            held_.clear();
            return;
        }
        break;
    case State::LinuxF:
        if (b >= 'A' && b <= 'E') {
            state_ = State::Ground;
            held_.clear();
            push({0, static_cast<unsigned char>(keycode::kF1 + (b - 'A'))});
            return;
        }
        break;
    case State::Ss3:
        if ((is_digit(b) || b == ';') && held_.size() < kMaxKeySequence) {
            held_ += static_cast<char>(b); // modifiers
            return;
        }
        if (letter_key(b) != 0) {
            state_ = State::Ground;
            held_.clear();
            push({0, letter_key(b)});
            return;
        }
        break;
    case State::String:
        if (string_escape_) {
            if (b == '\\') {
                state_ = State::Ground;
                held_.clear();
                string_escape_ = false;
                return;
            }
            give_back(); // an ESC that ends nothing: a new start
            byte(kEsc);
            byte(b);
            return;
        }
        if (b == kBel) {
            state_ = State::Ground;
            held_.clear();
            return;
        }
        if (b == kEsc) {
            string_escape_ = true;
            return;
        }
        if (b < 0x20 || b == 0x7F) break; // Enter, Backspace, ...: typed after all
        held_ += static_cast<char>(b);
        if (held_.size() > kMaxUndecidedString) {
            state_ = State::Pasted;
            string_length_ = held_.size();
            held_.clear();
        }
        return;
    case State::Pasted:
        if (b == kBel || (string_escape_ && b == '\\')) {
            state_ = State::Ground;
            string_escape_ = false;
            return;
        }
        string_escape_ = b == kEsc;
        if (++string_length_ > kMaxStringSequence) {
            state_ = State::Ground;
            string_escape_ = false;
        }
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
        ground(b);
        return;
    }
    // The bytes held can become no sequence: they were typed, and so is this one.
    give_back();
    byte(b);
}

void KeyDecoder::ground(unsigned char b) {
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
    const Utf8Lead begun = utf8_lead(b);
    if (begun.length == 0) return; // not a lead byte: dropped
    utf8_needed_ = static_cast<int>(begun.length) - 1;
    utf8_code_ = begun.bits;
    utf8_lower_ = begun.lower;
    utf8_upper_ = begun.upper;
    state_ = State::Utf8;
}

} // namespace prozent
