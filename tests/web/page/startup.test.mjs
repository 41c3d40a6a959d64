// The start: the WebAssembly as the page carries it, as text, back to its bytes; and when
// the drill's clock starts: the task right after the frame that showed the first screen
// (or the browser's record of that paint, where it came first), or, should no frame come (a
// page hidden before its first one), after the page's patience. Either way nothing is left
// to wake the page later, when the learner may be sitting at the name prompt.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { deflateSync } from 'node:zlib';

import { decodeWasm, seenAt, unpackWasm, wasmText, whenPainted } from '../../../web/page/startup.js';

test('the WebAssembly comes back byte for byte from its text, which cannot end its script element', () => {
    const random = Buffer.alloc(4099);
    for (let i = 0; i < random.length; ++i) random[i] = (i * 2654435761) >>> 13;
    const cases = [
        Buffer.alloc(0), Buffer.from([0]), Buffer.from([0, 97, 115]), Buffer.from([0, 97, 115, 109]),
        Buffer.from([0, 97, 115, 109, 1]), Buffer.alloc(9, 0xff), random,
    ];
    for (const bytes of cases) {
        const text = wasmText(bytes);
        assert.deepEqual(Buffer.from(decodeWasm(`\n${text}\n`)), bytes, `${bytes.length} bytes`);
        assert.match(text, /^\d+:[!-~]*$/);
        assert.doesNotMatch(text, /[<>&'"\\`]/);
        assert.ok(text.length <= 1.25 * bytes.length + 12, `${text.length} characters for ${bytes.length} bytes`);
    }
});

test('the WebAssembly, compressed as the build does it, unpacks as the page reads it', async () => {
    const bytes = Buffer.alloc(70000);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = i % 251 < 200 ? i % 7 : (i * 2654435761) >>> 13;
    const text = wasmText(deflateSync(bytes, { level: 9 }));
    assert.deepEqual(Buffer.from(await unpackWasm(text)), bytes);
    assert.ok(text.length < bytes.length, 'smaller than the bytes themselves');
});

// A window on a virtual clock: timers and frames run as time is moved on.
// `paints`: the browser's record of its paints ({name, startTime, recorded}), each there from
// `recorded` (its startTime if none).
function fakeWindow(paints = []) {
    let now = 0;
    let next = 1;
    const timers = new Map();
    const callbacks = new Map();
    const win = {
        performance: {
            now: () => now,
            getEntriesByName: (wanted) => paints.filter((p) => p.name === wanted && (p.recorded ?? p.startTime) <= now),
        },
        setTimeout(fn, ms = 0) {
            timers.set(next, { at: now + ms, fn });
            return next++;
        },
        clearTimeout(id) {
            timers.delete(id);
        },
        requestAnimationFrame(fn) {
            callbacks.set(next, fn);
            return next++;
        },
        cancelAnimationFrame(id) {
            callbacks.delete(id);
        },
    };
    return {
        win,
        // A frame painted at `at`: its animation callbacks run.
        frame(at) {
            now = at;
            const due = [...callbacks.values()];
            callbacks.clear();
            for (const fn of due) fn(now);
        },
        // Moves the clock on to `to`, running each timer at its time.
        runUntil(to) {
            for (;;) {
                const [id, timer] = [...timers].sort((a, b) => a[1].at - b[1].at)[0] ?? [];
                if (!timer || timer.at > to) break;
                timers.delete(id);
                now = Math.max(now, timer.at);
                timer.fn();
            }
            now = to;
        },
        pending: () => timers.size + callbacks.size,
    };
}

const visible = { visibilityState: 'visible' };

test('the clock starts in the task after the first frame, and nothing wakes the page afterwards', async () => {
    const w = fakeWindow();
    const painted = whenPainted(w.win, visible, 3000);
    w.frame(16);
    w.runUntil(20);
    assert.equal(await painted, 16);
    assert.equal(w.pending(), 0, 'a timer or frame still waits to run at the prompt');
});

test('a first screen painted before the script ran: the clock counts from that paint', async () => {
    // A slow device paints the page's first screen at 40 ms while it reads the rest of the
    // page; the script asks for a frame only then, and gets the next one.
    const w = fakeWindow([{ name: 'first-paint', startTime: 38 }, { name: 'first-contentful-paint', startTime: 40 }]);
    w.runUntil(90);
    const painted = whenPainted(w.win, visible, 3000);
    w.frame(106);
    w.runUntil(110);
    assert.equal(await painted, 40);
    assert.equal(w.pending(), 0);
});

test('where the record of the first paint comes late or not at all, the task after the frame counts', async () => {
    for (const paints of [[], [{ name: 'first-contentful-paint', startTime: 30 }]]) {
        const w = fakeWindow(paints);
        const painted = whenPainted(w.win, visible, 3000);
        w.frame(16);
        w.runUntil(20);
        assert.equal(await painted, 16, JSON.stringify(paints));
    }
});

test('a record of the first paint kept back past the frame still starts the clock at that paint', async () => {
    // A slow device painted the first screen at 40 ms, but records it only at 130 ms: after
    // the frame the script awaited (106 ms), before the drill starts (150 ms).
    const w = fakeWindow([{ name: 'first-contentful-paint', startTime: 40, recorded: 130 }]);
    w.runUntil(90);
    const painted = whenPainted(w.win, visible, 3000);
    w.frame(106);
    w.runUntil(110);
    const at = await painted;
    assert.equal(at, 106, 'no record yet in the task after the frame');
    w.runUntil(150);
    assert.equal(seenAt(w.win, at), 40, 'the record, once there, when the drill starts');
    assert.equal(seenAt(w.win, -1), -1, 'nothing painted, no start to move');
});

test('a page that never paints starts after its patience, and no late frame runs then', async () => {
    const w = fakeWindow();
    const painted = whenPainted(w.win, visible, 3000);
    w.runUntil(2999);
    let settled = false;
    painted.then(() => { settled = true; });
    await Promise.resolve();
    assert.equal(settled, false, 'started before its patience ran out');
    w.runUntil(3000);
    assert.equal(await painted, -1);
    assert.equal(w.pending(), 0, 'a timer or frame still waits to run at the prompt');
});

test('a hidden page starts at once', async () => {
    const w = fakeWindow();
    assert.equal(await whenPainted(w.win, { visibilityState: 'hidden' }, 3000), -1);
    assert.equal(w.pending(), 0);
});
