// The font the page got, measured once the first screen is drawn (measured before the first
// frame, it would hold that frame back by the time the browser takes to look the font up):
// its advance per em, on a canvas at 100 px (exact enough), and the legible floor, which
// grows with the browser's font size. (At the size in use the style sheet spaces the
// letters by the font's own advance, `1ch`.)
import {kAdvance, kColumns, kLegibleFont, kRootFont} from './geometry.js';

export function measureFont(win, doc, frame) {
    const root = parseFloat(win.getComputedStyle(doc.documentElement).fontSize) || kRootFont;
    const floor = kLegibleFont * Math.max(1, root / kRootFont);
    let advance = kAdvance;
    const measure = doc.createElement('canvas').getContext('2d');
    if (measure) {
        measure.font = '100px ' + win.getComputedStyle(frame).fontFamily;
        const measured = measure.measureText('0'.repeat(kColumns)).width / (kColumns * 100);
        if (measured > 0) advance = measured;
    }
    return {advance, floor};
}
