// The page in headless Chromium, measured: its size and what makes it up, the time from
// navigation to the title's first row painted (beside a trivial page of the same size
// painted in the same run), key down to the echo painted, the pauses against their stated sums, and the work done while the drill waits for a key. Each
// figure is the median over several runs with its spread, beside its goal. A measurement,
// not a test: a missed goal does not change the exit status (only a session that cannot be
// played does).
//
//   node bench/web/bench.mjs build-web/prozent.html [--runs N]
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { kChromium, launchBrowser, pageUrl } from '../../tests/web/drill_page.mjs';

// Stated durations: the sums of the drill's pauses between the two screens that bound
// each span (as in the terminal benchmark).
const kTitleMs = 10 * 100 + 500 + 500; // title box to name prompt
const kRightMs = 800; // RICHTIG
const kWrongMs = 50 + 61 * 88 + 100 + 1000; // worked solution to prompt
const kFarewellMs = 17 * 20 + 10 + 10 + 3 * 930; // first line to the end
const kIdleMs = 5000;
const kEchoKeys = 100;
const kKeyGapMs = 20;
const kTimeout = 30_000;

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

// --- In the page, before its own script: the clock of every change to the DOM, of every
// key down and of the frame that painted its echo, and a count of timer callbacks.
function instrument() {
    const now = performance.now.bind(performance);
    const own = {
        setTimeout: window.setTimeout.bind(window),
        setInterval: window.setInterval.bind(window),
        requestAnimationFrame: window.requestAnimationFrame.bind(window),
    };
    const b = {
        timerCallbacks: 0, messages: 0, changes: [], echoes: [], firstRow: null,
        pendingKey: null, waiters: [], echoWaiters: [],
    };
    window.__bench = b;

    // Timer callbacks of the page, counted as they run.
    const counted = (fn) => function (...args) {
        b.timerCallbacks += 1;
        return typeof fn === 'function' ? fn.apply(this, args) : undefined;
    };
    window.setTimeout = (fn, ms, ...args) => own.setTimeout(counted(fn), ms, ...args);
    window.setInterval = (fn, ms, ...args) => own.setInterval(counted(fn), ms, ...args);
    window.requestAnimationFrame = (fn) => own.requestAnimationFrame(counted(fn));
    window.addEventListener('message', () => { b.messages += 1; }, true);

    // When the frame that shows the change has been painted: the task after the frame's
    // animation callbacks, which run just before its style, layout and paint.
    const afterPaint = (then) => own.requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => then(now());
        channel.port2.postMessage(null);
    });

    let grid = null;
    const gridText = () => {
        grid ??= document.querySelector('[data-row]')?.parentElement ?? null;
        return grid ? [...grid.querySelectorAll('[data-row]')].map((r) => r.textContent).join('') : '';
    };
    const cursor = () => grid?.dataset.cursor ?? '';
    b.text = gridText;

    document.addEventListener('keydown', (e) => { b.pendingKey = e.timeStamp; }, true);

    new MutationObserver((records) => {
        const t = now();
        const text = gridText();
        // The line below the grid (#again) shown.
        const again = document.getElementById('again');
        const outside = !!again && !again.hidden && records.some((r) => again.contains(r.target));
        const last = b.changes[b.changes.length - 1];
        if (!last || last.text !== text || outside) b.changes.push({ t, text, outside });
        if (!b.firstRow && text.substr(2 * 80 + 11, 62) === '*'.repeat(62)) {
            b.firstRow = { changed: t };
            afterPaint((p) => { b.firstRow.painted = p; });
        }
        if (b.pendingKey !== null) {
            const key = b.pendingKey;
            b.pendingKey = null;
            afterPaint((p) => {
                b.echoes.push({ key, changed: t, painted: p });
                b.echoWaiters = b.echoWaiters.filter((w) => !(w.n <= b.echoes.length && (w.resolve(), true)));
            });
        }
        b.waiters = b.waiters.filter((w) => !(w.holds() && (w.resolve(t), true)));
    }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });

    // Promises for the driver: resolved from the observer, so waiting costs the page nothing.
    const until = (holds) => new Promise((resolve) => {
        if (holds()) resolve(now());
        else b.waiters.push({ holds, resolve });
    });
    b.untilText = (column, row, text) =>
        until(() => gridText().substr((row - 1) * 80 + column - 1, text.length) === text);
    b.untilCursor = (column, row) => until(() => cursor() === `${column},${row}`);
    b.untilEchoes = (n) => new Promise((resolve) => {
        if (b.echoes.length >= n) resolve();
        else b.echoWaiters.push({ n, resolve });
    });
    b.untilLineBelow = () => until(() => b.changes.some((c) => c.outside && c.text.includes('Tschüss')));
}

