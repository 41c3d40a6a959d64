// The line being typed, as the drill's line input has it (page.cpp tells it at each change):
// whether a line is typed, where it starts on the screen, its characters, and the most a line
// takes. The input element mirrors it; nothing here edits it.
export function createField() {
    let line = {active: false, row: 1, start: 1, text: '', limit: 254};
    return {
        // From the drill: active, row and column (1-based), text, limit.
        set(active, row, column, text, limit) {
            line = {active, row, start: column, text, limit};
        },
        get active() {
            return line.active;
        },
        get row() {
            return line.row;
        },
        get start() {
            return line.start;
        },
        get limit() {
            return line.limit;
        },
        // The line as typed so far ('' where none is typed).
        text() {
            return line.active ? line.text : '';
        },
    };
}
