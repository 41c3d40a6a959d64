// The view: how large the screen shows, and which part of it.
//
// Where the whole screen is legible in the visible part of the window (the visual viewport,
// so that an on-screen keyboard hides none of it), it fills that part. Where it would be
// smaller than legible type (a phone), or the learner has zoomed the page in since it
// loaded (so that the text grows as zooming promises), only part of the screen is in view
// ("reading"): at each key wait that part moves the least it must to show the cursor and the
// text the learner answers, and at a pause to show the top of what the drill wrote since; a
// drag or the wheel pans it (see gestures.js); the overview button (or a pinch) shows the
// whole screen and back. The frame moves by a transform, so the document never scrolls.
//
// Where 80 legible cells do not fit across the window at all (an upright phone, a zoom of
// 300 %), the screen shows as text that wraps instead (the reading view, reading.js, the
// class text on the frame), which scrolls up and down like any page: at a key wait as far
// as it must to show the cursor's line, at a pause to the top of what is new. The text
// switch (`textButton`) turns it on or off at any width, until the page is loaded again.
import {
    contentHeight, kColumns, kLegibleFont, kRows, legibleSize, nearest, readsAsText, screenSize,
    settle, wholeSize, workCells,
} from './geometry.js';
import {blockAt} from './grid.js';
import {placeHint} from './hint.js';
import {showState} from './label.js';

// A switch's focus ring and its gap, CSS px, as the style sheet draws them (and a little more).
const kRing = 4;
// The reading view's padding across, CSS px, and the narrowest a block's form may be laid
// out, in characters with its own padding (see reading.js and the style sheet).
const kTextPadding = 8 + 2;
const kNarrowColumns = 28 + 1;
// Where the switches' line lies over the screen at a key wait: the columns it keeps free
// right of the cursor on the cursor's row, for what is typed there.
const kTypingRoom = 8;

