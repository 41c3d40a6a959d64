// The served form of the page (make site) in Chromium: served from a static web server on
// this machine, the page installs its service worker, passes the browser's own check for
// an installable app, starts without the network once it has been opened, and shows a new
// version at the next visit with the network.
//
//   node tests/web/site.test.mjs build-web/site
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchProfile, waitForScreen, waitForText } from './drill_page.mjs';

const kSite = path.resolve(process.argv[2] ?? process.env.PROZENT_SITE ?? 'build-web/site');
if (!existsSync(path.join(kSite, 'index.html'))) {
    throw new Error(`no site at ${kSite}: build it with make site`);
}

// The single file beside the site, whose policy the served page's builds on.
const kSinglePage = path.join(kSite, '..', 'prozent.html');

// A Content-Security-Policy as its directives' sources.
function parsePolicy(text) {
    return Object.fromEntries(text.split(';').map((d) => d.trim().split(/\s+/))
        .filter((words) => words[0]).map(([directive, ...sources]) => [directive, sources]));
}

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
};

// A static web server as a school has one: files as they are, the folder's address answered
// with index.html, no headers of its own beyond the type. `replace` changes what it serves
// of a file, as a new version on the server would.
function serve(root) {
    const replaced = new Map();
    const requests = [];
    const server = http.createServer((request, response) => {
        const requestPath = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/\/$/, '/index.html');
        const file = path.join(root, path.normalize(requestPath));
        requests.push(requestPath);
        if (!file.startsWith(root + path.sep) || (!replaced.has(requestPath) && !existsSync(file))) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] ?? 'application/octet-stream' });
        response.end(replaced.get(requestPath) ?? readFileSync(file));
    });
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve({
            url: `http://127.0.0.1:${server.address().port}/`,
            requests,
            replace: (requestPath, content) => replaced.set(requestPath, content),
            close: () => new Promise((done) => server.close(done)),
        }));
    });
}

// A profile of its own: the check for an installable app refuses incognito windows.
const kProfile = mkdtempSync(path.join(os.tmpdir(), 'prozent-site-'));
let context;
let server;
before(async () => {
    context = await launchProfile(kProfile, { viewport: { width: 1024, height: 600 } });
    server = await serve(kSite);
});
after(async () => {
    await context?.close();
    await server?.close();
    rmSync(kProfile, { recursive: true, force: true });
});

const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null,
    null, { timeout: 20_000 });

test('the served site: installable, kept by its worker, starts offline, takes a new version', async () => {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
    page.on('console', (m) => {
        if (m.type() === 'error' || m.type() === 'warning') errors.push(`console: ${m.text()}`);
    });

    // The first visit: the drill starts; the worker takes the page over.
    await page.goto(server.url);
    await waitForScreen(page, 'title');
    await controlled(page);

    // The browser's own check: the manifest as it reads it, and nothing that keeps the
    // page from being installed.
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const app = JSON.parse(manifest.data);
    assert.equal(app.display, 'standalone');
    assert.equal(app.short_name, 'Prozent');
    assert.match(app.name, /Prozent/);
    assert.deepEqual(app.icons.map((i) => i.sizes).sort(), ['192x192', '512x512', 'any']);
    // One shortcut a kind of task, each to the page with its typ= (played offline below).
    assert.deepEqual(app.shortcuts.map((s) => s.url), ['./?typ=1', './?typ=2', './?typ=3']);
    assert.deepEqual(app.shortcuts.map((s) => s.name), ['Prozent – Prozentwert gesucht',
        'Prozent – Grundwert gesucht', 'Prozent – Prozentsatz gesucht']);

    // The policy: the single file's, plus the worker's registration script by its hash and
    // the manifest, the worker and the icons from the same origin.
    const served = parsePolicy(await page.evaluate(
        () => document.querySelector('meta[http-equiv="Content-Security-Policy"]').content));
    const single = parsePolicy(readFileSync(kSinglePage, 'utf8')
        .match(/http-equiv="Content-Security-Policy" content="([^"]*)"/)[1]);
    const added = {};
    for (const [directive, sources] of Object.entries(served)) {
        const more = sources.filter((source) => !(single[directive] ?? []).includes(source));
        if (more.length) added[directive] = more.map((source) => (source.startsWith("'sha256-") ? 'hash' : source));
    }
    assert.deepEqual(added, {
        'script-src': ['hash'], 'img-src': ["'self'"], 'manifest-src': ["'self'"], 'worker-src': ["'self'"],
    });
    for (const [directive, sources] of Object.entries(single)) {
        assert.deepEqual(sources.filter((source) => !served[directive]?.includes(source)), [], directive);
    }

    // Without the network: a reload starts the drill from what the worker kept.
    await context.setOffline(true);
    const requests = server.requests.length;
    await page.reload();
    await waitForText(page, 12, 3, '*'.repeat(62));
    await waitForScreen(page, 'title');
    // (The browser's own check for a new worker script is not the page's: the emulated
    // offline state does not reach it, and it may come now or before.)
    assert.deepEqual(server.requests.slice(requests).filter((requested) => requested !== '/sw.js'), [],
                     'nothing of the page reached the server while offline');
    // Each kind's shortcut starts that kind, offline too: the worker answers the address with
    // its query from what it kept.
    const titles = ['Typ 1 - Prozentwert gesucht', 'Typ 2 - Grundwert gesucht', 'Typ 3 - Prozentsatz gesucht'];
    for (const [i, shortcut] of app.shortcuts.entries()) {
        await page.goto(new URL(shortcut.url, server.url).href);
        await waitForScreen(page, 'title_line', { title: titles[i] });
    }
    await page.goto(server.url);
    await waitForScreen(page, 'title');

    // A new version on the server (here: the page's title) shows at the next visit with
    // the network, and is what the worker keeps from then on.
    const newer = readFileSync(path.join(kSite, 'index.html'), 'utf8')
        .replace(/<title>([^<]*)<\/title>/, '<title>$1 (neu)</title>');
    server.replace('/index.html', newer);
    await context.setOffline(false);
    await page.reload();
    await waitForScreen(page, 'title');
    assert.match(await page.title(), /\(neu\)$/);
    await context.setOffline(true);
    await page.reload();
    await waitForScreen(page, 'title');
    assert.match(await page.title(), /\(neu\)$/);

    assert.deepEqual(errors, []);
});
