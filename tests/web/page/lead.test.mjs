// How far ahead the title's steps are drawn: the shortest time lately from a wake to the
// frame that showed it, a very late frame left out.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createLead } from '../../../web/page/lead.js';

// A lead on a clock moved by hand, its frames painted when told.
function leadOnClock() {
    let now = 0;
    let waiting = [];
    const lead = createLead({ now: () => now, afterFrame: (then) => waiting.push(then) });
    return {
        lead,
        // The drill woken at `at`, its frame painted `took` ms later.
        wake(at, took) {
            now = at;
            lead.woke(at);
            now = at + took;
            this.frame();
        },
        frame() {
            const due = waiting;
            waiting = [];
            for (const then of due) then();
        },
    };
}

test('the lead is the shortest time from a wake to its frame among the last eight', () => {
    const c = leadOnClock();
    assert.equal(c.lead.ahead(), 0, 'nothing timed yet: no lead');
    let at = 0;
    for (const took of [12, 5, 9]) c.wake((at += 100), took);
    assert.equal(c.lead.ahead(), 5);
    for (let i = 0; i < 6; ++i) c.wake((at += 100), 10);
    assert.equal(c.lead.ahead(), 5, 'still among the last eight');
    c.wake((at += 100), 10);
    assert.equal(c.lead.ahead(), 9, 'the 5 ms of eight wakes ago no longer counts');
});

test('a frame very late tells nothing', () => {
    const c = leadOnClock();
    c.wake(100, 250); // the page in the background
    assert.equal(c.lead.ahead(), 0);
    c.wake(400, 20);
    assert.equal(c.lead.ahead(), 20);
});
