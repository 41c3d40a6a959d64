// The three browser engines the page is played in, each behind the same thin driver:
//
//   chromium  Debian's Chromium, headless, through playwright-core (DevTools protocol)
//   firefox   Debian's Firefox ESR, headless, through puppeteer-core (WebDriver BiDi)
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver and selenium-webdriver
//             (classic W3C WebDriver); it has no headless mode, so it runs on an X server
//             (xvfb-run)
//
// launchEngine(name) gives { name, open(options), close() }; open() gives a session on a
// fresh page: evaluate(fn, arg) in the page, goto(url) (which returns once the document is
// there and its script has run; WebKit waits for the load event), keys,
// click(x, y), screenshot() (a PNG of the view), reduceMotion(on) where the driver can
// emulate it (not WebKit's), errors() and close(). Sessions may run side by side: each has a browser
// context (Chromium), a browser (Firefox) or a driver and browser (WebKit) of its own. The
// scripts given to open() as `watch` run in the page before its own script where the
// engine can do that (Chromium, Firefox); classic WebDriver cannot, so in WebKit they run
// as soon as goto has returned.
import { spawn } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import net from 'node:net';

import { inClipboardTurn, launchBrowser, openInChromium } from './drill_page.mjs';

export const kEngines = ['chromium', 'firefox', 'webkit'];

export const kFirefox = process.env.PROZENT_FIREFOX || '/usr/bin/firefox-esr';
export const kWebKitDriver = process.env.PROZENT_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';

// WebKitGTK's MiniBrowser lies in the directory of the architecture's libraries.
export function miniBrowser() {
    if (process.env.PROZENT_MINIBROWSER) return process.env.PROZENT_MINIBROWSER;
    for (const dir of readdirSync('/usr/lib')) {
        const candidate = `/usr/lib/${dir}/webkit2gtk-4.1/MiniBrowser`;
        if (existsSync(candidate)) return candidate;
    }
    return null;
}

// In the page: errors noted by the page itself, for engines whose driver reports none, and
// beside the driver's reports for the others.
export function watchErrors() {
    const errors = [];
    window.__errors = errors;
    window.addEventListener('error', (e) => {
        errors.push(`error: ${e.message ?? e.target?.outerHTML ?? e.type}`);
    }, true);
    window.addEventListener('unhandledrejection', (e) => {
        errors.push(`unhandled rejection: ${e.reason?.message ?? e.reason}`);
    });
    document.addEventListener('securitypolicyviolation', (e) => {
        errors.push(`policy violation: ${e.effectiveDirective} ${e.blockedURI}`);
    });
}

const pageErrors = (session) => session.evaluate(() => window.__errors ?? ['no error watch in the page']);

// Text typed without keys, as an on-screen keyboard or an input method delivers it: the
// focused element's own insertion, with beforeinput and input.
function insertText(text) {
    document.execCommand('insertText', false, text);
}

// Puts the text on the clipboard with the browser's own copy (a selection in a textarea
// and Ctrl+C), then gives the page's input the focus again for the paste.
function selectForCopy(text) {
    const input = document.activeElement;
    const area = document.createElement('textarea');
    area.value = text;
    document.body.append(area);
    area.focus();
    area.select();
    window.__copy = { area, input };
}

function afterCopy() {
    window.__copy.area.remove();
    window.__copy.input.focus();
    delete window.__copy;
}

// Keys for the engines driven through WebDriver: each engine's driver sends a key by its
// name (Enter, ArrowLeft, F1, ...) or its character. WebDriver's key table has neither
// CapsLock nor ContextMenu.
class WebDriverKeys {
    constructor(session) {
        this.session = session;
    }

    lacks(keyName) {
        return keyName === 'CapsLock' || keyName === 'ContextMenu';
    }

    async pressEach(text) {
        for (const ch of text) await this.key(ch);
    }

    async insert(text) {
        await this.session.evaluate(insertText, text);
    }

    paste(text) {
        return inClipboardTurn(async () => {
            await this.session.evaluate(selectForCopy, text);
            await this.press('Control+c');
            await this.session.evaluate(afterCopy);
            await this.press('Control+v');
        });
    }

