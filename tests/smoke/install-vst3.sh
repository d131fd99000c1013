#!/usr/bin/env bash
# install-vst3.sh CMAKE BUILD_DIR BUNDLE
# Runs the build's install-vst3 target with HOME at an empty temporary folder that holds an older install,
# and checks that the home folder then holds the built bundle as .vst3/Quiravelmont.vst3 and nothing else.
set -u
cmake_command=$1 build_dir=$2 bundle=$(cd "$3" && pwd)

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.vst3/Quiravelmont.vst3/Contents"
echo "from an older install" >"$home/.vst3/Quiravelmont.vst3/Contents/stale.txt"

if ! HOME=$home "$cmake_command" --build "$build_dir" --target install-vst3; then
    echo "FAIL: the install-vst3 target failed"
    exit 1
fi

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Listings relative to the home folder, hidden entries included.
in_home=$(cd "$home" && find . -mindepth 1 -maxdepth 2 | sort)
[ "$in_home" = "$(printf './.vst3\n./.vst3/Quiravelmont.vst3')" ] ||
    fail "the home folder holds more or other than .vst3/Quiravelmont.vst3:"$'\n'"$in_home"

installed=$home/.vst3/Quiravelmont.vst3
[ -f "$installed/Contents/x86_64-linux/Quiravelmont.so" ] || fail "no Contents/x86_64-linux/Quiravelmont.so in $installed"
[ ! -e "$installed/Contents/stale.txt" ] || fail "the older install was not replaced: its stale.txt is still there"
diff -r "$bundle" "$installed" >/dev/null || fail "the installed bundle differs from the built one ($bundle)"

if [ $failed -ne 0 ]; then
    echo "home folder after the install:"; (cd "$home" && find . | sort)
    exit 1
fi
echo "installed the bundle as ~/.vst3/Quiravelmont.vst3, nothing else in the home folder"
