// The page's style sheet, from its parts (web/style/*.css, joined in the order given) and
// the grid's geometry (page/geometry.js), which the parts take from here and nowhere else:
//   node make_style.mjs OUT PART...
// writes OUT, for esbuild to minify. From the geometry, ahead of the parts: its numbers as
// custom properties (--columns, --gap, --bar, ...), and per device pixel ratio the first
// screen's device pixel (--dp), legible cell (--lc) and type (--lf). In the parts, the media
// queries they name, (--panned), (--text-view) and (--seams), become the windows where the
// first screen shows part of the grid, the text view, and mends seams between its runs.
//
// What the view decides with a class on the frame once the script runs (page/layout.js),
// the first screen decides by the query for the same rule before it: each rule of the parts
// for #frame.panned, #frame.text or #frame.mend-seams holds for #frame:not(.sized) within
// that query too, written out here (in the one block the parts have for the query, ahead
// of the first screen's own rules there). So each view's style is written once.
// (Custom properties' values and media queries are written as esbuild leaves them: tight.)
import fs from 'node:fs';
import {pathToFileURL} from 'node:url';

import {
    kAdvance, kBar, kCellShape, kColumns, kGap, kHeightInRows, kLegibleFont, kNarrowPadding, kRing, kRowPerEm,
    kRows, kStripRows, kTextPadding, kWidestCell, legibleSize, mendsSeams, stripOf, textWidth, wholeSize,
} from './page/geometry.js';

// The device pixel ratios of screens, 1 to 4: at these the first screen is exact; at others
// it is close, and the view's first fit puts it right.
const kRatios = [1, 1.25, 1.5, 1.75, 2, 2.25, 2.5, 2.625, 2.75, 3, 3.5, 4];

// The classes the view puts on the frame that the first screen has a query for.
const kViews = {'#frame.panned': 'panned', '#frame.text': 'text-view', '#frame.mend-seams': 'seams'};
const kFirstScreen = '#frame:not(.sized)';

// The least window height, CSS px (in 64ths), in which the whole screen's rows are legible
// with switches of `bar` CSS px below: below it the grid shows only in part.
function legibleHeight(bar, dpr) {
    const legible = (h) => wholeSize(1e6, h / 64, dpr, kAdvance, bar).font >= kLegibleFont;
    let low = 0;
    let high = 64 * 4096;
    while (low < high) {
        const mid = Math.floor((low + high) / 2);
        if (legible(mid)) high = mid;
        else low = mid + 1;
    }
    return low / 64;
}

// The one value `of(dpr)` has at every ratio: a query of the window's size alone holds for
// all of them.
function sameAtEveryRatio(what, of) {
    const values = new Set(kRatios.map(of));
    if (values.size !== 1) throw new Error(`make_style: ${what} differs by device pixel ratio`);
    return [...values][0];
}

export function geometry() {
    const legibleRow = sameAtEveryRatio('the legible row', (dpr) => legibleSize(dpr, kAdvance).row);
    const strip = stripOf(kStripRows.across, {row: legibleRow});
    const low = (bar) => sameAtEveryRatio('the height of legible rows', (dpr) => legibleHeight(bar, dpr));
    const widths = kRatios.map((dpr) => textWidth(dpr, kAdvance));
    const queries = {
        'panned': [`(height<${low(kBar.mouse)}px)`, `(pointer:coarse) and (height<${low(kBar.touch)}px)`],
        'text-view': [...kRatios.map((dpr, i) => `(resolution:${dpr}x) and (width<${widths[i].toFixed(3)}px)`),
            `(width<${Math.min(...widths).toFixed(3)}px)`],
        'seams': kRatios.filter(mendsSeams).map((dpr) => `(resolution:${dpr}x)`),
    };
    // Per ratio: a device pixel, the legible cell in whole device pixels, and its type.
    const perRatio = (dpr) => {
        const legible = legibleSize(dpr, kAdvance);
        return `--dp:calc(1px/${dpr});--lc:calc(${Math.round(legible.cell * dpr)}px/${dpr});` +
            `--lf:${legible.font.toFixed(2)}px`;
    };
    const [first, ...others] = kRatios;
    const properties = `:root {
    --columns:${kColumns};--rows:${kRows};--gap:${kGap};--height-in-rows:${kHeightInRows};
    --cell-shape:${kCellShape};--widest-cell:${kWidestCell};--advance:${kAdvance};--row-per-em:${kRowPerEm};
    --legible-row:${legibleRow}px;--ring:${kRing}px;--text-padding:${kTextPadding}px;
    --narrow-padding:${kNarrowPadding}ch;--bar:${kBar.mouse}px;--strip:0px;--strip-padding:${strip.padding}px;
    ${perRatio(first)}
}
@media (pointer:coarse) {
    :root { --bar:${kBar.touch}px;--strip:${strip.height}px }
}
${others.map((dpr) => `@media (resolution:${dpr}x) {\n    :root { ${perRatio(dpr)} }\n}`).join('\n')}
`;
    return {properties, queries};
}

