// The browser half of the page: the 80 x 25 screen in the DOM, keys from the keyboard,
// the on-screen keyboard and paste, pauses on the page's clock, the tone.
// It runs ahead of the compiled drill, which calls into `page` (see page.cpp).
//
// What the page shows, for the learner and for tests alike:
//   #screen             the rows; data-cursor="x,y" (1-based cell), data-state: loading,
//                       pause, key (a key is awaited; the cursor, .cursor in it, blinks),
//                       run, restart (after the farewell), stopped (the drill stopped on
//                       an error)
//   [data-row="1".."25"] one row each; its text is exactly the row's 80 characters, in runs
//                       of cells of one colour pair, each run a span with classes f<N> b<N>
//                       (PC colours 0..15). For a screen reader the runs are hidden and the
//                       row is one line of text (its data-text, shown by the style), empty
//                       when the row is decoration only
//   #keys               the (invisible) input element that takes typed text; its name is
//                       the prompt it answers, its value the line being typed
//   #again              the line below the screen, shown after the farewell
//   #said               the live region: what changed on the screen, read out when the
//                       drill waits for a key or pauses for a while
//   #sound              the sound switch below the screen; without sound the bell flashes
//                       the screen's border
var page = (() => {
    // The page shows the drill's first screen at once (made when the page was built, see
    // the end), and the drill starts at the next frame after it, so that the first frame
    // need not wait for its compilation, nor anything else for the drill. A hidden page
    // makes no frames: there it starts at once.
    function afterFirstFrame(then) {
        if (document.visibilityState === 'hidden') {
            setTimeout(then);
        } else {
            requestAnimationFrame(() => requestAnimationFrame(then));
        }
    }

    // The compiled drill is in the page as a data: URL in base64, in a script element that
    // is never run: taken from there it needs no request. After the first frame it is
    // compiled on the spot and the drill started; where a browser refuses to compile this
    // much at once, it compiles in the background.
    const wasm = document.getElementById('wasm');
    if (wasm) {
        Module.instantiateWasm = (imports, receive) => {
            afterFirstFrame(() => {
                const base64 = wasm.textContent.slice(wasm.textContent.indexOf(',') + 1).trim();
                wasm.remove();
                let binary;
                if (Uint8Array.fromBase64) {
                    binary = Uint8Array.fromBase64(base64);
                } else {
                    const bytes = atob(base64);
                    binary = new Uint8Array(bytes.length);
                    for (let i = 0; i < bytes.length; ++i) binary[i] = bytes.charCodeAt(i);
                }
                let instance = null;
                try {
                    instance = new WebAssembly.Instance(new WebAssembly.Module(binary), imports);
                } catch (e) {
                    WebAssembly.instantiate(binary, imports)
                        .then(({instance}) => receive(instance), () => Module.onAbort());
                    return;
                }
                receive(instance);
            });
            return {};
        };
    }

    const kColumns = 80;
    const kRows = 25;
    const kCellShape = 2;        // a cell is about twice as high as wide, like a PC's text cell
    const kWidestCell = 1 / 1.8; // of the row height, when whole rows leave room to spare
    const kHeightInRows = 26.25; // the screen and the line below it
    const kPasteLimit = 254;     // what one line takes at most

    const frame = document.getElementById('frame');
    const screen = document.getElementById('screen');
    const cursor = screen.querySelector('.cursor');
    const movers = [cursor, document.getElementById('caret')];
    const input = document.getElementById('keys');
    const again = document.getElementById('again');
    const said = document.getElementById('said');
    const soundSwitch = document.getElementById('sound');

    // The grid: 25 rows of 80 cells. The page keeps each cell's character and colours and
    // draws a row as runs of cells alike (text colour, background, and whether the
    // background changes above them): one span per run, as wide as its cells.
    // Built at the first paint: the drill's first screen, which the page draws itself (see
    // the end).
    const kCells = kColumns * kRows;
    const chars = new Array(kCells).fill(' ');
    const foregrounds = new Uint8Array(kCells).fill(7);
    const backgrounds = new Uint8Array(kCells);
    const dirty = new Uint8Array(kRows);
    const rows = [];
    function buildGrid() {
        if (rows.length > 0) return;
        const row = `<span class="f7 b0" aria-hidden="true">${' '.repeat(kColumns)}</span>`;
        let markup = '';
        for (let y = 1; y <= kRows; ++y) markup += `<div class="row" data-row="${y}">${row}</div>`;
        screen.insertAdjacentHTML('beforeend', markup);
        rows.push(...screen.querySelectorAll('.row'));
    }

    // Where the background changes from the cell above (or from black at the screen's top):
    // forced colours draw a line there, since they flatten the backgrounds.
    function edgeAbove(at) {
        return backgrounds[at] !== (at < kColumns ? 0 : backgrounds[at - kColumns]);
    }

    function drawRow(y) {
        const element = rows[y];
        const base = y * kColumns;
        let run = element.firstElementChild;
        for (let start = 0, end; start < kColumns; start = end) {
            const at = base + start;
            const fg = foregrounds[at];
            const bg = backgrounds[at];
            const top = edgeAbove(at);
            let text = chars[at];
            for (end = start + 1; end < kColumns; ++end) {
                const next = base + end;
                if (foregrounds[next] !== fg || backgrounds[next] !== bg || edgeAbove(next) !== top) break;
                text += chars[next];
            }
            let look = 'f' + fg + ' b' + bg;
            if (top) look += ' et';
            if (bg !== (start === 0 ? 0 : backgrounds[at - 1])) look += ' el';
            if (end === kColumns && bg !== 0) look += ' er';
            if (y === kRows - 1 && bg !== 0) look += ' eb';
            if (!run) {
                run = document.createElement('span');
                run.setAttribute('aria-hidden', 'true');
                run.appendChild(document.createTextNode(''));
                element.appendChild(run);
            }
            if (run.className !== look) run.className = look;
            const width = String(end - start);
            if (run.style.getPropertyValue('--n') !== width) run.style.setProperty('--n', width);
            if (run.firstChild.data !== text) run.firstChild.data = text;
            run = run.nextElementSibling;
        }
        while (run) {
            const next = run.nextElementSibling;
            run.remove();
            run = next;
        }
        const line = wording(readable(base, base + kColumns));
        if (element.dataset.text !== line) element.dataset.text = line;
    }

    // Cells as a screen reader should have them: frames and blocks left out, blanks
    // collapsed, the ends trimmed.
    function readable(from, to) {
        let text = '';
        for (let at = from; at < to; ++at) {
            const ch = chars[at];
            const code = ch.codePointAt(0);
            text += code >= 0x2500 && code < 0x25a0 ? ' ' : ch;
        }
        return text.replace(/\s+/g, ' ').trim();
    }

    // A line with words or numbers; decoration (stars, rules, blanks) is none. (The drill
    // writes Latin letters only; a pattern of Unicode classes would cost the page's start
    // tens of milliseconds to compile.)
    const kWordy = /[0-9A-Za-z\u00c0-\u024f]/;
    function wording(line) {
        return kWordy.test(line) ? line : '';
    }

    function setState(state) {
        screen.dataset.state = state;
        onState(state); // the view follows (see below)
    }

    let cursorX = 1;
    let cursorY = 1;
    function placeCursor(x, y) {
        cursorX = x;
        cursorY = y;
        screen.dataset.cursor = x + ',' + y;
        // Set on the two elements that use them: set on the frame, they would restyle
        // every cell at each move.
        for (const element of movers) {
            element.style.setProperty('--x', x - 1);
            element.style.setProperty('--y', y - 1);
        }
    }

    // changes: pairs of a cell index and its look (code point, text colour << 21,
    // background << 25).
    let painted = false;
    function paint(changes, x, y) {
        if (!painted) {
            // The rest of the page, and focusing (which lays the page out and restyles it),
            // wait until the first screen is seen.
            painted = true;
            afterFirstFrame(() => {
                frame.classList.remove('starting');
                focusInput();
                (window.requestIdleCallback || setTimeout)(measureFont);
            });
        }
        buildGrid();
        for (let i = 0; i < changes.length; i += 2) {
            const at = changes[i];
            const look = changes[i + 1];
            const row = (at / kColumns) | 0;
            chars[at] = String.fromCodePoint(look & 0x1fffff);
            foregrounds[at] = (look >>> 21) & 15;
            const bg = (look >>> 25) & 15;
            if (bg !== backgrounds[at]) {
                backgrounds[at] = bg;
                if (row + 1 < kRows) dirty[row + 1] = 1; // its edge above may change
            }
            dirty[row] = 1;
        }
        for (let row = 0; row < kRows; ++row) {
            if (!dirty[row]) continue;
            dirty[row] = 0;
            drawRow(row);
        }
        if (x !== cursorX || y !== cursorY) placeCursor(x, y);
        const at = (y - 1) * kColumns + x - 1;
        cursor.className = 'cursor f' + foregrounds[at] + ' over' + backgrounds[at];
    }

    // --- For a screen reader: what changed, read out at each wait; the input's name and
    // value from the line being typed.

    // The line being typed: where it starts (0-based row and column) and what stands before
    // it. Noted each time the drill asks for a key: a new line starts where the cursor stands
    // when it left the line before, or anything before it changed.
    let fieldRow = -1;
    let fieldStart = 0;
    let fieldPrefix = [];
    let fields = 0; // lines begun so far
    function noteAsk() {
        const row = cursorY - 1;
        const column = cursorX - 1;
        const base = row * kColumns;
        let same = row === fieldRow && column >= fieldStart;
        for (let i = 0; same && i < fieldStart; ++i) same = fieldPrefix[i] === chars[base + i];
        if (same) return;
        fieldRow = row;
        fieldStart = column;
        fieldPrefix = chars.slice(base, base + column);
        ++fields;
    }

    // Rows as last read out, cell by cell.
    const heard = Array.from({length: kRows}, () => new Array(kColumns).fill(' '));
    let heardField = 0; // the line being typed at the last wait for a key
    let announcing = 0;
    let pending = []; // lines not yet in the live region
    function announce(waiting, extra) {
        // Typing in a line heard before: the input element says what changed there.
        const typing = waiting && heardField === fields;
        if (waiting) heardField = fields;
        const lines = pending;
        for (let y = 0; y < kRows; ++y) {
            const base = y * kColumns;
            const before = heard[y];
            let first = 0;
            while (first < kColumns && before[first] === chars[base + first]) ++first;
            if (first === kColumns) continue;
            heard[y] = chars.slice(base, base + kColumns);
            if (typing && y === fieldRow && first >= fieldStart) continue;
            const line = wording(readable(base, base + kColumns));
            // Decoration is left out, and a line already in this announcement (the
            // farewell's staircase) not said again.
            if (line === '' || lines.includes(line)) continue;
            lines.push(line);
        }
        if (extra) lines.push(extra);
        if (lines.length === 0) return;
        // Emptied first and filled a moment later, so that the same words are read again.
        said.textContent = '';
        clearTimeout(announcing);
        pending = lines;
        announcing = setTimeout(() => {
            pending = [];
            for (const line of lines) {
                const p = document.createElement('p');
                p.textContent = line;
                said.appendChild(p);
            }
        }, 100);
    }

    // The input holds the line being typed as the screen shows it (the drill's own editing
    // decides what that is), so that a screen reader echoes keys and reads the line back.
    // What arrives in it beyond that is typed text (see takeInput).
    let shown = '';
    let composing = false;
    function mirror() {
        const base = fieldRow * kColumns;
        const name = readable(base, base + fieldStart) || readable(base, base + kColumns) || 'Eingabe';
        if (input.getAttribute('aria-label') !== name) input.setAttribute('aria-label', name);
        shown = chars.slice(base + fieldStart, base + Math.max(fieldStart, cursorX - 1)).join('');
        if (!composing) showInInput();
    }

    function showInInput() {
        if (input.value !== shown) input.value = shown;
        if (input.selectionStart !== shown.length || input.selectionEnd !== shown.length) {
            input.setSelectionRange(shown.length, shown.length);
        }
    }

    // Keys wait here in order: a character as its code point, a key without one as
    // -(PC key code). The drill takes them as code point | key code << 21.
    const queue = [];
    let keyWaiter = null;
    let restartWaiter = null;

    // After the farewell any key or tap starts afresh.
    function wakeRestart() {
        if (!restartWaiter) return false;
        const wake = restartWaiter;
        restartWaiter = null;
        wake();
        return true;
    }

    function push(key) {
        // What was read out goes with the next key, so that it is not read twice while
        // the learner browses the screen.
        if (said.firstChild) said.textContent = '';
        if (wakeRestart()) return;
        queue.push(key);
        if (keyWaiter) {
            const next = takeKey();
            if (next >= 0) {
                const wake = keyWaiter;
                keyWaiter = null;
                setState('run');
                wake(next);
            }
        }
    }

    function takeKey() {
        if (queue.length === 0) return -1;
        const key = queue.shift();
        return key < 0 ? -key << 21 : key;
    }

    function askKey() {
        noteAsk();
        return takeKey();
    }

    function waitKey() {
        mirror();
        announce(true);
        setState('key');
        return new Promise((resolve) => {
            keyWaiter = resolve;
        });
    }

    async function sleepUntil(deadline) {
        if (deadline - performance.now() >= 500) announce(false);
        setState('pause');
        for (;;) {
            const left = deadline - performance.now();
            if (left <= 0) break;
            await new Promise((resolve) => setTimeout(resolve, Math.ceil(left)));
        }
        setState('run');
    }

    async function offerRestart() {
        queue.length = 0; // keys typed during the farewell do not count
        again.hidden = false;
        announce(false, again.textContent);
        setState('restart');
        await new Promise((resolve) => {
            restartWaiter = resolve;
        });
        again.hidden = true;
        setState('run');
    }

    // Text as typed: each character that is no control goes in as a key.
    function type(text) {
        let taken = 0;
        for (const ch of text.normalize('NFC')) {
            if (taken === kPasteLimit) break;
            const code = ch.codePointAt(0);
            if (code < 0x20 || (code >= 0x7f && code < 0xa0)) continue;
            push(code);
            ++taken;
        }
    }

    // Keys without text, by KeyboardEvent.key: Enter, Backspace and Escape as their
    // control characters, the rest as PC key codes.
    const kEditKeys = {Enter: 13, Backspace: 8, Escape: 27};
    const kCodeKeys = {
        Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77,
        End: 79, ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
    };

    // The sound: created or woken by the first key or tap, as browsers require.
    let audio = null;
    function wakeAudio() {
        if (navigator.userActivation && !navigator.userActivation.isActive) return;
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        try {
            if (!audio) audio = new Context();
            if (audio.state === 'suspended') {
                const resumed = audio.resume();
                if (resumed && resumed.catch) resumed.catch(() => {});
            }
        } catch (e) {
            audio = null;
        }
    }

    // The sound switch: its choice holds for this page only.
    let soundOn = true;
    soundSwitch.addEventListener('click', () => {
        soundOn = !soundOn;
        soundSwitch.textContent = soundOn ? 'Ton an' : 'Ton aus';
        soundSwitch.setAttribute('aria-checked', String(soundOn));
    });

    // The visual bell: the screen's border flashes.
    let flashing = 0;
    function flash() {
        clearTimeout(flashing);
        screen.classList.remove('bell');
        void screen.offsetWidth; // a flash right after the last starts afresh
        screen.classList.add('bell');
        flashing = setTimeout(() => screen.classList.remove('bell'), 200);
    }

    function ring() {
        if (!soundOn || !audio || audio.state === 'suspended' || audio.state === 'closed') {
            flash();
            return;
        }
        try {
            const t = audio.currentTime;
            const tone = audio.createOscillator();
            const volume = audio.createGain();
            tone.type = 'square';
            tone.frequency.value = 880;
            volume.gain.setValueAtTime(0, t);
            volume.gain.linearRampToValueAtTime(0.12, t + 0.005);
            volume.gain.setValueAtTime(0.12, t + 0.12);
            volume.gain.linearRampToValueAtTime(0, t + 0.15);
            tone.connect(volume);
            volume.connect(audio.destination);
            tone.start(t);
            tone.stop(t + 0.15);
        } catch (e) {
            flash(); // no sound then; the drill goes on
        }
    }

    function hundredthsOfDay() {
        const now = new Date();
        return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 +
               Math.floor(now.getMilliseconds() / 10);
    }

    function focusInput() {
        if (document.activeElement !== input) input.focus({preventScroll: true});
    }

    // The editing key of the key press under way: should the input element report the
    // same key again as an edit (an on-screen keyboard may, whatever keydown said), it
    // does not count twice.
    let keyDown = '';
    document.addEventListener('keydown', (e) => {
        keyDown = '';
        if (e.target === soundSwitch && (e.key === 'Enter' || e.key === ' ')) return; // its own
        if (e.isComposing || e.keyCode === 229) return; // the composition has it
        if (e.ctrlKey || e.altKey || e.metaKey) {        // the browser's own shortcuts
            if (e.metaKey) keyDown = 'Meta'; // WebKitGTK would type its letter
            return;
        }
        wakeAudio();
        const edit = kEditKeys[e.key];
        const code = kCodeKeys[e.key];
        if (edit !== undefined || code !== undefined) {
            e.preventDefault();
            keyDown = e.key;
            push(edit !== undefined ? edit : -code);
            return;
        }
        if (e.target !== input) {
            // Typed while the input had no focus: take the character here, then the
            // input listens again. On the sound switch only a character does that, so
            // that Shift+Tab and the like work there.
            const character = [...e.key].length === 1;
            if (character || e.target !== soundSwitch) focusInput();
            if (character) {
                e.preventDefault();
                type(e.key);
            }
        }
    });
    document.addEventListener('keyup', () => {
        keyDown = '';
    });

    // Text arrives through the input element, from typing, the on-screen keyboard,
    // paste and composition alike: what it holds beyond the line being typed is taken, and
    // the line put back at once, so nothing counts twice.
    function takeInput() {
        const text = input.value;
        if (text === shown) return;
        const common = Math.min(text.length, shown.length);
        let head = 0;
        while (head < common && text[head] === shown[head]) ++head;
        let tail = 0;
        while (tail < common - head &&
               text[text.length - 1 - tail] === shown[shown.length - 1 - tail]) {
            ++tail;
        }
        showInInput();
        type(text.slice(head, text.length - tail));
    }
    input.addEventListener('beforeinput', (e) => {
        if (e.isComposing || composing) return;
        if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
            e.preventDefault();
            if (keyDown !== 'Enter') push(13);
        } else if (e.inputType === 'deleteContentBackward') {
            e.preventDefault();
            if (keyDown !== 'Backspace') push(8);
        } else if (e.inputType && !e.inputType.startsWith('insert')) {
            e.preventDefault(); // undo, redo, formatting: the input element's own business
        } else if (e.inputType === 'insertText' && keyDown === 'Meta') {
            e.preventDefault(); // a shortcut's letter is no text
        }
    });
    input.addEventListener('input', (e) => {
        if (e.isComposing || composing) return;
        if (e.inputType && !e.inputType.startsWith('insert')) {
            showInInput(); // an edit that could not be stopped: it brings no text
            return;
        }
        takeInput();
    });
    input.addEventListener('compositionstart', () => {
        composing = true;
    });
    input.addEventListener('compositionend', () => {
        composing = false;
        takeInput();
        showInInput();
    });

    // Pasted while the input had no focus (after selecting text on the screen, say).
    document.addEventListener('paste', (e) => {
        if (e.target === input || !e.clipboardData) return;
        e.preventDefault();
        type(e.clipboardData.getData('text/plain'));
        focusInput();
    });

    // A tap or click anywhere focuses the input (and so opens an on-screen keyboard),
    // unless it ended a selection of text to copy; after the farewell it starts again.
    document.addEventListener('click', (e) => {
        wakeAudio();
        if (e.target === soundSwitch) {
            if (e.detail > 0) focusInput(); // clicked: typing goes on; by key: it keeps the focus
            return;
        }
        wakeRestart();
        const selection = window.getSelection();
        if (selection && !selection.isCollapsed) return;
        if (!focusForTap()) focusInput();
    });

    // --- The view: how large the screen shows, and which part of it.
    //
    // Where the whole screen is legible in the visible part of the window (the visual
    // viewport, so that an on-screen keyboard hides none of it), it fills that part: rows
    // whole CSS pixels high, so every row's text sits alike in its row; cells whole device
    // pixels wide. Where it would be smaller than legible type (a phone), the screen shows
    // at the legible size and only part of it is in view: at each key wait that part moves
    // the least it must to show the cursor and the text the learner answers; a drag pans it;
    // a pinch or a double tap shows the whole screen and back. The frame moves by a
    // transform, so the document itself never scrolls.
    const kLegibleFont = 14;  // CSS px: the smallest type the learner works with
    const kRowPerEm = 1.15;   // a row's height per em of its type, room for every glyph
    const kTapSlop = 10;      // CSS px a finger may move and still tap
    const kDoubleTap = 350;   // ms between the taps of a double tap
    const kFlingDecay = 325;  // ms the finger's last speed carries a flung view on
    const hint = document.getElementById('hint');
    // The font's advance per em. It is 0.6 in most monospace fonts, and so taken at first;
    // once the first screen is drawn, the font the page got is measured on a canvas (at
    // 100 px, exact enough) when the page is next idle, and the screen fitted again should it
    // differ. Measured before the first frame, it would hold that frame back by the time the
    // browser takes to look the font up. (At the size in use the style sheet spaces the
    // letters by the font's own advance, `1ch`.)
    let advancePerEm = 0.6;
    function measureFont() {
        const measure = document.createElement('canvas').getContext('2d');
        if (!measure) return;
        measure.font = '100px ' + getComputedStyle(frame).fontFamily;
        const measured = measure.measureText('0'.repeat(kColumns)).width / (kColumns * 100);
        if (measured > 0 && Math.abs(measured - advancePerEm) > 0.0005) {
            advancePerEm = measured;
            scheduleFit();
        }
    }
    const reducedMotion = window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)');

    const view = {
        small: false,    // the whole screen would not be legible in the window
        overview: false, // the learner asked for the whole screen anyway
        reading: false,  // small and not overview: part of the screen in view
        zoomed: false,   // the browser is pinch-zoomed: the learner looks closer, hands off
        x: 0,            // the screen's point at the view's top left, CSS px (reading)
        y: 0,
        left: 0,         // the area the screen shows in, in the layout viewport, CSS px
        top: 0,
        width: 0,
        height: 0,
        cell: 8,
        row: 16,
        content: 0,      // the height of the screen and the line below it
        dpr: 1,
        keyboardUp: false,
    };

    // On a touch screen a line says how to get the on-screen keyboard, until it has shown
    // (or keys have come some other way).
    const touchScreen = !!(window.matchMedia && matchMedia('(pointer: coarse)').matches);
    let keyboardSeen = !touchScreen;
    hint.hidden = keyboardSeen;
    const tallest = new Map(); // per viewport width, the tallest it was: no keyboard then

    function wholeSize(width, height, dpr) {
        const row = Math.max(
            2, Math.floor(Math.min((width / kColumns) * kCellShape, height / kHeightInRows)));
        const cell =
            Math.max(1, Math.floor(Math.min(width / kColumns, row * kWidestCell) * dpr)) / dpr;
        return {cell, row, font: Math.min(cell / advancePerEm, row / kRowPerEm)};
    }

    function legibleSize(dpr) {
        const row = Math.ceil(kLegibleFont * kRowPerEm);
        const cell = Math.ceil(kLegibleFont * advancePerEm * dpr) / dpr;
        return {cell, row, font: Math.min(cell / advancePerEm, row / kRowPerEm)};
    }

    // Reads the window's geometry first and only then writes styles, so that it lays the
    // page out at most once; at the start, while the frame is not sized yet and takes no
    // part in the layout, that costs next to nothing.
    function fit() {
        const v = window.visualViewport;
        const zoom = v ? v.scale : 1;
        const width = v ? v.width * zoom : window.innerWidth;
        const height = v ? v.height * zoom : window.innerHeight;
        const offsetLeft = v ? v.offsetLeft : 0;
        const offsetTop = v ? v.offsetTop : 0;
        const dpr = window.devicePixelRatio || 1;
        let size = wholeSize(width, height, dpr);
        const wasSmall = view.small;
        view.small = size.font < kLegibleFont;
        view.reading = view.small && !view.overview;
        const portrait = width < height;
        // On a small screen the line about the keyboard takes a strip below the view.
        const legible = legibleSize(dpr);
        const hinted = !hint.hidden && view.small;
        const strip = hinted ? Math.ceil((portrait ? 2.5 : 1.5) * legible.row) : 0;
        if (view.overview && view.small) size = wholeSize(width, height - strip, dpr);
        else if (view.reading) size = legible;
        // The browser lays out in 64ths of a CSS pixel (or of a device pixel): whole device
        // pixels are exact in it only at some ratios.
        frame.classList.toggle('mend-seams', !Number.isInteger(64 / dpr));
        frame.classList.toggle('reading', view.reading);
        frame.style.setProperty('--cell', size.cell + 'px');
        frame.style.setProperty('--row', size.row + 'px');
        frame.style.setProperty('--view-width', width + 'px');
        frame.style.fontSize = size.font.toFixed(2) + 'px';
        frame.classList.add('sized');
        view.cell = size.cell;
        view.row = size.row;
        view.dpr = dpr;
        view.zoomed = zoom > 1.001;
        if (view.zoomed) return; // pinch-zoomed: the learner looks closer, leave it be
        const key = Math.round(width);
        tallest.set(key, Math.max(tallest.get(key) || 0, height));
        view.keyboardUp = height < 0.8 * tallest.get(key);
        view.left = offsetLeft;
        view.top = offsetTop;
        view.width = width;
        view.height = height - strip;
        view.content = again.hidden ? kHeightInRows * size.row : again.offsetTop + again.offsetHeight;
        let left = 0;
        let top = 0;
        if (view.reading) {
            frame.style.left = '0';
            frame.style.top = '0';
            if (!wasSmall) { // the title builds at the top, in the middle
                view.x = (kColumns * size.cell - width) / 2;
                view.y = 0;
            }
            place('');
        } else {
            left = view.left + (width - kColumns * size.cell) / 2;
            top = view.top + (view.height - kHeightInRows * size.row) / 2;
            left = Math.round(Math.max(0, left) * dpr) / dpr;
            top = Math.round(Math.max(0, top));
            frame.classList.remove('glide');
            frame.style.transform = '';
            soundSwitch.style.right = '';
            frame.style.left = left + 'px';
            frame.style.top = top + 'px';
        }
        if (hint.hidden) return;
        hint.classList.toggle('portrait', hinted && portrait);
        const style = hint.style;
        if (hinted) { // a strip at the foot of the visible part of the window
            style.left = view.left + 'px';
            style.top = view.top + view.height + 'px';
            style.width = width + 'px';
            style.height = strip + 'px';
            style.fontSize = legible.font.toFixed(2) + 'px';
            style.lineHeight = legible.row + 'px';
            style.paddingTop = Math.floor(legible.row / 4) + 'px';
        } else { // in the place of the line below the screen
            style.left = left + 'px';
            style.top = top + (kRows + 0.25) * size.row + 'px';
            style.width = kColumns * size.cell + 'px';
            style.height = size.row + 'px';
            style.fontSize = frame.style.fontSize;
            style.lineHeight = size.row + 'px';
            style.paddingTop = '0';
        }
    }

    // Where the screen's content does not fill the view it is centred; otherwise the view
    // stays on it.
    function settle(at, content, size) {
        if (content <= size) return (content - size) / 2;
        return Math.min(Math.max(at, 0), content - size);
    }

    // Puts the frame where the view shows the screen from (x, y): at once, or moving there
    // as a `glide` (a short move to the work) or a `fling` (coming to rest after a drag).
    function place(motion) {
        view.x = settle(view.x, kColumns * view.cell, view.width);
        view.y = settle(view.y, view.content, view.height);
        const x = Math.round((view.left - view.x) * view.dpr) / view.dpr;
        const y = Math.round(view.top - view.y);
        const moving = !(reducedMotion && reducedMotion.matches);
        frame.classList.toggle('glide', moving && motion === 'glide');
        frame.classList.toggle('fling', moving && motion === 'fling');
        frame.style.transform = `translate(${x}px, ${y}px)`;
        // The sound switch keeps to the right edge of the view, not of the screen.
        const beyond = kColumns * view.cell - view.x - view.width;
        soundSwitch.style.right = beyond > 0 ? beyond + 'px' : '';
    }

    // Where a move under way has taken the frame so far: the view stays there.
    function halt() {
        if (!frame.classList.contains('glide') && !frame.classList.contains('fling')) return;
        const shown = new DOMMatrix(getComputedStyle(frame).transform);
        view.x = view.left - shown.m41;
        view.y = view.top - shown.m42;
        place('');
    }

    // The least move that brings [from, to] into a view of `size` at `at`.
    function nearest(at, from, to, size) {
        if (from < at || to - from > size) return from;
        if (to > at + size) return to - size;
        return at;
    }

    // What the learner works on, in cells, read off the grid's characters: the cursor, the
    // text of its row, and the rows of text above it as far as they fit in the view (the
    // question, the task, the worked solution); across, as much of that text as fits, the
    // cursor always.
    function workCells(columns, rows) {
        const work = {left: cursorX, right: cursorX, top: cursorY, bottom: cursorY};
        for (let y = cursorY; y >= 1 && cursorY - y < rows; --y) {
            const text = chars.slice((y - 1) * kColumns, y * kColumns);
            const first = text.findIndex((ch) => ch !== ' ');
            if (first < 0) continue;
            let last = text.length - 1;
            while (text[last] === ' ') --last;
            work.top = y;
            work.left = Math.min(work.left, first + 1);
            work.right = Math.max(work.right, last + 1);
        }
        if (work.right - work.left + 1 > columns) {
            work.left = Math.max(work.left, cursorX - columns + 1);
            work.right = work.left + columns - 1;
        }
        return work;
    }

    // At a key wait: the view goes back to the work, from wherever the learner took it.
    function follow(motion) {
        if (view.overview) {
            view.overview = false;
            fit();
        }
        if (!view.reading || view.zoomed) return;
        const columns = Math.max(1, Math.floor(view.width / view.cell));
        const rows = Math.max(1, Math.floor(view.height / view.row));
        const work = workCells(columns, rows);
        view.x = nearest(view.x, (work.left - 1) * view.cell, work.right * view.cell, view.width);
        view.y = nearest(view.y, (work.top - 1) * view.row, work.bottom * view.row, view.height);
        place(motion);
    }

    // After the farewell, or when the drill stopped: the line below the screen, centred.
    function showLine() {
        fit();
        if (!view.reading || view.zoomed) return;
        view.x = (kColumns * view.cell - view.width) / 2;
        view.y = nearest(view.y, again.offsetTop, view.content, view.height);
        place('glide');
    }

    function onState(state) {
        if (state === 'key') follow('glide');
        else if (state === 'restart' || state === 'stopped') showLine();
    }

    function toggleOverview() {
        if (!view.small || view.zoomed) return;
        view.overview = !view.overview;
        fit();
    }

    // The keyboard has shown (or keys came without it): the line about it goes.
    function keyboardShown() {
        if (keyboardSeen) return;
        keyboardSeen = true;
        hint.hidden = true;
        fit();
        if (screen.dataset.state === 'key') follow('');
    }

    // A tap focuses the input; where the input has the focus but the keyboard is down (the
    // page gave it the focus, or the learner closed the keyboard), only focusing it afresh
    // within the tap opens the keyboard.
    let touchEnded = -Infinity;
    function focusForTap() {
        if (performance.now() - touchEnded > 1000) return false;
        if (document.activeElement === input && !view.keyboardUp) input.blur();
        focusInput();
        keyboardShown();
        return true;
    }

    // Window and visual viewport changes, at most once a frame; once more a moment later,
    // as a keyboard's animation may leave the visual viewport's offsets stale.
    let fitting = 0;
    let settling = 0;
    function refit() {
        fitting = 0;
        const before = view.width + 'x' + view.height;
        fit();
        if (view.keyboardUp && document.activeElement === input) keyboardShown();
        if (view.width + 'x' + view.height === before) return;
        if (screen.dataset.state === 'key') follow('');
        clearTimeout(settling);
        settling = setTimeout(refit, 300);
    }
    function scheduleFit() {
        if (!fitting) fitting = requestAnimationFrame(refit);
    }
    fit();
    window.addEventListener('resize', scheduleFit);
    if (window.visualViewport) {
        window.visualViewport.addEventListener('resize', scheduleFit);
        window.visualViewport.addEventListener('scroll', scheduleFit);
    }

    // Touch: one finger drags the view (and may fling it); two fingers pinching in show the
    // whole screen, spreading out again the legible view; a double tap does either.
    let drag = null;
    let pinch = null; // {apart: the fingers' first distance, ours: the gesture is the page's, done}
    let lastTap = null;
    const spread = (touches) =>
        Math.hypot(touches[0].clientX - touches[1].clientX, touches[0].clientY - touches[1].clientY);

    // A drag let go in motion flings the view on, slowing as a flick on a phone does: as
    // far as the finger's last speed carries in kFlingDecay ms.
    function fling(trail) {
        const last = trail[trail.length - 1];
        const first = trail.find((p) => last.t - p.t <= 100);
        const dt = last.t - first.t;
        if (dt <= 0 || (reducedMotion && reducedMotion.matches)) return;
        const vx = (last.x - first.x) / dt;
        const vy = (last.y - first.y) / dt;
        if (Math.hypot(vx, vy) < 0.3) return;
        view.x -= vx * kFlingDecay;
        view.y -= vy * kFlingDecay;
        place('fling');
    }

    document.addEventListener('touchstart', (e) => {
        halt();
        drag = null;
        pinch = null;
        if (view.zoomed) return;
        if (e.touches.length === 2) {
            pinch = {apart: spread(e.touches), ours: view.overview, done: false};
            lastTap = null;
        } else if (e.touches.length === 1) {
            const t = e.touches[0];
            drag = {x: t.clientX, y: t.clientY, fromX: view.x, fromY: view.y, moved: false,
                trail: [{t: e.timeStamp, x: t.clientX, y: t.clientY}]};
        }
    }, {passive: true});

    document.addEventListener('touchmove', (e) => {
        if (pinch && e.touches.length === 2) {
            // Spreading the whole screen, or the rest of a pinch that changed the view, is
            // the page's; otherwise the browser zooms as ever (it cannot zoom out of a
            // page that fits, so pinching in is free).
            if (pinch.ours && e.cancelable) e.preventDefault();
            const ratio = spread(e.touches) / pinch.apart;
            if (!pinch.done && ((view.reading && ratio < 0.8) || (view.overview && ratio > 1.25))) {
                pinch.ours = true;
                pinch.done = true;
                toggleOverview();
            }
            return;
        }
        if (!drag || !view.reading || e.touches.length !== 1) return;
        if (e.cancelable) e.preventDefault(); // nothing else may scroll, nor reload the page
        const t = e.touches[0];
        const dx = t.clientX - drag.x;
        const dy = t.clientY - drag.y;
        if (!drag.moved && Math.hypot(dx, dy) < kTapSlop) return;
        drag.moved = true;
        view.x = drag.fromX - dx;
        view.y = drag.fromY - dy;
        place('');
        drag.trail.push({t: e.timeStamp, x: t.clientX, y: t.clientY});
        while (drag.trail.length > 2 && e.timeStamp - drag.trail[0].t > 100) drag.trail.shift();
    }, {passive: false});

    document.addEventListener('touchend', (e) => {
        touchEnded = performance.now();
        const ended = drag;
        drag = null;
        if (!ended || e.touches.length > 0) return;
        if (ended.moved) {
            fling(ended.trail);
            return;
        }
        const t = e.changedTouches[0];
        if (lastTap && e.timeStamp - lastTap.t < kDoubleTap &&
            Math.hypot(t.clientX - lastTap.x, t.clientY - lastTap.y) < 4 * kTapSlop) {
            lastTap = null;
            toggleOverview();
        } else {
            lastTap = {t: e.timeStamp, x: t.clientX, y: t.clientY};
        }
    });
    document.addEventListener('touchcancel', () => {
        drag = null;
        pinch = null;
    });

    // A wheel or touchpad pans the view too (with Ctrl it zooms, the browser's business).
    document.addEventListener('wheel', (e) => {
        if (!view.reading || view.zoomed || e.ctrlKey) return;
        e.preventDefault();
        const unit = e.deltaMode === 1 ? view.row : e.deltaMode === 2 ? view.height : 1;
        view.x += e.deltaX * unit;
        view.y += e.deltaY * unit;
        place('');
    }, {passive: false});
    document.addEventListener('keydown', keyboardShown);
    input.addEventListener('input', keyboardShown);
    placeCursor(1, 1);

    // The drill's first screen, as the drill shows it at its first pause: runs of cells of
    // one look, made when the page was built. The drill, started after the first frame,
    // finds it there, and its first pause counts from that frame.
    let shownAt = -1;
    const first = document.getElementById('first-screen');
    if (first) {
        const {cursor: [x, y], cells} = JSON.parse(first.textContent);
        first.remove();
        const changes = [];
        let at = 0;
        for (const [count, look] of cells) {
            for (let end = at + count; at < end; ++at) changes.push(at, look);
        }
        paint(changes, x, y);
        requestAnimationFrame(() => {
            shownAt = performance.now();
        });
    }

    // Should the drill ever stop on an error, the line below the screen says so.
    Module.onAbort = () => {
        again.textContent = 'Das Programm ist stehen geblieben. Bitte die Seite neu laden.';
        again.hidden = false;
        frame.classList.remove('starting');
        announce(false, again.textContent);
        setState('stopped');
    };

    return {
        paint, takeKey: askKey, waitKey, sleepUntil, ring, hundredthsOfDay, offerRestart,
        shownAt: () => shownAt,
    };
})();
