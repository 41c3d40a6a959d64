// The text view through a whole drill, in windows too narrow for 80 legible cells: a name
// with ş, two tasks (one right, one wrong), the evaluation, j, one more task, n and the
// farewell. At every screen: the page does not scroll sideways; every text of the grid
// appears whole inside the width, at 1 rem or more, in reading order; letter-spaced words
// unbroken; the worked solution's narrow form unwrapped; decoration inside the width; each
// run in the colours of its cells (normal palette, the contrast switch's and, in Chromium,
// forced colours); at each key wait the cursor's pixels seen, and (Chromium) the prompt and
// the typed answer in view with the window's height cut to 400 px as a keyboard does; the
// worked solution's head in view while its star bar grows.
//
//   node text_view.test.mjs PAGE chromium|firefox|webkit
// Chromium plays it on phones (mobile emulation; on one of them Typ 2, ?typ=2 in the
// address) and at 400 % zoom (320 x 200 CSS px at a device pixel ratio of 4, switched to
// once the page has loaded), and checks the switch both ways; Firefox ESR and WebKitGTK in
// a window 320 px wide. With TEXT_VIEW_PICTURES=DIR, the worked solution and the evaluation
// are saved there as pictures; with UPDATE_SCREENSHOTS=1 the README's picture of the text
// view on a phone.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import {
    answerFor, launchBrowser, openInChromium, pageUrl, questionAlone, recordScreens, soundStub, waitFor, waitForScreen, waitForTask,
    waitForText, waitForShownScreen, screenFault,
} from './drill_page.mjs';
import { launchEngine } from './engines.mjs';
import { countColour, decodePng } from './pixels.mjs';

const url = pageUrl(process.argv[2] ?? process.env.PROZENT_PAGE);
const engineName = process.argv[3] ?? 'chromium';
const kPictures = process.env.TEXT_VIEW_PICTURES;
const kScreenshots = fileURLToPath(new URL('../../docs/screens/', import.meta.url));

const learner = { name: 'Ayşe', stars: '*'.repeat(4 + 12) };

// --- What the text view shows, checked in the page: null, or what is wrong.

