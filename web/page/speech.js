// What a screen reader says of the screen: the rows that changed since they were last read
// out, put into the live region `region` when the drill waits for a key or pauses for a
// while, and gone with the next key. `delay` (ms) lets the region be seen empty first, so
// that the same words are read again; tests set it to 0.
import {kColumns, kRows} from './geometry.js';
import {readable, wording} from './text.js';

export function createSpeech({region, grid, field, delay = 100, timers = globalThis}) {
    // Rows as last read out, cell by cell.
    const heard = Array.from({length: kRows}, () => new Array(kColumns).fill(' '));
    let heardField = 0; // the line being typed at the last wait for a key
    let announcing = 0;
    let pending = []; // lines not yet in the live region

    // `waiting`: the drill waits for a key; `extra`: a line beyond the screen's.
    function announce(waiting, extra) {
        const chars = grid.chars;
        // Typing in a line heard before: the input element says what changed there.
        const typing = waiting && heardField === field.count;
        if (waiting) heardField = field.count;
        const lines = pending;
        for (let y = 0; y < kRows; ++y) {
            const base = y * kColumns;
            const before = heard[y];
            let first = 0;
            while (first < kColumns && before[first] === chars[base + first]) ++first;
            if (first === kColumns) continue;
            heard[y] = chars.slice(base, base + kColumns);
            if (typing && y === field.row && first >= field.start) continue;
            const line = wording(readable(chars, base, base + kColumns));
            // Decoration is left out, and a line already in this announcement (the
            // farewell's staircase) not said again.
            if (line === '' || lines.includes(line)) continue;
            lines.push(line);
        }
        if (extra) lines.push(extra);
        if (lines.length === 0) return;
        region.textContent = '';
        timers.clearTimeout(announcing);
        pending = lines;
        announcing = timers.setTimeout(() => {
            pending = [];
            for (const line of lines) {
                const p = region.ownerDocument.createElement('p');
                p.textContent = line;
                region.appendChild(p);
            }
        }, delay);
    }

    // What was read out goes with the next key, so that it is not read twice while the
    // learner browses the screen.
    function keyPressed() {
        if (region.firstChild) region.textContent = '';
    }

    return {announce, keyPressed};
}
