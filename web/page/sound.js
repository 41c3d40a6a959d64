// The bell: a short tone, or, with the sound switched off or not yet allowed, a flash of the
// screen's border. The switch `button` holds its choice for this page only.
//   makeAudio()    a new AudioContext, or null where there is none
//   afterPaint(f)  runs f once what the page shows now has been painted
import {showState} from './label.js';

export function createSound({
    button, screenElement, makeAudio, afterPaint = (f) => f(), timers = globalThis,
}) {
    let audio = null;
    let creating = false;
    let on = true;
    let flashing = 0;

    // Created or woken by a key or a tap, as browsers require. Creating it takes a tenth of
    // a second and more, so it waits until the key's echo has been painted (within the
    // gesture, as browsers count it, unless the device is very busy: then the context starts
    // asleep, and the next key wakes it); waking it is quick.
    function wake() {
        if (audio) {
            resume();
            return;
        }
        if (creating) return;
        creating = true;
        afterPaint(() => {
            creating = false;
            if (audio) return;
            try {
                audio = makeAudio();
                resume();
            } catch {
                audio = null;
            }
        });
    }

    function resume() {
        if (!audio || audio.state !== 'suspended') return;
        try {
            const resumed = audio.resume();
            if (resumed && resumed.catch) resumed.catch(() => {});
        } catch {
            // stays suspended: the bell flashes
        }
    }

    button.addEventListener('click', () => {
        on = !on;
        showState(button, on ? 'an' : 'aus');
        button.setAttribute('aria-checked', String(on));
    });

    function flash() {
        timers.clearTimeout(flashing);
        screenElement.classList.remove('bell');
        void screenElement.offsetWidth; // a flash right after the last starts afresh
        screenElement.classList.add('bell');
        flashing = timers.setTimeout(() => screenElement.classList.remove('bell'), 200);
    }

    function ring() {
        if (!on || !audio || audio.state === 'suspended' || audio.state === 'closed') {
            flash();
            return;
        }
        try {
            const t = audio.currentTime;
            const tone = audio.createOscillator();
            const volume = audio.createGain();
            tone.type = 'square';
            tone.frequency.value = 880;
            volume.gain.setValueAtTime(0, t);
            volume.gain.linearRampToValueAtTime(0.12, t + 0.005);
            volume.gain.setValueAtTime(0.12, t + 0.12);
            volume.gain.linearRampToValueAtTime(0, t + 0.15);
            tone.connect(volume);
            volume.connect(audio.destination);
            tone.start(t);
            tone.stop(t + 0.15);
        } catch {
            flash(); // no sound then; the drill goes on
        }
    }

    return {wake, ring};
}