function textViewFault() {
    const frame = document.getElementById('frame');
    if (!frame.classList.contains('text')) return 'the text view does not show';
    const doc = document.scrollingElement;
    if (doc.scrollWidth > doc.clientWidth + 0.5) return `the page scrolls sideways: ${doc.scrollWidth} > ${doc.clientWidth}`;
    if (frame.scrollWidth > frame.clientWidth + 0.5) {
        return `the text view scrolls sideways: ${frame.scrollWidth} > ${frame.clientWidth}`;
    }
    const box = frame.getBoundingClientRect();
    const inside = (r) => r.left >= box.left - 0.5 && r.right <= box.right + 0.5;
    const rem = parseFloat(getComputedStyle(document.documentElement).fontSize);
    const norm = (t) => t.replace(/\u00a0/g, ' ').replace(/\s+/g, ' ').trim();
    const lines = [...document.querySelectorAll('#text [data-line]')];
    const narrow = [...document.querySelectorAll('#text .narrow')];
    const narrowText = narrow.map((n) => n.textContent).join('\n');

    // Every text of the grid, in reading order: a row with words (less its frame of stars
    // and blanks) in a line of its own after the last, or each of its words (rules of signs
    // are as long as the form's own) in a narrow form.
    let last = 0;
    for (const row of document.querySelectorAll('#screen [data-row]')) {
        const inner = norm(row.textContent.replace(/^[\s*]+|[\s*]+$/g, ''));
        if (!/[0-9A-Za-zÀ-ɏ]/.test(inner)) continue;
        const holder = lines.find((l) => Number(l.dataset.line) > last && norm(l.textContent).includes(inner));
        if (holder) {
            last = Number(holder.dataset.line);
        } else if (narrow.length === 0 ||
                   !inner.split(' ').every((word) => !/[0-9A-Za-z]/.test(word) || narrowText.includes(word))) {
            return `row ${row.dataset.row}: '${inner}' is not in the text view after line ${last}`;
        }
    }
    // Every word inside the width, at 1 rem or more.
    const range = document.createRange();
    const walker = document.createTreeWalker(document.getElementById('text'), NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.data.trim() === '') continue;
        const holder = node.parentElement;
        const size = parseFloat(getComputedStyle(holder).fontSize);
        if (size < rem - 0.01) return `'${node.data}' in type of ${size} px, 1 rem is ${rem} px`;
        if (holder.closest('.deco')) continue; // cut at the width
        // Word by word (blanks at the end of a line may hang beyond it, unseen).
        for (const word of node.data.matchAll(/[^\s\u00a0]+/g)) {
            range.setStart(node, word.index);
            range.setEnd(node, word.index + word[0].length);
            for (const r of range.getClientRects()) {
                if (!inside(r)) return `'${word[0]}' at ${r.left.toFixed(1)}..${r.right.toFixed(1)}, the width ${box.left}..${box.right}`;
            }
        }
    }
    for (const word of document.querySelectorAll('#text .spaced')) {
        if (word.getClientRects().length !== 1) return `'${word.textContent}' is broken`;
    }
    for (const form of narrow) {
        const count = form.textContent.split('\n').length;
        const height = form.getBoundingClientRect().height;
        const lineHeight = parseFloat(getComputedStyle(form).lineHeight);
        if (Math.abs(height - count * lineHeight) > count) return `the narrow form: ${height} px for ${count} lines`;
        if (form.scrollWidth > form.clientWidth + 0.5 || !inside(form.getBoundingClientRect())) {
            return 'the narrow form is wider than the view';
        }
    }
    for (const deco of document.querySelectorAll('#text .deco')) {
        if (!inside(deco.getBoundingClientRect())) return `decoration of line ${deco.dataset.line} beyond the width`;
    }
    // Each run in the colours of its cells: those of the grid's runs of the same colours.
    for (const run of document.querySelectorAll('#text :is(.run, .tcursor, .narrow)')) {
        const y = run.closest('[data-line]').dataset.line;
        const f = [...run.classList].find((c) => /^f\d+$/.test(c));
        const b = [...run.classList].find((c) => /^b\d+$/.test(c));
        const twin = document.querySelector(`#screen [data-row="${y}"] > span.${f}.${b}`);
        if (!twin) return `line ${y}: no cells ${f} ${b} on the screen`;
        const [a, g] = [getComputedStyle(run), getComputedStyle(twin)];
        if (a.color !== g.color || a.backgroundColor !== g.backgroundColor) {
            return `line ${y} '${run.textContent}': ${a.color} on ${a.backgroundColor}, its cells ${g.color} on ${g.backgroundColor}`;
        }
    }
    return null;
}

// The cursor's cell in the text view and the line it stands in (CSS px, in the window).
function cursorPlace() {
    const cursor = document.querySelector('#text .tcursor');
    if (!cursor) return null;
    const line = cursor.closest('[data-line]');
    const colour = getComputedStyle(cursor, '::after').backgroundColor.match(/\d+/g).slice(0, 3).map(Number);
    return {
        cell: cursor.getBoundingClientRect().toJSON(), line: line.getBoundingClientRect().toJSON(),
        height: window.visualViewport ? window.visualViewport.height : window.innerHeight,
        colour, across: window.innerWidth,
    };
}

// --- Sessions: Chromium with device emulation, the other engines through engines.mjs.

let chromium;
before(async () => {
    if (engineName === 'chromium') chromium = await launchBrowser();
});
after(async () => {
    await chromium?.close();
});

// Media features and pictures through DevTools (Playwright's own emulation and screenshots
// would put back the window's size, which the zoomed session sets through DevTools too).
async function chromiumSession(contextOptions) {
    const { context, page, keys, errors, cdp } = await openInChromium(chromium, contextOptions, [soundStub]);
    const features = new Map([['prefers-reduced-motion', ''], ['forced-colors', '']]);
    const emulate = (feature, value) => {
        features.set(feature, value);
        return cdp.send('Emulation.setEmulatedMedia', { features: [...features].map(([n, v]) => ({ name: n, value: v })) });
    };
    return {
        page, keys, cdp, chromium: true,
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        screenshot: async () => Buffer.from((await cdp.send('Page.captureScreenshot', { format: 'png' })).data, 'base64'),
        reduceMotion: (on) => emulate('prefers-reduced-motion', on ? 'reduce' : ''),
        forcedColours: (on) => emulate('forced-colors', on ? 'active' : ''),
        // The window's height cut to `height` CSS px, as an on-screen keyboard cuts it, and
        // back (null); null where the window is no phone's.
        // A finger's drag down the screen, from y to y + distance (CSS px), as the touch
        // screen sends it; null where the window has no touch screen.
        drag: contextOptions.hasTouch ? async (x, y, distance) => {
            const t0 = Date.now() / 1000;
            const at = (i) => ({ x, y: y + (distance * i) / 10 });
            await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at(0)], timestamp: t0 });
            for (let i = 1; i <= 10; ++i) {
                await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [at(i)], timestamp: t0 + i * 0.016 });
            }
            await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [], timestamp: t0 + 0.16 });
        } : null,
        cut: contextOptions.isMobile ? async (height) => {
            await page.setViewportSize({ ...contextOptions.viewport, height: height ?? contextOptions.viewport.height });
        } : null,
        errors: async () => errors,
        close: () => context.close(),
    };
}

