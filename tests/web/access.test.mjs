// The drill's page for every pupil, in headless Chromium: what a screen reader gets (the
// accessibility tree through the DevTools protocol, the live region's announcements, the
// input's name and value), axe-core at every kind of screen, the contrast of every written
// character when more contrast is asked for, forced colours, reduced motion, and the sound
// switch with its visual bell.
//
//   node tests/web/access.test.mjs build-web/prozent.html
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { after, before, test } from 'node:test';

import {
    answerFor, dump, focusSeen, launchBrowser, openInChromium, pageUrl, readScreen, ringUnseen, sound, soundStub,
    startSeries, switchesFault, tabAndLook, textAt, waitForCursor, waitForScreen, waitForTask, waitForText,
} from './drill_page.mjs';

const url = pageUrl(process.argv[2] ?? process.env.PROZENT_PAGE);
const kAxe = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const learner = { name: 'Käthe', stars: '*'.repeat(5 + 12) };

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

// In the page, before its own script: every announcement of the live region (its text, once
// it is filled) and every flash of the screen's border with its outline.
function recordAccess() {
    const seen = { announcements: [], flashes: [] };
    window.__access = seen;
    new MutationObserver((records) => {
        const region = document.querySelector('[aria-live]');
        if (region && region.textContent !== '' && records.some((r) => region.contains(r.target))) {
            seen.announcements.push({ text: region.textContent, nodes: region.childNodes.length });
        }
        // A flash is the class bell coming on (other classes of the screen change too, the
        // cursor's blink restarting at a key among them).
        const screenElement = document.getElementById('screen');
        const changes = records.filter((r) => r.target === screenElement && r.attributeName === 'class');
        const bell = (classes) => (classes ?? '').split(/\s+/).includes('bell');
        changes.forEach((r, i) => {
            if (bell(r.oldValue) || !bell(i + 1 < changes.length ? changes[i + 1].oldValue : screenElement.className)) return;
            const style = getComputedStyle(screenElement);
            seen.flashes.push({ style: style.outlineStyle, width: parseFloat(style.outlineWidth) });
        });
    }).observe(document, {
        subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['class'], attributeOldValue: true,
    });
}

// A fresh page of the drill. The page's Content-Security-Policy is bypassed so that the test
// can inject axe-core; errors on the page fail the test. With `textView`, the text view
// (the screen as text that wraps) turned on by its switch.
async function openDrill({ textView = false } = {}) {
    const drill = await openInChromium(
        browser, { viewport: { width: 1024, height: 600 }, bypassCSP: true }, [soundStub, recordAccess]);
    await drill.page.goto(url);
    if (textView) {
        await drill.page.waitForFunction(() => document.getElementById('frame').classList.contains('sized'));
        await drill.page.evaluate(() => document.getElementById('textview').click());
        await drill.page.waitForFunction(() => document.getElementById('frame').classList.contains('text'));
    }
    return drill;
}

// --- What a screen reader reads.

async function axNodes(cdp) {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    return nodes.filter((n) => !n.ignored);
}

// The texts of the accessibility tree and its text box (name and value), once `fault`
// returns null for them.
async function waitForTree(cdp, fault, what) {
    let why = null;
    for (const end = Date.now() + 10_000; Date.now() < end;) {
        const nodes = await axNodes(cdp);
        const tree = {
            texts: nodes.filter((n) => n.role?.value === 'StaticText').map((n) => n.name?.value ?? ''),
            boxes: nodes.filter((n) => n.role?.value === 'textbox')
                .map((n) => ({ name: n.name?.value ?? '', value: n.value?.value ?? '' })),
        };
        why = fault(tree);
        if (why === null) return tree;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.fail(`accessibility tree, ${what}: ${why}`);
}

// The input as the accessibility tree has it.
function waitForBox(cdp, boxName, value) {
    return waitForTree(cdp, (t) => (t.boxes.length === 1 && t.boxes[0].name === boxName &&
        t.boxes[0].value === value ? null : `text boxes ${JSON.stringify(t.boxes)}`),
    `the input named '${boxName}' holding '${value}'`);
}

// Each line one text node of the tree, whole.
function waitForLines(cdp, lines) {
    return waitForTree(cdp, (t) => {
        const missing = lines.filter((l) => !t.texts.includes(l));
        return missing.length ? `no text node ${JSON.stringify(missing)}` : null;
    }, `the lines ${JSON.stringify(lines)}`);
}

// The text nodes of the tree below a row's element, in order.
async function rowTexts(cdp, row) {
    const { root } = await cdp.send('DOM.getDocument', { depth: 0 });
    const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: `[data-row="${row}"]` });
    const { node } = await cdp.send('DOM.describeNode', { nodeId });
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map((n) => [n.nodeId, n]));
    const texts = [];
    const walk = (n) => {
        if (!n) return;
        if (n.role?.value === 'StaticText' && !n.ignored) texts.push(n.name?.value ?? '');
        for (const id of n.childIds ?? []) walk(byId.get(id));
    };
    walk(nodes.find((n) => n.backendDOMNodeId === node.backendNodeId));
    return texts;
}

