// The served page's service worker: it keeps the page, its manifest and its icons, so that
// the drill starts without the network once it has been opened. With the network every
// request goes there first, and what comes back is kept, so a new version shows at the
// next visit; without the network what was kept answers.
'use strict';
// make_site.js fills in the files and their version (the list and the string below), so
// that a new version of the page is a new worker too, which keeps the new files and drops
// the old ones.
const kFiles = /* @FILES@ */ [];
const kVersion = '@VERSION@';
// The worker's own scope: `self`, which the type checker knows only as any worker's.
const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));
const kPrefix = `prozent ${worker.registration.scope} `;
const kCache = kPrefix + kVersion;

worker.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(kCache);
        await cache.addAll(kFiles);
        // The folder's own address, where the server answers it with index.html.
        await cache.add('./').catch(() => {});
        await worker.skipWaiting();
    })());
});

worker.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(kPrefix) && name !== kCache) await caches.delete(name);
        }
        await worker.clients.claim();
    })());
});

worker.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== worker.location.origin) return;
    event.respondWith((async () => {
        const cache = await caches.open(kCache);
        try {
            const response = await fetch(request);
            if (response.ok && response.type === 'basic') await cache.put(request, response.clone());
            return response;
        } catch (error) {
            const kept = (await cache.match(request, {ignoreSearch: true})) ||
                (request.mode === 'navigate' ? await cache.match('index.html') : undefined);
            if (kept) return kept;
            throw error;
        }
    })());
});
