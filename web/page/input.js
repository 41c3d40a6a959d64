// Keys and text from the keyboard, the on-screen keyboard, paste and composition, through
// the (invisible) text element `element` and keydown on `doc`. The element holds the line
// being typed as the screen shows it (the drill's own editing decides what that is), so
// that a screen reader echoes keys and reads the line back; what arrives in it beyond that
// is typed text.
//   press(key)   hands a key to the drill: a code point, or -(PC key code)
//   ownKeys      elements (the switches) that take Enter and Space themselves
//   onKeyDown()  at every key the page takes (the sound wakes then)
import {inserted, typedKeys} from './text.js';

// Keys without text, by KeyboardEvent.key: Enter, Backspace and Escape as their control
// characters, the rest as PC key codes.
const kEditKeys = {Enter: 13, Backspace: 8, Escape: 27};
const kCodeKeys = {
    Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77,
    End: 79, ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
};

export function createInput({
    element, doc, field, press, ownKeys = [], onKeyDown = () => {}, timers = globalThis,
}) {
    let shown = '';  // the line as the screen shows it
    let value = '';  // what the element holds, all of it taken
    let composing = false;
    // The editing key of the key press under way: should the element report the same key
    // again as an edit (an on-screen keyboard may, whatever keydown said), it does not
    // count twice.
    let keyDown = '';
    // Text is being inserted in this task: a line break within it (WebKit inserts text
    // with line breaks as text, paragraph, text) is part of the text, no Enter.
    let inserting = false;

    function takeFocus() {
        if (doc.activeElement !== element) element.focus({preventScroll: true});
    }

    // At each wait for a key: the line as the drill has it, and its name, the words that ask.
    function mirror(label) {
        if (label && element.getAttribute('aria-label') !== label) element.setAttribute('aria-label', label);
        shown = field.text();
        if (!composing) showLine();
    }

    function showLine() {
        if (element.value !== shown) element.value = shown;
        value = shown;
        if (element.selectionStart !== shown.length || element.selectionEnd !== shown.length) {
            element.setSelectionRange(shown.length, shown.length);
        }
    }

    function type(text) {
        for (const code of typedKeys(text, field.limit)) press(code);
    }

    // What the element holds beyond what was taken is typed. Where all of it goes to the
    // drill as it is, the element is left as it is until the screen shows the line (one
    // write per key at most); otherwise (controls, a composed letter, more than a line) it
    // shows the line again at once.
    function takeInput() {
        const text = element.value;
        if (text === value) return;
        const added = inserted(value, text);
        const keys = typedKeys(added, field.limit);
        if (String.fromCodePoint(...keys) === added) value = text;
        else showLine();
        for (const code of keys) press(code);
    }

    doc.addEventListener('keydown', (e) => {
        keyDown = '';
        if (ownKeys.includes(e.target) && (e.key === 'Enter' || e.key === ' ')) return;
        if (e.isComposing || e.keyCode === 229) return; // the composition has it
        if (e.ctrlKey || e.altKey || e.metaKey) {        // the browser's own shortcuts
            if (e.metaKey) keyDown = 'Meta'; // WebKitGTK would type its letter
            return;
        }
        onKeyDown();
        const edit = kEditKeys[e.key];
        const code = kCodeKeys[e.key];
        if (edit !== undefined || code !== undefined) {
            e.preventDefault();
            keyDown = e.key;
            press(edit !== undefined ? edit : -code);
            return;
        }
        if (e.target !== element) {
            // Typed while the element had no focus: the character is taken here, then the
            // element listens again. On a switch only a character does that, so that
            // Shift+Tab and the like work there.
            const character = [...e.key].length === 1;
            if (character || !ownKeys.includes(e.target)) takeFocus();
            if (character) {
                e.preventDefault();
                type(e.key);
            }
        }
    });
    doc.addEventListener('keyup', () => {
        keyDown = '';
    });

    element.addEventListener('beforeinput', (e) => {
        if (e.isComposing || composing) return;
        if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
            e.preventDefault();
            if (keyDown !== 'Enter' && !inserting) press(13);
        } else if (e.inputType === 'deleteContentBackward') {
            e.preventDefault();
            if (keyDown !== 'Backspace') press(8);
        } else if (e.inputType && !e.inputType.startsWith('insert')) {
            e.preventDefault(); // undo, redo, formatting: the element's own business
        } else if (e.inputType === 'insertText' && keyDown === 'Meta') {
            e.preventDefault(); // a shortcut's letter is no text
        } else if (!inserting) {
            inserting = true;
            timers.setTimeout(() => {
                inserting = false;
            });
        }
    });
    element.addEventListener('input', (e) => {
        if (e.isComposing || composing) return;
        if (e.inputType && !e.inputType.startsWith('insert')) {
            showLine(); // an edit that could not be stopped: it brings no text
            return;
        }
        takeInput();
    });
    element.addEventListener('compositionstart', () => {
        composing = true;
    });
    element.addEventListener('compositionend', () => {
        composing = false;
        takeInput();
    });

    // Pasted while the element had no focus (after selecting text on the screen, say).
    doc.addEventListener('paste', (e) => {
        if (e.target === element || !e.clipboardData) return;
        e.preventDefault();
        type(e.clipboardData.getData('text/plain'));
        takeFocus();
    });

    // What the element took before this script ran: it has the focus from the first screen
    // on, and the learner may type at once. A line break there was Enter.
    element.value.split('\n').forEach((line, i) => {
        if (i > 0) press(13);
        type(line);
    });
    showLine();

    return {mirror, focus: takeFocus};
}