const announcements = (page) => page.evaluate(() => window.__access.announcements.length);

// What the live region said from announcement `from` on, once it has said `last`: each
// announcement one text, in one node.
async function heardSince(page, from, last) {
    let heard = [];
    for (const end = Date.now() + 20_000; Date.now() < end;) {
        heard = (await page.evaluate(() => window.__access.announcements)).slice(from);
        if (heard.some((h) => h.text.includes(last))) {
            assert.deepEqual(heard.filter((h) => h.nodes !== 1), [], 'each announcement one text node');
            return heard.map((h) => h.text);
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.fail(`the live region never said '${last}'; it said ${JSON.stringify(heard)}`);
}

// Each of `phrases` said once, in this order, across what was heard.
function expectSaidInOrder(heard, phrases, what) {
    const all = heard.join(' | ');
    let from = 0;
    for (const phrase of phrases) {
        const at = all.indexOf(phrase, from);
        assert.ok(at >= 0, `${what}: '${phrase}' said after the phrases before it in ${JSON.stringify(heard, null, 1)}`);
        assert.equal(all.indexOf(phrase, at + 1), -1, `${what}: '${phrase}' said once in ${JSON.stringify(heard, null, 1)}`);
        from = at + phrase.length;
    }
}

// Typing echoes through the input, not the live region: nothing said meanwhile.
async function typeSilently(page, keys, text, column, row) {
    const count = await announcements(page);
    await keys.pressEach(text);
    await waitForCursor(page, column + [...text].length, row);
    await page.waitForTimeout(300);
    assert.equal(await announcements(page), count, `nothing announced while '${text}' was typed`);
}

// The same in either view: the text view is hidden from a screen reader, which reads the
// grid's rows as ever.
for (const textView of [false, true]) test(`a screen reader, ${textView ? 'the text view' : 'the grid'}: a line per row in words, the input named by its prompt, each screen heard once`, async () => {
    const { context, page, keys, cdp, errors } = await openDrill({ textView });
    const regions = await page.evaluate(() => [...document.querySelectorAll(
        '[aria-live], [role="status"], [role="log"], [role="alert"]')].map((e) => e.getAttribute('aria-live')));
    assert.deepEqual(regions, ['polite'], 'one polite live region from the start');

    // The title, heard as one text at the name prompt, which names the input.
    await waitForScreen(page, 'title');
    let heard = await heardSince(page, 0, 'Vorname:');
    assert.equal(heard.length, 1, `the title at once: ${JSON.stringify(heard)}`);
    expectSaidInOrder(heard, ['Formale Aufgaben zur Prozentrechnung ab Kl.7', 'Typ 1 - Prozentwert gesucht',
        'Erstellt als freies Übungsprogramm für Schulen', 'Gib bitte Deinen Vornamen ein und drücke anschließend Enter!',
        'Vorname:', 'Stufe 01.'], 'the title');
    let tree = await waitForLines(cdp, ['Gib bitte Deinen Vornamen ein und drücke anschließend Enter!',
        'Typ 1 - Prozentwert gesucht', 'Vorname:', 'Stufe 01']);
    assert.deepEqual(tree.texts.filter((t) => [...t].length === 1), [], 'no text node of one character');
    assert.deepEqual(await rowTexts(cdp, 18), ['Vorname:'], 'the prompt, one text node');
    assert.deepEqual(await rowTexts(cdp, 3), [], 'a row of stars, no text');
    await waitForBox(cdp, 'Vorname:', '');
    await typeSilently(page, keys, learner.name, 21, 18);
    await waitForBox(cdp, 'Vorname:', learner.name);
    await keys.press('Backspace');
    await waitForBox(cdp, 'Vorname:', 'Käth');
    await keys.key('e');
    await waitForBox(cdp, 'Vorname:', learner.name);

    // Greeting and introduction, then the task count; a count of 11 is asked for again.
    let mark = await announcements(page);
    await keys.press('Enter');
    heard = await heardSince(page, mark, 'Weiter mit Enter');
    expectSaidInOrder(heard, ['Hallo Käthe!', 'Ich stelle Dir einige Grundaufgaben in Mathematik.',
        'Weiter mit Enter'], 'the introduction');
    mark = await announcements(page);
    await keys.press('Enter');
    heard = await heardSince(page, mark, 'Wieviel Aufgaben möchtest Du lösen?');
    expectSaidInOrder(heard, ['Na, Käthe!', 'Wieviel Aufgaben möchtest Du lösen?',
        'Max. 10 Aufgaben - Weiter mit Enter'], 'the count question');
    await waitForBox(cdp, 'Wieviel Aufgaben möchtest Du lösen?', '');
    await typeSilently(page, keys, '11', 47, 17);
    mark = await announcements(page);
    await keys.press('Enter');
    heard = await heardSince(page, mark, 'Wieviel Aufgaben möchtest Du lösen?');
    assert.deepEqual(heard, ['Wieviel Aufgaben möchtest Du lösen?'], 'asked again');
    await waitForCursor(page, 47, 17);
    await keys.pressEach('2');
    await waitForBox(cdp, 'Wieviel Aufgaben möchtest Du lösen?', '2');

    // A task: its line and the prompt are each one text node, in words; the input holds the
    // answer. An answer with a comma is asked for again.
    mark = await announcements(page);
    await keys.press('Enter');
    let { task } = await waitForTask(page);
    const taskLine = (t) => `${t.p} Prozent von ${t.G} kg sind.....`;
    heard = await heardSince(page, mark, 'Mein Ergebnis in kg:');
    expectSaidInOrder(heard, ['Hinweis:', 'Bei Dezimalbrüchen ist das Komma durch einen Punkt zu ersetzen!',
        'Runde auf zwei Stellen nach dem Punkt!', 'Prozentrechnung:', taskLine(task), 'Mein Ergebnis in kg:'],
    'the first task');
    tree = await waitForLines(cdp, [taskLine(task), 'Mein Ergebnis in kg:',
        'Bei Dezimalbrüchen ist das Komma durch einen Punkt zu ersetzen!']);
    assert.deepEqual(await rowTexts(cdp, 17), [taskLine(task)], 'the task line, one text node');
    assert.deepEqual(await rowTexts(cdp, 20), ['Mein Ergebnis in kg:'], 'the prompt, one text node');
    await waitForBox(cdp, 'Mein Ergebnis in kg:', '');
    await typeSilently(page, keys, '1,5', 33, 20);
    mark = await announcements(page);
    await keys.press('Enter');
    heard = await heardSince(page, mark, 'Mein Ergebnis in kg:');
    assert.deepEqual(heard, ['Mein Ergebnis in kg:'], 'asked again');
    await waitForCursor(page, 33, 20);
    await typeSilently(page, keys, answerFor(task), 33, 20);
    await waitForBox(cdp, 'Mein Ergebnis in kg:', answerFor(task));

    // The right answer: the confirmation during its pause, then the next task.
    mark = await announcements(page);
    await keys.press('Enter');
    await heardSince(page, mark, 'Alles klar, Käthe. Deine Lösung ist richtig.');
    ({ task } = await waitForTask(page));
    heard = await heardSince(page, mark, 'Mein Ergebnis in kg:');
    expectSaidInOrder(heard, ['Alles klar, Käthe. Deine Lösung ist richtig.', taskLine(task),
        'Mein Ergebnis in kg:'], 'the right answer and the next task');

    // A wrong answer: the worked solution in words as soon as it is written, with the head
    // line the drill wrote and erased; then the prompt under it.
    await typeSilently(page, keys, answerFor(task, 100), 33, 20);
    mark = await announcements(page);
    await keys.press('Enter');
    await waitForScreen(page, 'enter_prompt');
    const enterPrompt = 'Drücke bitte die Enter-Taste um die Übung fortzusetzen!';
    heard = await heardSince(page, mark, enterPrompt);
    const W = (task.p * task.G / 100).toFixed(2).replace('.', ' Punkt ');
    assert.equal(heard.length, 2, `the solution, then the prompt: ${JSON.stringify(heard, null, 1)}`);
    assert.match(heard[0], /^Schade Käthe\. Dein Ergebnis ist leider falsch\./);
    expectSaidInOrder(heard, [`p gleich ${task.p} Prozent`, `G gleich ${task.G} kg`,
        'Schritt 1: W durch G gleich p durch 100 Prozent.', 'Über Kreuz multiplizieren.',
        'Schritt 2: W mal 100 Prozent gleich G mal p.', 'Geteilt durch 100 Prozent.',
        'Schritt 3: W gleich G mal p durch 100 Prozent.',
        `Schritt 4: W gleich ${task.G} kg mal ${task.p} Prozent durch 100 Prozent.`,
        `Schritt 5: W gleich ${W} kg.`, enterPrompt], 'the worked solution');
    assert.deepEqual(await rowTexts(cdp, 3), [heard[0]], 'the solution\'s words, its first row\'s line');
    assert.deepEqual(await rowTexts(cdp, 9), [], 'the fraction\'s rows, in those words');
    await waitForBox(cdp, enterPrompt, '');

    // The evaluation and its question, in one text.
    mark = await announcements(page);
    await keys.press('Enter');
    const evaluation = await waitForText(page, 12, 23, 'Arbeitszeit: ');
    await waitForCursor(page, 3, 24);
    heard = await heardSince(page, mark, 'Gib entweder ein j oder ein n ein!');
    const workingTime = textAt(evaluation, 12, 23, 30).replace(/\s+/g, ' ').trim();
    assert.equal(heard.length, 1, JSON.stringify(heard));
    expectSaidInOrder(heard, ['Bewertung', 'Du hast 2 Aufgaben bearbeitet.',
        'Von den 2 Aufgaben waren 1 richtig und 1 falsch.', 'Bei einer Leistungskontrolle würde Deine Leistung mit',
        'Punkten von 10 möglichen Punkten bewertet.', 'Na Käthe. Möchtest Du noch weitere Aufgaben lösen?',
        'Gib entweder ein j oder ein n ein!', workingTime], 'the evaluation');

    // The farewell's staircase is one line, then the offer to start again.
    mark = await announcements(page);
    await keys.key('n');
    heard = await heardSince(page, mark, 'Noch einmal? Eine Taste drücken oder auf den Bildschirm tippen.');
    expectSaidInOrder(heard, ['Tschüss, Käthe bis zum nächsten Mal.', 'Last Update: 26. September 2009',
        'Noch einmal?'], 'the farewell');
    assert.deepEqual(errors, []);
    await context.close();
});

// --- axe-core and the colours.

async function axeViolations(page, rules = {}) {
    if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ path: kAxe });
    return page.evaluate(async (r) => {
        const result = await window.axe.run(document, { rules: r, resultTypes: ['violations'] });
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).slice(0, 5).join(', ')}`);
    }, rules);
}

// Every written character whose text and background, as the page shows them, contrast
// less than 4.5:1 (at most ten of them).
function lowContrast(page) {
    return page.evaluate(() => {
        const rgb = (text) => text.match(/[\d.]+/g).map(Number);
        const luminance = ([r, g, b]) => {
            const lin = (c) => ((c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
            return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
        };
        const background = (element) => {
            for (let e = element; e; e = e.parentElement) {
                const c = rgb(getComputedStyle(e).backgroundColor);
                if (c.length < 4 || c[3] > 0) return c;
            }
            return [255, 255, 255];
        };
        const low = [];
        for (const row of document.querySelectorAll('[data-row]')) {
            let column = 0;
            const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                const fg = luminance(rgb(getComputedStyle(node.parentElement).color));
                const bg = luminance(background(node.parentElement));
                const ratio = (Math.max(fg, bg) + 0.05) / (Math.min(fg, bg) + 0.05);
                for (const ch of node.data) {
                    column += 1;
                    if (ch !== ' ' && ratio < 4.5 && low.length < 10) {
                        low.push(`'${ch}' at ${column},${row.dataset.row}: ${ratio.toFixed(2)}:1`);
                    }
                }
            }
        }
        return low;
    });
}

// axe-core at one screen: in the default look every rule but colour contrast (the PC's
// colours stay the default look, and some of their pairs fall short by design); with more
// contrast asked for, every rule, and every written character at 4.5:1 or more.
async function checkScreen(page, what) {
    assert.deepEqual(await axeViolations(page, { 'color-contrast': { enabled: false } }), [], `${what}: axe-core`);
    assert.notDeepEqual(await lowContrast(page), [], `${what}: the PC's colours in the default look`);
    await page.click('#contrast');
    assert.equal(await page.getAttribute('#contrast', 'aria-checked'), 'true');
    assert.deepEqual(await axeViolations(page), [], `${what}, more contrast: axe-core`);
    assert.deepEqual(await lowContrast(page), [], `${what}, more contrast`);
    await page.click('#contrast');
    assert.notDeepEqual(await lowContrast(page), [], `${what}: the switch off again`);
}

