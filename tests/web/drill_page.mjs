// The drill's page in a browser, watched the way a learner sees it: the 80 x 25
// cells of the grid with their colours (data-row, f<N> b<N>), the cursor (data-cursor), and
// keys typed every way a browser delivers them.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { countColour, decodePng } from './pixels.mjs';
import { expectedCells, expectedScreen, taskValues } from './screens.mjs';

export const { chromium, devices } = await import('playwright-core').catch(() => {
    throw new Error('playwright-core is missing: run scripts/deps.sh --browser (npm ci in tests/web)');
});

export const kChromium = process.env.PROZENT_CHROMIUM || '/usr/bin/chromium';
export const kTimeout = 60_000; // generous: on a busy machine (sixteen browsers starting at once) the title alone took 22 s

// The clipboard is one for all the pages of a browser (and of an X server): a paste, from
// writing the clipboard to the key that pastes (which returns once the page has handled
// it), is done before the next one writes it.
let clipboardTurn = Promise.resolve();
export function inClipboardTurn(paste) {
    const turn = clipboardTurn.then(paste);
    clipboardTurn = turn.catch(() => {});
    return turn;
}

// Debian's Chromium, as root without its sandbox, and without the background connections it
// would try on a closed network. Playwright gives it a fresh profile directory.
export async function launchBrowser() {
    return chromium.launch(chromiumOptions());
}

// The same with a profile in `dir`: no incognito context, as an installed app needs.
export async function launchProfile(dir, contextOptions = {}) {
    return chromium.launchPersistentContext(dir, { ...chromiumOptions(), ...contextOptions });
}

function chromiumOptions() {
    if (!existsSync(kChromium)) {
        throw new Error(`no Chromium at ${kChromium}: run scripts/deps.sh --browser (as root)`);
    }
    return {
        executablePath: kChromium,
        headless: true,
        chromiumSandbox: false,
        args: [
            '--no-sandbox',
            '--headless',
            '--disable-gpu',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
        ],
    };
}

export function pageUrl(file) {
    if (!file || !existsSync(file)) {
        throw new Error(`no page at ${file}: build it with make web`);
    }
    return pathToFileURL(path.resolve(file)).href;
}

// --- The screen.

// In the page: all 25 rows, text, and per character its text and background colour; the
// cursor. `looks`: 'record' keeps every look of the screen from now on, 'take' hands over
// those kept since, 'stop' ends that.
function screenInPage(looks) {
    const now = () => {
        const rows = [...document.querySelectorAll('[data-row]')].sort(
            (a, b) => Number(a.dataset.row) - Number(b.dataset.row));
        const colour = (element, letter, grid) => {
            for (let e = element; e && e !== grid.parentElement; e = e.parentElement) {
                for (const className of e.classList) {
                    const m = className.match(/^([fb])(\d+)$/);
                    if (m && m[1] === letter) return Number(m[2]);
                }
            }
            return -1;
        };
        const grid = rows.length ? rows[0].parentElement : null;
        const out = rows.map((row) => {
            const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
            let text = '';
            const fg = [];
            const bg = [];
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                const f = colour(node.parentElement, 'f', grid);
                const b = colour(node.parentElement, 'b', grid);
                for (const ch of node.data) {
                    text += ch;
                    fg.push(f);
                    bg.push(b);
                }
            }
            return { number: Number(row.dataset.row), text, fg, bg, content: row.textContent };
        });
        const [column, row] = (grid?.dataset.cursor ?? '0,0').split(',').map(Number);
        return { rows: out, cursor: { column, row } };
    };
    if (looks === 'record') {
        window.__looksSeen?.disconnect();
        window.__looks = [];
        window.__looksSeen = new MutationObserver(() => window.__looks.push(now()));
        window.__looksSeen.observe(document.getElementById('screen'),
                                   { subtree: true, childList: true, characterData: true, attributes: true });
        return null;
    }
    if (looks === 'take') return (window.__looks ?? []).splice(0);
    if (looks === 'stop') {
        window.__looksSeen?.disconnect();
        delete window.__looks;
        return null;
    }
    return now();
}

