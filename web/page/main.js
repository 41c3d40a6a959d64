// The browser half of the page, put together: the 80 x 25 screen in the DOM, keys from the
// keyboard, the on-screen keyboard and paste, pauses on the page's clock, the tone, the view.
// It runs ahead of the compiled drill, which calls into the global `page` (page.cpp): the
// exports below. Only this file touches document, window and Emscripten's Module; each
// module it joins owns one concern and is handed what it works with.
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
import {createBridge} from './bridge.js';
import {createField} from './field.js';
import {createGestures} from './gestures.js';
import {createGrid} from './grid.js';
import {createInput} from './input.js';
import {createKeys} from './keys.js';
import {createSound} from './sound.js';
import {createSpeech} from './speech.js';
import {decodeWasm, compileDrill} from './startup.js';
import {createView} from './view.js';

const doc = document;
const win = window;
const element = (id) => /** @type {HTMLElement} */ (doc.getElementById(id));
const frame = element('frame');
const screen = element('screen');
const cursor = /** @type {HTMLElement} */ (screen.querySelector('.cursor'));
const inputElement = /** @type {HTMLTextAreaElement} */ (element('keys'));
const again = element('again');
const soundSwitch = element('sound');

// The page shows the drill's first screen at once (made when the page was built), and the
// drill starts at the next frame after it, so that the first frame need not wait for its
// compilation, nor anything else for the drill. A hidden page makes no frames: there it
// starts at once.
function afterFirstFrame(then) {
    if (doc.visibilityState === 'hidden') win.setTimeout(then);
    else win.requestAnimationFrame(() => win.requestAnimationFrame(then));
}

// Emscripten's settings for the compiled drill, whose script follows this one: it is
// compiled after the first frame and then started.
const drill = /** @type {any} */ (win).Module = {};
const wasm = doc.getElementById('wasm');
if (wasm) {
    drill.instantiateWasm = (imports, receive) => {
        afterFirstFrame(() => {
            const binary = decodeWasm(wasm.textContent);
            wasm.remove();
            compileDrill(binary, imports).then(receive, () => drill.onAbort());
        });
        return {};
    };
}

const grid = createGrid({screen, cursor, movers: [cursor, element('caret')]});
const field = createField(grid);
const keys = createKeys();
const speech = createSpeech({region: element('said'), grid, field});
const sound = createSound({
    button: soundSwitch,
    screen,
    makeAudio: () => {
        const Context = win.AudioContext || /** @type {any} */ (win).webkitAudioContext;
        return Context ? new Context() : null;
    },
    mayStart: () => !(navigator.userActivation && !navigator.userActivation.isActive),
});
const input = createInput({
    element: inputElement,
    doc,
    field,
    press: (key) => {
        speech.keyPressed();
        keys.push(key);
    },
    ownKeys: [soundSwitch],
    onKeyDown: sound.wake,
});
const view = createView({
    win, doc, frame, again, hint: element('hint'), soundSwitch, input: inputElement, grid,
});
createGestures({
    win, doc, view, input, inputElement, soundSwitch, onTap: sound.wake, restart: keys.wakeRestart,
});
const bridge = createBridge({
    screen, again, grid, field, keys, speech, input, view, sound, now: () => performance.now(),
});

view.fit();
win.addEventListener('resize', view.scheduleFit);
if (win.visualViewport) {
    win.visualViewport.addEventListener('resize', view.scheduleFit);
    win.visualViewport.addEventListener('scroll', view.scheduleFit);
}
doc.addEventListener('keydown', view.keyboardShown);
inputElement.addEventListener('input', view.keyboardShown);

// The drill's first screen, as the drill shows it at its first pause: runs of cells of one
// look, made when the page was built. The drill, started after the first frame, finds it
// there, and its first pause counts from that frame. The rest of the page, and focusing
// (which lays the page out and restyles it), wait until it is seen.
const first = doc.getElementById('first-screen');
if (first) {
    const {cursor: [x, y], cells} = JSON.parse(first.textContent);
    first.remove();
    const changes = [];
    let at = 0;
    for (const run of cells) { // (no destructuring here: Emscripten's optimizer cannot read it)
        for (const end = at + run[0]; at < end; ++at) changes.push(at, run[1]);
    }
    grid.paint(changes, x, y);
    win.requestAnimationFrame(() => bridge.shown(performance.now()));
}
afterFirstFrame(() => {
    frame.classList.remove('starting');
    input.focus();
    (win.requestIdleCallback || win.setTimeout)(view.measureFont);
});

drill.onAbort = () => {
    frame.classList.remove('starting');
    bridge.stopped();
};

export const {paint, takeKey, waitKey, sleepUntil, ring, hundredthsOfDay, offerRestart, shownAt} =
    bridge;
