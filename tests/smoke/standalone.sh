#!/usr/bin/env bash
# Starts the standalone program and checks that it is still running after a few seconds; without a
# display it runs itself again under Xvfb.
set -u
program=$1

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$program"
fi

export XDG_CONFIG_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

"$program" >"$XDG_CONFIG_HOME/out.log" 2>&1 &
pid=$!
sleep 4
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"; rc=$?
    echo "standalone exited early with status $rc"
    cat "$XDG_CONFIG_HOME/out.log"
    exit 1
fi
kill "$pid"; wait "$pid" 2>/dev/null
echo "standalone stayed up"
