// The drill's first screen as markup, made when the page is built, so that it shows as the
// HTML arrives, before the page's script runs: the grid's rows as page/grid.js draws them,
// the text view's lines as page/text_view.js draws them, and the style they need beyond the
// style sheet (the policy allows no style attributes): the runs' widths, the lines' indents
// and the cursor's cell. From the output of first_screen.cpp, {cursor, cells, reading, spoken},
// firstMarkup() makes {cursor, cursorLook, rows, lines, style}; make_page.mjs puts them into
// the page.
import {kRows} from './page/geometry.js';
import {cursorLook, runsOf} from './page/grid.js';
import {drawnLine, textColumn} from './page/text_view.js';
import {decodeLook, decodeReading, decodeSpokenRows, looksOfRuns} from './page/wire.js';

const escapeText = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const escapeAttribute = (text) => escapeText(text).replace(/"/g, '&quot;');

export function firstMarkup({cursor: [cursorX, cursorY], cells: runs, reading, spoken}) {
    const cells = {chars: [], foregrounds: [], backgrounds: []};
    for (const look of looksOfRuns(runs)) {
        const {code, fg, bg} = decodeLook(look);
        cells.chars.push(String.fromCodePoint(code));
        cells.foregrounds.push(fg);
        cells.backgrounds.push(bg);
    }
    const readings = reading.map(decodeReading);
    const spokenRows = decodeSpokenRows(Uint32Array.from(spoken));
    const source = {cells, readings, blocks: [], cursorX, cursorY};
    const widths = new Set();
    let rows = '';
    for (let y = 0; y < kRows; ++y) {
        const line = spokenRows[y];
        rows += `<div class="row" data-row="${y + 1}" data-text="${escapeAttribute(line)}">`;
        for (const {text, look, n} of runsOf(cells, y)) {
            widths.add(n);
            rows += `<span class="${look} n${n}" aria-hidden="true">${escapeText(text)}</span>`;
        }
        rows += '</div>';
    }
    let lines = '';
    let style = [...widths].map((n) => `.n${n}{--n:${n}}`).join('');
    for (let y = 0; y < kRows; ++y) {
        const {look, at, n, html} = drawnLine(source, y);
        lines += `<div data-line="${y + 1}" class="${look}">${html}</div>`;
        if (at || n) style += `[data-line="${y + 1}"]{--at:${at};--n:${n}}`;
    }
    style += `#text{--left:${textColumn(readings) - 1}}.cursor,#caret{--x:${cursorX - 1};--y:${cursorY - 1}}`;
    return {cursor: `${cursorX},${cursorY}`, cursorLook: cursorLook(cells, cursorX, cursorY), rows, lines, style};
}
