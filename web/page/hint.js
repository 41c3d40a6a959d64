// The line that says how to get the on-screen keyboard (on a touch screen, until it has
// shown): in a strip at the foot of the visible part of the window where only part of the
// screen is in view, otherwise in the place of the line below the screen. `box` in CSS px,
// `size` the type's.
export function placeHint(hint, box, size, {strip, portrait}) {
    hint.classList.toggle('portrait', strip && portrait);
    const style = hint.style;
    style.left = box.left + 'px';
    style.top = box.top + 'px';
    style.width = box.width + 'px';
    style.height = box.height + 'px';
    style.fontSize = size.font.toFixed(2) + 'px';
    style.lineHeight = size.row + 'px';
    style.paddingTop = strip ? Math.floor(size.row / 4) + 'px' : '0';
}
