// The line being typed: where it starts on the screen, the prompt before it, and the line
// as the keys the drill took since then built it (wrapped on the screen or not). The speech
// and the input element both go by it.
import {kColumns} from './geometry.js';
import {readable, spoken} from './text.js';

const kLineLimit = 254; // what one line takes at most

export function createField(grid) {
    let row = -1;    // 0-based
    let start = 0;   // 0-based column of its first character
    let prefix = []; // the cells before it when it began
    let count = 0;   // lines begun so far
    let typed = [];  // the line's characters, as the keys taken built it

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
        typed = [];
    }

    // A key the drill took (code point | key code << 21): Backspace takes back a character,
    // Escape the line, Enter ends it; a character goes in, as long as the line takes it.
    function took(key) {
        if (key >>> 21 !== 0) return;
        if (key === 8) typed.pop();
        else if (key === 27 || key === 13) typed = [];
        else if (key >= 0x20 && typed.length < kLineLimit) typed.push(String.fromCodePoint(key));
    }

    return {
        noteAsk,
        took,
        get row() {
            return row;
        },
        get start() {
            return start;
        },
        get count() {
            return count;
        },
        // The line as typed so far.
        text() {
            return typed.join('');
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
