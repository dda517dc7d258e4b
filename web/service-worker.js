// The page's files kept in the browser, so that the page works offline once loaded. The build
// writes the cache's name (a digest of the files it serves, so that each build has its own) and
// the list of files; a new build's worker takes over at the next visit and drops older caches.
'use strict';
const kCache = 'freepath-@VERSION@';
// Every file of the folder but the 2x twins of the pictures, which only a dense screen asks
// for; those are kept when first loaded.
const kFiles = @FILES@;
const kTwin = /@2x(\.[a-z]+)$/;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith('freepath-') && n !== kCache).map((n) => caches.delete(n)))));
});

// The page's own files from the cache first (the address's query, such as ?seed=N, does not
// name another file); anything else of the site from the network, kept for the next time.
// Offline, a missing 2x twin is served by its 1x picture, and a missing page by the page.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (offline) {
      const fallback = kTwin.test(url.pathname)
        ? await cache.match(url.pathname.replace(kTwin, '$1'))
        : request.mode === 'navigate' ? await cache.match('./') : undefined;
      if (fallback) return fallback;
      throw offline;
    }
  })());
});
