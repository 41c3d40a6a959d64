// The text view's lines: what a row shows as text that wraps, read by the drill's reading
// form, and that only changed rows are drawn again; when the screen is read as text at all.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { readsAsText } from '../../../web/page/geometry.js';
import { kBlank, kBlockRow, kDecoration, kText } from '../../../web/page/wire.js';
import { createTextView, drawnLine, lineOf } from '../../../web/page/text_view.js';
import { FakeDocument, fakeGrid } from './fakes.mjs';

// The markup's text as seen (no-break spaces as blanks) and its runs: [classes, text].
const seen = (html) => html.replace(/<[^>]*>/g, '').replace(/&lt;/g, '<').replace(/&gt;/g, '>')
    .replace(/&amp;/g, '&').replace(/\u00a0/g, ' ');
const runs = (html) => [...html.matchAll(/<span class="((?:run|tcursor)[^"]*)">(.*?)<\/span>(?=<span class="(?:run|tcursor)|<\/span>|$)/g)]
    .map(([, look, text]) => [look, seen(text)]);

test('a text row shows its text within its frame, in runs of its cells\' colours', () => {
    const grid = fakeGrid();
    grid.write(12, 8, '*                ', { fg: 15, bg: 3 });
    grid.write(29, 8, 'Typ 1 - Prozentwert gesucht', { fg: 4, bg: 11 });
    grid.write(56, 8, '                 *', { fg: 15, bg: 3 });
    grid.read(8, kText, 29, 55, 3);
    grid.at(1, 1);
    const line = lineOf(grid, 7);
    assert.match(line.look, /\bb3\b/, 'on the row\'s ground');
    assert.deepEqual(runs(line.html), [['run f4 b11 own', 'Typ 1 - Prozentwert gesucht']]);
    assert.equal(line.at, 28, 'where it stands on the screen, for its indent');
});

test('letter-spaced words are held together, the entry field\'s blanks too', () => {
    const grid = fakeGrid();
    grid.write(5, 6, 'Bei Dezimalbrüchen ist das K O M M A durch einen P U N K T zu ersetzen !', { fg: 10, bg: 3 });
    grid.write(7, 11, 'P R O Z E N T R E C H N U N G : ', { fg: 15, bg: 3 });
    grid.write(10, 20, ' Mein Ergebnis in kg:  ', { fg: 15, bg: 5 });
    grid.write(33, 20, '12.5     ', { fg: 15, bg: 4 });
    grid.write(42, 20, ' ', { fg: 15, bg: 5 });
    grid.read(20, kText, 11, 41, 5);
    grid.at(37, 20);
    const spaced = (y) => [...lineOf(grid, y).html.matchAll(/<span class="spaced">([^<]*)<\/span>/g)].map((m) => m[1]);
    assert.deepEqual(spaced(5), ['K O M M A', 'P U N K T']);
    assert.deepEqual(spaced(10), ['P R O Z E N T R E C H N U N G :']);
    assert.deepEqual(runs(lineOf(grid, 19).html), [
        ['run f15 b5', 'Mein Ergebnis in kg:  '],
        ['run f15 b4 own', '12.5'],
        ['tcursor f15 b4 own', ' '],
        ['run f15 b4 own', '    '],
    ]);
    assert.doesNotMatch(lineOf(grid, 19).html.replace(/<[^>]*>/g, '').slice(22), / /,
                        'the field\'s blanks do not break');
});

test('the cursor shows at its cell, beyond the text or on a row of its own', () => {
    const cases = [
        { what: 'after a prompt', x: 21, y: 18, text: 'Vorname: ', at: 12, want: 'Vorname: ' },
        { what: 'after the count question', x: 47, y: 17, text: 'Wieviel Aufgaben möchtest Du lösen ?  ', at: 8,
            want: 'Wieviel Aufgaben möchtest Du lösen ?   ' },
        { what: 'on a blank row', x: 3, y: 24, text: '', at: 0, want: '' },
    ];
    for (const { what, x, y, text, at, want } of cases) {
        const grid = fakeGrid();
        if (text) grid.write(at, y, text, { fg: 15, bg: 3 });
        grid.at(x, y);
        const got = runs(lineOf(grid, y - 1).html);
        assert.equal(got.map(([, t]) => t).join(''), want + ' ', what);
        assert.match(got[got.length - 1][0], /^tcursor/, what);
    }
});

test('decoration is drawn in its pieces as long as on the screen; blank rows hold nothing', () => {
    const grid = fakeGrid();
    grid.write(12, 3, '*'.repeat(62), { kind: kDecoration, fg: 15, bg: 3 });
    grid.write(12, 4, '*' + ' '.repeat(60) + '*', { kind: kDecoration, fg: 15, bg: 3 });
    const stars = lineOf(grid, 2);
    assert.match(stars.look, /\bdeco\b/);
    assert.deepEqual([stars.at, stars.n], [11, 62]);
    const pieces = (html) => [...html.matchAll(/<span><span[^>]*>([^<]*)<\/span><\/span>/g)].map((m) => m[1]);
    assert.deepEqual(pieces(stars.html), ['*'.repeat(62)]);
    assert.deepEqual(pieces(lineOf(grid, 3).html), ['*', '*'], 'a frame\'s sides');
    const blank = lineOf(grid, 9);
    assert.match(blank.look, /\bblank\b/);
    assert.equal(blank.html, '');
    grid.read(10, kBlank, 1, 0);
    assert.equal(lineOf(grid, 9).html, '');
});

