// The kind of task the page's address asks for: the text of typ= in its query, else in its
// fragment; what that text names is the drill's to decide (Typ 1 for anything but 1, 2, 3).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { kindAsked } from '../../../web/page/kind.js';

test('typ= from the query, else from the fragment, as it stands', () => {
    const cases = [
        ['', '', ''],
        ['?typ=2', '', '2'],
        ['', '#typ=3', '3'],
        ['?typ=2', '#typ=3', '2'], // the query wins
        ['?typ=x', '#typ=3', 'x'], // even with what names no kind
        ['?typ=', '#typ=3', ''],
        ['?name=Anna', '#typ=3', '3'],
        ['?a=1&typ=3&b=2', '', '3'],
        ['', '#x=1&typ=2', '2'],
        ['?typ=%32', '', '2'], // as the browser reads an address
        ['?typ=2&typ=3', '', '2'],
        ['?TYP=2', '#Typ=3', ''],
        ['?', '#', ''],
        ['', '#typ', ''],
    ];
    for (const [search, hash, asked] of cases) {
        assert.equal(kindAsked(search, hash), asked, `${search} ${hash}`);
    }
});
