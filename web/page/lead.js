// How long what the drill draws takes to reach the screen: a few milliseconds on a fast
// machine, tens on a slow one (the drawing, the wait for the next frame, the frame's own
// work). Each wake after a pause is timed to the task after the frame that follows it, by
// when that frame has been painted; the lead is the shortest of the last few, so that a step
// the drill draws that much ahead of its time shows then and not before. A frame that comes
// very late (a page in the background, a hiccup) tells nothing and is left out.
//   afterFrame(then)  calls `then` in the task after the next frame
const kKept = 8;
const kLongest = 100; // ms

export function createLead({now, afterFrame}) {
    const times = [];

    return {
        // The lead, in ms.
        ahead: () => (times.length ? Math.min(...times) : 0),
        // The drill was woken at `at`, after a pause: time it to its frame.
        woke(at) {
            afterFrame(() => {
                const took = now() - at;
                if (took > kLongest) return;
                times.push(took);
                if (times.length > kKept) times.shift();
            });
        },
    };
}
