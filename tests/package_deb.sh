#!/usr/bin/env bash
# The Debian package as people get it: built by CPack from the build tree
# (argument 1), its file list and Depends line checked, then installed with
# apt-get into a fresh Debian 12 chroot, started once and removed again.
#
# The chroot part takes minutes (it sets up some 190 packages), so it runs when
# ULV_PACKAGE_CHROOT=1, as scripts/test.sh sets it; it needs root, debootstrap
# and the Debian mirror. Where it does not run, the test ends with 77 (skipped)
# after the package checks, and says why. The clean base system is made once
# and kept in ULV_CHROOT_CACHE (default /var/cache/ulvane-test), with the
# downloaded packages, so later runs only unpack.
set -euo pipefail
SECONDS=0

build="$(cd "$1" && pwd)"
cache="${ULV_CHROOT_CACHE:-/var/cache/ulvane-test}"
mirror="${ULV_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
work="$(mktemp -d)"
root="$work/root"
mounted=()
cleanup() {
    for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $* (the package itself was checked)"; exit 77; }

# ---- the package ---------------------------------------------------------
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb="$(ls "$work"/out/ulvane_*.deb)"
echo "package: $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|; s|/$||' >"$work/files"
expected=(
    /usr/bin/ulvane
    /usr/share/ulvane/tpl/html5.tpl
    /usr/share/ulvane/docs/en.html
    /usr/share/ulvane/docs/fr.html
    /usr/share/ulvane/lang/qm/ulv/en.qm
    /usr/share/ulvane/lang/qm/qt/qt_fr.qm
    /usr/share/ulvane/pixmaps/menus/openMap.png
    /usr/share/ulvane/pixmaps/ui/resizer.png
    /usr/share/applications/ulvane.desktop
    /usr/share/mime/packages/ulvane.xml
    /usr/share/metainfo/org.ulvane.Ulvane.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/ulvane.svg
)
for size in 16 32 48 64 128 256; do
    expected+=(/usr/share/icons/hicolor/${size}x${size}/apps/ulvane.png /usr/share/ulvane/pixmaps/ulv/ulv$size.png)
done
[ -x "$build/bin/ulvane-cli" ] && expected+=(/usr/bin/ulvane-cli)
for f in "${expected[@]}"; do
    grep -qx "$f" "$work/files" || fail "$f is not in the package"
done
# nothing of the build tree's own: tests, helpers, benchmarks, build tools
if grep -E '/(tst_|helper_|bench_)[^/]*$|ulvpixmaps|/usr/lib/ulvane|^/usr/local' "$work/files"; then
    fail "the package holds files that belong to the build tree only"
fi
outside="$(grep -v -e '^/usr' -e '^$' "$work/files" || true)"
[ -z "$outside" ] || fail "files outside /usr: $outside"

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' >"$work/depends"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    grep -qxF "$lib" "$work/depends" || fail "Depends lacks $lib"
done
grep -- '-dev$' "$work/depends" && fail "Depends names a development package"
echo "file list and Depends: ok"

# ---- install and remove in a clean Debian 12 ------------------------------
[ "${ULV_PACKAGE_CHROOT:-0}" = 1 ] || skip "install and removal in a chroot run with ULV_PACKAGE_CHROOT=1 (scripts/test.sh)"
[ "$(id -u)" -eq 0 ] || skip "making a chroot needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (scripts/setup.sh --test)"
mkdir -p "$cache/archives/partial" 2>/dev/null || skip "cannot write $cache"

# one chroot at a time on this machine: they share the downloaded packages
exec 9>"$cache/lock"
flock 9

base="$cache/bookworm-minbase.tar"
if [ ! -s "$base" ]; then
    echo "making the base system in $base (once)"
    debootstrap --variant=minbase bookworm "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 \
        || { tail -5 "$work/debootstrap.log"; skip "debootstrap could not make a Debian 12 system from $mirror"; }
    tar -C "$work/base" -cf "$base.new" . && mv "$base.new" "$base"
    rm -rf --one-file-system "$work/base"
fi

mkdir "$root"
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --bind "$cache/archives" "$root/var/cache/apt/archives" && mounted+=("$root/var/cache/apt/archives")
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }

in_root apt-get update -qq >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; skip "apt-get update failed in the chroot"; }
in_root apt-get install -y -q "/tmp/$(basename "$deb")" >"$work/install.log" 2>&1 \
    || { tail -30 "$work/install.log"; fail "apt-get install ./$(basename "$deb")"; }
echo "installed in a fresh Debian 12: $(grep -c '^Setting up' "$work/install.log") packages set up"

in_root dpkg-query -L ulvane >"$work/owned"
in_root test -x /usr/bin/ulvane || fail "/usr/bin/ulvane missing after install"
missing_libs="$(in_root ldd /usr/bin/ulvane | grep 'not found' || true)"
[ -z "$missing_libs" ] || fail "libraries not found: $missing_libs"

# The program starts (offscreen: the chroot has no display), finds its
# resources under /usr/share/ulvane and keeps running until stopped.
set +e
mkdir -p -m 700 "$root/tmp/home" "$root/tmp/runtime"
in_root timeout 8 env QT_QPA_PLATFORM=offscreen HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/runtime \
    /usr/bin/ulvane >"$work/run.log" 2>&1
status=$?
set -e
[ "$status" -eq 124 ] || { cat "$work/run.log"; fail "ulvane ended with $status instead of running"; }
if [ -s "$work/run.log" ]; then echo "ulvane said at start:"; cat "$work/run.log"; fi

in_root apt-get remove -y -q ulvane >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "apt-get remove ulvane"; }
state="$(in_root dpkg-query -W -f='${db:Status-Abbrev}' ulvane 2>/dev/null || true)"
case "$state" in ""|un*|rc*) ;; *) fail "ulvane is still '$state' after removal" ;; esac
left=()
while read -r f; do
    [ -f "$root$f" ] || [ -L "$root$f" ] && left+=("$f")
done <"$work/owned"
[ ${#left[@]} -eq 0 ] || fail "left after removal: ${left[*]}"
[ -e "$root/usr/share/ulvane" ] && fail "/usr/share/ulvane left after removal"
echo "install, start and remove in a clean chroot: ok (${SECONDS} s in all)"
