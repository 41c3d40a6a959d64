#!/bin/sh
# Builds the Debian package build-deb/prozent_<version>_<arch>.deb from what the install
# rules put below /usr: a build with Debian's compiler and hardening flags, the files
# staged as debian/prozent, then the control data (dependencies from dpkg-shlibdeps),
# and dpkg-deb with root as the owner of every file.
#   scripts/build-deb.sh [WEB_PAGE]   the browser page to carry (build-web/prozent.html);
#                                     the site beside it (build-web/site/) goes along
set -eu
cd "$(dirname "$0")/.."

page=$(realpath -m "${1:-build-web/prozent.html}")
site=$(dirname "$page")/site
build="build-deb"
work=$build/pkg
root=$work/debian/prozent
jobs=${JOBS:-2}

for file in "$page" "$site/index.html"; do
    if [ ! -f "$file" ]; then
        echo "build-deb: the browser page $file is missing (make web builds it)" >&2
        exit 1
    fi
done

# The time of the last changelog entry stamps every file, so a rebuild gives the same
# package. An entry dated ahead of now would date the files after their build.
SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' packaging/debian/changelog | head -n 1)" +%s)
export SOURCE_DATE_EPOCH
if [ "$SOURCE_DATE_EPOCH" -gt "$(date +%s)" ]; then
    echo "build-deb: the changelog's last entry is dated $(date -u -d "@$SOURCE_DATE_EPOCH")," \
        "after now: give it the time it was written" >&2
    exit 1
fi

eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# CMake takes no CPPFLAGS of its own.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    -DPROZENT_TESTS=OFF -DPROZENT_WEB_PAGE="$page" -DPROZENT_WEB_SITE="$site" \
    -DPROZENT_REQUIRE_WEB_PAGE=ON >/dev/null
cmake --build "$build" -j "$jobs" --target prozent

version=$("$build/prozent" --version | sed -n 's/^prozent //p')
changelog_version=$(sed -n '1s/^prozent (\([^)]*\)).*/\1/p' packaging/debian/changelog)
if [ "$version" != "$changelog_version" ]; then
    echo "build-deb: version $version, but the changelog's last entry is $changelog_version" >&2
    exit 1
fi
arch=$(dpkg --print-architecture)

rm -rf "$work"
mkdir -p "$root"
DESTDIR=$(realpath "$root") cmake --install "$build" >/dev/null
# What Debian adds to an installation: stripped program, compressed manual pages, the
# copyright and changelog, and the overrides of lintian's findings.
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$root/usr/bin/prozent"
find "$root/usr/share/man" -type f -name '*.1' -exec gzip -9n {} +
doc=$root/usr/share/doc/prozent
mkdir -p "$doc" "$root/usr/share/lintian/overrides"
rm -f "$doc/LICENSE" # the copyright file names the licence, in Debian's format
cp packaging/debian/copyright "$doc/copyright"
gzip -9n <packaging/debian/changelog >"$doc/changelog.gz"
cp packaging/debian/lintian-overrides "$root/usr/share/lintian/overrides/prozent"

find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/prozent"

# The control data.
mkdir -p "$work/debian/prozent/DEBIAN"
printf 'Source: prozent\n\nPackage: prozent\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O -edebian/prozent/usr/bin/prozent |
    sed -n 's/^shlibs:Depends=//p')
size=$(du -k -s --apparent-size --exclude=DEBIAN "$root" | cut -f 1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" \
    -e "s/@DEPENDS@/$depends/" packaging/debian/control.in >"$root/DEBIAN/control"
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum >DEBIAN/md5sums)
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

deb=$build/prozent_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "build-deb: $deb"
