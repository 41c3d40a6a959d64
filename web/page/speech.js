// What a screen reader says: the drill's words for each moment (page.cpp says what and when),
// put as one text into the live region `region` (a reader may drop all but the last of
// several nodes added at once); gone with the next key. `delay` (ms) lets the region be seen
// empty first, so that the same words are read again; tests set it to 0. Words that come
// within that delay are said with those before them.
export function createSpeech({region, delay = 100, timers = globalThis}) {
    let announcing = 0;
    let pending = '';

    function say(text) {
        if (!text) return;
        region.textContent = '';
        timers.clearTimeout(announcing);
        pending = pending ? pending + ' ' + text : text;
        announcing = timers.setTimeout(() => {
            region.textContent = pending;
            pending = '';
        }, delay);
    }

    // What was said goes with the next key, so that it is not read twice while the learner
    // browses the screen.
    function keyPressed() {
        if (region.firstChild) region.textContent = '';
    }

    return {say, keyPressed};
}
