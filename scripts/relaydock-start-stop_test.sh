#!/usr/bin/env bash
# The headless start and the stop of Relaydock through scripts/start-relaydock
# and scripts/stop-relaydock, as root, for two users the test makes: the
# virtual display admits only its user, no message bus is started for it,
# a stop touches only the invoking
# user's programs and display, and a start after stopping Relaydock alone
# uses the display again, never another user's.
#
#   scripts/relaydock-start-stop_test.sh path/to/bin/Relaydock
#
# Exit 0: passed; 1: failed; 77: skipped (not root, or a tool is missing).
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:?usage: $0 path/to/bin/Relaydock}")

skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "making users needs root"
for tool in useradd userdel runuser Xvfb xauth xdpyinfo pgrep pkill; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done

failures=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

a=vrsa$$
b=vrsb$$
users=("$a" "$b")
cleanup() {
    local u
    for u in "${users[@]}"; do
        if id -u "$u" >/dev/null 2>&1; then
            pkill -KILL -u "$(id -u "$u")" 2>/dev/null
        fi
    done
    sleep 0.3
    for u in "${users[@]}"; do
        # What the programs left in /tmp (Qt's runtime folder among them)
        # would belong to the next user given the same number.
        if id -u "$u" >/dev/null 2>&1; then
            find /tmp -xdev -mindepth 1 -maxdepth 1 -user "$u" -exec rm -rf -- {} + 2>/dev/null
        fi
        userdel -r "$u" >/dev/null 2>&1
        rm -rf "/tmp/$u-home" "/tmp/Vantrelle Inc ($u)"
    done
}
trap cleanup EXIT
for u in "${users[@]}"; do
    useradd -m -d "/tmp/$u-home" -s /bin/sh "$u" || { echo "useradd $u failed"; exit 1; }
    chmod 700 "/tmp/$u-home"
done
build=$(dirname "$(dirname "$program")")
if ! runuser -u "$a" -- test -x "$program" -a -r "$build/share/vantrelle/Options.Mintor.mintort"; then
    skip "the test's users cannot run $program where it was built"
fi

record() { cat "/tmp/$1-home/.local/share/Vantrelle Inc/QZAP/19.0/display/display" 2>/dev/null; }
cookie_file() { echo "/tmp/$1-home/.local/share/Vantrelle Inc/QZAP/19.0/display/Xauthority"; }
count() { pgrep -u "$(id -u "$1")" -x "$2" | wc -l; }
running() { [ "$(count "$1" "$2")" -ge 1 ]; }
# Waits up to 60 s for the user's Relaydock to run (or, with "gone", to end).
wait_relaydock() {
    local _
    for _ in $(seq 1 600); do
        if [ "${2:-}" = gone ]; then running "$1" Relaydock || return 0; else running "$1" Relaydock && return 0; fi
        sleep 0.1
    done
    return 1
}
# The environment of a root shell, not that of the test runner.
start() { env -u DISPLAY -u XAUTHORITY -u DBUS_SESSION_BUS_ADDRESS -u TMPDIR SUDO_USER="$1" "$here/scripts/start-relaydock" "$program"; }
stop() { env SUDO_USER="$1" "$here/scripts/stop-relaydock" "${@:2}"; }
# The display the user's Relaydock was started on.
relaydock_display() {
    local pid
    pid=$(pgrep -u "$(id -u "$1")" -x Relaydock | head -n 1)
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | sed -n 's/^DISPLAY=//p'
}
connects() { # user display [cookie file]
    runuser -u "$1" -- env XAUTHORITY="${3:-/tmp/$1-home/.Xauthority}" xdpyinfo -display "$2" >/dev/null 2>&1
}
refused() { ! connects "$@"; }
unreadable() { ! runuser -u "$1" -- cat "$2" >/dev/null 2>&1; }

start "$a" || { echo "FAILED: start for $a"; exit 1; }
check "Relaydock runs for $a" wait_relaydock "$a"
# Nothing on the virtual display talks to a message bus: none is started.
check "no message bus runs for $a" test "$(count "$a" dbus-daemon)$(count "$a" dbus-run-session)" = 00
read -r na pida <<<"$(record "$a")"
check "the display of $a is recorded" test -n "${na:-}" -a -n "${pida:-}"
check "Relaydock of $a runs on it" test "$(relaydock_display "$a")" = ":$na"
check "the cookie file is the user's alone" test "$(stat -c '%a %U' "$(cookie_file "$a")")" = "600 $a"
check "$a connects with the cookie" connects "$a" ":$na" "$(cookie_file "$a")"
check "$a does not connect without it" refused "$a" ":$na"

start "$b" || { echo "FAILED: start for $b"; exit 1; }
check "Relaydock runs for $b" wait_relaydock "$b"
read -r nb pidb <<<"$(record "$b")"
check "$b has a display of its own" test -n "${nb:-}" -a "${nb:-}" != "$na"
check "$b cannot connect to the display of $a" refused "$b" ":$na"
check "$b cannot connect with the cookie file of $a either" refused "$b" ":$na" "$(cookie_file "$a")"
check "$b cannot read the cookie of $a" unreadable "$b" "$(cookie_file "$a")"

# Relaydock alone stops; the display stays and the next start uses it.
stop "$a" --keep-display
check "Relaydock of $a stopped" wait_relaydock "$a" gone
check "its display still runs" test -e "/proc/$pida"
check "Relaydock of $b runs on" running "$b" Relaydock
start "$a" || { echo "FAILED: second start for $a"; exit 1; }
check "Relaydock runs for $a again" wait_relaydock "$a"
check "on the display started before" test "$(record "$a")" = "$na $pida"
check "with no second display" test "$(count "$a" Xvfb)" = 1
check "Relaydock of $a runs on :$na" test "$(relaydock_display "$a")" = ":$na"

# A full stop ends the user's programs and display, nobody else's.
stop "$a"
check "Relaydock of $a stopped" wait_relaydock "$a" gone
check "the display of $a stopped" test "$(count "$a" Xvfb)" = 0
check "its record is gone" test -z "$(record "$a")"
check "Relaydock of $b runs on" running "$b" Relaydock
check "the display of $b runs on" test -e "/proc/$pidb"
check "$b still connects to its own display" connects "$b" ":$nb" "$(cookie_file "$b")"

# A record that names another user's display is never used.
runuser -u "$a" -- sh -c "mkdir -p '$(dirname "$(cookie_file "$a")")' && echo '$nb $pidb' > '$(dirname "$(cookie_file "$a")")/display'"
start "$a" || { echo "FAILED: third start for $a"; exit 1; }
check "Relaydock runs for $a" wait_relaydock "$a"
read -r na2 _ <<<"$(record "$a")"
check "on a display of its own, not that of $b" test -n "${na2:-}" -a "${na2:-}" != "$nb"
check "Relaydock of $a runs on :${na2:-}" test "$(relaydock_display "$a")" = ":${na2:-}"
stop "$a"
stop "$b"
check "nothing of $b is left" test "$(count "$b" Relaydock)$(count "$b" Xvfb)" = 00
check "the display of $b is gone" test ! -e "/proc/$pidb"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
