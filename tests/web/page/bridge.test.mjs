// What the drill's calls do on the page's clock: pauses end at their deadline, a key wait
// says the drill's words and names the input by the words that ask, and the page's own slow
// work waits for the drill's first calm moment, not holding up the title's short steps.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createBridge } from '../../../web/page/bridge.js';
import { createKeys } from '../../../web/page/keys.js';

// A virtual clock: timers run as time is moved on, in the order they fall due.
function virtualClock() {
    let now = 0;
    let next = 1;
    const due = new Map();
    return {
        now: () => now,
        setTimeout(fn, ms = 0) {
            due.set(next, { at: now + ms, fn });
            return next++;
        },
        clearTimeout(id) {
            due.delete(id);
        },
        // Moves the clock on to `to`, running each timer at its time, and what it awaits.
        async runUntil(to) {
            for (;;) {
                const [id, timer] = [...due].sort((a, b) => a[1].at - b[1].at)[0] ?? [];
                if (!timer || timer.at > to) break;
                due.delete(id);
                now = Math.max(now, timer.at);
                timer.fn();
                for (let i = 0; i < 10; ++i) await Promise.resolve();
            }
            now = Math.max(now, to);
        },
    };
}

function bridgeOnClock() {
    const clock = virtualClock();
    const keys = createKeys();
    const said = [];
    const named = [];
    const settled = [];
    const bridge = createBridge({
        screenElement: { dataset: {} },
        again: { hidden: true, textContent: '' },
        grid: { forgetWritten() {}, setBlocks() {}, setAsks() {} },
        field: { set() {}, active: true },
        keys,
        speech: { say: (text) => said.push(text) },
        input: { mirror: (asks) => named.push(asks) },
        view: { onState() {} },
        sound: { ring() {} },
        now: clock.now,
        settled: () => settled.push(clock.now()),
        timers: clock,
    });
    return { bridge, clock, keys, said, named, settled };
}

test('a pause ends at its deadline on the page clock, however its timers fall', async () => {
    const { bridge, clock } = bridgeOnClock();
    let woke = -1;
    bridge.sleepUntil(250.5).then(() => { woke = clock.now(); });
    await clock.runUntil(250);
    assert.equal(woke, -1, 'not before its deadline');
    await clock.runUntil(400);
    assert.equal(woke, 251, 'at the first whole millisecond after it');

    woke = -1;
    bridge.sleepUntil(100).then(() => { woke = clock.now(); }); // due already
    await clock.runUntil(400);
    assert.equal(woke, 400, 'a pause already due ends at once');
});

test('a key wait says the drill\'s words and names the input by the words that ask', async () => {
    const { bridge, keys, said, named } = bridgeOnClock();
    const key = bridge.waitKey('Na, Jo! Wieviel Aufgaben möchtest Du lösen?', 'Wieviel Aufgaben möchtest Du lösen?');
    assert.deepEqual(said, ['Na, Jo! Wieviel Aufgaben möchtest Du lösen?']);
    assert.deepEqual(named, ['Wieviel Aufgaben möchtest Du lösen?']);
    keys.push(0x35);
    assert.equal(await key, 0x35);
});

test("the page's slow work waits for the drill's first calm moment, once", async (t) => {
    const cases = [
        {
            name: 'the title: ten short steps, then half a second',
            steps: [...Array(10).fill(100), 500, 500, 'key'],
            settledAt: 1000, // as the half-second pause begins
        },
        { name: 'a key awaited before any long pause', steps: [100, 'key', 2000], settledAt: 100 },
        { name: 'a pause of 0.3 s', steps: [50, 300, 'key'], settledAt: 50 },
        { name: 'pauses just short of it', steps: [299, 299, 'key'], settledAt: 598 },
    ];
    for (const { name: what, steps, settledAt } of cases) {
        await t.test(what, async () => {
            const { bridge, clock, keys, settled } = bridgeOnClock();
            for (const step of steps) {
                if (step === 'key') {
                    const read = bridge.waitKey('', 'Vorname:');
                    await clock.runUntil(clock.now());
                    keys.push(13);
                    await read;
                } else {
                    const pause = bridge.sleepUntil(clock.now() + step);
                    await clock.runUntil(clock.now() + step);
                    await pause;
                }
            }
            assert.deepEqual(settled, [settledAt]);
        });
    }
});
