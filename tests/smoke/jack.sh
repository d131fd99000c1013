#!/usr/bin/env bash
# jack.sh STANDALONE
# Plays the standalone program through a real JACK server: starts a server on the dummy driver (no sound
# card needed) under a name of its own, starts the program with saved device settings that ask for JACK,
# and checks that the server lists the program's two output ports, each connected to a playback port of
# the server. The program runs on an X server of its own. Everything started here is stopped by its
# process id; a machine without JACK fails the test.
set -u
program=$1

for tool in jackd jack_wait jack_lsp Xvfb; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is not installed (setup.sh installs jackd2 and xvfb)"
        exit 1
    fi
done

work=$(mktemp -d)
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do # the program first, the servers after it
        kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for log in jackd xvfb program; do
        echo "--- $log:"; tail -n 30 "$work/$log.log" 2>/dev/null
    done
    exit 1
}

# Server and clients meet under one name, and no client may start a server of its own.
export JACK_DEFAULT_SERVER=qv-jack-test-$$-$RANDOM
export JACK_NO_START_SERVER=1
jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
jack_wait --wait --timeout 20 >/dev/null 2>&1 || fail "the JACK server did not start"

# The X server picks a free display itself and writes its number when it is ready.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=:$(head -n 1 "$work/display")

# The framework's standalone wrapper reads its audio device settings from ~/.config/<name>.settings.
home=$work/home
mkdir -p "$home/.config"
cat >"$home/.config/Quiravelmont.settings" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system"/>
  </VALUE>
</PROPERTIES>
EOF
HOME=$home XDG_CONFIG_HOME=$home/.config DISPLAY=$display "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

# Port lines of `jack_lsp -c` are followed by their connections, indented.
connections() {
    jack_lsp -c 2>/dev/null | awk '/^[^ \t]/ { port = $0; next } { sub(/^[ \t]+/, ""); print port " -> " $0 }'
}
connected_to_playback() {
    connections | grep -Eq "^Quiravelmont:$1 -> system:playback_[0-9]+$"
}
for _ in $(seq 150); do
    kill -0 "$program_pid" 2>/dev/null || fail "the program exited early"
    connected_to_playback out_1 && connected_to_playback out_2 && break
    sleep 0.2
done
listing=$(jack_lsp -c 2>&1)
for port in out_1 out_2; do
    connected_to_playback $port || fail "no Quiravelmont:$port connected to a playback port; the server lists:"$'\n'"$listing"
done
echo "$listing"
echo "the program plays through JACK: Quiravelmont:out_1 and out_2 are connected to the server's playback ports"
