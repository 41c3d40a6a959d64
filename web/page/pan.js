// The panned grid: where the whole screen is not legible in the window, part of it in view
// at the legible size, moved by a CSS transform on the frame (the document never scrolls).
// This module alone moves it: the view (view.js) at key waits and pauses, the gestures
// (gestures.js) as the learner drags, flings and turns the wheel. Where the view goes is
// decided by the pure functions below; createPan() keeps where it is and puts the frame
// and the switches' line there.
//   frame      the frame, moved by a transform, gliding or flung (the classes glide, fling)
//   switches   the switches' line, kept at the foot of the view (see place())
//   moving()   whether moves may be animated (not under prefers-reduced-motion)
//   win        for a move under way: getComputedStyle, DOMMatrix
import {kColumns, kRing, kRows, nearest, settle, workCells} from './geometry.js';

// The least rows of work the view keeps above the switches' line at its foot.
const kPinRows = 6;
// Where the switches' line lies over the screen at a key wait: the columns it keeps free
// right of the cursor on the cursor's row, for what is typed there.
const kTypingRoom = 8;
// A drag let go in motion flings the view on, as far as the finger's last speed (over
// kFlingWindow ms) carries in kFlingDecay ms, unless slower than kFlingLeast px/ms.
export const kFlingWindow = 100;
const kFlingDecay = 325;
const kFlingLeast = 0.3;

// The height the switches' line takes at the view's foot, `line` CSS px high with its
// focus ring's room, in a view `height` CSS px high of rows `row` CSS px high: all of it,
// where that leaves room to work above it, else none (the line stays below the screen).
export function pinOf(height, line, row) {
    return height - line >= kPinRows * row ? line : 0;
}

// The transforms that put the view `v` at its (settled) point: {x, y, frame, switches},
// the frame's and the switches' translation (CSS px). The frame on whole device pixels
// across and whole CSS px down; the switches' line, as wide as the view (the style sheet),
// kept across it and, where it is pinned (v.bar), down at its foot, on whole device pixels,
// so that the focus ring's lines are sharp: it moves as the frame does, the other way.
// `natural` is where the line lies in the frame (its offsetTop).
export function placement(v, natural) {
    const x = settle(v.x, kColumns * v.cell, v.width);
    const y = settle(v.y, v.content, v.height);
    const frameX = Math.round((v.left - x) * v.dpr) / v.dpr;
    const frameY = Math.round(v.top - y);
    const foot = y + v.height - v.content;
    const at = frameY + natural;
    const down = v.bar && foot < 0 ? Math.round((at + foot) * v.dpr) / v.dpr - at : 0;
    return {x, y, frame: {x: frameX, y: frameY}, switches: {x: v.left - frameX, y: down}};
}

// Where the view may show the work, in `height` CSS px from its top: the cursor and as many
// rows of text above it as fit (`grid`: readings, cursorX, cursorY). First the least move
// there, then, where rows are left over, the other places a whole row apart, the work at
// the top first.
export function workPlaces(v, grid, height) {
    const columns = Math.max(1, Math.floor(v.width / v.cell));
    const lines = Math.max(1, Math.floor(height / v.row));
    const work = workCells(grid.readings, grid.cursorX, grid.cursorY, columns, lines);
    const x = settle(nearest(v.x, (work.left - 1) * v.cell, work.right * v.cell, v.width),
                     kColumns * v.cell, v.width);
    const y = nearest(v.y, (work.top - 1) * v.row, work.bottom * v.row, height);
    const places = [{x, y: settle(y, v.content, v.height)}];
    const lowest = work.bottom * v.row - height;
    for (let from = (work.top - 1) * v.row; from >= lowest; from -= v.row) {
        places.push({x, y: settle(from, v.content, v.height)});
    }
    return places;
}

// Whether the switches' line, reaching `reach` CSS px left of the view's right end, at the
// foot of a view at `at`, lies over blank cells only, clear of the cursor and of room to
// type right of it.
export function overBlanks(v, grid, at, reach) {
    const firstRow = Math.floor((at.y + v.height - v.pin) / v.row) + 1;
    const lastRow = Math.min(kRows, Math.ceil((at.y + v.height) / v.row));
    const end = at.x + v.width - kRing;
    const firstColumn = Math.max(1, Math.floor((end - reach) / v.cell) + 1);
    const lastColumn = Math.min(kColumns, Math.ceil(end / v.cell));
    for (let y = firstRow; y <= lastRow; ++y) {
        if (y === grid.cursorY && firstColumn <= grid.cursorX + kTypingRoom) return false;
        for (let x = firstColumn; x <= lastColumn; ++x) {
            if (grid.chars[(y - 1) * kColumns + x - 1] !== ' ') return false;
        }
    }
    return true;
}

// At a key wait: where the view shows the work. In the whole height, the switches' line at
// its foot, where the line lies over blank cells there; else the work above the line.
export function workPlace(v, grid, reach) {
    const whole = workPlaces(v, grid, v.height);
    if (!v.pin) return whole[0];
    return whole.find((at) => overBlanks(v, grid, at, reach)) ?? workPlaces(v, grid, v.height - v.pin)[0];
}

