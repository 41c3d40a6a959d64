// The line being typed: where it starts on the screen, the prompt before it, and what the
// drill's own editing has made of it so far. The speech and the input element both go by it.
import {kColumns} from './geometry.js';
import {readable, spoken} from './text.js';

export function createField(grid) {
    let row = -1;    // 0-based
    let start = 0;   // 0-based column of its first character
    let prefix = []; // the cells before it when it began
    let count = 0;   // lines begun so far

    // Noted each time the drill asks for a key: a new line starts where the cursor stands
    // when it left the line before, or anything before it changed.
    function noteAsk() {
        const chars = grid.chars;
        const y = grid.cursorY - 1;
        const x = grid.cursorX - 1;
        const base = y * kColumns;
        let same = y === row && x >= start;
        for (let i = 0; same && i < start; ++i) same = prefix[i] === chars[base + i];
        if (same) return;
        row = y;
        start = x;
        prefix = chars.slice(base, base + x);
        ++count;
    }

    return {
        noteAsk,
        get row() {
            return row;
        },
        get start() {
            return start;
        },
        get count() {
            return count;
        },
        // What the screen shows of the line, up to the cursor.
        text() {
            const base = row * kColumns;
            return grid.chars.slice(base + start, base + Math.max(start, grid.cursorX - 1)).join('');
        },
        // What the line answers, as a screen reader says it: the words before it, or else
        // its row.
        prompt() {
            const base = row * kColumns;
            const words = readable(grid.chars, base, base + start) || readable(grid.chars, base, base + kColumns);
            return words ? spoken(words) : 'Eingabe';
        },
    };
}
