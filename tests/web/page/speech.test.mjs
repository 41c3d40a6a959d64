// What a screen reader is given to say: the drill's words at each moment, as one text in the
// live region, once, gone with the next key. (What the words are and when they come is the
// drill's: console/announce.hpp and its tests.)
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createSpeech } from '../../../web/page/speech.js';
import { FakeDocument, fakeTimers } from './fakes.mjs';

function listener() {
    const region = new FakeDocument().createElement('div');
    const timers = fakeTimers();
    const speech = createSpeech({ region, delay: 100, timers });
    return { region, timers, speech };
}

test('the words show in the live region after its delay, emptied first', () => {
    const { region, timers, speech } = listener();
    region.textContent = 'Vorname:';
    speech.say('Hallo Jo!');
    assert.equal(region.textContent, '', 'seen empty first, so that the same words are read again');
    timers.run();
    assert.equal(region.textContent, 'Hallo Jo!');
});

test('words that come within the delay are said with those before, as one text', () => {
    const { region, timers, speech } = listener();
    speech.say('Schade Jo. Dein Ergebnis ist leider falsch.');
    speech.say('Schritt 1: W durch G gleich p durch 100 Prozent.');
    timers.run();
    assert.equal(region.textContent,
        'Schade Jo. Dein Ergebnis ist leider falsch. Schritt 1: W durch G gleich p durch 100 Prozent.');
    speech.say('Bewertung.');
    timers.run();
    assert.equal(region.textContent, 'Bewertung.', 'said once, not again with the next');
});

test('nothing new says nothing; a key empties the region', () => {
    const { region, timers, speech } = listener();
    speech.say('Wieviel Aufgaben möchtest Du lösen?');
    timers.run();
    speech.say('');
    timers.run();
    assert.equal(region.textContent, 'Wieviel Aufgaben möchtest Du lösen?');
    speech.keyPressed();
    assert.equal(region.textContent, '');
});