async function open(browser, url) {
    const context = await browser.newContext({ viewport: { width: 1024, height: 600 } });
    await context.addInitScript(instrument);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const cdp = await context.newCDPSession(page);
    await page.goto(url);
    return { context, page, cdp, errors };
}

const untilText = (page, column, row, text) => page.evaluate(
    ([c, r, t]) => window.__bench.untilText(c, r, t), [column, row, text]);
const untilCursor = (page, column, row) => page.evaluate(
    ([c, r]) => window.__bench.untilCursor(c, r), [column, row]);

function withTimeout(promise, what) {
    let timer;
    return Promise.race([promise, new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`the page never shows ${what}`)), kTimeout);
    })]).finally(() => clearTimeout(timer));
}

async function rowText(page, row) {
    return page.evaluate((r) => window.__bench.text().substr((r - 1) * 80, 80), row);
}

// The whole drill: the name Käthe, Enter, 2 tasks, the right answer, then 0, Enter at the
// worked solution, n at the evaluation, and the farewell to the line below the screen.
async function playDrill(browser, url) {
    const { context, page, errors } = await open(browser, url);
    const step = (promise, what) => withTimeout(promise, what);
    await step(untilText(page, 12, 18, 'Vorname: '), 'the name prompt');
    await page.keyboard.type('Käthe');
    await page.keyboard.press('Enter');
    await step(untilText(page, 12, 24, ' Weiter mit <ENTER>  '), 'the introduction');
    await page.keyboard.press('Enter');
    await step(untilCursor(page, 47, 17), 'the task count');
    await page.keyboard.type('2');
    await page.keyboard.press('Enter');
    for (const right of [true, false]) {
        await step(untilText(page, 11, 20, 'Mein Ergebnis in kg:'), 'a task');
        await step(untilCursor(page, 33, 20), 'the entry field');
        const m = (await rowText(page, 17)).slice(10).match(/^(\d+) % von (\d+) kg sind/);
        if (!m) throw new Error('no task line');
        const hundredths = Number(m[1]) * Number(m[2]);
        await page.keyboard.type(right ? `${Math.floor(hundredths / 100)}.${String(hundredths % 100).padStart(2, '0')}` : '0');
        await page.keyboard.press('Enter');
    }
    await step(untilText(page, 10, 24, ' Drücke bitte'), 'the Enter prompt');
    await page.keyboard.press('Enter');
    await step(untilText(page, 12, 23, 'Arbeitszeit: '), 'the evaluation');
    await page.keyboard.press('n');
    await step(page.evaluate(() => window.__bench.untilLineBelow()), 'the line below the farewell');
    const b = await page.evaluate(() => {
        const n = performance.getEntriesByType('navigation')[0];
        return {
            changes: window.__bench.changes, firstRow: window.__bench.firstRow,
            loading: { responseEnd: n.responseEnd, domInteractive: n.domInteractive, loaded: n.loadEventEnd },
        };
    });
    await context.close();
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
    return b;
}

// The time between the changes that open and close a span.
function span(changes, opens, closes, what) {
    const at = (text, column, row, want) => text.substr((row - 1) * 80 + column - 1, want.length) === want;
    const open = changes.findIndex((c) => opens(c, at));
    if (open < 0) throw new Error(`no change opens ${what}`);
    const close = changes.findIndex((c, i) => i > open && closes(c, at, changes[open]));
    if (close < 0) throw new Error(`no change closes ${what}`);
    return changes[close].t - changes[open].t;
}

