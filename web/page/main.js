// The browser half of the page, put together: the 80 x 25 screen in the DOM, keys from the
// keyboard, the on-screen keyboard and paste, pauses on the page's clock, the tone, the view.
// It runs ahead of the compiled drill, which calls into the global `page` (page.cpp): the
// exports below. Only this file touches document, window and Emscripten's Module; each
// module it joins owns one concern and is handed what it works with.
//
// What the page shows, for the learner and for tests alike:
//   #screen             the rows; data-cursor="x,y" (1-based cell), data-state: loading,
//                       pause, key (a key is awaited; the cursor, .cursor in it, blinks
//                       for 5 s after each key and focus, then rests), run, restart (after
//                       the farewell), stopped (the drill stopped on an error)
//   #screen [data-row="1".."25"] one row each; its text is exactly the row's 80 characters, in runs
//                       of cells of one colour pair, each run a span with classes f<N> b<N>
//                       (PC colours 0..15). For a screen reader the runs are hidden and the
//                       row is one line of text (its data-text, shown by the style), empty
//                       when the row is decoration only
//   #text               the text view (the class text on #frame): the same screen as
//                       text that wraps, one line a row (data-line), each a line of runs
//                       (.run, classes f<N> b<N>), the cursor's cell .tcursor in them;
//                       decoration (.deco) cut at the width, a block's narrow form
//                       (.narrow) as it stands. Hidden from a screen reader, which reads
//                       the rows above
//   #keys               the (invisible) input element that takes typed text; its name is
//                       the prompt it answers, its value the line being typed
//   #again              the line below the screen, shown after the farewell
//   #said               the live region: what changed on the screen, read out when the
//                       drill waits for a key or pauses for a while
//   #switches           the line of controls below that: #sound, the sound switch (without
//                       sound the bell flashes the screen's border); #contrast, the
//                       contrast switch (the class contrast on #frame); #overview, the
//                       whole screen and back, where only part of it is in view;
//                       #textview, the text view or the screen ("Textansicht",
//                       "Bildschirm"). A switch's changing word is its .state ("Ton: an",
//                       "Kontrast: aus"), as wide as the widest it takes (label.js); a
//                       switch that gets the focus comes into view (view.js)
//   #frame              its classes say which view shows (layout.js): panned, part of the
//                       grid in view (pan.js moves it); text, the text view; neither, the
//                       whole grid. sized once the view has sized it
import {createBlink} from './blink.js';
import {createBridge} from './bridge.js';
import {createContrast} from './contrast.js';
import {createField} from './field.js';
import {measureFont} from './font.js';
import {createGestures} from './gestures.js';
import {createGrid} from './grid.js';
import {createInput} from './input.js';
import {createKeys} from './keys.js';
import {kindAsked} from './kind.js';
import {createLead} from './lead.js';
import {createPan} from './pan.js';
import {createSound} from './sound.js';
import {createSpeech} from './speech.js';
import {instantiate, seenAt, unpackWasm, whenPainted} from './startup.js';
import {createTextView} from './text_view.js';
import {createView} from './view.js';
import {looksOfRuns} from './wire.js';

const doc = document;
const win = window;
const element = (id) => /** @type {HTMLElement} */ (doc.getElementById(id));
const frame = element('frame');
const screenElement = element('screen');
const cursor = /** @type {HTMLElement} */ (screenElement.querySelector('.cursor'));
const inputElement = /** @type {HTMLTextAreaElement} */ (element('keys'));
const again = element('again');
const soundSwitch = element('sound');
const textButton = element('textview');
const controls = [soundSwitch, element('contrast'), element('overview'), textButton];

// The page comes with the drill's first screen as markup, sized by the style sheet as the
// view sizes it: it shows before this script (a module, run once the page has been read)
// has done anything but ask for a frame. All else waits for that frame, so as not to hold
// back the one that shows the screen, where that has not come yet: the page's
// parts are made and the view takes over in the task after it, where sizing (which lays the
// page out) costs that frame nothing, and the drill is compiled in the background from then
// on (Emscripten's code, which follows this script, asks for it through `Module`).
const painted = whenPainted(win, doc);
/** @type {{instantiateWasm?: Function, onAbort?: () => void}} */
const drill = {};
/** @type {any} */ (win).Module = drill;
const wasm = doc.getElementById('wasm');
const compiled = wasm ? painted.then(() => unpackWasm(wasm.textContent)).then((binary) => {
    wasm.remove();
    return WebAssembly.compile(binary);
}) : null;

// What the compiled drill calls (page.cpp), there once the page's parts are made: before
// the drill is compiled.
export let paint, read, blocks, line, say, takeKey, waitKey, sleepUntil, ring, lead, hundredthsOfDay, offerRestart,
    shownAt;

// The kind of task the address asks for (?typ=2, or #typ=2), for the drill to read.
export const kindOfTask = () => kindAsked(win.location.search, win.location.hash);

