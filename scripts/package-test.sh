#!/bin/sh
# The packaging test (CI, not make test): builds the Debian package, has lintian,
# desktop-file-validate, appstreamcli and mandoc check it, unpacks it into a temporary
# directory and runs the packaged program there: --version, --help, an unknown and a
# hostile argument, and the drill itself in a pseudo-terminal.
set -eu
cd "$(dirname "$0")/.."

scripts/deps.sh --package
jobs=${JOBS:-2}
failures=0
fail() {
    echo "package-test: FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() {
    echo "package-test: ok: $*"
}
# check NAME COMMAND...: passes when the command succeeds.
check() {
    name=$1
    shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}
# silent COMMAND...: succeeds when the command does and says nothing.
silent() {
    said=$("$@" 2>&1) || { printf '%s\n' "$said" >&2; return 1; }
    [ -z "$said" ] || { printf '%s\n' "$said" >&2; return 1; }
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The package with the browser page, which `make deb` builds first.
make --no-print-directory deb JOBS="$jobs"
built=$(date +%s)

version=$(sed -n '1s/^prozent (\([^)]*\)).*/\1/p' packaging/debian/changelog)
deb=build-deb/prozent_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "package-test: $deb was not built" >&2; exit 1; }

# --- The package as a whole.
if lintian --fail-on error,warning --info --display-experimental "$deb" >"$tmp/lintian.log" 2>&1; then
    pass "lintian: no error, no warning"
else
    fail "lintian:"
fi
grep -v '^running with root privileges' "$tmp/lintian.log" || true
section=$(dpkg-deb -f "$deb" Section)
check "section $section" [ "$section" = education ]
case "$(dpkg-deb -f "$deb" Depends)" in
*libtinfo6*) pass "dependencies from the binary: $(dpkg-deb -f "$deb" Depends)" ;;
*) fail "dependencies: $(dpkg-deb -f "$deb" Depends)" ;;
esac

root=$tmp/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/prozent usr/share/man/man1/prozent.1.gz usr/share/man/de/man1/prozent.1.gz \
    usr/share/applications/org.example.prozent.desktop \
    usr/share/metainfo/org.example.prozent.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/org.example.prozent.svg \
    usr/share/prozent/prozent.html usr/share/doc/prozent/copyright \
    usr/share/prozent/site/index.html usr/share/prozent/site/manifest.webmanifest \
    usr/share/prozent/site/sw.js usr/share/prozent/site/icon.svg \
    usr/share/prozent/site/icon-192.png usr/share/prozent/site/icon-512.png \
    usr/share/doc/prozent/changelog.gz usr/share/lintian/overrides/prozent; do
    [ -f "$root/$f" ] || fail "missing in the package: /$f"
done

