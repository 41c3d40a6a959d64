// ESLint's flat config for the project's JavaScript: the page's code, the build scripts that
// make the page and the site, the browser tests and the browser benchmark. It lies here,
// beside the npm packages it imports; scripts/lint.sh runs it from the top of the tree:
//   tests/web/node_modules/.bin/eslint --config tests/web/eslint.config.mjs web tests/web bench/web
import js from '@eslint/js';
import globals from 'globals';
import { fileURLToPath } from 'node:url';

// The top of the tree, which the patterns below are relative to wherever ESLint runs (at the
// top or below it: files outside the working directory it leaves out).
const root = fileURLToPath(new URL('../..', import.meta.url));

export default [
    {
        ignores: ['**/node_modules/'],
    },
    {
        files: ['**/*.js', '**/*.mjs'],
        ...js.configs.recommended,
    },
    {
        files: ['**/*.js', '**/*.mjs'],
        rules: {
            // A name that hides another, a global's included ('name', 'top', 'event', ...).
            'no-shadow': ['error', { builtinGlobals: true }],
            eqeqeq: 'error',
        },
    },
    // The page's code runs in the browser, as a classic script; so does the script of the
    // served page that registers its service worker (web/site/register.js). Each file gets
    // the globals of one place only: the objects below add to each other's globals.
    {
        files: ['web/**/*.js'],
        ignores: ['web/page/**', 'web/site/sw.js'],
        languageOptions: { sourceType: 'script', globals: globals.browser },
    },
    // The page's modules, bundled into one script when the page is built; the composition
    // root starts the drill through Emscripten's Module.
    {
        files: ['web/page/**/*.js'],
        languageOptions: {
            sourceType: 'module',
            globals: { ...globals.browser, Module: 'readonly' },
        },
    },
    // The served site's service worker.
    {
        files: ['web/site/sw.js'],
        languageOptions: { sourceType: 'script', globals: globals.serviceworker },
    },
    // The build scripts of the page, its style and the site run under node.
    {
        files: ['web/*.mjs'],
        languageOptions: { sourceType: 'module', globals: globals.node },
    },
    // The browser tests and the benchmark run under node; the functions they hand to
    // page.evaluate() run in the page.
    {
        files: ['tests/web/**/*.mjs', 'bench/web/**/*.mjs'],
        languageOptions: {
            sourceType: 'module',
            globals: { ...globals.node, ...globals.browser },
        },
    },
].map((config) => ({ basePath: root, ...config }));
