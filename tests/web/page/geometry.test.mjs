// The view's sizes and moves for windows of every kind, below the browser.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
    contentHeight, kColumns, nearest, screenSize, settle, workCells,
} from '../../../web/page/geometry.js';
import { kBlank, kBlockRow, kDecoration, kText } from '../../../web/page/wire.js';

const kAdvance = 0.6; // most monospace fonts

test('the screen size for a window: whole where legible, else legible with part in view', () => {
    const cases = [
        // name, CSS px, device pixel ratio, zoom -> cell, row, whole screen in view
        { name: 'phone upright', width: 390, height: 844, dpr: 3, zoom: 1, cell: 26 / 3, row: 17, fits: false },
        { name: 'small phone', width: 320, height: 568, dpr: 2, zoom: 1, cell: 8.5, row: 17, fits: false },
        { name: 'phone sideways', width: 844, height: 390, dpr: 3, zoom: 1, cell: 26 / 3, row: 17, fits: false },
        { name: 'tablet', width: 1024, height: 768, dpr: 2, zoom: 1, cell: 12.5, row: 25, fits: true },
        { name: 'laptop', width: 1366, height: 768, dpr: 1, zoom: 1, cell: 15, row: 27, fits: true },
        { name: '4K at 150 %', width: 2560, height: 1440, dpr: 1.5, zoom: 1, cell: 43 / 1.5, row: 52, fits: true },
        // Zoomed in since the page loaded: the screen keeps its size in CSS px, and grows.
        { name: 'laptop at 200 %', width: 683, height: 384, dpr: 2, zoom: 2, cell: 15, row: 27, fits: false },
        { name: 'laptop at 125 %', width: 1092.8, height: 614.4, dpr: 1.25, zoom: 1.25, cell: 14.4, row: 27, fits: false },
    ];
    for (const c of cases) {
        const size = screenSize(c.width, c.height, c.dpr, c.zoom, kAdvance);
        assert.ok(Math.abs(size.cell - c.cell) < 1e-9, `${c.name}: cell ${size.cell}, expected ${c.cell}`);
        assert.equal(size.row, c.row, `${c.name}: row`);
        assert.equal(size.fits, c.fits, `${c.name}: whole screen in view`);
        assert.ok(size.font >= 14 || c.fits === false, `${c.name}: legible type`);
        if (c.fits) {
            assert.ok(kColumns * size.cell <= c.width && contentHeight(size.row, 24) <= c.height, `${c.name}: in the window`);
        }
        // Cells are whole device pixels wide, so that every character stands in its cell.
        assert.ok(Math.abs(size.cell * c.dpr - Math.round(size.cell * c.dpr)) < 1e-9, `${c.name}: device px`);
    }
});

test('a view settles on the content, centred where the content is smaller', () => {
    const cases = [
        // at, content, size -> where the view stays
        [-50, 1000, 400, 0],    // before the start: at the start
        [800, 1000, 400, 600],  // beyond the end: the end in view
        [300, 1000, 400, 300],  // within: stays
        [123, 300, 400, -50],   // smaller than the view: centred
    ];
    for (const [at, content, size, expected] of cases) {
        assert.equal(settle(at, content, size), expected, `settle(${at}, ${content}, ${size})`);
    }
});

test('the least move that brings a span into view', () => {
    const cases = [
        // at, from, to, size -> where the view goes
        [100, 150, 200, 400, 100], // in view already: no move
        [100, 50, 80, 400, 50],    // above: its start at the top
        [100, 450, 520, 400, 120], // below: its end at the bottom
        [100, 450, 900, 400, 450], // larger than the view: its start at the top
    ];
    for (const [at, from, to, size, expected] of cases) {
        assert.equal(nearest(at, from, to, size), expected, `nearest(${at}, ${from}, ${to}, ${size})`);
    }
});

test('the work: the cursor and the text above it, as far as it fits; decoration is none', () => {
    const readings = Array.from({ length: 25 }, () => ({ kind: kBlank, ground: 0, first: 1, last: 0 }));
    readings[4] = { kind: kText, ground: 5, first: 10, last: 34 }; // 86 % von 231 kg sind.....
    readings[7] = { kind: kText, ground: 5, first: 20, last: 33 }; // Dein Ergebnis:
    readings[2] = { kind: kDecoration, ground: 3, first: 8, last: 70 }; // a star row
    assert.deepEqual(workCells(readings, 35, 8, 40, 10), { left: 10, right: 35, top: 5, bottom: 8 });
    // Three rows fit: the task line is out of reach.
    assert.deepEqual(workCells(readings, 35, 8, 40, 3), { left: 20, right: 35, top: 8, bottom: 8 });
    // Too wide: as much as fits, the cursor always.
    assert.deepEqual(workCells(readings, 35, 8, 10, 10), { left: 26, right: 35, top: 5, bottom: 8 });
    // A block's rows are work as text is.
    readings[2] = { kind: kBlockRow, ground: 1, first: 8, last: 70 };
    assert.deepEqual(workCells(readings, 35, 8, 80, 10), { left: 8, right: 70, top: 3, bottom: 8 });
});
