// The drill's page played the way a learner plays it, in one browser engine: every screen
// at its cells, in its colours, with its cursor, as the shared screens describe them for
// every front end; keys typed every way the engine's driver delivers them; bad input at
// every prompt; the sound woken by the first gesture; the page's policy in force. The same
// scenario for each engine (engines.mjs); in Chromium also dead-key and input-method
// compositions (DevTools protocol). Phones have their own tests (phone.test.mjs).
//
//   node tests/web/drill.test.mjs build-web/prozent.html [chromium|firefox|webkit]
//   xvfb-run -a node tests/web/drill.test.mjs build-web/prozent.html webkit
//   UPDATE_SCREENSHOTS=1 node tests/web/drill.test.mjs build-web/prozent.html   (docs/screens/)
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import {
    answerFor, blinkingCursorFault, cell, cellFault, controlFault, dump, gridFault, kTypings,
    lineBelow, pageUrl, playTwoTasks, readScreen, recordScreens, screenFault, sidewaysFault, solutionScreen, sound, soundStub,
    switchesFault, textAt, waitFor, waitForCursor, waitForScreen, waitForShownScreen, waitForTask, waitForText,
} from './drill_page.mjs';
import { launchEngine } from './engines.mjs';
import { countColour, decodePng } from './pixels.mjs';
import { taskValues } from './screens.mjs';

const url = pageUrl(process.argv[2] ?? process.env.PROZENT_PAGE);
const kEngine = process.argv[3] ?? process.env.PROZENT_ENGINE ?? 'chromium';
const kScreenshots = fileURLToPath(new URL('../../docs/screens/', import.meta.url));

let engine;
before(async () => {
    engine = await launchEngine(kEngine);
});
after(async () => {
    await engine?.close();
});

// A fresh page of the drill in the engine, with the sound stand-in and the title's watch.
async function openSession() {
    return engine.open({ watch: [soundStub, watchTitle] });
}