# The licence, where each reader looks for it; the files dated no later than their build.
copyright=$root/usr/share/doc/prozent/copyright
if [ "$(head -n 1 "$copyright")" = \
    'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] &&
    grep -qx 'Copyright: 2026 the prozent authors' "$copyright" &&
    grep -qx 'License: Expat' "$copyright" && grep -q 'MIT licence' "$copyright" &&
    grep -q '^ Permission is hereby granted, free of charge' "$copyright"; then
    pass "copyright: machine-readable, MIT (Expat)"
else
    fail "copyright does not name the MIT licence in Debian's format"
fi
metainfo=$root/usr/share/metainfo/org.example.prozent.metainfo.xml
if grep -q '<project_license>MIT</project_license>' "$metainfo" &&
    grep -q '<metadata_license>CC0-1.0</metadata_license>' "$metainfo"; then
    pass "metainfo: project MIT, metadata CC0-1.0"
else
    fail "metainfo: the licences are not MIT and CC0-1.0"
fi
# A copy of the page or the site travels without the package: each carries the licence.
for page in usr/share/prozent/prozent.html usr/share/prozent/site/index.html; do
    check "/$page carries the MIT licence" grep -q 'Permission is hereby granted, free of charge' \
        "$root/$page"
done
late=$(find "$root" -newermt "@$built" | head -n 5)
check "no file dated after the build" [ -z "$late" ]
[ -z "$late" ] || printf '%s\n' "$late" >&2

check "desktop-file-validate" \
    desktop-file-validate "$root/usr/share/applications/org.example.prozent.desktop"
grep -qx 'Icon=org.example.prozent' "$root/usr/share/applications/org.example.prozent.desktop" ||
    fail "the menu entry names another icon"
check "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$root"
for page in "$root/usr/share/man/man1/prozent.1.gz" "$root/usr/share/man/de/man1/prozent.1.gz"; do
    check "mandoc -T lint ${page#"$root"}" silent mandoc -T lint -W warning "$page"
    if command -v groff >/dev/null 2>&1; then
        zcat "$page" >"$tmp/page.1"
        check "groff -ww ${page#"$root"}" silent groff -ww -man -z "$tmp/page.1"
    fi
done

# --- The packaged program.
prozent=$root/usr/bin/prozent
# run NAME CODE ARGUMENT...: runs it, its output in $tmp/out and $tmp/err, and checks
# the exit code.
run() {
    name=$1 want=$2
    shift 2
    set +e
    LC_ALL=C.UTF-8 "$prozent" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
    code=$?
    set -e
    [ "$code" -eq "$want" ] || fail "$name: exit code $code, not $want"
}

run "--version" 0 --version
if [ "$(head -n 1 "$tmp/out")" = "prozent $version" ] && grep -q 'Lizenz: MIT' "$tmp/out" &&
    [ ! -s "$tmp/err" ]; then
    pass "--version: $(tr '\n' ' ' <"$tmp/out")"
else
    fail "--version printed '$(cat "$tmp/out")'"
fi

for option in --help -h; do
    run "$option" 0 "$option"
    if grep -q '^prozent .*Prozentrechnung' "$tmp/out" && grep -q '80 x 24' "$tmp/out" &&
        grep -qx '  /usr/share/prozent/prozent.html' "$tmp/out" && [ ! -s "$tmp/err" ]; then
        pass "$option: $(wc -l <"$tmp/out") lines of help"
    else
        fail "$option printed:"
        cat "$tmp/out" "$tmp/err" >&2
    fi
done

run "unknown argument" 2 --gibtsnicht
if [ ! -s "$tmp/out" ] && [ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -q -- '--gibtsnicht' "$tmp/err" &&
    grep -q -- 'prozent --help' "$tmp/err"; then
    pass "unknown argument: $(cat "$tmp/err")"
else
    fail "unknown argument gave:"
    cat "$tmp/out" "$tmp/err" >&2
fi

# A kind of task that is not there, refused naming the three; the menu entry's actions each
# start a kind the program takes (with --help it answers and ends).
run "a kind that is not there" 2 --typ 4
if [ ! -s "$tmp/out" ] && grep -q 'Prozentwert gesucht' "$tmp/err" &&
    grep -q 'Grundwert gesucht' "$tmp/err" && grep -q 'Prozentsatz gesucht' "$tmp/err"; then
    pass "a kind that is not there: $(head -n 1 "$tmp/err")"
else
    fail "--typ 4 gave:"
    cat "$tmp/out" "$tmp/err" >&2
fi
actions=$(sed -n 's/^Exec=prozent --typ //p' "$root/usr/share/applications/org.example.prozent.desktop" |
    tr '\n' ' ')
check "the menu entry's actions: one per kind" [ "$actions" = "1 2 3 " ]
for kind in $actions; do
    run "the action of Typ $kind" 0 --typ "$kind" --help
done

# An escape sequence, a C1 CSI, a bell, a line break and a long tail, shown cut short.
hostile=$(printf '\033[2J\302\233\007\nZ%02000d' 0)
run "hostile argument" 2 "$hostile"
if [ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -qF '„\x1b[2J\u009b\x07\x0aZ0…“' "$tmp/err" &&
    ! LC_ALL=C grep -q "$(printf '[\001-\011\013-\037\177]')" "$tmp/err" &&
    [ "$(wc -c <"$tmp/err")" -lt 200 ]; then
    pass "hostile argument: $(cat "$tmp/err")"
else
    fail "hostile argument gave:"
    od -c "$tmp/err" | head -20 >&2
fi

# The drill in a pseudo-terminal, through the harness of the end-to-end tests.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target pty_start >/dev/null
if build/tests/terminal/e2e/pty_start "$prozent"; then
    pass "the packaged drill starts in a terminal"
else
    fail "the packaged drill in a pseudo-terminal"
fi

if [ "$failures" -ne 0 ]; then
    echo "package-test: $failures check(s) failed" >&2
    exit 1
fi
echo "package-test: $deb passed"
