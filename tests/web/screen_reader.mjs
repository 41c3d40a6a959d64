// A real screen reader for the page: Orca reading Firefox ESR on a virtual X server, its
// speech written to a transcript instead of a sound card, keys typed as real X key events.
//
//   const reader = await startScreenReader();
//   await reader.open(url);
//   await reader.type('Ayşe');
//   const mark = reader.utterances().length;
//   await reader.press('Return');
//   await reader.waitFor('Hallo Ayşe', { after: mark });
//   ...
//   await reader.close();
//
// The stack, each part started here and ended by close() (or, should this process die, by
// a watchdog): Xvfb, a D-Bus session bus (which starts the accessibility bus and its
// registry), speech-dispatcher with the generic module of tests/web/speech (say.sh writes
// each utterance to the transcript and takes as long as a voice would), Orca, and Firefox
// ESR through puppeteer-core, not headless (a headless Firefox exposes no accessibility
// tree), on its own profile. Everything lives in a temporary folder that is HOME and the XDG
// folders of every part, so nothing of the user's is read or touched.
//
// The transcript: utterances() gives every utterance in order, { text, done, cut }: done
// once spoken to its end, cut when it was stopped before (the next one began, or speech
// was stopped). waitFor() waits for words in it, listen() and quiet() for speech to end;
// press() and type() send keys through xdotool, so that Orca hears them as a pupil's; page
// is the page for puppeteer-core, to read the DOM with.
import { spawn, spawnSync } from 'node:child_process';
import {
    closeSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, openSync, readFileSync, readdirSync, rmSync,
    statSync, writeFileSync,
} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { kFirefox } from './engines.mjs';

const kSpeechDir = fileURLToPath(new URL('speech/', import.meta.url));

// Each process of a stack carries this variable with the stack's folder, so that close()
// and the watchdog find them all, those started by others (the buses' services, Firefox's
// content processes) too.
const kMarker = 'PROZENT_SCREEN_READER';

// The Debian packages the stack needs.
export const kPackages = [
    'orca', 'speech-dispatcher', 'xdotool', 'xvfb', 'x11-xkb-utils', 'dbus-daemon', 'at-spi2-core', 'firefox-esr',
];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Text as it is compared: its words, letters and digits, every other character a blank
// (speech-dispatcher leaves most punctuation unsaid anyway), blanks collapsed, lower case.
// With `map`: for each character of the words, where it stands in the text.
export function words(text, map = []) {
    let out = '';
    let blank = false;
    for (let i = 0; i < text.length;) {
        const ch = String.fromCodePoint(text.codePointAt(i));
        if (/[\p{L}\p{N}]/u.test(ch)) {
            if (blank && out) {
                out += ' ';
                map.push(i - 1);
            }
            blank = false;
            for (const unit of ch.toLocaleLowerCase('de').split('')) {
                out += unit;
                map.push(i);
            }
        } else {
            blank = true;
        }
        i += ch.length;
    }
    return out;
}

// The pauses inside a text: sentence ends (a full stop, "!" or "?" before a blank).
export function pausesIn(text) {
    return (text.match(/[.!?](?=\s)/g) ?? []).length;
}

// A string as a pattern of its words, whole words only; a pattern as it is, to be matched
// against words() of what was heard. Both global, for counting.
export function pattern(textOrRegex) {
    if (textOrRegex instanceof RegExp) {
        return textOrRegex.global ? textOrRegex : new RegExp(textOrRegex.source, `${textOrRegex.flags}g`);
    }
    const escaped = words(textOrRegex).replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    return new RegExp(`(?<![\\p{L}\\p{N}])${escaped}(?![\\p{L}\\p{N}])`, 'gu');
}

