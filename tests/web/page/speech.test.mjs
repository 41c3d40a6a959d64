// What a screen reader is given to say: the new text at each wait, once.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createField } from '../../../web/page/field.js';
import { createSpeech } from '../../../web/page/speech.js';
import { FakeDocument, fakeGrid, fakeTimers } from './fakes.mjs';

// A drill's screen and the live region, with a log of each announcement as the region
// holds it once its delay has passed.
function listener() {
    const doc = new FakeDocument();
    const region = doc.createElement('div');
    const grid = fakeGrid();
    const field = createField(grid);
    const timers = fakeTimers();
    const speech = createSpeech({ region, grid, field, delay: 0, timers });
    const said = [];
    // The drill asks for a key (as the bridge does: the field noted, then the wait).
    const waitKey = () => {
        field.noteAsk();
        speech.announce(true);
        timers.run();
        said.push(region.textContent);
        speech.keyPressed();
    };
    const pause = () => {
        speech.announce(false);
        timers.run();
        said.push(region.textContent);
    };
    return { grid, speech, said, waitKey, pause };
}

const kTask = '86 % von 231 kg sind.....';

test('the same screen asked again is not said again', () => {
    const { grid, said, waitKey } = listener();
    grid.write(10, 5, 'Wieviel Aufgaben möchtest Du lösen ?');
    waitKey();
    waitKey();
    assert.match(said[0], /Wieviel Aufgaben/);
    assert.equal(said[1], '');
});

test('typing in a line heard before is the input element\'s to echo', () => {
    const { grid, said, waitKey } = listener();
    grid.write(18, 12, 'Vorname: ');
    waitKey();
    grid.write(27, 12, 'Ay');
    waitKey();
    assert.match(said[0], /Vorname:/);
    assert.equal(said[1], '', 'the letters are not said by the live region');
});

test('new text is said at a wait, decoration left out', () => {
    const { grid, said, pause } = listener();
    grid.write(5, 3, '*'.repeat(60));
    grid.write(10, 5, kTask);
    pause();
    assert.match(said[0], /86 % von 231 kg/);
    assert.doesNotMatch(said[0], /\*/);
});

test('the farewell\'s repeated lines are said once', () => {
    const { grid, said, pause } = listener();
    for (let y = 3; y <= 9; ++y) grid.write(y * 2, y, 'Tschüß, Ayşe !');
    pause();
    assert.equal(said[0].match(/Tschüß/g).length, 1);
});
