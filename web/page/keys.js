// The keys the drill reads, in order: a character as its code point, a key without one as
// -(PC key code). A key read finds the first waiting, or waits for the next; after the
// farewell any key starts afresh.

// A key as the drill takes it (web/wire_forms.hpp's key_of): a code point, or a PC key
// code << 21.
export const encodeKey = (key) => (key < 0 ? -key << 21 : key);

export function createKeys() {
    const queue = [];
    let keyWaiter = null;
    let restartWaiter = null;

    function take() {
        if (queue.length === 0) return -1;
        return encodeKey(queue.shift());
    }

    // Wakes the offer to start afresh, if it waits.
    function wakeRestart() {
        if (!restartWaiter) return false;
        const wake = restartWaiter;
        restartWaiter = null;
        wake();
        return true;
    }

    function push(key) {
        if (wakeRestart()) return;
        queue.push(key);
        if (keyWaiter) {
            const wake = keyWaiter;
            keyWaiter = null;
            wake(take());
        }
    }

    // The next key, once there is one.
    function wait() {
        if (queue.length > 0) return Promise.resolve(take());
        return new Promise((resolve) => {
            keyWaiter = resolve;
        });
    }

    // Until a key (or wakeRestart); keys typed before do not count.
    function waitRestart() {
        queue.length = 0;
        return new Promise((resolve) => {
            restartWaiter = resolve;
        });
    }

    return {push, take, wait, waitRestart, wakeRestart};
}
