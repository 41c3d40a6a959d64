// Text, pure: typed text as keys, and what an input element's new value adds to the line it
// showed. (What a screen reader is told, and each row as it reads it, is the drill's: see
// console/announce.hpp; which rows are text and which decoration, its reading form: see
// decodeReading in wire.js.)

// A letter-spaced word in capitals ("K O M M A", "B E W E R T U N G"): read as a word,
// shown unbroken.
export const kLetterSpaced = '[A-ZÄÖÜ](?: [A-ZÄÖÜ]){2,}';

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
