// The cursor's blink is the style sheet's (grid.css): while the drill waits for a key, for
// 5 s, then the cursor rests, solid. A new key wait starts it by itself; restart() starts
// it afresh at a key or a focus by switching the class `again` on `element` (the screen),
// which gives the blink its twin's name: a new animation. At most once a frame (until
// `afterFrame` calls back): switched there and back before the style is next worked out, the
// name would be the same and the blink would run on from its old start.
export function createBlink({element, afterFrame}) {
    let switched = false;
    return function restart() {
        if (switched) return;
        switched = true;
        element.classList.toggle('again');
        afterFrame(() => {
            switched = false;
        });
    };
}
