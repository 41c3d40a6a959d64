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
        // At a key wait: the text that asks for the key in view, down to the line typed
        // after it where a line is typed (else down to the cursor's line where that fits
        // too); where all that does not fit, the cursor's line down to the cursor. And the
        // input on the cursor (so that the browser, bringing what is typed into view, finds it
        // there).
        follow() {
            const cell = textView.cursor();
            if (!cell) return;
            caret.style.setProperty('--tx', cell.offsetLeft + 'px');
            caret.style.setProperty('--ty', cell.offsetTop + 'px');
            const line = textView.line(grid.cursorY - 1);
            const room = frame.clientHeight - switches.offsetHeight;
            const end = line.offsetTop + line.offsetHeight;
            if (grid.asksRow > 0 && grid.asksRow < grid.cursorY) {
                const asks = textView.line(grid.asksRow - 1);
                const asksEnd = asks.offsetTop + asks.offsetHeight;
                if (end - asks.offsetTop <= room) {
                    bringIntoView(asks.offsetTop, end, true);
                    return;
                }
                if (!grid.typing && asksEnd - asks.offsetTop <= room) {
                    bringIntoView(asks.offsetTop, asksEnd, true);
                    return;
                }
            }
            // The whole line where it fits (its line box is higher than the cursor's cell).
            const fits = line.offsetHeight <= room;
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
