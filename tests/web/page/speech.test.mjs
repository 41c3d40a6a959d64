// What a screen reader is given to say: the new text at each wait, once, as one text, in
// words.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createField } from '../../../web/page/field.js';
import { kDecoration, kText } from '../../../web/page/wire.js';
import { createSpeech } from '../../../web/page/speech.js';
import { spoken } from '../../../web/page/text.js';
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
    const heard = () => {
        timers.run();
        said.push(region.textContent);
    };
    // The drill asks for a key (as the bridge does: the field noted, then the wait).
    const waitKey = () => {
        field.noteAsk();
        speech.announce(true);
        heard();
    };
    const press = (key) => speech.keyPressed(key);
    const pause = () => {
        speech.announce(false);
        heard();
    };
    return { grid, region, said, waitKey, press, pause };
}

test('the same screen asked again is not said again, unless after Enter', () => {
    const { grid, said, waitKey, press } = listener();
    grid.write(8, 17, 'Wieviel Aufgaben möchtest Du lösen ?  ');
    grid.write(12, 24, ' Max. 10 Aufgaben - Weiter mit <ENTER> ');
    grid.at(47, 17);
    waitKey();
    assert.equal(said[0], 'Wieviel Aufgaben möchtest Du lösen? Max. 10 Aufgaben - Weiter mit Enter.');
    press(0x31);
    waitKey();
    assert.equal(said[1], '', 'nothing new');
    // 11 is too many: the drill clears the line and asks again.
    press(13);
    grid.write(47, 17, '  ');
    grid.at(47, 17);
    waitKey();
    assert.equal(said[2], 'Wieviel Aufgaben möchtest Du lösen?');
});

test('typing in a line heard before is the input element\'s to echo', () => {
    const { grid, said, waitKey, press } = listener();
    grid.write(18, 12, 'Vorname: ');
    waitKey();
    press(0x41);
    grid.write(27, 12, 'Ay');
    waitKey();
    assert.equal(said[0], 'Vorname:');
    assert.equal(said[1], '', 'the letters are not said by the live region');
});

test('several new lines are one text; decoration is left out', () => {
    const { grid, said, pause } = listener();
    grid.write(12, 3, '*'.repeat(62), { kind: kDecoration });
    grid.write(5, 4, 'Hinweis:');
    grid.write(10, 17, ' 86 % von 231 kg sind.....');
    pause();
    assert.equal(said[0], 'Hinweis: 86 Prozent von 231 kg sind.....');
});

test('a sentence over two rows is said as one', () => {
    const { grid, said, pause } = listener();
    grid.write(12, 14, 'Bei einer Leistungskontrolle würde Deine Leistung mit ');
    grid.write(12, 16, '5 Punkten von 10 möglichen Punkten bewertet.');
    grid.write(12, 19, 'Na Jo. Möchtest Du noch weitere Aufgaben lösen ?');
    grid.write(66, 25, 'Stufe 01');
    pause();
    assert.equal(said[0], 'Bei einer Leistungskontrolle würde Deine Leistung mit 5 Punkten von 10 möglichen ' +
        'Punkten bewertet. Na Jo. Möchtest Du noch weitere Aufgaben lösen? Stufe 01.');
});

test('the farewell\'s repeated lines are said once', () => {
    const { grid, said, pause } = listener();
    for (let y = 5; y <= 21; ++y) grid.write(y + 4, y, ' Tschüss ,Ayşe  bis zum nächsten Mal.');
    pause();
    assert.equal(said[0], 'Tschüss, Ayşe bis zum nächsten Mal.');
});

test('a block with words of its own is said in them, in place of its rows', () => {
    const { grid, said, pause } = listener();
    grid.write(4, 7, ' Lösung: (1)          W    p  ');
    grid.write(4, 8, '                      - = ---       | über Kreuz multiplizieren');
    grid.write(4, 9, '                      G   100%');
    grid.write(10, 23, '*'.repeat(61), { kind: kDecoration });
    grid.blocks = [{ first: 7, last: 9, text: 'Schritt 1: W durch G gleich p durch 100 Prozent.' }];
    pause();
    assert.equal(said[0], 'Schritt 1: W durch G gleich p durch 100 Prozent.');
    assert.equal(grid.lineOf(6), 'Schritt 1: W durch G gleich p durch 100 Prozent.', 'the row\'s line too');
    assert.equal(grid.lineOf(7), '');
});

test('signs and spaced letters are said in words', () => {
    const cases = [
        [' 86 % von 231 kg sind.....', '86 Prozent von 231 kg sind.....'],
        ['Bei Dezimalbrüchen ist das K O M M A durch einen P U N K T zu ersetzen !',
            'Bei Dezimalbrüchen ist das Komma durch einen Punkt zu ersetzen!'],
        ['P R O Z E N T R E C H N U N G : ', 'Prozentrechnung:'],
        ['B E W E R T U N G', 'Bewertung'],
        [' gegeben:             p = 26 %                gesucht: W', 'gegeben: p gleich 26 Prozent gesucht: W'],
        ['(5)          W = 48.36 kg', '(5) W gleich 48 Punkt 36 kg'],
        ['(2)  W * 100 % = G * p', '(2) W mal 100 Prozent gleich G mal p'],
        ['                      ================', ''],
        ['* Hallo Käthe ! *', 'Hallo Käthe!'],
        [' Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen !',
            'Drücke bitte die Enter-Taste um die Übung fortzusetzen!'],
        ['Runde auf zwei Stellen nach dem PUNKT !', 'Runde auf zwei Stellen nach dem Punkt!'],
        [' Last Update: 26.09.2009', 'Last Update: 26. September 2009'],
        ['Gib entweder ein  j  oder ein  n  ein ! ', 'Gib entweder ein j oder ein n ein!'],
    ];
    for (const [line, words] of cases) assert.equal(spoken(line), words, line);
});

test('a row is said as the drill reads it: its text within its frame, decoration not at all', () => {
    const { grid, said, pause } = listener();
    grid.write(12, 8, '*                Typ 1 - Prozentwert gesucht                 *');
    grid.read(8, kText, 29, 55);
    grid.write(12, 9, '*                                                            *', { kind: kDecoration });
    grid.write(12, 10, 'Ωμέγα 5', { kind: kText });
    pause();
    assert.equal(said[0], 'Typ 1 - Prozentwert gesucht. Ωμέγα 5.');
});
