// The page's layout for windows of every kind: which view shows the screen, how large, where,
// and where the line about the keyboard goes; when a keyboard is up; how far the text view
// scrolls.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { contentHeight, kColumns } from '../../../web/page/geometry.js';
import { keyboardUp, layout, textScroll } from '../../../web/page/layout.js';

const kFont = { advance: 0.6, narrowColumns: 28 }; // most monospace fonts; the drill's narrow forms

// The view a layout shows.
const viewOf = (l) => (l.text ? 'text' : l.panned ? 'panned' : l.overview ? 'overview' : 'whole');

test('which view shows, and how large: the whole screen where legible, part of it, or the text view', () => {
    const cases = [
        // name, window (CSS px, device pixel ratio, zoom since loaded, ...) -> view, cell, row
        { name: 'laptop', window: { width: 1366, height: 768, dpr: 1 }, view: 'whole', cell: 15, row: 27 },
        { name: 'tablet', window: { width: 1024, height: 768, dpr: 2, touch: true }, view: 'whole', cell: 12.5, row: 25 },
        { name: 'phone sideways', window: { width: 844, height: 390, dpr: 3, touch: true }, view: 'panned', cell: 26 / 3, row: 17 },
        { name: 'phone sideways, keyboard up', window: { width: 844, height: 180, dpr: 3, touch: true }, view: 'panned', cell: 26 / 3, row: 17 },
        { name: 'phone upright', window: { width: 390, height: 844, dpr: 3, touch: true }, view: 'text' },
        { name: 'small phone', window: { width: 320, height: 568, dpr: 2, touch: true }, view: 'text' },
        // Zoomed since the page loaded: the screen keeps its size in CSS px and no longer
        // fits; where 80 cells of that size do not fit across, the text view.
        { name: 'laptop at 110 %', window: { width: 1366 / 1.1, height: 768 / 1.1, dpr: 1.1, zoom: 1.1 }, view: 'panned', cell: 16 / 1.1, row: 27 },
        { name: 'laptop at 200 %', window: { width: 683, height: 384, dpr: 2, zoom: 2 }, view: 'text' },
        { name: 'laptop at 400 %', window: { width: 341.5, height: 192, dpr: 4, zoom: 4 }, view: 'text' },
        // The browser's font size set larger: larger legible type.
        { name: 'laptop, type of 28 px', window: { width: 1366, height: 768, dpr: 1, floor: 28 }, view: 'panned', cell: 17, row: 33 },
        // The learner's choices: the overview, the text switch either way.
        { name: 'phone sideways, overview', window: { width: 844, height: 390, dpr: 3, touch: true, overview: true }, view: 'overview' },
        { name: 'laptop, the text view chosen', window: { width: 1366, height: 768, dpr: 1, choice: true }, view: 'text' },
        { name: 'phone upright, the grid chosen', window: { width: 390, height: 844, dpr: 3, choice: false }, view: 'panned', cell: 26 / 3, row: 17 },
    ];
    for (const c of cases) {
        const l = layout({ ...kFont, ...c.window });
        assert.equal(viewOf(l), c.view, c.name);
        if (c.view === 'text') continue;
        if (c.cell) assert.ok(Math.abs(l.size.cell - c.cell) < 1e-9, `${c.name}: cell ${l.size.cell}`);
        if (c.row) assert.equal(l.size.row, c.row, `${c.name}: row`);
        assert.ok(Math.abs(l.size.cell * c.window.dpr - Math.round(l.size.cell * c.window.dpr)) < 1e-9,
            `${c.name}: cells of whole device pixels`);
        if (c.view !== 'panned') {
            assert.ok(kColumns * l.size.cell <= l.area.width && contentHeight(l.size.row, l.bar) <= l.area.height,
                `${c.name}: the whole screen in the view`);
        }
    }
});

test('the whole screen in the middle of the view; the switches as high as a finger needs on a touch screen', () => {
    const laptop = layout({ ...kFont, width: 1366, height: 768, dpr: 1 });
    assert.deepEqual(laptop.at, { left: (1366 - 80 * 15) / 2, top: Math.round((768 - 26.5 * 27 - 27) / 2) });
    assert.equal(laptop.bar, 24);
    assert.equal(layout({ ...kFont, width: 1024, height: 768, dpr: 2, touch: true }).bar, 44);
    // On whole device pixels across, whole CSS px down, also where the visible part of the
    // window lies elsewhere in the layout viewport.
    const moved = layout({ ...kFont, width: 1000.5, height: 700, offsetLeft: 10, offsetTop: 20.25, dpr: 1.5 });
    assert.ok(Number.isInteger(moved.at.left * 1.5) && Number.isInteger(moved.at.top), JSON.stringify(moved.at));
    assert.ok(moved.at.left > 10 && moved.at.top > 20, 'within the visible part');
});

