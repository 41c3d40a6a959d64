// The page in headless Chromium, measured: its size and what makes it up, the time from
// navigation to the title's first row painted (beside a trivial page of the same size
// painted in the same run), the title's pause from the first paint and the gaps between its
// rows, key down to the echo painted (the first key the page gets beside the later ones; on
// a laptop's window and on an upright phone, 390 x 844, where the page shows the text view),
// the pauses against their stated sums, the working time the evaluation shows against the
// time since the first screen was painted, and the work done while the drill waits for a
// key (beside the trivial page's with a blinking cursor). The start, the title, the first key and the working time once more with the CPU
// slowed down 4 times, as on a slow device. Each figure is the median over several runs
// with its spread, beside its goal. A measurement, not a test: a missed goal does not
// change the exit status (only a session that cannot be played does).
//
//   node bench/web/bench.mjs build-web/prozent.html [--runs N]
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync, inflateSync } from 'node:zlib';

import { kChromium, launchBrowser, pageUrl } from '../../tests/web/drill_page.mjs';
import { decodeWasm } from '../../web/page/startup.js';
import { watch } from './watch.mjs';

// Stated durations: the sums of the drill's pauses between the two screens that bound
// each span (as in the terminal benchmark).
const kTitleMs = 10 * 100 + 500 + 500; // title box to name prompt
const kRightMs = 800; // RICHTIG
const kWrongMs = 50 + 61 * 88 + 100 + 1000; // worked solution to prompt
const kFarewellMs = 17 * 20 + 10 + 10 + 3 * 930; // first line to the end
// After a key the cursor blinks for 5 s, then rests: the page idle while it blinks and
// once it rests, in ms after the key (the browser's own work after the key's frame comes
// before).
const kBlinking = { from: 1500, to: 4500 };
const kResting = { from: 6000, to: 11000 };
const kEchoKeys = 100;
const kKeyGapMs = 20;
const kTimeout = 30_000;
// The slow device: the CPU slowed down this many times (DevTools' throttling).
const kSlowCpu = 4;
// At the name prompt, after the name: pairs of x and Backspace, for more of the later keys.
const kLaterPairs = 10;

// The title as it is painted, each step with the pause that follows it: the box's ten rows
// (a star at each end, columns 12 and 73 of rows 3 to 12), the type line, the line below it,
// and the name prompt. The pauses add up to kTitleMs.
const kTitleSteps = [
    ...Array.from({ length: 10 }, (_, i) => ({
        what: `row ${i + 1} of the title box`, pause: 100,
        shows: (at) => at(12, i + 3, '*') && at(73, i + 3, '*'),
    })),
    { what: 'the type line', pause: 500, shows: (at) => at(29, 8, 'Typ 1') },
    { what: 'the line below the type', pause: 500, shows: (at) => at(20, 10, 'Erstellt') },
    { what: 'the name prompt', pause: 0, shows: (at) => at(12, 18, 'Vorname: ') },
];
// A gap between two steps of the title painted in less than this share of its pause: rushed.
const kRushed = 0.5;

const kWorkingTime = /Arbeitszeit: +(\d+) min +(\d+) s/;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function median(values) {
    const v = [...values].sort((a, b) => a - b);
    const n = v.length;
    return n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Nearest rank: the smallest value with at least p percent of the values at or below it.
function percentile(values, p) {
    const v = [...values].sort((a, b) => a - b);
    const rank = Math.ceil((p / 100) * v.length);
    return v[Math.min(Math.max(rank, 1), v.length) - 1];
}

// A fresh page, watched from before its own script; the CPU slowed down `cpu` times from
// before the navigation.
// `textView`: the first row looked for in the text view (see watch.mjs).
async function openPage(browser, url, cpu = 1, contextOptions = { viewport: { width: 1024, height: 600 } }, textView = false) {
    const context = await browser.newContext(contextOptions);
    await context.addInitScript(watch, textView);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const cdp = await context.newCDPSession(page);
    if (cpu !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
    await page.goto(url);
    return { context, page, cdp, errors };
}

function withTimeout(promise, what) {
    let timer;
    return Promise.race([promise, new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`the page never shows ${what}`)), kTimeout);
    })]).catch((e) => {
        const why = e.message.replace(/^page\.evaluate: (Error: )?/, '').split('\n')[0];
        throw new Error(`${why} (waiting for ${what})`);
    }).finally(() => clearTimeout(timer));
}

// Waits in the page, from its watch (see watch.mjs), up to kTimeout.
const untilText = (page, column, row, text) => withTimeout(page.evaluate(
    ([c, r, t]) => window.__bench.untilText(c, r, t), [column, row, text]), `'${text}' at ${column},${row}`);
const untilRow = (page, row, pattern, what) => withTimeout(page.evaluate(
    ([r, p]) => window.__bench.untilRow(r, p), [row, pattern.source]), what);
const untilCursor = (page, column, row, what) => withTimeout(page.evaluate(
    ([c, r]) => window.__bench.untilCursor(c, r), [column, row]), what);
const untilState = (page, state, what) => withTimeout(page.evaluate(
    (s) => window.__bench.untilState(s), state), what);
const untilEchoes = (page, n) => withTimeout(page.evaluate(
    (k) => window.__bench.untilEchoes(k), n), `the echo of key ${n}`);

async function rowText(page, row) {
    return page.evaluate((r) => window.__bench.text().substr((r - 1) * 80, 80), row);
}

