// The drill's page on phones, in Chromium's mobile emulation (touch, device pixel ratio 3):
// where the whole screen would be too small to read, the text the learner works on shows
// at a legible size and in view, with the on-screen keyboard open or closed, upright and
// sideways; the view follows the work, a drag pans it, a double tap shows the whole screen
// and back; a line says how to get the keyboard. Tablets and laptops keep the whole screen.
// Everything is measured from the layout: the boxes of the rows and the visual viewport.
//
//   node tests/web/phone.test.mjs build-web/prozent.html
//   UPDATE_SCREENSHOTS=1 node tests/web/phone.test.mjs build-web/prozent.html   (docs/screens/)
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import {
    answerFor, blinkingCursorFault, devices, drag, dump, launchBrowser, openInChromium, pageUrl, readScreen,
    sound, soundStub, startSeries, switchesFault, textAt, waitFor, waitForScreen, waitForTask, waitForText,
} from './drill_page.mjs';
import { countColour, decodePng } from './pixels.mjs';
import { taskValues } from './screens.mjs';

const url = pageUrl(process.argv[2] ?? process.env.PROZENT_PAGE);
const kScreenshots = fileURLToPath(new URL('../../docs/screens/', import.meta.url));

// The legible minimum: a cell of 14 CSS px monospace type, about 8 px wide and 16 px high.
const kMinCellWidth = 8;
const kMinRowHeight = 16;

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

const phone = (width, height) => ({
    viewport: { width, height }, isMobile: true, hasTouch: true, deviceScaleFactor: 3,
});

// A fresh page of the drill, with the sound stand-in; errors on the page fail the test.
function openDrill(contextOptions) {
    return openInChromium(browser, contextOptions, [soundStub]);
}

// The screen as a grid, where the page shows the text view by itself (80 legible cells do
// not fit across): the learner's switch, as a finger taps it. These tests are the grid's on
// small screens; the text view has its own (text_view.test.mjs).
async function showGrid(page) {
    if (await page.evaluate(() => document.getElementById('frame').classList.contains('text'))) {
        await page.tap('#textview');
        await page.waitForFunction(() => !document.getElementById('frame').classList.contains('text'));
    }
}

async function screenshot(page, picture) {
    if (process.env.UPDATE_SCREENSHOTS !== '1') return;
    mkdirSync(kScreenshots, { recursive: true });
    await page.screenshot({ path: `${kScreenshots}${picture}.png` });
}

// --- The layout as the learner sees it.