// The cursor's bar against the cell under it, the borders of the runs at three cells.
function cursorAndEdges(page, cells) {
    return page.evaluate((at) => {
        const runAt = (column, row) => {
            let left = column;
            for (const run of document.querySelector(`[data-row="${row}"]`).children) {
                left -= [...run.textContent].length;
                if (left <= 0) return run;
            }
            return null;
        };
        const screenElement = document.getElementById('screen');
        const [x, y] = screenElement.dataset.cursor.split(',').map(Number);
        const cursor = screenElement.querySelector('.cursor');
        const bar = getComputedStyle(cursor, '::after');
        const edges = at.map(([column, row]) => {
            const style = getComputedStyle(runAt(column, row));
            return { top: parseFloat(style.borderTopWidth), left: parseFloat(style.borderLeftWidth),
                colour: style.borderTopColor, background: style.backgroundColor };
        });
        return {
            bar: bar.backgroundColor, barHeight: parseFloat(bar.height),
            under: getComputedStyle(runAt(x, y)).backgroundColor,
            animation: getComputedStyle(cursor).animationName,
            visibility: getComputedStyle(cursor).visibility, edges,
        };
    }, cells);
}

test('axe-core at every kind of screen; more contrast, forced colours, reduced motion', async () => {
    const { context, page, keys, errors } = await openDrill();
    await waitForScreen(page, 'title');
    await checkScreen(page, 'the title');
    const { task } = await startSeries(page, keys, learner, 1);
    await checkScreen(page, 'a task');

    // Forced colours flatten the backgrounds: the window (from 3,2), the entry field (33..41
    // on row 20, in its own colour) and the cursor stay visible by lines and a colour.
    const edges = [[3, 2], [33, 20], [42, 20]];
    let seen = await cursorAndEdges(page, edges);
    assert.deepEqual(seen.edges.map((e) => e.top + e.left), [0, 0, 0], 'no lines in the default look');
    await page.emulateMedia({ forcedColors: 'active' });
    seen = await cursorAndEdges(page, edges);
    assert.notEqual(seen.bar, seen.under, `forced colours: the cursor ${seen.bar} on ${seen.under}`);
    assert.ok(seen.edges[0].top >= 1 && seen.edges[0].left >= 1, `the window's corner: ${JSON.stringify(seen.edges[0])}`);
    assert.ok(seen.edges[1].top >= 1 && seen.edges[1].left >= 1, `the entry field's start: ${JSON.stringify(seen.edges[1])}`);
    assert.ok(seen.edges[2].left >= 1, `the entry field's end: ${JSON.stringify(seen.edges[2])}`);
    assert.ok(seen.edges.every((e) => e.colour !== e.background), `lines in their own colour: ${JSON.stringify(seen.edges)}`);
    await page.emulateMedia({ forcedColors: 'none' });

    // Reduced motion: the cursor stays, without blinking; on a small window it keeps 2 px.
    await page.emulateMedia({ reducedMotion: 'reduce' });
    seen = await cursorAndEdges(page, []);
    assert.deepEqual([seen.visibility, seen.animation], ['visible', 'none']);
    await page.emulateMedia({ reducedMotion: 'no-preference' });
    await page.setViewportSize({ width: 760, height: 260 });
    // (There the rows keep the legible minimum, 17 px high, and only part of the screen shows.)
    await page.waitForFunction(() => document.querySelector('[data-row]').getBoundingClientRect().height <= 17);
    seen = await cursorAndEdges(page, []);
    assert.ok(seen.barHeight >= 2, `the cursor ${seen.barHeight} px high`);
    await page.setViewportSize({ width: 1024, height: 600 });

    await keys.insert(answerFor(task, 100));
    await keys.press('Enter');
    await waitForScreen(page, 'enter_prompt');
    await checkScreen(page, 'the worked solution');
    await keys.press('Enter');
    await waitForText(page, 12, 23, 'Arbeitszeit: ');
    await waitForCursor(page, 3, 24);
    await checkScreen(page, 'the evaluation');
    assert.deepEqual(errors, []);
    await context.close();
});