    // "Control+m", "Alt+Backspace", "ControlOrMeta+V": the modifiers held around the key.
    async press(combination) {
        const parts = combination.split('+');
        const key = parts.pop();
        const modifiers = parts.map((m) => (m === 'ControlOrMeta' ? 'Control' : m));
        await this.chord(modifiers, key.length === 1 ? key.toLowerCase() : key);
    }
}

class FirefoxKeys extends WebDriverKeys {
    async key(ch) {
        await this.session.page.keyboard.press(ch);
    }

    // Puppeteer's typing: a key action for each character.
    async type(text) {
        await this.session.page.keyboard.type(text);
    }

    async chord(modifiers, key) {
        const keyboard = this.session.page.keyboard;
        for (const m of modifiers) await keyboard.down(m);
        await keyboard.press(key);
        for (const m of modifiers.reverse()) await keyboard.up(m);
    }
}

class WebKitKeys extends WebDriverKeys {
    constructor(session, Key) {
        super(session);
        this.Key = Key;
    }

    webDriverKey(keyName) {
        if ([...keyName].length === 1) return keyName;
        const words = keyName.replace(/^Arrow/, 'Arrow_').replace(/^(Page|Back)/, '$1_').toUpperCase();
        const key = this.Key[words];
        if (!key) throw new Error(`WebDriver has no key ${keyName}`);
        return key;
    }

    async key(ch) {
        await this.session.driver.actions().sendKeys(ch).perform();
    }

    // WebDriver's typing: the text to the focused element as key actions.
    async type(text) {
        await this.session.driver.actions().sendKeys(text).perform();
    }

    async chord(modifiers, key) {
        let actions = this.session.driver.actions();
        for (const m of modifiers) actions = actions.keyDown(this.webDriverKey(m));
        actions = actions.sendKeys(this.webDriverKey(key));
        for (const m of modifiers.reverse()) actions = actions.keyUp(this.webDriverKey(m));
        await actions.perform();
    }
}

// Closes what a failed test left open, so that no browser outlives the test run.
async function closeAll(sessions) {
    await Promise.allSettled([...sessions].map((session) => session.close()));
}

// --- Chromium

async function chromiumEngine() {
    const browser = await launchBrowser();
    return {
        name: 'chromium',
        browser,
        async open({ width = 1024, height = 600, watch = [] } = {}) {
            const { context, page, keys, errors } = await openInChromium(
                browser, { viewport: { width, height }, deviceScaleFactor: 1 }, [watchErrors, ...watch]);
            await context.grantPermissions(['clipboard-read', 'clipboard-write']);
            const session = {
                engine: 'chromium', page,
                evaluate: (fn, arg) => page.evaluate(fn, arg),
                goto: (url) => page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120_000 }),
                click: (x, y) => page.mouse.click(x, y),
                screenshot: () => page.screenshot(),
                reduceMotion: (on) => page.emulateMedia({ reducedMotion: on ? 'reduce' : 'no-preference' }),
                errors: async () => [...errors, ...await pageErrors(session)],
                close: () => context.close(),
                keys,
            };
            return session;
        },
        close: () => browser.close(),
    };
}

// --- Firefox

// A browser for each page: pages in tabs of one browser would not play side by side, since
// a tab in the background falls behind.
async function firefoxEngine() {
    if (!existsSync(kFirefox)) {
        throw new Error(`no Firefox at ${kFirefox}: run scripts/deps.sh --browser (as root)`);
    }
    const { default: puppeteer } = await import('puppeteer-core');
    const sessions = new Set();
    return {
        name: 'firefox',
        async open({ width = 1024, height = 600, watch = [] } = {}) {
            const browser = await puppeteer.launch({
                browser: 'firefox',
                executablePath: kFirefox,
                headless: true,
                // No background connections on a closed network.
                extraPrefsFirefox: {
                    'app.update.enabled': false,
                    'browser.region.network.url': '',
                    'network.connectivity-service.enabled': false,
                },
            });
            const [page] = await browser.pages();
            await page.setViewport({ width, height });
            for (const script of [watchErrors, ...watch]) await page.evaluateOnNewDocument(script);
            const errors = [];
            page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
            page.on('console', (m) => {
                if (m.type() === 'error' || m.type() === 'warn') errors.push(`console: ${m.text()}`);
            });
            const session = {
                engine: 'firefox', page,
                // The result as JSON text: WebDriver BiDi's own form of a value takes four
                // times as long for a screen.
                async evaluate(fn, arg) {
                    const json = await page.evaluate(
                        `(async () => JSON.stringify(await (${fn})(${JSON.stringify(arg)})))()`);
                    return json === undefined ? undefined : JSON.parse(json);
                },
                goto: (url) => page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120_000 }),
                click: (x, y) => page.mouse.click(x, y),
                screenshot: async () => Buffer.from(await page.screenshot()),
                reduceMotion: (on) => page.emulateMediaFeatures([
                    { name: 'prefers-reduced-motion', value: on ? 'reduce' : 'no-preference' }]),
                errors: async () => [...errors, ...await pageErrors(session)],
                async close() {
                    sessions.delete(session);
                    await browser.close();
                },
            };
            session.keys = new FirefoxKeys(session);
            sessions.add(session);
            return session;
        },
        close: () => closeAll(sessions),
    };
}

