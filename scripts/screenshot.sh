#!/usr/bin/env bash
# Takes the README's screenshots from the real window under Xvfb, with the panel's defaults:
#   scripts/screenshot.sh [acquiring|paused|browser] [program] [output]
# acquiring (docs/screenshot.png): a few seconds into an acquisition.
# paused (docs/paused-cursors.png): group A's chart zoomed into its data with a Shift-drag (which pauses
# it), cursors A and B placed by click and Ctrl+click, and the pointer over it for the hover line.
# browser (docs/channel-browser.png): group A's channel browser on four simulated devices of 500
# channels, filtered to "ai1", a device ticked whole and a range picked with Shift+Down.
# Needs xdotool and imagemagick besides what dev.sh installs.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
scene=${1:-acquiring}
case "$scene" in
  acquiring) default_output=docs/screenshot.png seconds=${SCREENSHOT_SECONDS:-6} ;;
  paused) default_output=docs/paused-cursors.png seconds=${SCREENSHOT_SECONDS:-12} ;;
  browser) default_output=docs/channel-browser.png seconds=0 ;;
  *) echo "usage: $0 [acquiring|paused|browser] [program] [output]" >&2; exit 2 ;;
esac
program=${2:-build/bin/tovanek}
output=${3:-$default_output}
display=:${SCREENSHOT_DISPLAY:-97}
for tool in Xvfb:xvfb xdotool:xdotool import:imagemagick; do
  command -v "${tool%%:*}" >/dev/null || { echo "$0: needs '${tool%%:*}' (Debian package ${tool#*:})" >&2; exit 1; }
done

Xvfb "$display" -screen 0 1024x700x24 -nolisten tcp &
server=$!
# A settings folder of its own, so that the panel's defaults apply and nothing of this run is kept.
settings=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$settings"' EXIT
sleep 1
if [ "$scene" = browser ]; then
  for rack in 1 2 3 4; do printf '[[sim]]\nname = "Rack%s"\nchannels = 500\n' "$rack"; done >"$settings/daq.toml"
  export TOVANEK_DAQ_CONFIG=$settings/daq.toml
fi
DISPLAY=$display XDG_CONFIG_HOME=$settings TOVANEK_DAQ_IIO=0 "$program" &
tovanek=$!
sleep 2
window=$(DISPLAY=$display xdotool search --sync --onlyvisible --name '^Tovanek$' | head -n 1)
run() { DISPLAY=$display xdotool "$@"; }
if [ "$scene" = browser ]; then
  # Group A's Channels field is the first to take focus; Alt+Down opens its browser.
  run mousemove --window "$window" 10 10 click 1 key ctrl+a type 'Rack1/ai3, Rack2/ai0:1'
  run key alt+Down
  window=$(DISPLAY=$display xdotool search --sync --onlyvisible --name '^Choose channels$' | head -n 1)
  run type 'ai1'
  sleep 0.5
  run key Tab Down Down space Down space Down shift+Down shift+Down space
  sleep 0.5
else
  run mousemove --window "$window" 10 10 click 1 key alt+s
fi
sleep "$seconds"
if [ "$scene" = paused ]; then
  # Chart A's plot spans about x 337 to 686 and y 47 to 282 of the default window; its newest 120 points
  # (12 s at 100 ms) take the rightmost eighth.
  run mousemove --window "$window" 643 50 keydown shift mousedown 1 mousemove --window "$window" 665 160 \
    mousemove --window "$window" 685 279 mouseup 1 keyup shift
  sleep 0.5
  run mousemove --window "$window" 390 200 click 1
  run mousemove --window "$window" 580 200 keydown ctrl click 1 keyup ctrl
  run mousemove --window "$window" 500 220
  sleep 1
fi
mkdir -p "$(dirname "$output")"
DISPLAY=$display import -window "$window" "$output"
kill -TERM "$tovanek"
wait "$tovanek"
echo "wrote $output"
