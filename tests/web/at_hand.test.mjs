// The switches at hand and the text across at every size, in Chromium: a laptop's window of
// 1366 x 768 zoomed to 110 %, 200 % and 400 % (as the browser zooms: fewer CSS px, more
// device pixels to each), a phone held sideways (844 x 390, touch) and the same with its
// keyboard up (844 x 180). Through a whole drill, at every key wait: the switches inside the
// visible part of the window with room for their focus ring and the cursor above them, no
// text that needs panning sideways (the whole grid across the view, or the text view with
// nothing wider than it), the text as large as the zoom asks for. At the name prompt Tab
// reaches each switch, its focus ring's pixels seen. With the keyboard up the evaluation's
// points and its question are in view together, and a drag reaches its counts. While the
// view glides, no seams show between the rows.
//
//   node tests/web/at_hand.test.mjs build-web/prozent.html
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
    answerFor, drag, dump, launchBrowser, openInChromium, pageUrl, playTwoTasks, readScreen, ringUnseen,
    sidewaysFault, soundStub, startSeries, switchesFault, tabAndLook, waitForScreen,
} from './drill_page.mjs';
import { decodePng } from './pixels.mjs';

const url = pageUrl(process.argv[2] ?? process.env.PROZENT_PAGE);
const learner = { name: 'Łukasz', stars: '*'.repeat(6 + 12) };

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

const kLaptop = { viewport: { width: 1366, height: 768 } };
const kPhone = { viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };

// `least`: the text at least this many times as large (device px) as at 100 %.
const kCases = [
    { name: '110 % zoom', open: kLaptop, zoom: 1.1, least: 0.99 },
    { name: '200 % zoom', open: kLaptop, zoom: 2, least: 1.8 },
    { name: '400 % zoom', open: kLaptop, zoom: 4, least: 3.5 },
    { name: 'a phone sideways, 844 x 390', open: kPhone },
    { name: 'a phone sideways with its keyboard up, 844 x 180', open: kPhone, keyboard: 180 },
];

// In the page: the size of the text the learner reads (device px), the view it shows in.
function textSize() {
    const frame = document.getElementById('frame');
    const text = frame.classList.contains('text');
    const line = text ? document.querySelector('#text > div:not(.blank)') : frame;
    return { text, size: parseFloat(getComputedStyle(line).fontSize) * devicePixelRatio };
}

