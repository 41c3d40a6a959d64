// What a blind pupil hears: Orca reads the page in Firefox ESR while a whole short drill is
// played with real keys, and the test compares its speech with what the pupil must hear,
// step by step (tests/web/screen_reader.mjs starts the screen reader and writes its speech
// to a transcript).
//
//   node --test tests/web/hear.test.mjs          (the page: PROZENT_PAGE or build-web/prozent.html)
//   node tests/web/hear.test.mjs build-web/prozent.html
//
// PROZENT_HEAR_VIEW=text plays it in the text view (the screen as text that wraps,
// turned on by its switch as the page opens): the pupil hears the same.
// PROZENT_HEAR_TYP=2 or 3 plays that kind of task (?typ= in the page's address): its title,
// its task lines and its worked solution.
// PROZENT_HEAR_KEEP=1 keeps the stack's folder (transcript, Orca's debug log, the logs of
// speech-dispatcher and the X server) and names it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { pageUrl } from './drill_page.mjs';
import {
    formatTranscript, kPackages, matchesIn, pausesMeant, punctuationLevel, startScreenReader,
} from './screen_reader.mjs';

// The pupil's name: with a letter a German keyboard lacks (the X layout is Turkish).
const kName = 'Ayşe';

// Words as heard, whole words only: `source` is a pattern over the words of the transcript
// (lower case, punctuation gone, single blanks).
const words = (source) => new RegExp(`(?<![\\p{L}\\p{N}])(?:${source})(?![\\p{L}\\p{N}])`, 'giu');
const kg = '(?:kg|kilogramm)';
const decimal = (value) => {
    const [whole, part] = value.split('.');
    return `${whole} (?:punkt |komma )?${part}`;
};

// The kind of task played, and what sets its words apart: the title, a task line, the
// worked solution's given values and its steps 3 to 5 (steps 1 and 2 are every kind's).
const kKind = Number(process.env.PROZENT_HEAR_TYP ?? 1);
const kKindWords = {
    1: {
        title: 'Typ 1 - Prozentwert gesucht',
        task: ({ p, G }) => `${p} prozent von ${G} ${kg} sind`,
        given: ({ p, G }) => `gegeben p gleich ${p} prozent g gleich ${G} ${kg}`,
        steps: ({ p, G, W }) => ['w gleich g mal p durch 100 prozent',
            `w gleich ${G} ${kg} mal ${p} prozent durch 100 prozent`, `w gleich ${decimal(W)} ${kg}`],
    },
    2: {
        title: 'Typ 2 - Grundwert gesucht',
        task: ({ p, W }) => `${p} prozent von (?:\\S+ )*?${kg} sind ${decimal(W)} ${kg}`,
        given: ({ p, W }) => `gegeben p gleich ${p} prozent w gleich ${decimal(W)} ${kg}`,
        steps: ({ p, G, W }) => ['g gleich w mal 100 prozent durch p',
            `g gleich ${decimal(W)} ${kg} mal 100 prozent durch ${p} prozent`, `g gleich ${decimal(`${G}.00`)} ${kg}`],
    },
    3: {
        title: 'Typ 3 - Prozentsatz gesucht',
        task: ({ G, W }) => `prozent von ${G} ${kg} sind ${decimal(W)} ${kg}`,
        given: ({ G, W }) => `gegeben g gleich ${G} ${kg} w gleich ${decimal(W)} ${kg}`,
        steps: ({ p, G, W }) => ['p gleich w mal 100 prozent durch g',
            `p gleich ${decimal(W)} ${kg} mal 100 prozent durch ${G} ${kg}`, `p gleich ${decimal(`${p}.00`)} prozent`],
    },
}[kKind];

