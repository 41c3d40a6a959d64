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

    // A key wait: `said` what a screen reader is to say now, `asks` the words of the text
    // that asks for the key (the input's name), `asksRow` the row it stands on (1-based, 0
    // where none), which the view brings into view with the cursor.
    async function waitKey(said, asks, asksRow = 0) {
        input.mirror(asks);
        speech.say(said);
        grid.setAsks(asksRow, field.active);
        setState('key');
        settle();
        grid.forgetWritten();
        const key = await keys.wait();
        setState('run');
        return key;
    }

    // Pauses run on the page's clock, to the deadline the drill keeps. The first pause of
    // 0.3 s or more is the drill's first calm moment (the title's rows come 0.1 s apart).
    async function sleepUntil(deadline) {
        const long = deadline - now();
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
        speech.say(again.textContent);
        setState('restart');
        await woken;
        again.hidden = true;
        setState('run');
    }

    // Should the drill ever stop on an error, the line below the screen says so.
    function stopped() {
        again.textContent = 'Das Programm ist stehen geblieben. Bitte die Seite neu laden.';
        again.hidden = false;
        speech.say(again.textContent);
        setState('stopped');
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
        blocks: grid.setBlocks,
        line: field.set,
        say: speech.say,
        takeKey: keys.take,
        waitKey,
        sleepUntil,
        ring: sound.ring,
        lead: lead.ahead,
        hundredthsOfDay,
        offerRestart,
        stopped,
        // When the page showed the drill's first screen itself (its clock), or -1.
        shownAt: () => shownAt,
        shown(at) {
            shownAt = at;
        },
    };
}