// One key as a German keyboard gives it: the umlaut with its own key down, the rest as the
// driver presses it.
const kGermanKeys = { 'ä': { code: 'Quote', keyCode: 222 } };
async function pressKey(page, cdp, key) {
    const german = kGermanKeys[key];
    if (!german) {
        await page.keyboard.press(key);
        return;
    }
    const down = { key, code: german.code, windowsVirtualKeyCode: german.keyCode, nativeVirtualKeyCode: german.keyCode };
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: key, unmodifiedText: key, ...down });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...down });
}

// A drill: at the name prompt, as soon as it waits for a key, the name Käthe and then
// kLaterPairs of x and Backspace, each key after the echo of the one before (the K is the
// first key the page gets); Enter, the task count, the tasks (the right answer to the
// first, 0 to the second, then Enter at the worked solution), and the evaluation; with
// `farewell` n there and the farewell to its end.
async function playDrill(browser, url, { cpu = 1, tasks = 2, farewell = true } = {}) {
    const { context, page, cdp, errors } = await openPage(browser, url, cpu);
    await untilText(page, 12, 18, 'Vorname: ');
    await untilCursor(page, 21, 18, 'the cursor at the name prompt');
    await untilState(page, 'key', 'the name prompt waiting for a key');
    if (await page.evaluate(() => window.__bench.keys) !== 0) throw new Error('a key before the name');
    const keys = [...'Käthe', ...Array.from({ length: kLaterPairs }, () => ['x', 'Backspace']).flat()];
    for (const [i, key] of keys.entries()) {
        await pressKey(page, cdp, key);
        await untilEchoes(page, i + 1);
        await sleep(kKeyGapMs);
    }
    await page.keyboard.press('Enter');
    await untilText(page, 12, 24, ' Weiter mit <ENTER>  ');
    await page.keyboard.press('Enter');
    await untilCursor(page, 47, 17, 'the task count');
    await page.keyboard.type(String(tasks));
    await page.keyboard.press('Enter');
    for (const right of [true, false].slice(0, tasks)) {
        await untilText(page, 11, 20, 'Mein Ergebnis in kg:');
        await untilCursor(page, 33, 20, 'the entry field');
        const m = (await rowText(page, 17)).slice(10).match(/^(\d+) % von (\d+) kg sind/);
        if (!m) throw new Error('no task line');
        const hundredths = Number(m[1]) * Number(m[2]);
        await page.keyboard.type(right ? `${Math.floor(hundredths / 100)}.${String(hundredths % 100).padStart(2, '0')}` : '0');
        await page.keyboard.press('Enter');
        if (!right) {
            await untilText(page, 10, 24, ' Drücke bitte');
            await page.keyboard.press('Enter');
        }
    }
    await untilRow(page, 23, kWorkingTime, 'the working time');
    if (farewell) {
        await page.keyboard.press('n');
        await untilState(page, 'restart', 'the end of the farewell');
    }
    await withTimeout(page.evaluate(() => window.__bench.untilPainted()), 'its last change painted');
    const b = await page.evaluate(() => {
        const n = performance.getEntriesByType('navigation')[0];
        const w = window.__bench;
        return {
            changes: w.changes, firstRow: w.firstRow, firstPaint: w.firstPaint, echoes: w.echoes,
            loading: { responseEnd: n.responseEnd, domInteractive: n.domInteractive, loaded: n.loadEventEnd },
        };
    });
    await context.close();
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
    return { ...b, keys: keys.length };
}

const textAt = (text, column, row, want) => text.substr((row - 1) * 80 + column - 1, want.length) === want;

// The time between the changes that open and close a span (`moment`: 't', as they were made,
// or 'painted', as their frames were painted).
function span(changes, opens, closes, what, moment = 't') {
    const at = textAt;
    const first = changes.findIndex((c) => opens(c, at));
    if (first < 0) throw new Error(`no change opens ${what}`);
    const last = changes.findIndex((c, i) => i > first && closes(c, at, changes[first]));
    if (last < 0) throw new Error(`no change closes ${what}`);
    return changes[last][moment] - changes[first][moment];
}

// The first screen's first paint: the frame that painted the title's first row, taken as
// every later paint is (see watch.mjs), so that the time the browser needs to show a frame
// counts at both ends of a span alike. The browser's first contentful paint tells whether
// that frame was the first with content: it is, when the row was there before it, or came
// with the page's first content. Where the browser painted that before the watch saw it (a
// slow device paints the first screen while it reads the rest of the page, and the watch's
// observer runs after that), the first contentful paint is when the row was painted.
function firstPaintOf(b) {
    const contentful = b.firstPaint !== null && (b.firstPaint >= b.firstRow.changed || b.firstRow.withFirstContent);
    const t = contentful ? Math.min(b.firstPaint, b.firstRow.painted) : b.firstRow.painted;
    return { t, contentful, fcp: b.firstPaint };
}

// Each step of the title painted: from the first paint to the name prompt, and the gaps
// between the steps against their pauses.
function titleTimes(changes, start) {
    let from = 0;
    const painted = kTitleSteps.map((step) => {
        const i = changes.findIndex((c, k) => k >= from && step.shows((column, row, want) => textAt(c.text, column, row, want)));
        if (i < 0) throw new Error(`the title never shows ${step.what}`);
        from = i;
        return changes[i].painted;
    });
    const gaps = kTitleSteps.slice(0, -1).map((step, i) => ({ ms: painted[i + 1] - painted[i], pause: step.pause }));
    return {
        fromPaint: painted[painted.length - 1] - start,
        gaps,
        smallestRowGap: Math.min(...gaps.filter((g) => g.pause === 100).map((g) => g.ms)),
        rushed: gaps.filter((g) => g.ms < kRushed * g.pause).length,
    };
}