// The transcript's lines: "say PID TEXT" when an utterance starts, "done" when it ended.
// An utterance neither done nor still being spoken (`speaking(pid)`) was cut off.
export function parseTranscript(text, speaking = () => true) {
    const utterances = [];
    for (const line of text.split('\n')) {
        const m = line.match(/^say (\d+) (.*)$/);
        if (m) {
            utterances.push({ text: m[2], done: false, cut: false, pid: Number(m[1]) });
        } else if (line === 'done' && utterances.length > 0) {
            utterances.at(-1).done = true;
        }
    }
    utterances.forEach((u, i) => {
        u.cut = !u.done && (i + 1 < utterances.length || !speaking(u.pid));
    });
    return utterances;
}

function fileSize(file) {
    try {
        return statSync(file).size;
    } catch {
        return 0;
    }
}

// Whether a process is there and not a zombie.
function running(pid) {
    try {
        return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'latin1'));
    } catch {
        return false;
    }
}

// The transcript as lines to read, an utterance cut off marked so.
export function formatTranscript(utterances, from = 0) {
    return utterances.slice(from).map((u, i) => {
        const mark = u.cut ? '  [cut off]' : u.done ? '' : '  [speaking]';
        return `${String(from + i).padStart(4)}  ${u.text}${mark}`;
    }).join('\n');
}

// The words of utterances `from` to `to` (not included) as one text (an announcement may
// come as several utterances), with where each utterance begins in it and, for each of its
// characters, where it stands in the utterances' text joined by " | ".
function joinWords(utterances, from, to) {
    let text = '';
    let raw = '';
    const starts = [];
    const map = [];
    for (let i = from; i < to; ++i) {
        if (raw) raw += ' | ';
        const at = [];
        const w = words(utterances[i].text, at);
        if (text && w) {
            text += ' ';
            map.push(raw.length - 1);
        }
        starts.push(text.length);
        text += w;
        map.push(...at.map((offset) => raw.length + offset));
        raw += utterances[i].text;
    }
    return { text, starts, raw, map };
}

// Every match of a pattern in utterances `from` to `to`: { first, last, text, heard, at,
// pauses }, the first and last utterance it spans, the words matched, the text they were
// heard in, where in the joined words, and the pauses inside (sentence ends, and the gaps
// between utterances).
export function matchesIn(utterances, textOrRegex, from = 0, to = utterances.length) {
    const { text, starts, raw, map } = joinWords(utterances, from, to);
    const utteranceAt = (offset) => {
        let i = 0;
        while (i + 1 < starts.length && starts[i + 1] <= offset) ++i;
        return from + i;
    };
    return [...text.matchAll(pattern(textOrRegex))].map((m) => {
        const end = m.index + Math.max(0, m[0].length - 1);
        const heard = raw.slice(map[m.index], map[end] + 1);
        const first = utteranceAt(m.index);
        const last = utteranceAt(end);
        return { first, last, text: m[0], heard, at: m.index, pauses: pausesIn(heard) + last - first };
    });
}

// The pauses inside a text as it is meant to be heard, from its first word to its last.
export function pausesMeant(text) {
    const map = [];
    const w = words(text, map);
    return w ? pausesIn(text.slice(map[0], map[w.length - 1] + 1)) : 0;
}

// The first match from utterance `after` on, or null.
export function findIn(utterances, textOrRegex, after = 0) {
    return matchesIn(utterances, textOrRegex, after)[0] ?? null;
}

// --- Processes.

function processesOf(dir) {
    const found = [];
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry) || Number(entry) === process.pid) continue;
        try {
            const environ = readFileSync(`/proc/${entry}/environ`, 'latin1');
            if (environ.split('\0').includes(`${kMarker}=${dir}`)) found.push(Number(entry));
        } catch {
            // gone, or not ours to read
        }
    }
    return found;
}

function killAll(pids, signal) {
    for (const pid of pids) {
        try {
            process.kill(pid, signal);
        } catch {
            // already gone
        }
    }
}

// Ends every process of the stack: asked first, then killed.
async function endProcesses(dir, grace = 5_000) {
    killAll(processesOf(dir), 'SIGTERM');
    for (const end = Date.now() + grace; Date.now() < end && processesOf(dir).length > 0;) await sleep(100);
    killAll(processesOf(dir), 'SIGKILL');
    for (const end = Date.now() + grace; Date.now() < end && processesOf(dir).length > 0;) await sleep(100);
}

