// The style sheet as the build makes it from its parts and the grid's geometry: the first
// screen's queries choose the view the layout chooses, right up to their edges; each rule for
// a view's class holds for the first screen within that view's query; and a part that names
// what the build cannot make stops the build.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { kColumns, kHeightInRows, mendsSeams } from '../../../web/page/geometry.js';
import { layout } from '../../../web/page/layout.js';
import { geometry, makeStyle } from '../../../web/make_style.mjs';

const kFont = { advance: 0.6, narrowColumns: 28 }; // as the first screen takes them

test('the first screen\'s queries choose the layout\'s view, right up to their edges', () => {
    const { queries } = geometry();
    const ratios = [];
    for (const query of queries['text-view']) {
        const [, dpr, width] = query.match(/^(?:\(resolution:([\d.]+)x\) and )?\(width<([\d.]+)px\)$/);
        if (!dpr) continue; // the least width, for other ratios
        ratios.push(Number(dpr));
        const at = (w) => layout({ ...kFont, width: w, height: 900, dpr: Number(dpr) });
        assert.equal(at(Number(width) - 0.001).text, true, `text view below ${width} px at ${dpr}`);
        assert.equal(at(Number(width) + 0.001).text, false, `the grid from ${width} px at ${dpr}`);
    }
    assert.ok(ratios.includes(1) && ratios.includes(3), 'the usual ratios');
    const [mouse, touch] = queries.panned.map((query) => Number(query.match(/\(height<([\d.]+)px\)$/)[1]));
    for (const dpr of ratios) {
        for (const [height, fingers] of [[mouse, false], [touch, true]]) {
            const at = (h) => layout({ ...kFont, width: 1366, height: h, dpr, touch: fingers });
            assert.equal(at(height - 0.01).panned, true, `part of the screen below ${height} px at ${dpr}`);
            assert.equal(at(height).panned, false, `the whole screen from ${height} px at ${dpr}`);
        }
        assert.equal(queries.seams.includes(`(resolution:${dpr}x)`), mendsSeams(dpr), `seams at ${dpr}`);
    }
});

test('the geometry\'s numbers go into the style sheet as they are', () => {
    const { properties } = geometry();
    assert.match(properties, new RegExp(`--columns:${kColumns};`));
    assert.match(properties, new RegExp(`--height-in-rows:${kHeightInRows};`));
});

test('a rule for a view\'s class holds for the first screen within the view\'s query, ahead of its own rules', () => {
    const sheet = makeStyle([
        { name: 'grid.css', text: '#frame.mend-seams .row > span { box-shadow: 1px 1px 0 1px red; }\n#screen { color: red; }\n' },
        { name: 'switches.css', text: '#frame.panned + footer #hint, #frame.text + footer #hint { left: 0; }\n' },
        { name: 'panned.css', text: '#frame.panned #again { width: 1px; }\n@media (--panned) {\n    body { --row0: 17px; }\n}\n' },
    ]);
    const { queries } = geometry();
    const block = (query) => {
        const at = sheet.indexOf(`@media ${queries[query].join(', ')} {`);
        assert.ok(at >= 0, `a block for ${query}`);
        return sheet.slice(at, sheet.indexOf('\n}', at));
    };
    const panned = block('panned');
    assert.match(panned, /#frame:not\(\.sized\) #again \{ width: 1px; \}/);
    assert.match(panned, /#frame:not\(\.sized\) \+ footer #hint \{ left: 0; \}/);
    assert.ok(panned.indexOf('#again') < panned.indexOf('--row0'), 'ahead of the first screen\'s own');
    assert.match(block('text-view'), /#frame:not\(\.sized\) \+ footer #hint \{ left: 0; \}/);
    assert.match(block('seams'), /#frame:not\(\.sized\) \.row > span \{ box-shadow/);
    assert.equal(sheet.match(/#frame\.panned #again/g).length, 1, 'the rule itself as it was');
    assert.doesNotMatch(sheet, /\(--/, 'no query left unmade');
});

test('what the build cannot make stops it', () => {
    const cases = [
        { name: 'a rule for a view and for more', text: '#frame.panned #again, #screen { color: red; }' },
        { name: 'a query the build does not know', text: '@media (--wide) { body { color: red; } }' },
        { name: 'a query within a query', text: '@media (--panned) and (pointer: coarse) { body { color: red; } }' },
        { name: 'two blocks for one query', text: '@media (--panned) { a { color: red; } }\n@media (--panned) { b { color: red; } }\n#frame.panned { color: red; }' },
        { name: 'an unclosed block', text: '#screen { color: red;' },
    ];
    for (const { name: what, text } of cases) {
        assert.throws(() => makeStyle([{ name: 'part.css', text }]), /make_style/, what);
    }
});