// The working time the evaluation shows, and the time from the first paint to the frame
// that painted it.
function workingTime(changes, start) {
    const change = changes.find((c) => kWorkingTime.test(c.text.substr(22 * 80, 80)));
    if (!change) throw new Error('no working time');
    const [, minutes, seconds] = change.text.substr(22 * 80, 80).match(kWorkingTime);
    return { shown: 60 * Number(minutes) + Number(seconds), seen: (change.painted - start) / 1000 };
}

// Key down to echo painted: the first key the page got, and the median of the later keys.
function keyEchoes(b) {
    const first = b.echoes.find((e) => e.n === 1);
    if (!first) throw new Error("the first key's echo is missing");
    const later = b.echoes.filter((e) => e.n > 1 && e.n <= b.keys).map((e) => e.painted - e.key);
    return { first: first.painted - first.key, firstChanged: first.changed - first.key, later: median(later) };
}

// The figures a drill gives at either speed.
function measureStart(b, table, notes) {
    const start = firstPaintOf(b);
    const title = titleTimes(b.changes, start.t);
    const work = workingTime(b.changes, start.t);
    const echo = keyEchoes(b);
    table.navigation.samples.push(start.t);
    table.titleFromPaint.samples.push(title.fromPaint);
    table.titleGap.samples.push(title.smallestRowGap);
    table.titleRushed.samples.push(title.rushed);
    table.firstKey.samples.push(echo.first);
    table.laterKeys.samples.push(echo.later);
    table.firstKeyRatio.samples.push(echo.first / echo.later);
    table.workingTime.samples.push(work.shown - work.seen);
    notes.firstRowChanged.push(b.firstRow.changed);
    notes.contentful.push(start.contentful);
    notes.fromContentful.push(start.t < b.firstRow.painted);
    if (start.contentful) {
        notes.frameToContentful.push(start.fcp - b.firstRow.painted);
        notes.titleFromContentful.push(title.fromPaint + start.t - start.fcp);
    }
    notes.firstKeyChanged.push(echo.firstChanged);
    notes.gaps.push(...title.gaps.filter((g) => g.pause === 100).map((g) => g.ms));
    notes.longGaps.push(...title.gaps.filter((g) => g.pause === 500).map((g) => g.ms));
    notes.work.push(work);
}

function measureDrill(b, table, notes) {
    measureStart(b, table, notes);
    for (const [mark, ms] of Object.entries(b.loading)) notes.loading[mark].push(ms);
    const spans = {
        // (From paint to paint: the first screen comes with the page, in the DOM long before
        // its first frame, from which the drill counts.)
        title: span(b.changes, (c, at) => at(c.text, 12, 3, '*'.repeat(62)),
                    (c, at) => at(c.text, 12, 18, 'Vorname: '), 'the title', 'painted'),
        right: span(b.changes, (c, at) => at(c.text, 12, 16, 'Alles klar'),
                    (c, at, opened) => c.text !== opened.text, 'RICHTIG'),
        wrong: span(b.changes, (c, at) => at(c.text, 4, 22, `${' '.repeat(22)}${'='.repeat(16)}`),
                    (c, at) => at(c.text, 10, 24, ' Drücke bitte'), 'FALSCH'),
        farewell: span(b.changes, (c, at) => at(c.text, 10, 5, 'Tschüss'),
                       (c) => c.state === 'restart', 'the farewell'),
    };
    table.title.samples.push(spans.title / kTitleMs);
    table.right.samples.push(spans.right / kRightMs);
    table.wrong.samples.push(spans.wrong / kWrongMs);
    table.farewell.samples.push(spans.farewell / kFarewellMs);
    for (const [pause, ms] of Object.entries(spans)) notes.spans[pause].push(ms);
    notes.changes.push(b.changes.length);
}

// An upright phone, where the page shows the text view.
const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// After the prompt waits for a key: this long before the key whose idle time is measured
// (the browser's own work after a page has loaded, and the page's first calm moment, when
// it measures its font, come in it).
const kIdleSettleMs = 1500;

// The name prompt: a key, the page idle after it while the cursor blinks and once it rests,
// then 100 keys, x and Backspace in turn, each after the echo of the one before has been
// painted; on a laptop's window, or on the phone (`textView`), where the page shows the text
// view. Gives when the idle times began (ms after navigation), for the trivial pages.
async function playPrompt(browser, url, table, notes, textView = false) {
    const { context, page, errors } = await openPage(browser, url, 1, textView ? kPhone : undefined);
    await untilText(page, 12, 18, 'Vorname: ');
    await untilCursor(page, 21, 18, 'the cursor at the name prompt');
    await untilState(page, 'key', 'the name prompt waiting for a key');
    if (textView && !await page.evaluate(() => document.getElementById('frame').classList.contains('text'))) {
        throw new Error('the phone shows no text view');
    }
    await sleep(kIdleSettleMs);
    await page.keyboard.press('x');
    await untilEchoes(page, 1);
    const keyAt = await page.evaluate(() => window.__bench.echoes[0].key);
    const view = textView ? 'textView' : 'grid';
    const blinking = await measureIdle(browser, page, keyAt, kBlinking);
    const resting = await measureIdle(browser, page, keyAt, kResting);
    table[`${view}BlinkingTimers`].samples.push(blinking.timers);
    table[`${view}Blinking`].samples.push(blinking.work);
    table[`${view}RestingTimers`].samples.push(resting.timers);
    table[`${view}Resting`].samples.push(resting.work);
    notes.idle[view].blinking.push(blinking);
    notes.idle[view].resting.push(resting);

    if (textView) {
        await echoes(page, table.echoTextMedian, table.echoTextP99, 1);
    } else {
        const recorded = await echoes(page, table.echoMedian, table.echoP99, 1);
        notes.echoChanged.push(median(recorded.map((e) => e.changed - e.key)));
    }
    await context.close();
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
    return { blinking: blinking.at, resting: resting.at };
}