// When this process ends without close() (killed by a time-out, say), a watchdog outside it
// ends the stack, removes its folder unless it is to be kept, and ends its turn: it checks
// every second that this process is still there.
function startWatchdog(dir, keep) {
    const script = `while kill -0 ${process.pid} 2>/dev/null; do sleep 1; done
        for e in /proc/[0-9]*/environ; do
            if tr '\\0' '\\n' <"$e" 2>/dev/null | grep -qxF "${kMarker}=$1"; then
                p=\${e#/proc/}; kill -9 "\${p%/environ}" 2>/dev/null
            fi
        done
        if [ -z "$3" ]; then rm -rf "$1"; fi
        if [ "$(cat "$2/pid" 2>/dev/null)" = "${process.pid}" ]; then rm -rf "$2"; fi`;
    const watchdog = spawn('sh', ['-c', script, 'watchdog', dir, kLock, keep ? 'keep' : ''],
        { detached: true, stdio: 'ignore' });
    watchdog.unref();
    return watchdog;
}

// Spawns a part of the stack with its output in the stack's folder.
function spawnPart(stack, part, command, args, { stdio = [], ...options } = {}) {
    const log = path.join(stack.dir, 'logs', `${part}.log`);
    const out = openLog(log);
    const child = spawn(command, args, {
        env: stack.env, stdio: ['ignore', out, out, ...stdio], detached: true, ...options,
    });
    closeSync(out);
    child.on('error', (e) => {
        stack.failures.push(`${part}: ${e.message}`);
    });
    child.on('exit', (code, signal) => {
        if (!stack.closing) stack.failures.push(`${part} ended (${signal ?? `exit ${code}`}), see ${log}`);
    });
    stack.children.push({ part, child, log });
    return child;
}

function openLog(file) {
    writeFileSync(file, '');
    return openSync(file, 'a');
}

// Polls `check` until it returns something other than null or undefined.
async function until(check, what, timeout, stack) {
    const end = Date.now() + timeout;
    for (;;) {
        const result = await check();
        if (result !== null && result !== undefined) return result;
        if (stack?.failures.length) throw new Error(`${what}: ${stack.failures.join('; ')}`);
        if (Date.now() > end) throw new Error(`${what}: not within ${timeout / 1000} s`);
        await sleep(100);
    }
}

function run(stack, command, args) {
    const result = spawnSync(command, args, { env: stack.env, encoding: 'utf8', timeout: 60_000 });
    if (result.error) throw new Error(`${command}: ${result.error.message}`);
    if (result.status !== 0) {
        throw new Error(`${command} ${args.join(' ')}: exit ${result.status}: ${result.stderr.trim()}`);
    }
    return result.stdout;
}

// Runs a command without blocking this process (xdotool waits for X).
function runAsync(stack, command, args, timeout = 60_000) {
    return new Promise((resolve, reject) => {
        const child = spawn(command, args, { env: stack.env, stdio: ['ignore', 'pipe', 'pipe'] });
        let out = '';
        let err = '';
        child.stdout.on('data', (d) => {
            out += d;
        });
        child.stderr.on('data', (d) => {
            err += d;
        });
        const timer = setTimeout(() => child.kill('SIGKILL'), timeout);
        child.on('error', reject);
        child.on('exit', (code, signal) => {
            clearTimeout(timer);
            if (code === 0) resolve(out);
            else reject(new Error(`${command} ${args.join(' ')}: ${signal ?? `exit ${code}`}: ${err.trim()}`));
        });
    });
}

// --- The parts.

