// Text typed into the input element reaches the drill as keys, once each, however it
// arrives (typing, an on-screen keyboard, paste, composition).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createField } from '../../../web/page/field.js';
import { createInput } from '../../../web/page/input.js';
import { FakeDocument, fakeTimers } from './fakes.mjs';

// The input at the name prompt, with the keys it hands on.
function namePrompt() {
    const doc = new FakeDocument();
    const element = doc.createElement('textarea');
    const field = createField();
    field.set(true, 18, 21, '', 254);
    const pressed = [];
    const timers = fakeTimers();
    const input = createInput({ element, doc, field, press: (key) => pressed.push(key), timers });
    element.focus();
    input.mirror('Vorname:');
    const typed = () => String.fromCodePoint(...pressed.filter((k) => k > 31));
    // The drill has taken keys, and its line is now `line` (none after Enter); it waits for
    // the next key.
    const take = (line, active = true) => {
        field.set(active, 18, 21, line, 254);
        input.mirror('Vorname:');
    };
    return { doc, element, field, input, pressed, typed, timers, take };
}

test('what the element gains is typed, once', () => {
    const cases = [
        // shown, the element's new value -> what is typed
        { name: 'append', shown: 'Ay', value: 'Ayş', typed: 'ş' },
        { name: 'insert', shown: 'Ae', value: 'Aye', typed: 'y' },
        { name: 'a whole word at once', shown: '', value: 'Łukasz', typed: 'Łukasz' },
        { name: 'a deletion brings no text', shown: 'Ayşe', value: 'Ayş', typed: '' },
        { name: 'decomposed letters are composed', shown: '', value: 'Rene\u0301', typed: 'René' },
        { name: 'controls are dropped', shown: '', value: 'a\tb\u0085c\u0007', typed: 'abc' },
        { name: 'one line takes 254 characters at most', shown: '', value: 'x'.repeat(300), typed: 'x'.repeat(254) },
    ];
    for (const c of cases) {
        const { element, typed, take } = namePrompt();
        take(c.shown);
        element.value = c.value;
        element.dispatch('input', { inputType: 'insertText' });
        assert.equal(typed(), c.typed, c.name);
    }
});

test('keys typed while the drill is busy count once; the element holds the line as its keys built it, written once per key', () => {
    const { element, typed, take } = namePrompt();
    // Two letters arrive before the drill takes the first.
    element.value = 'A';
    element.dispatch('input', { inputType: 'insertText' });
    element.value = 'Ay';
    element.dispatch('input', { inputType: 'insertText' });
    assert.equal(typed(), 'Ay');
    // The drill takes both: the element already holds the line.
    const writes = element.valueWrites;
    take('Ay');
    assert.equal(element.valueWrites, writes, 'no write when the element holds the line');
    // Backspace and Escape as the drill takes them: one write each.
    take('A');
    assert.equal(element.value, 'A');
    take('');
    assert.equal(element.value, '');
    assert.equal(element.valueWrites, writes + 2);
    // A line longer than the screen's row, wrapped there: all of it, as the drill keeps it.
    take('x'.repeat(254));
    assert.equal(element.value, 'x'.repeat(254));
    // Enter ends the line.
    take('x'.repeat(254), false);
    assert.equal(element.value, '');
});

test('the element holds the line as the drill took it, never a character the screen does not show', () => {
    const { element, typed, take } = namePrompt();
    for (const [value, line] of [['Ay😀', 'Ay'], ['Ay李', 'Ay'], ['Aye\u0308', 'Ayë'], ['Ayë\u0007', 'Ayë']]) {
        element.value = value;
        element.dispatch('input', { inputType: 'insertText' });
        take(line);
        assert.equal(element.value, line, value);
    }
    assert.equal(typed(), 'Ay😀李ë', 'what was typed went to the drill');
});

test('editing keys go to the drill, by keydown or by the element, never twice', () => {
    const { doc, element, pressed } = namePrompt();
    const cancelled = doc.keydown(element, 'Enter');
    assert.ok(cancelled, 'the element does not take Enter itself');
    // An on-screen keyboard may report the same key again as an edit.
    element.dispatch('beforeinput', { inputType: 'insertLineBreak' });
    element.dispatch('beforeinput', { inputType: 'deleteContentBackward' }); // Backspace without keydown
    doc.keydown(element, 'Home');
    assert.deepEqual(pressed, [13, 8, -71]);
});

test('a line break inside inserted text is part of the text; on its own it is Enter', () => {
    const { element, pressed, timers } = namePrompt();
    // Text with a line break, as WebKit inserts it: text, paragraph, text, in one task.
    element.dispatch('beforeinput', { inputType: 'insertText', data: 'a' });
    assert.ok(element.dispatch('beforeinput', { inputType: 'insertParagraph' }), 'no line in the element');
    element.dispatch('beforeinput', { inputType: 'insertText', data: 'b' });
    assert.deepEqual(pressed, []);
    // An on-screen keyboard's Enter, later, with no keydown of its own.
    timers.run();
    element.dispatch('beforeinput', { inputType: 'insertLineBreak' });
    assert.deepEqual(pressed, [13]);
});

test('the element is named by the prompt it answers', () => {
    const { element } = namePrompt();
    assert.equal(element.getAttribute('aria-label'), 'Vorname:');
});

test('what the element took before the page\'s script ran is typed first, a line break as Enter; typing goes on after it', () => {
    const cases = [
        // the element's value when the input is made -> the keys
        { name: 'nothing typed yet', early: '', keys: [] },
        { name: 'the first letters of the name', early: 'Ay', keys: [0x41, 0x79] },
        { name: 'a name and Enter, and the count begun', early: 'Ayşe\n1', keys: [0x41, 0x79, 0x15f, 0x65, 13, 0x31] },
        { name: 'Enter alone', early: '\n', keys: [13] },
    ];
    for (const c of cases) {
        const doc = new FakeDocument();
        const element = doc.createElement('textarea');
        element.value = c.early;
        const pressed = [];
        createInput({ element, doc, field: createField(), press: (key) => pressed.push(key), timers: fakeTimers() });
        assert.deepEqual(pressed, c.keys, c.name);
        assert.equal(element.value, '', `${c.name}: the element shows the line the drill has (none yet)`);
        // A letter typed once the script listens comes after them.
        element.value = 'x';
        element.dispatch('input', { inputType: 'insertText' });
        assert.deepEqual(pressed, [...c.keys, 0x78], `${c.name}, then x`);
    }
});