// The page's work while it waits, from `from` to `to` ms after `since` (the page's clock):
// the timer callbacks it ran (counted by the watch) and the work on its renderer's main
// thread, from a trace of that time: the thread's tasks at the top level summed (of them,
// what ran script: its function calls), in ms per second of the trace. Nothing else talks to
// the page meanwhile: the counters are read before the trace starts and after it ends. (The
// DevTools protocol's Performance.getMetrics, asked at either end, would count its own work
// and that of reading the counters.) Tasks in which the DevTools protocol's messages were
// handled are left out all the same. `at`: when the trace began, on the page's clock.
async function measureIdle(browser, page, since, { from, to }) {
    const counters = () => page.evaluate(() => ({
        timers: window.__bench.timerCallbacks + window.__bench.messages, changes: window.__bench.changes.length,
        now: performance.now(),
    }));
    let before = await counters();
    if (before.now < since + from) {
        await sleep(since + from - before.now);
        before = await counters();
    }
    await browser.startTracing(page, { categories: ['toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline'] });
    await sleep(to - from);
    const trace = JSON.parse((await browser.stopTracing()).toString());
    const after = await counters();
    const work = mainThreadWork(trace.traceEvents ?? trace, page.url(), (to - from) / 1000);
    return {
        timers: after.timers - before.timers, changes: after.changes - before.changes, at: before.now,
        work: work.tasks / work.seconds, script: work.script / work.seconds, count: work.count,
    };
}

const kDevTools = /Inspector|DevTools|ProtocolMessage/;

// The page's renderer main thread in a trace: its tasks at the top level (ms), those that ran
// script (ms of function calls), how many tasks, and the seconds the trace spans.
function mainThreadWork(events, url, traced) {
    const started = events.find((e) => e.name === 'TracingStartedInBrowser');
    const frame = started?.args?.data?.frames?.find((f) => f.url === url && !f.parent);
    const threads = events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain');
    const thread = threads.find((t) => t.pid === frame?.processId) ?? threads[0];
    if (!thread) throw new Error('no renderer main thread in the trace');
    const own = events.filter((e) => e.pid === thread.pid && e.tid === thread.tid && e.ph === 'X')
        .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const timed = events.filter((e) => e.ts > 0);
    const seconds = (Math.max(...timed.map((e) => e.ts + (e.dur ?? 0))) - Math.min(...timed.map((e) => e.ts))) / 1e6;
    let tasks = 0;
    let script = 0;
    let count = 0;
    for (let i = 0; i < own.length;) {
        const task = own[i];
        const end = task.ts + task.dur;
        let j = i + 1;
        while (j < own.length && own[j].ts < end) ++j;
        const inside = own.slice(i + 1, j);
        i = j;
        if (!/RunTask$/.test(task.name) || inside.some((e) => kDevTools.test(e.name))) continue;
        tasks += task.dur / 1000;
        count += 1;
        let callsEnd = 0;
        for (const e of inside) {
            if (e.name !== 'FunctionCall' || e.ts < callsEnd) continue;
            script += e.dur / 1000;
            callsEnd = e.ts + e.dur;
        }
    }
    return { tasks, script, count, seconds: seconds || traced };
}

// kEchoKeys keys, each after the echo of the one before, after the `before` keys echoed
// already; their echoes' median and 99th percentile into those figures. Gives the echoes as
// recorded.
async function echoes(page, medianFigure, p99Figure, before = 0) {
    for (let i = 0; i < kEchoKeys; ++i) {
        await page.keyboard.press(i % 2 === 0 ? 'x' : 'Backspace');
        await untilEchoes(page, before + i + 1);
        await sleep(kKeyGapMs);
    }
    const recorded = (await page.evaluate(() => window.__bench.echoes)).slice(before);
    const times = recorded.map((e) => e.painted - e.key);
    medianFigure.samples.push(median(times));
    p99Figure.samples.push(percentile(times, 99));
    return recorded;
}

// --- A trivial page for comparison: the title's first row as plain markup, 25 rows of 80
// characters in a monospace font, no script, padded with an inert script element to the
// byte size of the page measured. What any page of that size costs the browser on this
// machine, in the same state.

// With `cursor`, a cursor under the name prompt's place, 'blinking' as the page's does while
// it blinks (the same steps, without end) or 'still': what any page idling with a blinking
// cursor, or with a cursor at rest, costs the browser.
function writeTrivialPage(size, dir, cursor = null) {
    const row = (text) => text.padEnd(80, ' ');
    let rows = '';
    for (let y = 1; y <= 25; ++y) {
        const text = y === 3 ? row(`${' '.repeat(11)}${'*'.repeat(62)}`) : row('');
        rows += `<div data-row="${y}">${text}</div>`;
    }
    const bar = cursor
        ? '<div style="position:absolute;left:200px;top:323px;width:10px;height:19px' +
          `${cursor === 'blinking' ? ';animation:blink 1s step-end infinite' : ''}"><div style="position:absolute;` +
          'left:0;right:0;bottom:2px;height:2px;background:currentColor"></div></div>'
        : '';
    const head = '<!DOCTYPE html><html lang="de"><head><meta charset="utf-8"><title>trivial</title>' +
        '<style>html,body{margin:0;background:#000;color:#aaa}#screen{font:16px monospace;' +
        'white-space:pre;line-height:19px}@keyframes blink{50%{opacity:0}}</style></head><body>' +
        '<div id="screen">' + rows + '</div>' + bar + '<script type="application/octet-stream">';
    const tail = '</script></body></html>\n';
    const pad = Math.max(0, size - Buffer.byteLength(head) - Buffer.byteLength(tail));
    const file = path.join(dir, `${cursor ?? 'trivial'}.html`);
    writeFileSync(file, head + 'A'.repeat(pad) + tail);
    return pathToFileURL(file).href;
}

