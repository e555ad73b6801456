# Shared by the project's scripts: set-up, LibRaw source, configure and build. Sourced, not run.
KDS_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KDS_BUILD=${KDS_BUILD_DIR:-$KDS_ROOT/build}
KDS_JOBS=${KDS_JOBS:-$(nproc)}

kds_log() { printf '== %s\n' "$*"; }

# Installs the Debian packages given that are not installed yet (one apt-get update first). It never
# removes a package: when installing would remove one, it names them and stops with nothing changed.
kds_install() {
    local missing=() p removals
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    kds_log "installing ${missing[*]}"
    apt-get update -q >/dev/null
    removals=$(apt-get install -s -q --no-install-recommends "${missing[@]}" 2>/dev/null |
        sed -n 's/^Remv \([^ ]*\).*/\1/p' | tr '\n' ' ' || true)
    if [ -n "$removals" ]; then
        echo "installing ${missing[*]} would remove installed packages: ${removals% }" >&2
        echo "nothing was changed; make room for them yourself and run again" >&2
        return 1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends --no-remove "${missing[@]}" >/dev/null
}

# What building and testing needs. wine32 is never installed: on these kernels it makes the
# wine launcher fail with "Exec format error". A wine32 the user has is left alone: the set-up says
# so and stops.
kds_setup() {
    if dpkg-query -W -f='${Status}' wine32 2>/dev/null | grep -q 'install ok installed'; then
        echo "wine32 is installed; on this kernel it makes the wine launcher fail (\"Exec format error\")." >&2
        echo "It is not removed here: remove it yourself (apt-get remove wine32) and run again." >&2
        return 1
    fi
    kds_install cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools \
        wine64 wine xvfb xauth googletest fonts-liberation fonts-crosextra-carlito dpkg-dev xz-utils \
        libz-mingw-w64-dev python3 openssl fp-utils g++ patch nasm zlib1g-dev
}

