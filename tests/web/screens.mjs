// The drill's screens as the learner sees them, from tests/support/screens.txt, the file the
// end-to-end tests of every front end share (it says how it is written).
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export const kScreensFile = fileURLToPath(new URL('../support/screens.txt', import.meta.url));

export function readScreens(text) {
    const screens = new Map();
    let current = null;
    text.split('\n').forEach((line, index) => {
        const fail = (why) => new Error(`screens.txt:${index + 1}: ${why}`);
        if (line.trim() === '' || line.startsWith('#')) return;
        const words = line.trim().split(/\s+/);
        if (words[0] === 'screen') {
            current = { name: words[1], checks: [], cursor: null };
            screens.set(current.name, current);
            return;
        }
        if (!current) throw fail('a check before the first screen');
        if (words[0] === 'cursor') {
            const [column, row] = words.slice(1, 3).map(Number);
            if (!(column > 0 && row > 0)) throw fail('cursor needs a column and a row');
            current.cursor = { column, row };
            return;
        }
        const quoteStart = line.indexOf('"');
        const quoteEnd = line.lastIndexOf('"');
        if (quoteStart < 0 || quoteEnd === quoteStart) throw fail('no quoted text');
        const head = line.slice(0, quoteStart).trim().match(/^(\d+)\s+(\d+)(?:-(\d+))?\s+(\d+)\s+(\d+)$/);
        if (!head) throw fail('expected COLUMN ROW FG BG "TEXT"');
        const tail = line.slice(quoteEnd + 1).trim();
        current.checks.push({
            column: Number(head[1]),
            firstRow: Number(head[2]),
            lastRow: Number(head[3] ?? head[2]),
            fg: Number(head[4]),
            bg: Number(head[5]),
            text: line.slice(quoteStart + 1, quoteEnd),
            width: tail === '' ? 0 : Number(tail),
        });
    });
    return screens;
}

let shared = null;

// The screen of that name; an unknown name is an error in the test.
export function expectedScreen(screenName) {
    shared ??= readScreens(readFileSync(kScreensFile, 'utf8'));
    const found = shared.get(screenName);
    if (!found) throw new Error(`screens.txt has no screen ${screenName}`);
    return found;
}

// The text with its placeholders filled in and padded to `width` characters.
export function fillIn(text, values, width = 0) {
    const out = text.replace(/\{([^}]*)\}/g, (_, inner) => {
        const repeat = inner.match(/^(\d+)(.)$/u);
        if (repeat) return repeat[2].repeat(Number(repeat[1]));
        if (!(inner in values)) throw new Error(`screens: no value for {${inner}}`);
        return String(values[inner]);
    });
    return out.padEnd(width, ' ');
}

// The placeholders of a task: p, G and W with two and with eight decimals, and G and p
// with eight.
export function taskValues(p, G) {
    const hundredths = p * G;
    const W = `${Math.floor(hundredths / 100)}.${String(hundredths % 100).padStart(2, '0')}`;
    const eight = (value) => `${value}000000`.padStart(11, ' ');
    return { p: String(p), G: String(G), W, W8: eight(W), G8: eight(`${G}.00`), p8: eight(`${p}.00`) };
}

// Every cell a screen expects: {column, row, ch, fg, bg}, in order.
export function expectedCells(screenName, values = {}) {
    const cells = [];
    for (const check of expectedScreen(screenName).checks) {
        const text = [...fillIn(check.text, values, check.width)];
        for (let row = check.firstRow; row <= check.lastRow; ++row) {
            text.forEach((ch, i) => {
                cells.push({ column: check.column + i, row, ch, fg: check.fg, bg: check.bg });
            });
        }
    }
    return cells;
}
