// The panned grid: where the view goes at a key wait (the work in view, the switches' line at
// its foot over blank cells only, else the work above the line), at a pause and after the
// farewell; where a fling carries it; and the frame and the switches' line as they are put
// there, on whole device pixels.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { kColumns, kRing } from '../../../web/page/geometry.js';
import { createPan, flingOf, pinOf, placement, workPlace } from '../../../web/page/pan.js';
import { FakeDocument, fakeGrid } from './fakes.mjs';

// A phone held sideways (844 x 390 CSS px, 3 device pixels each, its keyboard line gone):
// legible cells of 26 device pixels by rows of 17 CSS px; below the screen the line below it,
// the switches (44 px) and their ring's room; the switches' line 40 px high at the foot.
const kCell = 26 / 3;
const kRow = 17;
const phone = (height = 390, fields = {}) => ({
    x: 0, y: 0, left: 0, top: 0, width: 844, height, cell: kCell, row: kRow, dpr: 3,
    content: 26.5 * kRow + 44 + kRing, pin: pinOf(height, 40, kRow), bar: pinOf(height, 40, kRow), ...fields,
});
// The switches reach 300 CSS px left of the view's right end.
const kReach = 300;

// What shows in a view at `at`: whether row y (1-based) is in view, above the switches'
// line, and whether the line covers only blank cells.
function seen(v, at, grid) {
    const inView = (y, above = 0) => (y - 1) * v.row >= at.y && y * v.row <= at.y + v.height - above;
    let blanksUnderLine = true;
    for (let y = 1; y <= 25; ++y) {
        for (let x = 1; x <= kColumns; ++x) {
            const under = y * v.row > at.y + v.height - v.pin && (y - 1) * v.row < at.y + v.height &&
                x * v.cell > at.x + v.width - kRing - kReach && (x - 1) * v.cell < at.x + v.width - kRing;
            const busy = grid.chars[(y - 1) * kColumns + x - 1] !== ' ' ||
                (y === grid.cursorY && x >= grid.cursorX && x <= grid.cursorX + 8);
            if (under && busy) blanksUnderLine = false;
        }
    }
    return { cursor: inView(grid.cursorY), aboveLine: inView(grid.cursorY, v.pin), blanksUnderLine };
}

test('at a key wait: the work in the whole height where the switches\' line lies over blanks, else above the line', () => {
    const cases = [
        {
            name: 'the name prompt: the line over the blank rows below it, the view where it was',
            height: 390, write: [[12, 18, 'Vorname: ']], cursor: [21, 18], y: 0, whole: true,
        },
        {
            name: 'text below the prompt where the line would be: further down, the line below the rows',
            height: 390, write: [[12, 18, 'Vorname: '], [60, 21, 'Arbeitszeit: 2 min']], cursor: [21, 18], y: 26.5 * kRow + 48 - 390, whole: true,
        },
        {
            name: 'keyboard up, text right of the work down to the foot: the work above the line',
            height: 180, write: [[12, 10, 'Wieviel Aufgaben?'], ...[...Array(15).keys()].map((i) => [60, 11 + i, '**********'])],
            cursor: [31, 10], whole: false,
        },
    ];
    for (const c of cases) {
        const grid = fakeGrid();
        for (const [x, y, text] of c.write) grid.write(x, y, text);
        grid.at(...c.cursor);
        const v = phone(c.height);
        const at = workPlace(v, grid, kReach);
        const shows = seen(v, at, grid);
        assert.ok(shows.cursor, `${c.name}: the cursor in view`);
        if (c.y !== undefined) assert.equal(at.y, c.y, c.name);
        assert.equal(shows.blanksUnderLine, c.whole, `${c.name}: the line over blanks only`);
        if (!c.whole) assert.ok(shows.aboveLine, `${c.name}: the cursor above the line`);
    }
});

test('the switches\' line keeps to the view\'s foot where that leaves six rows to work in', () => {
    const cases = [
        // the view's height, the line's -> the height it takes at the foot
        [364, 40, 40], [180, 40, 40], [141, 40, 0], [142, 40, 40], [180, 80, 0],
    ];
    for (const [height, line, pin] of cases) assert.equal(pinOf(height, line, kRow), pin, `${line} in ${height}`);
});