// --- WebKit

function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.on('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

// WebKitWebDriver holds one session at a time: each page gets a driver of its own.
async function startWebKitDriver() {
    const port = await freePort();
    const server = spawn(kWebKitDriver, [`--port=${port}`, '--host=127.0.0.1'], { stdio: 'ignore' });
    const ended = new Promise((resolve) => server.on('exit', resolve));
    for (const end = Date.now() + 20_000; ;) {
        try {
            const response = await fetch(`http://127.0.0.1:${port}/status`);
            if (response.ok) break;
        } catch {
            // not listening yet
        }
        if (server.exitCode !== null || Date.now() > end) {
            server.kill();
            throw new Error(`WebKitWebDriver did not start on port ${port}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return {
        url: `http://127.0.0.1:${port}`,
        async stop() {
            server.kill();
            await ended;
        },
    };
}

async function webkitEngine() {
    const binary = miniBrowser();
    if (!binary || !existsSync(kWebKitDriver)) {
        throw new Error('no WebKitWebDriver or MiniBrowser: run scripts/deps.sh --browser (as root)');
    }
    if (!process.env.DISPLAY && !process.env.WAYLAND_DISPLAY) {
        throw new Error('WebKitGTK needs a display: run the test under xvfb-run');
    }
    const { Builder, Key, Origin: PointerOrigin } = await import('selenium-webdriver').then((m) => ({
        ...m, Origin: m.Origin ?? m.default?.Origin,
    }));
    const sessions = new Set();
    return {
        name: 'webkit',
        async open({ width = 1024, height = 600, watch = [] } = {}) {
            const server = await startWebKitDriver();
            let driver;
            try {
                driver = await new Builder().usingServer(server.url).withCapabilities({
                    browserName: 'MiniBrowser',
                    // Not 'eager': on a busy machine WebKitWebDriver then at times answers the
                    // first script after get() never (seen in 2 of 2 loaded runs of 3 pages).
                    // The load event comes before the drill has started all the same.
                    pageLoadStrategy: 'normal',
                    'webkitgtk:browserOptions': { binary, args: ['--automation'] },
                }).build();
                await driver.manage().window().setRect({ width, height });
            } catch (e) {
                await server.stop();
                throw e;
            }
            const session = {
                engine: 'webkit', driver,
                evaluate: (fn, arg) => driver.executeScript(fn, arg),
                async goto(url) {
                    await driver.get(url);
                    for (const script of [watchErrors, ...watch]) await driver.executeScript(script);
                },
                click: (x, y) => driver.actions().move({ x, y, origin: PointerOrigin.VIEWPORT }).click().perform(),
                screenshot: async () => Buffer.from(await driver.takeScreenshot(), 'base64'),
                errors: () => pageErrors(session),
                async close() {
                    sessions.delete(session);
                    await driver.quit().finally(() => server.stop());
                },
            };
            session.keys = new WebKitKeys(session, Key);
            sessions.add(session);
            return session;
        },
        close: () => closeAll(sessions),
    };
}

export function launchEngine(engineName) {
    const launch = { chromium: chromiumEngine, firefox: firefoxEngine, webkit: webkitEngine }[engineName];
    if (!launch) throw new Error(`no engine ${engineName}: one of ${kEngines.join(', ')}`);
    return launch();
}
