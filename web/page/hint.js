// The line that says how to get the on-screen keyboard (on a touch screen, until it has
// shown), where the layout puts it (layout.js): in a strip at the foot of the visible part
// of the window where only part of the screen is in view, otherwise in the place of the
// line below the screen. `place`: {left, top, width, height, padding} in CSS px, the type's
// `font` and `row`, and whether the phone is held upright (`portrait`: a second line
// suggests turning it).
export function placeHint(hint, place) {
    hint.classList.toggle('portrait', place.portrait);
    const style = hint.style;
    style.left = place.left + 'px';
    style.top = place.top + 'px';
    style.width = place.width + 'px';
    style.height = place.height + 'px';
    style.fontSize = place.font.toFixed(2) + 'px';
    style.lineHeight = place.row + 'px';
    style.paddingTop = place.padding + 'px';
}
