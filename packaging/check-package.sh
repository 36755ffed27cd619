#!/usr/bin/env bash
# Builds the Debian package and proves it as a user would meet it:
#   1. cpack -G DEB in its own build folder (prefix /usr);
#   2. desktop-file-validate, appstreamcli validate --no-net and lintian on the package's files
#      (lintian: errors fail, warnings are listed);
#   3. apt-get install ./vorna_*.deb, then from the installed paths: vorna --version,
#      vorna-cli info on the example, the program started offscreen on the example (its window
#      saved as BUILD_DIR/installed-vorna.png), and xdg-mime naming VORNA for a .mca file;
#   4. apt-get remove vorna, nothing of it left behind, then dpkg --purge.
# Runs as root (apt-get); needs no network beyond what apt already has for the dependencies.
#   packaging/check-package.sh [BUILD_DIR]     default: build-deb beside the sources
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages
BUILD_DIR="${1:-$ROOT/build-deb}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"

step() { printf '\n== %s\n' "$*"; }

step "build and package ($BUILD_DIR)"
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
# Same compile flags as ./test.sh's build, so ccache serves it; Debian's hardening link flags.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_PREFIX=/usr -DVORNA_BUILD_TESTS=OFF -DVORNA_BUILD_BENCH=OFF \
    -DVORNA_BUILD_PEKTO_DLL=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
# Only what the package holds (the window gallery and vorna-fp stay out of it).
cmake --build "$BUILD_DIR" -j "$(nproc)" --target vorna vorna-cli pekto vorna_install_files
rm -f "$BUILD_DIR"/vorna_*.deb
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD_DIR"/vorna_*.deb)
echo "$deb"
dpkg-deb --field "$deb"

step "validators"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
echo "\$ desktop-file-validate usr/share/applications/org.vorna.Vorna.desktop"
desktop-file-validate "$unpacked/usr/share/applications/org.vorna.Vorna.desktop"
echo "(no complaints)"
echo "\$ appstreamcli validate --no-net usr/share/metainfo/org.vorna.Vorna.metainfo.xml"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/org.vorna.Vorna.metainfo.xml"
echo "\$ lintian $(basename "$deb")"
# lintian exits non-zero on errors only (its default --fail-on error).
lintian --info --display-info "$deb" | tee "$unpacked/lintian.log" || {
    echo "lintian found errors" >&2
    exit 1
}
echo "lintian: $(grep -c '^E:' "$unpacked/lintian.log" || true) errors," \
    "$(grep -c '^W:' "$unpacked/lintian.log" || true) warnings"

step "install"
# apt-get resolves the dependencies dpkg-shlibdeps found; the local file must be a path.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$deb" >"$unpacked/apt.log" 2>&1 ||
    { cat "$unpacked/apt.log" >&2; exit 1; }
removed=0
cleanup_package() {
    if ((removed == 0)); then
        DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y vorna >/dev/null 2>&1 || true
    fi
    rm -rf "$unpacked"
}
trap cleanup_package EXIT
dpkg-query -W -f='installed: ${Package} ${Version}\n' vorna

step "installed programs"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/vorna --version)
echo "$version"
[[ "$version" == "vorna $(dpkg-query -W -f='${Version}' vorna)" ]]
/usr/bin/vorna-cli info /usr/share/vorna/examples/fe55.mca >"$unpacked/info.json"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print("vorna-cli info: tag", d["tag"], "channels", d["channels"], "total_counts", d["total_counts"])' "$unpacked/info.json"

# The installed program itself: started offscreen with the example open (a fresh profile that
# skips the start dialog, a simulated analyzer instead of real ports), pictured, and closed.
shot="$BUILD_DIR/installed-vorna.png"
rm -f "$shot"
mkdir -p "$unpacked/run/.config/Quorix"
printf '[Standard]\nstart_dlg_show=0\nsave_on_exit=0\n' >"$unpacked/run/.config/Quorix/Lumo.ini"
env -i PATH="$PATH" HOME="$unpacked/run" XDG_RUNTIME_DIR="$unpacked/run" QT_QPA_PLATFORM=offscreen \
    VORNA_SIMULATE=kestrela VORNA_SCREENSHOT="$shot" timeout 60 \
    /usr/bin/vorna /usr/share/vorna/examples/fe55.mca >/dev/null 2>&1
[[ -s "$shot" ]]
echo "/usr/bin/vorna started with the example and saved its window: $shot"

step "file association"
# A fresh user: nothing of the desktop's own choice in the way of the system's caches, which the
# package's triggers (shared-mime-info, desktop-file-utils) have just updated.
home="$unpacked/home"
mkdir -p "$home"
cp /usr/share/vorna/examples/fe55.mca "$home/some.mca"
xdg=(env -i PATH="$PATH" HOME="$home" XDG_DATA_DIRS=/usr/local/share:/usr/share)
type=$("${xdg[@]}" xdg-mime query filetype "$home/some.mca")
default=$("${xdg[@]}" xdg-mime query default "$type")
echo "xdg-mime query filetype some.mca: $type"
echo "xdg-mime query default $type: $default"
[[ "$default" == "org.vorna.Vorna.desktop" ]]

step "remove"
DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y vorna >/dev/null
removed=1
left=$(for f in /usr/bin/vorna /usr/bin/vorna-cli /usr/share/applications/org.vorna.Vorna.desktop \
    /usr/share/mime/packages/org.vorna.Vorna.xml; do [[ -e $f ]] && echo "$f"; done || true)
[[ -z "$left" ]] || { echo "left behind: $left" >&2; exit 1; }
if [[ "$(env -i PATH="$PATH" HOME="$home" xdg-mime query default application/x-vorna-spectrum)" != "" ]]; then
    echo "the .mca association outlived the package" >&2
    exit 1
fi
# The postrm (CPack's ldconfig call) keeps dpkg's record until a purge: leave no trace.
$sudo dpkg --purge vorna >/dev/null
echo "removed and purged; check-package: all steps passed"
