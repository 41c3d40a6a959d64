#!/bin/sh
# Static analysis of every source file of the project: clang-tidy with the checks in
# .clang-tidy, then cppcheck. Any finding of either fails. Both read the compilation
# database of build-tidy, which is configured (not built) with clang and the fuzz targets.
set -eu
cd "$(dirname "$0")/.."

build=build-tidy
jobs=${JOBS:-2}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DPROZENT_FUZZ=ON >/dev/null
sources=$(find console terminal exercise drill tests fuzz bench -name '*.cpp' | sort)

echo "lint: clang-tidy on $(echo "$sources" | wc -l) files"
status=0
# shellcheck disable=SC2086
printf '%s\n' $sources | xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet \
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
