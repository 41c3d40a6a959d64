// The grid: 25 rows of 80 cells, each a character with its text colour and background, and
// the cursor. The page keeps them as the drill sent them and draws each row as runs of cells
// alike (one span per run, as wide as its cells), with one line of text over the row for a
// screen reader: the row in words, or, for rows whose meaning lies in their layout (a
// fraction, a formula), the words the drill gave for their block, on its first row.
import {kColumns, kRows} from './geometry.js';
import {decodeBlocks, decodeLook, decodeReading, decodeSpokenRows} from './wire.js';

const kCells = kColumns * kRows;

// The runs of row `y` (0-based): cells alike in text colour, background and whether the
// background changes above them (forced colours draw a line there, since they flatten the
// backgrounds). `look` is the run's classes: f<N> b<N> and the edges et, el, er, eb.
export function runsOf(cells, y) {
    const {chars, foregrounds, backgrounds} = cells;
    const edgeAbove = (at) => backgrounds[at] !== (at < kColumns ? 0 : backgrounds[at - kColumns]);
    const base = y * kColumns;
    const runs = [];
    for (let start = 0, end; start < kColumns; start = end) {
        const at = base + start;
        const fg = foregrounds[at];
        const bg = backgrounds[at];
        const edge = edgeAbove(at);
        let text = chars[at];
        for (end = start + 1; end < kColumns; ++end) {
            const next = base + end;
            if (foregrounds[next] !== fg || backgrounds[next] !== bg || edgeAbove(next) !== edge) break;
            text += chars[next];
        }
        let look = 'f' + fg + ' b' + bg;
        if (edge) look += ' et';
        if (bg !== (start === 0 ? 0 : backgrounds[at - 1])) look += ' el';
        if (end === kColumns && bg !== 0) look += ' er';
        if (y === kRows - 1 && bg !== 0) look += ' eb';
        runs.push({text, look, n: end - start});
    }
    return runs;
}

// The cursor's classes at (x, y), 1-based: the text colour of its cell, and the background
// it lies over (forced colours and the contrast switch read it).
export function cursorLook(cells, x, y) {
    const at = (y - 1) * kColumns + x - 1;
    return 'cursor f' + cells.foregrounds[at] + ' over' + cells.backgrounds[at];
}

// The block of words that covers row `y` (1-based), or undefined.
export const blockAt = (blocks, y) => blocks.find((b) => b.first <= y && y <= b.last);

