#!/usr/bin/env bash
# The Debian package as a user gets it. Usage:
#   PackageTest.sh build DEBDIR CPACKCONFIG
#   PackageTest.sh contents|options|first-run|lintian DEBDIR VERSION PROBE
# Each check unpacks the package into a temporary root of its own; nothing is installed.
set -euo pipefail

check=$1
debdir=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ "$check" = build ]; then
    rm -rf "$debdir"
    cpack -G DEB --config "$3" -B "$debdir" > "$debdir.log" 2>&1 || { cat "$debdir.log"; fail "cpack"; }
    exit 0
fi

version=$3
probe=$4
debs=("$debdir"/morvane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one morvane_*.deb in $debdir"
deb=${debs[0]}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"

case "$check" in
contents)
    [ "$(dpkg-deb -f "$deb" Package)" = morvane ] || fail "package name"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not $version"
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libqt6widgets6 libsqlite3-0 libc6; do
        grep -q "\b$lib\b" <<< "$depends" || fail "Depends lacks $lib: $depends"
    done
    dpkg-deb -e "$deb" "$work/control"
    extra=$(ls "$work/control" | grep -vx -e control -e md5sums || true)
    [ -z "$extra" ] || fail "unexpected maintainer scripts: $extra"
    share=$root/usr/share
    for file in usr/bin/morvane usr/share/morvane/Morvan.ini usr/share/morvane/MorvanUser.ini \
        usr/share/morvane/texts/ConfExtAxis.en.txt usr/share/morvane/texts/ConfExtAxis.de.txt \
        usr/share/morvane/Versions.db 'usr/share/morvane/demo-controller/R1/$MACHINE.DAT' \
        usr/share/morvane/demo-controller/controller.ini \
        usr/share/morvane/demo-controller/HKEY_CURRENT_USER.reg \
        usr/share/applications/morvane.desktop usr/share/icons/hicolor/scalable/apps/morvane.svg \
        usr/share/doc/morvane/copyright usr/share/doc/morvane/changelog.gz; do
        [ -f "$root/$file" ] || fail "missing $file"
    done
    [ -x "$root/usr/bin/morvane" ] || fail "usr/bin/morvane is not executable"
    for program in "$root"/usr/bin/*; do
        name=$(basename "$program")
        [ -f "$share/man/man1/$name.1.gz" ] || fail "no manual page for $name"
        gzip -dc "$share/man/man1/$name.1.gz" | grep -q "^\.TH" || fail "$name.1.gz is no manual page"
    done
    [ ! -e "$share/morvane/demo-controller/journal.log" ] || fail "the shipped image has a journal"
    grep -qx 'Exec=morvane --windowed' "$share/applications/morvane.desktop" || fail "desktop Exec"
    ;;
options)
    bin=$root/usr/bin/morvane
    run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin" "$@"; }
    out=$(run --version) || fail "--version exits $?"
    [ "$out" = "morvane $version" ] || fail "--version printed: $out"
    out=$(run --help) || fail "--help exits $?"
    grep -q '^usage: morvane ' <<< "$out" || fail "--help printed: $out"
    for args in "--colour" "--controller" "--lang"; do
        set +e
        err=$(run $args 2>&1 >/dev/null)
        rc=$?
        set -e
        [ $rc -eq 2 ] || fail "'$args' exits $rc, not 2"
        grep -q '^usage: morvane ' <<< "$err" || fail "'$args' printed no usage: $err"
    done
    ;;
first-run)
    home=$work/home
    export HOME=$home XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state \
        XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/run
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    copy=$XDG_DATA_HOME/morvane/demo-controller/
    installed=$root/usr/share/morvane/demo-controller
    start() {
        rm -f "$work/report"
        set +e
        env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen MORVANE_LANG=en \
            MORVANE_PROBE_REPORT="$work/report" LD_PRELOAD="$probe" \
            timeout 60 "$root/usr/bin/morvane" 2> "$work/stderr"
        rc=$?
        set -e
        report=$(cat "$work/report" 2>/dev/null || true)
        [ $rc -eq 0 ] || fail "the program ended with $rc; report: $report; stderr: $(cat "$work/stderr")"
        grep -qx 'modal=frmSplash' <<< "$report" || fail "no safety screen: $report"
        grep -qx "status=Demo controller, working on your copy: $copy" <<< "$report" ||
            fail "status line: $report"
        grep -qx running <<< "$report" || fail "not running after the safety screen: $report"
    }
    start
    cmp "$installed/R1/\$MACHINE.DAT" "$copy/R1/\$MACHINE.DAT" || fail "the copy differs"
    [ -f "$copy/R1/Mada/MG_20.servo" ] || fail "the copy has no servo files"
    grep -q 'COPY .*MACHINE\.DAT' "$copy/journal.log" || fail "no upload in the journal"
    [ ! -e "$installed/journal.log" ] || fail "the installed image was used"
    log=$XDG_STATE_HOME/morvane/Morvan.log
    grep -q "^\[${copy%/}\] Morvane Ver\. $version: activate " "$log" ||
        fail "no run header naming the controller in the log"
    grep -q "\] Demo controller, working on your copy: $copy\$" <(tr -d '\r' < "$log") ||
        fail "the log does not name the demo copy"
    # Copied once: the second start works on the copy as the first left it.
    echo "kept" > "$copy/marker"
    start
    [ -f "$copy/marker" ] || fail "the copy was made afresh"
    [ "$(grep -c 'Ver\. ' "$log")" -eq 2 ] || fail "two starts, not two headers"
    ;;
lintian)
    lintian --fail-on error "$deb" || fail "lintian"
    ;;
*)
    fail "unknown check $check"
    ;;
esac