// --- The checks at each screen.

// (Read again for a while: the page draws at its next frame.)
async function expectTextView(session, what) {
    let fault;
    for (const end = Date.now() + 3000; Date.now() < end;) {
        fault = await session.evaluate(textViewFault);
        if (fault === null) return;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.equal(fault, null, `${what}: ${fault}`);
}

// The colours once more in the contrast switch's palette (and under forced colours where the
// driver emulates them: Chromium), then back.
async function expectPalettes(session, what) {
    await session.evaluate(() => document.getElementById('contrast').click());
    await expectTextView(session, `${what}, contrast`);
    await session.evaluate(() => document.getElementById('contrast').click());
    if (session.forcedColours) {
        await session.forcedColours(true);
        await expectTextView(session, `${what}, forced colours`);
        await session.forcedColours(false);
    }
}

// A screen: what it shows, in each palette.
async function expectScreen(session, what) {
    await expectTextView(session, what);
    await expectPalettes(session, what);
}

// At a key wait: the cursor's pixels, its bar in its colour (the blink held); on a phone,
// with the window's height cut to 400 px as an on-screen keyboard cuts it, the prompt's line
// and the cursor in view (and in the zoomed window, 200 px high as it is).
async function expectCursor(session, what) {
    // (Where the driver cannot emulate reduced motion, the pictures are taken until one
    // shows the blink's bar.)
    await session.reduceMotion?.(true).catch(() => {});
    let place = null;
    let seen = 0;
    for (let tries = 0; tries < 8 && seen === 0; ++tries) {
        place = await session.evaluate(cursorPlace);
        assert.ok(place, `${what}: no cursor in the text view`);
        const image = decodePng(await session.screenshot());
        const { cell } = place;
        const dpr = image.width / place.across; // the picture's pixels to a CSS px
        const bar = { left: cell.left * dpr, right: cell.right * dpr, top: (cell.top + cell.height / 2) * dpr,
            bottom: cell.bottom * dpr };
        seen = countColour(image, bar, place.colour, 40);
    }
    await session.reduceMotion?.(false).catch(() => {});
    assert.ok(seen > 0, `${what}: the cursor's bar unseen at ${JSON.stringify(place.cell)}`);
    if (!session.chromium) return;
    if (session.cut) await session.cut(400);
    const inView = (p) => p.line.top >= -0.5 && p.cell.bottom <= p.height + 0.5;
    let cut;
    for (const end = Date.now() + 5000; Date.now() < end;) {
        cut = await session.evaluate(cursorPlace);
        if (inView(cut)) break;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.ok(inView(cut), `${what}, ${cut.height} px high: the line ${JSON.stringify(cut.line)} and the cursor ` +
              `${JSON.stringify(cut.cell)} in ${cut.height} px`);
    if (session.cut) await session.cut(null);
}

async function picture(session, title) {
    if (!kPictures) return;
    mkdirSync(kPictures, { recursive: true });
    writeFileSync(`${kPictures}/${engineName}-${title.replace(/ /g, '')}.png`, await session.screenshot());
}

// --- The drill, played through.

// The title line and the head of the narrow form of the worked solution, by kind of task.
const kKinds = {
    1: { title: 'Typ 1 - Prozentwert gesucht', narrow: /^gegeben: {2}p = \d+ %\n {10}G = \d+ kg\ngesucht: {2}W\n/ },
    2: { title: 'Typ 2 - Grundwert gesucht', narrow: /^gegeben: {2}p = \d+ %\n {10}W = \d+\.\d\d kg\ngesucht: {2}G\n/ },
};

async function playDrill(session, where, { switchTo = null, readme = false, kind = 1 } = {}) {
    const { keys } = session;
    if (kind === 1) await waitForScreen(session, 'title');
    await waitForScreen(session, 'title_line', { title: kKinds[kind].title });
    await waitForText(session, 12, 18, 'Vorname: ');
    if (switchTo) await switchTo();
    await expectScreen(session, `${where}: the title`);
    await expectCursor(session, `${where}: the name prompt`);
    await keys.insert(learner.name);
    await waitForText(session, 12, 18, `Vorname: ${learner.name}`);
    await expectScreen(session, `${where}: the name typed`);
    await keys.press('Enter');
    await waitForScreen(session, 'intro', learner);
    await expectScreen(session, `${where}: the greeting`);
    await expectCursor(session, `${where}: the greeting's Enter`);
    await keys.press('Enter');
    await waitForScreen(session, 'count', learner);
    await expectScreen(session, `${where}: the count`);
    await expectCursor(session, `${where}: the count`);
    await keys.insert('2');
    await keys.press('Enter');

    let { task } = await waitForTask(session);
    await expectScreen(session, `${where}: the first task`);
    await keys.insert(answerFor(task));
    await waitForText(session, 33, 20, answerFor(task));
    await expectScreen(session, `${where}: the answer typed`);
    await expectCursor(session, `${where}: the answer typed`);
    if (readme && process.env.UPDATE_SCREENSHOTS === '1') {
        mkdirSync(kScreenshots, { recursive: true });
        await session.page.screenshot({ path: `${kScreenshots}text-view-phone.png` });
    }
    await keys.press('Enter');
    await waitForScreen(session, 'right', learner);
    await expectScreen(session, `${where}: the confirmation`);

    ({ task } = await waitForTask(session));
    await keys.insert(answerFor(task, 100));
    await keys.press('Enter');
    // While the star bar grows, the view has gone to the top of the worked solution.
    let head = null;
    for (const end = Date.now() + 20_000; Date.now() < end && !head?.shown;) {
        head = await session.evaluate(() => {
            const form = document.querySelector('#text .narrow');
            if (!form || document.getElementById('screen').dataset.state !== 'pause') return null;
            const frame = document.getElementById('frame').getBoundingClientRect();
            const formTop = form.getBoundingClientRect().top;
            return { shown: formTop >= frame.top - 0.5 && formTop + 20 <= frame.bottom, formTop, frame: frame.toJSON() };
        });
    }
    assert.ok(head?.shown, `${where}: the worked solution's head in view during its pause: ${JSON.stringify(head)}`);
    await waitForScreen(session, 'enter_prompt');
    await expectScreen(session, `${where}: the worked solution`);
    const shown = await session.evaluate(() => document.querySelector('#text .narrow')?.textContent ?? '');
    assert.match(shown, kKinds[kind].narrow, `${where}: the narrow form`);
    await expectCursor(session, `${where}: the worked solution`);
    if (session.drag) {
        // The view scrolls back within the screen under a finger, as a page does.
        const scrolled = () => session.evaluate(() => document.getElementById('frame').scrollTop);
        const from = await scrolled();
        if (from > 0) {
            await session.drag(160, 150, 300);
            let to = from;
            for (const end = Date.now() + 3000; Date.now() < end && to >= from;) to = await scrolled();
            assert.ok(to < from, `${where}: a drag down scrolled the view from ${from} px to ${to} px`);
            assert.equal(await session.evaluate(() => document.getElementById('screen').dataset.state), 'key');
        }
    }
    await picture(session, `${where}-worked-solution`);
    await keys.press('Enter');

    await waitForText(session, 12, 23, 'Arbeitszeit: ');
    await expectScreen(session, `${where}: the evaluation`);
    // (Where the question and the cursor three rows below it do not both fit, the question.)
    const alone = await session.evaluate(questionAlone);
    if (alone === undefined) await expectCursor(session, `${where}: the evaluation's question`);
    else assert.equal(alone, null, `${where}: the evaluation's question`);
    await picture(session, `${where}-evaluation`);
    await keys.key('j');
    await waitFor(session, (s) => screenFault(s, 'count', learner), 'the count again');
    await keys.insert('1');
    await keys.press('Enter');
    ({ task } = await waitForTask(session));
    await keys.insert(answerFor(task));
    await recordScreens(session);
    await keys.press('Enter');
    await waitForShownScreen(session, 'right', learner);
    await waitForText(session, 12, 23, 'Arbeitszeit: ');
    await expectScreen(session, `${where}: the second evaluation`);
    await keys.key('n');
    await waitForScreen(session, 'farewell', learner);
    await session.evaluate(() => new Promise((resolve) => {
        const again = document.getElementById('again');
        const check = () => (again.hidden ? setTimeout(check, 50) : resolve());
        check();
    }));
    await expectScreen(session, `${where}: the farewell`);
    assert.deepEqual(await session.errors(), [], `${where}: errors on the page`);
}

const phone = (width, height, scale) => ({
    viewport: { width, height }, deviceScaleFactor: scale, isMobile: true, hasTouch: true,
});

if (engineName === 'chromium') {
    const kPhones = [
        { where: '390 x 844', options: phone(390, 844, 3), readme: true },
        { where: '320 x 568', options: phone(320, 568, 2) },
        { where: '390 x 844, Typ 2', options: phone(390, 844, 3), kind: 2, address: '?typ=2' },
    ];
    for (const { where, options, readme, kind, address = '' } of kPhones) {
        test(`Chromium, a phone of ${where}: the whole drill in the text view`, async () => {
            const session = await chromiumSession(options);
            await session.page.goto(url + address);
            await playDrill(session, where, { readme, kind });
            await session.close();
        });
    }

    test('Chromium, 1280 x 800 zoomed to 400 % once loaded: the whole drill in the text view', async () => {
        const session = await chromiumSession({ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 });
        await session.page.goto(url);
        const zoom = async () => {
            assert.equal(await session.evaluate(() => document.getElementById('frame').classList.contains('text')), false,
                         'the grid at 1280 px');
            await session.cdp.send('Emulation.setDeviceMetricsOverride',
                                   { width: 320, height: 200, deviceScaleFactor: 4, mobile: false });
            await session.page.waitForFunction(() => document.getElementById('frame').classList.contains('text'));
        };
        await playDrill(session, '320 x 200 at 400 %', { switchTo: zoom });
        await session.close();
    });

    // The switch: the grid on an upright phone, the text view on a laptop, each way
    // back; phones held across and laptops open with the grid.
    test('Chromium: the switch turns either view on at any width; wide windows open with the grid', async () => {
        const kWindows = [
            { where: 'an upright phone', options: phone(390, 844, 3), opens: true, turns: true },
            { where: 'a phone held across', options: phone(844, 390, 3), opens: false, turns: false },
            { where: 'a laptop', options: { viewport: { width: 1366, height: 768 } }, opens: false, turns: true },
        ];
        for (const { where, options, opens, turns } of kWindows) {
            const session = await chromiumSession(options);
            await session.page.goto(url);
            await waitForScreen(session, 'title');
            const shows = () => session.evaluate(() => ({
                text: document.getElementById('frame').classList.contains('text'),
                label: document.getElementById('textview').textContent,
                box: document.getElementById('textview').getBoundingClientRect().toJSON(),
            }));
            let seen = await shows();
            assert.equal(seen.text, opens, `${where}: opens with the ${opens ? 'text view' : 'grid'}`);
            assert.equal(seen.label, opens ? 'Bildschirm' : 'Textansicht', where);
            const least = options.hasTouch ? 44 : 24;
            assert.ok(seen.box.width >= least && seen.box.height >= least, `${where}: the switch ${seen.box.width} x ${seen.box.height}`);
            for (const turn of turns ? [!opens, opens] : []) {
                if (options.hasTouch) await session.page.tap('#textview');
                else await session.page.click('#textview');
                seen = await shows();
                assert.equal(seen.text, turn, `${where}: switched`);
                assert.equal(seen.label, turn ? 'Bildschirm' : 'Textansicht', where);
                if (turn) await expectTextView(session, `${where}, switched to the text view`);
            }
            await session.close();
        }
    });
} else {
    test(`${engineName}, a window 320 px wide: the whole drill in the text view`, async (t) => {
        const engine = await launchEngine(engineName);
        try {
            const session = await engine.open({ width: 320, height: 640 });
            await session.goto(url);
            // (A browser's window may not become as narrow as asked: WebKitGTK's MiniBrowser.)
            t.diagnostic(`the window: ${await session.evaluate(() => `${window.innerWidth} x ${window.innerHeight}`)} CSS px`);
            await playDrill(session, '320 px');
            await session.close();
        } finally {
            await engine.close();
        }
    });
}