// The trivial pages idle in the page's window (`textView`: the phone's) as long after their
// start as the page was when it was traced (`at`, ms after navigation): the one with its
// cursor blinking as long as the page's blinked, then the one with its cursor still as long
// as the page's rested; their main-thread work, and the page's against it. Both are opened
// together, each traced alone (the blinking one is closed before the other's trace).
async function idleTrivial(browser, urls, table, at, textView) {
    const view = textView ? 'textView' : 'grid';
    const blinking = await openPage(browser, urls.blinking, 1, textView ? kPhone : undefined);
    const still = await openPage(browser, urls.still, 1, textView ? kPhone : undefined);
    for (const [key, { context, page, errors }, times] of [
        ['Blinking', blinking, kBlinking], ['Resting', still, kResting],
    ]) {
        const idle = await measureIdle(browser, page, at[key.toLowerCase()] - times.from, times);
        await context.close();
        if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
        table[`${view}${key}Trivial`].samples.push(idle.work);
        const work = table[`${view}${key}`].samples;
        table[`${view}${key}Ratio`].samples.push(work[work.length - 1] / idle.work);
    }
}

// Navigation to the first row painted: the trivial page's, or, on a phone (`textView`), the
// page's in the text view.
async function paintFirstRow(browser, url, cpu = 1, contextOptions = undefined, textView = false) {
    const { context, page, errors } = await openPage(browser, url, cpu, contextOptions, textView);
    const b = await withTimeout(page.waitForFunction(() => window.__bench.firstRow?.painted &&
        window.__bench.firstPaint !== null && { firstRow: window.__bench.firstRow, firstPaint: window.__bench.firstPaint },
    null, { polling: 10, timeout: kTimeout }).then((h) => h.jsonValue()), 'the first row');
    await context.close();
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
    return firstPaintOf(b).t;
}

// The first row in the other windows: the trivial page's and the page's, one after the other.
async function firstRowElsewhere(browser, url, trivialUrl, cpu, table) {
    for (const { key, options, textView } of kFirstRowWindows) {
        process.stderr.write(`, first row on a ${key}`);
        const trivial = await paintFirstRow(browser, trivialUrl, cpu, options);
        const painted = await paintFirstRow(browser, url, cpu, options, textView);
        table[`${key}Trivial`].samples.push(trivial);
        table[`${key}Navigation`].samples.push(painted);
        table[`${key}Ratio`].samples.push(painted / trivial);
    }
}

// --- What the page is made of.

function pageMakeUp(file) {
    const html = readFileSync(file, 'latin1');
    const size = statSync(file).size;
    let wasm = null;
    const found = html.match(/<script id="wasm" type="application\/wasm">([^<]*)<\/script>/);
    if (found) {
        const bytes = inflateSync(decodeWasm(found[1]));
        if (bytes.subarray(0, 4).toString('latin1') === '\0asm') wasm = { text: found[1].length, bytes: bytes.length };
    }
    let script = 0;
    for (const m of html.matchAll(/<script[^>]*>([\s\S]*?)<\/script>/g)) script += m[1].length;
    const glue = script - (wasm?.text ?? 0);
    return { size, wasm, glue, shell: size - script, gzip: gzipSync(readFileSync(file)).length };
}

// What ASYNCIFY adds: the page's link step once more without it (and without inlining the
// WebAssembly), into a scratch folder. Needs the build folder of `make web`.
function asyncifyGrowth(file) {
    const buildDir = path.dirname(path.resolve(file));
    const linkFile = path.join(buildDir, 'CMakeFiles', 'prozent_web.dir', 'link.txt');
    if (!existsSync(linkFile)) return { why: `no ${path.relative(process.cwd(), linkFile)}` };
    const scratch = mkdtempSync(path.join(os.tmpdir(), 'prozent-plain-'));
    try {
        const words = readFileSync(linkFile, 'utf8').trim().split(/\s+/);
        const out = words.indexOf('-o');
        const args = words.slice(1).filter((w, i) => i + 1 !== out && i + 1 !== out + 1 &&
            !/^-sASYNCIFY|^-sSINGLE_FILE/.test(w));
        args.push('-o', path.join(scratch, 'plain.js'));
        execFileSync(words[0], args, {
            cwd: buildDir, stdio: ['ignore', 'ignore', 'pipe'],
            env: { ...process.env, NODE_PATH: process.env.NODE_PATH ?? '/usr/share/nodejs' },
        });
        return {
            wasm: statSync(path.join(scratch, 'plain.wasm')).size,
            glue: statSync(path.join(scratch, 'plain.js')).size,
        };
    } catch (e) {
        return { why: `linking without ASYNCIFY failed: ${String(e.stderr ?? e.message).split('\n')[0]}` };
    } finally {
        rmSync(scratch, { recursive: true, force: true });
    }
}

// --- The tables.

// goal: null (none), a number (the median at most that), or {min, max} (either may be
// left out). A fidelity's goal is 1.000..max, with a note of the runs below 1.000.
function figure(group, label, unit, decimals, goal, fidelity = false) {
    const bounds = goal === null ? null : typeof goal === 'number' ? { max: goal } : goal;
    return { group, label, unit, decimals, goal: bounds, fidelity, samples: [] };
}

