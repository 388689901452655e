#!/usr/bin/env bash
# Installs what building and packaging Ulvane need on Debian 12 (and, with
# --test, what its tests and screenshots need too). Packages already installed
# are not asked for again.
set -euo pipefail

packages=(build-essential cmake qt6-base-dev qt6-tools-dev qt6-tools-dev-tools
          qt6-l10n-tools qt6-translations-l10n qt6-svg-dev libgl-dev oxygen-icon-theme
          pkg-config libgumbo-dev libicu-dev libopencv-imgproc-dev dpkg-dev)
if [ "${1:-}" = "--test" ]; then
    packages+=(xvfb xauth chromium clang libclang-rt-14-dev
               desktop-file-utils appstream shared-mime-info libxml2-utils debootstrap
               imagemagick xdotool)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
