#!/usr/bin/env bash
# Installs what the build needs on a Debian 12 machine (run as root) and makes
# libpg_query for PostgreSQL 17 available under the build folder.
#
#   scripts/deps.sh [BUILD_DIR]
#
# Debian 12 ships libpg_query for PostgreSQL 15 only, so the PostgreSQL 17
# package is taken from Debian 13 with a private apt configuration inside the
# build folder: the machine's own apt sources and state are never touched.
set -euo pipefail

build_dir=${1:-build}
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)

pg_query_deb_version="17-6.1.0-1"
pg_query_deb_sha256="95ec472c118bff553a901aa536fc0915114dcbf3293e3068fb642b460c5585b3"

die() { echo "deps: $*" >&2; exit 1; }

# 1. Debian packages of the build.
packages=(cmake ninja-build g++ clang clang-format libclang-rt-14-dev libcli11-dev rapidjson-dev libgtest-dev
          libgmock-dev libbenchmark-dev man-db)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  [ "$(id -u)" = 0 ] || die "missing packages (${missing[*]}); run as root to install them"
  echo "deps: installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# 2. libpg_query 17: a system copy when one is installed.
pg_major_of() { sed -n 's/^#define PG_MAJORVERSION "\([0-9]*\)".*/\1/p' "$1" 2>/dev/null | head -n 1; }
for inc in /usr/include /usr/local/include; do
  if [ -f "$inc/pg_query.h" ] && [ "$(pg_major_of "$inc/pg_query.h")" = 17 ]; then
    for lib in /usr/lib/x86_64-linux-gnu /usr/lib /usr/local/lib; do
      if [ -f "$lib/libpg_query.a" ]; then
        echo "deps: using the system's libpg_query 17 ($inc, $lib)"
        exit 0
      fi
    done
  fi
done

# 3. Otherwise Debian 13's package, fetched into the build folder.
prefix="$build_dir/_deps/pg_query"
if [ -f "$prefix/usr/include/pg_query.h" ] && [ -f "$prefix/usr/lib/x86_64-linux-gnu/libpg_query.a" ]; then
  echo "deps: libpg_query 17 already in $prefix"
  exit 0
fi

arch=$(dpkg --print-architecture)
# The archive address is the one this machine already uses for Debian itself.
uri=""
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
fi
if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
  uri=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)
fi
[ -n "$uri" ] || die "no Debian archive found in the machine's apt sources"

apt_dir="$build_dir/_deps/apt"
mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/download"
touch "$apt_dir/status"
echo "deb [arch=$arch signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri trixie main" \
  > "$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
          -o "Dir::Etc::SourceParts=/nonexistent"
          -o "Dir::State=$apt_dir/state"
          -o "Dir::State::status=$apt_dir/status"
          -o "Dir::Cache=$apt_dir/cache"
          -o "APT::Architecture=$arch"
          -o "APT::Sandbox::User=root"
          -o "Debug::NoLocking=1")
echo "deps: fetching libpg-query-dev $pg_query_deb_version"
apt-get "${apt_opts[@]}" update -qq || die "apt-get update of the private trixie list failed"
(cd "$apt_dir/download" && apt-get "${apt_opts[@]}" download -qq "libpg-query-dev=$pg_query_deb_version") \
  || die "could not download libpg-query-dev $pg_query_deb_version"
deb=$(ls "$apt_dir"/download/libpg-query-dev_*.deb | head -n 1)
echo "$pg_query_deb_sha256  $deb" | sha256sum -c --quiet - \
  || die "checksum mismatch for $deb"
rm -rf "$prefix.tmp"
dpkg-deb -x "$deb" "$prefix.tmp"
rm -rf "$prefix"
mv "$prefix.tmp" "$prefix"
[ "$(pg_major_of "$prefix/usr/include/pg_query.h")" = 17 ] || die "the fetched libpg_query is not for PostgreSQL 17"
echo "deps: libpg_query 17 installed in $prefix"