// The figures of a drill's start, its title, its first key and its working time: at full
// speed as at the slow device's.
function startFigures() {
    return {
        titleFromPaint: figure('', "Title: first paint to name prompt painted", 'ms', 1, { min: kTitleMs, max: kTitleMs + 20 }),
        titleGap: figure('', 'Title: smallest gap of rows painted (100 ms)', 'ms', 1, { min: kRushed * 100 }),
        titleRushed: figure('', 'Title: steps rushed (< half their pause)', '', 0, 0),
        firstKey: figure('', 'First key (name prompt): down to echo painted', 'ms', 2, null),
        laterKeys: figure('', 'Later keys of that prompt, median', 'ms', 2, null),
        firstKeyRatio: figure('', 'First key / later keys, per run', '', 2, 2),
        workingTime: figure('', 'Working time shown - since first paint', 's', 2, { min: -1, max: 1 }),
    };
}

// The first row alone, beside the trivial page, in other windows: a laptop's, and an upright
// phone's, where the page shows the text view.
const kFirstRowWindows = [
    { key: 'laptop', label: 'a laptop (1366 x 768)', options: { viewport: { width: 1366, height: 768 } }, textView: false },
    {
        key: 'phone', label: 'a phone (390 x 844, text view)', textView: true,
        options: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    },
];

function firstRowFigures(goal) {
    const figures = {};
    for (const { key, label } of kFirstRowWindows) {
        figures[`${key}Navigation`] = figure('', `The same on ${label}`, 'ms', 1, null);
        figures[`${key}Trivial`] = figure('', 'A trivial page\'s row painted there', 'ms', 1, null);
        figures[`${key}Ratio`] = figure('', 'There: first row painted / trivial page, per run', '', 2, goal);
    }
    return figures;
}

function newTable() {
    const start = startFigures();
    return {
        size: figure('1', 'Page size (build-web/prozent.html)', 'KiB', 1, 150),
        navigation: figure('2', "Navigation to the title's first row painted", 'ms', 1, 100),
        trivial: figure('', 'Navigation to a trivial page\'s row painted', 'ms', 1, null),
        trivialRatio: figure('', 'First row painted / trivial page, per run', '', 2, 1.1),
        ...firstRowFigures(1.1),
        echoMedian: figure('3', 'Key down to echo painted, median', 'ms', 2, 16),
        echoP99: figure('', 'Key down to echo painted, 99th percentile', 'ms', 2, null),
        echoTextMedian: figure('', 'The same in the text view (390 x 844), median', 'ms', 2, 16),
        echoTextP99: figure('', 'The same in the text view, 99th percentile', 'ms', 2, null),
        firstKey: start.firstKey,
        laterKeys: start.laterKeys,
        firstKeyRatio: start.firstKeyRatio,
        title: figure('4', 'Pause fidelity: title (2000 ms)', '', 3, 1.01, true),
        titleFromPaint: start.titleFromPaint,
        titleGap: start.titleGap,
        titleRushed: start.titleRushed,
        right: figure('', 'Pause fidelity: RICHTIG (800 ms)', '', 3, 1.01, true),
        wrong: figure('', 'Pause fidelity: FALSCH (6518 ms)', '', 3, 1.01, true),
        farewell: figure('', 'Pause fidelity: farewell (3150 ms)', '', 3, 1.01, true),
        workingTime: { ...start.workingTime, group: '5' },
        ...idleFigures('6', 'grid', ''),
        ...idleFigures('', 'textView', 'The text view (390 x 844): '),
    };
}

// The page idle at the name prompt after a key, in one view: while the cursor blinks and once
// it rests, beside the trivial pages traced as long after their start.
function idleFigures(group, view, where) {
    const seconds = ({ from, to }) => `${from / 1000}..${to / 1000} s`;
    return {
        [`${view}BlinkingTimers`]: figure(group, `${where}After a key, blinking (${seconds(kBlinking)}): timer callbacks`, '', 0, 0),
        [`${view}Blinking`]: figure('', 'Blinking: main-thread work (a trace)', 'ms/s', 3, null),
        [`${view}BlinkingTrivial`]: figure('', 'A trivial page, its cursor blinking', 'ms/s', 3, null),
        [`${view}BlinkingRatio`]: figure('', 'Blinking / trivial page, per run', '', 2, 1.1),
        [`${view}RestingTimers`]: figure('', `At rest (${seconds(kResting)} after the key): timer callbacks`, '', 0, 0),
        [`${view}Resting`]: figure('', 'At rest: main-thread work', 'ms/s', 3, 0.3),
        [`${view}RestingTrivial`]: figure('', 'A trivial page, its cursor still', 'ms/s', 3, null),
        [`${view}RestingRatio`]: figure('', 'At rest / trivial page, per run', '', 2, 1.1),
    };
}

function newSlowTable() {
    const start = startFigures();
    start.titleFromPaint.group = '8';
    start.firstKey.group = '9';
    start.workingTime.group = '10';
    return {
        navigation: figure('7', "Navigation to the title's first row painted", 'ms', 1, null),
        trivial: figure('', 'Navigation to a trivial page\'s row painted', 'ms', 1, null),
        trivialRatio: figure('', 'First row painted / trivial page, per run', '', 2, 1.25),
        ...firstRowFigures(1.25),
        ...start,
    };
}

const number = (v) => String(v);

function goalText(f) {
    const unit = f.unit ? ` ${f.unit}` : '';
    const { min, max } = f.goal ?? {};
    if (!f.goal) return '-';
    if (f.fidelity) return `1.000..${max.toFixed(3)}`;
    if (min !== undefined && max !== undefined) return `${number(min)}..${number(max)}${unit}`;
    return min !== undefined ? `>= ${number(min)}${unit}` : `<= ${number(max)}${unit}`;
}

