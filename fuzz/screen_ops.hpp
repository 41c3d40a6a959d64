// Random sequences of screen operations drawn from fuzz input: windows and cursor positions
// mostly on the screen and sometimes just off it, colours from the whole int range, output
// in runs long enough to wrap and scroll.
#pragma once

#include "console/screen.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace prozent::fuzz {

struct ScreenOp {
    enum Kind { Window, GotoXY, ClrScr, TextColor, TextBackground, Put, LineEnd, RubOut };
    Kind kind = ClrScr;
    int a = 0, b = 0, c = 0, d = 0;
    std::u32string text; // for Put
};

// A column or row number: usually inside 1..limit, now and then just outside it.
inline int coordinate(FuzzedDataProvider& data, int limit) {
    return data.ConsumeBool() ? data.ConsumeIntegralInRange(1, limit)
                              : data.ConsumeIntegralInRange(-2, limit + 3);
}

inline ScreenOp next_screen_op(FuzzedDataProvider& data) {
    ScreenOp op;
    op.kind = static_cast<ScreenOp::Kind>(data.ConsumeIntegralInRange(0, 7));
    switch (op.kind) {
    case ScreenOp::Window:
        op.a = coordinate(data, kColumns);
        op.b = coordinate(data, kRows);
        op.c = coordinate(data, kColumns);
        op.d = coordinate(data, kRows);
        break;
    case ScreenOp::GotoXY:
        op.a = coordinate(data, kColumns);
        op.b = coordinate(data, kRows);
        break;
    case ScreenOp::TextColor:
    case ScreenOp::TextBackground:
        op.a =
            data.ConsumeBool() ? data.ConsumeIntegralInRange(0, 255) : data.ConsumeIntegral<int>();
        break;
    case ScreenOp::Put: {
        // Each byte its code point (ASCII, controls, Latin-1), but a byte from 0xF0 on
        // and the two after it any code point of the planes 0 to 15.
        const std::string bytes = data.ConsumeRandomLengthString(200);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b >= 0xF0 && i + 2 < bytes.size()) {
                op.text += static_cast<char32_t>(((b & 0x0Fu) << 16) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8U) |
                                                 static_cast<unsigned char>(bytes[i + 2]));
                i += 2;
            } else {
                op.text += b;
            }
        }
        break;
    }
    case ScreenOp::ClrScr:
    case ScreenOp::LineEnd:
    case ScreenOp::RubOut:
        break;
    }
    return op;
}

inline void apply(Screen& screen, const ScreenOp& op) {
    switch (op.kind) {
    case ScreenOp::Window:
        screen.WINDOW(op.a, op.b, op.c, op.d);
        break;
    case ScreenOp::GotoXY:
        screen.GOTOXY(op.a, op.b);
        break;
    case ScreenOp::ClrScr:
        screen.CLRSCR();
        break;
    case ScreenOp::TextColor:
        screen.TEXTCOLOR(op.a);
        break;
    case ScreenOp::TextBackground:
        screen.TEXTBACKGROUND(op.a);
        break;
    case ScreenOp::Put:
        for (char32_t ch : op.text) screen.put(ch);
        break;
    case ScreenOp::LineEnd:
        screen.line_end();
        break;
    case ScreenOp::RubOut:
        screen.rub_out();
        break;
    }
}

} // namespace prozent::fuzz
