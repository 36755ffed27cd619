#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what a desktop, a packager and a user rely
# on: every file in its place, the desktop entry and AppStream metainfo valid and agreeing with
# each other, one version everywhere, --help and --version without a display, the man pages
# free of groff warnings, and a .mca file opening with VORNA by default.
#   check_install_tree.sh BUILD_DIR VERSION DATA_FROM_BIN
# DATA_FROM_BIN is where the program looks for its data, relative to its own folder.
set -euo pipefail
build=$1
version=$2
data_from_bin=$3
app=org.vorna.Vorna

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=$stage/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

lib=$(cd "$prefix" && ls -d lib*/libpekto.so.1 2>/dev/null | head -n1)
for f in bin/vorna bin/vorna-cli "${lib:-lib/libpekto.so.1}" include/pekto.h \
    share/applications/$app.desktop share/mime/packages/$app.xml \
    share/metainfo/$app.metainfo.xml share/icons/hicolor/scalable/apps/$app.svg \
    share/icons/hicolor/48x48/apps/$app.png share/icons/hicolor/128x128/apps/$app.png \
    share/icons/hicolor/256x256/apps/$app.png share/man/man1/vorna.1.gz \
    share/man/man1/vorna-cli.1.gz share/vorna/manual/index.html \
    share/vorna/udev/70-vorna-dpp.rules share/vorna/examples/fe55.mca \
    share/doc/vorna/copyright share/doc/vorna/changelog.gz; do
    [[ -f "$prefix/$f" ]] || fail "not installed: $f"
done

# The installed program finds its guide where the install put it.
[[ -f "$prefix/bin/$data_from_bin/manual/index.html" ]] ||
    fail "the program looks for its guide in bin/$data_from_bin/manual, not installed there"

# An icon in an NxN folder must be NxN pixels, or the theme scales the wrong one.
for size in 48 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png
    [[ -f "$png" ]] || continue
    got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png")
    [[ "$got" == "${size}x${size}" ]] || fail "$png is $got"
done

desktop=$prefix/share/applications/$app.desktop
metainfo=$prefix/share/metainfo/$app.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" >"$stage/appstream.log" 2>&1 ||
    { cat "$stage/appstream.log" >&2; fail "appstreamcli validate"; }

# The pieces name each other: the launcher runs an installed program, the icon exists, and the
# desktop entry, MIME package and metainfo agree on the file type.
key() { sed -n "s/^$1=//p" "$desktop"; }
exec_bin=$(key Exec | cut -d' ' -f1)
[[ -x "$prefix/bin/$exec_bin" ]] || fail "Exec=$exec_bin is not an installed program"
[[ "$(key Icon)" == "$app" ]] || fail "Icon=$(key Icon)"
mime=$(key MimeType | tr -d ';')
grep -q "type=\"$mime\"" "$prefix/share/mime/packages/$app.xml" || fail "$mime not in the MIME package"
grep -q "<mediatype>$mime</mediatype>" "$metainfo" || fail "$mime not in the metainfo"
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
    fail "metainfo does not launch $app.desktop"

# One version: the project's, in both programs, the metainfo release and the changelog.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
out=$("${no_display[@]}" "$prefix/bin/vorna" --version) || fail "vorna --version exit $?"
[[ "$out" == "vorna $version" ]] || fail "vorna --version printed '$out'"
out=$("${no_display[@]}" "$prefix/bin/vorna-cli" --version) || fail "vorna-cli --version exit $?"
[[ "$out" == "vorna-cli $version" ]] || fail "vorna-cli --version printed '$out'"
out=$("${no_display[@]}" "$prefix/bin/vorna" --help) || fail "vorna --help exit $?"
[[ "$out" == *"Usage: vorna [FILE]"* ]] || fail "vorna --help printed '$out'"
out=$("${no_display[@]}" "$prefix/bin/vorna-cli" --help) || fail "vorna-cli --help exit $?"
[[ "$out" == *"Subcommands:"* ]] || fail "vorna-cli --help printed '$out'"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo release is not $version"
zcat "$prefix/share/doc/vorna/changelog.gz" | head -n1 | grep -q "^vorna ($version)" ||
    fail "changelog does not start with $version"

# Man pages: groff warnings are lintian warnings, and every vorna-cli command is documented.
for page in vorna vorna-cli; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null || true)
    [[ -z "$warnings" ]] || fail "man $page: $warnings"
done
commands=$("$prefix/bin/vorna-cli" --help | awk '/^Subcommands:/ {on=1; next} on && NF {print $1}')
[[ -n "$commands" ]] || fail "no commands in vorna-cli --help"
for c in $commands; do
    zcat "$prefix/share/man/man1/vorna-cli.1.gz" | grep -q "^\.BI\? \"\?$c\b" ||
        fail "vorna-cli.1 does not describe '$c'"
done

# The installed program starts (its libraries and Qt plugins found) with the installed example
# open, and quits once its window is shown. The profile skips the start dialog; the simulated
# analyzer keeps real ports out of it.
mkdir -p "$stage/run/.config/Quorix"
printf '[Standard]\nstart_dlg_show=0\nsave_on_exit=0\n' >"$stage/run/.config/Quorix/Lumo.ini"
env -i PATH="$PATH" HOME="$stage/run" XDG_RUNTIME_DIR="$stage/run" QT_QPA_PLATFORM=offscreen \
    VORNA_QUIT_WHEN_SHOWN=1 VORNA_SIMULATE=kestrela timeout 60 \
    "$prefix/bin/vorna" "$prefix/share/vorna/examples/fe55.mca" >/dev/null 2>&1 ||
    fail "the installed vorna did not start and quit (exit $?)"

# The installed vorna-cli reads the installed example.
out=$("$prefix/bin/vorna-cli" info "$prefix/share/vorna/examples/fe55.mca") || fail "vorna-cli info exit $?"
[[ "$out" == *'"tag":"Fe55"'* || "$out" == *'"tag": "Fe55"'* ]] || fail "vorna-cli info printed '$out'"

# A double-click on a .mca file opens VORNA: the caches a desktop builds from the installed
# files, asked through xdg-mime in a clean environment.
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
update-desktop-database "$prefix/share/applications" >/dev/null 2>&1 || fail "update-desktop-database"
mkdir -p "$stage/home"
printf '<<LUMO SPECTRUM>>\r\n' >"$stage/home/some.mca"
printf 'any text\n' >"$stage/home/other.mcs"
xdg=(env -i PATH="$PATH" HOME="$stage/home" XDG_DATA_HOME="$stage/home/.local/share"
    XDG_CONFIG_HOME="$stage/home/.config" XDG_DATA_DIRS="$prefix/share:/usr/share"
    XDG_CONFIG_DIRS="$stage/etc/xdg")
for f in some.mca other.mcs; do
    type=$("${xdg[@]}" xdg-mime query filetype "$stage/home/$f" 2>&1) || true
    [[ "$type" == "$mime" ]] || fail "xdg-mime query filetype $f: '$type'"
done
default=$("${xdg[@]}" xdg-mime query default "$mime" 2>&1) || true
[[ "$default" == "$app.desktop" ]] || fail "xdg-mime query default $mime: '$default'"

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install tree: all checks passed"
