// The cursor as the learner sees it over time, in headless Chromium: in screenshots of its
// cell, it blinks in the first 5 s after a key (shown and gone both seen), then rests, shown
// in every shot from 5.5 s on, in the default colours, the contrast switch's and forced
// colours; the next key starts the blink again. With reduced motion it never goes. In the
// grid and in the text view.
//
//   node tests/web/blink.test.mjs build-web/prozent.html
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchBrowser, openInChromium, pageUrl, soundStub, waitForText } from './drill_page.mjs';
import { countColour, decodePng } from './pixels.mjs';

const url = pageUrl(process.argv[2] ?? process.env.PROZENT_PAGE);
const kBlinking = 4800; // ms after a key: the blink surely still runs (it lasts 5 s)
const kResting = 5500;  // and from here on it surely rests

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The cursor's cell (CSS px), in the grid or in the text view, and the page's clock.
function cursorCell() {
    const text = document.getElementById('frame').classList.contains('text');
    const box = document.querySelector(text ? '#text .tcursor' : '#screen .cursor').getBoundingClientRect();
    return { box: { left: box.left, right: box.right, top: box.top, bottom: box.bottom }, now: performance.now() };
}

// Whether the cursor's bar shows in a picture of its (blank) cell, in whatever colours: at
// least a line of pixels in the lower half of the cell that differ from its ground, as the
// upper half shows it. With what was seen there, for a message.
function barShows(image, cell) {
    const { left, right, bottom } = cell;
    const ground = image.at(Math.floor((left + right) / 2), Math.floor(cell.top + (bottom - cell.top) / 4));
    const lower = { left, right, top: (cell.top + bottom) / 2, bottom };
    let area = 0;
    for (let y = Math.ceil(lower.top); y < Math.floor(bottom); ++y) area += Math.floor(right) - Math.ceil(left);
    const differing = area - countColour(image, lower, ground, 40);
    return { shown: differing >= Math.max(2, Math.floor(right - left) - 2), ground, differing };
}

// Shots of the cursor's bar from `from` to `to` ms after `since` (the page's clock), a little
// apart and never in step with the blink: for each, whether the bar shows (at least a line of
// its pixels) and when it was taken.
async function shots(page, since, from, to) {
    const seen = [];
    for (;;) {
        const cell = await page.evaluate(cursorCell);
        if (cell.now - since < from) {
            await sleep(Math.min(200, from - (cell.now - since)));
            continue;
        }
        const image = decodePng(await page.screenshot());
        const taken = await page.evaluate(() => performance.now());
        if (taken - since > to) return seen;
        seen.push({ at: Math.round(cell.now - since), ...barShows(image, cell.box) });
        await sleep(40 + Math.random() * 120);
    }
}

// The same from now on, for `ms`.
async function shotsFor(page, since, ms) {
    const now = await page.evaluate(() => performance.now()) - since;
    return shots(page, since, now, now + ms);
}

// A key, and when the page got it.
async function keyAt(page, keys, key) {
    await page.evaluate(() => {
        window.__keyAt = null;
        document.addEventListener('keydown', (e) => {
            window.__keyAt = e.timeStamp;
        }, { once: true, capture: true });
    });
    await keys.press(key);
    return (await page.waitForFunction(() => window.__keyAt)).jsonValue();
}

const list = (seen) => seen.map((s) => `${s.at} ms ${s.shown ? 'shown' : 'gone'} (${s.differing} pixels off ` +
                                `the ground ${s.ground.join(',')})`).join(', ');

function expectBlinking(seen, what) {
    assert.ok(seen.length >= 4, `${what}: only ${seen.length} shots in the first ${kBlinking} ms: ${list(seen)}`);
    assert.ok(seen.some((s) => s.shown) && seen.some((s) => !s.shown), `${what}: the cursor blinks: ${list(seen)}`);
}

function expectResting(seen, what) {
    assert.ok(seen.length >= 3, `${what}: only ${seen.length} shots: ${list(seen)}`);
    assert.ok(seen.every((s) => s.shown), `${what}: the cursor shows in every shot: ${list(seen)}`);
}

for (const view of ['grid', 'text view']) {
    test(`the cursor blinks 5 s after a key, then rests, shown, in every palette; the next key starts it again; never with reduced motion: ${view}`, async () => {
        const { context, page, keys, errors } = await openInChromium(
            browser, { viewport: { width: 1024, height: 600 } }, [soundStub]);
        await page.goto(url);
        await waitForText(page, 12, 18, 'Vorname: ');
        if (view === 'text view') {
            await page.evaluate(() => document.getElementById('textview').click());
            await page.waitForFunction(() => document.getElementById('frame').classList.contains('text'));
        }
        await page.waitForFunction(() => document.getElementById('screen').dataset.state === 'key');

        let at = await keyAt(page, keys, 'x');
        expectBlinking(await shots(page, at, 0, kBlinking), `${view}, after a key`);
        expectResting(await shots(page, at, kResting, kResting + 1500), `${view}, from ${kResting} ms after it`);
        // (Neither a switch nor the system's colours start it again.)
        await page.evaluate(() => document.getElementById('contrast').click());
        expectResting(await shotsFor(page, at, 1000), `${view}, with more contrast`);
        await page.emulateMedia({ forcedColors: 'active' });
        expectResting(await shotsFor(page, at, 1000), `${view}, in forced colours`);
        await page.emulateMedia({ forcedColors: 'none' });

        at = await keyAt(page, keys, 'Backspace');
        expectBlinking(await shots(page, at, 0, kBlinking), `${view}, after the next key`);

        await page.emulateMedia({ reducedMotion: 'reduce' });
        at = await keyAt(page, keys, 'y');
        expectResting(await shotsFor(page, at, 2500), `${view}, with reduced motion, after a key`);
        assert.deepEqual(errors, []);
        await context.close();
    });
}