// `screenElement` gets the rows (built at the first paint, unless it has them); `cursor` is the cursor's element;
// `movers` the elements placed on the cursor's cell; drawn(rows) is told which rows (0-based)
// were drawn anew after each paint or change of the blocks.
export function createGrid({screenElement, cursor, movers, drawn = null}) {
    const cells = {
        chars: new Array(kCells).fill(' '),
        foregrounds: new Uint8Array(kCells).fill(7),
        backgrounds: new Uint8Array(kCells),
    };
    const looks = new Uint32Array(kCells).fill(0xffffffff); // as the drill sent them (none yet)
    const dirty = new Uint8Array(kRows);
    const sent = new Uint32Array(kRows); // each row's reading form, as the drill sent it
    const readings = Array.from(sent, decodeReading); // and decoded
    let redrawn = []; // rows drawn since drawn() was last told
    const rows = [];
    let cursorX = 1;
    let cursorY = 1;
    let written = null; // the cells of text written since forgetWritten(), 1-based, inclusive
    let blocks = []; // the drill's forms for blocks of rows (wire.js)
    let asksRow = 0; // the row of the text that asks for the key awaited (1-based), or 0
    let typing = false; // and whether a line is typed there, at the cursor
    const lines = new Array(kRows).fill(''); // each row as a screen reader reads it (the drill's)

    // The rows the page came with (its first screen, made when it was built), or new ones.
    function buildRows() {
        rows.push(...screenElement.querySelectorAll('.row'));
        if (rows.length === kRows) return;
        rows.length = 0;
        const blank = `<span class="f7 b0" aria-hidden="true">${' '.repeat(kColumns)}</span>`;
        let markup = '';
        for (let y = 1; y <= kRows; ++y) markup += `<div class="row" data-row="${y}">${blank}</div>`;
        screenElement.insertAdjacentHTML('beforeend', markup);
        rows.push(...screenElement.querySelectorAll('.row'));
    }

    function drawRow(y) {
        const element = rows[y];
        let run = element.firstElementChild;
        for (const {text, look, n} of runsOf(cells, y)) {
            if (!run) {
                run = element.ownerDocument.createElement('span');
                run.setAttribute('aria-hidden', 'true');
                run.appendChild(element.ownerDocument.createTextNode(''));
                element.appendChild(run);
            }
            if (run.className !== look) run.className = look;
            const width = String(n);
            if (run.style.getPropertyValue('--n') !== width) run.style.setProperty('--n', width);
            if (run.firstChild.data !== text) run.firstChild.data = text;
            run = run.nextElementSibling;
        }
        while (run) {
            const next = run.nextElementSibling;
            run.remove();
            run = next;
        }
        redrawn.push(y);
        if (element.dataset.text !== lines[y]) element.dataset.text = lines[y];
    }

    function placeCursor(x, y) {
        cursorX = x;
        cursorY = y;
        screenElement.dataset.cursor = x + ',' + y;
        // Set on the elements that use them: set on the frame, they would restyle every
        // cell at each move.
        for (const element of movers) {
            element.style.setProperty('--x', String(x - 1));
            element.style.setProperty('--y', String(y - 1));
        }
    }

    // changes: pairs of a cell index and its look (wire.js); (x, y) the cursor, 1-based.
    // `shown`: the rows show these cells already (the page's first screen, which it came
    // with as markup): taken as drawn.
    function paint(changes, x, y, shown = false) {
        if (rows.length === 0) buildRows();
        for (let i = 0; i < changes.length; i += 2) {
            const at = changes[i];
            const look = changes[i + 1];
            const row = (at / kColumns) | 0;
            // (The drill's first paint repeats the first screen the page showed itself.)
            if (looks[at] === look) continue;
            looks[at] = look;
            const {code, fg, bg} = decodeLook(look);
            if (code !== 0x20) note(at % kColumns + 1, row + 1);
            cells.chars[at] = String.fromCodePoint(code);
            cells.foregrounds[at] = fg;
            if (bg !== cells.backgrounds[at]) {
                cells.backgrounds[at] = bg;
                if (row + 1 < kRows) dirty[row + 1] = 1; // its edge above may change
            }
            dirty[row] = 1;
        }
        for (let row = 0; row < kRows; ++row) {
            if (!dirty[row]) continue;
            dirty[row] = 0;
            if (!shown) {
                drawRow(row);
                continue;
            }
            redrawn.push(row);
        }
        if (x !== cursorX || y !== cursorY) placeCursor(x, y);
        const look = cursorLook(cells, x, y);
        if (cursor.className !== look) cursor.className = look;
        tell();
    }

    function tell() {
        const rowsDrawn = redrawn;
        redrawn = [];
        if (drawn) drawn(rowsDrawn);
    }

    // The screen's reading form, a word a row, and each row as a screen reader reads it
    // (page.cpp): the rows it changed are drawn at the paint that follows.
    function setReading(words, spokenWords) {
        const spokenRows = spokenWords ? decodeSpokenRows(spokenWords) : lines;
        for (let y = 0; y < kRows; ++y) {
            if (sent[y] === words[y] && lines[y] === spokenRows[y]) continue;
            sent[y] = words[y];
            readings[y] = decodeReading(words[y]);
            lines[y] = spokenRows[y];
            dirty[y] = 1;
        }
    }

    function note(x, y) {
        if (!written) {
            written = {left: x, right: x, top: y, bottom: y};
            return;
        }
        written.left = Math.min(written.left, x);
        written.right = Math.max(written.right, x);
        written.top = Math.min(written.top, y);
        written.bottom = Math.max(written.bottom, y);
    }

    // The drill's forms for blocks of rows (page.cpp, wire.js): the text view draws them.
    function setBlocks(words) {
        const before = blocks;
        blocks = decodeBlocks(words);
        for (const {first, last} of [...before, ...blocks]) {
            for (let y = first; y <= last; ++y) redrawn.push(y - 1);
        }
        tell();
    }

    // Where the page's first screen has it, if the page came with one.
    const [startX, startY] = (screenElement.dataset.cursor || '1,1').split(',').map(Number);
    placeCursor(startX, startY);
    return {
        paint,
        setReading,
        setBlocks,
        // At a key wait: where the text that asks for the key stands (page.cpp), and whether
        // a line is typed (its answer, at the cursor).
        setAsks(row, lineTyped) {
            asksRow = row;
            typing = lineTyped;
        },
        get asksRow() {
            return asksRow;
        },
        get typing() {
            return typing;
        },
        // Row y's line (0-based) for a screen reader, as drawn.
        lineOf: (y) => lines[y],
        // Where text was written since forgetWritten() (blanks are no text), or null.
        written: () => written,
        forgetWritten() {
            written = null;
        },
        // The blocks of rows with words of their own (read only).
        get blocks() {
            return blocks;
        },
        // The characters, row after row (read only).
        get chars() {
            return cells.chars;
        },
        // The cells: chars, foregrounds, backgrounds (read only).
        get cells() {
            return cells;
        },
        // Each row's reading form, decoded (read only; see wire.js).
        get readings() {
            return readings;
        },
        get cursorX() {
            return cursorX;
        },
        get cursorY() {
            return cursorY;
        },
    };
}
