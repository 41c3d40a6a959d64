// Puts the compiled drill (its JavaScript and its WebAssembly, the latter as text in a
// script element that never runs: wasmText in page/startup.js), its first screen (from
// FIRST: the drill run under node up to its first pause; as data for the script, and as
// markup with its style, which shows before the script runs: first_markup.mjs) and the
// style into the page shell, with a Content-Security-Policy that allows the script and the
// style by hash and nothing else, and the licence in a comment, so that a copy of the page
// carries it.
//   node make_page.mjs SHELL STYLE SCRIPT WASM FIRST OUT
// make_site.mjs builds the served form of the page through makePage() too.
import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import fs from 'node:fs';
import {pathToFileURL} from 'node:url';
import {deflateSync} from 'node:zlib';

import {firstMarkup as markupOf} from './first_markup.mjs';
import {kColumns, kRows} from './page/geometry.js';
import {wasmText} from './page/startup.js';
import {looksOfRuns} from './page/wire.js';

export const hash = (text) =>
    `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// Inline text ends at the first "</script" or "</style"; "<!--" changes how a script is read.
function checkInline(name, text, end) {
    const lower = text.toLowerCase();
    if (lower.includes(end) || lower.includes('<!--')) {
        throw new Error(`make_page: the ${name} cannot be inlined as it is`);
    }
}

// The page from its shell and parts. The shell's own inline scripts (`<script>` without
// attributes: the focus as the page is read) are allowed by their hashes too; `sources` adds
// sources to the policy's directives.
export function makePage({
    shell, style: sheet, script, wasmBytes, firstScreen, firstMarkup, licence, sources = {},
}) {
    if (licence.includes('--')) throw new Error('make_page: the licence cannot be a comment');
    // The first screen's own rules after the style sheet's.
    const style = sheet + firstMarkup.style;
    checkInline('style', style, '</style');
    const scripts = [...shell.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
    for (const text of [script, firstScreen, ...scripts]) checkInline('script', text, '</script');
    const wasm = wasmText(new Uint8Array(deflateSync(wasmBytes, {level: 9})));
    checkInline('WebAssembly', wasm, '</script');
    const directives = {
        'default-src': ["'none'"],
        'script-src': [hash(script), ...scripts.map(hash), "'wasm-unsafe-eval'"],
        'style-src': [hash(style)],
        'img-src': ['data:'], // the icon
        'base-uri': ["'none'"],
        'form-action': ["'none'"],
    };
    for (const [name, list] of Object.entries(sources)) {
        directives[name] = [...(directives[name] || []), ...list];
    }
    const policy = Object.entries(directives).map(([name, list]) => `${name} ${list.join(' ')}`)
        .join('; ');
    const parts = {
        '@CSP@': policy, '@STYLE@': style, '@SCRIPT@': script, '@WASM@': wasm,
        '@FIRST@': firstScreen, '@LICENSE@': licence, '@CURSOR@': firstMarkup.cursor,
        '@CURSOR_LOOK@': firstMarkup.cursorLook, '@ROWS@': firstMarkup.rows, '@LINES@': firstMarkup.lines,
    };
    const page = shell.replace(/@(CSP|STYLE|SCRIPT|WASM|FIRST|LICENSE|CURSOR|CURSOR_LOOK|ROWS|LINES)@/g,
                               (key) => parts[key]);
    return {page, policy, wasm};
}

// The drill's first screen: its program run under node, its output checked for shape.
function firstScreenOf(programFile) {
    const text = execFileSync(process.execPath, [programFile], {encoding: 'utf8'}).trim();
    const {cursor, cells, reading, narrowColumns} = JSON.parse(text);
    if (cursor.length !== 2 || looksOfRuns(cells).length !== kColumns * kRows || reading.length !== kRows ||
        !Number.isInteger(narrowColumns)) {
        throw new Error(`make_page: ${programFile} gave no screen of ${kColumns} x ${kRows} cells`);
    }
    return text;
}

export function readParts(shellFile, styleFile, scriptFile, wasmFile, firstFile) {
    const firstScreen = firstScreenOf(firstFile);
    return {
        shell: fs.readFileSync(shellFile, 'utf8'),
        style: fs.readFileSync(styleFile, 'utf8').trim(),
        script: fs.readFileSync(scriptFile, 'utf8').trim(),
        wasmBytes: fs.readFileSync(wasmFile),
        firstScreen,
        firstMarkup: markupOf(JSON.parse(firstScreen)),
        licence: fs.readFileSync(new URL('../LICENSE', import.meta.url), 'utf8').trim(),
    };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
    const [shellFile, styleFile, scriptFile, wasmFile, firstFile, outFile] = process.argv.slice(2);
    if (!outFile) {
        console.error('usage: node make_page.mjs SHELL STYLE SCRIPT WASM FIRST OUT');
        process.exit(2);
    }
    const parts = readParts(shellFile, styleFile, scriptFile, wasmFile, firstFile);
    let made;
    try {
        made = makePage(parts);
    } catch (e) {
        console.error(e.message);
        process.exit(1);
    }
    const {page, wasm} = made;
    fs.writeFileSync(outFile, page);

    // What the page is made of.
    const kib = (n) => (n / 1024).toFixed(1) + ' KiB';
    const pageBytes = Buffer.byteLength(page);
    const scriptBytes = Buffer.byteLength(parts.script);
    console.log(`${outFile}: ${kib(pageBytes)} = WebAssembly ${kib(parts.wasmBytes.length)} as ` +
                `text ${kib(wasm.length)} + JavaScript ${kib(scriptBytes)}` +
                ` + style and shell ${kib(pageBytes - wasm.length - scriptBytes)}`);
}
