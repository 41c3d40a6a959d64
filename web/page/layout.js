// The page's layout, pure: from the window, the zoom, the font, the keyboard and the
// learner's choices, which view shows the screen, how large, where it lies, and where the
// line about the keyboard goes. The view (view.js) reads the window, asks here and applies
// the answer; the style sheet decides the same for the first screen before the script runs
// (make_style.mjs, from the geometry this takes).
//
// The views: the whole screen, where it is legible in the visible part of the window; the
// panned grid, where it would be smaller than legible type (a phone held across) or the
// learner zoomed the page in since it loaded: part of the screen in view at the legible
// size (or the size it had before the zoom, so that it grows as zooming promises), moved to
// follow the work (pan.js); the whole screen anyway, where the learner asks for the
// overview then; and the text view, where 80 legible cells do not fit across at all (an
// upright phone, a zoom of 300 %): the screen as text that wraps (text_view.js), or wherever
// the learner chose it with its switch.
import {
    contentHeight, kBar, kColumns, kGap, kLegibleFont, kNarrowPadding, kRootFont, kRows, kStripRows,
    kTextPadding, legibleSize, mendsSeams, nearest, readsAsText, screenSize, stripOf, wholeSize,
} from './geometry.js';

// A window this much lower than the tallest it has been at its width has a keyboard up.
const kKeyboardShare = 0.8;
// CSS px of the text view's width that no text takes, beyond its padding.
const kTextSpare = 2;

// The layout of a window of `width` x `height` CSS px (the visible part of the window, at
// `offsetLeft`, `offsetTop` in the layout viewport), at device pixel ratio `dpr`, `zoom` times the
// ratio at which the page loaded, pinch-zoomed `pinch` times. `advance` is the font's
// advance per em, `floor` the smallest legible type (CSS px), `touch` whether the pointer
// is a finger, `hinted` whether the line about the keyboard shows, `choice` the view the
// learner chose with the switch (true: the text view) or null, `overview` whether the
// learner asked for the whole screen, and `narrowColumns` the width of the drill's narrow
// forms, in characters.
//
// Returns {text, zoomed, bar, area: {left, top, width, height}, hint, ...}: whether the
// text view shows, whether the browser is pinch-zoomed (the learner looks closer: the view
// is left alone), the switches' least height, the part of the window the view fills, and
// where the line about the keyboard goes (null: nowhere; else {left, top, width, height,
// font, row, padding, portrait}). The text view adds `font` (its type, CSS px, or null for
// the browser's) and `narrow` (a block's narrow form's type); the grid adds `small` (the
// whole screen would not be legible), `panned` (part of it in view), `overview`, `size`
// ({cell, row, font}), `at` (the whole screen's top left) and `mendSeams`.
export function layout({
    width, height, offsetLeft = 0, offsetTop = 0, dpr, zoom = 1, pinch = 1, advance, floor = kLegibleFont,
    touch = false,
    hinted = false, choice = null, overview = false, narrowColumns,
}) {
    const bar = touch ? kBar.touch : kBar.mouse;
    const zoomed = pinch > 1.001;
    const legible = legibleSize(dpr, advance, floor);
    // Zoomed in since the page loaded, the text keeps the size it had then, in CSS px, so
    // that it grows as zooming promises; where 80 cells of it do not fit across, the text
    // view takes over, at that size.
    const asked = zoom > 1.001 ? wholeSize(width * zoom, height * zoom, dpr, advance, bar).font : 0;
    const text = choice ?? readsAsText({width, dpr, advance, floor: Math.max(floor, asked)});
    if (text) {
        // The text view fills the visible part of the window, less the line about the
        // keyboard; its type is the browser's, or larger, the size a zoom asks for; a
        // block's narrow form as large as still fits across.
        const strip = hinted ? stripOf(kStripRows.across, legible) : null;
        const area = {left: offsetLeft, top: offsetTop, width, height: height - (strip ? strip.height : 0)};
        const rem = (floor / kLegibleFont) * kRootFont;
        const font = Math.max(rem, asked);
        const widest = (width - 2 * kTextPadding - kTextSpare) / ((narrowColumns + 2 * kNarrowPadding) * advance);
        return {
            text, zoomed, bar, area, font: asked > rem ? font : null, narrow: Math.max(rem, Math.min(font, widest)),
            hint: strip && stripHint(area, strip, legible, false),
        };
    }
    let size = screenSize(width, height, dpr, zoom, advance, floor, bar);
    const small = !size.fits;
    const portrait = width < height;
    // Where only part of the screen is in view, the line about the keyboard takes a strip
    // below the view.
    const strip = hinted && small ? stripOf(portrait ? kStripRows.upright : kStripRows.across, legible) : null;
    const area = {left: offsetLeft, top: offsetTop, width, height: height - (strip ? strip.height : 0)};
    if (overview && small) size = {...wholeSize(width, area.height, dpr, advance, bar), fits: true};
    // The whole screen in the middle of the view, on whole device pixels across and whole
    // CSS px down; the line about the keyboard in the place of the line below the screen.
    const x = Math.round(Math.max(0, offsetLeft + (width - kColumns * size.cell) / 2) * dpr) / dpr;
    const y = Math.round(Math.max(0, offsetTop + (area.height - contentHeight(size.row, bar)) / 2));
    const below = {left: x, top: y + (kRows + kGap) * size.row, width: kColumns * size.cell, height: size.row,
        font: size.font, row: size.row, padding: 0, portrait: false};
    return {
        text, zoomed, bar, area, small, panned: small && !overview, overview: overview && small,
        size: {cell: size.cell, row: size.row, font: size.font}, at: {left: x, top: y}, mendSeams: mendsSeams(dpr),
        hint: !hinted ? null : strip ? stripHint(area, strip, legible, portrait) : below,
    };
}

// The line about the keyboard in a strip below `area`, in legible type.
function stripHint(area, strip, legible, portrait) {
    return {left: area.left, top: area.top + area.height, width: area.width, height: strip.height,
        font: legible.font, row: legible.row, padding: strip.padding, portrait};
}

// Whether a window `height` CSS px high, where it has been at most `tallest` high at its
// width, has an on-screen keyboard up.
export const keyboardUp = (height, tallest) => height < kKeyboardShare * tallest;

// Where the text view scrolls to show `from` to `to` (CSS px in it) in `size` CSS px from
// `at`: the least move; a span higher than the view from its start, or, `fromEnd`, to its
// end.
export function textScroll(at, from, to, size, fromEnd) {
    return nearest(at, fromEnd && to - from > size ? to - size : from, to, size);
}