function printTable(heading, table) {
    const line = (...c) => console.log(`${c[0].padEnd(2)} ${c[1].padEnd(50)} ${c[2].padStart(11)}  ${c[3].padEnd(19)} ${c[4].padEnd(15)} ${c[5].padStart(6)}  ${c[6]}`);
    console.log(heading);
    line('', 'figure', 'median', 'spread (min..max)', 'goal', '/goal', '');
    console.log('-'.repeat(118));
    for (const f of Object.values(table)) {
        const unit = f.unit ? ` ${f.unit}` : '';
        let med = '-';
        let spread = 'no data';
        let ratio = '-';
        let verdict = '';
        if (f.samples.length) {
            const m = median(f.samples);
            med = `${m.toFixed(f.decimals)}${unit}`;
            spread = `${Math.min(...f.samples).toFixed(f.decimals)}..${Math.max(...f.samples).toFixed(f.decimals)}`;
            if (f.goal) {
                const { min, max } = f.goal;
                if (min === undefined && max > 0) ratio = (m / max).toFixed(3);
                const met = f.fidelity ? m <= max : (min === undefined || m >= min) && (max === undefined || m <= max);
                verdict = met ? 'met' : 'MISSED';
                if (f.fidelity) {
                    const below = f.samples.filter((x) => x < 1).length;
                    if (below) verdict += `, below 1.000 in ${below} of ${f.samples.length}`;
                }
            }
        }
        line(f.group, f.label, med, spread, goalText(f), ratio, verdict);
    }
    console.log('-'.repeat(118));
}

// Each run's ratio of the first row to the trivial page's, in the order of the runs.
function firstRowRuns(table) {
    const each = (f) => f.samples.map((v) => v.toFixed(2)).join(' ');
    console.log(`first row / trivial page, per run: ${each(table.trivialRatio)} (1024 x 600, in the drill); ` +
                `${each(table.laptopRatio)} (1366 x 768); ${each(table.phoneRatio)} (390 x 844, text view)`);
}

function loadAverage() {
    const [one, five] = os.loadavg();
    return `${one.toFixed(2)} (1 min), ${five.toFixed(2)} (5 min)`;
}

function newNotes() {
    return {
        firstRowChanged: [], loading: { responseEnd: [], domInteractive: [], loaded: [] },
        spans: { title: [], right: [], wrong: [], farewell: [] }, changes: [],
        idle: { grid: { blinking: [], resting: [] }, textView: { blinking: [], resting: [] } },
        echoChanged: [], contentful: [], fromContentful: [], frameToContentful: [], titleFromContentful: [],
        firstKeyChanged: [], gaps: [], longGaps: [], work: [],
    };
}

// What the figures of a drill's start rest on.
function startNotes(notes) {
    const m = (v) => (v.length ? median(v).toFixed(1) : '-');
    const range = (v) => `${Math.min(...v).toFixed(1)}..${Math.max(...v).toFixed(1)} ms`;
    const contentful = notes.contentful.filter(Boolean).length;
    const work = notes.work.map((w) => `${w.shown} s/${w.seen.toFixed(2)} s`).join(', ');
    const offset = notes.frameToContentful.length ? median(notes.frameToContentful) : 0;
    console.log(`first paint: the title's first row in the DOM ${m(notes.firstRowChanged)} ms after navigation; ` +
                `its frame the first contentful paint in ${contentful} of ${notes.contentful.length} runs, ` +
                `the browser's time of that paint ${Math.abs(offset).toFixed(1)} ms ${offset < 0 ? 'before' : 'after'} ` +
                `the task after the frame (the title from it: ${m(notes.titleFromContentful)} ms); ` +
                `the first row timed by that paint, seen before the watch saw the row, in ` +
                `${notes.fromContentful.filter(Boolean).length} runs`);
    console.log(`title: the 100 ms pauses painted ${m(notes.gaps)} ms apart (median), ${range(notes.gaps)}; ` +
                `the 500 ms pauses ${range(notes.longGaps)}; first key: in the DOM ${m(notes.firstKeyChanged)} ms after key down`);
    console.log(`working time shown/since first paint, per run: ${work}`);
}

