// Touch, wheel and clicks on `doc`. One finger drags the panned grid (and may fling it); two
// fingers pinching in show the whole screen, spreading out again the legible view; a double
// tap does either. A wheel or touchpad pans. A tap or click anywhere focuses the input (and
// so opens an on-screen keyboard), unless it ended a selection of text to copy; after the
// farewell it starts afresh. What the fingers did is told here; the panned grid moves
// through `pan` (pan.js), which decides where; `view` says which view shows (its state,
// read only) and shows the overview.
//   controls     the switches and buttons, whose clicks are their own
//   onTap()      at every click, before anything else (the sound wakes then)
//   restart()    wakes the offer to start afresh, if it waits
import {kFlingWindow} from './pan.js';

const kTapSlop = 10;     // CSS px a finger may move and still tap
const kDoubleTap = 350;  // ms between the taps of a double tap

export function createGestures({win, doc, view, pan, input, inputElement, controls, onTap, restart}) {
    const v = view.state;
    let drag = null;
    let pinch = null; // {apart: the fingers' first distance, ours: the gesture is the page's, done}
    let lastTap = null;
    let touchEnded = -Infinity;
    const spread = (touches) =>
        Math.hypot(touches[0].clientX - touches[1].clientX, touches[0].clientY - touches[1].clientY);

    doc.addEventListener('touchstart', (e) => {
        pan.halt();
        drag = null;
        pinch = null;
        if (v.zoomed) return;
        if (e.touches.length === 2) {
            pinch = {apart: spread(e.touches), ours: v.overview, done: false};
            lastTap = null;
        } else if (e.touches.length === 1) {
            const t = e.touches[0];
            drag = {x: t.clientX, y: t.clientY, fromX: pan.state.x, fromY: pan.state.y, moved: false,
                trail: [{t: e.timeStamp, x: t.clientX, y: t.clientY}]};
        }
    }, {passive: true});

    doc.addEventListener('touchmove', (e) => {
        if (pinch && e.touches.length === 2) {
            // Spreading the whole screen, or the rest of a pinch that changed the view, is
            // the page's; otherwise the browser zooms as ever (it cannot zoom out of a page
            // that fits, so pinching in is free).
            if (pinch.ours && e.cancelable) e.preventDefault();
            const ratio = spread(e.touches) / pinch.apart;
            if (!pinch.done && ((v.panned && ratio < 0.8) || (v.overview && ratio > 1.25))) {
                pinch.ours = true;
                pinch.done = true;
                view.toggleOverview();
            }
            return;
        }
        if (!drag || !v.panned || e.touches.length !== 1) return;
        if (e.cancelable) e.preventDefault(); // nothing else may scroll, nor reload the page
        const t = e.touches[0];
        const dx = t.clientX - drag.x;
        const dy = t.clientY - drag.y;
        if (!drag.moved && Math.hypot(dx, dy) < kTapSlop) return;
        drag.moved = true;
        pan.goTo(drag.fromX - dx, drag.fromY - dy);
        drag.trail.push({t: e.timeStamp, x: t.clientX, y: t.clientY});
        while (drag.trail.length > 2 && e.timeStamp - drag.trail[0].t > kFlingWindow) drag.trail.shift();
    }, {passive: false});

    doc.addEventListener('touchend', (e) => {
        touchEnded = win.performance.now();
        const ended = drag;
        drag = null;
        if (!ended || e.touches.length > 0) return;
        if (ended.moved) {
            pan.fling(ended.trail);
            return;
        }
        const t = e.changedTouches[0];
        if (lastTap && e.timeStamp - lastTap.t < kDoubleTap &&
            Math.hypot(t.clientX - lastTap.x, t.clientY - lastTap.y) < 4 * kTapSlop) {
            lastTap = null;
            view.toggleOverview();
        } else {
            lastTap = {t: e.timeStamp, x: t.clientX, y: t.clientY};
        }
    });
    doc.addEventListener('touchcancel', () => {
        drag = null;
        pinch = null;
    });

    // With Ctrl the wheel zooms: the browser's business.
    doc.addEventListener('wheel', (e) => {
        if (!v.panned || v.zoomed || e.ctrlKey) return;
        e.preventDefault();
        pan.scroll(e.deltaX, e.deltaY, e.deltaMode);
    }, {passive: false});

    // A tap focuses the input; where the input has the focus but the keyboard is down (the
    // page gave it the focus, or the learner closed the keyboard), only focusing it afresh
    // within the tap opens the keyboard.
    function focusForTap() {
        if (win.performance.now() - touchEnded > 1000) return false;
        if (doc.activeElement === inputElement && !v.keyboardUp) inputElement.blur();
        input.focus();
        view.keyboardShown();
        return true;
    }

    doc.addEventListener('click', (e) => {
        onTap();
        // (On a control or on a word of its label.)
        if (controls.some((c) => c.contains(/** @type {Node} */ (e.target)))) {
            // Clicked, typing goes on; worked by a key, the control keeps the focus.
            if (e.detail > 0) input.focus();
            return;
        }
        restart();
        const selection = win.getSelection();
        if (selection && !selection.isCollapsed) return;
        if (!focusForTap()) input.focus();
    });
}
