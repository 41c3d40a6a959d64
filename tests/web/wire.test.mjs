// What the drill sends the page, from the drill's own encoders, through the page's decoders:
// each cell's look and each row's reading word mean to the page what they meant to the
// drill. The table comes from the program wire_table (tests/web/wire_table.cpp):
//   node tests/web/wire.test.mjs build/tests/web/wire_table
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';

import { encodeKey } from '../../web/page/keys.js';
import { decodeBlocks, decodeLook, decodeReading, decodeSpokenRows, looksOfRuns } from '../../web/page/wire.js';

const program = process.argv[2];
if (!program) {
    console.error('usage: node tests/web/wire.test.mjs WIRE_TABLE_PROGRAM');
    process.exit(2);
}
const table = JSON.parse(execFileSync(program, { encoding: 'utf8' }));

test('a cell\'s look: its character and its colours, bright backgrounds included', () => {
    assert.ok(table.looks.length > 3 * 80 * 25, 'the cells of three screens and more');
    for (const [look, code, fg, bg] of table.looks) {
        assert.deepEqual(decodeLook(look), { code, fg, bg }, `look ${look}`);
    }
});

test('a row\'s reading word: its kind, its ground and the columns it is read in', () => {
    const kinds = new Set();
    for (const [word, kind, ground, first, last] of table.readings) {
        assert.deepEqual(decodeReading(word), { kind, ground, first, last }, `word ${word}`);
        kinds.add(kind);
    }
    assert.deepEqual([...kinds].sort(), [0, 1, 2, 3], 'every kind');
});

test('the first screen\'s runs of cells alike, back to a look a cell', () => {
    assert.deepEqual(looksOfRuns([[3, 7], [1, 9], [2, 7]]), [7, 7, 7, 9, 7, 7]);
    assert.deepEqual(looksOfRuns([]), []);
});

test('the rows as a screen reader reads them: a worked solution\'s, its words on its first row', () => {
    const rows = decodeSpokenRows(Uint32Array.from(table.spoken.words));
    assert.deepEqual(rows, table.spoken.rows);
    assert.ok(rows.some((row) => row.startsWith('Schade Łukasz. Dein Ergebnis ist leider falsch.')), rows.join('|'));
});

test('the forms of blocks: their rows, their look, their words and their narrow lines', () => {
    const blocks = decodeBlocks(Uint32Array.from(table.blocks.words));
    assert.deepEqual(blocks, table.blocks.blocks);
    assert.equal(blocks.length, 1);
    assert.deepEqual([blocks[0].fg, blocks[0].ground], [14, 1], 'yellow on blue');
    assert.ok(blocks[0].narrow.length > 10);
});

test('a key: what the page hands over is what the drill takes', () => {
    for (const [bits, code, keyCode] of table.keys) {
        assert.equal(encodeKey(keyCode === 0 ? code : -keyCode), bits, `key ${code}/${keyCode}`);
    }
});