// The page's parts, joined. `narrowColumns`: the width of the drill's narrow forms.
function makeParts(narrowColumns) {
    const textView = createTextView({element: element('text')});
    const grid = createGrid({
        screenElement, cursor, movers: [cursor, element('caret')], drawn: (rows) => textView.update(grid, rows),
    });
    const field = createField();
    const keys = createKeys();
    const speech = createSpeech({region: element('said')});
    const sound = createSound({
        button: soundSwitch,
        screenElement,
        makeAudio: () => {
            const Context = win.AudioContext || /** @type {any} */ (win).webkitAudioContext;
            return Context ? new Context() : null;
        },
        // A little after the frame, so that what else waits for that frame goes first; well
        // within the time browsers count a key as the learner's gesture.
        afterPaint: (then) => win.requestAnimationFrame(() => win.setTimeout(then, 50)),
    });
    const input = createInput({
        element: inputElement,
        doc,
        field,
        press: (key) => {
            speech.keyPressed();
            keys.push(key);
        },
        ownKeys: controls,
        onKeyDown: sound.wake,
    });
    const switches = element('switches');
    const reducedMotion = win.matchMedia ? win.matchMedia('(prefers-reduced-motion: reduce)') : null;
    const pan = createPan({frame, switches, moving: () => !(reducedMotion && reducedMotion.matches), win});
    const view = createView({
        win, doc, frame, again, hint: element('hint'), switches, overviewButton: element('overview'), textButton,
        caret: element('caret'), input: inputElement, grid, textView, pan, narrowColumns,
    });
    createContrast({
        button: element('contrast'),
        frame,
        preferred: !!(win.matchMedia && win.matchMedia('(prefers-contrast: more)').matches),
    });
    createGestures({
        win, doc, view, pan, input, inputElement, controls, onTap: sound.wake, restart: keys.wakeRestart,
    });
    // The font is measured (and the screen fitted to it, should it differ) in the drill's
    // first calm moment.
    const measure = () => (win.requestIdleCallback || win.setTimeout)(() => view.setFont(measureFont(win, doc, frame)));
    const now = () => performance.now();
    const bridge = createBridge({
        screenElement, again, grid, field, keys, speech, input, view, sound, now, settled: measure,
        lead: createLead({now, afterFrame: (then) => win.requestAnimationFrame(() => win.setTimeout(then))}),
    });
    ({paint, read, blocks, line, say, takeKey, waitKey, sleepUntil, ring, lead, hundredthsOfDay, offerRestart} =
        bridge);
    // Asked at each pause: the browser may tell only later that it showed the first screen
    // before the frame the page awaited.
    shownAt = () => seenAt(win, bridge.shownAt());
    return {grid, input, view, bridge};
}

// The view takes over from the style sheet (see above). The input has the focus from the
// first screen on (a script of the page's own, as the page is read), so that a screen reader
// starts in it as the page loads; should a browser have refused it then, it gets it here.
// The drill's first screen, as the drill shows it at its first pause, made when the page
// was built: runs of cells of one look, for the grid to keep (its rows show them already),
// and the width of the drill's narrow forms.
const first = doc.getElementById('first-screen');
const parts = painted.then(() => {
    const firstScreen = JSON.parse(first.textContent);
    first.remove();
    const made = makeParts(firstScreen.narrowColumns);
    const {grid, input, view} = made;
    view.fit();
    win.addEventListener('resize', view.scheduleFit);
    if (win.visualViewport) {
        win.visualViewport.addEventListener('resize', view.scheduleFit);
        win.visualViewport.addEventListener('scroll', view.scheduleFit);
    }
    doc.addEventListener('keydown', view.keyboardShown);
    inputElement.addEventListener('input', view.keyboardShown);

    // The cursor blinks afresh at each key and each focus.
    const blink = createBlink({element: screenElement, afterFrame: (then) => win.requestAnimationFrame(then)});
    doc.addEventListener('keydown', blink);
    for (const type of ['input', 'focus']) inputElement.addEventListener(type, blink);

    // The drill starts as soon as the learner has seen its first screen (and it is
    // compiled); its clock counts from then: its first pause, its working time.
    const {cursor: [x, y], cells, reading, spoken} = firstScreen;
    grid.setReading(reading, Uint32Array.from(spoken));
    grid.paint(looksOfRuns(cells).flatMap((look, at) => [at, look]), x, y, true);
    input.focus();
    return made;
});
if (compiled) {
    drill.instantiateWasm = (imports, receive) => {
        Promise.all([compiled, painted, parts])
            .then(([module, at, {bridge}]) => {
                bridge.shown(at);
                // In a task of its own, after what else waited for the paint.
                return new Promise((resolve) => win.setTimeout(resolve)).then(() => instantiate(module, imports));
            })
            .then(receive, () => drill.onAbort());
        return {};
    };
}
drill.onAbort = () => {
    parts.then(({bridge}) => bridge.stopped());
};
