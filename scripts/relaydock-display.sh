# shellcheck shell=bash disable=SC2154,SC2016
# The private virtual display (Xvfb) that scripts/start-relaydock starts for a
# user who has no display, and that scripts/stop-relaydock stops. Sourced by
# both after they have set `user`, `home` and `as_user` (runs its arguments
# as the user).
#
# Only the user may connect: the server admits only clients that show a
# random cookie, kept in an X authority file that only the user can read. The
# display's number and the server's process id are remembered beside it, in
# the user's data folder, so that a later start uses the display again while
# its server runs, and a stop ends that server and no other.
#
# The user writes every file here (as_user), so that root never writes
# through a link the user planted.

display_dir="$home/.local/share/Vantrelle Inc/QZAP/19.0/display"
display_xauthority="$display_dir/Xauthority"
display_record="$display_dir/display"

# Whether pid is the user's Xvfb serving display number n with the user's
# cookie file.
display_is_users() {
    local n=$1 pid=$2 i
    [[ "$n" =~ ^[0-9]+$ && "$pid" =~ ^[1-9][0-9]*$ ]] || return 1
    [ "$(stat -c %u "/proc/$pid" 2>/dev/null)" = "$(id -u "$user")" ] || return 1
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ] || return 1
    local -a argv=()
    mapfile -d '' -t argv < "/proc/$pid/cmdline" 2>/dev/null || return 1
    [ "${argv[1]:-}" = ":$n" ] || return 1
    for ((i = 2; i + 1 < ${#argv[@]}; i++)); do
        if [ "${argv[$i]}" = -auth ] && [ "${argv[$((i + 1))]}" = "$display_xauthority" ]; then
            return 0
        fi
    done
    return 1
}

# Whether the display recorded for the user still runs; sets display_number
# and display_pid from the record.
display_recorded() {
    display_number='' display_pid=''
    local line
    line=$(as_user cat "$display_record" 2>/dev/null) || return 1
    read -r display_number display_pid _ <<<"$line" || true
    display_is_users "$display_number" "$display_pid"
}

# Starts a new display for the user with a fresh cookie and records it; sets
# display_number and display_pid. Fails when no display could be started.
display_start() {
    as_user mkdir -p "$display_dir"
    as_user chmod 700 "$display_dir"
    as_user rm -f "$display_record"
    local n=99 server cookie pid
    for _ in 1 2 3 4 5; do
        # The first number from 99 on that no server holds.
        while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
        # The cookie goes to xauth on its standard input, never on a command
        # line, which every user can read.
        cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
        as_user rm -f "$display_xauthority"
        printf 'add :%s . %s\n' "$n" "$cookie" |
            as_user sh -c 'umask 077 && exec xauth -q -f "$1" source - 2>/dev/null' sh "$display_xauthority"
        as_user setsid Xvfb ":$n" -auth "$display_xauthority" -nolisten tcp -screen 0 1280x1024x24 \
            >/dev/null 2>&1 </dev/null &
        server=$!
        # The server writes its process id into the display's lock file.
        for _ in $(seq 1 100); do
            pid=$(as_user cat "/tmp/.X$n-lock" 2>/dev/null | tr -dc 0-9) || pid=''
            if [ -e "/tmp/.X11-unix/X$n" ] && display_is_users "$n" "$pid"; then
                printf '%s %s\n' "$n" "$pid" |
                    as_user sh -c 'cat > "$1.new" && mv -f "$1.new" "$1"' sh "$display_record"
                display_number=$n display_pid=$pid
                return 0
            fi
            # Another server took the number first.
            kill -0 "$server" 2>/dev/null || break
            sleep 0.1
        done
        n=$((n + 1))
    done
    return 1
}

# Stops the recorded display if it is still the user's server, and forgets
# it. True when a server was stopped.
display_stop() {
    local stopped=1
    if display_recorded; then
        kill -TERM "$display_pid" 2>/dev/null || true
        for _ in $(seq 1 50); do
            [ -e "/proc/$display_pid" ] || break
            sleep 0.1
        done
        if display_is_users "$display_number" "$display_pid"; then
            kill -KILL "$display_pid" 2>/dev/null || true
        fi
        stopped=0
    fi
    as_user rm -f "$display_record" "$display_xauthority"
    return $stopped
}