async function main() {
    const args = process.argv.slice(2);
    let runs = 5;
    const runsAt = args.indexOf('--runs');
    if (runsAt >= 0) {
        runs = Number(args[runsAt + 1]);
        args.splice(runsAt, 2);
    }
    if (!(runs >= 1) || args.length !== 1) {
        console.error('usage: node bench/web/bench.mjs PAGE [--runs N]');
        process.exit(2);
    }
    const file = args[0];
    const url = pageUrl(file);
    const browser = await launchBrowser();
    console.log(`prozent browser benchmark: ${path.relative(process.cwd(), path.resolve(file))} in ` +
                `${kChromium} ${browser.version()} (headless), ${runs} runs, ${os.cpus().length} cores, ` +
                `load ${loadAverage()}`);

    const table = newTable();
    const slow = newSlowTable();
    const notes = newNotes();
    const slowNotes = newNotes();
    const makeUp = pageMakeUp(file);
    table.size.samples.push(makeUp.size / 1024);
    const scratch = mkdtempSync(path.join(os.tmpdir(), 'prozent-trivial-'));
    const trivialUrl = writeTrivialPage(makeUp.size, scratch);
    const idleUrls = {
        blinking: writeTrivialPage(makeUp.size, scratch, 'blinking'), still: writeTrivialPage(makeUp.size, scratch, 'still'),
    };
    const began = Date.now();
    for (let i = 1; i <= runs; ++i) {
        process.stderr.write(`run ${i} of ${runs}: trivial page`);
        const trivial = await paintFirstRow(browser, trivialUrl);
        process.stderr.write(', whole drill');
        const b = await playDrill(browser, url);
        measureDrill(b, table, notes);
        table.trivial.samples.push(trivial);
        table.trivialRatio.samples.push(firstPaintOf(b).t / trivial);
        for (const textView of [false, true]) {
            process.stderr.write(textView ? ', prompt on a phone' : ', prompt');
            const at = await playPrompt(browser, url, table, notes, textView);
            process.stderr.write(', trivial pages idle');
            await idleTrivial(browser, idleUrls, table, at, textView);
        }
        await firstRowElsewhere(browser, url, trivialUrl, 1, table);
        process.stderr.write(`; CPU ${kSlowCpu}x: trivial page`);
        const slowTrivial = await paintFirstRow(browser, trivialUrl, kSlowCpu);
        process.stderr.write(', short drill');
        const s = await playDrill(browser, url, { cpu: kSlowCpu, tasks: 1, farewell: false });
        measureStart(s, slow, slowNotes);
        slow.trivial.samples.push(slowTrivial);
        slow.trivialRatio.samples.push(firstPaintOf(s).t / slowTrivial);
        await firstRowElsewhere(browser, url, trivialUrl, kSlowCpu, slow);
        process.stderr.write('\n');
    }
    await browser.close();
    rmSync(scratch, { recursive: true, force: true });
    const growth = asyncifyGrowth(file);

    console.log('');
    printTable('At full speed', table);
    firstRowRuns(table);
    const m = (v) => median(v);
    const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;
    console.log(`page: ${kib(makeUp.size)} = WebAssembly ${makeUp.wasm ? `${kib(makeUp.wasm.bytes)} (as text ${kib(makeUp.wasm.text)})` : 'not found'}` +
                ` + JavaScript ${kib(makeUp.glue)} + HTML and CSS ${kib(makeUp.shell)}; ${kib(makeUp.gzip)} gzipped`);
    if (growth.why) {
        console.log(`ASYNCIFY: not measured (${growth.why})`);
    } else if (makeUp.wasm) {
        const dw = makeUp.wasm.bytes - growth.wasm;
        console.log(`ASYNCIFY: the WebAssembly ${kib(makeUp.wasm.bytes)} against ${kib(growth.wasm)} without it ` +
                    `(+${kib(dw)}, +${((100 * dw) / growth.wasm).toFixed(0)} %; +${kib(Math.ceil(dw / 4) * 5)} as text); ` +
                    `Emscripten's JavaScript ${kib(growth.glue)} without it`);
    }
    console.log(`pauses measured: title ${m(notes.spans.title).toFixed(1)} ms, RICHTIG ${m(notes.spans.right).toFixed(1)} ms, ` +
                `FALSCH ${m(notes.spans.wrong).toFixed(1)} ms, farewell ${m(notes.spans.farewell).toFixed(1)} ms ` +
                `(${m(notes.changes)} changes of the screen in the session), from the changes of the DOM (the title from the paints of its first row and of the prompt)`);
    console.log(`first row: read ${m(notes.loading.responseEnd).toFixed(1)} ms, parsed ${m(notes.loading.domInteractive).toFixed(1)} ms, ` +
                `loaded ${m(notes.loading.loaded).toFixed(1)} ms after navigation; ` +
                `echo: in the DOM ${m(notes.echoChanged).toFixed(2)} ms after key down (median)`);
    startNotes(notes);
    const each = (values, decimals = 3) => values.map((v) => v.toFixed(decimals)).join(' ');
    for (const [view, moments] of Object.entries(notes.idle)) {
        for (const [moment, samples] of Object.entries(moments)) {
            const key = `${view}${moment[0].toUpperCase()}${moment.slice(1)}`;
            console.log(`idle ${moment} (${view === 'grid' ? 'the grid, 1024 x 600' : 'the text view, 390 x 844'}): ` +
                        `${m(samples.map((r) => r.script)).toFixed(3)} ms/s of it script, ${m(samples.map((r) => r.count))} tasks, ` +
                        `${m(samples.map((r) => r.changes))} changes of the DOM; per run ${each(table[key].samples)} ms/s, ` +
                        `the trivial page's ${each(table[`${key}Trivial`].samples)} ms/s, ratio ${each(table[`${key}Ratio`].samples, 2)}`);
        }
    }
    console.log('idle: timer callbacks count setTimeout, setInterval, requestAnimationFrame and window messages; ' +
                'the work is the renderer main thread\'s tasks in a trace of the span, summed; the trivial pages traced ' +
                'as long after their start as the page was, the blinking one with the same steps of its cursor without end, ' +
                'the still one with its cursor shown');
    console.log('');
    printTable(`At CPU ${kSlowCpu}x (DevTools' throttling): a drill of one task, to the evaluation`, slow);
    firstRowRuns(slow);
    startNotes(slowNotes);
    console.log('');
    console.log(`median of ${runs} runs each; /goal is the median divided by an upper goal (1.000 or less meets it); ` +
                'a paint is timed at the task after the frame that showed the change, the first paint as every other (or by the browser\'s first contentful paint, where that came first); ' +
                `first key: the first key the page gets, the name's K as soon as the prompt waits, ` +
                `later keys the rest of the name and ${kLaterPairs} pairs of x and Backspace; ` +
                `the working time is shown in whole seconds`);
    console.log(`${((Date.now() - began) / 1000).toFixed(0)} s of runs; load afterwards ${loadAverage()}`);
}

main().catch((e) => {
    console.error(`\nbench-web: ${e.message}`);
    process.exit(1);
});
