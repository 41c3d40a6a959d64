// The page's own inflate, for browsers without DecompressionStream, against node's zlib:
// every kind of block (stored, fixed and dynamic codes), long matches and distances, and
// the compiled drill itself where it has been built.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { test } from 'node:test';
import { deflateSync } from 'node:zlib';

import { inflate } from '../../../web/page/inflate.js';
import { decodeWasm, unpackWasm, wasmText } from '../../../web/page/startup.js';

function mixed(size) {
    const bytes = Buffer.alloc(size);
    for (let i = 0; i < size; ++i) bytes[i] = i % 251 < 200 ? i % 7 : (i * 2654435761) >>> 13;
    return bytes;
}

test('inflate gives back what zlib packed, in every kind of block', () => {
    const random = Buffer.alloc(100000);
    for (let i = 0, x = 1; i < random.length; ++i) random[i] = (x = (x * 1103515245 + 12345) >>> 0) >>> 24;
    const cases = [
        { name: 'nothing', bytes: Buffer.alloc(0) },
        { name: 'a short text (fixed codes)', bytes: Buffer.from('Formale Aufgaben zur Prozentrechnung') },
        { name: 'one byte 70,000 times (matches of 258, distance 1)', bytes: Buffer.alloc(70000, 42) },
        { name: 'mixed (dynamic codes, far distances)', bytes: mixed(70000) },
        { name: 'random (stored blocks)', bytes: random },
        { name: 'stored on purpose (level 0)', bytes: mixed(70000), level: 0 },
        { name: 'fastest (level 1)', bytes: mixed(70000), level: 1 },
    ];
    for (const c of cases) {
        const packed = deflateSync(c.bytes, { level: c.level ?? 9 });
        assert.deepEqual(Buffer.from(inflate(packed)), c.bytes, c.name);
    }
});

test('a cut stream is an error, not a wrong drill', () => {
    const packed = deflateSync(mixed(5000), { level: 9 });
    assert.throws(() => inflate(packed.subarray(0, packed.length >> 1)), /inflate/);
});

test('without DecompressionStream the page unpacks the same bytes', async () => {
    const bytes = mixed(70000);
    const text = wasmText(deflateSync(bytes, { level: 9 }));
    assert.deepEqual(Buffer.from(await unpackWasm(text, undefined)), bytes);
    assert.deepEqual(Buffer.from(await unpackWasm(text)), bytes);
});

// The drill as the page carries it (make web), unpacked both ways.
const page = new URL('../../../build-web/prozent.html', import.meta.url);
test('the compiled drill, unpacked both ways', { skip: !existsSync(page) && 'no build-web/prozent.html' }, async () => {
    const html = readFileSync(page, 'utf8');
    const text = html.match(/<script[^>]*id="wasm"[^>]*>([^<]*)<\/script>/)?.[1];
    assert.ok(text, 'the WebAssembly in the page');
    const streamed = Buffer.from(await unpackWasm(text));
    assert.deepEqual(Buffer.from(inflate(decodeWasm(text))), streamed);
    assert.deepEqual([...streamed.subarray(0, 4)], [0, 0x61, 0x73, 0x6d]);
});
