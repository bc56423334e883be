// The offline copy: the page, the code and every pack file once fetched are kept in one cache
// named by the build, answered from there first; a new build's cache replaces the old ones.
'use strict';
const cacheName = 'pagelens-@BUILD@';
const shell = ['./', 'index.html', 'page.js', 'page.css', 'pagelens.js', 'pagelens.wasm', 'pagelens.data',
  'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'pack/index.json'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((c) => c.addAll(shell)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('pagelens-') && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(cacheName).then(async (cache) => {
    const hit = await cache.match(request, { ignoreSearch: true });
    if (hit) return hit;
    const response = await fetch(request);
    if (response.ok) cache.put(request, response.clone());
    return response;
  }));
});
