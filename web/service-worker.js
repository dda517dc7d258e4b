// The page's files kept in the browser, so that the page works offline once loaded. The build
// writes the cache's name (a digest of the files it serves, so that each build has its own) and
// the list of files kept at once; the others are kept when the page first loads them.
'use strict';
const kCache = 'freepath-@VERSION@';
const kFiles = @FILES@;
const kTwin = /@2x(\.[a-z]+)$/;

// A new build's files come from the server itself, never from the browser's HTTP cache, which
// a server that sends only Last-Modified lets answer with the old build's copies. At the first
// install the HTTP cache holds what the page has just loaded: each file is revalidated with the
// server (a 304 when unchanged) rather than loaded twice. The new worker then takes over at
// once, so that the next navigation is answered from the new build's files.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const older = (await caches.keys()).some((n) => n.startsWith('freepath-') && n !== kCache);
    const mode = older ? 'reload' : 'no-cache';
    const cache = await caches.open(kCache);
    await cache.addAll(kFiles.map((f) => new Request(f, { cache: mode })));
    await self.skipWaiting();
  })());
});

// Older builds' caches go; the page already open is served from now on, so that the pictures
// it loads later are kept for offline use too.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith('freepath-') && n !== kCache).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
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
