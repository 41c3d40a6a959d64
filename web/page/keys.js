// The keys the drill reads, in order: a character as its code point, a key without one as
// -(PC key code). The drill takes them as code point | key code << 21. A key read finds the
// first waiting, or waits for the next; after the farewell any key starts afresh.
export function createKeys() {
    const queue = [];
    let keyWaiter = null;
    let restartWaiter = null;

    function take() {
        if (queue.length === 0) return -1;
        const key = queue.shift();
        return key < 0 ? -key << 21 : key;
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
