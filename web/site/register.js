// Served from a web server, the page keeps itself for use without the network (sw.js).
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(() => {});
}
