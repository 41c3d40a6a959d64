// The browser half of the page: the 80 x 25 screen in the DOM, keys from the keyboard,
// the on-screen keyboard and paste, pauses on the page's clock, the tone.
// It runs ahead of the compiled drill, which calls into `page` (see page.cpp).
//
// What the page shows, for the learner and for tests alike:
//   #screen             the rows; data-cursor="x,y" (1-based cell), data-state: loading,
//                       pause, key (a key is awaited; the cursor, .cursor in it, blinks),
//                       run, restart (after the farewell), stopped (the drill stopped on
//                       an error)
//   [data-row="1".."25"] one row each; its text is exactly the row's 80 characters, each
//                       character in a span with classes f<N> b<N> (PC colours 0..15)
//   #keys               the (invisible) input element that takes typed text
//   #again              the line below the screen, shown after the farewell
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

    // The grid: 25 rows of 80 cells, each a span with its text and background colour.
    // Built once the compiled drill is on its way (see the end), so that the two overlap.
    const cells = [];
    const texts = [];
    const foregrounds = new Uint8Array(kColumns * kRows).fill(7);
    function buildGrid() {
        if (cells.length > 0) return;
        // As markup: the browser's parser makes the 2000 elements faster than script could.
        const row = '<span class="f7 b0"> </span>'.repeat(kColumns);
        let markup = '';
        for (let y = 1; y <= kRows; ++y) markup += `<div class="row" data-row="${y}">${row}</div>`;
        screen.insertAdjacentHTML('beforeend', markup);
        for (const cell of screen.querySelectorAll('.row > span')) {
            cells.push(cell);
            texts.push(cell.firstChild);
        }
    }

    function setState(state) {
        screen.dataset.state = state;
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
    function paint(changes, x, y) {
        buildGrid();
        for (let i = 0; i < changes.length; i += 2) {
            const at = changes[i];
            const look = changes[i + 1];
            const fg = (look >>> 21) & 15;
            texts[at].data = String.fromCodePoint(look & 0x1fffff);
            cells[at].className = 'f' + fg + ' b' + ((look >>> 25) & 15);
            foregrounds[at] = fg;
        }
        if (x !== cursorX || y !== cursorY) placeCursor(x, y);
        cursor.className = 'cursor f' + foregrounds[(y - 1) * kColumns + x - 1];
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

    function waitKey() {
        setState('key');
        return new Promise((resolve) => {
            keyWaiter = resolve;
        });
    }

    async function sleepUntil(deadline) {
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

    function ring() {
        if (!audio || audio.state === 'suspended' || audio.state === 'closed') return;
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
            // no sound then; the drill goes on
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
            // input listens again.
            focusInput();
            if ([...e.key].length === 1) {
                e.preventDefault();
                type(e.key);
            }
        }
    });
    document.addEventListener('keyup', () => {
        keyDown = '';
    });

    // Text arrives through the input element, from typing, the on-screen keyboard,
    // paste and composition alike; what it takes is removed at once, so nothing counts twice.
    let composing = false;
    function takeInput() {
        const text = input.value;
        if (text === '') return;
        input.value = '';
        type(text);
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
            input.value = ''; // an edit that could not be stopped: it brings no text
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
    document.addEventListener('click', () => {
        wakeAudio();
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
    const advancePerEm = probe.getBoundingClientRect().width / (kColumns * 100) || 0.6;
    probe.remove();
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
        setState('stopped');
    };

    return {paint, takeKey, waitKey, sleepUntil, ring, hundredthsOfDay, offerRestart};
})();