// The top-level statements of a style sheet, comments left out: {prelude, block}, the block
// (what lies between its braces) null for a statement that has none.
function statements(css) {
    const text = css.replace(/\/\*[\s\S]*?\*\//g, '');
    const found = [];
    let depth = 0;
    let start = 0;
    let open = 0;
    let quote = '';
    for (let i = 0; i < text.length; ++i) {
        const c = text[i];
        if (quote) {
            if (c === '\\') ++i;
            else if (c === quote) quote = '';
        } else if (c === '"' || c === '\'') {
            quote = c;
        } else if (c === '{') {
            if (depth++ === 0) open = i;
        } else if (c === '}') {
            if (--depth < 0) throw new Error('make_style: a } without its {');
            if (depth === 0) {
                found.push({prelude: text.slice(start, open).trim(), block: text.slice(open + 1, i)});
                start = i + 1;
            }
        } else if (c === ';' && depth === 0) {
            found.push({prelude: text.slice(start, i).trim(), block: null});
            start = i + 1;
        }
    }
    if (depth !== 0 || text.slice(start).trim()) throw new Error('make_style: a { without its }');
    return found;
}

// A selector list's selectors (split at the commas outside brackets).
function selectors(list) {
    const found = [];
    let depth = 0;
    let start = 0;
    for (let i = 0; i < list.length; ++i) {
        if (list[i] === '(' || list[i] === '[') ++depth;
        else if (list[i] === ')' || list[i] === ']') --depth;
        else if (list[i] === ',' && depth === 0) {
            found.push(list.slice(start, i).trim());
            start = i + 1;
        }
    }
    found.push(list.slice(start).trim());
    return found;
}

// The view class a selector starts with, if any.
function viewOf(selector) {
    return Object.keys(kViews).find((view) => selector.startsWith(view) &&
        !/[\w-]/.test(selector.charAt(view.length)));
}

// A part's rules for the views' classes, written for the first screen: {query: [rule]}. A
// rule may be for several views, each of its selectors for one.
function firstScreenRules(part, name, rules) {
    for (const {prelude, block} of statements(part)) {
        if (block === null || prelude.startsWith('@')) continue;
        const list = selectors(prelude);
        const views = list.map(viewOf);
        if (views.every((view) => view === undefined)) continue;
        if (views.includes(undefined)) throw new Error(`make_style: ${name}: "${prelude}" is not for views alone`);
        const byQuery = {};
        list.forEach((selector, i) => {
            (byQuery[kViews[views[i]]] ??= []).push(kFirstScreen + selector.slice(views[i].length));
        });
        for (const [query, chosen] of Object.entries(byQuery)) {
            (rules[query] ??= []).push(`    ${chosen.join(', ')} {${block}}`);
        }
    }
}

// The sheet with the rules for the views' classes written for the first screen too: at the
// start of the one block the parts have for the view's query, where they have one (so that
// the first screen's own rules there come after them), else in a block of their own at the
// end.
function withFirstScreen(css, rules) {
    let text = css;
    for (const [query, list] of Object.entries(rules)) {
        const block = `@media (--${query}) {`;
        const at = text.indexOf(block);
        if (at >= 0 && text.indexOf(block, at + 1) >= 0) throw new Error(`make_style: two blocks ${block}`);
        const end = at + block.length;
        text = at < 0 ? `${text}${block}\n${list.join('\n')}\n}\n`
            : `${text.slice(0, end)}\n${list.join('\n')}${text.slice(end)}`;
    }
    return text;
}

// Each query a part names in its own right, (--name), as the list of queries it stands for.
function expandQueries(css, queries) {
    return css.replace(/@media([^{;]*)\{/g, (rule, list) => {
        if (!list.includes('(--')) return rule;
        const expanded = list.split(',').flatMap((query) => {
            const name = query.trim().match(/^\(--([\w-]+)\)$/)?.[1];
            if (!name && query.includes('(--')) throw new Error(`make_style: "${query.trim()}" within a query`);
            if (name && !queries[name]) throw new Error(`make_style: no query --${name}`);
            return name ? queries[name] : [query.trim()];
        });
        return `@media ${expanded.join(', ')} {`;
    });
}

export function makeStyle(parts) {
    const {properties, queries} = geometry();
    let css = properties;
    const rules = {};
    for (const {name, text} of parts) {
        css += `/* ${name} */\n${text}\n`;
        firstScreenRules(text, name, rules);
    }
    return expandQueries(withFirstScreen(css, rules), queries);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
    const [out, ...files] = process.argv.slice(2);
    if (files.length === 0) {
        console.error('usage: node make_style.mjs OUT PART...');
        process.exit(2);
    }
    try {
        fs.writeFileSync(out, makeStyle(files.map((file) => ({name: file, text: fs.readFileSync(file, 'utf8')}))));
    } catch (e) {
        console.error(e.message);
        process.exit(1);
    }
}
