// What the drill sends the page, decoded: once here, for the page and for the build that
// draws its first screen (first_markup.mjs). Each format's encoder is the drill's, in C++;
// tests/web/wire.test.mjs decodes what it encodes.

// A cell's look (web/look.hpp): its code point (21 bits), text colour << 21 and
// background << 25 (8..15 bright).
export function decodeLook(look) {
    return {code: look & 0x1fffff, fg: (look >>> 21) & 15, bg: (look >>> 25) & 15};
}

// A row's reading word (web/reading_words.hpp): its kind, its ground (background 0..15)
// and the columns it is read in (1-based, inclusive: the text within its frame for a text
// row, the cells that show something for the others).
export const kBlank = 0;
export const kDecoration = 1;
export const kText = 2;
export const kBlockRow = 3;
export function decodeReading(word) {
    return {kind: word & 3, ground: (word >>> 2) & 15, first: (word >>> 8) & 255, last: (word >>> 16) & 255};
}

// The looks of the cells, row after row, from runs of cells alike ([count, look] each), as
// the build writes the first screen (first_screen.cpp).
export function looksOfRuns(runs) {
    const looks = [];
    for (const [count, look] of runs) {
        for (let i = 0; i < count; ++i) looks.push(look);
    }
    return looks;
}

// Texts one after the other, each its length and its code points (a view of 32-bit words).
function texts(words, count) {
    const out = [];
    for (let i = 0; out.length < count && i < words.length; i += 1 + words[i]) {
        out.push(String.fromCodePoint(...words.subarray(i + 1, i + 1 + words[i])));
    }
    return out;
}

// Each row as a screen reader reads it (web/reading_words.hpp's spoken_rows), top to bottom.
export function decodeSpokenRows(words) {
    return texts(words, 25);
}

// The forms of blocks of rows (web/page.cpp): per block its first and last row (1-based),
// its look (text colour | ground << 4: the colours its forms are shown in), its words, and
// its narrow form's lines: {first, last, fg, ground, text, narrow}.
export function decodeBlocks(words) {
    const blocks = [];
    for (let i = 0; i + 4 <= words.length;) {
        const [text] = texts(words.subarray(i + 3), 1);
        const block = {first: words[i], last: words[i + 1], fg: words[i + 2] & 15, ground: words[i + 2] >>> 4, text, narrow: []};
        i += 4 + words[i + 3];
        const lines = words[i++];
        block.narrow = texts(words.subarray(i), lines);
        for (let line = 0; line < lines; ++line) i += 1 + words[i];
        blocks.push(block);
    }
    return blocks;
}