// The boxes of the 25 rows and of the screen, the visual viewport (all in the layout
// viewport's CSS pixels), the line about the keyboard and the line below the screen when
// they show, and how far the document has scrolled.
function readLayout(page) {
    return page.evaluate(() => {
        const box = (r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
        const rows = [...document.querySelectorAll('[data-row]')].sort(
            (a, b) => Number(a.dataset.row) - Number(b.dataset.row));
        const v = window.visualViewport;
        const shown = [...document.body.querySelectorAll('p')].filter(
            (e) => !e.closest('noscript') && e.checkVisibility() && /tippen/.test(e.innerText));
        const scroller = document.scrollingElement;
        return {
            rows: rows.map((r) => box(r.getBoundingClientRect())),
            screen: box(rows[0].parentElement.getBoundingClientRect()),
            view: { left: v.offsetLeft, top: v.offsetTop, right: v.offsetLeft + v.width,
                bottom: v.offsetTop + v.height },
            hint: shown.map((e) => ({ text: e.innerText, clipped: e.scrollWidth > e.clientWidth + 1,
                ...box(e.getBoundingClientRect()) }))
                .find((h) => /Zum Schreiben/.test(h.text)) ?? null,
            sound: box(document.getElementById('sound').getBoundingClientRect()),
            switchesTop: Math.min(...[...document.querySelectorAll('#switches button:not([hidden])')]
                .map((b) => b.getBoundingClientRect().top)),
            scrolled: [window.scrollX, window.scrollY, scroller.scrollLeft, scroller.scrollTop],
            again: [document.getElementById('again')].filter((e) => e.checkVisibility({ visibilityProperty: true }))
                .map((e) => ({ clipped: e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1,
                    ...box(e.getBoundingClientRect()) }))[0] ?? null,
        };
    });
}

// The box of cell (column, row), from its row's box: a row is 80 cells wide.
function cellBox(layout, column, row) {
    const r = layout.rows[row - 1];
    const width = (r.right - r.left) / 80;
    return { left: r.left + (column - 1) * width, right: r.left + column * width, top: r.top,
        bottom: r.bottom };
}

const fmt = (b) => [b.left, b.top, b.right, b.bottom].map((n) => n.toFixed(1)).join(',');
const within = (b, area) => b.left >= area.left - 0.5 && b.right <= area.right + 0.5 &&
    b.top >= area.top - 0.5 && b.bottom <= area.bottom + 0.5;
const overlaps = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 &&
    a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;

// Why the cells from..to of a row are not seen whole (outside the visual viewport or under
// the line about the keyboard), or null.
function unseen(layout, row, from, to) {
    for (const column of [from, to]) {
        const b = cellBox(layout, column, row);
        if (!within(b, layout.view)) return `cell ${column},${row} at ${fmt(b)} outside ${fmt(layout.view)}`;
        if (layout.hint && overlaps(b, layout.hint)) return `cell ${column},${row} under the hint ${fmt(layout.hint)}`;
    }
    return null;
}

// Why the cells are smaller than legible, or null.
function illegible(layout) {
    const r = layout.rows[0];
    const width = (r.right - r.left) / 80;
    const height = r.bottom - r.top;
    return width >= kMinCellWidth - 0.01 && height >= kMinRowHeight - 0.01
        ? null : `cells of ${width.toFixed(2)} x ${height.toFixed(2)} CSS px`;
}

const cellWidth = (layout) => (layout.rows[0].right - layout.rows[0].left) / 80;

const cellSize = (layout) => {
    const r = layout.rows[0];
    return `${((r.right - r.left) / 80).toFixed(2)} x ${(r.bottom - r.top).toFixed(2)}`;
};

// Where a text shows on a row: its first and last column, or null.
function columnsOf(snap, row, text) {
    const at = [...snap.rows[row - 1].text].join('').indexOf(text);
    return at < 0 ? null : { from: at + 1, to: at + [...text].length };
}

// Waits (the view may glide there) until the texts and the cursor are seen whole, at a
// legible size, with the document unscrolled; `spans` are [row, text] pairs on the grid.
async function expectWorkInView(page, spans, what) {
    let why = null;
    let layout = null;
    for (const end = Date.now() + 5_000; Date.now() < end;) {
        const snap = await readScreen(page);
        layout = await readLayout(page);
        why = illegible(layout);
        for (const [row, text] of spans) {
            if (why) break;
            const at = columnsOf(snap, row, text);
            why = at ? unseen(layout, row, at.from, at.to) : `no '${text}' on row ${row}\n${dump(snap)}`;
        }
        why ??= unseen(layout, snap.cursor.row, snap.cursor.column, snap.cursor.column);
        why ??= layout.scrolled.some((n) => n !== 0) ? `the document scrolled: ${layout.scrolled}` : null;
        if (!why) return layout;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.fail(`${what}: ${why}`);
}

// Rows first..last seen whole, top to bottom (across, at least their first cell).
function rowsInView(layout, first, last, column = 1) {
    for (let row = first; row <= last; ++row) {
        const b = cellBox(layout, column, row);
        if (b.top < layout.view.top - 0.5 || b.bottom > layout.view.bottom + 0.5) return false;
    }
    return true;
}

async function waitForLayout(page, check, what) {
    let layout = null;
    for (const end = Date.now() + 5_000; Date.now() < end;) {
        layout = await readLayout(page);
        if (check(layout)) return layout;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.fail(`${what}: rows ${layout.rows.map(fmt).join(' ')} view ${fmt(layout.view)}`);
}

// The layout once the view has come to rest: nothing that holds the grid is moving.
async function settledLayout(page) {
    await page.waitForFunction(() => {
        const grid = document.querySelector('[data-row]').parentElement;
        return !document.getAnimations().some((a) => a.effect?.target?.contains?.(grid));
    });
    return readLayout(page);
}

// --- Touch, as the touch screen sends it: points in CSS pixels, times 16 ms apart (and the
// drag of drill_page.mjs).

async function doubleTap(cdp, point) {
    const t0 = Date.now() / 1000;
    for (const t of [0, 0.12]) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point], timestamp: t0 + t });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [], timestamp: t0 + t + 0.05 });
    }
}

