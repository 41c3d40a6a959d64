// The text view: the screen as text that wraps at the page's width, for a window too
// narrow for 80 legible cells (an upright phone, a zoom of 300 % or more). The same cells as
// the grid, read by the drill's reading form (wire.js, decodeReading): one line a row, top to
// bottom; a text row as its text within its frame, in runs of the colours of its cells, on
// the row's ground; decoration (star rows, rules, the star bar) drawn as long as on the
// screen, cut at the width; a block of rows with a narrow form of its own (the
// worked solution) in that form, as it stands; the cursor at its cell. The lines are
// hidden from a screen reader, which reads the grid's rows (their lines are the same).
//   element   the view's element, which gets its 25 lines at the first update
// Brought up to date only where the screen changed, and only while it shows.
import {kColumns, kRows} from './geometry.js';
import {blockAt} from './grid.js';
import {kLetterSpaced} from './text.js';
import {kBlank, kBlockRow, kDecoration, kText} from './wire.js';

const kSpaced = new RegExp(kLetterSpaced + '(?: [!?.:])?', 'g');

const escapeText = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// A run's text as markup: letter-spaced words held together.
function runText(text) {
    return escapeText(text).replace(kSpaced, (word) => `<span class="spaced">${word}</span>`);
}

// Row y (0-based) as the text view shows it: {look, at, n, html}: its classes, where it
// stands (its first column less one, for its indent), for decoration its length `n`, and
// its runs. `source` holds cells (chars, foregrounds, backgrounds), readings, blocks and the
// cursor (cursorX, cursorY), as the grid does.
export function lineOf(source, y) {
    const {cells, readings, blocks} = source;
    const {kind, ground, first, last} = readings[y];
    const base = y * kColumns;
    const look = 'line b' + ground;
    const block = kind === kBlockRow ? blockAt(blocks, y + 1) : undefined;
    if (block && block.narrow.length > 0) {
        if (block.first !== y + 1) return {look: look + ' folded', at: 0, n: 0, html: ''};
        const html = `<span class="narrow f${block.fg} b${block.ground}">${escapeText(block.narrow.join('\n'))}</span>`;
        return {look: look + ' block', at: 0, n: 0, html};
    }
    const cursorHere = source.cursorY === y + 1;
    const cx = source.cursorX;
    if (kind === kDecoration) {
        // Its pieces (a star row, the two stars of a frame's sides) spread over its length.
        let html = '';
        const blank = (x) => cells.chars[base + x - 1] === ' ' && cells.backgrounds[base + x - 1] === ground;
        for (let x = first; x <= last;) {
            let end = x;
            while (end <= last && !blank(end)) ++end;
            html += '<span>';
            for (const run of runs(cells, base, x, end - 1, ground, 0)) html += run.html;
            html += '</span>';
            for (x = end; x <= last && blank(x);) ++x;
        }
        return {look: look + ' deco', at: first - 1, n: last - first + 1, html: `<span class="bar">${html}</span>`};
    }
    if (kind === kBlank || first > last) {
        if (!cursorHere) return {look: look + ' blank', at: 0, n: 0, html: ''};
        return {look, at: cx - 1, n: 0, html: runs(cells, base, cx, cx, ground, cx)[0].html};
    }
    const from = cursorHere ? Math.min(first, cx) : first;
    const to = cursorHere ? Math.max(last, cx) : last;
    let html = '';
    for (const run of runs(cells, base, from, to, ground, cursorHere ? cx : 0)) html += run.html;
    return {look: look + (kind === kText ? ' text' : ''), at: from - 1, n: 0, html};
}

// Row y's line as drawn (lineOf), with a line where the ground changes from the row above,
// which forced colours show.
export function drawnLine(source, y) {
    const line = lineOf(source, y);
    const ground = source.readings[y].ground;
    const above = y > 0 ? source.readings[y - 1].ground : ground;
    return above !== ground ? {...line, look: line.look + ' et'} : line;
}