// Xvfb picks a free display itself and names it on a pipe (-displayfd). No key repeats of its
// own: on a busy machine a key's release may come late, and the key would be typed twice.
async function startX(stack) {
    const x = spawnPart(stack, 'xvfb', 'Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset', '-ardelay', '3600000'],
        { stdio: ['pipe'] });
    const display = await new Promise((resolve, reject) => {
        let text = '';
        const timer = setTimeout(() => reject(new Error('Xvfb named no display within 60 s')), 60_000);
        x.stdio[3].on('data', (d) => {
            text += d;
            if (text.includes('\n')) {
                clearTimeout(timer);
                resolve(`:${text.trim()}`);
            }
        });
        x.on('exit', () => reject(new Error(`Xvfb ended, see ${stack.dir}/logs/xvfb.log`)));
    });
    stack.env.DISPLAY = display;
    // A keyboard layout with the letters the pupil types.
    run(stack, 'setxkbmap', ['-display', display, ...stack.layout.split(' ')]);
}

async function startBus(stack) {
    const socket = path.join(stack.dir, 'bus');
    spawnPart(stack, 'dbus', 'dbus-daemon', ['--session', '--nofork', `--address=unix:path=${socket}`]);
    await until(() => (existsSync(socket) ? true : null), 'the D-Bus session bus', 60_000, stack);
    stack.env.DBUS_SESSION_BUS_ADDRESS = `unix:path=${socket}`;
}

// speech-dispatcher on its own socket with the configuration of tests/web/speech, filled in.
async function startSpeech(stack) {
    const conf = path.join(stack.dir, 'speech');
    mkdirSync(path.join(conf, 'modules'), { recursive: true });
    const fill = (from, to, values) => {
        let text = readFileSync(path.join(kSpeechDir, from), 'utf8');
        for (const [key, value] of Object.entries(values)) text = text.replaceAll(`@${key}@`, value);
        writeFileSync(path.join(conf, to), text);
    };
    fill('speechd.conf', 'speechd.conf', { LOG_DIR: path.join(stack.dir, 'logs') });
    const say = path.join(stack.dir, 'say.sh');
    copyFileSync(path.join(kSpeechDir, 'say.sh'), say);
    fill('modules/transcript.conf', 'modules/transcript.conf', { SAY: say, TRANSCRIPT: stack.transcript });
    const socket = path.join(stack.dir, 'speechd.sock');
    spawnPart(stack, 'speech-dispatcher', 'speech-dispatcher', ['-s', '-t', '0', '-C', conf, '-S', socket]);
    await until(() => (existsSync(socket) ? true : null), 'speech-dispatcher', 60_000, stack);
    stack.env.SPEECHD_ADDRESS = `unix_socket:${socket}`;
}

// Orca's punctuation setting by the name speech-dispatcher gives it.
const kOrcaPunctuation = { all: 0, most: 1, some: 2, none: 3 };

// Orca with its own settings: German speech at the punctuation level of speech-dispatcher,
// everything else as Orca ships it (key echo on, live regions on). Started once it has
// said so and the words have reached the transcript.
async function startOrca(stack) {
    const prefs = path.join(stack.dir, 'orca');
    mkdirSync(prefs, { recursive: true });
    // Every voice Orca has (its own defaults otherwise: capitals a little higher), in German.
    const family = { name: 'de', lang: 'de', dialect: '', variant: null };
    const general = {
        verbalizePunctuationStyle: kOrcaPunctuation[stack.punctuation],
        voices: {
            default: { family },
            uppercase: { family, 'average-pitch': 7.0 },
            hyperlink: { family },
            system: { family },
        },
    };
    writeFileSync(path.join(prefs, 'user-settings.conf'), JSON.stringify({
        general, profiles: { default: { profile: ['Default', 'default'] } }, pronunciations: {}, keybindings: {},
    }, null, 4));
    stack.orcaDebug = path.join(stack.dir, 'logs', 'orca-debug.log');
    spawnPart(stack, 'orca', 'orca', ['--user-prefs', prefs, '--debug-file', stack.orcaDebug]);
    await until(() => {
        const debug = existsSync(stack.orcaDebug) ? readFileSync(stack.orcaDebug, 'utf8') : '';
        if (!/ORCA: (?:ATSPI registry initialized|Starting ATSPI registry|Startup complete)/.test(debug)) return null;
        return stack.utterances().some((u) => u.done) ? true : null;
    }, 'Orca started and speaking', 120_000, stack);
}

