// The page's service worker: keeps the site's own files in a cache of this build, so that the
// kit starts without a network once it has been opened, and can be installed as an app. The
// build writes the cache's name (from the files' contents) and the list of files in; a new
// build is a new cache, which the page offers to take up ("a new version is ready") and which
// replaces the old when the user reloads for it, or once no page uses the old one. Each page is
// served from one cache whole, never old files beside new ones. The programs' folder is in the
// browser's IndexedDB, not here: nothing the user makes is ever cached.
const CACHE = '@KIT_CACHE@';
const FILES = [@KIT_FILES@];
const PREFIX = 'tintbench-kit-';

// From the server itself, not the browser's HTTP cache, which may still hold an older file.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

// The page's Reload for the new version: this worker takes over from the old at once.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith(PREFIX) && name !== CACHE)
    .map((name) => caches.delete(name)))));
});

// The site's files from the cache, the page itself whatever its address asks to run; anything
// else from the network, as if there were no worker.
const scope = new URL(self.registration.scope);
const own = new Set(FILES.map((f) => new URL(f, scope).pathname));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !own.has(url.pathname)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(url.pathname === scope.pathname ? './' : url.pathname,
      { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