// What the pupil hears at each step: in this order, each once within the step (from the
// key that began it to the key that ends it), each spoken to its end. A string is matched
// by its words, blanks, case and punctuation aside; a pattern by words(). Pauses count: a
// string is heard with the sentence ends it has inside, a pattern with none (`pauses`
// says otherwise, null: any), a sentence end or a new utterance each a pause. `anywhere`
// leaves an entry out of the order. Steps without an entry here are only listened to.
const kHeard = {
    title: [
        // ("Kl. 7" may be read with a pause.)
        { what: 'the title box', says: words('formale aufgaben zur prozentrechnung ab (?:kl|klasse) 7'), pauses: null },
        { what: 'the title box', says: kKindWords.title },
        { what: 'the title box', says: 'Erstellt als freies Übungsprogramm für Schulen' },
        { what: 'the name prompt', says: 'Gib bitte Deinen Vornamen ein und drücke anschließend <ENTER> !' },
        { what: 'the name prompt', says: 'Vorname:' },
    ],
    introduction: [
        { what: 'the greeting, with the name', says: `Hallo ${kName} !` },
        { what: 'the introduction', says: 'Ich stelle Dir einige Grundaufgaben in Mathematik.' },
    ],
    count: [
        { what: 'the count question', says: 'Wieviel Aufgaben möchtest Du lösen ?' },
    ],
    countAgain: [
        { what: 'the count question, asked again', says: 'Wieviel Aufgaben möchtest Du lösen ?' },
    ],
    firstTask: (task) => [
        { what: 'the task line, "%" as "Prozent"', says: words(kKindWords.task(task)) },
    ],
    right: (task) => [
        { what: 'the confirmation', says: `Alles klar, ${kName}. Deine Lösung ist richtig.` },
        { what: 'the next task line, "%" as "Prozent"', says: words(kKindWords.task(task)) },
    ],
    wrong: (task) => [
        { what: 'the head line', says: `Schade ${kName}. Dein Ergebnis ist leider falsch.` },
        { what: 'the given values', says: words(kKindWords.given(task)) },
        { what: 'step 1', says: words('w durch g gleich p durch 100 prozent') },
        { what: 'step 2', says: words('w mal 100 prozent gleich g mal p') },
        ...kKindWords.steps(task).map((step, i) => ({ what: `step ${i + 3}`, says: words(step) })),
        { what: 'the Enter prompt', says: 'Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen !' },
    ],
    // Two tasks, one right: 5 points of 10.
    evaluation: ({ minutes, seconds }) => [
        { what: 'the heading, one word', says: 'Bewertung' },
        { what: 'the tasks worked', says: 'Du hast 2 Aufgaben bearbeitet.' },
        { what: 'right and wrong', says: 'Von den 2 Aufgaben waren 1 richtig und 1 falsch.' },
        {
            what: 'the points',
            says: 'Bei einer Leistungskontrolle würde Deine Leistung mit 5 Punkten von 10 möglichen Punkten bewertet.',
        },
        {
            what: 'the working time', anywhere: true,
            says: words(`arbeitszeit ${minutes} (?:min|minuten?) ${seconds} (?:s|sekunden?)`),
        },
        { what: 'the question', says: `Na ${kName}. Möchtest Du noch weitere Aufgaben lösen ?` },
        { what: 'the question', says: 'Gib entweder ein j oder ein n ein !' },
    ],
    farewell: [
        { what: 'the farewell, once', says: `Tschüss ,${kName} bis zum nächsten Mal.` },
    ],
};

// Listening: a step is over once all it should say has been said and all has then been
// quiet for kSettle (so that a repetition shows), or once all has been quiet for kGiveUp
// (what is missing then is missing). Quiet: nothing being said and Orca idle.
const kSettle = 2_000;
const kGiveUp = 6_000;
const kPageTimeout = 90_000; // the page reaching a screen, on a busy machine

const page = process.argv[2] ?? process.env.PROZENT_PAGE ??
    fileURLToPath(new URL('../../build-web/prozent.html', import.meta.url));

// The programs the screen reader's stack runs, and the Debian packages that bring them.
function missingPrograms() {
    return ['orca', 'speech-dispatcher', 'Xvfb', 'xdotool', 'setxkbmap', 'dbus-daemon', 'firefox-esr']
        .filter((program) => spawnSync('sh', ['-c', `command -v ${program}`]).status !== 0);
}

let reader = null;
after(async () => {
    const begun = Date.now();
    await reader?.close();
    console.log(`the screen reader's stack ended in ${((Date.now() - begun) / 1000).toFixed(1)} s`);
});

// The screen as the DOM has it: the drill's state, the input's line, the rows' text.
function snapshot() {
    return reader.page.evaluate(() => ({
        state: document.getElementById('screen')?.dataset.state,
        typed: document.getElementById('keys')?.value,
        rows: [...document.querySelectorAll('[data-row]')]
            .sort((a, b) => Number(a.dataset.row) - Number(b.dataset.row))
            .map((row) => row.textContent),
    }));
}

// Waits until `ready` gives something for the screen; gives that.
async function waitForScreen(what, ready) {
    let last = null;
    for (const end = Date.now() + kPageTimeout; Date.now() < end;) {
        last = await snapshot();
        const values = ready(last);
        if (values) return values;
        await new Promise((resolve) => setTimeout(resolve, 200));
    }
    throw new Error(`the page never showed ${what}; it shows (${last?.state}, typed '${last?.typed}'):\n` +
                    `${last?.rows.map((r, i) => `${String(i + 1).padStart(2)}|${r.trimEnd()}`).join('\n')}`);
}

const waiting = (shown) => shown.state === 'key';
const row = (shown, number) => shown.rows[number - 1] ?? '';