// The page Firefox starts with: given on its command line, it has the focus (a blank
// window would give it to the address bar), and a page opened from it then has it too.
const kStartTitle = 'Leerseite';
const kStartPage = `<!DOCTYPE html><html lang="de"><head><meta charset="utf-8"><title>${kStartTitle}</title>` +
    '</head><body><p>Leer</p></body></html>';

// Firefox ESR on the X server through puppeteer-core, with accessibility on for the screen
// reader, at the start page.
async function startFirefox(stack) {
    const start = path.join(stack.dir, 'start.html');
    writeFileSync(start, kStartPage);
    const url = pathToFileURL(start).href;
    const { default: puppeteer } = await import('puppeteer-core');
    stack.browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: kFirefox,
        headless: false,
        env: stack.env,
        userDataDir: path.join(stack.dir, 'firefox'),
        defaultViewport: null,
        timeout: 120_000,
        protocolTimeout: 120_000,
        handleSIGINT: false,
        handleSIGTERM: false,
        handleSIGHUP: false,
        args: ['--width=1200', '--height=900', url],
        extraPrefsFirefox: {
            'accessibility.force_disabled': 0,
            // No background connections on a closed network.
            'app.update.enabled': false,
            'browser.region.network.url': '',
            'network.connectivity-service.enabled': false,
        },
    });
    stack.page = await until(async () => {
        for (const page of await stack.browser.pages()) {
            if (page.url() === url) return page;
        }
        return null;
    }, 'the page in Firefox', 120_000, stack);
    stack.firefoxPid = stack.browser.process()?.pid;
}

// Its window gets the X input focus, as a window manager would give it; then Orca has heard
// the start page.
async function focusFirefox(stack) {
    const windows = await until(async () => {
        const out = await runAsync(stack, 'xdotool', ['search', '--onlyvisible', '--pid', String(stack.firefoxPid)])
            .catch(() => '');
        const ids = out.split('\n').filter(Boolean);
        return ids.length ? ids : null;
    }, "Firefox's window", 60_000, stack);
    stack.window = windows.at(-1);
    await runAsync(stack, 'xdotool', ['windowfocus', '--sync', stack.window]);
    await runAsync(stack, 'xdotool', ['mousemove', '--window', stack.window, '600', '450']);
    await until(() => (findIn(stack.utterances(), kStartTitle) ? true : null),
        'Orca reading the start page', 120_000, stack);
}

// --- Taking turns.

// Orca does not start while another Orca of the same user runs (it looks for one by its
// process name), so stacks take turns: a lock folder holds the number of the process whose
// stack runs; a lock whose process has gone is stale.
const kLock = path.join(os.tmpdir(), 'prozent-screen-reader.lock');

function lockHolder() {
    try {
        return Number(readFileSync(path.join(kLock, 'pid'), 'utf8')) || null;
    } catch {
        return null;
    }
}

function lockAge() {
    try {
        return Date.now() - statSync(kLock).mtimeMs;
    } catch {
        return 0;
    }
}

async function takeTurn(timeout) {
    const end = Date.now() + timeout;
    for (;;) {
        try {
            mkdirSync(kLock);
            writeFileSync(path.join(kLock, 'pid'), String(process.pid));
            return;
        } catch (e) {
            if (e.code !== 'EEXIST') throw e;
        }
        const holder = lockHolder();
        // Stale: its process gone, or no number in it long after it was made.
        if ((holder !== null && !running(holder)) || (holder === null && lockAge() > 10_000)) {
            rmSync(kLock, { recursive: true, force: true });
            continue;
        }
        if (Date.now() > end) {
            throw new Error(`another screen reader test (process ${holder}) still runs after ${timeout / 1000} s`);
        }
        await sleep(500);
    }
}