function measureDrill(b, table, notes) {
    table.navigation.samples.push(b.firstRow.painted);
    notes.firstRowChanged.push(b.firstRow.changed);
    for (const [name, ms] of Object.entries(b.loading)) notes.loading[name].push(ms);
    const spans = {
        title: span(b.changes, (c, at) => at(c.text, 12, 3, '*'.repeat(62)),
                    (c, at) => at(c.text, 12, 18, 'Vorname: '), 'the title'),
        right: span(b.changes, (c, at) => at(c.text, 12, 16, 'Alles klar'),
                    (c, at, open) => c.text !== open.text, 'RICHTIG'),
        wrong: span(b.changes, (c, at) => at(c.text, 4, 22, `${' '.repeat(22)}${'='.repeat(16)}`),
                    (c, at) => at(c.text, 10, 24, ' Drücke bitte'), 'FALSCH'),
        farewell: span(b.changes, (c, at) => at(c.text, 10, 5, 'Tschüss'),
                       (c) => c.outside, 'the farewell'),
    };
    table.title.samples.push(spans.title / kTitleMs);
    table.right.samples.push(spans.right / kRightMs);
    table.wrong.samples.push(spans.wrong / kWrongMs);
    table.farewell.samples.push(spans.farewell / kFarewellMs);
    for (const [name, ms] of Object.entries(spans)) notes.spans[name].push(ms);
    notes.changes.push(b.changes.length);
}

