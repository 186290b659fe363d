// Keeps the page and the game's files for playing with no network. Everything of one build lives in one cache,
// named by the build's version key: a new build's worker fills its own cache whole before it takes over and then
// drops the old one, so a page never runs with files of two builds.
"use strict";
const VERSION = "swapshot-@VERSION@";
const FILES = @FILES@;

self.addEventListener("install", (event) => {
  // addAll keeps all or nothing. The game's files come from the browser's HTTP cache when the page has just
  // loaded them (their names hold their hash and may be kept a year), so they are not downloaded twice.
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("swapshot-") && k !== VERSION).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page is asked of the network first (a new build shows at once), within a few seconds, else it comes from
// this build's cache; the game's files, named by their contents, come from the cache first.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(new Promise((resolve) => {
      let settled = false;
      const fromCache = () => {
        if (settled) return;
        settled = true;
        resolve(caches.open(VERSION).then((cache) => cache.match("./"))
          .then((page) => page || Response.error()));
      };
      const timer = setTimeout(fromCache, 4000);
      fetch(request).then((response) => {
        clearTimeout(timer);
        if (settled) return;
        settled = true;
        resolve(response);
      }, () => { clearTimeout(timer); fromCache(); });
    }));
    return;
  }
  event.respondWith(caches.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request)));
});