test('the line about the keyboard: below the whole screen, else in a strip below the view, a second line upright', () => {
    const cases = [
        // name, window -> where the line goes, the view's height
        { name: 'tablet', window: { width: 1024, height: 768, dpr: 2 }, hint: { top: 31 + 25.25 * 25, height: 25, portrait: false }, height: 768 },
        { name: 'phone sideways', window: { width: 844, height: 390, dpr: 3 }, hint: { top: 364, height: 26, padding: 4, portrait: false }, height: 364 },
        { name: 'phone sideways, overview', window: { width: 844, height: 390, dpr: 3, overview: true }, hint: { top: 364, height: 26 }, height: 364 },
        { name: 'phone upright, the grid chosen', window: { width: 390, height: 844, dpr: 3, choice: false }, hint: { top: 844 - 43, height: 43, portrait: true }, height: 801 },
        { name: 'phone upright', window: { width: 390, height: 844, dpr: 3 }, hint: { top: 818, height: 26, portrait: false }, height: 818 },
        { name: 'touch laptop', window: { width: 1366, height: 768, dpr: 1 }, hint: { top: 4 + 25.25 * 27, height: 27 }, height: 768 },
    ];
    for (const c of cases) {
        const l = layout({ ...kFont, ...c.window, touch: true, hinted: true });
        for (const [key, value] of Object.entries(c.hint)) assert.equal(l.hint[key], value, `${c.name}: ${key}`);
        assert.equal(l.area.height, c.height, `${c.name}: the view's height`);
        // Once the keyboard has shown, the line goes, and the view takes its room.
        const without = layout({ ...kFont, ...c.window, touch: true, hinted: false });
        assert.equal(without.hint, null, c.name);
        assert.equal(without.area.height, c.window.height, c.name);
    }
});

test('the text view\'s type: the browser\'s, or as large as a zoom asks for; a block\'s narrow form as large as fits', () => {
    const cases = [
        // name, window -> the view's type (null: the browser's), the narrow form's, CSS px
        { name: 'phone upright', window: { width: 390, height: 844, dpr: 3 }, font: null, narrow: 16 },
        { name: 'type of 20 px set in the browser', window: { width: 390, height: 844, dpr: 3, floor: 17.5 }, font: null, narrow: 20 },
        { name: 'laptop at 200 %', window: { width: 683, height: 384, dpr: 2, zoom: 2 }, font: 540 / 23, narrow: 540 / 23 },
        // 28 characters and their padding in 341.5 CSS px, less the view's padding.
        { name: 'laptop at 400 %', window: { width: 341.5, height: 192, dpr: 4, zoom: 4 }, font: 540 / 23, narrow: (341.5 - 10) / (29 * 0.6) },
    ];
    for (const c of cases) {
        const l = layout({ ...kFont, ...c.window });
        assert.equal(l.text, true, c.name);
        if (c.font === null) assert.equal(l.font, null, c.name);
        else assert.ok(Math.abs(l.font - c.font) < 1e-9, `${c.name}: ${l.font}`);
        assert.ok(Math.abs(l.narrow - c.narrow) < 1e-9, `${c.name}: narrow ${l.narrow}`);
    }
});

test('pinch-zoomed, the learner looks closer; seams are mended where cells may fall between device pixels', () => {
    assert.equal(layout({ ...kFont, width: 844, height: 390, dpr: 3, pinch: 2 }).zoomed, true);
    assert.equal(layout({ ...kFont, width: 844, height: 390, dpr: 3 }).zoomed, false);
    const cases = [[1, false], [1.25, true], [2, false], [2.625, true], [3, true], [4, false]];
    for (const [dpr, mend] of cases) {
        assert.equal(layout({ ...kFont, width: 1366, height: 768, dpr }).mendSeams, mend, `at ${dpr}`);
    }
});

test('a keyboard is up where the window is much lower than it has been at its width', () => {
    const cases = [
        // height, the tallest at that width -> keyboard up
        [844, 844, false], [800, 844, false], [420, 844, true], [180, 390, true], [390, 390, false],
    ];
    for (const [height, tallest, up] of cases) assert.equal(keyboardUp(height, tallest), up, `${height} of ${tallest}`);
});

test('the text view scrolls the least it must, a span higher than the view from its start or to its end', () => {
    const cases = [
        // at, from, to, size, from the end -> where it scrolls to
        [100, 150, 200, 400, false, 100], // in view: no scroll
        [100, 50, 80, 400, false, 50],    // above: its start at the top
        [100, 450, 520, 400, false, 120], // below: its end at the foot
        [100, 450, 900, 400, false, 450], // higher than the view: its start
        [100, 450, 900, 400, true, 500],  // or, the cursor's line, its end
    ];
    for (const [at, from, to, size, fromEnd, expected] of cases) {
        assert.equal(textScroll(at, from, to, size, fromEnd), expected, JSON.stringify([at, from, to, size, fromEnd]));
    }
});