// The name prompt: 5 s without a key, then 100 keys, x and Backspace in turn, each after
// the echo of the one before has been painted.
async function playPrompt(browser, url, table, notes) {
    const { context, page, cdp, errors } = await open(browser, url);
    await withTimeout(untilText(page, 12, 18, 'Vorname: '), 'the name prompt');
    await withTimeout(untilCursor(page, 21, 18), 'the cursor at the name prompt');
    await sleep(300);
    await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
    const metrics = async () => Object.fromEntries(
        (await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const counters = () => page.evaluate(() => ({
        timers: window.__bench.timerCallbacks, messages: window.__bench.messages,
        changes: window.__bench.changes.length,
    }));
    const before = { m: await metrics(), c: await counters() };
    await sleep(kIdleMs);
    const after = { m: await metrics(), c: await counters() };
    const seconds = (after.m.Timestamp - before.m.Timestamp) || kIdleMs / 1000;
    table.idleTimers.samples.push(after.c.timers - before.c.timers + after.c.messages - before.c.messages);
    table.idleWork.samples.push(((after.m.TaskDuration - before.m.TaskDuration) * 1000) / seconds);
    notes.idleScript.push(((after.m.ScriptDuration - before.m.ScriptDuration) * 1000) / seconds);
    notes.idleChanges.push(after.c.changes - before.c.changes);

    const echoes = [];
    for (let i = 0; i < kEchoKeys; ++i) {
        await page.keyboard.press(i % 2 === 0 ? 'x' : 'Backspace');
        await withTimeout(page.evaluate((n) => window.__bench.untilEchoes(n), i + 1), `the echo of key ${i + 1}`);
        await sleep(kKeyGapMs);
    }
    const recorded = await page.evaluate(() => window.__bench.echoes);
    for (const e of recorded) echoes.push(e.painted - e.key);
    table.echoMedian.samples.push(median(echoes));
    table.echoP99.samples.push(percentile(echoes, 99));
    notes.echoChanged.push(median(recorded.map((e) => e.changed - e.key)));
    await context.close();
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
}

// --- A trivial page for comparison: the title's first row as plain markup, 25 rows of 80
// characters in a monospace font, no script, padded with an inert script element to the
// byte size of the page measured. What any page of that size costs the browser on this
// machine, in the same state.

function writeTrivialPage(size, dir) {
    const row = (text) => text.padEnd(80, ' ');
    let rows = '';
    for (let y = 1; y <= 25; ++y) {
        const text = y === 3 ? row(`${' '.repeat(11)}${'*'.repeat(62)}`) : row('');
        rows += `<div data-row="${y}">${text}</div>`;
    }
    const head = '<!DOCTYPE html><html lang="de"><head><meta charset="utf-8"><title>trivial</title>' +
        '<style>html,body{margin:0;background:#000;color:#aaa}#screen{font:16px monospace;' +
        'white-space:pre;line-height:19px}</style></head><body><div id="screen">' + rows + '</div>' +
        '<script type="application/octet-stream">';
    const tail = '</script></body></html>\n';
    const pad = Math.max(0, size - Buffer.byteLength(head) - Buffer.byteLength(tail));
    const file = path.join(dir, 'trivial.html');
    writeFileSync(file, head + 'A'.repeat(pad) + tail);
    return pathToFileURL(file).href;
}

// Navigation to the trivial page's first row painted.
async function paintTrivial(browser, url) {
    const { context, page, errors } = await open(browser, url);
    const painted = await withTimeout(page.waitForFunction(() => window.__bench.firstRow?.painted,
        null, { polling: 10, timeout: kTimeout }).then((h) => h.jsonValue()), 'the trivial row');
    await context.close();
    if (errors.length) throw new Error(`trivial page errors: ${errors.join('; ')}`);
    return painted;
}

// --- What the page is made of.

function pageMakeUp(file) {
    const html = readFileSync(file, 'latin1');
    const size = statSync(file).size;
    let wasm = null;
    for (const m of html.matchAll(/data:application\/[a-z-]+;base64,([A-Za-z0-9+/=]+)/g)) {
        const bytes = Buffer.from(m[1], 'base64');
        if (bytes.subarray(0, 4).toString('latin1') === '\0asm') {
            wasm = { base64: m[1].length, bytes: bytes.length };
        }
    }
    let script = 0;
    for (const m of html.matchAll(/<script[^>]*>([\s\S]*?)<\/script>/g)) script += m[1].length;
    const glue = script - (wasm?.base64 ?? 0);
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

// --- The table.

function figure(group, label, unit, decimals, goal, fidelity = false) {
    return { group, label, unit, decimals, goal, fidelity, samples: [] };
}

function newTable() {
    return {
        size: figure('1', 'Page size (build-web/prozent.html)', 'KiB', 1, 400),
        navigation: figure('2', "Navigation to the title's first row painted", 'ms', 1, 100),
        trivial: figure('', 'Navigation to a trivial page\'s row painted', 'ms', 1, null),
        trivialRatio: figure('', 'First row painted / trivial page, per run', '', 2, 1.5),
        echoMedian: figure('3', 'Key down to echo painted, median', 'ms', 2, 16),
        echoP99: figure('', 'Key down to echo painted, 99th percentile', 'ms', 2, null),
        title: figure('4', 'Pause fidelity: title (2000 ms)', '', 3, 1.01, true),
        right: figure('', 'Pause fidelity: RICHTIG (800 ms)', '', 3, 1.01, true),
        wrong: figure('', 'Pause fidelity: FALSCH (6518 ms)', '', 3, 1.01, true),
        farewell: figure('', 'Pause fidelity: farewell (3150 ms)', '', 3, 1.01, true),
        idleTimers: figure('5', 'Idle 5 s at the name prompt: timer callbacks', '', 0, 0),
        idleWork: figure('', 'Idle: main-thread work', 'ms/s', 3, 0.5),
    };
}

const fixed = (v, d) => v.toFixed(d);

function printTable(table, runs) {
    const line = (...c) => console.log(`${c[0].padEnd(2)} ${c[1].padEnd(45)} ${c[2].padStart(11)}  ${c[3].padEnd(21)} ${c[4].padEnd(13)} ${c[5].padStart(7)}  ${c[6]}`);
    line('', 'figure', 'median', 'spread (min..max)', 'goal', '/goal', '');
    console.log('-'.repeat(112));
    for (const f of Object.values(table)) {
        const unit = f.unit ? ` ${f.unit}` : '';
        let med = '-';
        let spread = 'no data';
        let ratio = '-';
        let verdict = '';
        const goal = f.goal === null ? '-' : f.fidelity ? `1.000..${fixed(f.goal, 3)}`
            : `<= ${fixed(f.goal, f.goal === 0 ? 0 : 1)}${unit}`;
        if (f.samples.length) {
            const m = median(f.samples);
            med = `${fixed(m, f.decimals)}${unit}`;
            spread = `${fixed(Math.min(...f.samples), f.decimals)}..${fixed(Math.max(...f.samples), f.decimals)}`;
            if (f.goal !== null) {
                if (f.goal > 0) ratio = fixed(m / f.goal, 3);
                verdict = m <= f.goal ? 'met' : 'MISSED';
                if (f.fidelity) {
                    const below = f.samples.filter((x) => x < 1).length;
                    if (below) verdict += `, below 1.000 in ${below} of ${f.samples.length}`;
                }
            }
        }
        line(f.group, f.label, med, spread, goal, ratio, verdict);
    }
    console.log('-'.repeat(112));
    console.log(`median of ${runs} runs each; /goal is the median divided by the goal (1.000 or less meets it)`);
}

function loadAverage() {
    const [one, five] = os.loadavg();
    return `${one.toFixed(2)} (1 min), ${five.toFixed(2)} (5 min)`;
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
    const notes = {
        firstRowChanged: [], loading: { responseEnd: [], domInteractive: [], loaded: [] }, spans: { title: [], right: [], wrong: [], farewell: [] },
        changes: [], idleScript: [], idleChanges: [], echoChanged: [],
    };
    const makeUp = pageMakeUp(file);
    table.size.samples.push(makeUp.size / 1024);
    const scratch = mkdtempSync(path.join(os.tmpdir(), 'prozent-trivial-'));
    const trivialUrl = writeTrivialPage(makeUp.size, scratch);
    for (let i = 1; i <= runs; ++i) {
        process.stderr.write(`run ${i} of ${runs}: trivial page`);
        const trivial = await paintTrivial(browser, trivialUrl);
        process.stderr.write(', whole drill');
        const b = await playDrill(browser, url);
        measureDrill(b, table, notes);
        table.trivial.samples.push(trivial);
        table.trivialRatio.samples.push(b.firstRow.painted / trivial);
        process.stderr.write(', prompt\n');
        await playPrompt(browser, url, table, notes);
    }
    await browser.close();
    rmSync(scratch, { recursive: true, force: true });
    const growth = asyncifyGrowth(file);

    console.log('');
    printTable(table, runs);
    const m = (v) => median(v);
    const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;
    console.log(`page: ${kib(makeUp.size)} = WebAssembly ${makeUp.wasm ? `${kib(makeUp.wasm.bytes)} (as base64 ${kib(makeUp.wasm.base64)})` : 'not found'}` +
                ` + JavaScript ${kib(makeUp.glue)} + HTML and CSS ${kib(makeUp.shell)}; ${kib(makeUp.gzip)} gzipped`);
    if (growth.why) {
        console.log(`ASYNCIFY: not measured (${growth.why})`);
    } else if (makeUp.wasm) {
        const dw = makeUp.wasm.bytes - growth.wasm;
        console.log(`ASYNCIFY: the WebAssembly ${kib(makeUp.wasm.bytes)} against ${kib(growth.wasm)} without it ` +
                    `(+${kib(dw)}, +${((100 * dw) / growth.wasm).toFixed(0)} %; +${kib(Math.ceil(dw / 3) * 4)} as base64); ` +
                    `Emscripten's JavaScript ${kib(growth.glue)} without it`);
    }
    console.log(`pauses measured: title ${m(notes.spans.title).toFixed(1)} ms, RICHTIG ${m(notes.spans.right).toFixed(1)} ms, ` +
                `FALSCH ${m(notes.spans.wrong).toFixed(1)} ms, farewell ${m(notes.spans.farewell).toFixed(1)} ms ` +
                `(${m(notes.changes)} changes of the DOM in the session)`);
    console.log(`first row: read ${m(notes.loading.responseEnd).toFixed(1)} ms, parsed ${m(notes.loading.domInteractive).toFixed(1)} ms, ` +
                `loaded ${m(notes.loading.loaded).toFixed(1)} ms, first row in the DOM ${m(notes.firstRowChanged).toFixed(1)} ms after navigation; ` +
                `echo: in the DOM ${m(notes.echoChanged).toFixed(2)} ms after key down (median)`);
    console.log(`idle: ${m(notes.idleScript).toFixed(3)} ms/s of it script, ${m(notes.idleChanges)} changes of the DOM; ` +
                `timer callbacks count setTimeout, setInterval, requestAnimationFrame and window messages`);
    console.log(`load afterwards ${loadAverage()}`);
}

main().catch((e) => {
    console.error(`\nbench-web: ${e.message}`);
    process.exit(1);
});
