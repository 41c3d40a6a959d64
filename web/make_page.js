// Puts the compiled drill (its JavaScript and its WebAssembly, the latter as a data: URL in
// a script element that never runs) and the style into the page shell, with a
// Content-Security-Policy that allows the script and the style by hash and nothing else.
//   node make_page.js SHELL STYLE SCRIPT WASM OUT
'use strict';
const crypto = require('crypto');
const fs = require('fs');

const [shellFile, styleFile, scriptFile, wasmFile, outFile] = process.argv.slice(2);
if (!outFile) {
    console.error('usage: node make_page.js SHELL STYLE SCRIPT WASM OUT');
    process.exit(2);
}
const shell = fs.readFileSync(shellFile, 'utf8');
const style = fs.readFileSync(styleFile, 'utf8').trim();
const script = fs.readFileSync(scriptFile, 'utf8').trim();
const wasmBytes = fs.readFileSync(wasmFile);
const wasm = 'data:application/wasm;base64,' + wasmBytes.toString('base64');

// Inline text ends at the first "</script" or "</style"; "<!--" changes how a script is read.
for (const [name, text, end] of [['style', style, '</style'], ['script', script, '</script']]) {
    const lower = text.toLowerCase();
    if (lower.includes(end) || lower.includes('<!--')) {
        console.error(`make_page: the ${name} cannot be inlined as it is`);
        process.exit(1);
    }
}

const hash = (text) =>
    `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const policy = [
    "default-src 'none'",
    `script-src ${hash(script)} 'wasm-unsafe-eval'`,
    `style-src ${hash(style)}`,
    'img-src data:', // the icon
    "base-uri 'none'",
    "form-action 'none'",
].join('; ');

const parts = {'@CSP@': policy, '@STYLE@': style, '@SCRIPT@': script, '@WASM@': wasm};
const page = shell.replace(/@CSP@|@STYLE@|@SCRIPT@|@WASM@/g, (key) => parts[key]);
fs.writeFileSync(outFile, page);

// What the page is made of.
const kib = (n) => (n / 1024).toFixed(1) + ' KiB';
const pageBytes = Buffer.byteLength(page);
console.log(`${outFile}: ${kib(pageBytes)} = WebAssembly ${kib(wasmBytes.length)} as base64 ` +
            `${kib(wasm.length)} + JavaScript ${kib(Buffer.byteLength(script))}` +
            ` + style and shell ${kib(pageBytes - wasm.length - Buffer.byteLength(script))}`);