// Two fingers side by side moving together or apart, from `from` to `to` CSS px apart.
async function pinch(cdp, point, from, to, steps = 6) {
    const t0 = Date.now() / 1000;
    const fingers = (apart) => [{ x: point.x - apart / 2, y: point.y, id: 1 }, { x: point.x + apart / 2, y: point.y, id: 2 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(from), timestamp: t0 });
    for (let i = 1; i <= steps; ++i) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(from + ((to - from) * i) / steps), timestamp: t0 + i * 0.016 });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [], timestamp: t0 + steps * 0.016 });
}

const kWholeScreenGestures = [
    { name: 'a double tap', whole: doubleTap, back: doubleTap },
    { name: 'a pinch', whole: (cdp, at) => pinch(cdp, at, 240, 80), back: (cdp, at) => pinch(cdp, at, 80, 240) },
];

// --- Phones: upright and sideways, the keyboard closed and open (open, the viewport is as
// much shorter as the keyboard takes).

const kPhones = [
    { name: 'upright', width: 390, height: 844, keyboard: false, shot: 'phone-portrait-task' },
    { name: 'upright, keyboard open', width: 390, height: 844, open: 420, keyboard: true },
    { name: 'sideways', width: 844, height: 390, keyboard: false },
    { name: 'sideways, keyboard open', width: 844, height: 390, open: 180, keyboard: true, shot: 'phone-landscape-keyboard' },
    // The smallest phone, its keyboard leaving the least room to work in.
    { name: 'small, keyboard open', width: 320, height: 568, open: 180, keyboard: true },
];

const figures = new Map(); // the cell size per viewport, for the log