// The task on the screen, of the kind played: p, G, W with two decimals, and the answer
// sought as typed (W, or the whole G or p).
function taskOn(shown) {
    const line = row(shown, 17);
    const m = kKind === 1 ? line.match(/(\d+) % von (\d+) kg sind/)
        : line.match(/(\d+|\.{5}) % von (\d+|\.{5}) kg sind (\d+)\.(\d\d) kg/);
    if (!m) return null;
    const hundredths = kKind === 1 ? Number(m[1]) * Number(m[2]) : Number(m[3]) * 100 + Number(m[4]);
    const p = kKind === 3 ? hundredths / Number(m[2]) : Number(m[1]);
    const G = kKind === 2 ? hundredths / p : Number(m[2]);
    const W = `${Math.floor(hundredths / 100)}.${String(hundredths % 100).padStart(2, '0')}`;
    return { p, G, W, answer: { 1: W, 2: String(G), 3: String(p) }[kKind] };
}

// Listens from utterance `from` on until the step is over (see kSettle).
function listen(from, expected) {
    return reader.listen({
        heard: (all) => expected.every((e) => matchesIn(all, e.says, from).length > 0),
        settle: kSettle, giveUp: kGiveUp,
    });
}

// What is wrong with what a step made heard, in utterances `from` to `to`.
function faults(step, heard) {
    const found = [];
    const problems = [];
    for (const e of step.expected) {
        const matches = matchesIn(heard, e.says, step.from, step.to);
        const said = `${e.what} (${e.says})`;
        if (matches.length === 0) {
            // Whether Orca meant to say it (speech-dispatcher then dropped it) or never did.
            const sent = matchesIn(reader.orcaSpeech().map((text) => ({ text })), e.says).length;
            problems.push(`not heard: ${said}; Orca's debug log has it ${sent} times in all`);
            continue;
        }
        if (matches.length > 1) problems.push(`heard ${matches.length} times: ${said}`);
        const cut = heard.slice(matches[0].first, matches[0].last + 1).some((u) => u.cut);
        if (cut) problems.push(`cut off by what came next: ${said}`);
        const pauses = e.pauses === undefined ? (typeof e.says === 'string' ? pausesMeant(e.says) : 0) : e.pauses;
        if (pauses !== null && matches[0].pauses !== pauses) {
            problems.push(`heard with ${matches[0].pauses} pauses inside (sentence ends, or in pieces) ` +
                          `instead of ${pauses}: ${said} as '${matches[0].heard}'`);
        }
        if (!e.anywhere) found.push({ said, at: matches[0].at });
    }
    for (let i = 1; i < found.length; ++i) {
        if (found[i].at < found[i - 1].at) problems.push(`heard before ${found[i - 1].said}: ${found[i].said}`);
    }
    return problems;
}

// The whole transcript, each step's part under its name.
function transcriptBySteps(steps, heard) {
    const parts = [`--- before the page\n${formatTranscript(heard.slice(0, steps[0]?.from ?? heard.length))}`];
    for (const s of steps) parts.push(`--- ${s.name}\n${formatTranscript(heard.slice(0, s.to ?? heard.length), s.from)}`);
    return parts.join('\n');
}

function printTranscript(steps) {
    console.log(`\nThe whole transcript (punctuation "${punctuationLevel()}"):\n` +
                `${transcriptBySteps(steps, reader.utterances())}`);
}

const kTextView = process.env.PROZENT_HEAR_VIEW === 'text';

// What Orca says as the page loads: that it has, where it takes the document as a whole
// (and may read it in browse mode); or, where the focus is in an entry by then, the entry
// and that it is in focus mode (the load it leaves unsaid).
const kLoaded = words('finished loading|focus mode');

// The page, and the name typed as soon as Orca has said that it has loaded, as a pupil who
// knows the drill would: the title is still building up then. Should Orca have taken the
// page in browse mode, the letters would be its commands and not the name. In the text view
// if asked for (its switch clicked then; the click leaves the focus where it is).
async function openAndType(url) {
    const mark = await reader.open(url);
    await reader.waitFor(kLoaded, { after: mark });
    await reader.type(kName);
    if (kTextView) {
        await reader.page.waitForFunction(() => document.getElementById('frame')?.classList.contains('sized'));
        await reader.page.evaluate(() => document.getElementById('textview').click());
        await reader.page.waitForFunction(() => document.getElementById('frame').classList.contains('text'));
    }
}