export async function readScreen(page) {
    return page.evaluate(screenInPage);
}

// A screen the drill shows for a moment (RICHTIG, 0.8 s), which a busy machine may show
// and take away between two looks of the test: every look of the screen kept from
// recordScreens() on, and the wait met by any of them.
export async function recordScreens(page) {
    await page.evaluate(screenInPage, 'record');
}

export async function waitForShownScreen(page, screenName, values = {}) {
    const snap = await waitFor(page, async (s) => {
        const fault = screenFault(s, screenName, values);
        if (fault === null) return null;
        const looks = await page.evaluate(screenInPage, 'take');
        return looks.some((look) => screenFault(look, screenName, values) === null) ? null : fault;
    }, `screen ${screenName}`);
    await page.evaluate(screenInPage, 'stop');
    return snap;
}

export function cell(snap, column, row) {
    const r = snap.rows[row - 1];
    return { ch: [...r.text][column - 1], fg: r.fg[column - 1], bg: r.bg[column - 1] };
}

export function textAt(snap, column, row, count) {
    return [...snap.rows[row - 1].text].slice(column - 1, column - 1 + count).join('');
}

export function dump(snap) {
    const rows = snap.rows.map((r) => `${String(r.number).padStart(2)}|${r.text.trimEnd()}`);
    return `${rows.join('\n')}\ncursor ${snap.cursor.column},${snap.cursor.row}`;
}

// What the grid contract demands of every snapshot: 25 rows numbered 1..25, each of exactly
// 80 characters, every character in a text and a background colour of the PC palette.
export function gridFault(snap) {
    if (snap.rows.length !== 25) return `${snap.rows.length} rows instead of 25`;
    for (const [i, r] of snap.rows.entries()) {
        if (r.number !== i + 1) return `row ${i + 1} is numbered ${r.number}`;
        if ([...r.content].length !== 80) return `row ${r.number} has ${[...r.content].length} characters`;
        for (let x = 0; x < 80; ++x) {
            if (!(r.fg[x] >= 0 && r.fg[x] <= 15 && r.bg[x] >= 0 && r.bg[x] <= 15)) {
                return `cell ${x + 1},${r.number} has colours f${r.fg[x]} b${r.bg[x]}`;
            }
        }
    }
    return null;
}

// The first difference from a shared screen, or null when the page shows it.
export function screenFault(snap, screenName, values = {}, { cursor = true } = {}) {
    const grid = gridFault(snap);
    if (grid) return grid;
    for (const want of expectedCells(screenName, values)) {
        const got = cell(snap, want.column, want.row);
        if (got.ch !== want.ch || got.fg !== want.fg || got.bg !== want.bg) {
            return `screen ${screenName}: cell ${want.column},${want.row} '${got.ch}' f${got.fg} b${got.bg}` +
                   `, expected '${want.ch}' f${want.fg} b${want.bg}`;
        }
    }
    const at = expectedScreen(screenName).cursor;
    if (cursor && at && (snap.cursor.column !== at.column || snap.cursor.row !== at.row)) {
        return `screen ${screenName}: cursor at ${snap.cursor.column},${snap.cursor.row}` +
               `, expected ${at.column},${at.row}`;
    }
    return null;
}