# deb-src entries made from the machine's own apt sources, so no host is written anywhere.
kds_debsrc() {
    # grep reads to the end: stopping early would end apt-cache by a broken pipe, which pipefail
    # takes for a failure (and the entries were made again, with an update, on every run).
    apt-cache showsrc libraw 2>/dev/null | grep '^Version:' >/dev/null && return 0
    local d=/etc/apt/sources.list.d f
    rm -f "$d/kds-debsrc.sources" "$d/kds-debsrc.list"
    for f in "$d"/*.sources; do
        [ -f "$f" ] && grep -q '^Types:.*\bdeb\b' "$f" || continue
        sed -e 's/^Types:.*/Types: deb-src/' "$f" >> "$d/kds-debsrc.sources.tmp"
        printf '\n' >> "$d/kds-debsrc.sources.tmp"
    done
    for f in /etc/apt/sources.list "$d"/*.list; do
        [ -f "$f" ] || continue
        sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f" >> "$d/kds-debsrc.list.tmp"
    done
    [ -f "$d/kds-debsrc.sources.tmp" ] && mv "$d/kds-debsrc.sources.tmp" "$d/kds-debsrc.sources"
    [ -f "$d/kds-debsrc.list.tmp" ] && mv "$d/kds-debsrc.list.tmp" "$d/kds-debsrc.list"
    apt-get update -q >/dev/null
}

# The SHA-256 lines ("checksum size name") that apt-cache showsrc lists for version $2 of source
# package $1.
kds_source_sums() {
    apt-cache showsrc "$1" 2>/dev/null | awk -v v="$2" '
        function flush() { if (ver == v && out != "" && !done) { printf "%s", out; done = 1 } ver = ""; out = ""; sums = 0 }
        /^$/ { flush(); next }
        /^Version: / { ver = $2; next }
        /^[^ ]/ { sums = /^Checksums-Sha256:/; next }
        sums { out = out $1 " " $2 " " $3 "\n" }
        END { flush() }'
}

# Where apt would fetch file $3 of version $2 of source package $1 (nothing when it lists no such file).
kds_source_uri() {
    apt-get source --print-uris -q "$1=$2" 2>/dev/null | awk -v f="$3" '/^'\''/ && $2 == f && !n++ { gsub(/'\''/, "", $1); print $1 }'
}

# Version $2 of source package $1 assembled in $3 from files downloaded into $4, for when its .dsc is
# not served: each file it lists (its .dsc aside) is taken from any listed version that lists it with
# the same checksum (a security update shares the upstream tarball of the version before it, which
# may be served only there), checked against that checksum; then the upstream tarball is unpacked,
# the Debian tarball over it, and the Debian patches applied in their series order as dpkg-source
# would. The remaining arguments are the listed versions. What failed goes to stderr.
kds_assemble_source() {
    local pkg=$1 v=$2 dest=$3 dl=$4
    shift 4
    local sums sum size file w uri got orig='' debian='' fetched=''
    sums=$(kds_source_sums "$pkg" "$v")
    [ -n "$sums" ] || { echo "apt-cache showsrc lists no checksums for it" >&2; return 1; }
    while read -r -u 4 sum size file; do
        case $file in
        *.dsc) continue ;;
        *.orig.tar.*.asc) continue ;;
        *.orig.tar.*) orig=$file ;;
        *.debian.tar.*) debian=$file ;;
        *) echo "$file: only an upstream tarball and a Debian tarball can be assembled" >&2; return 1 ;;
        esac
        got=''
        for w in "$v" "$@"; do
            [ "$w" = "$v" ] || kds_source_sums "$pkg" "$w" | grep -xF "$sum $size $file" >/dev/null || continue
            uri=$(kds_source_uri "$pkg" "$w" "$file" </dev/null)
            [ -n "$uri" ] || continue
            rm -f "$dl/$file"
            /usr/lib/apt/apt-helper download-file "$uri" "$dl/$file" </dev/null >>"$dl/fetch.log" 2>&1 || continue
            if printf '%s  %s\n' "$sum" "$dl/$file" | sha256sum -c --status; then
                got=$w
                break
            fi
            echo "$file as listed for $w does not match its checksum" >>"$dl/fetch.log"
        done
        [ -n "$got" ] || { echo "$file (SHA-256 $sum) is served for no listed version" >&2; return 1; }
        fetched+="${fetched:+, }$file${got:+ of $got}"
    done 4<<<"$sums"
    [ -n "$orig" ] && [ -n "$debian" ] ||
        { echo "it lists no upstream tarball and Debian tarball to assemble it from" >&2; return 1; }
    kds_log "assembling $pkg $v from $fetched"
    local top=$dest.unpack
    rm -rf "$top" "$dest"
    mkdir -p "$top"
    tar -xf "$dl/$orig" -C "$top" || { echo "$orig does not unpack" >&2; return 1; }
    # As dpkg-source takes it: a tarball of one folder is that folder's content.
    local entries
    entries=$(find "$top" -mindepth 1 -maxdepth 1)
    if [ "$(printf '%s\n' "$entries" | wc -l)" -eq 1 ] && [ -d "$entries" ]; then
        mv "$entries" "$dest"
        rmdir "$top"
    else
        mv "$top" "$dest"
    fi
    rm -rf "$dest/debian"
    tar -xf "$dl/$debian" -C "$dest" || { echo "$debian does not unpack" >&2; return 1; }
    local series=$dest/debian/patches/series line name strip
    [ -f "$series" ] || return 0
    while IFS= read -r -u 4 line || [ -n "$line" ]; do
        line=${line%%#*}
        read -r name strip <<<"$line"
        [ -n "$name" ] || continue
        case $strip in -p[0-9]*) ;; *) strip=-p1 ;; esac
        # As dpkg-source applies them: no fuzz, no reversed or already applied patch.
        patch -d "$dest" "$strip" -t -F 0 -N -u -E --no-backup-if-mismatch -s -i "debian/patches/$name" \
            >>"$dl/fetch.log" 2>&1 || { echo "its patch $name does not apply" >&2; return 1; }
    done 4<"$series"
}

# A Debian source package unpacked into $KDS_BUILD/_deps/<dir>, as Debian ships its newest listed
# version (which carries the distribution's security patches): the package, its folder and a file
# that shows it unpacked. The version is kept in .kds-version beside it and fetched again when a
# newer one is listed. A version whose .dsc is not served is assembled (kds_assemble_source); one
# that can be neither fetched nor assembled fails, never an older version in its place.
kds_fetch_source() {
    local pkg=$1 name=$2 probe=$3 deps=$KDS_BUILD/_deps dest=$KDS_BUILD/_deps/$2
    kds_debsrc
    local versions newest
    versions=$(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -u | sort -r -V)
    [ -n "$versions" ] || { echo "no source package of $pkg is listed" >&2; return 1; }
    newest=${versions%%$'\n'*}
    if [ -f "$dest/$probe" ] && [ "$(cat "$dest/.kds-version" 2>/dev/null)" = "$newest" ]; then
        kds_log "$pkg source $newest"
        return 0
    fi
    # Unpacked beside the source in use, which is replaced only once the new one is whole.
    local new=$dest.new
    mkdir -p "$deps/dl"
    rm -rf "$deps/dl"/* "$new"
    kds_log "fetching $pkg $newest source"
    local why='' rc=0
    if ! (cd "$deps/dl" && apt-get source --download-only -q "$pkg=$newest" >fetch.log 2>&1 &&
        dpkg-source -x ./*.dsc "$new" >>fetch.log 2>&1); then
        # Its failure reason is what stderr gets; its progress lines go through.
        { why=$(kds_assemble_source "$pkg" "$newest" "$new" "$deps/dl" ${versions#"$newest"} 2>&1 1>&3 3>&-); } 3>&1 ||
            rc=$?
        [ "$rc" -eq 0 ] || why=${why:-it could not be assembled}
    fi
    if [ "$rc" -eq 0 ] && [ -f "$new/$probe" ]; then
        echo "$newest" >"$new/.kds-version"
        rm -rf "$dest"
        mv "$new" "$dest"
        kds_log "$pkg source $newest"
        return 0
    fi
    rm -rf "$new"
    echo "$pkg $newest, the newest listed source version, can be neither fetched nor assembled: ${why:-$probe is missing}" >&2
    echo "(no older version is taken in its place; see $deps/dl/fetch.log)" >&2
    return 1
}

# LibRaw's source, and libjpeg-turbo's for LibRaw's lossy DNG codec, beside it.
kds_fetch_libraw() {
    kds_fetch_source libraw libraw libraw/libraw.h
    kds_fetch_source libjpeg-turbo libjpeg-turbo jpeglib.h
}

# Configures and builds one architecture (x86_64 or i686) into $KDS_BUILD/<arch>. With a second
# argument, a CMake build type (Debug: no optimisation), into $KDS_BUILD/<arch>-<type>. Further arguments
# name the CMake targets to build (and what they need), instead of everything.
kds_build() {
    local arch=$1 type=${2:-} dir=$KDS_BUILD/$1${2:+-$2}
    shift $(($# < 2 ? $# : 2))
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    local args=(-S "$KDS_ROOT" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$KDS_ROOT/cmake/toolchain-$arch.cmake"
        -DKDS_LIBRAW_SRC="$KDS_BUILD/_deps/libraw" -DKDS_LIBJPEG_SRC="$KDS_BUILD/_deps/libjpeg-turbo")
    [ -n "$type" ] && args+=(-DCMAKE_BUILD_TYPE="$type")
    [ "$arch" = x86_64 ] && args+=(-DCMAKE_CROSSCOMPILING_EMULATOR="$KDS_ROOT/scripts/wine-run.sh")
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        kds_log "configuring $arch"
        cmake "${args[@]}" >/dev/null
    fi
    kds_log "building $arch${type:+ ($type)}${targets:+: ${targets[*]:1}}"
    local log=$dir/build.log rc=0
    cmake --build "$dir" -j "$KDS_JOBS" "${targets[@]}" -- --no-print-directory > "$log" 2>&1 || rc=$?
    grep -v -E '^\[ *[0-9]+%\]|^gmake|Built target|^Consolidate compiler|^-- ' "$log" || true
    [ "$rc" -eq 0 ] || { echo "build of $arch${type:+ ($type)} failed (see $log)" >&2; return "$rc"; }
}

# One registry setting in the current prefix. A failure is shown with Wine's own words and tried
# once more after the server has settled (a setting can fail while wineboot's server shuts down).
kds_wine_reg() {
    local out
    out=$(wine reg add "$@" /f 2>&1) && return 0
    wineserver -w || true
    out=$(wine reg add "$@" /f 2>&1) && return 0
    echo "Wine prefix: setting $1 $3 failed in $WINEPREFIX:" >&2
    printf '%s\n' "$out" >&2
    return 1
}

# A fresh Wine prefix at $1. With "null", windows use Wine's null display driver (no X needed).
kds_wine_prefix() {
    local prefix=$1 driver=${2:-null}
    rm -rf "$prefix"
    mkdir -p "$prefix"
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    kds_log "creating Wine prefix"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
    if [ "$driver" = null ]; then
        kds_wine_reg 'HKCU\Software\Wine\Drivers' /v Graphics /d null
    fi
    # A crashing program must end, not wait behind Wine's crash dialog.
    kds_wine_reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
    kds_wine_reg 'HKCU\Software\Wine\Fonts\Replacements' /v Calibri /d Carlito
    kds_wine_reg 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans'
    wineserver -w || true
    [ -f "$prefix/system.reg" ] || { echo "Wine prefix: wineboot made no $prefix/system.reg" >&2; return 1; }
}

# What the run commands share: the set-up with the extra packages named, the 64-bit build of the
# programs and stand-ins that the command starts (the CMake targets in KDS_RUN_TARGETS: no test program
# or benchmark) and a prefix with the X display driver kept between runs (build/x86_64/wineprefix-run, or
# the name in KDS_RUN_PREFIX). Sets bin and prefix and exports WINEPREFIX.
kds_run_prepare() {
    kds_setup
    kds_install "$@"
    kds_fetch_libraw
    # shellcheck disable=SC2086 # a list of target names
    kds_build x86_64 "" $KDS_RUN_TARGETS
    bin=$KDS_BUILD/x86_64/bin
    prefix=$KDS_BUILD/x86_64/${KDS_RUN_PREFIX:-wineprefix-run}
    [ -f "$prefix/system.reg" ] || kds_wine_prefix "$prefix" x11
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}
