// The page's service worker: after the first visit it keeps every file of
// the site, so that the game starts and plays without a network. The build
// writes in the files and a version made of their contents; a new build is
// a new worker, which fetches the new files, takes over at once and drops
// the old ones, so the next visit plays the new version.
'use strict';

const VERSION = '@HOPWICK_SITE_VERSION@';
const FILES = [@HOPWICK_SITE_FILES@];
const CACHE = `hopwick-${VERSION}`;
const scope = new URL(self.registration.scope);

// The site's file a request names (paths from the worker's folder), or
// null for anything else, such as a replay named by ?replay=.
function siteFile(request) {
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return FILES.includes(name) ? name : null;
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    // Past the browser's own cache: a file there may be older than this worker.
    .then((cache) => cache.addAll(FILES.map((name) => new Request(name, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('hopwick-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const name = siteFile(event.request);
  if (name === null) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name))
    .then((kept) => kept || fetch(event.request)));
});
