// The served page's service worker: it keeps the page, its manifest and its icons, so that
// the drill starts without the network once it has been opened. With the network every
// request goes there first, and what comes back is kept, so a new version shows at the
// next visit; without the network what was kept answers.
'use strict';
// make_site.js fills in the files and their version, so that a new version of the page is
// a new worker too, which keeps the new files and drops the old ones.
const kFiles = @FILES@;
const kPrefix = `prozent ${self.registration.scope} `;
const kCache = kPrefix + '@VERSION@';

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(kCache);
        await cache.addAll(kFiles);
        // The folder's own address, where the server answers it with index.html.
        await cache.add('./').catch(() => {});
        await self.skipWaiting();
    })());
});

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(kPrefix) && name !== kCache) await caches.delete(name);
        }
        await self.clients.claim();
    })());
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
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