for (const phoneCase of kPhones) {
    test(`phone ${phoneCase.name} (${phoneCase.width} x ${phoneCase.open ?? phoneCase.height}): the work legible and in view`, async () => {
        const { context, page, keys, errors, cdp } = await openDrill(phone(phoneCase.width, phoneCase.height));
        await page.goto(url);
        await waitForScreen(page, 'title');
        await showGrid(page);
        let layout = await expectWorkInView(page, [[18, 'Vorname:']], 'the name prompt');
        figures.set(`${phoneCase.width} x ${phoneCase.height}, keyboard closed`, cellSize(layout));

        // Until the keyboard has shown, a line says how to get it, beside the work.
        assert.ok(layout.hint, 'a line says to tap for the keyboard');
        assert.ok(within(layout.hint, layout.view) && !layout.hint.clipped,
                  `the line ${fmt(layout.hint)} whole in view ${fmt(layout.view)}`);
        assert.equal(/Quer/.test(layout.hint.text), phoneCase.width < phoneCase.height,
                     `upright, the line suggests turning the phone: ${layout.hint.text}`);
        // The sound switch within the view's width, wherever the view is across the screen.
        assert.ok(layout.sound.left >= layout.view.left - 0.5 && layout.sound.right <= layout.view.right + 0.5,
                  `the sound switch ${fmt(layout.sound)} across the view ${fmt(layout.view)}`);

        if (phoneCase.keyboard) {
            // A tap opens the keyboard, which leaves a shorter viewport.
            await page.tap('[data-row="12"]');
            await page.setViewportSize({ width: phoneCase.width, height: phoneCase.open });
            layout = await expectWorkInView(page, [[18, 'Vorname:']], 'the name prompt, keyboard open');
            assert.equal(layout.hint, null, 'the line about the keyboard has gone');
            figures.set(`${phoneCase.width} x ${phoneCase.open}, keyboard open`, cellSize(layout));
        }

        // A long name, from the on-screen keyboard.
        const longName = 'Marie-Christine'; // as long as a name may be
        await keys.insert(longName);
        await waitForText(page, 12, 18, `Vorname: ${longName}`);
        layout = await expectWorkInView(page, [[18, `Vorname: ${longName}`]], 'the long name typed');
        assert.equal(layout.hint, null, 'typing took the line about the keyboard away');
        await keys.press('Enter');
        await waitForScreen(page, 'intro', { name: longName, stars: '*'.repeat(longName.length + 12) });
        await keys.press('Enter');
        await waitForScreen(page, 'count', { name: longName, stars: '*'.repeat(longName.length + 12) });
        // The question and the cursor behind it take columns 8 to 47: where fewer columns
        // fit in view, the question's end.
        const columns = Math.floor((layout.view.right - layout.view.left) / cellWidth(layout));
        const question = columns >= 40 ? 'Wieviel Aufgaben möchtest Du lösen ?' : 'Du lösen ?';
        await expectWorkInView(page, [[17, question]], 'the count prompt');
        await keys.insert('1');
        await keys.press('Enter');

        // The task line and the entry field, also with a long answer typed.
        const { task, snap } = await waitForTask(page);
        const taskLine = textAt(snap, 11, 17, 40).trimEnd();
        await expectWorkInView(page, [[17, taskLine], [20, 'Mein Ergebnis in kg:']], 'the task');
        await keys.insert('123456789.0123');
        await waitFor(page, (s) => (s.cursor.row === 20 && s.cursor.column > 33 ? null : 'no echo'), 'the long answer');
        await expectWorkInView(page, [[17, taskLine], [20, 'Mein Ergebnis in kg:']], 'the long answer typed');
        assert.equal(await blinkingCursorFault(page), null);
        await keys.press('Escape');

        // A wrong answer: the worked solution, and under it the Enter prompt with as much of
        // the solution above it as fits above the switches (with their focus ring's room).
        await keys.insert(answerFor(task, 100));
        await waitForText(page, 33, 20, answerFor(task, 100));
        await expectWorkInView(page, [[17, taskLine], [20, 'Mein Ergebnis in kg:']], 'the answer typed');
        if (phoneCase.shot) await screenshot(page, phoneCase.shot);
        await keys.press('Enter');
        await waitForScreen(page, 'enter_prompt');
        const solved = await waitForScreen(page, 'worked_solution', taskValues(task.p, task.G));
        layout = await expectWorkInView(page, [[24, 'Drücke bitte']], 'the Enter prompt');
        const above = Math.min(layout.view.bottom, layout.switchesTop - 4) - layout.view.top;
        const rowsFit = Math.floor(above / (layout.rows[0].bottom - layout.rows[0].top));
        const firstFits = Math.max(4, 24 - rowsFit + 1); // row 4: the solution's first text
        layout = await waitForLayout(page, (l) => rowsInView(l, firstFits, 24, 10),
                                     `rows ${firstFits} to 24 in view`);

        // One drag brings the top of the solution into view: downward where rows are
        // missing above, sideways where columns are missing on the right.
        const view = layout.view;
        const middle = { x: (view.left + view.right) / 2, y: (view.top + view.bottom) / 2 };
        const topSeen = (l) => rowsInView(l, 3, 4, 10);
        const rightSeen = (l) => within(cellBox(l, 77, 3), l.view);
        assert.ok(!topSeen(layout) || !rightSeen(layout), `part of the solution out of view: ${fmt(layout.view)}`);
        if (!topSeen(layout)) {
            await drag(cdp, { x: middle.x, y: view.top + 5 }, { x: middle.x, y: view.bottom - 5 });
            layout = await waitForLayout(page, topSeen, 'one drag down shows row 3 of the worked solution');
        } else {
            await drag(cdp, { x: view.right - 10, y: middle.y }, { x: view.left + 10, y: middle.y });
            layout = await waitForLayout(page, rightSeen, 'one drag sideways shows the right end of row 3');
        }
        assert.match(textAt(solved, 5, 4, 9), /gegeben:/, dump(solved));

        // A double tap or a pinch shows all 25 rows at once; again, the legible view where
        // it was.
        for (const gesture of kWholeScreenGestures) {
            const legibleView = fmt((await settledLayout(page)).screen);
            await gesture.whole(cdp, middle);
            await waitForLayout(page, (l) => l.rows.every((r) => within(r, l.view)),
                                `${gesture.name} shows the whole screen`);
            await gesture.back(cdp, middle);
            layout = await waitForLayout(page, (l) => illegible(l) === null && fmt(l.screen) === legibleView,
                                         `${gesture.name} again, the legible view at ${legibleView}`);
        }

        // The drill's next key wait brings the view back to the work: the evaluation's
        // j/n question and the cursor.
        await drag(cdp, { x: middle.x, y: view.top + 5 }, { x: middle.x, y: view.bottom - 5 }, 2);
        await keys.press('Enter');
        await waitForText(page, 12, 23, 'Arbeitszeit: ');
        await expectWorkInView(page, [[21, 'Gib entweder ein  j']], 'the evaluation');

        // After the farewell the line below the screen shows whole, in view.
        await keys.key('n');
        await waitForScreen(page, 'farewell', { name: longName, stars: '*'.repeat(longName.length + 12) });
        await waitForLayout(page, (l) => l.again && within(l.again, l.view) && !l.again.clipped,
                            'the line below the screen');
        assert.deepEqual(errors, []);
        await context.close();
    });
}

