import {showState} from './label.js';

// The contrast switch: the page's own palette of more contrast (every pair of text and
// background at 4.5:1 or better), for a learner who cannot ask the system for it. The
// system's preference sets its first state; after that the switch alone decides, for this
// page only. (Forced colours, when on, have the last word: the style sheet applies the
// palette only without them.)
export function createContrast({button, frame, preferred}) {
    let on = false;
    function set(wanted) {
        on = wanted;
        frame.classList.toggle('contrast', on);
        showState(button, on ? 'an' : 'aus');
        button.setAttribute('aria-checked', String(on));
    }
    button.addEventListener('click', () => set(!on));
    if (preferred) set(true);
}