// --- The switches.

test('the contrast switch: on at first where the system asks for more, then its own; switches easy to hit, their focus seen', async () => {
    const { context, page, keys, errors } = await openInChromium(
        browser, { viewport: { width: 1024, height: 600 }, contrast: 'more', bypassCSP: true }, [soundStub, recordAccess]);
    await page.goto(url);
    await waitForScreen(page, 'title');
    const state = () => page.evaluate(() => ({
        focused: document.activeElement.id, checked: document.getElementById('contrast').getAttribute('aria-checked'),
    }));
    assert.equal((await state()).checked, 'true', 'more contrast asked for: the switch on');
    assert.deepEqual(await lowContrast(page), [], 'the title in more contrast');

    // By the keyboard: Tab to it after the sound switch; Space and Enter work it, and reach
    // no prompt; the system's wish no longer counts.
    await keys.press('Tab');
    await keys.press('Tab');
    assert.deepEqual(await state(), { focused: 'contrast', checked: 'true' });
    await keys.press('Space');
    assert.deepEqual(await state(), { focused: 'contrast', checked: 'false' });
    assert.notDeepEqual(await lowContrast(page), [], 'the PC\'s colours again');
    await keys.press('Enter');
    await keys.press('Enter');
    assert.deepEqual(await state(), { focused: 'contrast', checked: 'false' });
    await keys.press('Shift+Tab');
    await keys.press('Shift+Tab');
    assert.equal((await state()).focused, 'keys');
    const snap = await readScreen(page);
    assert.deepEqual(snap.cursor, { column: 21, row: 18 }, `the name prompt as it was\n${dump(snap)}`);
    assert.equal(textAt(snap, 12, 18, 12), 'Vorname:    ');

    // Targets of 24 x 24 CSS px at least (44 on a touch screen: the phone tests), in a line
    // of their own below the screen and the line below it, within the window.
    const boxes = await page.evaluate(() => [...document.querySelectorAll('#switches button:not([hidden])')]
        .map((b) => b.getBoundingClientRect().toJSON()));
    const again = await page.evaluate(() => document.getElementById('again').getBoundingClientRect().toJSON());
    assert.equal(boxes.length, 3, `sound, contrast and the text view: ${JSON.stringify(boxes)}`);
    for (const box of boxes) {
        assert.ok(box.width >= 24 && box.height >= 24, `a switch of ${box.width} x ${box.height}`);
        assert.ok(box.top >= again.bottom && box.bottom <= 600, `a switch at ${JSON.stringify(box)} below ${JSON.stringify(again)}`);
    }

    // The focus ring stands out from the switch in every colour mode.
    await keys.press('Tab');
    await keys.press('Tab');
    for (const mode of [{ forcedColors: 'none' }, { forcedColors: 'active', colorScheme: 'light' },
        { forcedColors: 'active', colorScheme: 'dark' }]) {
        await page.emulateMedia(mode);
        const ring = await page.evaluate(() => {
            const style = getComputedStyle(document.activeElement);
            const body = getComputedStyle(document.body);
            return { outline: style.outlineColor, width: parseFloat(style.outlineWidth), face: style.backgroundColor, around: body.backgroundColor };
        });
        assert.ok(ring.width >= 2 && ring.outline !== ring.face && ring.outline !== ring.around,
                  `${JSON.stringify(mode)}: the focus ring ${JSON.stringify(ring)}`);
    }
    assert.deepEqual(errors, []);
    await context.close();
});

