#!/bin/sh
# Static analysis of every source file of the project: ShellCheck on the scripts; ESLint
# and TypeScript's check on the JavaScript; jscpd for copies in the program and the page;
# clang-tidy with the checks in .clang-tidy, then cppcheck, on the C++. Any finding of any of them fails. The C++ tools read the
# compilation database of build-tidy, which is configured (not built) with clang and the
# fuzz targets.
set -eu
cd "$(dirname "$0")/.."

build="build-tidy"
jobs=${JOBS:-2}

# The shell scripts, at ShellCheck's default severity (style and info included).
echo "lint: shellcheck"
if ! shellcheck scripts/*.sh .ci/run; then
    echo "lint: shellcheck has findings (above)" >&2
    exit 1
fi

# The JavaScript, with the npm packages of tests/web (scripts/deps.sh --browser): ESLint
# with tests/web/eslint.config.mjs on the page, its build scripts, the browser tests and
# the benchmark; TypeScript on the page's code (web/tsconfig.json) and on the site's
# service worker (web/tsconfig.worker.json: a worker's libraries in place of the DOM).
bin=tests/web/node_modules/.bin
if [ ! -x "$bin/eslint" ] || [ ! -x "$bin/tsc" ] || [ ! -x "$bin/jscpd" ]; then
    echo "lint: no ESLint, TypeScript or jscpd in $bin (scripts/deps.sh --browser)" >&2
    exit 1
fi
echo "lint: eslint"
if ! "$bin/eslint" --config tests/web/eslint.config.mjs --max-warnings 0 web tests/web bench/web; then
    echo "lint: eslint has findings (above)" >&2
    exit 1
fi
echo "lint: tsc"
for config in web/tsconfig.json web/tsconfig.worker.json; do
    if ! "$bin/tsc" --noEmit -p "$config"; then
        echo "lint: tsc has findings with $config (above)" >&2
        exit 1
    fi
done

# Copies: the same rule written twice, in one language or another, is to have one home. jscpd
# looks for clones of six lines or more in the C++, the JavaScript and the style sheet of the
# program and the page; any it finds fails.
echo "lint: jscpd"
if ! "$bin/jscpd" --silent --min-lines 6 --min-tokens 50 --threshold 0 --exitCode 1 \
    --formats-exts "cpp:cpp,hpp;javascript:js,mjs;css:css" --reporters console \
    console exercise drill terminal web; then
    "$bin/jscpd" --min-lines 6 --min-tokens 50 --reporters console \
        --formats-exts "cpp:cpp,hpp;javascript:js,mjs;css:css" console exercise drill terminal web | grep -A3 'Clone found' >&2 || true
    echo "lint: jscpd finds copies (above)" >&2
    exit 1
fi

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DPROZENT_FUZZ=ON >/dev/null
find console terminal exercise drill tests fuzz bench -name '*.cpp' | sort >"$build/sources.txt"

echo "lint: clang-tidy on $(wc -l <"$build/sources.txt") files"
status=0
xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet <"$build/sources.txt" \
    >"$build/clang-tidy.log" 2>&1 || status=$?
grep -v 'warnings\{0,1\} generated\.$' "$build/clang-tidy.log" || true
if [ "$status" -ne 0 ]; then
    echo "lint: clang-tidy has findings (above, and in $build/clang-tidy.log)" >&2
    exit 1
fi

# Style findings included. Off: advice to replace plain loops by algorithms. The parser
# stops at a chrono literal inside a gtest assertion of faults_test.cpp, a fault of
# cppcheck and not of the file.
echo "lint: cppcheck"
cppcheck --project="$build/compile_commands.json" --library=googletest --std=c++20 \
    --enable=warning,performance,portability,style --inline-suppr --quiet -j "$jobs" \
    --suppress=useStlAlgorithm --suppress='cppcheckError:*tests/terminal/e2e/faults_test.cpp' \
    --error-exitcode=1

# The browser front end compiles only against Emscripten's headers: both tools once more
# on web/, with Emscripten's target and system headers.
if command -v em-config >/dev/null 2>&1; then
    sysroot=$(NODE_PATH=/usr/share/nodejs em-config CACHE)/sysroot
    echo "lint: web/ with Emscripten's headers"
    if ! clang-tidy --quiet web/*.cpp -- -std=c++20 -I. --target=wasm32-unknown-emscripten \
        --sysroot="$sysroot" -D__EMSCRIPTEN__ -isystem "$sysroot/include/c++/v1" \
        -isystem "$sysroot/include" >"$build/clang-tidy-web.log" 2>&1; then
        grep -v 'warnings\{0,1\} generated\.$' "$build/clang-tidy-web.log" >&2
        echo "lint: clang-tidy has findings in web/" >&2
        exit 1
    fi
    cppcheck --std=c++20 -I. -D__EMSCRIPTEN__ --enable=warning,performance,portability,style \
        --inline-suppr --quiet --suppress=useStlAlgorithm --suppress=missingIncludeSystem \
        --error-exitcode=1 web/*.cpp
else
    echo "lint: no Emscripten here (scripts/deps.sh --web): web/ left out" >&2
    exit 1
fi
echo "lint: clean"
