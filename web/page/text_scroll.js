// Where the text view scrolls to (it scrolls up and down like any page, within the frame):
// at a key wait as far as it must to show the cursor's line, at a pause to the top of what
// the drill wrote since, after the farewell to the line below the screen; each above the
// switches' line, which keeps to the view's foot (the style sheet).
//   frame      the frame, which scrolls; `switches` the switches' line; `again` the line
//              below the screen; `caret` the input's box, put on the cursor
//   grid       the cursor, what was written since the last key wait, the blocks
//   textView   the lines (text_view.js)
import {blockAt} from './grid.js';
import {textScroll} from './layout.js';

export function createTextScroll({frame, again, switches, caret, grid, textView}) {
    let shownWritten = ''; // the span of new text last gone to at a pause

    // The least scroll that shows `from` to `to` (CSS px in the view) above the switches'
    // line (see textScroll()).
    function bringIntoView(from, to, fromEnd) {
        frame.scrollTop = textScroll(frame.scrollTop, from, to, frame.clientHeight - switches.offsetHeight, fromEnd);
    }

    return {
        // At a key wait: the cursor's line in view, down to the cursor, and the input on the
        // cursor (so that the browser, bringing what is typed into view, finds it there).
        follow() {
            const cell = textView.cursor();
            if (!cell) return;
            caret.style.setProperty('--tx', cell.offsetLeft + 'px');
            caret.style.setProperty('--ty', cell.offsetTop + 'px');
            const line = textView.line(grid.cursorY - 1);
            // The whole line where it fits (its line box is higher than the cursor's cell).
            const end = line.offsetTop + line.offsetHeight;
            const fits = line.offsetHeight <= frame.clientHeight - switches.offsetHeight;
            bringIntoView(line.offsetTop, fits ? end : cell.offsetTop + cell.offsetHeight, true);
        },
        // At a pause: the top of what the drill wrote since, once (and once more should its
        // first rows become a block's: they show as the block's first line).
        showWritten() {
            const span = grid.written();
            if (!span) return;
            const block = blockAt(grid.blocks, span.top);
            const first = block ? block.first : span.top;
            const key = first + ',' + span.left + ',' + (block ? 'block' : '');
            if (key === shownWritten) return;
            shownWritten = key;
            const last = textView.line(span.bottom - 1);
            bringIntoView(textView.line(first - 1).offsetTop, last.offsetTop + last.offsetHeight, false);
        },
        forgetWritten() {
            shownWritten = '';
        },
        // After the farewell: the line below the screen, down to the switches.
        showLine() {
            bringIntoView(again.offsetTop, switches.offsetTop + switches.offsetHeight, false);
        },
    };
}
