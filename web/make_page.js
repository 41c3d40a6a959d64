// Puts the compiled drill (its JavaScript with the WebAssembly inside) and the style into
// the page shell, with a Content-Security-Policy that allows exactly these two by hash.
//   node make_page.js SHELL STYLE SCRIPT OUT
'use strict';
const crypto = require('crypto');
const fs = require('fs');

const [shellFile, styleFile, scriptFile, outFile] = process.argv.slice(2);
if (!outFile) {
    console.error('usage: node make_page.js SHELL STYLE SCRIPT OUT');
    process.exit(2);
}
const shell = fs.readFileSync(shellFile, 'utf8');
const style = fs.readFileSync(styleFile, 'utf8').trim();
const script = fs.readFileSync(scriptFile, 'utf8').trim();

// Inline text ends at the first "</script" or "</style"; "<!--" changes how a script is read.
for (const [name, text, end] of [['style', style, '</style'], ['script', script, '</script']]) {
    const lower = text.toLowerCase();
    if (lower.includes(end) || lower.includes('<!--')) {
        console.error(`make_page: the ${name} cannot be inlined as it is`);
        process.exit(1);
    }
}

const hash = (text) => "'sha256-" + crypto.createHash('sha256').update(text, 'utf8').digest('base64') + "'";
const policy = [
    "default-src 'none'",
    `script-src ${hash(script)} 'wasm-unsafe-eval'`,
    `style-src ${hash(style)}`,
    'connect-src data:', // the WebAssembly is fetched from its data: URL
    'img-src data:',     // the icon
    "base-uri 'none'",
    "form-action 'none'",
].join('; ');

const parts = {'@CSP@': policy, '@STYLE@': style, '@SCRIPT@': script};
const page = shell.replace(/@CSP@|@STYLE@|@SCRIPT@/g, (key) => parts[key]);
fs.writeFileSync(outFile, page);

// What the page is made of.
const kib = (n) => (n / 1024).toFixed(1) + ' KiB';
const wasm = [...script.matchAll(/data:application\/octet-stream;base64,([A-Za-z0-9+/=]*)/g)]
    .map((m) => m[1]).reduce((a, b) => (b.length > a.length ? b : a), '');
const wasmBase64 = wasm.length;
const wasmBytes = Buffer.from(wasm, 'base64').length;
const pageBytes = Buffer.byteLength(page);
console.log(`${outFile}: ${kib(pageBytes)} = WebAssembly ${kib(wasmBytes)} as base64 ${kib(wasmBase64)}` +
            ` + JavaScript ${kib(Buffer.byteLength(script) - wasmBase64)}` +
            ` + style and shell ${kib(pageBytes - Buffer.byteLength(script))}`);