// --- The view's moves: brief glides, or jumps for whoever asked for less motion.

const kMotions = [
    { reducedMotion: 'no-preference', glides: true },
    { reducedMotion: 'reduce', glides: false },
];

test('the view glides to the work, and jumps there under prefers-reduced-motion', async () => {
    for (const motion of kMotions) {
        const { context, page, keys, errors } = await openDrill({ ...phone(844, 180), reducedMotion: motion.reducedMotion });
        await context.addInitScript(() => {
            window.__glides = 0;
            document.addEventListener('transitionrun', (e) => {
                if (e.target.querySelector?.('[data-row]')) window.__glides += 1;
            });
        });
        await page.goto(url);
        await waitForScreen(page, 'title');
        await keys.insert('Al');
        await keys.press('Enter');
        await waitForScreen(page, 'intro', { name: 'Al', stars: '*'.repeat(14) });
        await expectWorkInView(page, [[24, 'Weiter mit <ENTER>']], `${motion.reducedMotion}: the greeting`);
        await keys.press('Enter');
        await waitForScreen(page, 'count', { name: 'Al', stars: '*'.repeat(14) });
        await expectWorkInView(page, [[17, 'Wieviel Aufgaben']], `${motion.reducedMotion}: the count prompt`);
        const glides = await page.evaluate(() => window.__glides);
        assert.equal(glides > 0, motion.glides, `${motion.reducedMotion}: ${glides} moves glided`);
        assert.deepEqual(errors, []);
        await context.close();
    }
});

// --- The phone as a learner first meets it (Chromium's Pixel 7): a tap focuses the input
// that opens the keyboard, typing works, the work stays in view as the keyboard opens and
// the phone turns.

test('on a phone: a tap focuses the input, typing works, the work stays in view', async () => {
    const pixel = devices['Pixel 7'];
    const { context, page, keys, errors } = await openDrill({ ...pixel });
    await page.goto(url);
    await waitForScreen(page, 'title');
    await showGrid(page);
    await expectWorkInView(page, [[18, 'Vorname:']], 'upright phone');

    // Nothing focused, as after the page scrolled or the keyboard was closed; a tap on the
    // screen focuses the invisible input that opens the on-screen keyboard.
    await page.evaluate(() => document.activeElement?.blur());
    assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
    await page.tap('[data-row="12"]');
    const focused = await page.evaluate(() => {
        const e = document.activeElement;
        const style = getComputedStyle(e);
        const r = e.getBoundingClientRect();
        return {
            editable: ['INPUT', 'TEXTAREA'].includes(e.tagName) || e.isContentEditable,
            invisible: Number(style.opacity) === 0 || r.width * r.height <= 4 ||
                style.color === 'transparent' || style.clipPath !== 'none',
        };
    });
    assert.deepEqual(focused, { editable: true, invisible: true });
    // (The page makes its sound once what the tap brought has been painted.)
    let woken = await sound(page);
    for (const end = Date.now() + 5000; woken.resumes < 1 && Date.now() < end;) {
        await new Promise((resolve) => setTimeout(resolve, 50));
        woken = await sound(page);
    }
    assert.ok(woken.resumes >= 1, `the tap wakes the sound: ${JSON.stringify(woken)}`);

    // The on-screen keyboard sends text without keys; its Enter key is a key.
    await keys.insert('Jö');
    await waitForText(page, 12, 18, 'Vorname: Jö');
    assert.equal(await blinkingCursorFault(page), null);

    // The keyboard takes the lower part of the window: the work stays in the rest.
    await page.setViewportSize({ width: pixel.viewport.width, height: 420 });
    await expectWorkInView(page, [[18, 'Vorname: Jö']], 'with the on-screen keyboard open');

    // Turned sideways, the keyboard still open.
    await page.setViewportSize({ width: 839, height: 200 });
    await expectWorkInView(page, [[18, 'Vorname: Jö']], 'sideways');

    await page.keyboard.press('Enter');
    await waitForScreen(page, 'intro', { name: 'Jö', stars: '*'.repeat(14) });
    await expectWorkInView(page, [[24, 'Weiter mit <ENTER>']], 'sideways, the greeting');

    // Spreading two fingers zooms in as the browser does: the page never blocks its zoom.
    await pinch(keys.cdp, { x: 420, y: 100 }, 80, 240);
    const scale = await page.evaluate(() => window.visualViewport.scale);
    assert.ok(scale > 1.5, `the browser zoomed in: scale ${scale}`);
    assert.deepEqual(errors, []);
    await context.close();
});