export function createView({
    win, doc, frame, again, hint, switches, overviewButton, textButton, caret, input, grid, reading,
}) {
    const reducedMotion = win.matchMedia ? win.matchMedia('(prefers-reduced-motion: reduce)') : null;
    const moving = () => !(reducedMotion && reducedMotion.matches);

    const view = {
        small: false,    // the whole screen would not be legible in the window
        overview: false, // the learner asked for the whole screen anyway
        reading: false,  // small and not overview: part of the screen in view
        text: false,     // the reading view: the screen as text that wraps
        choice: null,    // the view the learner chose with the switch (true: text), or null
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
        pin: 0,          // the height the switches' line would take at the view's foot (reading)
        bar: 0,          // the height it takes there now: pin, or 0 where the work needs it all
    };
    let waiting = false; // the drill waits for a key
    let shownWritten = ''; // the span of new text the view last went to at a pause
    // Browser zoom since the page loaded: the device pixel ratio against its first value.
    // (A page opened zoomed fits as any other.)
    const dprAtLoad = win.devicePixelRatio || 1;
    // The smallest type the learner works with, from the browser's font size.
    let legibleFont = kLegibleFont;

    // The font's advance per em: 0.6 in most monospace fonts, and so taken at first, until
    // the font the page got has been measured (see font.js).
    let advancePerEm = 0.6;

    // The font as measured, and the legible floor from the browser's font size: the screen
    // fitted again should either differ.
    function setFont({advance, floor}) {
        if (floor === legibleFont && Math.abs(advance - advancePerEm) <= 0.0005) return;
        legibleFont = floor;
        advancePerEm = advance;
        scheduleFit();
    }

    // On a touch screen a line says how to get the on-screen keyboard, until it has shown
    // (or keys have come some other way).
    const touchScreen = !!(win.matchMedia && win.matchMedia('(pointer: coarse)').matches);
    const bar = touchScreen ? 44 : 24; // the switches' least height, as the style sheet has it
    let keyboardSeen = !touchScreen;
    hint.hidden = keyboardSeen;
    const tallest = new Map(); // per viewport width, the tallest it was: no keyboard then

    // Reads the window's geometry first and only then writes styles, so that it lays the
    // page out at most once; at the start, while the frame is not sized yet and takes no
    // part in the layout, that costs next to nothing.
    function fit() {
        const v = win.visualViewport;
        const pinch = v ? v.scale : 1;
        const width = v ? v.width * pinch : win.innerWidth;
        const height = v ? v.height * pinch : win.innerHeight;
        const offsetLeft = v ? v.offsetLeft : 0;
        const offsetTop = v ? v.offsetTop : 0;
        const dpr = win.devicePixelRatio || 1;
        const zoom = dpr / dprAtLoad;
        // Zoomed in since the page loaded, the text keeps the size it had then, in CSS px,
        // so that it grows as zooming promises; where 80 cells of it do not fit across, the
        // reading view takes over, at that size.
        const asked = zoom > 1.001 ? wholeSize(width * zoom, height * zoom, dpr, advancePerEm, bar).font : 0;
        const text = view.choice ??
            readsAsText({width, dpr, advance: advancePerEm, floor: Math.max(legibleFont, asked)});
        if (text !== view.text) {
            view.text = text;
            frame.classList.toggle('text', text);
            showState(textButton, text ? 'Bildschirm' : 'Textansicht');
            if (!text) {
                frame.style.width = '';
                frame.style.height = '';
                frame.style.scrollPaddingBottom = '';
                caret.style.removeProperty('--tx');
                caret.style.removeProperty('--ty');
            }
            reading.setActive(text);
        }
        if (text) {
            fitText(width, height, offsetLeft, offsetTop, dpr, pinch, asked);
            return;
        }
        let size = screenSize(width, height, dpr, zoom, advancePerEm, legibleFont, bar);
        const wasSmall = view.small;
        view.small = !size.fits;
        view.reading = view.small && !view.overview;
        const portrait = width < height;
        // On a small screen the line about the keyboard takes a strip below the view.
        const legible = legibleSize(dpr, advancePerEm, legibleFont);
        const hinted = !hint.hidden && view.small;
        const strip = hinted ? Math.ceil((portrait ? 2.5 : 1.5) * legible.row) : 0;
        if (view.overview && view.small) size = {...wholeSize(width, height - strip, dpr, advancePerEm, bar), fits: true};
        overviewButton.hidden = !view.small;
        overviewButton.setAttribute('aria-pressed', String(view.overview && view.small));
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
        view.zoomed = pinch > 1.001;
        if (view.zoomed) return; // pinch-zoomed: the learner looks closer, leave it be
        const key = Math.round(width);
        tallest.set(key, Math.max(tallest.get(key) || 0, height));
        view.keyboardUp = height < 0.8 * tallest.get(key);
        view.left = offsetLeft;
        view.top = offsetTop;
        view.width = width;
        view.height = height - strip;
        // (Below the switches, room for the ring that shows a switch's focus.)
        view.content = (again.hidden ? contentHeight(size.row, bar) : switches.offsetTop + switches.offsetHeight) + kRing;
        let left = 0;
        let topEdge = 0;
        if (view.reading) {
            frame.style.left = '0';
            frame.style.top = '0';
            if (!wasSmall) { // the title builds at the top, in the middle
                view.x = (kColumns * size.cell - width) / 2;
                view.y = 0;
            }
            place('');
            // The switches wrap to the view's width: their line may take two.
            const measured = switches.offsetTop + switches.offsetHeight + kRing;
            if (again.hidden && measured > view.content) {
                view.content = measured;
            }
            // The switches' line at the view's foot, at hand at key waits, where that leaves
            // room to work in; the view follows the work above it (see follow()).
            const line = switches.offsetHeight + 2 * kRing;
            view.pin = view.height - line >= 6 * size.row ? line : 0;
            if (!view.pin) view.bar = 0;
            place('');
        } else {
            left = view.left + (width - kColumns * size.cell) / 2;
            topEdge = view.top + (view.height - contentHeight(size.row, bar)) / 2;
            left = Math.round(Math.max(0, left) * dpr) / dpr;
            topEdge = Math.round(Math.max(0, topEdge));
            frame.classList.remove('glide');
            frame.style.transform = '';
            unpinSwitches();
            frame.style.left = left + 'px';
            frame.style.top = topEdge + 'px';
        }
        if (hint.hidden) return;
        if (hinted) {
            placeHint(hint, {left: view.left, top: view.top + view.height, width, height: strip}, legible,
                      {strip: true, portrait});
        } else {
            placeHint(hint, {left, top: topEdge + (kRows + 0.25) * size.row, width: kColumns * size.cell,
                height: size.row}, size, {strip: false, portrait});
        }
    }

    // The switch line back in its place below the screen, pinned to nothing.
    function unpinSwitches() {
        switches.style.transform = '';
        view.pin = 0;
        view.bar = 0;
    }

    // The reading view fills the visible part of the window, less the line about the
    // keyboard; it scrolls within itself, the switches' line kept at its foot (the style
    // sheet). Its type is the browser's, or larger, the size a zoom asks for (`asked`, CSS
    // px); a block's narrow form as large as still fits across.
    function fitText(width, height, offsetLeft, offsetTop, dpr, pinch, asked) {
        view.small = false;
        view.reading = false;
        view.overview = false;
        overviewButton.hidden = true;
        overviewButton.setAttribute('aria-pressed', 'false');
        frame.classList.remove('reading', 'glide', 'fling', 'mend-seams');
        frame.style.transform = '';
        const rem = (legibleFont / kLegibleFont) * 16;
        const font = Math.max(rem, asked);
        const widest = (width - kTextPadding) / (kNarrowColumns * advancePerEm);
        frame.style.fontSize = asked > rem ? font.toFixed(2) + 'px' : '';
        frame.style.setProperty('--narrow', Math.max(rem, Math.min(font, widest)).toFixed(2) + 'px');
        unpinSwitches();
        frame.classList.add('sized');
        // (What the browser brings into view itself, the input as the learner types, it
        // brings above the switches' line.)
        frame.style.scrollPaddingBottom = switches.offsetHeight + 'px';
        view.dpr = dpr;
        view.zoomed = pinch > 1.001;
        if (view.zoomed) return;
        const key = Math.round(width);
        tallest.set(key, Math.max(tallest.get(key) || 0, height));
        view.keyboardUp = height < 0.8 * tallest.get(key);
        const legible = legibleSize(dpr, advancePerEm, legibleFont);
        const strip = hint.hidden ? 0 : Math.ceil(1.5 * legible.row);
        view.left = offsetLeft;
        view.top = offsetTop;
        view.width = width;
        view.height = height - strip;
        frame.style.left = offsetLeft + 'px';
        frame.style.top = offsetTop + 'px';
        frame.style.width = width + 'px';
        frame.style.height = view.height + 'px';
        if (strip) {
            placeHint(hint, {left: view.left, top: view.top + view.height, width, height: strip}, legible,
                      {strip: true, portrait: false});
        }
    }

    // The reading view scrolled the least it must to show `from` to `to` (CSS px in it); a
    // span higher than the view shows from its start, or, `fromEnd`, to its end.
    function scrollText(from, to, fromEnd) {
        const size = frame.clientHeight - switches.offsetHeight;
        const start = fromEnd && to - from > size ? to - size : from;
        frame.scrollTop = nearest(frame.scrollTop, start, to, size);
    }

    // At a key wait in the reading view: the cursor's line in view, down to the cursor, and
    // the input on the cursor (so that the browser, bringing what is typed into view, finds
    // it there).
    function followText() {
        const cell = reading.cursor();
        if (!cell) return;
        caret.style.setProperty('--tx', cell.offsetLeft + 'px');
        caret.style.setProperty('--ty', cell.offsetTop + 'px');
        const line = reading.line(grid.cursorY - 1);
        // The whole line where it fits (its line box is higher than the cursor's cell).
        const end = line.offsetTop + line.offsetHeight;
        const fits = line.offsetHeight <= frame.clientHeight - switches.offsetHeight;
        scrollText(line.offsetTop, fits ? end : cell.offsetTop + cell.offsetHeight, true);
    }

    // At a pause in the reading view: the top of what the drill wrote since, once (and once
    // more should its first rows become a block's: they show as the block's first line).
    function showWrittenText() {
        const span = grid.written();
        if (!span) return;
        const block = blockAt(grid.blocks, span.top);
        const first = block ? block.first : span.top;
        const key = first + ',' + span.left + ',' + (block ? 'block' : '');
        if (key === shownWritten) return;
        shownWritten = key;
        const last = reading.line(span.bottom - 1);
        scrollText(reading.line(first - 1).offsetTop, last.offsetTop + last.offsetHeight, false);
    }

    // The learner's choice of view, at any width.
    function toggleText() {
        view.choice = !view.text;
        fit();
        if (waiting) follow('');
    }
    textButton.addEventListener('click', toggleText);

    // Puts the frame where the view shows the screen from (x, y): at once, or moving there
    // as a `glide` (a short move to the work) or a `fling` (coming to rest after a drag).
    function place(motion) {
        view.x = settle(view.x, kColumns * view.cell, view.width);
        view.y = settle(view.y, view.content, view.height);
        const x = Math.round((view.left - view.x) * view.dpr) / view.dpr;
        const y = Math.round(view.top - view.y);
        frame.classList.toggle('glide', moving() && motion === 'glide');
        frame.classList.toggle('fling', moving() && motion === 'fling');
        frame.style.transform = `translate(${x}px, ${y}px)`;
        // The switches' line is as wide as the view and kept across it (the style sheet),
        // and down, at its foot (see fit()), on whole device pixels, so that the focus
        // ring's lines are sharp. It moves as the frame does, the other way: it stays put.
        const foot = view.y + view.height - view.content;
        const natural = y + switches.offsetTop;
        const down = view.bar && foot < 0 ? Math.round((natural + foot) * view.dpr) / view.dpr - natural : 0;
        switches.style.transform = `translate(${view.left - x}px, ${down}px)`;
    }

    // Where a move under way has taken the frame so far: the view stays there.
    function halt() {
        if (!frame.classList.contains('glide') && !frame.classList.contains('fling')) return;
        const at = new win.DOMMatrix(win.getComputedStyle(frame).transform);
        view.x = view.left - at.m41;
        view.y = view.top - at.m42;
        place('');
    }

    // At a key wait: the view goes back to the work, from wherever the learner took it.
    function follow(motion) {
        if (view.text) {
            if (!view.zoomed) followText();
            return;
        }
        if (view.overview) {
            view.overview = false;
            fit();
        }
        if (!view.reading || view.zoomed) return;
        // The work in the whole height, the switches' line at its foot where it lies over
        // blank cells there; else the work above the line.
        view.bar = view.pin;
        const whole = workView(view.height);
        const reach = switchesReach();
        const at = !view.pin ? whole[0]
            : whole.find((spot) => overBlanks(spot, reach)) ?? workView(view.height - view.pin)[0];
        view.x = at.x;
        view.y = at.y;
        place(motion);
    }

    // Where the view may show the work, in `height` CSS px from its top: the cursor and as
    // many rows of text above it as fit. First the least move there, then, where rows are
    // left over, the other places a whole row apart, the work at the top first.
    function workView(height) {
        const columns = Math.max(1, Math.floor(view.width / view.cell));
        const lines = Math.max(1, Math.floor(height / view.row));
        const work = workCells(grid.chars, grid.cursorX, grid.cursorY, columns, lines);
        const x = settle(nearest(view.x, (work.left - 1) * view.cell, work.right * view.cell, view.width),
                         kColumns * view.cell, view.width);
        const y = nearest(view.y, (work.top - 1) * view.row, work.bottom * view.row, height);
        const places = [{x, y: settle(y, view.content, view.height)}];
        const lowest = work.bottom * view.row - height;
        for (let from = (work.top - 1) * view.row; from >= lowest; from -= view.row) {
            places.push({x, y: settle(from, view.content, view.height)});
        }
        return places;
    }

    // How far left of the view's right end the switches reach, with their focus ring's room:
    // they keep to that end (see place()); left of them and between them the line lets the
    // screen show.
    function switchesReach() {
        let left = Infinity;
        let right = 0;
        for (const child of switches.children) {
            const control = /** @type {HTMLElement} */ (child);
            if (control.hidden) continue;
            left = Math.min(left, control.offsetLeft);
            right = Math.max(right, control.offsetLeft + control.offsetWidth);
        }
        return right - left + kRing;
    }

    // Whether the switches' line, reaching `reach` CSS px, at the foot of a view at `at`,
    // lies over blank cells only, clear of the cursor and of room to type right of it.
    function overBlanks(at, reach) {
        const firstRow = Math.floor((at.y + view.height - view.pin) / view.row) + 1;
        const lastRow = Math.min(kRows, Math.ceil((at.y + view.height) / view.row));
        const end = at.x + view.width - kRing;
        const firstColumn = Math.max(1, Math.floor((end - reach) / view.cell) + 1);
        const lastColumn = Math.min(kColumns, Math.ceil(end / view.cell));
        for (let y = firstRow; y <= lastRow; ++y) {
            if (y === grid.cursorY && firstColumn <= grid.cursorX + kTypingRoom) return false;
            for (let x = firstColumn; x <= lastColumn; ++x) {
                if (grid.chars[(y - 1) * kColumns + x - 1] !== ' ') return false;
            }
        }
        return true;
    }

    // After the farewell, or when the drill stopped: the line below the screen, centred.
    function showLine() {
        fit();
        if (view.text && !view.zoomed) scrollText(again.offsetTop, switches.offsetTop + switches.offsetHeight, false);
        if (!view.reading || view.zoomed) return;
        view.x = (kColumns * view.cell - view.width) / 2;
        view.y = nearest(view.y, again.offsetTop, view.content, view.height);
        place('glide');
    }

    // At a pause: the view goes to the top of what the drill wrote since the last key wait
    // (a confirmation, a worked solution, an evaluation), as much of it as fits, once: the
    // learner may pan on from there.
    function showWritten() {
        if (view.text && !view.zoomed) {
            showWrittenText();
            return;
        }
        const span = grid.written();
        if (!span || !view.reading || view.zoomed) return;
        const key = span.top + ',' + span.left;
        if (key === shownWritten) return;
        shownWritten = key;
        view.x = nearest(view.x, (span.left - 1) * view.cell, span.right * view.cell, view.width);
        view.y = nearest(view.y, (span.top - 1) * view.row, span.bottom * view.row, view.height - view.bar);
        place('glide');
    }

    // The drill's state, as the bridge tells it.
    function onState(state) {
        waiting = state === 'key';
        if (waiting) {
            shownWritten = '';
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
    // the view by themselves, see place().)
    function showControl(control) {
        if (view.zoomed || !switches.contains(control) || control === switches) return;
        // (In the reading view, and where it keeps to the view's foot, the line is in view.)
        if (view.text || !view.reading || view.bar) return;
        const at = control.offsetTop + (control.offsetParent === switches ? switches.offsetTop : 0);
        const from = at - kRing;
        const to = at + control.offsetHeight + kRing;
        view.y = nearest(view.y, from, to, view.height);
        place('');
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
        state: view, // read by the gestures, which move it through place()
        fit, scheduleFit, setFont, place, halt, onState, toggleOverview, toggleText, keyboardShown,
        moving,
    };
}