function endTurn() {
    if (lockHolder() === process.pid) rmSync(kLock, { recursive: true, force: true });
}

// Other Orcas of this user (the user's own, say): Orca would not start beside them.
function otherOrcas() {
    const uid = process.getuid();
    const found = [];
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const info = readFileSync(`/proc/${entry}/status`, 'latin1');
            if (/^Name:\torca$/m.test(info) && new RegExp(`^Uid:\\t${uid}\\t`, 'm').test(info)) {
                found.push(Number(entry));
            }
        } catch {
            // gone
        }
    }
    return found;
}

async function noOtherOrca(stack) {
    await until(() => (otherOrcas().length === 0 ? true : null),
        `another Orca runs for this user (process ${otherOrcas().join(', ')}), and Orca starts only once a user`,
        60_000, stack);
}

// --- The stack.

// The punctuation level that tests/web/speech/speechd.conf sets.
export function punctuationLevel() {
    const conf = readFileSync(path.join(kSpeechDir, 'speechd.conf'), 'utf8');
    return conf.match(/^DefaultPunctuationMode\s+"(\w+)"/m)[1];
}

export async function startScreenReader({
    layout = 'tr', keyDelay = 120, keep = Boolean(process.env.PROZENT_HEAR_KEEP), turnTimeout = 900_000,
} = {}) {
    const dir = mkdtempSync(path.join(os.tmpdir(), 'prozent-hear-'));
    const home = path.join(dir, 'home');
    for (const sub of ['logs', 'run', 'home/.config', 'home/.local/share', 'home/.cache']) {
        mkdirSync(path.join(dir, sub), { recursive: true, mode: 0o700 });
    }
    // libao without a sound device: speech-dispatcher (and so Orca) would wait for one.
    writeFileSync(path.join(home, '.libao'), 'default_driver=null\n');
    const transcript = path.join(dir, 'transcript.txt');
    writeFileSync(transcript, '');
    const stack = {
        dir, transcript, punctuation: punctuationLevel(), layout, children: [], failures: [], closing: false, times: [],
        env: {
            PATH: process.env.PATH ?? '/usr/bin:/bin',
            LANG: 'C.UTF-8',
            HOME: home,
            TMPDIR: path.join(dir, 'run'),
            XDG_CONFIG_HOME: path.join(home, '.config'),
            XDG_DATA_HOME: path.join(home, '.local/share'),
            XDG_CACHE_HOME: path.join(home, '.cache'),
            XDG_RUNTIME_DIR: path.join(dir, 'run'),
            GNOME_ACCESSIBILITY: '1',
            MOZ_CRASHREPORTER_DISABLE: '1',
            [kMarker]: dir,
        },
        utterances() {
            const read = () => parseTranscript(readFileSync(transcript, 'utf8'), running);
            const first = read();
            // The last one's process gone: read again, for a "done" it wrote just before.
            return first.at(-1)?.cut ? read() : first;
        },
    };
    const watchdog = startWatchdog(dir, keep);
    const reader = makeReader(stack, watchdog, keep, keyDelay);
    const begun = Date.now();
    try {
        await takeTurn(turnTimeout);
        stack.times.push(`turn ${((Date.now() - begun) / 1000).toFixed(1)} s`);
        for (const part of [noOtherOrca, startX, startBus, startSpeech, startOrca, startFirefox, focusFirefox]) {
            await part(stack);
            stack.times.push(`${part.name} ${((Date.now() - begun) / 1000).toFixed(1)} s`);
        }
    } catch (e) {
        await reader.close();
        throw e;
    }
    return reader;
}

