// The keys the drill reads: in order, whether they come before or while it waits, and
// the offer to start afresh after the farewell.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createKeys } from '../../../web/page/keys.js';

const kHome = 71; // a key without a character, as its PC key code

test('a key typed ahead waits for the read; a read waits for the key', async () => {
    const keys = createKeys();
    keys.push(0x61);
    keys.push(-kHome);
    assert.equal(keys.take(), 0x61);
    assert.equal(keys.take(), kHome << 21);
    assert.equal(keys.take(), -1, 'nothing left');

    const waited = keys.wait();
    keys.push(0x15f); // ş
    keys.push(13);
    assert.equal(await waited, 0x15f);
    assert.equal(keys.take(), 13, 'the second key stays for the next read');
});

test('after the farewell a key starts afresh and is no key of the drill', async () => {
    const keys = createKeys();
    keys.push(0x6e); // typed during the farewell: does not count
    let woken = false;
    const offer = keys.waitRestart().then(() => { woken = true; });
    await Promise.resolve();
    assert.equal(woken, false);
    keys.push(0x6a);
    await offer;
    assert.equal(woken, true);
    assert.equal(keys.take(), -1, 'neither the key before nor the waking key is read');
    assert.equal(keys.wakeRestart(), false, 'a tap afterwards wakes nothing');
});
