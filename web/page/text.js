// Text, pure: a row's cells as a screen reader should have them, typed text as keys, and
// what an input element's new value adds to the line it showed. (Which rows are text and
// which decoration, and where a row's text lies within its frame, is the drill's reading
// form: see decodeReading in wire.js.)

// Cells as a screen reader should have them: blanks collapsed, the ends trimmed.
export function readable(chars, from, to) {
    return chars.slice(from, to).join('').replace(/\s+/g, ' ').trim();
}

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

// --- What a screen reader says: in words wherever a synthesiser might drop a sign or spell
// a word out, whatever its punctuation settings.

const kMonths = ['Januar', 'Februar', 'März', 'April', 'Mai', 'Juni', 'Juli', 'August',
    'September', 'Oktober', 'November', 'Dezember'];
const normalCase = (word) => word[0] + word.slice(1).toLowerCase();
const kSpacedWord = new RegExp(`(^|[^A-Za-zÄÖÜäöüß])(${kLetterSpaced})(?![A-Za-zÄÖÜäöüß])`, 'g');

// A line as it is to be said: dates as dates ("26. September 2009"), decimal numbers with
// "Punkt" as the drill wants them typed, "%" as "Prozent", "=" and "*" between terms as
// "gleich" and "mal", letter-spaced words, words in capitals and keys in angle brackets as
// words ("Komma", "Punkt", "Enter"); rules and frames of signs left out.
export function spoken(line) {
    return line
        .replace(/\b(\d{1,2})\.(\d{1,2})\.(\d{4})\b/g,
                 (date, d, m, y) => (m >= 1 && m <= 12 ? `${Number(d)}. ${kMonths[m - 1]} ${y}` : date))
        .replace(/(\d)\.(\d)/g, '$1 Punkt $2')
        .replace(/([=*_-])\1+/g, ' ')
        .replace(/%/g, ' Prozent ')
        .replace(/\s*=\s*/g, ' gleich ')
        .replace(/([\wÄÖÜäöüß)])\s*\*\s*(?=[\wÄÖÜäöüß(])/g, '$1 mal ')
        .replace(/\*/g, ' ')
        .replace(kSpacedWord, (all, before, letters) => before + normalCase(letters.replace(/ /g, '')))
        .replace(/<([A-Z]+)> - Taste/g, '$1-Taste')
        .replace(/<([A-Z]+)>/g, '$1')
        .replace(/(^|[^A-Za-zÄÖÜäöüß])([A-ZÄÖÜ]{4,})(?![A-Za-zÄÖÜäöüß])/g,
                 (all, before, word) => before + normalCase(word))
        .replace(/\s+/g, ' ')
        .replace(/ ,(?=\S)/g, ', ')
        .replace(/ ([!?.:])/g, '$1')
        .trim();
}

// Lines said as one text: each ends as a sentence, so that a reader pauses between them,
// unless the next goes on with the sentence (a word in small letters, a number).
export function sayAsOne(lines) {
    return lines.map((line, i) => {
        const goesOn = i + 1 < lines.length && /^[a-zäöüß0-9]/.test(lines[i + 1]);
        return /[.!?:]$/.test(line) || goesOn ? line : line + '.';
    }).join(' ');
}