// How far a fling carries the view, CSS px, from the trail of the drag ({t, x, y} of the
// finger, oldest first), or null where the finger was let go at rest.
export function flingOf(trail) {
    const last = trail[trail.length - 1];
    const first = trail.find((p) => last.t - p.t <= kFlingWindow);
    const dt = last.t - first.t;
    if (dt <= 0) return null;
    const vx = (last.x - first.x) / dt;
    const vy = (last.y - first.y) / dt;
    if (Math.hypot(vx, vy) < kFlingLeast) return null;
    return {x: -vx * kFlingDecay, y: -vy * kFlingDecay};
}

export function createPan({frame, switches, moving, win}) {
    // Where the view is, and over what: the screen's point at the view's top left (x, y),
    // the part of the window it fills (left, top, width, height), the cells' and rows'
    // size, the device pixel ratio, the height of the screen with the line below it and
    // the switches (content); the height the switches' line takes at the view's foot
    // (pin), and takes there now (bar: pin, or 0 where the work needs the whole height).
    const v = {
        x: 0, y: 0, left: 0, top: 0, width: 0, height: 0, cell: 8, row: 16, dpr: 1, content: 0, pin: 0, bar: 0,
    };

    // Puts the frame where the view shows the screen from: at once, or moving there as a
    // `glide` (a short move to the work) or a `fling` (coming to rest after a drag).
    function place(motion) {
        const at = placement(v, switches.offsetTop);
        v.x = at.x;
        v.y = at.y;
        frame.classList.toggle('glide', moving() && motion === 'glide');
        frame.classList.toggle('fling', moving() && motion === 'fling');
        frame.style.transform = `translate(${at.frame.x}px, ${at.frame.y}px)`;
        switches.style.transform = `translate(${at.switches.x}px, ${at.switches.y}px)`;
    }

    function goTo(x, y, motion = '') {
        v.x = x;
        v.y = y;
        place(motion);
    }

    // How far left of the view's right end the switches reach, with their focus ring's room:
    // they keep to that end (see placement()); left of them and between them the line lets
    // the screen show.
    function switchesReach() {
        let leftmost = Infinity;
        let right = 0;
        for (const child of switches.children) {
            const control = /** @type {HTMLElement} */ (child);
            if (control.hidden) continue;
            leftmost = Math.min(leftmost, control.offsetLeft);
            right = Math.max(right, control.offsetLeft + control.offsetWidth);
        }
        return right - leftmost + kRing;
    }

    return {
        state: v,
        place,
        goTo,
        // The view over a new area, cells and content (fit, view.js).
        resize(size) {
            Object.assign(v, size);
        },
        // Pinned to nothing: the line back in its place below the screen.
        unpin() {
            switches.style.transform = '';
            v.pin = 0;
            v.bar = 0;
        },
        // Pinned where the line, `line` CSS px high with its ring's room, leaves room to work.
        pin(line) {
            v.pin = pinOf(v.height, line, v.row);
            if (!v.pin) v.bar = 0;
        },
        // Where a move under way has taken the frame so far: the view stays there.
        halt() {
            if (!frame.classList.contains('glide') && !frame.classList.contains('fling')) return;
            const at = new win.DOMMatrix(win.getComputedStyle(frame).transform);
            goTo(v.left - at.m41, v.top - at.m42);
        },
        // A drag let go: the view flung on, where it was let go in motion.
        fling(trail) {
            const by = moving() ? flingOf(trail) : null;
            if (by) goTo(v.x + by.x, v.y + by.y, 'fling');
        },
        // A wheel's or a touchpad's turn, in pixels, lines or pages (its deltaMode).
        scroll(dx, dy, mode) {
            const unit = mode === 1 ? v.row : mode === 2 ? v.height : 1;
            goTo(v.x + dx * unit, v.y + dy * unit);
        },
        // At a key wait: the work in view (see workPlace()), gliding there.
        follow(grid, motion) {
            v.bar = v.pin;
            const at = workPlace(v, grid, switchesReach());
            goTo(at.x, at.y, motion);
        },
        // At a pause: the least move that shows `span` (cells, 1-based), above the line.
        show(span) {
            goTo(nearest(v.x, (span.left - 1) * v.cell, span.right * v.cell, v.width),
                   nearest(v.y, (span.top - 1) * v.row, span.bottom * v.row, v.height - v.bar), 'glide');
        },
        // After the farewell: the line below the screen, `from` CSS px down, centred.
        showLine(from) {
            goTo((kColumns * v.cell - v.width) / 2, nearest(v.y, from, v.content, v.height), 'glide');
        },
        // A control `from` to `to` CSS px down the frame, with its ring, in view.
        showSpan(from, to) {
            goTo(v.x, nearest(v.y, from - kRing, to + kRing, v.height));
        },
    };
}
