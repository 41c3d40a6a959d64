// What the drill sends the page, encoded by the drill's own code, beside what each word
// stands for, for the page's decoders to be checked against (tests/web/wire.test.mjs): the
// looks of cells (web/look.hpp) and the reading words of rows (web/reading_words.hpp), from
// the screens of a task, a worked solution and an evaluation, and from cells and rows made
// up to reach the ends of every field; the rows as a screen reader reads them and the forms
// of blocks (web/wire_forms.hpp) of the worked solution; and the keys the drill takes.
//
// Prints {"looks":[[look,code point,text colour,background 0..15],...],
//         "readings":[[word,kind,ground 0..15,first column,last column],...],
//         "spoken":{"words":[...],"rows":["...",...]},
//         "blocks":{"words":[...],"blocks":[{"first":..,"last":..,"fg":..,"ground":..,
//                   "text":"...","narrow":["...",...]},...]},
//         "keys":[[bits,code point,key code],...]}.
#include "drill/drill.hpp"
#include "exercise/exercise.hpp"
#include "support/virtual_console.hpp"
#include "web/look.hpp"
#include "web/reading_words.hpp"
#include "web/wire_forms.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace prozent;

struct Table {
    std::string looks;
    std::string readings;

    static void add(std::string& to, const std::vector<unsigned long>& fields) {
        to += to.empty() ? "[" : ",[";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            to += (i > 0 ? "," : "") + std::to_string(fields[i]);
        }
        to += "]";
    }

    // A cell whose character takes one cell, as every cell the page gets does.
    bool add_cell(const Cell& cell) {
        if (cell_width(cell.ch) != 1) {
            std::fprintf(stderr, "wire_table: U+%04X is not one cell wide\n",
                         static_cast<unsigned>(cell.ch));
            return false;
        }
        add(looks, {look(cell), cell.ch, cell.fg, cell.bg + (cell.bright_bg ? 8UL : 0UL)});
        return true;
    }

    // The columns a row is read in: the text within its frame for a text row, else the
    // cells that show something.
    void add_row(const RowReading& row) {
        const bool text = row.kind == RowReading::Kind::Text;
        add(readings, {reading_word(row), static_cast<unsigned long>(row.kind),
                       row.ground.bg + (row.ground.bright_bg ? 8UL : 0UL),
                       static_cast<unsigned long>(text ? row.text_from : row.from),
                       static_cast<unsigned long>(text ? row.text_to : row.to)});
    }

    bool add_screen(const Screen& screen) {
        for (int y = 1; y <= kRows; ++y) {
            for (int x = 1; x <= kColumns; ++x) {
                if (!add_cell(screen.at(x, y))) return false;
            }
        }
        for (const RowReading& row : read_screen(screen)) add_row(row);
        return true;
    }
};

std::string json(std::u32string_view text) {
    std::string out = "\"";
    for (const char32_t ch : text) {
        if (ch == U'"' || ch == U'\\') out += '\\';
        if (ch < 0x20) {
            out +=
                "\\u00" + std::string(1, "0123456789abcdef"[ch >> 4]) + "0123456789abcdef"[ch & 15];
        } else {
            append_utf8(out, ch);
        }
    }
    return out + "\"";
}

std::string numbers(const std::vector<std::uint32_t>& words) {
    std::string out;
    for (const std::uint32_t word : words) out += (out.empty() ? "" : ",") + std::to_string(word);
    return "[" + out + "]";
}

// The rows of a screen as a screen reader reads them, and its blocks' forms: as sent, and
// what they stand for.
std::string texts_of(const Screen& screen) {
    const ScreenReading reading = read_screen(screen);
    std::string rows;
    for (int y = 1; y <= kRows; ++y)
        rows += (y > 1 ? "," : "") + json(row_words(screen, reading, y));
    std::string blocks;
    for (const Block& block : screen.blocks()) {
        const Cell look = block_look(screen, block);
        std::string narrow;
        for (const std::u32string& line : block.forms.narrow) {
            narrow += (narrow.empty() ? "" : ",") + json(line);
        }
        blocks += (blocks.empty() ? "" : ",") + std::string("{\"first\":") +
                  std::to_string(block.first) + ",\"last\":" + std::to_string(block.last) +
                  ",\"fg\":" + std::to_string(look.fg) +
                  ",\"ground\":" + std::to_string(ground_of(look)) +
                  ",\"text\":" + json(block.forms.words) + ",\"narrow\":[" + narrow + "]}";
    }
    return R"("spoken":{"words":)" + numbers(spoken_rows(screen, reading)) + R"(,"rows":[)" + rows +
           R"(]},"blocks":{"words":)" + numbers(blocks_wire(screen)) + R"(,"blocks":[)" + blocks +
           "]}";
}

// A screen the drill shows, up to where it waits for a key the script does not have.
template <typename Show> Screen shown(Show show) {
    testing::VirtualConsole vc;
    try {
        show(vc.con);
    } catch (const testing::OutOfKeys&) {
    }
    return vc.screen();
}

} // namespace

int main() {
    Table table;
    DrillState s;
    s.VORNAME.assign(U"Łukasz");
    s.GELOEST = 3;
    s.KORREKT = 2;
    s.FEHLER = 1;
    const Screen screens[] = {
        shown([&](Console& con) { AUFGABE(con, s); }),
        shown([&](Console& con) { FALSCH(con, s, 46, 26); }),
        shown([&](Console& con) { evaluation_screen(con, s); }),
    };
    for (const Screen& screen : screens) {
        if (!table.add_screen(screen)) return 1;
    }

    // Every colour pair, and characters from ASCII to beyond the 16 bits of the BMP.
    const char32_t chars[] = {U' ', U'A', U'~', U'ß', U'Ł', U'€', U'\uFFFD', U'\U0001D400'};
    for (int fg = 0; fg < 16; ++fg) {
        for (int bg = 0; bg < 8; ++bg) {
            for (const bool bright : {false, true}) {
                const char32_t ch = chars[(fg + bg) % std::size(chars)];
                const Cell cell{ch, static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg),
                                bright};
                if (!table.add_cell(cell)) return 1;
            }
        }
    }
    // Every kind on every ground, read in columns from one end of the row to the other, and
    // in none.
    for (const auto kind : {RowReading::Kind::Blank, RowReading::Kind::Decoration,
                            RowReading::Kind::Text, RowReading::Kind::Block}) {
        for (int ground = 0; ground < 16; ++ground) {
            RowReading row;
            row.kind = kind;
            row.ground.bg = static_cast<std::uint8_t>(ground % 8);
            row.ground.bright_bg = ground >= 8;
            row.from = row.text_from = ground % 2 == 1 ? 1 : kColumns;
            row.to = row.text_to = ground % 3 != 0 ? kColumns : 0;
            table.add_row(row);
        }
    }
    // Keys with a character (one beyond the BMP too), and keys without one.
    std::string keys;
    for (const std::uint32_t bits : {0x61U, 0xDFU, 0x1F600U, 13U, 8U, 27U, 71U << 21, 83U << 21}) {
        const Key key = key_of(bits);
        keys += (keys.empty() ? "[" : ",[") + std::to_string(bits) + "," +
                std::to_string(static_cast<unsigned>(key.ch)) + "," + std::to_string(key.code) +
                "]";
    }
    std::printf("{\"looks\":[%s],\"readings\":[%s],%s,\"keys\":[%s]}\n", table.looks.c_str(),
                table.readings.c_str(), texts_of(screens[1]).c_str(), keys.c_str());
    return 0;
}
