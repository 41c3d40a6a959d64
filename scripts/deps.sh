#!/bin/sh
# Makes sure the Debian packages a build needs are here: installs the missing ones when
# running as root, otherwise names them and stops.
#   scripts/deps.sh            compiler, CMake, ncurses, GoogleTest, libvterm
#   scripts/deps.sh --checks   and clang with its sanitizer runtime, clang-tidy, cppcheck
#   scripts/deps.sh --package  and what builds and checks the Debian package
set -eu
packages="g++ cmake make pkg-config libncurses-dev googletest libgtest-dev libvterm-dev"
case "${1:-}" in
--checks) packages="$packages clang libclang-rt-14-dev clang-tidy cppcheck" ;;
--package) packages="$packages dpkg-dev binutils lintian desktop-file-utils appstream mandoc groff-base" ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "deps: not a Debian system; please make sure these are installed: $packages" >&2
    exit 0
fi

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "deps: installing$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
    exit 0
fi

echo "deps: these Debian packages are missing:$missing" >&2
echo "deps: install them as root with: apt-get install$missing" >&2
exit 1
