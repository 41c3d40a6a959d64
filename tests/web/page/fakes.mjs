// Small stand-ins for what the page's modules are handed: elements with listeners, a
// document, timers that run when told, and a grid written like the drill's screen.
import { decodeReading, kText } from '../../../web/page/wire.js';

export class FakeElement {
    constructor(doc, tag = 'div') {
        this.ownerDocument = doc;
        this.tagName = tag.toUpperCase();
        this.children = [];
        this.listeners = {};
        this.attributes = {};
        this.dataset = {};
        this.hidden = false;
        this.ownText = '';
        this.valueWrites = 0;
        this.stored = '';
        this.selectionStart = 0;
        this.selectionEnd = 0;
        const classes = new Set();
        this.classList = {
            add: (c) => classes.add(c),
            remove: (c) => classes.delete(c),
            contains: (c) => classes.has(c),
            toggle: (c, on) => (on ? classes.add(c) : classes.delete(c)),
        };
        this.style = { setProperty() {}, getPropertyValue: () => '' };
    }
    get value() {
        return this.stored;
    }
    set value(text) {
        ++this.valueWrites;
        this.stored = text;
        this.selectionStart = this.selectionEnd = text.length;
    }
    get textContent() {
        return this.ownText + this.children.map((c) => c.textContent).join('');
    }
    set textContent(text) {
        this.children = [];
        this.ownText = text;
    }
    get firstChild() {
        return this.children[0] || (this.ownText ? { data: this.ownText } : null);
    }
    get offsetWidth() {
        return 0;
    }
    appendChild(child) {
        this.children.push(child);
        return child;
    }
    // Descendants with a data attribute (`[data-name]`), the selectors the modules ask fakes.
    querySelectorAll(selector) {
        const wanted = selector.match(/^\[data-([a-z]+)\]$/)?.[1];
        const found = [];
        const walk = (element) => {
            for (const child of element.children || []) {
                if (wanted && child.dataset && wanted in child.dataset) found.push(child);
                walk(child);
            }
        };
        walk(this);
        return found;
    }
    setAttribute(attribute, value) {
        this.attributes[attribute] = String(value);
    }
    getAttribute(attribute) {
        return attribute in this.attributes ? this.attributes[attribute] : null;
    }
    setSelectionRange(start, end) {
        this.selectionStart = start;
        this.selectionEnd = end;
    }
    focus() {
        this.ownerDocument.activeElement = this;
    }
    blur() {
        this.ownerDocument.activeElement = null;
    }
    addEventListener(type, listener) {
        (this.listeners[type] ||= []).push(listener);
    }
    // Dispatches an event; returns whether it was cancelled.
    dispatch(type, fields = {}) {
        let cancelled = false;
        const fired = { type, target: this, preventDefault: () => { cancelled = true; }, ...fields };
        for (const listener of this.listeners[type] || []) listener(fired);
        return cancelled;
    }
}

export class FakeDocument extends FakeElement {
    constructor() {
        super(null, '#document');
        this.ownerDocument = this;
        this.activeElement = null;
    }
    createElement(tag) {
        return new FakeElement(this, tag);
    }
    // A key pressed with `target` focused: keydown on the document, as a browser sends it.
    keydown(target, key, fields = {}) {
        let cancelled = false;
        const fired = { type: 'keydown', key, target, preventDefault: () => { cancelled = true; }, ...fields };
        for (const listener of this.listeners.keydown || []) listener(fired);
        return cancelled;
    }
}

// Timers that run only when told: run() runs every one due, in order.
export function fakeTimers() {
    let next = 1;
    const due = new Map();
    return {
        setTimeout(fn) {
            due.set(next, fn);
            return next++;
        },
        clearTimeout(id) {
            due.delete(id);
        },
        run() {
            for (const [id, fn] of [...due]) {
                due.delete(id);
                fn();
            }
        },
    };
}

// A grid as the page keeps it: its cells, each row's reading form and the cursor, written as
// the drill does. The reading form is the drill's to say (the tests say it here): a row
// written with text reads as `kind` (text unless told), from its first to its last character
// that is not blank.
export function fakeGrid() {
    const chars = new Array(80 * 25).fill(' ');
    const grid = {
        chars,
        cells: { chars, foregrounds: new Uint8Array(80 * 25).fill(7), backgrounds: new Uint8Array(80 * 25) },
        readings: Array.from({ length: 25 }, () => decodeReading(0)),
        cursorX: 1,
        cursorY: 1,
        blocks: [],
        // Row y (1-based) reads as `kind` from column `first` to `last` on `ground`.
        read(y, kind, first, last, ground = 0) {
            grid.readings[y - 1] = { kind, ground, first, last };
        },
        // Text at (x, y), 1-based, in colours fg on bg; the cursor after it.
        write(x, y, text, { kind = kText, fg = 7, bg = 0 } = {}) {
            const letters = [...text];
            letters.forEach((ch, i) => {
                const at = (y - 1) * 80 + x - 1 + i;
                chars[at] = ch;
                grid.cells.foregrounds[at] = fg;
                grid.cells.backgrounds[at] = bg;
            });
            grid.cursorX = x + letters.length;
            grid.cursorY = y;
            const row = chars.slice((y - 1) * 80, y * 80);
            const first = row.findIndex((ch) => ch !== ' ');
            if (first < 0) return;
            const last = row.findLastIndex((ch) => ch !== ' ');
            // A row read for the first time has the ground of what is written into it.
            const before = grid.readings[y - 1];
            grid.read(y, kind, first + 1, last + 1, before.first === 0 ? bg : before.ground);
        },
        clear() {
            chars.fill(' ');
            grid.readings.fill(decodeReading(0));
            grid.cursorX = grid.cursorY = 1;
        },
        at(x, y) {
            grid.cursorX = x;
            grid.cursorY = y;
        },
    };
    return grid;
}
