// What the compiled drill calls (page.cpp, through the global `page`): the cells to show,
// keys, pauses, the bell and the clock. It is the only writer of the screen's data-state,
// and tells the view of each state.
//   settled()  once, when the drill first waits for a key or pauses for a while: a moment
//              for the page's own slow work, which would hold up the title's short steps
//   lead       how long what the drill draws takes to show (lead.js)
export function createBridge({
    screenElement, again, grid, field, keys, speech, input, view, sound, now, settled = () => {},
    lead = {ahead: () => 0, woke: (at) => at}, timers = globalThis,
}) {
    let shownAt = -1;
    let calm = false;

    function settle() {
        if (calm) return;
        calm = true;
        settled();
    }

    function setState(state) {
        screenElement.dataset.state = state;
        view.onState(state);
    }

    function takeKey() {
        field.noteAsk();
        const key = keys.take();
        if (key >= 0) field.took(key);
        return key;
    }

    async function waitKey() {
        input.mirror();
        speech.announce(true);
        setState('key');
        settle();
        grid.forgetWritten();
        const key = await keys.wait();
        field.took(key);
        setState('run');
        return key;
    }

    // Pauses run on the page's clock, to the deadline the drill keeps. A pause of more than
    // half a second lets a screen reader say what is new (the title's half-second steps
    // build up to its prompt, and are said with it). The first pause of 0.3 s or more is the
    // drill's first calm moment (the title's rows come 0.1 s apart).
    async function sleepUntil(deadline) {
        const long = deadline - now();
        if (long > 500) speech.announce(false);
        setState('pause');
        if (long >= 300) settle();
        for (;;) {
            const left = deadline - now();
            if (left <= 0) break;
            await new Promise((resolve) => timers.setTimeout(resolve, Math.ceil(left)));
        }
        setState('run');
        lead.woke(now());
    }

    // After the farewell: the line below the screen, until a key or a tap.
    async function offerRestart() {
        const woken = keys.waitRestart(); // keys typed during the farewell do not count
        again.hidden = false;
        speech.announce(false, again.textContent);
        setState('restart');
        await woken;
        again.hidden = true;
        setState('run');
    }

    // Should the drill ever stop on an error, the line below the screen says so.
    function stopped() {
        again.textContent = 'Das Programm ist stehen geblieben. Bitte die Seite neu laden.';
        again.hidden = false;
        speech.announce(false, again.textContent);
        setState('stopped');
    }

    // The drill's words for blocks of rows: said at once when a block is new, whatever the
    // pause after it (a worked solution is followed by an animation).
    function spokenFor(words) {
        if (grid.setSpoken(words).length > 0) speech.announce(false);
    }

    // The time of day now, or at `at` on the page's clock (performance.now) if that is 0 or
    // later.
    function hundredthsOfDay(at) {
        const time = new Date(at >= 0 ? Date.now() - (now() - at) : Date.now());
        return ((time.getHours() * 60 + time.getMinutes()) * 60 + time.getSeconds()) * 100 +
               Math.floor(time.getMilliseconds() / 10);
    }

    return {
        paint: grid.paint,
        read: grid.setReading,
        takeKey,
        waitKey,
        sleepUntil,
        ring: sound.ring,
        lead: lead.ahead,
        hundredthsOfDay,
        offerRestart,
        stopped,
        spoken: spokenFor,
        // When the page showed the drill's first screen itself (its clock), or -1.
        shownAt: () => shownAt,
        shown(at) {
            shownAt = at;
        },
    };
}
