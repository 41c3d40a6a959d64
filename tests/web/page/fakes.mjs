// Small stand-ins for what the page's modules are handed: elements with listeners, a
// document, timers that run when told, and a grid written like the drill's screen.
import { rowLine } from '../../../web/page/grid.js';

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

// A grid as the page keeps it: its characters and the cursor, written as the drill does.
export function fakeGrid() {
    const grid = {
        chars: new Array(80 * 25).fill(' '),
        cursorX: 1,
        cursorY: 1,
        blocks: [],
        lineOf: (y) => rowLine(grid.chars, grid.blocks, y),
        // Text at (x, y), 1-based; the cursor after it.
        write(x, y, text) {
            [...text].forEach((ch, i) => { grid.chars[(y - 1) * 80 + x - 1 + i] = ch; });
            grid.cursorX = x + [...text].length;
            grid.cursorY = y;
        },
        clear() {
            grid.chars.fill(' ');
            grid.cursorX = grid.cursorY = 1;
        },
        at(x, y) {
            grid.cursorX = x;
            grid.cursorY = y;
        },
    };
    return grid;
}