// In the page, before the drill starts: notes, per change of the DOM, when each part of the
// title first shows, and how many changes the keys typed meanwhile came after. Where it can
// only start once the page has loaded (WebKit), what shows already counts as change 0.
// Also every look of the screen while the title's first row is all of it: the page shows
// the drill's first screen before the drill runs, and the drill's own must not differ.
function watchTitle() {
    const seen = { changes: 0, parts: {}, keys: [], firstLooks: [], evaluations: [], evaluating: false };
    window.__title = seen;
    const screenLook = () => [...document.querySelectorAll('[data-row] > span')]
        .map((run) => `${run.className} ${run.style.getPropertyValue('--n')} ${run.textContent}`)
        .join('|') + ` cursor ${document.getElementById('screen')?.dataset.cursor}`;
    const parts = [
        ...Array.from({ length: 10 }, (_, i) => [`box row ${i + 3}`, i + 3, 12, '*']),
        ['subtitle', 8, 29, 'Typ 1 - Prozentwert gesucht'],
        ['credit', 10, 20, 'Erstellt als'],
        ['name prompt', 18, 12, 'Vorname: '],
    ];
    const look = () => {
        for (const [part, row, column, text] of parts) {
            if (part in seen.parts) continue;
            const element = document.querySelector(`[data-row="${row}"]`);
            if (element && element.textContent.substr(column - 1, text.length) === text) {
                seen.parts[part] = seen.changes;
                seen.shownAt ??= performance.timeOrigin + performance.now();
                seen.titleSeen ??= performance.now();
            }
        }
        // Each evaluation as it shows, on the page's clock.
        const evaluating = document.querySelector('[data-row="23"]')?.textContent.includes('Arbeitszeit: ');
        if (evaluating && !seen.evaluating) seen.evaluations.push(performance.now());
        seen.evaluating = evaluating;
        // (Only once the parser is past the screen: the page comes with it as markup, which
        // a browser may parse in pieces, each a change.)
        const parsed = document.getElementById('text') !== null;
        if (parsed && 'box row 3' in seen.parts && !('box row 4' in seen.parts)) {
            const now = screenLook();
            if (!seen.firstLooks.includes(now)) seen.firstLooks.push(now);
        }
    };
    look();
    new MutationObserver(() => {
        seen.changes += 1;
        look();
    }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
    document.addEventListener('keydown', () => seen.keys.push(seen.changes), true);
}

// The pictures of the README, from Chromium.
async function screenshot(session, picture) {
    if (process.env.UPDATE_SCREENSHOTS !== '1' || session.engine !== 'chromium') return;
    mkdirSync(kScreenshots, { recursive: true });
    await session.page.screenshot({ path: `${kScreenshots}${picture}.png` });
}

// The cursor as the learner sees it: in a screenshot, its cell holds the cursor's colour (a
// bar at least two pixels high). Its blink stands still for the picture, in its shown half
// (as reduced motion would have it, in every engine), and goes on after.
function holdBlink(hold) {
    const element = document.querySelector('#screen .cursor');
    for (const blink of element.getAnimations()) {
        if (hold) {
            blink.pause();
            blink.currentTime = 0;
        } else {
            blink.play();
        }
    }
    const box = element.getBoundingClientRect();
    const rgb = getComputedStyle(element, '::after').backgroundColor.match(/\d+/g).map(Number);
    return { box: { left: box.left, right: box.right, top: box.top, bottom: box.bottom }, rgb,
        dpr: window.devicePixelRatio, state: document.getElementById('screen').dataset.state };
}

async function expectCursorSeen(page, what) {
    // Reduced motion where the driver emulates it: the cursor stands still.
    const still = page.reduceMotion ? await page.reduceMotion(true).then(() => true, () => false) : false;
    let seen = 0;
    let least = 0;
    let cursor = null;
    // (A busy machine's screenshot may come from a frame before: a few more, a while apart.)
    for (let shot = 0; shot < 8 && (shot === 0 || seen < least); ++shot) {
        if (shot > 0) await new Promise((resolve) => setTimeout(resolve, 300));
        cursor = await page.evaluate(holdBlink, true);
        const box = Object.fromEntries(Object.entries(cursor.box).map(([k, v]) => [k, v * cursor.dpr]));
        least = 2 * Math.floor(box.right - box.left - 2);
        seen = Math.max(seen, countColour(decodePng(await page.screenshot()), box, cursor.rgb));
    }
    await page.evaluate(holdBlink, false);
    if (still) await page.reduceMotion(false);
    assert.ok(seen >= least, `${what}: the cursor's colour ${cursor.rgb} in ${seen} pixels of its cell ` +
              `${JSON.stringify(cursor.box)}, not ${least} (state ${cursor.state})`);
}

async function expectBlinkingCursor(page) {
    assert.equal(await blinkingCursorFault(page), null);
}

// The screen as the learner sees it: each character in its cell, the cursor blinking in its.
async function expectCellsInPlace(page) {
    assert.equal(await cellFault(page), null);
    await expectBlinkingCursor(page);
}

const learner = { name: 'Käthe Übel', stars: '*'.repeat(10 + 12) };

// The evaluation (the `nth` of the run): the working time, read off the screen, is the time
// since the learner saw the first screen, on the page's own clock: no less than from the
// browser's record of the first paint (which may come late on a busy machine) to the
// evaluation's showing, and no more than from the title's first row in the DOM (where the
// watch saw it come; else from the page's start), each within the display's second.
async function expectEvaluation(page, worked, right, points, nth) {
    const snap = await waitForText(page, 12, 23, 'Arbeitszeit: ');
    const m = textAt(snap, 12, 23, 30).match(/^Arbeitszeit: (\d+) min +(\d+) s/);
    assert.ok(m, dump(snap));
    const values = {
        ...learner, worked, right, wrong: worked - right, points, minutes: m[1],
        seconds: m[2].padStart(2, ' '),
    };
    assert.equal(screenFault(snap, 'evaluation', values), null, dump(snap));
    const seconds = Number(m[1]) * 60 + Number(m[2]);
    assert.ok(Number(m[2]) < 60);
    const clock = await page.evaluate(() => ({
        painted: performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? null,
        titleSeen: window.__title.parts['box row 3'] > 0 ? window.__title.titleSeen : null,
        evaluations: window.__title.evaluations,
    }));
    const shown = clock.evaluations[nth];
    assert.ok(shown !== undefined, `the evaluation's showing was seen: ${JSON.stringify(clock)}`);
    const atLeast = (shown - (clock.painted ?? clock.titleSeen ?? shown)) / 1000;
    const atMost = (shown - (clock.titleSeen ?? 0)) / 1000;
    assert.ok(seconds >= atLeast - 1.5 && seconds <= atMost + 1.5,
              `working time ${seconds} s, expected ${atLeast.toFixed(2)}..${atMost.toFixed(2)} s`);
    await expectBlinkingCursor(page);
    return snap;
}

async function waitForLineBelow(page) {
    for (const end = Date.now() + 20_000; Date.now() < end;) {
        const below = await lineBelow(page);
        if (below) return below;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.fail('no line below the screen after the farewell');
}

// The page's policy in force: a script element added now does not run, and the page hears
// why. (After the check for errors, which this violation would be.)
async function expectPolicyInForce(page) {
    const outcome = await page.evaluate(() => new Promise((resolve) => {
        const done = (directive) => resolve({ directive, ran: window.__injected === true });
        document.addEventListener('securitypolicyviolation', (e) => done(e.effectiveDirective), { once: true });
        const script = document.createElement('script');
        script.textContent = 'window.__injected = true;';
        document.body.append(script);
        setTimeout(() => done(null), 5000);
    }));
    assert.equal(outcome.ran, false, 'an injected inline script ran');
    assert.match(String(outcome.directive), /^script-src/, JSON.stringify(outcome));
}

async function wholeRun(t) {
    const page = await openSession();
    const { keys } = page;
    await page.goto(url);
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'keys', 'the input has the focus at once');

    const silent = await sound(page);
    assert.ok(silent.resumes === 0 && silent.tones === 0,
              `no sound woken before the first key: ${JSON.stringify(silent)}`);

    // Keys typed while the title builds up wait for the name prompt. They go at once, as
    // the page is there: waiting to see the title first could, on a busy machine, see it
    // only when it is complete.
    const typed = Date.now();
    await keys.pressEach('Xaver');
    await waitForText(page, 12, 3, '*'.repeat(62));
    let snap = await waitForText(page, 12, 18, 'Vorname: Xaver');
    assert.equal(screenFault(snap, 'title', {}, { cursor: false }), null, dump(snap));
    assert.deepEqual(snap.cursor, { column: 26, row: 18 });
    const title = await page.evaluate(() => window.__title);
    const order = ['box row 3', 'box row 4', 'box row 5', 'box row 6', 'box row 7', 'box row 8',
        'box row 9', 'box row 10', 'box row 11', 'box row 12', 'subtitle', 'credit', 'name prompt'];
    assert.ok(title.parts['name prompt'] > 0, `the watch began before the name prompt: ${JSON.stringify(title.parts)}`);
    order.slice(1).forEach((part, i) => {
        const earlier = title.parts[order[i]];
        assert.ok(title.parts[part] > earlier || (title.parts[part] === 0 && earlier === 0),
                  `${part} shows after ${order[i]}: ${JSON.stringify(title.parts)}`);
    });
    // (In WebKit the watch may begin only after the second row has come: no look then.)
    assert.ok(title.firstLooks.length <= 1,
              `the first screen changed before the second row came:\n${title.firstLooks.join('\n')}`);
    // (On a busy machine the later keys may come after the prompt: the first one does not,
    // unless the driver sent it only when the title had nearly had its 2 s.)
    assert.equal(title.keys.length, 5);
    if (typed - title.shownAt < 1500) {
        assert.ok(title.keys[0] < title.parts['name prompt'],
                  `the keys came before the name prompt: ${JSON.stringify(title)}`);
    } else {
        t.diagnostic(`the first key was sent ${typed - title.shownAt} ms into the title: not checked ` +
                     'that it came before the prompt');
    }
    await keys.press('Escape');
    snap = await waitForScreen(page, 'title');
    // A key wakes the sound: the first the page's script hears (keys typed before it
    // listens, as on a busy machine, wake none; Escape then does).
    const woken = await sound(page);
    assert.ok(woken.resumes >= 1 && woken.tones === 0, `a key wakes the sound: ${JSON.stringify(woken)}`);
    await expectCellsInPlace(page);
    await expectCursorSeen(page, 'the name prompt');
    await screenshot(page, 'title');

    // The name, typed each way in turn: the same echo, in place and in colour. Escape takes
    // back the whole line, Backspace one character, arrows nothing.
    const typings = kTypings.filter((typing) => !typing.chromiumOnly || kEngine === 'chromium');
    for (const [i, typing] of typings.entries()) {
        await typing.type(keys, learner.name);
        snap = await waitFor(page, (s) => (textAt(s, 12, 18, 19) === `Vorname: ${learner.name}` &&
            s.cursor.column === 31 && s.cursor.row === 18 ? null : `'${textAt(s, 12, 18, 25)}'`),
        `the name typed by ${typing.name}`);
        for (let x = 21; x <= 30; ++x) {
            assert.deepEqual([cell(snap, x, 18).fg, cell(snap, x, 18).bg], [15, 3], typing.name);
        }
        assert.equal(textAt(snap, 31, 18, 10), ' '.repeat(10), typing.name);
        if (i < typings.length - 1) {
            await keys.press('Escape');
            await waitForScreen(page, 'title');
        }
    }
    await keys.key('x');
    await keys.press('ArrowLeft');
    await keys.press('ArrowUp');
    await keys.press('Backspace');
    await waitFor(page, (s) => (textAt(s, 21, 18, 11) === `${learner.name} ` &&
        s.cursor.column === 31 ? null : textAt(s, 21, 18, 11)), 'x taken back');
    await keys.press('Enter');

    // Greeting and introduction, waiting for Enter.
    await waitForScreen(page, 'intro', learner);
    await expectBlinkingCursor(page);
    await keys.press('Enter');

    // The task count: letters are read again in place, 11 draws the dialogue afresh.
    await waitForScreen(page, 'count', learner);
    await keys.insert('abc');
    await keys.press('Enter');
    await waitFor(page, (s) => (textAt(s, 47, 17, 3) === 'abc' && s.cursor.column === 47 &&
        s.cursor.row === 17 ? null : 'not yet'), 'abc read again');
    await keys.pressEach('11');
    await keys.press('Enter');
    await waitFor(page, (s) => screenFault(s, 'count', learner) ??
        (textAt(s, 47, 17, 3) === '   ' ? null : 'not drawn again'), 'the count dialogue afresh');
    await expectCursorSeen(page, 'the task count');
    await keys.pressEach('2');
    await keys.press('Enter');

    // First task, answered right from the task line.
    let { task } = await waitForTask(page);
    await expectCellsInPlace(page);
    await expectCursorSeen(page, 'the entry field');
    await screenshot(page, 'task');
    await keys.pressEach(answerFor(task));
    await waitForScreen(page, 'answer', { answer: answerFor(task) });
    await recordScreens(page);
    await keys.press('Enter');
    await waitForShownScreen(page, 'right', learner);
    await screenshot(page, 'right');

    // Second task, answered wrong: the worked solution, one tone, the star bar, Enter.
    ({ task } = await waitForTask(page));
    await keys.type(answerFor(task, 100));
    await keys.press('Enter');
    await waitForScreen(page, 'worked_solution', taskValues(task.p, task.G));
    snap = await waitForScreen(page, 'enter_prompt');
    assert.equal(screenFault(snap, 'worked_solution', taskValues(task.p, task.G)), null, dump(snap));
    await expectBlinkingCursor(page);
    assert.equal((await sound(page)).tones, 1);
    await screenshot(page, 'worked-solution');
    await keys.press('Enter');

    // Evaluation: 2 worked, 1 right, 5 points. Other keys than j and n do nothing.
    await expectEvaluation(page, 2, 1, 5, 0);
    await screenshot(page, 'evaluation');
    await keys.press('ArrowUp');
    await keys.key('x');
    await keys.press('Enter');
    await keys.key('j');

    // Another series of one task, answered right; the counts carry over.
    await waitFor(page, (s) => screenFault(s, 'count', learner) ??
        (textAt(s, 47, 17, 3) === '   ' ? null : 'old input shows'), 'the count dialogue');
    await keys.insert('1');
    await keys.press('Enter');
    ({ task } = await waitForTask(page));
    await keys.insert(answerFor(task));
    await recordScreens(page);
    await keys.press('Enter');
    await waitForShownScreen(page, 'right', learner);
    await expectEvaluation(page, 3, 2, 6, 1);
    await keys.key('n');

    // The farewell with its twelve tones; the last screen stays, a line below it offers
    // to start again.
    snap = await waitForScreen(page, 'farewell', learner);
    const below = await waitForLineBelow(page);
    assert.ok(below.below, `the line lies below the grid: ${below.text}`);
    assert.match(below.text, /Taste|tippen|neu|noch einmal/i);
    snap = await readScreen(page);
    assert.equal(screenFault(snap, 'farewell', learner), null, dump(snap));
    assert.equal((await sound(page)).tones, 1 + 12);
    await screenshot(page, 'farewell');

    // A key starts a fresh drill, and is not typed into it.
    await keys.key('a');
    await waitForText(page, 12, 3, '*'.repeat(62));
    await waitForScreen(page, 'title');
    assert.equal(await lineBelow(page), null, 'the line below has gone');

    assert.deepEqual(await page.errors(), []);
    await expectPolicyInForce(page);
    await page.close();
}

// --- Bad input: whatever the keyboard, a paste or a composition delivers, every prompt
// keeps waiting in its state and no control character reaches the grid.

const c0 = Array.from({ length: 32 }, (_, i) => String.fromCharCode(i)).join('');
const c1 = Array.from({ length: 32 }, (_, i) => String.fromCharCode(0x80 + i)).join('');
const kPaste = '1234567890'.repeat(1000);

const kHostile = [
    { name: 'C0 controls as text', send: (k) => k.insert(c0) },
    { name: 'DEL and C1 controls as text', send: (k) => k.insert(`\x7f${c1}`) },
    {
        name: 'keys with Ctrl, Alt or Meta',
        send: async (k) => {
            for (const key of ['Control+m', 'Control+j', 'Control+h', 'Control+[',
                'Control+a', 'Alt+n', 'Alt+j', 'Alt+7', 'Meta+n',
                'Control+Enter', 'Alt+Backspace', 'Control+Escape']) {
                await k.press(key);
            }
        },
    },
    {
        name: 'undo and redo in the input element',
        send: async (k) => {
            for (const key of ['Control+z', 'Control+y', 'Control+Shift+z']) await k.press(key);
        },
    },
    {
        name: 'keys without a character',
        send: async (k) => {
            for (const key of ['Tab', 'F1', 'F10', 'Delete', 'Home', 'End', 'PageUp', 'PageDown',
                'Insert', 'ArrowLeft', 'ArrowRight', 'ArrowDown', 'Shift', 'CapsLock', 'ContextMenu']) {
                if (!k.lacks(key)) await k.press(key);
            }
        },
    },
    { name: 'controls pasted', send: (k) => k.paste(`\r\n\t\x07\x1b\x7f\u0085\u009b${c0}`) },
    { name: 'text left in composition', chromiumOnly: true, send: async (k) => { await k.compose('ä'); await k.compose('äh'); await k.cancelComposition(); } },
    {
        name: 'Enter and Escape inside a composition', chromiumOnly: true,
        send: async (k) => {
            await k.compose('ä');
            for (const key of ['Enter', 'Escape', 'Backspace']) await k.keyInComposition(key);
            await k.cancelComposition();
        },
    },
    { name: 'a composition ending in controls', chromiumOnly: true, send: async (k) => { await k.compose('x'); await k.cdp.send('Input.insertText', { text: '\x1b\x01\u0085' }); } },
    { name: 'a paste of 10,000 characters', send: (k) => k.paste(kPaste), paste: true },
];

// At a line prompt: a marker character, the input, a sentinel character. The sentinel
// must land right after the marker, in its colours, and nothing else may have changed.
// A paste fills the line (254 characters at most), which Escape takes back.
async function hostileAtLinePrompt(page, keys, linePrompt, hostile) {
    const what = `${linePrompt.name} / ${hostile.name}`;
    const start = (await readScreen(page)).cursor;
    await keys.key('7');
    const shownBefore = await waitFor(page, (s) => (cell(s, start.column, start.row).ch === '7' &&
        s.cursor.column === start.column + 1 ? null : 'no marker'), `${what}: the marker`);
    await hostile.send(keys);
    let at = shownBefore.cursor;
    if (hostile.paste) {
        if (linePrompt.name === 'name') {
            // 253 more characters after the marker, from 22,18 to 49,21 in the drill window.
            const snap = await waitForText(page, 49, 21, kPaste[252]);
            const echoed = textAt(snap, 22, 18, 56) + textAt(snap, 3, 19, 75) +
                textAt(snap, 3, 20, 75) + textAt(snap, 3, 21, 48);
            assert.equal(echoed, `${kPaste.slice(0, 253)} `, what);
        }
        assert.equal(controlFault(await readScreen(page)), null, what);
        await keys.press('Escape');
        at = start;
    }
    await keys.key('9');
    // After a paste that scrolled the window, the line starts as many rows higher.
    const shownAfter = await waitFor(page, (s) => {
        const row = hostile.paste ? s.cursor.row : at.row;
        return cell(s, at.column, row).ch === '9' && s.cursor.column === at.column + 1 &&
            row <= at.row ? null : 'no sentinel';
    }, `${what}: the sentinel`);
    const lineStart = hostile.paste ? { column: at.column, row: shownAfter.cursor.row } : start;
    assert.equal(controlFault(shownAfter), null, what);
    assert.equal(gridFault(shownAfter), null, what);
    if (!hostile.paste || linePrompt.name === 'name') {
        const marker = cell(shownBefore, start.column, start.row);
        for (let row = 1; row <= 25; ++row) {
            for (let column = 1; column <= 80; ++column) {
                let want = cell(shownBefore, column, row);
                if (column === at.column && row === at.row) want = { ...marker, ch: '9' };
                else if (hostile.paste && column === start.column + 1 && row === start.row) continue;
                assert.deepEqual(cell(shownAfter, column, row), want, `${what}: cell ${column},${row}\n${dump(shownAfter)}`);
            }
        }
    }
    await keys.press('Escape');
    await waitForCursor(page, lineStart.column, lineStart.row);
}

// At the j/n prompt: nothing on the screen changes.
async function hostileAtKeyPrompt(page, keys, keyPrompt, hostile) {
    const shownBefore = await readScreen(page);
    await hostile.send(keys);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
    const shownAfter = await readScreen(page);
    assert.equal(controlFault(shownAfter), null, `${keyPrompt.name} / ${hostile.name}`);
    assert.deepEqual(shownAfter, shownBefore, `${keyPrompt.name} / ${hostile.name}\n${dump(shownAfter)}`);
}

// A name in any script, as an input method or an on-screen keyboard inserts it: greeted as
// typed, a decomposed letter composed, a wide character left out.
async function nameInAnyScript() {
    const page = await openSession();
    const { keys } = page;
    await page.goto(url);
    await waitForText(page, 12, 18, 'Vorname: ');
    await keys.insert('Ayşe Олена 李');
    await keys.insert('Rene\u0301');
    await waitForText(page, 12, 18, 'Vorname: Ayşe Олена René');
    await keys.press('Enter');
    await waitForText(page, 8, 6, '* Hallo Ayşe Олена René ! *');
    assert.deepEqual(await page.errors(), []);
    await page.close();
}

// The input element holds the line exactly as the screen shows it, after each step of
// typing, inserting and pasting at the name prompt and at an answer: a character the drill
// refuses (an emoji, a CJK character, a control character) goes from it too; a combining
// mark sent on its own joins the letter before it as on the screen; Backspace and Escape
// take back as on the screen; a paste of 300 characters stops where the line does.
function lineInInput() {
    return document.getElementById('keys').value;
}

async function inputHoldsTheLine() {
    const page = await openSession();
    const { keys } = page;
    await page.goto(url);
    const steps = (line) => [
        ['typed', (k) => k.type('Ay'), 'Ay'],
        ['an emoji', (k) => k.insert('😀'), 'Ay'],
        ['a CJK character', (k) => k.insert('李'), 'Ay'],
        ['a letter, then a combining mark on its own', async (k) => { await k.insert('e'); await k.insert('\u0308'); }, 'Ayë'],
        ['a control character', (k) => k.insert('\x07'), 'Ayë'],
        ['Backspace', (k) => k.press('Backspace'), 'Ay'],
        ['300 characters pasted', (k) => k.paste('x'.repeat(300)), 'Ay' + 'x'.repeat(252)],
        ['Escape', (k) => k.press('Escape'), ''],
        ['typed again', (k) => k.type(line), line],
    ];
    // Where each prompt's line starts, and how much of it the screen shows there: the name
    // wraps in the drill window (75 columns from column 3), the answer's field is 9 cells.
    const prompts = [
        { name: 'name', reach: () => waitForText(page, 12, 18, 'Vorname: '), line: 'Jo', shown: (s, n) => lineFrom(s, 21, 18, 3, 77, n) },
        { name: 'answer', reach: () => waitForTask(page), line: '5', shown: (s, n) => (n <= 9 ? textAt(s, 33, 20, n) : null) },
    ];
    for (const linePrompt of prompts) {
        await linePrompt.reach();
        for (const [what, send, line] of steps(linePrompt.line)) {
            await send(keys);
            await waitFor(page, async (s) => {
                const shown = linePrompt.shown(s, [...line].length);
                if (shown !== null && shown !== line) return `the screen shows '${shown}'`;
                const value = await page.evaluate(lineInInput);
                return value === line ? null : `the input holds '${value}'`;
            }, `${linePrompt.name} / ${what}: '${line}'`);
        }
        await keys.press('Enter');
        if (linePrompt.name === 'name') {
            await waitForScreen(page, 'intro', { name: 'Jo', stars: '*'.repeat(2 + 12) });
            await keys.press('Enter');
            await waitForScreen(page, 'count', { name: 'Jo', stars: '*'.repeat(2 + 12) });
            await keys.type('1');
            await keys.press('Enter');
        }
    }
    assert.deepEqual(await page.errors(), []);
    await page.close();
}

// In the page, before its own script: where the focus is when the page has been read, when
// it has loaded and at the first frame that shows the title's first row; and the page's
// animation frames held until the test lets them go, so that its script, which waits for a
// frame, does not listen to keys yet (after 3 s it would all the same).
function holdFrames() {
    const own = window.requestAnimationFrame.bind(window);
    const seen = {};
    window.__focus = seen;
    const note = (moment) => {
        seen[moment] ??= document.activeElement?.id || document.activeElement?.tagName || null;
    };
    document.addEventListener('DOMContentLoaded', () => note('parsed'));
    window.addEventListener('load', () => note('loaded'));
    const shown = () => {
        if (document.querySelector('[data-row="3"]')?.textContent.includes('*'.repeat(62))) note('shown');
        else own(shown);
    };
    own(shown);
    const held = [];
    window.requestAnimationFrame = (fn) => held.push(fn);
    window.__release = () => {
        window.requestAnimationFrame = own;
        for (const fn of held.splice(0)) own(fn);
    };
}

// A learner who starts typing as the page shows: the input has the focus from the first
// screen on, before the page has loaded, and what is typed before the page's script listens
// reaches the drill, in order, before what is typed after.
async function keysBeforeTheScript(t) {
    const page = await engine.open({ watch: [soundStub, holdFrames] });
    await page.goto(url);
    await page.keys.pressEach('Xa');
    const early = await page.evaluate(() => ({
        focus: window.__focus, value: document.getElementById('keys').value,
        listening: document.getElementById('frame').classList.contains('sized'),
    }));
    await page.evaluate(() => window.__release());
    await page.keys.pressEach('ver');
    await waitForText(page, 12, 18, 'Vorname: Xaver');
    const focused = await page.evaluate(() => window.__focus);
    assert.deepEqual(focused, { parsed: 'keys', loaded: 'keys', shown: 'keys' }, 'the focus in the input');
    if (early.listening) {
        t.diagnostic('the page ran out of patience with its first frame before the keys came: not checked ' +
                     'that they came before its script listened');
    } else {
        assert.equal(early.value, 'Xa', 'the keys typed before the script listened');
    }
    assert.deepEqual(await page.errors(), []);
    await page.close();
}

// `count` characters of a line that starts at `column`, `row` and wraps from the window's
// right column `right` to its left one `left`.
function lineFrom(snap, column, row, left, right, count) {
    let text = '';
    for (let x = column, y = row; [...text].length < count; ++x) {
        if (x > right) {
            x = left;
            ++y;
        }
        text += textAt(snap, x, y, 1);
    }
    return text;
}

// An older browser, which will not compile the drill on the spot (some refuse modules of
// more than a few kilobytes there) and has no DecompressionStream (Safari before 16.4): the
// page unpacks the drill itself and compiles it in the background; the drill starts all
// the same.
function olderBrowser() {
    WebAssembly.Module = function Module() {
        throw new RangeError('WebAssembly.Module is disallowed on the main thread');
    };
    delete window.DecompressionStream;
}

async function compiledInTheBackground() {
    const page = await engine.open({ watch: [olderBrowser] });
    await page.goto(url);
    await waitForText(page, 12, 18, 'Vorname: ');
    await page.keys.insert('Jo');
    await page.keys.press('Enter');
    await waitForText(page, 8, 6, '* Hallo Jo ! *');
    assert.deepEqual(await page.errors(), []);
    await page.close();
}

// A font wider than most monospace fonts in a window whose width limits the type: once the
// page has measured the font, its letters fit their cells. (DejaVu Sans, whose digits are
// 0.64 em: the machines of the tests have no wider monospace font, and a proportional one
// cannot keep every letter in its place, so only the width is checked.)
function widerFont() {
    new MutationObserver((records, observer) => {
        for (const rule of document.styleSheets[0]?.cssRules ?? []) {
            if (rule.selectorText?.includes('#frame') && rule.style.fontFamily) {
                rule.style.fontFamily = '"DejaVu Sans", monospace';
                observer.disconnect();
            }
        }
    }).observe(document, { childList: true, subtree: true });
}

async function widerFontFitsItsCells() {
    const page = await engine.open({ width: 760, height: 600, watch: [widerFont] });
    await page.goto(url);
    await waitForText(page, 12, 18, 'Vorname: ');
    const fit = () => page.evaluate(() => {
        const frame = document.getElementById('frame');
        const cellWidth = document.getElementById('screen').getBoundingClientRect().width / 80;
        const style = getComputedStyle(frame);
        const measure = document.createElement('canvas').getContext('2d');
        measure.font = `${style.fontSize} ${style.fontFamily}`;
        return { family: style.fontFamily, cell: cellWidth, advance: measure.measureText('0').width };
    });
    // The first frame takes 0.6 em; the measurement follows in the title's first long pause.
    let seen;
    for (const end = Date.now() + 5000; Date.now() < end;) {
        seen = await fit();
        if (seen.advance <= seen.cell + 0.01) break;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.ok(seen.advance <= seen.cell + 0.01, `letters ${seen.advance} px wide in cells of ${seen.cell} px`);
    assert.match(seen.family, /DejaVu Sans/);
    assert.deepEqual(await page.errors(), []);
    await page.close();
}

async function badInput() {
    const page = await openSession();
    const { keys } = page;
    await page.goto(url);
    const hostiles = kHostile.filter((h) => !h.chromiumOnly || kEngine === 'chromium');
    const anna = { name: 'Anna', stars: '*'.repeat(4 + 12) };
    let task = null;
    const prompts = [
        {
            name: 'name', line: true,
            reach: () => waitForScreen(page, 'title'),
            leave: async () => { await keys.insert('Anna'); await keys.press('Enter'); },
        },
        {
            name: 'Enter after the introduction', line: true,
            reach: () => waitForScreen(page, 'intro', anna),
            leave: () => keys.press('Enter'),
        },
        {
            name: 'count', line: true,
            reach: () => waitForScreen(page, 'count', anna),
            leave: async () => { await keys.insert('1'); await keys.press('Enter'); },
        },
        {
            name: 'answer', line: true,
            reach: async () => { ({ task } = await waitForTask(page)); },
            leave: async () => { await keys.insert('0'); await keys.press('Enter'); },
        },
        {
            name: 'Enter under the worked solution', line: true,
            reach: async () => {
                await waitForScreen(page, 'enter_prompt');
                await waitForScreen(page, 'worked_solution', taskValues(task.p, task.G));
            },
            leave: () => keys.press('Enter'),
        },
        {
            name: 'j or n', line: false,
            reach: async () => {
                await waitForText(page, 12, 23, 'Arbeitszeit: ');
                await waitForText(page, 12, 8, 'Du hast 1 Aufgaben bearbeitet.');
                await waitForCursor(page, 3, 24);
            },
            leave: () => keys.key('n'),
        },
    ];
    for (const promptCase of prompts) {
        await promptCase.reach();
        for (const hostile of hostiles) {
            if (promptCase.line) await hostileAtLinePrompt(page, keys, promptCase, hostile);
            else await hostileAtKeyPrompt(page, keys, promptCase, hostile);
        }
        await promptCase.leave();
    }

    // The drill went on as the learner meant: one task, wrong, then the farewell; a click
    // starts again.
    await waitForScreen(page, 'farewell', anna);
    await waitForLineBelow(page);
    await page.click(500, 300);
    await waitForScreen(page, 'title');
    assert.deepEqual(await page.errors(), []);
    await page.close();
}

// The page's address chooses the kind of task: ?typ=2, #typ=3 (as a link from disk or from a
// learning platform that drops queries has it), and anything else, the query first, Typ 1.
// Each kind's title line, its task and, after a wrong answer, its worked solution (the
// README's pictures of Typ 2 and 3).
async function kindsByAddress() {
    const cases = [
        { address: '?typ=2', kind: 2, title: 'Typ 2 - Grundwert gesucht', picture: 'worked-solution-2' },
        { address: '#typ=3', kind: 3, title: 'Typ 3 - Prozentsatz gesucht', picture: 'worked-solution-3' },
        { address: '?typ=x#typ=3', kind: 1, title: 'Typ 1 - Prozentwert gesucht' },
    ];
    for (const c of cases) {
        const page = await openSession();
        const { keys } = page;
        await page.goto(url + c.address);
        await waitForScreen(page, 'title_line', { title: c.title });
        await waitForText(page, 12, 18, 'Vorname: ');
        await keys.insert('Ida');
        await keys.press('Enter');
        await waitForScreen(page, 'intro', { name: 'Ida', stars: '*'.repeat(3 + 12) });
        await keys.press('Enter');
        await waitForText(page, 8, 17, 'Wieviel Aufgaben möchtest Du lösen ?');
        await keys.insert('1');
        await keys.press('Enter');
        const { task } = await waitForTask(page);
        assert.equal(task.kind, c.kind, `${c.address}: the task line of Typ ${c.kind}`);
        await keys.insert(answerFor(task, 100));
        await keys.press('Enter');
        await waitForScreen(page, 'enter_prompt');
        const snap = await readScreen(page);
        assert.equal(screenFault(snap, solutionScreen(c.kind), taskValues(task.p, task.G)), null, dump(snap));
        if (c.picture) await screenshot(page, c.picture);
        assert.deepEqual(await page.errors(), [], c.address);
        await page.close();
    }
}

// The switch that has the focus as the learner sees it: its box and the window's (CSS px),
// the device pixel ratio, the colours of its border and its focus ring, and whether the ring
// shows (a headless Firefox's window never has the system's focus, so none shows there).
function focusedSwitch() {
    const e = document.activeElement;
    const box = e.getBoundingClientRect();
    return {
        id: e.id, label: e.innerText, dpr: window.devicePixelRatio,
        ringed: document.hasFocus() && e.matches(':focus-visible'),
        border: getComputedStyle(e).borderTopColor.match(/\d+/g).slice(0, 3).map(Number),
        box: { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width },
        view: { left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight },
        ring: getComputedStyle(e).outlineColor.match(/\d+/g).slice(0, 3).map(Number),
    };
}

// In a window of 1242 x 698 CSS px (a laptop's at 110 %): at the name prompt Tab reaches
// each switch, which is in view (its border's pixels seen in a screenshot) with its focus
// ring (the ring's pixels seen above and below it, where the window has the focus: always
// in Chromium); the labels show the state. Then, through a whole drill, at every key wait
// the switches are in view with the cursor above them, and no text needs panning sideways.
async function switchesAtHand() {
    const page = await engine.open({ width: 1242, height: 698, watch: [soundStub] });
    const { keys } = page;
    await page.goto(url);
    await waitForScreen(page, 'title');
    const reached = [];
    for (let i = 0; i < 3; ++i) {
        await keys.press('Tab');
        const at = await page.evaluate(focusedSwitch);
        reached.push(at.label);
        const { box, dpr, view } = at;
        assert.ok(box.left - 3 >= view.left - 0.5 && box.right + 3 <= view.right + 0.5 &&
                  box.top - 3 >= view.top - 0.5 && box.bottom + 3 <= view.bottom + 0.5,
                  `${at.id} with its ring in view: ${JSON.stringify(at)}`);
        const strip = (from, to) => ({ left: box.left * dpr, right: box.right * dpr, top: from * dpr, bottom: to * dpr });
        const across = Math.floor(box.width * dpr) - 2;
        if (engine.name === 'chromium') assert.ok(at.ringed, `${at.id}: the focus ring shows`);
        let border = 0;
        let ring = 0;
        // (A busy machine's screenshot may come from a frame before: a few more, a while apart.)
        for (let shot = 0; shot < 5 && (border < across || (at.ringed && ring < 2 * across)); ++shot) {
            if (shot > 0) await new Promise((resolve) => setTimeout(resolve, 200));
            const image = decodePng(await page.screenshot());
            border = Math.max(border, countColour(image, strip(box.top - 0.5, box.top + 1.5), at.border));
            if (at.ringed) {
                ring = Math.max(ring, countColour(image, strip(box.top - 3, box.top - 1), at.ring) +
                                countColour(image, strip(box.bottom + 1, box.bottom + 3), at.ring));
            }
        }
        assert.ok(border >= across, `${at.id}: its border in ${border} pixels, not ${across}: ${JSON.stringify(at)}`);
        if (at.ringed) assert.ok(ring >= 2 * across, `${at.id}: its focus ring in ${ring} pixels, not ${2 * across}: ${JSON.stringify(at)}`);
    }
    assert.deepEqual(reached, ['Ton: an', 'Kontrast: aus', 'Textansicht']);
    for (let i = 0; i < 3; ++i) await keys.press('Shift+Tab');

    const atHand = async (what) => {
        let why = null;
        for (const end = Date.now() + 5000; Date.now() < end &&
             (why = (await switchesFault(page)) ?? (await page.evaluate(sidewaysFault)));) {
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
        assert.equal(why, null, `${what}: the switches at hand, the cursor above them, no text to pan sideways`);
    };
    await atHand('the name prompt');
    await playTwoTasks(page, keys, { name: 'Ida', stars: '*'.repeat(3 + 12) }, atHand);
    assert.deepEqual(await page.errors(), []);
    await page.close();
}

// The tests wait mostly for the drill's own pauses: they run side by side, each in a page
// of its own, four at a time (with as many pages of another browser beside them, two cores
// start them all in time).
describe(kEngine, { concurrency: 4 }, () => {
    test('a whole run as a learner plays it, keys typed every way', wholeRun);
    test('a name in Latin, Cyrillic and with a combining accent is greeted as typed', nameInAnyScript);
    test('the input element holds the line as the screen shows it, whatever is typed or pasted', inputHoldsTheLine);
    test('bad input at every prompt: the prompt keeps its state, no control reaches the grid', badInput);
    test('the address chooses the kind of task; anything else is Typ 1', kindsByAddress);
    // Classic WebDriver runs no script before the page's own (WebKit).
    test('the drill starts in an older browser, which compiles it only in the background and cannot unpack it',
         { skip: kEngine === 'webkit' }, compiledInTheBackground);
    test('a wider font fits its cells once measured', { skip: kEngine === 'webkit' }, widerFontFitsItsCells);
    test('keys typed as the page shows, before its script listens, reach the drill in order',
         { skip: kEngine === 'webkit' }, keysBeforeTheScript);
    // (Tab's path through a page's buttons is the platform's in WebKit.)
    test('in a window of 1242 x 698 Tab reaches each switch, in view, its focus ring seen; the switches at hand through a drill', { skip: kEngine === 'webkit' }, switchesAtHand);
});