// --- Zoom.

test('browser zoom enlarges the text: at 110 % the view follows the work and the overview shows the whole screen; at 200 % and 400 % the text view', async () => {
    const { context, page, keys, cdp, errors } = await openInChromium(
        browser, { viewport: { width: 1366, height: 768 } }, [soundStub, recordAccess]);
    await page.goto(url);
    await waitForScreen(page, 'title');
    const look = () => page.evaluate(() => {
        const frame = document.getElementById('frame');
        const text = frame.classList.contains('text');
        const cursor = document.querySelector(text ? '#text .tcursor' : '#screen .cursor').getBoundingClientRect();
        const rows = [...document.querySelectorAll('[data-row]')].map((r) => r.getBoundingClientRect());
        const inView = (b) => b.left >= -0.5 && b.top >= -0.5 && b.right <= innerWidth + 0.5 && b.bottom <= innerHeight + 0.5;
        const line = [...document.querySelectorAll('#text [data-line]')].find((l) => /Vorname:/.test(l.textContent));
        return {
            text,
            size: parseFloat(getComputedStyle(text ? line : frame).fontSize) * devicePixelRatio,
            cursorInView: inView(cursor),
            promptInView: text && inView(line.getBoundingClientRect()),
            wholeInView: rows.every(inView),
            overview: !document.getElementById('overview').hidden,
        };
    });
    const atFirst = await look();
    assert.ok(atFirst.wholeInView && !atFirst.overview && !atFirst.text, JSON.stringify(atFirst));

    // Zoomed as a browser zooms: fewer CSS pixels in the window, more device pixels to each.
    const zoomTo = async (factor, settled) => {
        await cdp.send('Emulation.setDeviceMetricsOverride', {
            width: Math.round(1366 / factor), height: Math.round(768 / factor), deviceScaleFactor: factor, mobile: false,
        });
        await page.waitForFunction((d) => Math.abs(devicePixelRatio - d) < 0.001, factor);
        let now = await look();
        for (const end = Date.now() + 5000; Date.now() < end && !settled(now);) {
            await new Promise((resolve) => setTimeout(resolve, 50));
            now = await look();
        }
        return now;
    };

    // At 110 % the screen keeps its size: 80 columns fit across, not all 25 rows; the view
    // follows the work, the overview button shows.
    let now = await zoomTo(1.1, (l) => l.size >= 1.09 * atFirst.size && l.cursorInView && l.overview);
    assert.ok(now.size >= 1.09 * atFirst.size && !now.text, `at 110 %: text ${now.size} device px, at 100 % ${atFirst.size}`);
    assert.ok(now.cursorInView && now.overview && !now.wholeInView, `at 110 %: ${JSON.stringify(now)}`);

    // The overview button (reached by Tab after the switches) shows the whole screen, and back;
    // the drill's prompt keeps waiting.
    for (let i = 0; i < 3; ++i) await keys.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'overview');
    await keys.press('Enter');
    await page.waitForFunction(() => document.getElementById('overview').getAttribute('aria-pressed') === 'true');
    assert.ok((await look()).wholeInView, 'the whole screen');
    await keys.press('Space');
    await page.waitForFunction(() => document.getElementById('overview').getAttribute('aria-pressed') === 'false');
    assert.ok((await look()).cursorInView, 'back to the work');
    assert.deepEqual((await readScreen(page)).cursor, { column: 21, row: 18 });

    // At 200 % and 400 % 80 columns of that text no longer fit across: the screen is read as
    // text that wraps, as large as the zoom asks for, the prompt in view.
    for (const [factor, least] of [[2, 1.8], [4, 3.5]]) {
        now = await zoomTo(factor, (l) => l.text && l.promptInView);
        assert.ok(now.text && now.promptInView && now.cursorInView, `at ${factor * 100} %: ${JSON.stringify(now)}`);
        assert.ok(now.size >= least * atFirst.size, `at ${factor * 100} %: text ${now.size} device px, at 100 % ${atFirst.size}`);
    }
    assert.deepEqual(errors, []);
    await context.close();
});

