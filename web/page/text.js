// Text, pure: a row's cells as a screen reader should have them, typed text as keys, and
// what an input element's new value adds to the line it showed.

// Frames and blocks (box drawing, block elements) are decoration, read as blanks.
const isDecoration = (code) => code >= 0x2500 && code < 0x25a0;

// Cells as a screen reader should have them: decoration left out, blanks collapsed, the
// ends trimmed.
export function readable(chars, from, to) {
    let text = '';
    for (let at = from; at < to; ++at) {
        const ch = chars[at];
        text += isDecoration(ch.codePointAt(0)) ? ' ' : ch;
    }
    return text.replace(/\s+/g, ' ').trim();
}

// A line with words or numbers; decoration (stars, rules, blanks) is none. (The drill
// writes Latin letters only; a pattern of Unicode classes would cost the page's start
// tens of milliseconds to compile.)
const kWordy = /[0-9A-Za-z\u00c0-\u024f]/;
export function wording(line) {
    return kWordy.test(line) ? line : '';
}

// Text as typed, as the drill's keys: each character that is no control, composed (NFC),
// at most `limit` of them.
export function typedKeys(text, limit) {
    const keys = [];
    for (const ch of text.normalize('NFC')) {
        if (keys.length === limit) break;
        const code = ch.codePointAt(0);
        if (code < 0x20 || (code >= 0x7f && code < 0xa0)) continue;
        keys.push(code);
    }
    return keys;
}

// What `text`, an input element's value, holds beyond `shown`, the line it showed: the
// part between what both begin and end with.
export function inserted(shown, text) {
    if (text === shown) return '';
    const common = Math.min(text.length, shown.length);
    let head = 0;
    while (head < common && text[head] === shown[head]) ++head;
    let tail = 0;
    while (tail < common - head && text[text.length - 1 - tail] === shown[shown.length - 1 - tail]) {
        ++tail;
    }
    return text.slice(head, text.length - tail);
}
