#!/usr/bin/env bash
# Takes docs/screenshot.png: the real window under Xvfb, a few seconds into an acquisition with the
# panel's defaults. Needs xdotool and imagemagick besides what dev.sh installs.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
program=${1:-build/bin/tovanek}
output=${2:-docs/screenshot.png}
display=:${SCREENSHOT_DISPLAY:-97}
for tool in Xvfb:xvfb xdotool:xdotool import:imagemagick; do
  command -v "${tool%%:*}" >/dev/null || { echo "$0: needs '${tool%%:*}' (Debian package ${tool#*:})" >&2; exit 1; }
done

Xvfb "$display" -screen 0 1024x700x24 -nolisten tcp &
server=$!
trap 'kill $server 2>/dev/null' EXIT
sleep 1
DISPLAY=$display TOVANEK_DAQ_IIO=0 "$program" &
tovanek=$!
sleep 2
window=$(DISPLAY=$display xdotool search --sync --onlyvisible --name '^Tovanek$' | head -n 1)
DISPLAY=$display xdotool mousemove --window "$window" 10 10 click 1 key alt+s
sleep "${SCREENSHOT_SECONDS:-6}"
mkdir -p "$(dirname "$output")"
DISPLAY=$display import -window "$window" "$output"
kill -TERM "$tovanek"
wait "$tovanek"
echo "wrote $output"
