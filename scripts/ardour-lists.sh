#!/usr/bin/env bash
# Asks Ardour (Debian's ardour package, not installed by setup.sh) which
# QUELOR plug-ins it finds in the folders it scans (~/.vst3, ~/.lv2 and the
# system ones), as its plug-in manager lists them in a session: one line per
# format. Run scripts/build.sh first so that both bundles are installed.
set -euo pipefail
lua=$(command -v ardour7-lua || command -v ardour8-lua || true)
[[ -n "$lua" ]] || { echo "ardour-lists: Ardour's ardour7-lua or ardour8-lua is not installed" >&2; exit 1; }
session=$(mktemp -d)
trap 'rm -rf "$session"' EXIT
script="$session/list.lua"
cat > "$script" << LUA
AudioEngine:set_backend ("None (Dummy)", "", "")
create_session ("$session/s", "s", 48000)
local formats = { [2] = "LV2", [7] = "VST3" }
for p in ARDOUR.LuaAPI.list_plugins ():iter () do
  if p.name == "QUELOR" then print (formats[p.type] or p.type, p.name, p.creator, p.unique_id) end
end
close_session ()
LUA
# Ardour lists VST3 plug-ins from its scanner's cache, which its window fills
# when asked to scan: fill it for the QUELOR bundles the way it does. The
# scanner needs Ardour's own libraries.
export LD_LIBRARY_PATH="/usr/lib/ardour7:/usr/lib/ardour8${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
scanner=$(ls /usr/lib/ardour*/ardour-vst3-scanner 2> /dev/null | head -n 1)
for bundle in "$HOME/.vst3/QUELOR.vst3" /usr/lib/vst3/QUELOR.vst3; do
    [[ -d "$bundle" && -n "$scanner" ]] && "$scanner" -f "$bundle" > /dev/null 2>&1
done
"$lua" "$script" 2> /dev/null | grep QUELOR
