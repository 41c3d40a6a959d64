// Puts the compiled drill (its JavaScript and its WebAssembly, the latter as text in a
// script element that never runs: wasmText below), its first screen (from FIRST: the drill
// run under node up to its first pause; as data for the script, and as markup with its
// style, which shows before the script runs: first_markup.mjs) and the style into the page
// shell, with a Content-Security-Policy that allows the script and the style by hash and
// nothing else, and the licence in a comment, so that a copy of the page carries it.
//   node make_page.js SHELL STYLE SCRIPT WASM FIRST OUT
// make_site.js builds the served form of the page through makePage() too.
'use strict';
const {execFileSync} = require('child_process');
const {createHash} = require('crypto');
const fs = require('fs');
const path = require('path');

const hash = (text) =>
    `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// The WebAssembly as text: its size, a colon, and each 4 bytes (the last padded with zeros)
// as 5 digits in base 85, the most significant first, taken from the printable ASCII
// characters but < > & ' " \ ` (so no "</script" nor "<!--" can come of them). A quarter
// more than the bytes, where base64 takes a third more. page/startup.js decodes it.
const kDigits = [...Array(94)].map((_, i) => String.fromCharCode(33 + i))
    .filter((c) => !'<>&\'"\\`'.includes(c)).slice(0, 85).join('');

function wasmText(bytes) {
    const padded = Buffer.alloc(Math.ceil(bytes.length / 4) * 4);
    bytes.copy(padded);
    const groups = [];
    for (let at = 0; at < padded.length; at += 4) {
        let n = padded.readUInt32BE(at);
        const group = new Array(5);
        for (let k = 4; k >= 0; --k) {
            group[k] = kDigits[n % 85];
            n = Math.floor(n / 85);
        }
        groups.push(group.join(''));
    }
    return `${bytes.length}:${groups.join('')}`;
}

// Inline text ends at the first "</script" or "</style"; "<!--" changes how a script is read.
function checkInline(name, text, end) {
    const lower = text.toLowerCase();
    if (lower.includes(end) || lower.includes('<!--')) {
        throw new Error(`make_page: the ${name} cannot be inlined as it is`);
    }
}

// The page from its shell and parts. `scripts` are further inline scripts the shell holds,
// allowed by their hashes too; `sources` adds sources to the policy's directives.
function makePage({
    shell, style: sheet, script, wasmBytes, firstScreen, firstMarkup, licence, scripts = [], sources = {},
}) {
    if (licence.includes('--')) throw new Error('make_page: the licence cannot be a comment');
    // The widths of the reading view at first, per device pixel ratio, in the place the style
    // sheet keeps for them (the least of them); the first screen's own rules after it.
    const textQuery = /\(width\s*<\s*671\.99px\)/g;
    if ((sheet.match(textQuery) || []).length !== 1) {
        throw new Error('make_page: the style has no one place for the reading view\'s widths');
    }
    const style = sheet.replace(textQuery, firstMarkup.textQuery) + firstMarkup.style;
    checkInline('style', style, '</style');
    for (const text of [script, firstScreen, ...scripts]) checkInline('script', text, '</script');
    const wasm = wasmText(wasmBytes);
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
    const {cursor, cells, reading} = JSON.parse(text);
    const count = cells.reduce((sum, [n]) => sum + n, 0);
    if (cursor.length !== 2 || count !== 80 * 25 || reading.length !== 25) {
        throw new Error(`make_page: ${programFile} gave no screen of 80 x 25 cells`);
    }
    return text;
}

// The first screen as markup and style (first_markup.mjs, a module of its own, like the
// page's modules it draws with).
function firstMarkupOf(firstScreen) {
    const program = path.join(__dirname, 'first_markup.mjs');
    return JSON.parse(execFileSync(process.execPath, [program], {input: firstScreen, encoding: 'utf8'}));
}

function readParts(shellFile, styleFile, scriptFile, wasmFile, firstFile) {
    const firstScreen = firstScreenOf(firstFile);
    return {
        shell: fs.readFileSync(shellFile, 'utf8'),
        style: fs.readFileSync(styleFile, 'utf8').trim(),
        script: fs.readFileSync(scriptFile, 'utf8').trim(),
        wasmBytes: fs.readFileSync(wasmFile),
        firstScreen,
        firstMarkup: firstMarkupOf(firstScreen),
        licence: fs.readFileSync(path.join(__dirname, '..', 'LICENSE'), 'utf8').trim(),
    };
}

module.exports = {makePage, readParts, hash, wasmText};

if (require.main === module) {
    const [shellFile, styleFile, scriptFile, wasmFile, firstFile, outFile] = process.argv.slice(2);
    if (!outFile) {
        console.error('usage: node make_page.js SHELL STYLE SCRIPT WASM FIRST OUT');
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
