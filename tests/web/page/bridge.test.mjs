// What the drill's calls do on the page's clock: pauses end at their deadline, and what is
// new is said at key waits and at pauses long enough to say it.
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
    const bridge = createBridge({
        screenElement: { dataset: {} },
        again: { hidden: true, textContent: '' },
        grid: { forgetWritten() {}, setSpoken: () => [] },
        field: { noteAsk() {}, took() {} },
        keys,
        speech: { announce: () => said.push(clock.now()) },
        input: { mirror() {} },
        view: { onState() {} },
        sound: { ring() {} },
        now: clock.now,
        timers: clock,
    });
    return { bridge, clock, keys, said };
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

test('what is new is said at a key wait and at a pause of more than half a second', async () => {
    const cases = [[100, false], [500, false], [501, true], [2000, true]];
    for (const [ms, saidThen] of cases) {
        const { bridge, clock, said } = bridgeOnClock();
        const pause = bridge.sleepUntil(ms);
        await clock.runUntil(ms);
        await pause;
        assert.deepEqual(said, saidThen ? [0] : [], `a pause of ${ms} ms`);
    }
    const { bridge, clock, keys, said } = bridgeOnClock();
    const read = bridge.waitKey();
    await clock.runUntil(0);
    keys.push(13);
    assert.equal(await read, 13);
    assert.deepEqual(said, [0], 'at the key wait');
});
