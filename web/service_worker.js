// The kit's page offline: every file of this build is kept in a cache of
// its own, named by the build, when the page is first visited. Each file
// is fetched from the server as usual and taken from the cache only when
// the network fails, so an updated site is never hidden behind an old copy;
// a new build's worker (its version differs) caches that build's files and
// removes the caches of the builds before it.
'use strict';

const version = '@VERSION@';
const cacheName = 'vanto-kit-' + version;
const files = [@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files.map((name) => new Request(name, {cache: 'reload'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('vanto-kit-') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // The page by any of its addresses (?program=, ?pack=, ...) is index.html.
  const name = request.mode === 'navigate' ? 'index.html' : url.pathname.slice(scope.pathname.length);
  if (!files.includes(name)) return;  // a pack of the site, say: the network's alone
  event.respondWith(fetch(request).catch(async (error) => {
    const kept = await caches.open(cacheName).then((cache) => cache.match(name));
    if (kept) return kept;
    throw error;
  }));
});
