// The start: the compiled drill, in the page as a data: URL in base64 in a script element
// that is never run, so that it needs no request; and the moment the learner first saw the
// drill's screen, from which its clock counts.

export function decodeWasm(dataUrl) {
    const base64 = dataUrl.slice(dataUrl.indexOf(',') + 1).trim();
    const from = /** @type {any} */ (Uint8Array).fromBase64;
    if (from) return from(base64);
    const bytes = atob(base64);
    const binary = new Uint8Array(bytes.length);
    for (let i = 0; i < bytes.length; ++i) binary[i] = bytes.charCodeAt(i);
    return binary;
}

// The drill from its compiled module: at once, or where a browser will not instantiate this
// much at once, in the background.
/**
 * @param {WebAssembly.Module} module
 * @param {WebAssembly.Imports} imports
 * @returns {Promise<WebAssembly.Instance>}
 */
export function instantiate(module, imports) {
    try {
        return Promise.resolve(new WebAssembly.Instance(module, imports));
    } catch {
        return WebAssembly.instantiate(module, imports);
    }
}

// When the first screen was painted, on the page's clock (performance.now): the browser's
// record of the first contentful paint where it keeps one, otherwise the frame after the
// first, by when the first was painted; -1 for a hidden page, which paints nothing.
export function whenPainted(win, doc, patience = 1000) {
    return new Promise((resolve) => {
        if (doc.visibilityState === 'hidden') {
            resolve(-1);
            return;
        }
        let frameAfter = -1;
        let done = false;
        const finish = (at) => {
            if (done) return;
            done = true;
            resolve(at);
        };
        const Observer = win.PerformanceObserver;
        const recorded = !!Observer && (Observer.supportedEntryTypes || []).includes('paint');
        if (recorded) {
            const observer = new Observer((list) => {
                for (const entry of list.getEntries()) {
                    if (entry.name !== 'first-contentful-paint') continue;
                    observer.disconnect();
                    finish(entry.startTime);
                }
            });
            observer.observe({type: 'paint', buffered: true});
        }
        win.requestAnimationFrame(() => win.requestAnimationFrame(() => {
            frameAfter = win.performance.now();
            // Should the record not come (a browser may keep none for this page), the frame
            // after the first stands for it.
            if (!recorded) finish(frameAfter);
            else win.setTimeout(() => finish(frameAfter), patience);
        }));
    });
}
