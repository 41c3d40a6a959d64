// A switch's label: its name and its state ("Ton: an"), the state a word of its own in it
// (.state). The style sheet keeps that word as wide as the widest it takes (data-wide, every
// word it takes, a line each), so that switching moves no other switch.
export function showState(button, word) {
    const state = button.querySelector?.('.state');
    if (state) state.textContent = word;
}