// The least column (1-based) text rows start in, of the rows' reading forms: the lines'
// indents count from there.
export function textColumn(readings) {
    let least = kColumns;
    for (const {kind, first, last} of readings) {
        if (kind === kText && first <= last) least = Math.min(least, first);
    }
    return least;
}

// Cells from..to (1-based) of the row at `base`, in runs of one look; the cell at column
// `cursor` (if any) a run of its own, the cursor's. Blanks on another background than the
// ground (an entry field) hold together.
function runs(cells, base, from, to, ground, cursor) {
    const {chars, foregrounds, backgrounds} = cells;
    const result = [];
    for (let x = from; x <= to;) {
        const at = base + x - 1;
        const fg = foregrounds[at];
        const bg = backgrounds[at];
        let end = x + 1;
        if (x !== cursor) {
            while (end <= to && end !== cursor && foregrounds[base + end - 1] === fg &&
                   backgrounds[base + end - 1] === bg) ++end;
        }
        let text = chars.slice(at, base + end - 1).join('');
        const own = bg !== ground;
        if (own || x === cursor) text = text.replace(/ /g, '\u00a0');
        const look = `${x === cursor ? 'tcursor' : 'run'} f${fg} b${bg}${own ? ' own' : ''}`;
        result.push({html: `<span class="${look}">${runText(text)}</span>`});
        x = end;
    }
    return result;
}

export function createTextView({element}) {
    const stale = new Uint8Array(kRows).fill(1);
    const lines = [];
    const shown = new Array(kRows).fill(''); // each line's markup as set
    let source = null; // the grid, once it has painted
    let active = false;
    let cursorRow = -1; // the row the cursor was drawn in (0-based)
    let left = -1;      // the least column text rows start in: indents count from there

    // The lines the page came with (its first screen, made when it was built), or new ones.
    function build() {
        lines.push(...element.querySelectorAll('[data-line]'));
        if (lines.length === kRows) {
            lines.forEach((line, y) => { shown[y] = line.innerHTML; });
            return;
        }
        lines.length = 0;
        const doc = element.ownerDocument;
        for (let y = 0; y < kRows; ++y) {
            const line = doc.createElement('div');
            line.dataset.line = String(y + 1);
            element.appendChild(line);
            lines.push(line);
        }
    }

    function draw() {
        if (!source || !active) return;
        if (lines.length === 0) build();
        const least = textColumn(source.readings);
        if (least !== left) {
            left = least;
            element.style.setProperty('--left', String(least - 1));
        }
        const cursorY = source.cursorY - 1;
        if (cursorY !== cursorRow) {
            if (cursorRow >= 0) stale[cursorRow] = 1;
            stale[cursorY] = 1;
            cursorRow = cursorY;
        }
        for (let y = 0; y < kRows; ++y) {
            if (stale[y]) {
                stale[y] = 0;
                const {look: edged, at, n, html} = drawnLine(source, y);
                const line = lines[y];
                if (line.className !== edged) line.className = edged;
                const style = line.style;
                if (style.getPropertyValue('--at') !== String(at)) style.setProperty('--at', String(at));
                if (style.getPropertyValue('--n') !== String(n)) style.setProperty('--n', String(n));
                if (shown[y] !== html) {
                    shown[y] = html;
                    line.innerHTML = html;
                }
            }
        }
    }

    // After a paint: rows drawn anew (0-based), the cursor perhaps moved. A row's ground
    // decides the edge of the next.
    function update(grid, rows) {
        source = grid;
        for (const y of rows) {
            stale[y] = 1;
            if (y + 1 < kRows) stale[y + 1] = 1;
        }
        if (source.cursorY - 1 === cursorRow) stale[cursorRow] = 1; // the cursor moved along
        draw();
    }

    return {
        update,
        // Shown (and kept up to date) or not.
        setActive(on) {
            active = on;
            draw();
        },
        // The line of row y (0-based), and the cursor's element, while shown.
        line: (y) => lines[y],
        cursor: () => (lines.length > 0 ? lines[cursorRow].querySelector('.tcursor') : null),
    };
}
