// The start: the compiled drill, in the page as text in a script element that is never
// run, so that it needs no request; and the moment the learner first saw the drill's
// screen, from which its clock counts.
import {inflate} from './inflate.js';

// The WebAssembly as text, in the page: compressed (deflate, the zlib format, which browsers
// unpack with DecompressionStream), then its size, a colon, and each 4 bytes (the last
// padded with zeros) as 5 digits in base 85, the most significant first, taken from the
// printable ASCII characters but < > & ' " \ ` (so no "</script" nor "<!--" can come of
// them). A quarter more than the bytes, where base64 takes a third more.
const kDigits = [...Array(94)].map((_, i) => String.fromCharCode(33 + i))
    .filter((c) => !'<>&\'"\\`'.includes(c)).slice(0, 85).join('');

// The text of `bytes` (a Uint8Array: the compressed WebAssembly), as the build writes it
// (make_page.mjs).
export function wasmText(bytes) {
    const padded = new Uint8Array(Math.ceil(bytes.length / 4) * 4);
    padded.set(bytes);
    const view = new DataView(padded.buffer);
    const groups = [];
    for (let at = 0; at < padded.length; at += 4) {
        let n = view.getUint32(at);
        const group = new Array(5);
        for (let k = 4; k >= 0; --k) {
            group[k] = kDigits[n % 85];
            n = Math.floor(n / 85);
        }
        groups.push(group.join(''));
    }
    return `${bytes.length}:${groups.join('')}`;
}

// The bytes of that text.
/** @param {string} text */
export function decodeWasm(text) {
    const colon = text.indexOf(':');
    const size = Number(text.slice(0, colon));
    // The digits as bytes (ASCII) and the loop unrolled: it runs once, mostly before the
    // engine has optimised it, and on a slow device that halves its time.
    const digits = new TextEncoder().encode(text.slice(colon + 1).trim());
    const value = new Uint8Array(128);
    for (let i = 0; i < kDigits.length; ++i) value[kDigits.charCodeAt(i)] = i;
    const bytes = new Uint8Array(Math.ceil(size / 4) * 4);
    for (let at = 0, out = 0; out < bytes.length; at += 5, out += 4) {
        const n = (((value[digits[at]] * 85 + value[digits[at + 1]]) * 85 + value[digits[at + 2]]) * 85 +
                   value[digits[at + 3]]) * 85 + value[digits[at + 4]];
        bytes[out] = n >>> 24;
        bytes[out + 1] = n >>> 16;
        bytes[out + 2] = n >>> 8;
        bytes[out + 3] = n;
    }
    return bytes.subarray(0, size);
}

// The WebAssembly from that text, unpacked, as the page reads it: by the browser's
// DecompressionStream, or where it has none, by inflate.js.
/**
 * @param {string} text
 * @param {typeof DecompressionStream | undefined} Stream
 */
export async function unpackWasm(text, Stream = globalThis.DecompressionStream) {
    if (typeof Stream !== 'function') return inflate(decodeWasm(text));
    const stream = new Blob([decodeWasm(text)]).stream().pipeThrough(new Stream('deflate'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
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

// When the first screen was painted, on the page's clock (performance.now): the task right
// after a frame, by when every engine has painted the screen (the same in all of them, where
// a record of the first paint comes late or not at all); -1 for a hidden page, which paints
// nothing, and for a page hidden before its first frame, which may never make one: after
// `patience` ms the drill starts anyway. Whichever comes first calls the other off, so that
// nothing wakes the page later (the learner may be sitting at the name prompt by then).
// The page comes with its first screen, which a browser may paint before this script has
// run, most of all a slow one (it paints while it is still reading the page): then the
// frame awaited here is a later one, and the browser's record of its first contentful
// paint, the first screen's, tells when the learner saw it.
export function whenPainted(win, doc, patience = 3000) {
    return new Promise((resolve) => {
        if (doc.visibilityState === 'hidden') {
            resolve(-1);
            return;
        }
        let frame = 0;
        const giveUp = win.setTimeout(() => {
            win.cancelAnimationFrame(frame);
            resolve(-1);
        }, patience);
        frame = win.requestAnimationFrame(() => win.setTimeout(() => {
            win.clearTimeout(giveUp);
            resolve(seenAt(win, win.performance.now()));
        }));
    });
}

// When the learner first saw the page, where the frame at `at` showed its first screen: the
// browser's first contentful paint if that came before (the browser may keep its record
// back for a few frames; asked again later, it tells), otherwise `at`.
export function seenAt(win, at) {
    const first = win.performance.getEntriesByName?.('first-contentful-paint')[0];
    return first && first.startTime < at ? first.startTime : at;
}
