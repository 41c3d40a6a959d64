// The tone: its audio is made only after a key's echo has been painted, and a context the
// browser left asleep is woken by the next key, so the bell sounds rather than flashing.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createSound } from '../../../web/page/sound.js';
import { FakeDocument, FakeElement, fakeTimers } from './fakes.mjs';

// An audio context as a browser makes it: asleep, and woken only where `allowed()` says the
// learner's gesture still counts.
function fakeAudio(allowed) {
    const made = { contexts: 0, tones: 0 };
    const param = { setValueAtTime() {}, linearRampToValueAtTime() {} };
    const makeAudio = () => {
        ++made.contexts;
        return {
            state: 'suspended',
            currentTime: 0,
            destination: {},
            resume() {
                if (allowed()) this.state = 'running';
                return Promise.resolve();
            },
            createOscillator: () => ({
                frequency: {}, connect() {}, start: () => { ++made.tones; }, stop() {},
            }),
            createGain: () => ({ gain: param, connect() {} }),
        };
    };
    return { made, makeAudio };
}

function soundWith({ allowed = () => true } = {}) {
    const doc = new FakeDocument();
    const screenElement = new FakeElement(doc);
    const painted = [];
    const { made, makeAudio } = fakeAudio(allowed);
    const sound = createSound({
        button: new FakeElement(doc, 'button'),
        screenElement,
        makeAudio,
        afterPaint: (then) => painted.push(then),
        timers: fakeTimers(),
    });
    const paint = () => painted.splice(0).forEach((then) => then());
    return { sound, made, paint, screenElement };
}

test('the first key: the echo is painted first, then the audio is made, and it sounds', () => {
    const { sound, made, paint, screenElement } = soundWith();
    sound.ring();
    assert.ok(screenElement.classList.contains('bell'), 'before any key the bell flashes');
    sound.wake();
    sound.wake(); // a second key before the paint makes no second context
    assert.equal(made.contexts, 0, 'nothing made before the echo is painted');
    paint();
    assert.equal(made.contexts, 1);
    sound.ring();
    assert.equal(made.tones, 1);
});

test('a context made too late for the gesture sleeps until the next key wakes it', () => {
    let gesture = false;
    const { sound, made, paint } = soundWith({ allowed: () => gesture });
    sound.wake();
    paint(); // a busy device: the gesture has lapsed by now
    assert.equal(made.contexts, 1, 'made all the same');
    sound.ring();
    assert.equal(made.tones, 0, 'asleep: the bell flashes');
    gesture = true;
    sound.wake();
    assert.equal(made.contexts, 1, 'the same context, woken');
    sound.ring();
    assert.equal(made.tones, 1);
});
