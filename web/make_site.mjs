// The served form of the page: a folder that a school copies to any static web server.
//   node make_site.mjs SHELL STYLE SCRIPT WASM FIRST SITE_SOURCES ICON OUT_DIR
// OUT_DIR gets index.html (the page, with its manifest and the registration of its service
// worker), manifest.webmanifest, sw.js and icon.svg; icon-192.png and icon-512.png are
// drawn there from the same icon beforehand (see CMakeLists.txt). The page's policy allows
// what the single file's allows, and the manifest, the worker and the icons from the same
// origin.
import {createHash} from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

import {makePage, readParts} from './make_page.mjs';

const [shellFile, styleFile, scriptFile, wasmFile, firstFile, sources, iconFile, outDir] =
    process.argv.slice(2);
if (!outDir) {
    console.error('usage: node make_site.mjs SHELL STYLE SCRIPT WASM FIRST SITE_SOURCES ICON OUT_DIR');
    process.exit(2);
}
const parts = readParts(shellFile, styleFile, scriptFile, wasmFile, firstFile);
const register = fs.readFileSync(path.join(sources, 'register.js'), 'utf8').trim();

const head = [
    '<link rel="manifest" href="manifest.webmanifest">',
    '<meta name="theme-color" content="#00aaaa">',
    '<link rel="apple-touch-icon" href="icon-192.png">',
].join('\n');
if (!parts.shell.includes('</head>') || !parts.shell.includes('</body>')) {
    console.error('make_site: the shell has no </head> or </body>');
    process.exit(1);
}
const shell = parts.shell.replace('</head>', `${head}\n</head>`)
    .replace('</body>', `<script>${register}</script>\n</body>`);
let page;
try {
    ({page} = makePage({
        ...parts, shell, sources: {
            'img-src': ["'self'"],
            'manifest-src': ["'self'"],
            'worker-src': ["'self'"],
        },
    }));
} catch (e) {
    console.error(e.message);
    process.exit(1);
}

fs.mkdirSync(outDir, {recursive: true});
const files = {
    'index.html': page,
    'manifest.webmanifest': fs.readFileSync(path.join(sources, 'manifest.webmanifest')),
    'icon.svg': fs.readFileSync(iconFile),
};
for (const png of ['icon-192.png', 'icon-512.png']) {
    files[png] = fs.readFileSync(path.join(outDir, png));
}
// The worker's version: what it keeps, so that it changes with any of it.
const version = createHash('sha256');
for (const name of Object.keys(files).sort()) version.update(name).update(files[name]);
// sw.js runs as it is, with an empty list of files; its blanks are the list after the
// comment @FILES@ and the string '@VERSION@', each there once.
function fill(text, blank, value) {
    const at = text.indexOf(blank);
    if (at < 0 || text.includes(blank, at + 1)) {
        console.error(`make_site: sw.js has not one ${blank} but ${text.split(blank).length - 1}`);
        process.exit(1);
    }
    return text.slice(0, at) + value + text.slice(at + blank.length);
}
let worker = fs.readFileSync(path.join(sources, 'sw.js'), 'utf8');
worker = fill(worker, '/* @FILES@ */ []', JSON.stringify(Object.keys(files).sort()));
worker = fill(worker, "'@VERSION@'", `'${version.digest('hex').slice(0, 16)}'`);
files['sw.js'] = worker;
for (const [name, content] of Object.entries(files)) {
    fs.writeFileSync(path.join(outDir, name), content);
}
console.log(`${outDir}: ${Object.keys(files).sort().join(', ')}`);
