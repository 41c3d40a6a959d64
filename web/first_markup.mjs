// The drill's first screen as markup, made when the page is built, so that it shows as the
// HTML arrives, before the page's script runs: the grid's rows as page/grid.js draws them,
// the reading view's lines as page/reading.js draws them, and the style they need beyond
// page.css (the policy allows no style attributes): the runs' widths, the lines' indents,
// the cursor's cell, and per device pixel ratio the sizes page/view.js reckons in device
// pixels, with the widths below which it shows the reading view.
//   node first_markup.mjs < FIRST.json > MARKUP.json
// reads the output of first_screen.cpp and writes {cursor, cursorLook, rows, lines, style,
// textQuery}; make_page.js puts them into the page and the style sheet.
import {readFileSync} from 'node:fs';
import {pathToFileURL} from 'node:url';

import {kColumns, kLegibleFont, kRows, legibleSize} from './page/geometry.js';
import {runsOf, rowLine} from './page/grid.js';
import {drawnLine} from './page/reading.js';

// The device pixel ratios the style knows: screens' own, from 1 to 4. At others the first
// screen is close, and the first fit (page/view.js) puts it right.
const kRatios = [1, 1.25, 1.5, 1.75, 2, 2.25, 2.5, 2.625, 2.75, 3, 3.5, 4];
const kAdvance = 0.6; // view.js's advance per em until the font has been measured

const escapeText = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const escapeAttribute = (text) => escapeText(text).replace(/"/g, '&quot;');

export function firstMarkup({cursor: [cursorX, cursorY], cells: runs, reading}) {
    const cells = {chars: [], foregrounds: [], backgrounds: []};
    for (const [count, look] of runs) {
        for (let i = 0; i < count; ++i) {
            cells.chars.push(String.fromCodePoint(look & 0x1fffff));
            cells.foregrounds.push((look >>> 21) & 15);
            cells.backgrounds.push((look >>> 25) & 15);
        }
    }
    const source = {cells, readings: reading, blocks: [], cursorX, cursorY};
    const widths = new Set();
    let rows = '';
    for (let y = 0; y < kRows; ++y) {
        const line = rowLine(cells.chars, [], reading, y);
        rows += `<div class="row" data-row="${y + 1}" data-text="${escapeAttribute(line)}">`;
        for (const {text, look, n} of runsOf(cells, y)) {
            widths.add(n);
            rows += `<span class="${look} n${n}" aria-hidden="true">${escapeText(text)}</span>`;
        }
        rows += '</div>';
    }
    let lines = '';
    let style = [...widths].map((n) => `.n${n}{--n:${n}}`).join('');
    let least = kColumns;
    for (let y = 0; y < kRows; ++y) {
        const {look, at, n, html} = drawnLine(source, y);
        lines += `<div data-line="${y + 1}" class="${look}">${html}</div>`;
        if (at || n) style += `[data-line="${y + 1}"]{--at:${at};--n:${n}}`;
        const word = reading[y];
        if ((word & 3) === 2 && ((word >>> 8) & 255) <= ((word >>> 16) & 255)) {
            least = Math.min(least, (word >>> 8) & 255);
        }
    }
    style += `#reading{--left:${least - 1}}.cursor,#caret{--x:${cursorX - 1};--y:${cursorY - 1}}`;
    const at = (cursorY - 1) * kColumns + cursorX - 1;
    const cursorLook = `f${cells.foregrounds[at]} over${cells.backgrounds[at]}`;

    // Per ratio: a device pixel, the legible cell and its type; where the browser lays out
    // in fractions of a device pixel that are not 64ths of a CSS px, seams mended as
    // view.js has them.
    const textWidths = [];
    for (const dpr of kRatios) {
        const legible = legibleSize(dpr, kAdvance, kLegibleFont);
        const ratio = `(resolution:${dpr}x)`;
        const cell = `calc(${Math.round(legible.cell * dpr)}px/${dpr})`;
        style += `@media ${ratio}{body{--dp:calc(1px/${dpr});--lc:${cell};--lf:${legible.font.toFixed(2)}px}`;
        if (!Number.isInteger(64 / dpr)) style += '#frame:not(.sized) .row>span{box-shadow:1px 1px 0 1px var(--bg)}';
        style += '}';
        textWidths.push({ratio, width: kColumns * legible.cell - 0.01});
    }
    const least80 = Math.min(...textWidths.map((t) => t.width));
    const textQuery = [...textWidths.map((t) => `${t.ratio} and (width<${t.width.toFixed(3)}px)`),
        `(width<${least80.toFixed(3)}px)`].join(',');
    return {cursor: `${cursorX},${cursorY}`, cursorLook, rows, lines, style, textQuery};
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
    process.stdout.write(JSON.stringify(firstMarkup(JSON.parse(readFileSync(0, 'utf8')))));
}
