#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Zelvanor needs to build, run and test.
# Idempotent: does nothing when every package is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libqscintilla2-qt6-dev
  libsqlite3-dev sqlite3
  libpq-dev postgresql
  libminizip-dev zlib1g-dev
  libharfbuzz-dev libdeflate-dev
  libsodium-dev
  libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev pxlib-dev
  fonts-liberation fonts-wine adwaita-icon-theme
  qt6-translations-l10n
  xvfb xauth openbox xdotool poppler-utils qpdf python3-xlrd python3-openpyxl tidy unzip
  xdg-utils locales
  clang libclang-rt-dev clang-format clang-tidy
)

# the users' locale, which the tests run under, and one the database server has its messages in
# (Debian's PostgreSQL has no Hungarian ones), for the test that refusals are not read by their text
test_locales=(hu_HU.UTF-8 de_DE.UTF-8)
locale_present() { locale -a 2>/dev/null | grep -qix "${1%%.*}.utf-\?8"; }

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
locale_missing=false
for l in "${test_locales[@]}"; do locale_present "$l" || locale_missing=true; done
[ ${#missing[@]} -eq 0 ] && ! $locale_missing && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Root rights or sudo are needed to install: ${missing[*]} ${test_locales[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if $locale_missing; then
  for l in "${test_locales[@]}"; do
    locale_present "$l" && continue
    echo "Generating the locale $l"
    grep -qx "$l UTF-8" /etc/locale.gen 2>/dev/null \
      || echo "$l UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