test('the frame on whole device pixels, the view kept on the screen, the switches\' line kept at its foot', () => {
    const cases = [
        // where the view was asked to go -> where it stands (the screen's 80 cells fit across: centred)
        { name: 'at the top', x: 0, y: 0, want: { x: (80 * kCell - 844) / 2, y: 0 } },
        { name: 'beyond the end', x: 500, y: 1000, want: { x: (80 * kCell - 844) / 2, y: 26.5 * kRow + 48 - 390 } },
        { name: 'above the start', x: -40, y: -30, want: { x: (80 * kCell - 844) / 2, y: 0 } },
        { name: 'in between, a fraction', x: 0, y: 33.4, want: { x: (80 * kCell - 844) / 2, y: 33.4 } },
    ];
    const natural = 26.25 * kRow + 4; // where the switches' line lies in the frame
    for (const c of cases) {
        for (const pinned of [true, false]) {
            const v = phone(390, { x: c.x, y: c.y, bar: pinned ? 40 : 0 });
            const at = placement(v, natural);
            assert.ok(Math.abs(at.x - c.want.x) < 1e-9 && Math.abs(at.y - c.want.y) < 1e-9, `${c.name}: ${at.x}, ${at.y}`);
            assert.ok(Number.isInteger(Math.round(at.frame.x * 3 * 1e6) / 1e6) && Number.isInteger(at.frame.y), c.name);
            assert.equal(at.frame.x + at.switches.x, 0, `${c.name}: the line across the view`);
            const lineTop = at.frame.y + natural + at.switches.y; // in the window
            const foot = at.y + v.height - v.content;
            if (!pinned || foot >= 0) {
                assert.equal(at.switches.y, 0, `${c.name}: the line in its place`);
            } else {
                assert.ok(Math.abs(lineTop - (natural + at.frame.y + foot)) <= 1 / 3, `${c.name}: the line up by the foot`);
                assert.ok(Number.isInteger(Math.round(lineTop * 3 * 1e6) / 1e6), `${c.name}: on device pixels`);
            }
        }
    }
});

test('a drag let go in motion flings the view on as far as the finger\'s last speed carries', () => {
    const cases = [
        // the finger's trail ({t ms, x, y}) -> how far the view goes on, or null
        { name: 'let go at rest', trail: [{ t: 0, x: 10, y: 10 }], by: null },
        { name: 'slow', trail: [{ t: 0, x: 0, y: 0 }, { t: 100, x: 0, y: 20 }], by: null },
        { name: 'a quick flick up', trail: [{ t: 0, x: 0, y: 100 }, { t: 50, x: 0, y: 50 }], by: { x: -0, y: 325 } },
        // Only the last 100 ms count.
        { name: 'slow, then quick', trail: [{ t: 0, x: 0, y: 0 }, { t: 880, x: 0, y: 10 }, { t: 950, x: 60, y: 10 }, { t: 1000, x: 100, y: 10 }], by: { x: -260, y: -0 } },
    ];
    for (const c of cases) assert.deepEqual(flingOf(c.trail), c.by, c.name);
});

// A frame and a switches' line as the pan moves them, and a window whose computed transform
// is where a move under way has got to.
function fakePan({ moving = true, under = 'translate(0px, 0px)' } = {}) {
    const doc = new FakeDocument();
    const frame = doc.createElement('main');
    const switches = doc.createElement('div');
    switches.offsetTop = 26.25 * kRow + 4;
    const win = {
        getComputedStyle: () => ({ transform: under }),
        DOMMatrix: class {
            constructor(text) {
                [this.m41, this.m42] = text.match(/-?[\d.]+/g).slice(-2).map(Number);
            }
        },
    };
    const pan = createPan({ frame, switches, moving: () => moving, win });
    pan.resize(phone());
    const shown = () => frame.style.transform.match(/-?[\d.]+/g).map(Number).map((n) => -n);
    return { pan, frame, shown };
}

test('the pan puts the frame where the view is, gliding, flung, or at once for less motion', () => {
    const { pan, frame, shown } = fakePan();
    pan.goTo(0, 60);
    assert.deepEqual(shown()[1], 60);
    pan.scroll(0, 2, 1); // two lines of the wheel
    assert.equal(shown()[1], 60 + 2 * kRow);
    pan.scroll(0, 1, 2); // a page: as far as the view is high, then no further than the end
    assert.equal(pan.state.y, 26.5 * kRow + 48 - 390);
    pan.fling([{ t: 0, x: 0, y: 0 }, { t: 50, x: 0, y: 100 }]);
    assert.equal(pan.state.y, 0, 'flung back up to the start');
    assert.equal(frame.classList.contains('fling'), true);
    pan.show({ left: 10, right: 40, top: 20, bottom: 24 });
    assert.equal(frame.classList.contains('glide'), true, 'to the work, gliding');
    assert.ok(pan.state.y + 390 >= 24 * kRow, 'the written rows in view');

    const still = fakePan({ moving: false });
    still.pan.fling([{ t: 0, x: 0, y: 0 }, { t: 50, x: 0, y: 100 }]);
    still.pan.show({ left: 10, right: 40, top: 20, bottom: 24 });
    assert.equal(still.frame.classList.contains('fling') || still.frame.classList.contains('glide'), false,
        'no motion under prefers-reduced-motion');
});

test('a touch halts a move under way where it has got to', () => {
    const { pan, frame } = fakePan({ under: 'matrix(1, 0, 0, 1, -75, -42)' });
    pan.goTo(0, 100, 'glide');
    pan.halt();
    assert.equal(pan.state.y, 42);
    assert.equal(frame.classList.contains('glide'), false);
});
