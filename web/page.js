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
    // The compiled drill is in the page as a data: URL in base64, in a script element that
    // is never run: taken from there it needs no request. Its compilation starts at once and
    // runs while the rest of the page is set up.
    const wasm = document.getElementById('wasm');
    if (wasm) {
        const base64 = wasm.textContent.slice(wasm.textContent.indexOf(',') + 1).trim();
        let binary;
        if (Uint8Array.fromBase64) {
            binary = Uint8Array.fromBase64(base64);
        } else {
            const bytes = atob(base64);
            binary = new Uint8Array(bytes.length);
            for (let i = 0; i < bytes.length; ++i) binary[i] = bytes.charCodeAt(i);
        }
        wasm.remove();
        const compiled = WebAssembly.compile(binary);
        Module.instantiateWasm = (imports, receive) => {
            compiled.then((module) => WebAssembly.instantiate(module, imports))
                .then((instance) => receive(instance), () => Module.onAbort());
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
    // Built once the compiled drill is on its way (see the end), so that the two overlap.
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
    }

    // Code page 850 at the edge: the upper half comes from the drill itself.
    const toCp850 = new Map();
    function cp850(code) {
        if (code >= 0x20 && code < 0x7f) return code;
        return toCp850.get(code) || 0;
    }

    function begin(upperHalf) {
        upperHalf.forEach((code, i) => toCp850.set(code, 0x80 + i));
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

    // changes: pairs of a cell index and its look (code point, text colour << 16,
    // background << 20).
    function paint(changes, x, y) {
        buildGrid();
        for (let i = 0; i < changes.length; i += 2) {
            const at = changes[i];
            const look = changes[i + 1];
            const row = (at / kColumns) | 0;
            chars[at] = String.fromCharCode(look & 0xffff);
            foregrounds[at] = (look >> 16) & 15;
            const bg = (look >> 20) & 15;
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
    // -(PC key code). The drill takes them as CP850 byte | key code << 8.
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
        while (queue.length > 0) {
            const key = queue.shift();
            if (key < 0) return -key << 8;
            if (key === 8 || key === 13 || key === 27) return key; // Backspace, Enter, Escape
            const byte = cp850(key);
            if (byte !== 0) return byte; // a character CP850 lacks is ignored
        }
        return -1;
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
        if (e.ctrlKey || e.altKey || e.metaKey) return;  // the browser's own shortcuts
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
        focusInput();
    });

    // The screen fills the visible part of the window: the visual viewport, so that an
    // on-screen keyboard does not hide any of it. Rows are whole CSS pixels high, so every
    // row's text sits alike in its row; cells are whole device pixels wide.
    const probe = document.createElement('span');
    probe.textContent = '0'.repeat(kColumns);
    frame.style.fontSize = '100px';
    frame.appendChild(probe);
    probe.className = 'probe';
    const advancePerEm = probe.getBoundingClientRect().width / (kColumns * 100) || 0.6;
    probe.remove();
    // A run's characters one cell apart: the font's advance at this size, measured, and
    // the rest of the cell as spacing between letters.
    function spaceLetters(cellWidth) {
        frame.appendChild(probe);
        const advance = probe.getBoundingClientRect().width / kColumns;
        probe.remove();
        frame.style.setProperty('--gap', (advance > 0 ? cellWidth - advance : 0) + 'px');
    }
    function fit() {
        const view = window.visualViewport;
        const zoom = view ? view.scale : 1;
        const width = view ? view.width * zoom : window.innerWidth;
        const height = view ? view.height * zoom : window.innerHeight;
        const dpr = window.devicePixelRatio || 1;
        const rowHeight = Math.max(
            2, Math.floor(Math.min((width / kColumns) * kCellShape, height / kHeightInRows)));
        const cellWidth =
            Math.max(1, Math.floor(Math.min(width / kColumns, rowHeight * kWidestCell) * dpr)) /
            dpr;
        const fontSize = Math.min(cellWidth / advancePerEm, rowHeight / 1.15);
        // The browser lays out in 64ths of a CSS pixel (or of a device pixel): whole device
        // pixels are exact in it only at some ratios.
        frame.classList.toggle('mend-seams', !Number.isInteger(64 / dpr));
        frame.style.setProperty('--cell', cellWidth + 'px');
        frame.style.setProperty('--row', rowHeight + 'px');
        frame.style.fontSize = fontSize.toFixed(2) + 'px';
        spaceLetters(cellWidth);
        if (zoom > 1.001) return; // pinch-zoomed: the learner looks closer, leave it be
        const left = (view ? view.offsetLeft : 0) + (width - kColumns * cellWidth) / 2;
        const top = (view ? view.offsetTop : 0) + (height - kHeightInRows * rowHeight) / 2;
        frame.style.left = Math.round(Math.max(0, left) * dpr) / dpr + 'px';
        frame.style.top = Math.round(Math.max(0, top)) + 'px';
    }
    fit();
    window.addEventListener('resize', fit);
    if (window.visualViewport) {
        window.visualViewport.addEventListener('resize', fit);
        window.visualViewport.addEventListener('scroll', fit);
    }
    placeCursor(1, 1);
    focusInput();
    queueMicrotask(buildGrid); // after this script has set the drill's loading going

    // Should the drill ever stop on an error, the line below the screen says so.
    Module.onAbort = () => {
        again.textContent = 'Das Programm ist stehen geblieben. Bitte die Seite neu laden.';
        again.hidden = false;
        announce(false, again.textContent);
        setState('stopped');
    };

    return {begin, paint, takeKey: askKey, waitKey, sleepUntil, ring, hundredthsOfDay, offerRestart};
})();
