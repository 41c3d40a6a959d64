// What the benchmark watches in the page, run there before the page's own script: every
// change of the screen with the time it was made and the time its frame was painted, the
// first contentful paint, every key down and the frame that painted its echo, and a count of
// timer callbacks. It relies only on the screen's contract: #screen with data-state and
// data-cursor, and the rows [data-row="1".."25"] whose text is the row's 80 characters.
//
// With `textView`, where the page shows the text view (an upright phone), the title's
// first row is the first line of the text view (#text [data-line]) whose text is the
// row's stars, wherever it stands: the grid's rows are there too, but unseen.
//
// `watch` is handed to the browser as its source text: it uses nothing from outside itself.
export function watch(textView = false) {
    const now = performance.now.bind(performance);
    const own = {
        setTimeout: window.setTimeout.bind(window),
        setInterval: window.setInterval.bind(window),
        requestAnimationFrame: window.requestAnimationFrame.bind(window),
    };
    // changes: {t, text, state, painted} each time the rows' text changed or the drill
    // reached the end of a session (data-state restart or stopped); echoes: {key, n,
    // changed, painted} for the n-th key down, n counted from the page's start.
    const b = {
        timerCallbacks: 0, messages: 0, changes: [], echoes: [], firstRow: null, firstPaint: null, contentSeen: false,
        keys: 0, pendingKey: null, waiters: [], echoWaiters: [],
    };
    window.__bench = b;

    // Timer callbacks of the page, counted as they run.
    const counted = (fn) => function (...args) {
        b.timerCallbacks += 1;
        return typeof fn === 'function' ? fn.apply(this, args) : undefined;
    };
    window.setTimeout = (fn, ms, ...args) => own.setTimeout(counted(fn), ms, ...args);
    window.setInterval = (fn, ms, ...args) => own.setInterval(counted(fn), ms, ...args);
    window.requestAnimationFrame = (fn) => own.requestAnimationFrame(counted(fn));
    window.addEventListener('message', () => { b.messages += 1; }, true);

    // The browser's own first contentful paint.
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
            if (entry.name === 'first-contentful-paint' && b.firstPaint === null) b.firstPaint = entry.startTime;
        }
    }).observe({ type: 'paint', buffered: true });

    // When the frame that shows a change has been painted: the task after the frame's
    // animation callbacks, which run just before its style, layout and paint.
    const afterPaint = (then) => own.requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => then(now());
        channel.port2.postMessage(null);
    });

    let rows = null;
    const gridText = () => {
        if (!rows || !rows[0].isConnected) {
            const found = [...document.querySelectorAll('[data-row]')];
            if (found.length < 25) return '';
            rows = found.sort((x, y) => Number(x.dataset.row) - Number(y.dataset.row));
        }
        return rows.map((r) => r.textContent).join('');
    };
    const screenElement = () => document.getElementById('screen');
    const state = () => screenElement()?.dataset.state ?? '';
    const cursor = () => screenElement()?.dataset.cursor ?? '';
    b.text = gridText;

    // The title's first row: its stars in the grid's row 3, or in a line of the text view.
    const stars = '*'.repeat(62);
    const firstRowIn = (text) => (textView
        ? [...document.querySelectorAll('#text [data-line]')].some((l) => l.textContent.includes(stars))
        : text.substr(2 * 80 + 11, 62) === stars);

    document.addEventListener('keydown', (e) => {
        b.keys += 1;
        b.pendingKey = { t: e.timeStamp, n: b.keys };
    }, true);

    new MutationObserver(() => {
        const t = now();
        const text = gridText();
        const shown = state();
        const last = b.changes[b.changes.length - 1];
        const moved = !last || last.text !== text;
        const ended = (shown === 'restart' || shown === 'stopped') && last?.state !== shown;
        if (moved || ended) {
            const change = { t, text, state: shown, painted: null };
            b.changes.push(change);
            afterPaint((p) => { change.painted = p; });
        }
        if (!b.firstRow && firstRowIn(text)) {
            // withFirstContent: the row was there when the page's content was first seen
            // (the browser may have painted it before this observer ran).
            b.firstRow = { changed: t, withFirstContent: !b.contentSeen };
            afterPaint((p) => { b.firstRow.painted = p; });
        }
        if (text.trim() !== '') b.contentSeen = true;
        // A key's echo: the first change of the rows after its key down.
        if (b.pendingKey !== null && moved) {
            const { t: key, n } = b.pendingKey;
            b.pendingKey = null;
            afterPaint((p) => {
                b.echoes.push({ key, n, changed: t, painted: p });
                b.echoWaiters = b.echoWaiters.filter((w) => !(w.n <= b.echoes.length && (w.resolve(), true)));
            });
        }
        if (shown === 'stopped') {
            for (const w of b.waiters) w.reject(new Error('the drill stopped'));
            b.waiters = [];
        }
        b.waiters = b.waiters.filter((w) => !(w.holds() && (w.resolve(t), true)));
    }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });

    // Promises for the driver: resolved from the observer, so waiting costs the page nothing.
    const until = (holds) => new Promise((resolve, reject) => {
        if (holds()) resolve(now());
        else b.waiters.push({ holds, resolve, reject });
    });
    const rowText = (row) => gridText().substr((row - 1) * 80, 80);
    b.untilText = (column, row, text) =>
        until(() => gridText().substr((row - 1) * 80 + column - 1, text.length) === text);
    b.untilRow = (row, pattern) => until(() => new RegExp(pattern).test(rowText(row)));
    b.untilCursor = (column, row) => until(() => cursor() === `${column},${row}`);
    b.untilState = (want) => until(() => state() === want);
    b.untilEchoes = (n) => new Promise((resolve) => {
        if (b.echoes.length >= n) resolve();
        else b.echoWaiters.push({ n, resolve });
    });
    // Every change so far painted.
    b.untilPainted = () => new Promise((resolve) => {
        const check = () => {
            if (b.changes.every((c) => c.painted !== null) && (!b.firstRow || b.firstRow.painted)) resolve();
            else afterPaint(check);
        };
        check();
    });
}
