#!/bin/sh
# Makes sure the Debian packages a build needs are here: installs the missing ones when
# running as root, otherwise names them and stops.
#   scripts/deps.sh            compiler, CMake, ncurses with the terminfo entries of more
#                              terminals (xterm-16color for the benchmark), GoogleTest, libvterm
#   scripts/deps.sh --checks   and clang with its sanitizer runtime, clang-tidy, cppcheck and
#                              ShellCheck
#   scripts/deps.sh --web      and Emscripten with Node.js, esbuild and rsvg-convert, for the
#                              browser page and the site (its icons are drawn from the SVG)
#   scripts/deps.sh --browser  and Chromium, Firefox ESR, WebKitGTK's WebDriver with its
#                              MiniBrowser and a virtual X server, the Orca screen reader with
#                              speech-dispatcher, D-Bus, the accessibility bus and xdotool,
#                              Node.js with npm and the npm packages of tests/web (npm ci), for
#                              the browser tests and benchmark, and ESLint and TypeScript for
#                              scripts/lint.sh
#   scripts/deps.sh --package  and what builds and checks the Debian package
set -eu

# The browser tests: the Debian packages first, then the npm packages that
# tests/web/package-lock.json pins (playwright-core for Chromium, puppeteer-core for
# Firefox, selenium-webdriver for WebKitGTK; they drive the system's browsers and download
# none of their own; axe-core; ESLint and TypeScript for scripts/lint.sh).
if [ "${1:-}" = "--browser" ]; then
    "$0" --browser-packages
    if ! command -v npm >/dev/null 2>&1; then
        "$0" --browser-npm
    fi
    if ! node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)'; then
        echo "deps: the browser tests need Node.js 20 or later; this is $(node --version)" >&2
        exit 1
    fi
    web_tests="$(cd "$(dirname "$0")/../tests/web" && pwd)"
    if ! (cd "$web_tests" && npm ls --silent >/dev/null 2>&1); then
        echo "deps: npm ci in $web_tests"
        if ! (cd "$web_tests" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error); then
            echo "deps: npm ci failed; the browser tests need their drivers from the npm registry" >&2
            exit 1
        fi
    fi
    exit 0
fi
packages="g++ cmake make pkg-config libncurses-dev ncurses-term googletest libgtest-dev libvterm-dev"
case "${1:-}" in
--checks) packages="$packages clang libclang-rt-14-dev clang-tidy cppcheck shellcheck" ;;
--package) packages="$packages dpkg-dev binutils lintian desktop-file-utils appstream mandoc groff-base" ;;
--web) packages="$packages emscripten nodejs esbuild librsvg2-bin" ;;
# WebKitGTK has no headless mode: its MiniBrowser runs on Xvfb (xvfb-run needs xauth).
--browser-packages) packages="$packages chromium firefox-esr webkit2gtk-driver xvfb xauth nodejs orca speech-dispatcher xdotool x11-xkb-utils dbus-daemon at-spi2-core" ;;
--browser-npm) packages="npm" ;; # when Node.js came without it
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "deps: not a Debian system; please make sure these are installed: $packages" >&2
    exit 0
fi

# The missing ones become the arguments.
set --
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        set -- "$@" "$p"
    fi
done
[ $# -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "deps: installing $*"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "$@"
    exit 0
fi

echo "deps: these Debian packages are missing: $*" >&2
echo "deps: install them as root with: apt-get install $*" >&2
exit 1