// --- The switches at 110 %.


test('at 110 % zoom on a window of 1366 x 768: Tab brings each switch into view, its focus ring seen; its state shown, switching moves no other switch', async () => {
    const { context, page, keys, cdp, errors } = await openInChromium(
        browser, { viewport: { width: 1366, height: 768 } }, [soundStub, recordAccess]);
    await page.goto(url);
    await waitForScreen(page, 'title');
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 1242, height: 698, deviceScaleFactor: 1.1, mobile: false });
    await page.waitForFunction(() => Math.abs(devicePixelRatio - 1.1) < 0.001 && document.getElementById('frame').classList.contains('panned'));
    const boxes = () => page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#switches button:not([hidden])')]
        .map((b) => [b.id, { left: b.getBoundingClientRect().left, width: b.getBoundingClientRect().width }])));

    const atKeyWait = async (what) => {
        let why = null;
        for (const end = Date.now() + 5000; Date.now() < end && (why = await switchesFault(page));) {
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
        assert.equal(why, null, `${what}: the switches at hand, the work above them`);
    };
    await atKeyWait('the name prompt');

    const reached = [];
    for (let i = 0; i < 4; ++i) {
        const at = await tabAndLook(page, keys, cdp);
        reached.push(at.id);
        assert.equal(ringUnseen(at), null);
        if (at.id === 'sound' || at.id === 'contrast') {
            const word = at.id === 'sound' ? 'Ton' : 'Kontrast';
            const earlier = await boxes();
            await keys.press('Space');
            const now = await focusSeen(page, cdp);
            assert.notEqual(now.label, at.label, `${at.id}: its label shows the state`);
            for (const label of [at.label, now.label]) assert.match(label, new RegExp(`^${word}: (an|aus)$`));
            assert.deepEqual(await boxes(), earlier, `switching ${at.id} moves no switch`);
            await keys.press('Space');
            assert.equal((await focusSeen(page, cdp)).label, at.label);
        }
    }
    assert.deepEqual(reached, ['sound', 'contrast', 'overview', 'textview']);
    // The drill's prompt waits on: back to it, typing goes on.
    for (let i = 0; i < 4; ++i) await keys.press('Shift+Tab');
    await keys.pressEach('Ida');
    const snap = await waitForText(page, 12, 18, 'Vorname: Ida ');
    assert.deepEqual(snap.cursor, { column: 24, row: 18 }, dump(snap));
    await keys.press('Enter');
    await waitForScreen(page, 'intro', { name: 'Ida', stars: '*'.repeat(3 + 12) });
    await atKeyWait('the greeting');
    await keys.press('Enter');
    await waitForScreen(page, 'count', { name: 'Ida', stars: '*'.repeat(3 + 12) });
    await atKeyWait('the count');
    assert.deepEqual(errors, []);
    await context.close();
});

