// Touch and wheel on the page: a drag pans the panned grid (a quick one flings it on), a wheel
// pans it, a pinch or a double tap shows the whole screen and back, a tap focuses the input;
// none of it where the whole screen shows, and the browser's own zoom left to the browser.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { kRing } from '../../../web/page/geometry.js';
import { createGestures } from '../../../web/page/gestures.js';
import { createPan } from '../../../web/page/pan.js';
import { FakeDocument } from './fakes.mjs';

// A phone held sideways with part of the screen in view (as pan.test.mjs), and the gestures
// on its document. `panned`: part of the screen in view, else the whole of it.
function phone({ panned = true } = {}) {
    const doc = new FakeDocument();
    const frame = doc.createElement('main');
    const switches = doc.createElement('div');
    const inputElement = doc.createElement('textarea');
    let now = 0;
    const win = {
        performance: { now: () => now },
        getSelection: () => ({ isCollapsed: true }),
        getComputedStyle: () => ({ transform: frame.style.transform }),
        DOMMatrix: class {
            constructor(text) {
                [this.m41, this.m42] = text.match(/-?[\d.]+/g).map(Number);
            }
        },
    };
    const pan = createPan({ frame, switches, moving: () => true, win });
    pan.resize({ left: 0, top: 0, width: 844, height: 390, cell: 26 / 3, row: 17, dpr: 3, content: 450.5 + 44 + kRing });
    const state = { panned, zoomed: false, overview: false, keyboardUp: false };
    const view = {
        state,
        toggleOverview() {
            state.overview = !state.overview;
            state.panned = !state.overview;
        },
        keyboardShown() {},
    };
    const input = { focus: () => inputElement.focus() };
    createGestures({ win, doc, view, pan, input, inputElement, controls: [], onTap() {}, restart() {} });
    const touch = (type, at, fingers, fields = {}) => {
        now = at;
        const touches = fingers.map(([clientX, clientY]) => ({ clientX, clientY }));
        return doc.dispatch(type, {
            timeStamp: at, cancelable: true, touches: type === 'touchend' ? [] : touches, changedTouches: touches, ...fields,
        });
    };
    return { doc, pan, state, inputElement, touch, advance: (ms) => { now += ms; } };
}

test('one finger drags the panned grid, and a quick drag flings it on', () => {
    const cases = [
        // name, the finger's moves ([ms, x, y]), let go at (ms) -> where the view is
        { name: 'a drag up', moves: [[0, 400, 300], [200, 400, 260], [400, 400, 200]], letGo: 1000, y: 100 },
        { name: 'a little move is a tap', moves: [[0, 400, 300], [50, 404, 296]], letGo: 100, y: 0 },
        { name: 'a flick up', moves: [[0, 400, 300], [30, 400, 270], [60, 400, 240]], letGo: 60, y: 60 + 325 },
    ];
    for (const c of cases) {
        const { pan, touch } = phone();
        const [[t0, x0, y0], ...rest] = c.moves;
        touch('touchstart', t0, [[x0, y0]]);
        for (const [t, x, y] of rest) touch('touchmove', t, [[x, y]]);
        const [, x, y] = c.moves[c.moves.length - 1];
        touch('touchend', c.letGo, [[x, y]]);
        const end = Math.min(c.y, 450.5 + 44 + kRing - 390); // no further than the screen's end
        assert.equal(pan.state.y, end, c.name);
    }
});

test('where the whole screen shows, a drag and a wheel move nothing and leave the page be', () => {
    const { pan, touch, doc } = phone({ panned: false });
    touch('touchstart', 0, [[400, 300]]);
    assert.equal(touch('touchmove', 100, [[400, 200]]), false, 'not cancelled');
    assert.equal(doc.dispatch('wheel', { deltaX: 0, deltaY: 3, deltaMode: 1 }), false);
    assert.equal(pan.state.y, 0);
});

test('the wheel pans by its lines; with Ctrl it zooms, the browser\'s business', () => {
    const { pan, doc } = phone();
    assert.equal(doc.dispatch('wheel', { deltaX: 0, deltaY: 3, deltaMode: 1 }), true);
    assert.equal(pan.state.y, 3 * 17);
    assert.equal(doc.dispatch('wheel', { deltaX: 0, deltaY: 3, deltaMode: 1, ctrlKey: true }), false);
    assert.equal(pan.state.y, 3 * 17);
});

test('a double tap or two fingers pinching in show the whole screen; spreading them again, the legible view', () => {
    const { state, touch } = phone();
    const tap = (at, x = 400, y = 300) => {
        touch('touchstart', at, [[x, y]]);
        touch('touchend', at + 40, [[x, y]]);
    };
    tap(0);
    tap(1000);
    assert.equal(state.overview, false, 'two taps a second apart');
    tap(1200);
    assert.equal(state.overview, true, 'a double tap');
    tap(2000);
    tap(2200, 600, 100);
    assert.equal(state.overview, true, 'two taps far apart on the screen');

    // Spreading the whole screen is the page's; so is the rest of a pinch that changed it.
    touch('touchstart', 3000, [[300, 200], [500, 200]]);
    assert.equal(touch('touchmove', 3050, [[250, 200], [550, 200]]), true, 'the page\'s, not the browser\'s zoom');
    touch('touchmove', 3100, [[200, 200], [600, 200]]);
    assert.equal(state.overview, false, 'spread: the legible view');
    touch('touchend', 3150, []);
    // Pinching in: the browser cannot zoom out of a page that fits; the page takes it.
    touch('touchstart', 4000, [[200, 200], [600, 200]]);
    assert.equal(touch('touchmove', 4050, [[250, 200], [550, 200]]), false, 'the browser\'s until it is the page\'s');
    touch('touchmove', 4100, [[300, 200], [500, 200]]);
    assert.equal(state.overview, true, 'pinched in: the whole screen');
});

test('a tap focuses the input, which opens the on-screen keyboard', () => {
    const { doc, touch, inputElement } = phone();
    touch('touchstart', 0, [[400, 300]]);
    touch('touchend', 40, [[400, 300]]);
    doc.dispatch('click', { detail: 1 });
    assert.equal(doc.activeElement, inputElement);
});