function makeReader(stack, watchdog, keep, keyDelay) {
    const reader = {
        dir: stack.dir,
        get page() {
            return stack.page;
        },
        get browser() {
            return stack.browser;
        },

        utterances: () => stack.utterances(),

        // How long the stack took to start, part by part.
        times: () => stack.times,

        // What Orca's debug log says it sent to speech, to cross-check the transcript.
        orcaSpeech() {
            const debug = existsSync(stack.orcaDebug) ? readFileSync(stack.orcaDebug, 'utf8') : '';
            return [...debug.matchAll(/SPEECH OUTPUT: '(.*?)'(?:None|\s*\{.*\}|)$/gm)].map((m) => m[1]);
        },

        transcript: (from = 0) => formatTranscript(stack.utterances(), from),

        // Opens a page in place of the start page, once speech has ended (then Orca is done
        // with the start page). Gives the number of utterances before it.
        async open(url) {
            const mark = await reader.quiet();
            await stack.page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120_000 });
            return mark;
        },

        // Waits until the words (a string, blanks and case free, or a pattern) have been said
        // from utterance `after` on and the last utterance they are in has been spoken to its
        // end (or cut off). Gives { first, last, text }; fails after `timeout` with the
        // transcript.
        async waitFor(textOrRegex, { after = 0, timeout = 60_000 } = {}) {
            let found = null;
            try {
                return await until(() => {
                    found = findIn(stack.utterances(), textOrRegex, after);
                    if (!found) return null;
                    const last = stack.utterances()[found.last];
                    return last.done || last.cut ? found : null;
                }, `waiting to hear ${textOrRegex}`, timeout, stack);
            } catch (e) {
                e.message += `\nheard from utterance ${after} on:\n${formatTranscript(stack.utterances(), after)}`;
                throw e;
            }
        },

        // Listens until `heard(utterances)` holds and all has been quiet for `settle` ms
        // since, or, whatever was heard, until all has been quiet for `giveUp` ms. Quiet: no
        // utterance being spoken, none begun, and Orca idle (its debug log, written for
        // every event it handles, has not grown: a busy Orca may still be about to speak).
        // Gives the number of utterances.
        async listen({ heard = () => true, settle = 2_000, giveUp = 6_000, timeout = 300_000 } = {}) {
            let last = null;
            let since = Date.now();
            return until(() => {
                const all = stack.utterances();
                const speaking = all.length > 0 && !all.at(-1).done && !all.at(-1).cut;
                const now = `${all.length} ${all.at(-1)?.done} ${fileSize(stack.orcaDebug)}`;
                if (now !== last || speaking) {
                    last = now;
                    since = Date.now();
                    return null;
                }
                const quiet = Date.now() - since;
                return quiet >= (heard(all) ? settle : giveUp) ? all.length : null;
            }, 'waiting for speech to end', timeout, stack);
        },

        // Waits until all has been quiet for `quiet` ms (see listen). Gives the number of
        // utterances.
        quiet({ quiet = 3_000, timeout = 120_000 } = {}) {
            return reader.listen({ settle: quiet, giveUp: quiet, timeout });
        },

        // Keys by their X names (Return, BackSpace, n, ...), one after the other.
        async press(...keys) {
            await runAsync(stack, 'xdotool', ['key', '--delay', String(keyDelay), '--', ...keys]);
        },

        // Text as key presses of the X keyboard layout.
        async type(text) {
            await runAsync(stack, 'xdotool', ['type', '--delay', String(keyDelay), '--', text]);
        },

        async close() {
            if (stack.closing) return;
            stack.closing = true;
            if (stack.browser) {
                // Firefox asked first, for at most 20 s (killed with the rest after that).
                let timer;
                await Promise.race([
                    stack.browser.close().catch(() => {}),
                    new Promise((resolve) => {
                        timer = setTimeout(resolve, 20_000);
                    }),
                ]);
                clearTimeout(timer);
            }
            await endProcesses(stack.dir);
            for (const { child } of stack.children) child.stdio.forEach((s) => s?.destroy?.());
            try {
                process.kill(watchdog.pid, 'SIGKILL');
            } catch {
                // gone
            }
            if (!keep) rmSync(stack.dir, { recursive: true, force: true });
            endTurn();
        },
    };
    return reader;
}
