// The cursor's blink starts afresh in every frame that had a key or a focus, however many
// came in it: what the style sheet sees at each frame is the blink under another name.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createBlink } from '../../../web/page/blink.js';

// Frames, each with a number of restarts before it; per frame whether the style, worked out
// after the frame's callbacks, names the blink anew (a new animation).
function framesOf(restartsPerFrame) {
    const classes = new Set();
    const element = { classList: { toggle: (c) => (classes.has(c) ? classes.delete(c) : classes.add(c)) } };
    let callbacks = [];
    const restart = createBlink({ element, afterFrame: (then) => callbacks.push(then) });
    let shown = classes.has('again');
    return restartsPerFrame.map((n) => {
        for (let i = 0; i < n; ++i) restart();
        for (const then of callbacks.splice(0)) then();
        const now = classes.has('again');
        const anew = now !== shown;
        shown = now;
        return anew;
    });
}

test('each frame with a key or a focus starts the blink anew; a frame without leaves it', () => {
    const cases = [
        { name: 'one key', restarts: [1], anew: [true] },
        { name: 'two keys in one frame (a paste, keys rolled over)', restarts: [2], anew: [true] },
        { name: 'three in one frame', restarts: [3], anew: [true] },
        { name: 'a key a frame', restarts: [1, 1, 1], anew: [true, true, true] },
        { name: 'frames without keys between', restarts: [2, 0, 0, 1, 0], anew: [true, false, false, true, false] },
        { name: 'no key', restarts: [0, 0], anew: [false, false] },
    ];
    for (const c of cases) assert.deepEqual(framesOf(c.restarts), c.anew, c.name);
});