// --- Larger screens: the whole screen, as large as fits, as before.

// --- At pauses too: the new text comes into view while it shows; the switches over no text.

// Why the text on `row` is not seen whole in the layout, or null.
function textUnseen(snap, layout, row, text) {
    const at = columnsOf(snap, row, text);
    return at ? unseen(layout, row, at.from, at.to) : `no '${text}' on row ${row}`;
}

// Waits while the drill pauses until `text` on `row` is seen whole.
async function expectSeenDuringPause(page, row, text, what) {
    let why = null;
    for (const end = Date.now() + 10_000; Date.now() < end;) {
        const [snap, layout, state] = await Promise.all([readScreen(page), readLayout(page),
            page.evaluate(() => document.getElementById('screen').dataset.state)]);
        why = textUnseen(snap, layout, row, text);
        if (!why && state === 'pause') return;
        if (!why) why = `seen only in state ${state}`;
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
    assert.fail(`${what}: ${why}`);
}

const kFollowing = [
    { name: 'upright', width: 390, height: 844 },
    { name: 'sideways, keyboard open', width: 740, height: 390, open: 150 },
];

for (const followCase of kFollowing) {
    test(`phone ${followCase.name} (${followCase.width} x ${followCase.open ?? followCase.height}): the confirmation, the worked solution and the evaluation in view while they show`, async () => {
        const { context, page, keys, errors } = await openDrill(phone(followCase.width, followCase.height));
        await page.emulateMedia({ reducedMotion: 'reduce' }); // the view jumps: no glide to wait for
        await page.goto(url);
        await waitForScreen(page, 'title');
        await showGrid(page);
        if (followCase.open) {
            await page.tap('[data-row="12"]');
            await page.setViewportSize({ width: followCase.width, height: followCase.open });
        }
        let { task } = await startSeries(page, keys, { name: 'Jo', stars: '*'.repeat(2 + 12) }, 2);
        await keys.insert(answerFor(task));
        await keys.press('Enter');
        await expectSeenDuringPause(page, 16, 'Alles klar, Jo. Deine Lösung ist richtig.', 'the confirmation');

        ({ task } = await waitForTask(page));
        await keys.insert(answerFor(task, 100));
        await keys.press('Enter');
        await expectSeenDuringPause(page, 4, 'gegeben:', 'the worked solution\'s head during the star bar');
        await waitForScreen(page, 'enter_prompt');
        await keys.press('Enter');
        await expectSeenDuringPause(page, 8, 'Du hast 2 Aufgaben bearbeitet.', 'the evaluation\'s counts');
        await waitForText(page, 12, 23, 'Arbeitszeit: ');
        assert.deepEqual(errors, []);
        await context.close();
    });
}

test('phone of 360 px: the switches easy to hit, over no text, in view after the farewell', async () => {
    const { context, page, keys, errors } = await openDrill(phone(360, 740));
    await page.goto(url);
    await waitForScreen(page, 'title');
    await showGrid(page);
    const learner = { name: 'Jo', stars: '*'.repeat(2 + 12) };
    const { task } = await startSeries(page, keys, learner, 1);
    await keys.insert(answerFor(task));
    await keys.press('Enter');
    await waitForText(page, 12, 23, 'Arbeitszeit: ');
    await keys.key('n');
    await waitForScreen(page, 'farewell', learner);
    const layout = await waitForLayout(page, (l) => l.again && within(l.again, l.view), 'the line below in view');
    const switches = await page.evaluate(() => [...document.querySelectorAll('#switches button:not([hidden])')]
        .map((b) => ({ text: b.textContent, ...b.getBoundingClientRect().toJSON() })));
    assert.ok(switches.length >= 2, JSON.stringify(switches));
    for (const box of switches) {
        assert.ok(box.width >= 44 && box.height >= 44, `${box.text}: ${box.width} x ${box.height} CSS px on a touch screen`);
        assert.ok(!overlaps(box, layout.again), `${box.text} at ${fmt(box)} over the line below at ${fmt(layout.again)}`);
        assert.ok(layout.rows.every((r) => !overlaps(box, r)), `${box.text} at ${fmt(box)} over the screen`);
        assert.ok(box.left >= layout.view.left - 0.5 && box.right <= layout.view.right + 0.5,
                  `${box.text} at ${fmt(box)} across the view ${fmt(layout.view)}`);
    }
    assert.deepEqual(errors, []);
    await context.close();
});

test('phone sideways (844 x 390) with a keyboard: the switches in view at the key wait; Tab brings each into view, its focus ring seen', async () => {
    const { context, page, keys, errors } = await openDrill(phone(844, 390));
    await page.goto(url);
    await waitForScreen(page, 'title');
    await showGrid(page);
    // At the key wait the switches are at hand, below the work.
    let why = null;
    for (const end = Date.now() + 5000; Date.now() < end && (why = await switchesFault(page));) {
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.equal(why, null, 'the name prompt: the switches at hand, the work above them');
    const reached = [];
    for (let i = 0; i < 4; ++i) {
        await keys.press('Tab');
        const at = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
            const e = document.activeElement;
            const v = window.visualViewport;
            resolve({
                id: e.id, box: e.getBoundingClientRect().toJSON(), dpr: devicePixelRatio,
                view: { left: v.offsetLeft, top: v.offsetTop, right: v.offsetLeft + v.width, bottom: v.offsetTop + v.height },
                ring: getComputedStyle(e).outlineColor.match(/\d+/g).slice(0, 3).map(Number),
            });
        }))));
        if (!at.id || at.id === 'keys') break;
        reached.push(at.id);
        const { box, dpr } = at;
        const ringed = { left: box.left - 3, top: box.top - 3, right: box.right + 3, bottom: box.bottom + 3 };
        assert.ok(within(ringed, at.view), `${at.id} with its ring at ${fmt(ringed)} in the view ${fmt(at.view)}`);
        // The ring's pixels above the switch and below it, in a screenshot.
        const strip = (from, to) => ({ left: box.left * dpr, right: box.right * dpr, top: from * dpr, bottom: to * dpr });
        const least = box.width * dpr * 2;
        let seen = 0;
        for (let shot = 0; shot < 5 && seen < least; ++shot) {
            if (shot > 0) await new Promise((resolve) => setTimeout(resolve, 200));
            const image = decodePng(await page.screenshot());
            seen = Math.max(seen, countColour(image, strip(box.top - 3, box.top - 1), at.ring) +
                            countColour(image, strip(box.bottom + 1, box.bottom + 3), at.ring));
        }
        assert.ok(seen >= least, `${at.id}: its focus ring in ${seen} pixels, not ${least}`);
    }
    assert.deepEqual(reached.filter((id) => id !== 'overview'), ['sound', 'contrast', 'textview']);
    assert.deepEqual(errors, []);
    await context.close();
});

