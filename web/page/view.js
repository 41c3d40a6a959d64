// The view, its I/O: reads the window (the visual viewport, so that an on-screen keyboard
// hides none of the view), the zoom and the keyboard, asks the layout (layout.js) which view
// shows the screen, how large and where, and applies that; then moves it as the drill runs:
// at each key wait to the work (the cursor and the text the learner answers), at a pause
// to the top of what the drill wrote since. The panned grid moves through pan.js (the
// gestures move it too, gestures.js); the text view (text_view.js, the class text on the
// frame) scrolls up and down like any page, as far as it must (text_scroll.js). The overview button (or a
// pinch) shows the whole screen and back; the text switch (`textButton`) turns the text
// view on or off at any width, until the page is loaded again.
import {contentHeight, kAdvance, kColumns, kLegibleFont, kRing} from './geometry.js';
import {placeHint} from './hint.js';
import {showState} from './label.js';
import {keyboardUp, layout} from './layout.js';
import {createTextScroll} from './text_scroll.js';

export function createView({
    win, doc, frame, again, hint, switches, overviewButton, textButton, caret, input, grid, textView, pan,
    narrowColumns,
}) {
    const textScroll = createTextScroll({frame, again, switches, caret, grid, textView});
    const view = {
        small: false,    // the whole screen would not be legible in the window
        overview: false, // the learner asked for the whole screen anyway
        panned: false,   // small and not overview: part of the screen in view
        text: false,     // the text view: the screen as text that wraps
        choice: null,    // the view the learner chose with the switch (true: text), or null
        zoomed: false,   // the browser is pinch-zoomed: the learner looks closer, hands off
        keyboardUp: false,
        width: 0,        // the part of the window the view fills, CSS px
        height: 0,
    };
    let waiting = false; // the drill waits for a key
    let shownWritten = ''; // the span of new text the view last went to at a pause
    // Browser zoom since the page loaded: the device pixel ratio against its first value.
    // (A page opened zoomed fits as any other.)
    const dprAtLoad = win.devicePixelRatio || 1;
    // The font's advance per em, as most monospace fonts have it until the font the page got
    // has been measured (font.js), and the smallest type the learner works with, from the
    // browser's font size.
    let font = {advance: kAdvance, floor: kLegibleFont};

    // The font as measured: the screen fitted again should it differ.
    function setFont(measured) {
        if (measured.floor === font.floor && Math.abs(measured.advance - font.advance) <= 0.0005) return;
        font = {advance: measured.advance, floor: measured.floor};
        scheduleFit();
    }

    // On a touch screen a line says how to get the on-screen keyboard, until it has shown
    // (or keys have come some other way).
    const touch = !!(win.matchMedia && win.matchMedia('(pointer: coarse)').matches);
    let keyboardSeen = !touch;
    hint.hidden = keyboardSeen;
    const tallest = new Map(); // per viewport width, the tallest it was: no keyboard then

    // The window as the layout takes it.
    function windowNow() {
        const v = win.visualViewport;
        const pinch = v ? v.scale : 1;
        const dpr = win.devicePixelRatio || 1;
        return {
            width: v ? v.width * pinch : win.innerWidth, height: v ? v.height * pinch : win.innerHeight,
            offsetLeft: v ? v.offsetLeft : 0, offsetTop: v ? v.offsetTop : 0, pinch, dpr, zoom: dpr / dprAtLoad,
        };
    }

    // Reads the window's geometry first and only then writes styles, so that it lays the
    // page out at most once more (the switches' line is measured as sized); at the start,
    // while the frame is not sized yet and takes no part in the layout, that costs next to
    // nothing.
    function fit() {
        const w = windowNow();
        const decided = layout({
            ...w, ...font, touch, hinted: !hint.hidden, choice: view.choice, overview: view.overview, narrowColumns,
        });
        if (decided.text !== view.text) {
            view.text = decided.text;
            frame.classList.toggle('text', view.text);
            showState(textButton, view.text ? 'Bildschirm' : 'Textansicht');
            if (!view.text) {
                frame.style.width = '';
                frame.style.height = '';
                frame.style.scrollPaddingBottom = '';
                caret.style.removeProperty('--tx');
                caret.style.removeProperty('--ty');
            }
            textView.setActive(view.text);
        }
        if (decided.text) fitText(decided, w);
        else fitGrid(decided, w);
    }

    // The window's height at its width, against the tallest it has been there.
    function noteHeight(w) {
        const key = Math.round(w.width);
        tallest.set(key, Math.max(tallest.get(key) || 0, w.height));
        view.keyboardUp = keyboardUp(w.height, tallest.get(key));
    }

    function fitGrid(decided, w) {
        const {size, area} = decided;
        const wasSmall = view.small;
        view.small = decided.small;
        view.panned = decided.panned;
        overviewButton.hidden = !decided.small;
        overviewButton.setAttribute('aria-pressed', String(decided.overview));
        frame.classList.toggle('mend-seams', decided.mendSeams);
        frame.classList.toggle('panned', decided.panned);
        frame.style.setProperty('--cell', size.cell + 'px');
        frame.style.setProperty('--row', size.row + 'px');
        frame.style.setProperty('--view-width', w.width + 'px');
        frame.style.fontSize = size.font.toFixed(2) + 'px';
        frame.classList.add('sized');
        pan.resize({cell: size.cell, row: size.row, dpr: w.dpr});
        view.zoomed = decided.zoomed;
        if (view.zoomed) return; // pinch-zoomed: the learner looks closer, leave it be
        noteHeight(w);
        view.width = area.width;
        view.height = area.height;
        // (Below the switches, room for the ring that shows a switch's focus.)
        const content = (again.hidden ? contentHeight(size.row, decided.bar) : switches.offsetTop + switches.offsetHeight) +
            kRing;
        pan.resize({...area, content});
        if (decided.panned) {
            frame.style.left = '0';
            frame.style.top = '0';
            if (!wasSmall) pan.goTo((kColumns * size.cell - w.width) / 2, 0); // the title builds at the top, in the middle
            else pan.place('');
            // The switches wrap to the view's width: their line may take two; kept at the
            // view's foot at key waits, where that leaves room to work in.
            const measured = switches.offsetTop + switches.offsetHeight + kRing;
            if (again.hidden && measured > content) pan.resize({content: measured});
            pan.pin(switches.offsetHeight + 2 * kRing);
            pan.place('');
        } else {
            frame.classList.remove('glide');
            frame.style.transform = '';
            pan.unpin();
            frame.style.left = decided.at.left + 'px';
            frame.style.top = decided.at.top + 'px';
        }
        if (decided.hint) placeHint(hint, decided.hint);
    }

    // The text view fills the visible part of the window, less the line about the
    // keyboard; it scrolls within itself, the switches' line kept at its foot (the style
    // sheet).
    function fitText(decided, w) {
        view.small = false;
        view.panned = false;
        view.overview = false;
        overviewButton.hidden = true;
        overviewButton.setAttribute('aria-pressed', 'false');
        frame.classList.remove('panned', 'glide', 'fling', 'mend-seams');
        frame.style.transform = '';
        frame.style.fontSize = decided.font === null ? '' : decided.font.toFixed(2) + 'px';
        frame.style.setProperty('--narrow', decided.narrow.toFixed(2) + 'px');
        pan.unpin();
        frame.classList.add('sized');
        // (What the browser brings into view itself, the input as the learner types, it
        // brings above the switches' line.)
        frame.style.scrollPaddingBottom = switches.offsetHeight + 'px';
        view.zoomed = decided.zoomed;
        if (view.zoomed) return;
        noteHeight(w);
        const {area} = decided;
        view.width = area.width;
        view.height = area.height;
        frame.style.left = area.left + 'px';
        frame.style.top = area.top + 'px';
        frame.style.width = area.width + 'px';
        frame.style.height = area.height + 'px';
        if (decided.hint) placeHint(hint, decided.hint);
    }

    // The learner's choice of view, at any width.
    function toggleText() {
        view.choice = !view.text;
        fit();
        if (waiting) follow('');
    }
    textButton.addEventListener('click', toggleText);

    // At a key wait: the view goes back to the work, from wherever the learner took it.
    function follow(motion) {
        if (view.text) {
            if (!view.zoomed) textScroll.follow();
            return;
        }
        if (view.overview) {
            view.overview = false;
            fit();
        }
        if (!view.panned || view.zoomed) return;
        pan.follow(grid, motion);
    }

    // After the farewell, or when the drill stopped: the line below the screen, centred.
    function showLine() {
        fit();
        if (view.text && !view.zoomed) textScroll.showLine();
        if (!view.panned || view.zoomed) return;
        pan.showLine(again.offsetTop);
    }

    // At a pause: the view goes to the top of what the drill wrote since the last key wait
    // (a confirmation, a worked solution, an evaluation), as much of it as fits, once: the
    // learner may pan on from there.
    function showWritten() {
        if (view.text && !view.zoomed) {
            textScroll.showWritten();
            return;
        }
        const span = grid.written();
        if (!span || !view.panned || view.zoomed) return;
        const key = span.top + ',' + span.left;
        if (key === shownWritten) return;
        shownWritten = key;
        pan.show(span);
    }

    // The drill's state, as the bridge tells it.
    function onState(state) {
        waiting = state === 'key';
        if (waiting) {
            shownWritten = '';
            textScroll.forgetWritten();
            follow('glide');
        } else if (state === 'pause') {
            showWritten();
        } else if (state === 'restart' || state === 'stopped') {
            showLine();
        }
    }

    function toggleOverview() {
        if (!view.small || view.zoomed || view.text) return;
        view.overview = !view.overview;
        fit();
    }
    overviewButton.addEventListener('click', toggleOverview);

    // The keyboard has shown (or keys came without it): the line about it goes.
    function keyboardShown() {
        if (keyboardSeen) return;
        keyboardSeen = true;
        hint.hidden = true;
        fit();
        if (waiting) follow('');
    }

    // A switch that gets the focus (by Tab, say) comes into view, with the ring that shows
    // the focus around it: the least move that shows it. (Across, the switches keep within
    // the view by themselves; in the text view, and where the line keeps to the view's foot,
    // it is in view.)
    function showControl(control) {
        if (view.zoomed || !switches.contains(control) || control === switches) return;
        if (view.text || !view.panned || pan.state.bar) return;
        const at = control.offsetTop + (control.offsetParent === switches ? switches.offsetTop : 0);
        pan.showSpan(at, at + control.offsetHeight);
    }
    switches.addEventListener('focusin', (e) => showControl(e.target));

    // Window and visual viewport changes, at most once a frame; once more a moment later,
    // as a keyboard's animation may leave the visual viewport's offsets stale.
    let fitting = 0;
    let settling = 0;
    function refit() {
        fitting = 0;
        const before = view.width + 'x' + view.height;
        fit();
        if (view.keyboardUp && doc.activeElement === input) keyboardShown();
        if (view.width + 'x' + view.height === before) return;
        if (waiting) follow('');
        win.clearTimeout(settling);
        settling = win.setTimeout(refit, 300);
    }
    function scheduleFit() {
        if (!fitting) fitting = win.requestAnimationFrame(refit);
    }

    return {
        state: view, // read by the gestures
        fit, scheduleFit, setFont, onState, toggleOverview, toggleText, keyboardShown,
    };
}
