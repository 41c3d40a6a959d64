// The drill as a transcript of lines that scroll, for a terminal that cannot show the
// screen (TERM=dumb, too small) and for a screen reader or a braille display, which follow
// the cursor: no cursor addressing, no clearing, no redrawn animation. At each key wait,
// each pause of more than half a second, each block of forms just attached, each bell and
// at the end it prints what was written since, line by line, wrapped at word boundaries;
// the text that asks for the key comes last, what is typed echoed after it.
#pragma once

#include "console/announce.hpp"
#include "console/devices.hpp"
#include "console/reading.hpp"
#include "console/screen.hpp"
#include "terminal/colours.hpp"
#include "terminal/renderer.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prozent {

// The width when the terminal tells none.
inline constexpr int kUnknownWidth = 80;

struct LineTraits {
    Depth depth = Depth::Ansi16;
    Palette palette = Palette::Pc;
    Encoder encode = encode_utf8;
};

// Turns what the drill wrote into the bytes of the transcript. No I/O.
class LinePrinter {
  public:
    LinePrinter(LineTraits traits, int width);

    // The width for the lines from now on; 0 (unknown) counts as kUnknownWidth.
    void set_width(int columns);
    // A line of our own, plain, after whatever stands.
    void say(std::u32string_view text, std::string& out);
    // What was written since the last print. At a key wait the text that asks for the key
    // comes last, left open for the echo: what stands on the row of the line being typed
    // before it, else the text that asks (see Asking), printed again where more came after
    // it; asked for the same line again, its prompt once more.
    void print(const Screen& screen, bool key_wait, std::string& out);
    // Whether forms were attached since the last print.
    bool block_came(const Screen& screen) const;
    // A key the drill has read: Enter ends the line being typed; a key read on its own
    // (no line being typed) is echoed after its question.
    void typed(const Screen& screen, const Key& key, std::string& out);
    // Ends an open line.
    void end(std::string& out);
    // The terminal ended its line and is ours again (after a stop): the line being
    // answered once more, with what was typed so far.
    void again(std::string& out);

  private:
    void put(const Cell& cell, std::string& out);
    void plain(std::string& out);
    void line_end(std::string& out);
    void close(std::string& out);
    void wrapped(const std::vector<Cell>& cells, std::string& out);
    void open(const std::vector<Cell>& prompt, int row, std::uint64_t serial, std::string& out);
    void echo(const std::vector<Cell>& now, std::string& out);
    void take_back(std::size_t cells, std::string& out);

    LineTraits traits_;
    ColourWriter colours_;
    int width_;
    std::uint64_t from_ = 0;
    int column_ = 0;        // where the output stands on its line
    bool coloured_ = false; // an SGR other than the default is in force
    bool plain_ = false;    // our own lines: in the terminal's default colours
    Look look_{};
    // The line being answered: its row, its prompt, the typed line it echoes (its serial,
    // 0 for a key read on its own), the echo shown and how much of that stands on the
    // output's current line.
    bool open_ = false;
    int answer_row_ = 0;
    std::uint64_t serial_ = 0;
    std::vector<Cell> prompt_;
    std::vector<Cell> echo_;
    std::size_t echo_here_ = 0;
    char32_t last_key_ = 0;
    Asking asks_;
    LinePlace place_; // where the last key wait asked
};

// Where the transcript goes.
class LineOutput {
  public:
    virtual ~LineOutput() = default;
    virtual void write(std::string_view bytes) = 0;
    virtual int width() = 0; // in columns, 0 when unknown
};

// Between the drill and a terminal's keys, clock and bell: prints at the drill's moments.
class LineDevices : public Display, public Keyboard, public Clock, public Bell {
  public:
    LineDevices(LineTraits traits, Keyboard& keys, Clock& clock, Bell& bell, LineOutput& output);

    void say(std::u32string_view text);
    void present(const Screen& screen) override;
    Key read_key() override;
    void delay(int ms) override;
    std::uint64_t tick_ms() override { return clock_.tick_ms(); }
    TimeOfDay time_of_day() override { return clock_.time_of_day(); }
    void ring() override;
    // The end of the run: what is left, the last line ended.
    void finish();
    // See LinePrinter::again.
    void again();

  private:
    void print(bool key_wait);
    void send();

    LinePrinter printer_;
    Keyboard& keys_;
    Clock& clock_;
    Bell& bell_;
    LineOutput& output_;
    const Screen* screen_ = nullptr;
    std::string out_;
};

} // namespace prozent
