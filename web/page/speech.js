// What a screen reader says of the screen: the rows that changed since they were last read
// out, as one text in the live region `region` (a reader may drop all but the last of
// several nodes added at once), when the drill waits for a key, pauses for a while, or has
// just given words of its own for a block of rows; gone with the next key. `delay` (ms) lets
// the region be seen empty first, so that the same words are read again; tests set it to 0.
import {kColumns, kRows} from './geometry.js';
import {blockAt} from './grid.js';
import {sayAsOne, spoken} from './text.js';

const kEnter = 13;

export function createSpeech({region, grid, field, delay = 100, timers = globalThis}) {
    // Rows as last read out, cell by cell.
    const heard = Array.from({length: kRows}, () => new Array(kColumns).fill(' '));
    let heardField = 0; // the line being typed at the last wait for a key
    let announcing = 0;
    let pending = [];   // lines not yet in the live region
    let lastKey = 0;

    // `waiting`: the drill waits for a key; `extra`: a line beyond the screen's.
    function announce(waiting, extra) {
        const chars = grid.chars;
        // Typing in a line heard before: the input element says what changed there.
        const typing = waiting && heardField === field.count;
        if (waiting) heardField = field.count;
        const lines = pending;
        // Decoration is left out, and a line already in this announcement (the farewell's
        // staircase, a block's words) not said again.
        const add = (line) => {
            if (line !== '' && !lines.includes(line)) lines.push(line);
        };
        for (let y = 0; y < kRows; ++y) {
            const base = y * kColumns;
            const before = heard[y];
            let first = 0;
            while (first < kColumns && before[first] === chars[base + first]) ++first;
            if (first === kColumns) continue;
            heard[y] = chars.slice(base, base + kColumns);
            if (typing && y === field.row && first >= field.start) continue;
            const block = blockAt(grid.blocks, y + 1);
            add(block ? block.text : grid.lineOf(y));
        }
        // The drill asks for the same line again (it did not take what was entered): the
        // prompt once more, so that the learner knows.
        if (typing && lines.length === 0 && lastKey === kEnter) add(field.prompt());
        if (extra) add(spoken(extra));
        if (lines.length === 0) return;
        region.textContent = '';
        timers.clearTimeout(announcing);
        pending = lines;
        announcing = timers.setTimeout(() => {
            pending = [];
            region.textContent = sayAsOne(lines);
        }, delay);
    }

    // What was read out goes with the next key, so that it is not read twice while the
    // learner browses the screen.
    function keyPressed(key) {
        lastKey = key;
        if (region.firstChild) region.textContent = '';
    }

    return {announce, keyPressed};
}
