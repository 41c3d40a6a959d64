// The screen's geometry, pure: how large its cells show in a window, where a view over it
// settles, the least move that brings a span into view, and which cells the learner works on.
// Its numbers are the style sheet's too: make_style.mjs writes them into it (as custom
// properties and media queries), so that the first screen is sized as the view sizes it.
import {kBlockRow, kText} from './wire.js';

export const kColumns = 80;
export const kRows = 25;
export const kGap = 0.25;            // rows: below the screen, and below the line below it
// The screen, the line below it and the gaps, in rows: the switches' top.
export const kHeightInRows = kRows + kGap + 1 + kGap;
export const kLegibleFont = 14;      // CSS px: the smallest type the learner works with
export const kRowPerEm = 1.15;       // a row's height per em of its type, room for every glyph
export const kCellShape = 2;         // a cell is about twice as high as wide, like a PC's text cell
export const kWidestCell = 1 / 1.8;  // of the row height, when whole rows leave room to spare
export const kAdvance = 0.6;         // per em, of most monospace fonts: until the page's is measured
export const kBar = {mouse: 24, touch: 44}; // CSS px: the switches' least height, easy to hit
export const kRing = 4;              // CSS px: room for a switch's focus ring (and a little more)
export const kStripRows = {across: 1.5, upright: 2.5}; // legible rows: the line about the keyboard
export const kTextPadding = 4;       // CSS px: the text view's padding
export const kNarrowPadding = 0.5;   // characters: a block's narrow form's padding either side
export const kRootFont = 16;         // CSS px: the browser's font size unless set otherwise

// The height of everything the page shows for rows of `row` CSS px: the screen, the line
// below it, and the switches below that, which are at least `bar` CSS px high.
export function contentHeight(row, bar) {
    return kHeightInRows * row + Math.max(row, bar);
}

// The size that shows the whole screen, the line below it and the switches in `width` x
// `height` CSS px: rows whole CSS pixels high, so that every row's text sits alike in its
// row; cells whole device pixels wide. `advance` is the font's advance per em; `bar` the
// switches' least height.
export function wholeSize(width, height, dpr, advance, bar = kBar.mouse) {
    const tallest = Math.min(height / (kHeightInRows + 1), (height - bar) / kHeightInRows);
    const row = Math.max(2, Math.floor(Math.min((width / kColumns) * kCellShape, tallest)));
    const cell = Math.max(1, Math.floor(Math.min(width / kColumns, row * kWidestCell) * dpr)) / dpr;
    return {cell, row, font: Math.min(cell / advance, row / kRowPerEm)};
}

// The smallest size the learner works with: type of `floor` CSS px.
export function legibleSize(dpr, advance, floor = kLegibleFont) {
    const row = Math.ceil(floor * kRowPerEm);
    const cell = Math.ceil(floor * advance * dpr) / dpr;
    return {cell, row, font: Math.min(cell / advance, row / kRowPerEm)};
}

// The size for a view of `width` x `height` CSS px, and whether the whole screen fits in it:
// the whole screen where that is legible, otherwise the legible size with part of the
// screen in view. `zoom` is the browser's zoom since the page loaded: the screen keeps the
// size it had before, so that it grows as the rest of the text does, and fits no longer.
export function screenSize(width, height, dpr, zoom, advance, floor = kLegibleFont, bar = kBar.mouse) {
    const whole = wholeSize(width * zoom, height * zoom, dpr, advance, bar);
    if (whole.font < floor) return {...legibleSize(dpr, advance, floor), fits: false};
    const fits = zoom <= 1 ||
        (kColumns * whole.cell <= width + 0.01 && contentHeight(whole.row, bar) <= height + 0.01);
    return {...whole, fits};
}

// The width below which the screen is better read as text that wraps (the text view): 80
// cells of legible type, `floor` CSS px, do not fit across it. Only the width counts: where
// the height is short (a phone held across, a keyboard up), the view follows the work. A
// larger `floor` asks for larger type (a zoom's promise, say).
export function textWidth(dpr, advance, floor = kLegibleFont) {
    return kColumns * legibleSize(dpr, advance, floor).cell - 0.01;
}
export function readsAsText({width, dpr, advance, floor = kLegibleFont}) {
    return width < textWidth(dpr, advance, floor);
}

// The strip at the foot for the line about the keyboard, CSS px: `rows` legible rows high
// (kStripRows), its text a quarter of a row down.
export function stripOf(rows, legible) {
    return {height: Math.ceil(rows * legible.row), padding: Math.floor(legible.row / 4)};
}

// Whether cell edges may fall between device pixels at `dpr`: the browser lays out in 64ths
// of a CSS pixel (or of a device pixel), and whole device pixels are exact in it only at
// some ratios. Where they are not, the runs mend the seams between them (grid.css).
export const mendsSeams = (dpr) => !Number.isInteger(64 / dpr);

// Where content that does not fill the view is centred; otherwise the view stays on it.
export function settle(at, content, size) {
    if (content <= size) return (content - size) / 2;
    return Math.min(Math.max(at, 0), content - size);
}

// The least move that brings [from, to] into a view of `size` at `at`; a span larger than
// the view shows from its start.
export function nearest(at, from, to, size) {
    if (from < at || to - from > size) return from;
    if (to > at + size) return to - size;
    return at;
}

// What the learner works on, in cells (1-based, inclusive), read off the drill's reading form
// (`readings`, decoded: wire.js): the cursor and the rows of text above it as far as they fit
// in `rows` (the question, the task, the worked solution); decoration (star rows, rules,
// the star bar) and blank rows are no work. Across, as much of that text as fits in
// `columns`, the cursor always.
export function workCells(readings, cursorX, cursorY, columns, rows) {
    const work = {left: cursorX, right: cursorX, top: cursorY, bottom: cursorY};
    for (let y = cursorY; y >= 1 && cursorY - y < rows; --y) {
        const {kind, first, last} = readings[y - 1];
        if ((kind !== kText && kind !== kBlockRow) || first > last) continue;
        work.top = y;
        work.left = Math.min(work.left, first);
        work.right = Math.max(work.right, last);
    }
    if (work.right - work.left + 1 > columns) {
        work.left = Math.max(work.left, cursorX - columns + 1);
        work.right = work.left + columns - 1;
    }
    return work;
}
