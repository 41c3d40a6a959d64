// The compiled drill: in the page as a data: URL in base64, in a script element that is
// never run, so that it needs no request; compiled on the spot, or, where a browser refuses
// to compile this much at once, in the background.

export function decodeWasm(dataUrl) {
    const base64 = dataUrl.slice(dataUrl.indexOf(',') + 1).trim();
    if (/** @type {any} */ (Uint8Array).fromBase64) return /** @type {any} */ (Uint8Array).fromBase64(base64);
    const bytes = atob(base64);
    const binary = new Uint8Array(bytes.length);
    for (let i = 0; i < bytes.length; ++i) binary[i] = bytes.charCodeAt(i);
    return binary;
}

export function compileDrill(binary, imports) {
    try {
        return Promise.resolve(new WebAssembly.Instance(new WebAssembly.Module(binary), imports));
    } catch {
        return WebAssembly.instantiate(binary, imports).then(({instance}) => instance);
    }
}