// --- The sound switch.

test('the sound switch: reached by Tab and the mouse, silences the bell, which then flashes', async () => {
    const { context, page, keys, errors } = await openDrill();
    await waitForScreen(page, 'title');
    const focused = () => page.evaluate(() => {
        const e = document.activeElement;
        return { tag: e.tagName, role: e.getAttribute('role'), text: e.textContent, checked: e.getAttribute('aria-checked') };
    });

    // Tab leaves the input for the switch; Space and Enter there work it and reach no prompt;
    // Shift+Tab goes back, and typing goes on.
    await keys.key('A');
    await keys.press('Tab');
    assert.deepEqual(await focused(), { tag: 'BUTTON', role: 'switch', text: 'Ton: an', checked: 'true' });
    await keys.press('Space');
    assert.deepEqual(await focused(), { tag: 'BUTTON', role: 'switch', text: 'Ton: aus', checked: 'false' });
    await keys.press('Enter');
    await keys.press('Space');
    assert.equal((await focused()).text, 'Ton: aus');
    await keys.press('Shift+Tab');
    assert.equal((await focused()).tag, 'TEXTAREA');
    await keys.pressEach('nna');
    let snap = await waitForText(page, 12, 18, 'Vorname: Anna ');
    assert.deepEqual(snap.cursor, { column: 25, row: 18 }, dump(snap));

    // A wrong answer rings: no tone, a flash of the screen's border instead.
    await keys.press('Enter');
    await waitForScreen(page, 'intro', { name: 'Anna', stars: '*'.repeat(16) });
    await keys.press('Enter');
    await waitForScreen(page, 'count', { name: 'Anna', stars: '*'.repeat(16) });
    await keys.pressEach('1');
    await keys.press('Enter');
    const { task } = await waitForTask(page);
    await keys.insert(answerFor(task, 100));
    await keys.press('Enter');
    await waitForScreen(page, 'enter_prompt');
    const tones = await sound(page);
    assert.ok(tones.resumes >= 1 && tones.tones === 0 && tones.silentTones === 0, `no tone: ${JSON.stringify(tones)}`);
    const flashes = await page.evaluate(() => window.__access.flashes);
    assert.equal(flashes.length, 1, JSON.stringify(flashes));
    assert.ok(flashes[0].style !== 'none' && flashes[0].width >= 2, `the border flashes: ${JSON.stringify(flashes[0])}`);

    // A click turns the sound on again, without moving on the drill or ending its wait.
    await page.click('#sound');
    await page.click('#sound');
    await page.click('#sound');
    assert.equal(await page.locator('#sound').innerText(), 'Ton: an');
    snap = await readScreen(page);
    assert.deepEqual(snap.cursor, { column: 10, row: 24 });
    await keys.press('Enter');
    await waitForText(page, 12, 23, 'Arbeitszeit: ');
    await waitForCursor(page, 3, 24);
    await keys.key('n');
    await waitForScreen(page, 'farewell', { name: 'Anna', stars: '*'.repeat(16) });
    await page.waitForFunction(() => !document.getElementById('again').hidden);
    assert.equal((await sound(page)).tones, 12, 'the farewell rings with the sound on');
    assert.equal((await page.evaluate(() => window.__access.flashes)).length, 1, 'and does not flash');
    assert.deepEqual(errors, []);
    await context.close();
});