const kLarger = [
    { name: 'tablet', options: { viewport: { width: 1024, height: 768 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }, hint: true },
    { name: 'laptop', options: { viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1 }, hint: false },
];

test('tablets and laptops keep the whole screen', async () => {
    for (const larger of kLarger) {
        const { context, page, errors } = await openDrill(larger.options);
        await page.goto(url);
        await waitForScreen(page, 'title');
        const layout = await readLayout(page);
        const { width, height } = larger.options.viewport;
        assert.ok(layout.rows.every((r) => within(r, layout.view)), `${larger.name}: all 25 rows in view`);
        // As large as fits: the width used, or the height for the screen, a line below and
        // the switches.
        const screenWidth = layout.screen.right - layout.screen.left;
        const rowHeight = layout.rows[0].bottom - layout.rows[0].top;
        assert.ok(screenWidth >= 0.9 * width || (rowHeight + 1) * 27.5 > height,
                  `${larger.name}: the screen ${fmt(layout.screen)} fills the window`);
        assert.equal(illegible(layout), null, larger.name);
        figures.set(`${larger.name} ${width} x ${height}, whole screen`, cellSize(layout));
        // On a touch screen the line about the keyboard shows below the screen.
        assert.equal(!!layout.hint, larger.hint, `${larger.name}: the line about the keyboard`);
        if (layout.hint) {
            assert.ok(layout.hint.top >= layout.screen.bottom - 0.5 && within(layout.hint, layout.view),
                      `${larger.name}: the line ${fmt(layout.hint)} below the screen ${fmt(layout.screen)}`);
        }
        assert.deepEqual(errors, []);
        await context.close();
    }
});

// --- The first screen, as the page comes with it.

// In the page, before its script: its animation frames held until the test releases them, so
// that what shows meanwhile is what its first frame shows (the page's script waits for that
// frame before the view sizes anything); and the drill held back, so that after the release
// the screen stays the first one.
function holdFirstFrame() {
    const own = window.requestAnimationFrame.bind(window);
    const held = [];
    window.requestAnimationFrame = (fn) => held.push(fn);
    window.cancelAnimationFrame = () => {};
    window.__release = () => {
        window.requestAnimationFrame = own;
        for (const fn of held.splice(0)) own(fn);
    };
    WebAssembly.compile = () => new Promise(() => {});
}

// The pixels of two screenshots that differ: how many, and the box around them.
function differing(a, b) {
    let count = 0;
    let box = null;
    for (let y = 0; y < a.height; ++y) {
        for (let x = 0; x < a.width; ++x) {
            const [p, q] = [a.at(x, y), b.at(x, y)];
            if (p.every((c, i) => c === q[i])) continue;
            ++count;
            box = box ? { left: Math.min(box.left, x), top: Math.min(box.top, y), right: Math.max(box.right, x),
                bottom: Math.max(box.bottom, y) } : { left: x, top: y, right: x, bottom: y };
        }
    }
    return { count, box };
}

const sized = (page) => page.evaluate(() => document.getElementById('frame').classList.contains('sized'));

test('the first screen shows before the script has run, and the first fit moves no pixel', async () => {
    // The page without its script: what the markup and the style show by themselves.
    const dir = mkdtempSync(path.join(os.tmpdir(), 'prozent-first-'));
    const html = readFileSync(fileURLToPath(url), 'utf8');
    const script = html.lastIndexOf('<script type="module">');
    assert.ok(script > 0, 'the page has its script');
    const bare = path.join(dir, 'bare.html');
    writeFileSync(bare, html.slice(0, script) + html.slice(html.indexOf('</script>', script) + '</script>'.length));
    const windows = [
        { where: 'a laptop', options: { viewport: { width: 1366, height: 768 } } },
        { where: 'a smaller laptop', options: { viewport: { width: 1280, height: 720 } } },
        { where: 'an upright phone (text view)', options: phone(390, 844) },
        { where: 'a phone held sideways', options: phone(844, 390) },
    ];
    try {
        for (const { where, options } of windows) {
            const shots = {};
            const bareContext = await browser.newContext(options);
            const barePage = await bareContext.newPage();
            await barePage.goto(pathToFileURL(bare).href);
            shots.bare = decodePng(await barePage.screenshot());
            await bareContext.close();

            const { context, page, errors } = await openInChromium(browser, options, [holdFirstFrame]);
            await page.goto(url);
            // (Should the page run out of patience and size the view meanwhile, again.)
            for (let attempt = 0; !shots.first && attempt < 3; ++attempt) {
                if (attempt > 0) await page.reload();
                const shot = decodePng(await page.screenshot());
                if (!await sized(page)) shots.first = shot;
            }
            assert.ok(shots.first, `${where}: the view sized before the first frame`);
            await page.evaluate(() => window.__release());
            await page.waitForFunction(() => document.getElementById('frame').classList.contains('sized'));
            await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
            shots.fitted = decodePng(await page.screenshot());
            assert.deepEqual(errors, []);
            await context.close();

            const early = differing(shots.bare, shots.first);
            assert.equal(early.count, 0, `${where}: the first frame differs from the page's markup alone ` +
                         `in ${early.count} pixels within ${JSON.stringify(early.box)}`);
            const moved = differing(shots.first, shots.fitted);
            assert.equal(moved.count, 0, `${where}: the first fit changed ${moved.count} pixels within ` +
                         `${JSON.stringify(moved.box)}`);
            // And the first screen is there to see: the title's first row, in white on cyan.
            assert.ok(countColour(shots.first, { left: 0, top: 0, right: shots.first.width, bottom: shots.first.height },
                                  [255, 255, 255], 0) > 100, `${where}: the stars of the first row`);
        }
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});

after(() => {
    for (const [where, size] of figures) console.log(`# ${where}: cells ${size} CSS px`);
});