test(`a blind pupil hears the drill${kTextView ? ' in the text view' : ''}${kKind === 1 ? '' : ` of Typ ${kKind}`}: Orca in Firefox ESR, punctuation "${punctuationLevel()}"`, {
    timeout: 1_200_000,
}, async (t) => {
    const missing = missingPrograms();
    assert.deepEqual(missing, [], `missing programs: apt-get install ${kPackages.join(' ')}`);
    const url = pageUrl(page) + (kKind === 1 ? '' : `?typ=${kKind}`);
    const begun = Date.now();
    reader = await startScreenReader();
    t.diagnostic(`the screen reader's stack: ${reader.times().join(', ')}`);
    await reader.quiet(); // Orca done with the start page

    const steps = [];
    // A step: the keys, then the screen they lead to (`ready` gives its values), then what
    // is heard meanwhile. Should the page or speech fail the drill, the transcript tells.
    const step = async (title, keys, what, ready, expected = []) => {
        const from = reader.utterances().length;
        if (steps.length) steps.at(-1).to = from;
        steps.push({ name: title, from, to: undefined, expected: [] });
        try {
            await keys();
            const values = await waitForScreen(what, ready);
            steps.at(-1).expected = typeof expected === 'function' ? expected(values) : expected;
            await listen(from, steps.at(-1).expected);
            return values;
        } catch (e) {
            printTranscript(steps);
            throw e;
        }
    };

    await step(`the page opens, the name typed as soon as it has loaded: ${kName}`, () => openAndType(url),
        'the name at the name prompt', (s) => waiting(s) && row(s, 18).includes(`Vorname: ${kName}`) &&
            s.typed === kName && {},
        [{ what: 'the page loaded, or the entry in focus mode', says: kLoaded }, ...kHeard.title]);
    await step('Enter: the introduction', () => reader.press('Return'), 'the introduction',
        (s) => waiting(s) && s.rows.some((r) => r.includes(`Hallo ${kName} !`)) && {}, kHeard.introduction);
    await step('Enter: the count question', () => reader.press('Return'), 'the count question',
        (s) => waiting(s) && row(s, 17).includes('Wieviel Aufgaben') && {}, kHeard.count);
    await step('11 typed', () => reader.type('11'), 'the count typed', (s) => s.typed === '11' && {});
    await step('Enter: 11 rejected, asked again', () => reader.press('Return'), 'the count asked again',
        (s) => waiting(s) && s.typed === '' && row(s, 17).includes('Wieviel Aufgaben') && {}, kHeard.countAgain);
    await step('2 typed', () => reader.type('2'), 'the count typed', (s) => s.typed === '2' && {});
    const first = await step('Enter: the first task', () => reader.press('Return'), 'the first task',
        (s) => waiting(s) && s.typed === '' && taskOn(s), kHeard.firstTask);
    await step(`the right answer typed: ${first.answer}`, () => reader.type(first.answer), 'the answer typed',
        (s) => s.typed === first.answer && {});
    const second = await step('Enter: right, the second task', () => reader.press('Return'), 'the second task',
        (s) => waiting(s) && s.typed === '' && taskOn(s), kHeard.right);
    const wrongAnswer = (Number(second.answer) + 1).toFixed(2);
    await step(`a wrong answer typed: ${wrongAnswer}`, () => reader.type(wrongAnswer), 'the answer typed',
        (s) => s.typed === wrongAnswer && {});
    await step('Enter: wrong, the worked solution', () => reader.press('Return'), 'the Enter prompt',
        (s) => waiting(s) && row(s, 24).includes('Drücke bitte die <ENTER>') && second, kHeard.wrong);
    await step('Enter: the evaluation', () => reader.press('Return'), 'the evaluation',
        (s) => {
            const time = row(s, 23).match(/Arbeitszeit:\s*(\d+)\s*min\s*(\d+)\s*s/);
            return waiting(s) && time && { minutes: Number(time[1]), seconds: Number(time[2]) };
        }, kHeard.evaluation);
    await step('n: the farewell', () => reader.press('n'), 'the farewell',
        (s) => s.state === 'restart' && s.rows.some((r) => r.includes('Tschüss')) && {}, kHeard.farewell);

    const heard = reader.utterances();
    steps.at(-1).to = heard.length;
    t.diagnostic(`heard ${heard.length} utterances in ${((Date.now() - begun) / 1000).toFixed(0)} s; ` +
                 `Orca sent ${reader.orcaSpeech().length} texts to speech, its key echo too`);

    // Each step's faults as a test of its own, so that every step is reported; the whole
    // transcript once should any fail.
    let failed = false;
    for (const s of steps) {
        const problems = faults(s, heard);
        failed ||= problems.length > 0;
        await t.test(s.name, () => {
            assert.deepEqual(problems, [], `${s.name}:\n${problems.join('\n')}\n` +
                             `heard in this step:\n${formatTranscript(heard.slice(0, s.to), s.from)}`);
        });
    }
    // Enter is no reason to read the line just typed back: no utterance is one of them whole.
    const typedLines = [kName, '11', first.answer, wrongAnswer];
    await t.test('no line read back at Enter', () => {
        const readBack = heard.filter((u) => typedLines.some((line) => u.text.trim() === line));
        failed ||= readBack.length > 0;
        assert.deepEqual(readBack, []);
    });
    if (failed) printTranscript(steps);
});