// At a key wait, once the view has come to rest: the switches at hand, no panning needed,
// the text as large as asked for.
async function expectAtHand(page, what, least, atFirst) {
    let why = null;
    for (const end = Date.now() + 5000; Date.now() < end;) {
        why = (await switchesFault(page)) ?? (await page.evaluate(sidewaysFault));
        if (!why && least) {
            const now = await page.evaluate(textSize);
            if (now.size < least * atFirst - 0.01) why = `text of ${now.size} device px, at 100 % ${atFirst}`;
        }
        if (!why) return;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.fail(`${what}: ${why}`);
}

// In the page: the boxes of the cells `from`..`to` of a grid row, the switches' boxes and the
// visible part of the window (CSS px of the layout viewport).
function cellsAndSwitches([row, from, to]) {
    const r = document.querySelector(`[data-row="${row}"]`).getBoundingClientRect();
    const cell = r.width / 80;
    const v = window.visualViewport;
    return {
        cells: { left: r.left + (from - 1) * cell, right: r.left + to * cell, top: r.top, bottom: r.bottom },
        switches: [...document.querySelectorAll('#switches button:not([hidden])')].map((b) => b.getBoundingClientRect().toJSON()),
        view: { left: v.offsetLeft, top: v.offsetTop, right: v.offsetLeft + v.width, bottom: v.offsetTop + v.height },
    };
}

// Why the text of a grid row is not seen whole (outside the view, or under a switch), or null.
async function rowUnseen(page, row, text) {
    const snap = await readScreen(page);
    const line = snap.rows[row - 1].text;
    const at = line.indexOf(text);
    if (at < 0) return `no '${text}' on row ${row}\n${dump(snap)}`;
    const { cells, switches, view } = await page.evaluate(cellsAndSwitches, [row, at + 1, at + [...text].length]);
    const inside = (b, a) => b.left >= a.left - 0.5 && b.right <= a.right + 0.5 && b.top >= a.top - 0.5 && b.bottom <= a.bottom + 0.5;
    const over = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
    if (!inside(cells, view)) return `'${text}' at ${JSON.stringify(cells)} beyond the view ${JSON.stringify(view)}`;
    const under = switches.find((s) => over(cells, s));
    return under ? `'${text}' at ${JSON.stringify(cells)} under a switch at ${JSON.stringify(under)}` : null;
}

async function expectRowsSeen(page, rows, what) {
    let why = null;
    for (const end = Date.now() + 5000; Date.now() < end;) {
        why = null;
        for (const [row, text] of rows) why ??= await rowUnseen(page, row, text);
        if (!why) return;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.fail(`${what}: ${why}`);
}

for (const size of kCases) {
    test(`${size.name}: at every key wait the switches at hand and no text to pan sideways; Tab reaches each switch, its focus ring seen`, async () => {
        const { context, page, keys, cdp, errors } = await openInChromium(browser, size.open, [soundStub]);
        await page.goto(url);
        await waitForScreen(page, 'title');
        const atFirst = (await page.evaluate(textSize)).size;
        if (size.zoom) {
            const { width, height } = size.open.viewport;
            await cdp.send('Emulation.setDeviceMetricsOverride', {
                width: Math.round(width / size.zoom), height: Math.round(height / size.zoom),
                deviceScaleFactor: size.zoom, mobile: false,
            });
            await page.waitForFunction((z) => Math.abs(devicePixelRatio - z) < 0.001, size.zoom);
        }
        if (size.keyboard) {
            await page.tap('[data-row="12"]');
            await page.setViewportSize({ width: size.open.viewport.width, height: size.keyboard });
        }
        const atHand = (what) => expectAtHand(page, what, size.least, atFirst);
        await atHand('the name prompt');

        // Tab from the input reaches each switch, in view with its focus ring; back to the input.
        const switches = await page.evaluate(() => [...document.querySelectorAll('#switches button:not([hidden])')].map((b) => b.id));
        const reached = [];
        for (let i = 0; i < switches.length; ++i) {
            const at = await tabAndLook(page, keys, cdp);
            reached.push(at.id);
            assert.equal(ringUnseen(at), null);
        }
        assert.deepEqual(reached, switches);
        for (let i = 0; i < switches.length; ++i) await keys.press('Shift+Tab');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');

        // A whole drill: two tasks, one right, one wrong; the evaluation; no more.
        await playTwoTasks(page, keys, learner, atHand, async () => {
            if (!size.keyboard) return;
            // Above the keyboard: the points and the question together; the counts above,
            // a drag away.
            await expectRowsSeen(page, [[16, 'Punkten von 10 möglichen Punkten bewertet.'],
                [19, `Na ${learner.name}. Möchtest Du noch weitere Aufgaben lösen ?`]], 'the points and the question');
            const counts = [10, 'Von den 2 Aufgaben waren 1 richtig und 1 falsch.'];
            assert.notEqual(await rowUnseen(page, ...counts), null, 'the counts are out of view at first');
            // (Short drags down, as a finger pulls the text down until it shows.)
            for (const [row, text] of [counts, [8, 'Du hast 2 Aufgaben bearbeitet.']]) {
                for (let drags = 0; drags < 8 && await rowUnseen(page, row, text); ++drags) {
                    await drag(cdp, { x: 200, y: 20 }, { x: 200, y: 60 }, 8, true);
                    await page.waitForFunction(() => !document.getAnimations().some((a) => a instanceof CSSTransition));
                }
                await expectRowsSeen(page, [[row, text]], `'${text}' after short drags down`);
            }
        });
        assert.deepEqual(errors, []);
        await context.close();
    });
}

// In the page: why the text that asks for the key (`question`, somewhere on a line) or, where
// a line is typed, the answer (the cursor) is not in the visible part of the window above
// the switches, or null.
function questionUnseen([question, typed]) {
    const v = window.visualViewport;
    const switches = [...document.querySelectorAll('#switches button:not([hidden])')].map((b) => b.getBoundingClientRect().top);
    const bottom = Math.min(v.offsetTop + v.height, ...switches) + 0.5;
    const text = document.getElementById('frame').classList.contains('text');
    const lines = [...document.querySelectorAll(text ? '#text > div' : '#screen .row')];
    const words = (s) => s.replace(/\s+/g, ' ').trim();
    const asks = lines.find((line) => words(line.textContent).includes(words(question)));
    if (!asks) return `no line with '${question}'`;
    const cursor = document.querySelector(text ? '#text .tcursor' : '#screen .cursor');
    for (const [what, element] of [[`'${question}'`, asks], ...(typed ? [['the answer', cursor]] : [])]) {
        const box = element.getBoundingClientRect();
        if (box.top < v.offsetTop - 0.5 || box.bottom > bottom) {
            return `${what} from ${box.top} to ${box.bottom}, the view from ${v.offsetTop} to ${bottom} above the switches`;
        }
    }
    return null;
}

// A laptop's window zoomed to 400 % once the page has loaded: at every key wait the whole
// text that asks, and a line typed in answer with it, in view above the switches (the
// evaluation's question, answered by a key alone, stands three rows above the cursor).
test('1280 x 800 zoomed to 400 % after loading: at every key wait the question and the answer in view', async () => {
    const { context, page, keys, cdp, errors } = await openInChromium(browser, { viewport: { width: 1280, height: 800 } }, [soundStub]);
    await page.goto(url);
    await waitForScreen(page, 'title');
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 320, height: 200, deviceScaleFactor: 4, mobile: false });
    await page.waitForFunction(() => Math.abs(devicePixelRatio - 4) < 0.001);
    const questions = {
        'the name typed': ['Vorname:', true],
        'the greeting': ['Weiter mit <ENTER>', true],
        'the count': ['Wieviel Aufgaben möchtest Du lösen ?', true],
        'the first task': ['Mein Ergebnis in kg:', true],
        'the answer typed': ['Mein Ergebnis in kg:', true],
        'the second task': ['Mein Ergebnis in kg:', true],
        'under the worked solution': ['Drücke bitte die <ENTER> - Taste', true],
        'the evaluation': ['Gib entweder ein  j  oder ein  n  ein !', false],
    };
    await playTwoTasks(page, keys, learner, async (what) => {
        let why = null;
        for (const end = Date.now() + 5000; Date.now() < end;) {
            why = await page.evaluate(questionUnseen, questions[what]);
            if (!why) return;
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
        assert.fail(`${what}: ${why}`);
    });
    assert.deepEqual(errors, []);
    await context.close();
});

// Seams in a picture: pixels darker than the two above and below them, which are alike,
// down two columns of the picture (in the screen's margin of blank cells, left and right).
function seams(image) {
    let found = 0;
    for (const x of [Math.floor(image.width * 0.15), Math.floor(image.width * 0.9)]) {
        for (let y = 1; y + 1 < image.height; ++y) {
            const [above, at, below] = [image.at(x, y - 1), image.at(x, y), image.at(x, y + 1)];
            const sum = (p) => p[0] + p[1] + p[2];
            if (above.every((c, i) => c === below[i]) && sum(at) < sum(above) - 30) ++found;
        }
    }
    return found;
}

// At 2 device pixels a CSS px a glide's steps fall between device pixels: the rows, laid
// out one below the other, must still move as one picture. (The glide slowed down 50 times,
// pictures taken while it runs.)
test('a phone sideways at 2 device pixels a CSS px: no seams between the rows while the view glides', async () => {
    const { context, page, keys, cdp, errors } = await openInChromium(browser, { ...kPhone, deviceScaleFactor: 2 }, [soundStub]);
    await page.goto(url);
    await waitForScreen(page, 'title');
    const { task } = await startSeries(page, keys, { name: 'Al', stars: '*'.repeat(14) }, 1);
    await keys.insert(answerFor(task, 100));
    await cdp.send('Animation.enable');
    await cdp.send('Animation.setPlaybackRate', { playbackRate: 0.02 });
    await keys.press('Enter');
    const found = [];
    for (const end = Date.now() + 15_000; Date.now() < end && found.length < 4;) {
        const gliding = await page.evaluate(() => document.getAnimations().some((a) => a instanceof CSSTransition && a.playState === 'running'));
        if (!gliding) {
            await new Promise((resolve) => setTimeout(resolve, 20));
            continue;
        }
        const { data } = await cdp.send('Page.captureScreenshot', { format: 'png' });
        found.push(seams(decodePng(Buffer.from(data, 'base64'))));
    }
    assert.ok(found.length > 0, 'the view glided to the worked solution');
    assert.deepEqual(found, found.map(() => 0), 'seams in the pictures taken while the view glided');
    assert.deepEqual(errors, []);
    await context.close();
});