test('a block with a narrow form shows it as it stands on its first row, its other rows folded', () => {
    const grid = fakeGrid();
    grid.write(4, 7, ' Lösung: (1)          W    p  ', { fg: 14, bg: 1 });
    grid.write(4, 8, '                      - = ---       | über Kreuz multiplizieren', { fg: 14, bg: 1 });
    for (const y of [7, 8]) grid.read(y, kBlockRow, 4, 76, 1);
    // The block's look is the drill's (page.cpp): yellow on blue.
    grid.blocks = [{ first: 7, last: 8, fg: 14, ground: 1, text: '…', narrow: ['Lösung:', '(1)  W    p', '     - = ---', '| <über>'] }];
    const first = lineOf(grid, 6);
    assert.equal(first.html, '<span class="narrow f14 b1">Lösung:\n(1)  W    p\n     - = ---\n| &lt;über&gt;</span>');
    assert.match(lineOf(grid, 7).look, /\bfolded\b/);
    assert.equal(lineOf(grid, 7).html, '');
    // Without a narrow form, the rows show as rows of text.
    grid.blocks = [{ first: 7, last: 8, fg: 14, ground: 1, text: '…', narrow: [] }];
    assert.match(seen(lineOf(grid, 6).html), /Lösung: \(1\)/);
});

// Lines that note what is written into them.
class Line {
    constructor() {
        this.dataset = {};
        this.className = '';
        this.writes = 0;
        this.markup = '';
        const vars = new Map();
        this.style = { getPropertyValue: (k) => vars.get(k) ?? '', setProperty: (k, v) => vars.set(k, v) };
    }
    set innerHTML(html) {
        ++this.writes;
        this.markup = html;
    }
    get innerHTML() {
        return this.markup;
    }
    // The lines in it, as a page's first screen has them (the test's own, if any).
    querySelectorAll() {
        return this.lines ?? [];
    }
}

test('the view draws only the rows that changed, and nothing while it does not show', () => {
    const doc = new FakeDocument();
    doc.createElement = () => new Line();
    const element = doc.createElement('div');
    element.ownerDocument = doc;
    const lines = [];
    element.appendChild = (line) => lines.push(line);
    const textView = createTextView({ element });
    const grid = fakeGrid();
    grid.write(8, 17, 'Wieviel Aufgaben möchtest Du lösen ?  ');
    textView.update(grid, [16]);
    assert.equal(lines.length, 0, 'not drawn while it does not show');
    textView.setActive(true);
    assert.equal(lines.length, 25);
    assert.match(seen(lines[16].markup), /Wieviel Aufgaben möchtest Du lösen \?/);
    const before = lines.map((l) => l.writes);
    grid.write(47, 17, '3');
    textView.update(grid, [16]);
    const drawn = lines.map((l, y) => l.writes - before[y]).flatMap((n, y) => (n > 0 ? [y] : []));
    assert.deepEqual(drawn, [16], 'the typed digit\'s row alone');
    assert.match(seen(lines[16].markup), /lösen \? +3 $/);
});

test('the view takes the lines the page came with and draws none of them again that is the same', () => {
    const grid = fakeGrid();
    grid.write(12, 3, '*'.repeat(62), { kind: kDecoration, fg: 15, bg: 3 });
    grid.write(29, 8, 'Typ 1 - Prozentwert gesucht', { fg: 4, bg: 3 });
    grid.at(3, 4);
    const element = new Line();
    // The page's first screen, as made when it was built; one line made otherwise.
    element.lines = Array.from({ length: 25 }, (_, y) => {
        const line = new Line();
        line.dataset.line = String(y + 1);
        line.markup = drawnLine(grid, y).html;
        return line;
    });
    element.lines[7].markup = 'Typ 1';
    const textView = createTextView({ element });
    textView.update(grid, [...Array(25).keys()]);
    textView.setActive(true);
    const drawn = element.lines.flatMap((l, y) => (l.writes > 0 ? [y] : []));
    assert.deepEqual(drawn, [7], 'the line that differs alone');
    assert.match(seen(element.lines[7].markup), /Typ 1 - Prozentwert gesucht/);
    assert.equal(textView.line(2), element.lines[2], 'the page\'s own lines are the view\'s');
    assert.match(element.lines[3].markup, /tcursor/, 'the cursor on its line');
});

test('the screen is read as text where 80 legible cells do not fit across the window', () => {
    const cases = [
        { what: 'an upright phone', width: 390, dpr: 3, text: true },
        { what: 'a small upright phone', width: 320, dpr: 2, text: true },
        { what: '1280 px at 400 %', width: 320, dpr: 4, text: true },
        { what: 'a phone held across', width: 844, dpr: 3, text: false },
        { what: 'a laptop', width: 1366, dpr: 1, text: false },
        { what: 'just wide enough', width: 80 * 8.4, dpr: 1, text: true },
        { what: 'a little wider', width: 80 * 9, dpr: 1, text: false },
    ];
    for (const { what, width, dpr, text } of cases) {
        assert.equal(readsAsText({ width, dpr, advance: 0.6 }), text, what);
    }
    assert.equal(readsAsText({ width: 844, dpr: 1, advance: 0.6, floor: 28 }), true, 'larger type asked for');
});