// Reads the screen until `fault` returns null for it; on time-out fails with the last fault
// and the screen.
export async function waitFor(page, fault, what, timeout = kTimeout) {
    const end = Date.now() + timeout;
    for (;;) {
        const snap = await readScreen(page);
        const why = await fault(snap);
        if (why === null) return snap;
        if (Date.now() > end) {
            throw new Error(`waiting for ${what}: ${why}\n${dump(snap)}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 25));
    }
}

export function waitForScreen(page, screenName, values = {}, options = {}) {
    return waitFor(page, (s) => screenFault(s, screenName, values, options), `screen ${screenName}`,
                   options.timeout);
}

export function waitForText(page, column, row, text, timeout) {
    return waitFor(page, (s) => {
        const shown = textAt(s, column, row, [...text].length);
        return shown === text ? null : `'${shown}' at ${column},${row} instead of '${text}'`;
    }, `'${text}' at ${column},${row}`, timeout);
}

export function waitForCursor(page, column, row, timeout) {
    return waitFor(page, (s) => (s.cursor.column === column && s.cursor.row === row
        ? null : `cursor at ${s.cursor.column},${s.cursor.row}`),
    `the cursor at ${column},${row}`, timeout);
}

// The task as the task line at screen row 17 shows it, of any kind: p and G, and the kind
// by what is sought (1: W, "<p> % von <G> kg sind....."; 2: G, "<p> % von ..... kg sind
// <W> kg"; 3: p, "..... % von <G> kg sind <W> kg").
export function readTask(snap) {
    const line = textAt(snap, 11, 17, 40);
    const m = line.match(/^(\d+) % von (\d+) kg sind\.\.\.\.\. *$/);
    if (m) return { p: Number(m[1]), G: Number(m[2]), kind: 1 };
    const known = line.match(/^(?:(\d+) % von \.\.\.\.\.|\.\.\.\.\. % von (\d+)) kg sind (\d+)\.(\d\d) kg *$/);
    if (!known) return null;
    const W = Number(known[3]) * 100 + Number(known[4]);
    return known[1] ? { p: Number(known[1]), G: W / Number(known[1]), kind: 2 }
        : { p: W / Number(known[2]), G: Number(known[2]), kind: 3 };
}

// The value sought in hundredths plus `plus`, with two decimals, as the learner types it:
// W, or the whole G or p.
export function answerFor(task, plus = 0) {
    const sought = { 1: task.p * task.G, 2: task.G * 100, 3: task.p * 100 }[task.kind ?? 1];
    const hundredths = sought + plus;
    return `${Math.floor(hundredths / 100)}.${String(hundredths % 100).padStart(2, '0')}`;
}

// The shared screens of a kind of task: its task screen and its worked solution.
export const taskScreen = (kind) => (kind === 1 ? 'task' : `task_${kind}`);
export const solutionScreen = (kind) => (kind === 1 ? 'worked_solution' : `worked_solution_${kind}`);

// The task screen, waiting at its entry field.
export async function waitForTask(page) {
    let task = null;
    const snap = await waitFor(page, (s) => {
        task = readTask(s);
        if (!task) return `no task line: '${textAt(s, 11, 17, 40)}'`;
        return screenFault(s, taskScreen(task.kind), taskValues(task.p, task.G));
    }, 'a task');
    return { task, snap };
}

// From the name prompt to a series' first task, inserted as an on-screen keyboard types:
// the name, the introduction, `count` tasks. Gives the task as waitForTask does.
export async function startSeries(page, keys, learner, count) {
    await keys.insert(learner.name);
    await keys.press('Enter');
    await waitForScreen(page, 'intro', learner);
    await keys.press('Enter');
    await waitForScreen(page, 'count', learner);
    await keys.insert(String(count));
    await keys.press('Enter');
    return waitForTask(page);
}

// No control character of C0, DEL or C1 anywhere on the grid.
export function controlFault(snap) {
    for (const r of snap.rows) {
        for (const [i, ch] of [...r.content].entries()) {
            const code = ch.codePointAt(0);
            if (code < 0x20 || (code >= 0x7f && code < 0xa0)) {
                return `U+${code.toString(16).padStart(4, '0')} at ${i + 1},${r.number}`;
            }
        }
    }
    return null;
}

// The blinking cursor: an element beside the rows, visible, animated, over the cell that
// data-cursor names. Null when it shows there, otherwise what is wrong.
export async function blinkingCursorFault(page) {
    return page.evaluate(() => {
        const rows = [...document.querySelectorAll('[data-row]')];
        const grid = rows[0]?.parentElement;
        if (!grid) return 'no grid';
        const [x, y] = grid.dataset.cursor.split(',').map(Number);
        const row = rows.find((r) => Number(r.dataset.row) === y);
        // The cell's box, from its character.
        const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
        let left = x - 1;
        let box = null;
        for (let node = walker.nextNode(); node && !box; node = walker.nextNode()) {
            if (left < node.data.length) {
                const range = document.createRange();
                range.setStart(node, left);
                range.setEnd(node, left + 1);
                box = range.getBoundingClientRect();
            } else {
                left -= node.data.length;
            }
        }
        if (!box) return `no cell ${x},${y}`;
        const candidates = [...grid.querySelectorAll('*')].filter((e) => !e.closest('[data-row]'));
        const reasons = [];
        for (const e of candidates) {
            const style = getComputedStyle(e);
            const r = e.getBoundingClientRect();
            if (style.display === 'none' || style.visibility === 'hidden' || r.width === 0 ||
                r.height === 0) {
                reasons.push(`${e.className}: not shown`);
                continue;
            }
            if (style.animationName === 'none') {
                reasons.push(`${e.className}: does not blink`);
                continue;
            }
            const cx = r.left + r.width / 2;
            const cy = r.top + r.height / 2;
            if (cx >= box.left && cx <= box.right && cy >= box.top - 1 && cy <= box.bottom + 1) {
                return null;
            }
            reasons.push(`${e.className}: at ${r.left.toFixed(1)},${r.top.toFixed(1)}, cell at ` +
                         `${box.left.toFixed(1)},${box.top.toFixed(1)}`);
        }
        return `no blinking cursor over cell ${x},${y} (${reasons.join('; ') || 'nothing beside the rows'})`;
    });
}

// Every character in its cell: the left edge of each character's box lies where its column
// begins (the screen's width / 80 per cell), within a quarter of a CSS pixel, whatever the
// font's own advance. Null when all do, otherwise the first that does not.
export async function cellFault(page) {
    return page.evaluate(() => {
        const rows = [...document.querySelectorAll('[data-row]')];
        const grid = rows[0]?.parentElement;
        if (!grid) return 'no grid';
        const gridBox = grid.getBoundingClientRect();
        const cellWidth = gridBox.width / 80;
        const range = document.createRange();
        for (const row of rows) {
            const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
            let column = 0;
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                for (let i = 0; i < node.data.length; ++i, ++column) {
                    if (node.data[i] === ' ') continue;
                    range.setStart(node, i);
                    range.setEnd(node, i + 1);
                    const left = range.getBoundingClientRect().left - gridBox.left;
                    if (Math.abs(left - column * cellWidth) > 0.25) {
                        return `'${node.data[i]}' at ${column + 1},${row.dataset.row}: ` +
                               `${left.toFixed(2)} px, its cell at ${(column * cellWidth).toFixed(2)} px`;
                    }
                }
            }
        }
        return null;
    });
}

// The line below the grid, when one shows: its text and whether it lies below the grid.
// Controls (the switches) and what holds them are no such line.
export async function lineBelow(page) {
    return page.evaluate(() => {
        const rows = [...document.querySelectorAll('[data-row]')];
        const grid = rows[0]?.parentElement;
        const bottom = grid.getBoundingClientRect().bottom;
        // Seen: not inside a box of a pixel or less (text for screen readers only).
        const seen = (e) => {
            for (let a = e; a && a !== document.body; a = a.parentElement) {
                const r = a.getBoundingClientRect();
                if (r.width <= 1 || r.height <= 1) return false;
            }
            return e.checkVisibility();
        };
        const shown = [...document.body.querySelectorAll('*')].filter((e) => {
            if (grid.contains(e) || e.contains(grid) || e.closest('button') || e.querySelector('button') ||
                ['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEXTAREA', 'INPUT'].includes(e.tagName)) return false;
            return seen(e) && e.innerText.trim() !== '';
        });
        if (shown.length === 0) return null;
        const e = shown[0];
        return { text: e.innerText.trim(), below: e.getBoundingClientRect().top >= bottom - 0.5 };
    });
}

// --- Keys, every way a browser delivers them.

// Where a German keyboard has the umlauts and ß.
const kGermanKeys = {
    'ä': { code: 'Quote', keyCode: 222 },
    'ö': { code: 'Semicolon', keyCode: 186 },
    'ü': { code: 'BracketLeft', keyCode: 219 },
    'ß': { code: 'Minus', keyCode: 189 },
};

// A fresh page in a new context of a Chromium browser, with `scripts` run before the page's
// own; errors and warnings on the page are noted in `errors`.
export async function openInChromium(browser, contextOptions, scripts) {
    const context = await browser.newContext(contextOptions);
    for (const script of scripts) await context.addInitScript(script);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
    page.on('console', (m) => {
        if (m.type() === 'error' || m.type() === 'warning') errors.push(`console: ${m.text()}`);
    });
    const keys = await Keys.on(page);
    return { context, page, keys, errors, cdp: keys.cdp };
}

export class Keys {
    constructor(page, cdp) {
        this.page = page;
        this.cdp = cdp;
    }

    static async on(page) {
        return new Keys(page, await page.context().newCDPSession(page));
    }

    // One key of a German keyboard: key down with its text, key up.
    async key(ch) {
        const lower = ch.toLowerCase();
        const german = kGermanKeys[lower];
        if (!german) {
            await this.page.keyboard.press(ch === ' ' ? 'Space' : ch);
            return;
        }
        const shift = ch !== lower;
        const keyEvent = {
            key: ch, code: german.code, windowsVirtualKeyCode: german.keyCode,
            nativeVirtualKeyCode: german.keyCode, modifiers: shift ? 8 : 0,
        };
        await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: ch, unmodifiedText: lower, ...keyEvent });
        await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...keyEvent });
    }

    // Text as key presses, one key each.
    async pressEach(text) {
        for (const ch of text) await this.key(ch);
    }

    // Text as the input element receives it from an on-screen keyboard or a paste
    // without keys: beforeinput and input only.
    async insert(text) {
        await this.page.keyboard.insertText(text);
    }

    // Playwright's typing: key events for what a US keyboard has, inserted text for the rest.
    async type(text) {
        await this.page.keyboard.type(text);
    }

    // A dead key, then the letter: the composition shows the accent, then gives the umlaut.
    async deadKey(accent, letter, result) {
        const dead = { key: 'Dead', code: 'Equal', windowsVirtualKeyCode: 221, nativeVirtualKeyCode: 221 };
        await this.cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...dead });
        await this.cdp.send('Input.imeSetComposition', { text: accent, selectionStart: 1, selectionEnd: 1 });
        await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...dead });
        const shift = letter !== letter.toLowerCase();
        const key = { key: 'Process', code: `Key${letter.toUpperCase()}`, windowsVirtualKeyCode: 229,
            nativeVirtualKeyCode: 229, modifiers: shift ? 8 : 0 };
        await this.cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
        await this.cdp.send('Input.insertText', { text: result });
        await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    }

    // Umlauts through dead-key compositions, everything else as key presses.
    async composeEach(text) {
        const composed = { 'ä': 'a', 'ö': 'o', 'ü': 'u', 'Ä': 'A', 'Ö': 'O', 'Ü': 'U' };
        for (const ch of text) {
            if (composed[ch]) await this.deadKey('¨', composed[ch], ch);
            else await this.key(ch);
        }
    }

    // Text left in composition: shown by the input method, never committed.
    async compose(text) {
        await this.cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
    }

    // A key pressed while the input method composes: it belongs to the composition.
    async keyInComposition(keyName) {
        const codes = { Enter: 13, Escape: 27, Backspace: 8 };
        const key = { key: keyName, code: keyName, windowsVirtualKeyCode: 229, nativeVirtualKeyCode: codes[keyName] };
        await this.cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
        await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key, windowsVirtualKeyCode: codes[keyName] });
    }

    // Ends a composition without text.
    async cancelComposition() {
        await this.cdp.send('Input.imeSetComposition', { text: '', selectionStart: 0, selectionEnd: 0 });
    }

    // A paste from the clipboard with the browser's own shortcut.
    paste(text) {
        return inClipboardTurn(async () => {
            await this.page.evaluate((t) => navigator.clipboard.writeText(t), text);
            await this.page.keyboard.press('ControlOrMeta+V');
        });
    }

    press(keyName) {
        return this.page.keyboard.press(keyName);
    }

    // Every key has a name here (WebDriver's drivers lack some).
    lacks() {
        return false;
    }
}

// The ways of typing a text, as one table: each types `text` and nothing else.
export const kTypings = [
    { name: 'key events', type: (keys, text) => keys.pressEach(text) },
    { name: 'inserted text', type: (keys, text) => keys.insert(text) },
    { name: "the driver's typing", type: (keys, text) => keys.type(text) },
    // Through the DevTools protocol: Chromium only.
    { name: 'dead-key composition', type: (keys, text) => keys.composeEach(text), chromiumOnly: true },
];

// --- The sound, through a stand-in for the Web Audio API that starts suspended, as a
// browser's audio context does before the first gesture.

export function soundStub() {
    const counts = { contexts: 0, resumes: 0, tones: 0, silentTones: 0 };
    window.__sound = counts;
    const param = () => {
        const p = { value: 0 };
        for (const m of ['setValueAtTime', 'linearRampToValueAtTime', 'exponentialRampToValueAtTime',
            'setTargetAtTime', 'cancelScheduledValues']) {
            p[m] = () => p;
        }
        return p;
    };
    const node = () => ({ connect: (n) => n, disconnect() {} });
    class StubAudioContext {
        constructor() {
            counts.contexts += 1;
            this.state = 'suspended';
            this.destination = node();
        }
        get currentTime() {
            return performance.now() / 1000;
        }
        resume() {
            counts.resumes += 1;
            this.state = 'running';
            return Promise.resolve();
        }
        suspend() {
            this.state = 'suspended';
            return Promise.resolve();
        }
        close() {
            this.state = 'closed';
            return Promise.resolve();
        }
        createOscillator() {
            const context = this;
            return {
                ...node(), type: 'sine', frequency: param(), detune: param(),
                start() {
                    if (context.state === 'running') counts.tones += 1;
                    else counts.silentTones += 1;
                },
                stop() {},
            };
        }
        createGain() {
            return { ...node(), gain: param() };
        }
    }
    window.AudioContext = StubAudioContext;
    window.webkitAudioContext = StubAudioContext;
}

export function sound(page) {
    return page.evaluate(() => ({ ...window.__sound }));
}

// In the page, at a key wait for a key alone whose question stands rows above the cursor
// (the evaluation's j or n): where the question and the cursor's line do not both fit in the
// visible part of the window above the switches, the page shows the question and leaves the
// cursor out of view. Then why the question is not seen whole there, or null; else
// undefined (the cursor is to be seen).
export function questionAlone() {
    const asks = 'Gib entweder ein';
    if (!document.getElementById('keys').getAttribute('aria-label')?.startsWith(asks)) return undefined;
    const v = window.visualViewport;
    const tops = [...document.querySelectorAll('#switches button:not([hidden])')].map((b) => b.getBoundingClientRect().top - 3);
    const viewTop = v.offsetTop;
    const bottom = Math.min(v.offsetTop + v.height, ...tops);
    const text = document.getElementById('frame').classList.contains('text');
    const words = (s) => s.replace(/\s+/g, ' ').trim();
    const lines = [...document.querySelectorAll(text ? '#text > div' : '#screen .row')];
    const question = lines.find((line) => words(line.textContent).startsWith(asks))?.getBoundingClientRect();
    const cursor = document.querySelector(text ? '#text .tcursor' : '#screen .cursor');
    const cursorLine = (cursor.closest('[data-line]') ?? cursor).getBoundingClientRect();
    if (!question || cursorLine.bottom - question.top <= bottom - viewTop + 0.5) return undefined;
    if (question.top < viewTop - 0.5 || question.bottom > bottom + 0.5) {
        return `the question alone, from ${question.top} to ${question.bottom}, not in the view from ${viewTop} to ${bottom}`;
    }
    return null;
}

// In the page: At a key wait: why the switches are not seen whole in the visual viewport (with their
// focus ring's room), or the cursor (the grid's, or the text view's) is not seen above them;
// or null. `alone`: what questionAlone() found, the question seen in place of the cursor.
function switchesUnseen({ alone } = {}) {
    const v = window.visualViewport;
    const view = { left: v.offsetLeft, top: v.offsetTop, right: v.offsetLeft + v.width, bottom: v.offsetTop + v.height };
    const text = document.getElementById('frame').classList.contains('text');
    const cursor = document.querySelector(text ? '#text .tcursor' : '#screen .cursor').getBoundingClientRect();
    const state = document.getElementById('screen').dataset.state;
    for (const b of document.querySelectorAll('#switches button:not([hidden])')) {
        const box = b.getBoundingClientRect();
        if (box.left - 3 < view.left - 0.5 || box.right + 3 > view.right + 0.5 ||
            box.top - 3 < view.top - 0.5 || box.bottom + 3 > view.bottom + 0.5) {
            return `${b.id} at ${JSON.stringify(box)} beyond the view ${JSON.stringify(view)} (${state})`;
        }
        if (alone === undefined && cursor.bottom > box.top - 3 + 0.5 && cursor.right > box.left && cursor.left < box.right) {
            return `the cursor at ${JSON.stringify(cursor)} under ${b.id} at ${JSON.stringify(box)}`;
        }
    }
    if (alone) return alone;
    if (alone === undefined && (cursor.top < view.top - 0.5 || cursor.bottom > view.bottom + 0.5)) {
        return `the cursor at ${JSON.stringify(cursor)} beyond the view`;
    }
    return state === 'key' ? null : `state ${state}`;
}

// At a key wait: why the switches, and the cursor or the question shown alone, are not seen
// above them (switchesUnseen), or null.
export async function switchesFault(page) {
    return page.evaluate(switchesUnseen, { alone: await page.evaluate(questionAlone) });
}

// The focused switch as the learner sees it: its box (CSS px) and the viewport's, and in a
// screenshot the pixels of its focus ring (2 CSS px, 1 px off the switch) above it and below
// it, against how many there would be were they all the ring's colour. (The screenshot
// through the DevTools protocol, which keeps the device metrics the test set.)
export async function focusSeen(page, cdp) {
    const at = await page.evaluate(() => {
        const e = document.activeElement;
        const box = e.getBoundingClientRect().toJSON();
        const v = window.visualViewport;
        return {
            id: e.id, label: e.innerText, box, dpr: devicePixelRatio, across: window.innerWidth,
            view: { left: v.offsetLeft, top: v.offsetTop, right: v.offsetLeft + v.width, bottom: v.offsetTop + v.height },
            ring: getComputedStyle(e).outlineColor.match(/\d+/g).slice(0, 3).map(Number),
        };
    });
    const { box } = at;
    let seen = 0;
    let least = box.width * at.dpr;
    // (A busy machine's screenshot may come from a frame before: a few more, a while apart.)
    for (let shot = 0; shot < 5 && seen < least; ++shot) {
        if (shot > 0) await new Promise((resolve) => setTimeout(resolve, 200));
        const { data } = await cdp.send('Page.captureScreenshot', { format: 'png' });
        const image = decodePng(Buffer.from(data, 'base64'));
        // (Under mobile emulation the picture comes in CSS px.)
        const scale = image.width / at.across;
        // (The browser draws the ring on whole device pixels: a pixel's leeway up and down.)
        const strip = (from, to) => ({ left: box.left * scale, right: box.right * scale, top: from * scale - 1, bottom: to * scale + 1 });
        // (At least a whole line of pixels above the switch and one below it.)
        least = 2 * (Math.floor(box.right * scale) - Math.ceil(box.left * scale));
        seen = Math.max(seen, countColour(image, strip(box.top - 3, box.top - 1), at.ring) +
                        countColour(image, strip(box.bottom + 1, box.bottom + 3), at.ring));
    }
    return { ...at, seen, least };
}

// A whole drill as a learner plays it, from the name prompt: the name, two tasks (the first
// answered right, the second wrong), the evaluation, then no more; `check(what)` at every
// key wait once its screen is there, `atEvaluation()` before the last key.
export async function playTwoTasks(page, keys, learner, check, atEvaluation = async () => {}) {
    await keys.type(learner.name);
    await waitForText(page, 12, 18, `Vorname: ${learner.name}`);
    await check('the name typed');
    await keys.press('Enter');
    await waitForScreen(page, 'intro', learner);
    await check('the greeting');
    await keys.press('Enter');
    await waitForScreen(page, 'count', learner);
    await check('the count');
    await keys.pressEach('2');
    await keys.press('Enter');
    let { task } = await waitForTask(page);
    await check('the first task');
    await keys.pressEach(answerFor(task));
    await check('the answer typed');
    await keys.press('Enter');
    ({ task } = await waitForTask(page));
    await check('the second task');
    await keys.pressEach(answerFor(task, 100));
    await keys.press('Enter');
    await waitForScreen(page, 'enter_prompt');
    await check('under the worked solution');
    await keys.press('Enter');
    await waitForText(page, 12, 23, 'Arbeitszeit: ');
    await check('the evaluation');
    await atEvaluation();
    await keys.key('n');
    await waitForScreen(page, 'farewell', learner);
}

// In the page: why some text would need panning sideways to be read, or null. The grid
// shows all 80 columns across the visible part of the window; the text view has nothing
// wider than that, and scrolls only up and down; the document never scrolls.
export function sidewaysFault() {
    const v = window.visualViewport;
    const left = v.offsetLeft - 0.5;
    const right = v.offsetLeft + v.width + 0.5;
    if (window.scrollX !== 0 || document.scrollingElement.scrollLeft !== 0) return 'the document scrolled sideways';
    const frame = document.getElementById('frame');
    if (!frame.classList.contains('text')) {
        const box = document.getElementById('screen').getBoundingClientRect();
        return box.left >= left && box.right <= right ? null
            : `the grid from ${box.left} to ${box.right}, the view from ${left} to ${right}`;
    }
    if (frame.scrollWidth > frame.clientWidth + 1 || frame.scrollLeft !== 0) {
        return `the text view ${frame.scrollWidth} px wide in ${frame.clientWidth}`;
    }
    for (const line of document.querySelectorAll('#text > div, #text .narrow')) {
        const box = line.getBoundingClientRect();
        if (box.width > 0 && (box.left < left || box.right > right || line.scrollWidth > line.clientWidth + 1)) {
            return `'${line.textContent.trim().slice(0, 40)}' from ${box.left} to ${box.right} (${line.scrollWidth} px of text), the view from ${left} to ${right}`;
        }
    }
    return null;
}

// A finger drags from `from` to `to` (CSS px), as the touch screen sends it: points 16 ms
// apart; with `rest`, it rests there before it lets go (no fling).
export async function drag(cdp, from, to, steps = 8, rest = false) {
    const t0 = Date.now() / 1000;
    const at = (i) => ({ x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at(0)], timestamp: t0 });
    for (let i = 1; i <= steps; ++i) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [at(i)], timestamp: t0 + i * 0.016 });
    }
    let end = t0 + steps * 0.016;
    if (rest) {
        // (The page may go by the events' own times or by its clock: the finger rests for both.)
        await new Promise((resolve) => setTimeout(resolve, 300));
        end = Math.max(end + 0.3, Date.now() / 1000);
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [at(steps)], timestamp: end });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [], timestamp: end });
}

// Tab to the next control, two frames for it to come into view, and the control as the
// learner sees it (see focusSeen).
export async function tabAndLook(page, keys, cdp) {
    await keys.press('Tab');
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    return focusSeen(page, cdp);
}

// Why a focused switch (focusSeen's answer) is not seen whole with its focus ring, or null.
export function ringUnseen(at) {
    const { box, view } = at;
    if (box.left - 3 < view.left - 0.5 || box.right + 3 > view.right + 0.5 ||
        box.top - 3 < view.top - 0.5 || box.bottom + 3 > view.bottom + 0.5) {
        return `${at.id} with its ring beyond the view: ${JSON.stringify(at)}`;
    }
    return at.seen >= at.least ? null : `${at.id}: its focus ring in ${at.seen} pixels, not ${at.least}: ${JSON.stringify(at)}`;
}
