#!/usr/bin/env bash
# Takes the README's screenshots from the real window under Xvfb, with the panel's defaults:
#   scripts/screenshot.sh [acquiring|paused|units|spectrum|browser|review] [program] [output]
# acquiring (docs/screenshot.png): a few seconds into an acquisition.
# paused (docs/paused-cursors.png): group A's chart zoomed into its data with a Shift-drag (which pauses
# it), cursors A and B placed by click and Ctrl+click, and the pointer over it for the hover line.
# units (docs/units-celsius.png): group A in °C, its two channels scaled from volts and named.
# spectrum (docs/spectrum.png): simulated tones of known frequency, group A at 1 ms, its chart showing the
# spectrum (F) with its peak readout and the measurement table (M).
# browser (docs/channel-browser.png): group A's channel browser on four simulated devices of 500
# channels, filtered to "ai1", a device ticked whole and a range picked with Shift+Down.
# review (docs/review.png): a 60 s recording of four simulated channels made by tovanek-record, with two
# markers from its standard input, opened
# with `tovanek FILE`, zoomed in with +, cursors A and B placed by click and Ctrl+click, and the pointer
# over it.
# Needs xdotool and imagemagick besides what dev.sh installs.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
scene=${1:-acquiring}
case "$scene" in
  acquiring) default_output=docs/screenshot.png seconds=${SCREENSHOT_SECONDS:-6} ;;
  paused) default_output=docs/paused-cursors.png seconds=${SCREENSHOT_SECONDS:-12} ;;
  units) default_output=docs/units-celsius.png seconds=${SCREENSHOT_SECONDS:-6} ;;
  spectrum) default_output=docs/spectrum.png seconds=${SCREENSHOT_SECONDS:-8} ;;
  browser) default_output=docs/channel-browser.png seconds=0 ;;
  review) default_output=docs/review.png seconds=1 ;;
  *) echo "usage: $0 [acquiring|paused|units|spectrum|browser|review] [program] [output]" >&2; exit 2 ;;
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
if [ "$scene" = units ]; then
  # Thermocouple amplifiers of 10 mV/°C, the second with its cold junction 2 °C off.
  mkdir -p "$settings/tovanek"
  cat > "$settings/tovanek/settings.ini" <<'INI'
[units]
channels\1\channel=Sim1/ai0
channels\1\name=Oven top
channels\1\unit=°C
channels\1\scale=100
channels\1\offset=20
channels\2\channel=Sim1/ai1
channels\2\name=Oven door
channels\2\unit=°C
channels\2\scale=100
channels\2\offset=22
channels\size=2
groups\A=°C
INI
fi
# Sim1's ai0 a 50 Hz tone with a little of its 2nd and 3rd harmonics and noise, ai1 the same at 100 Hz.
mkdir -p "$settings/tovanek"
if [ "$scene" = spectrum ]; then
  cat >"$settings/tovanek/daq.toml" <<'TOML'
[[sim]]
name = "Sim1"
frequency = 50.0
amplitude = 4.0
harmonics = [0.02, 0.01]
noise = 0.01
[[sim]]
name = "Sim2"
TOML
fi
if [ "$scene" = browser ]; then
  for rack in 1 2 3 4; do printf '[[sim]]\nname = "Rack%s"\nchannels = 500\n' "$rack"; done >"$settings/daq.toml"
  export TOVANEK_DAQ_CONFIG=$settings/daq.toml
fi
recording=()
if [ "$scene" = review ]; then
  recording=("$settings/run.tvk")
  # Two markers from the recorder's standard input, near the middle of the file where the view zooms in.
  { sleep 27; echo "valve open"; sleep 4; echo "pump off"; sleep 40; } |
    XDG_CONFIG_HOME=$settings TOVANEK_DAQ_IIO=0 "$(dirname "$program")/tovanek-record" --channels 'Sim1/ai0:3' \
      --interval 10 --duration 60 --output "${recording[0]}" 2>/dev/null
fi
DISPLAY=$display XDG_CONFIG_HOME=$settings TOVANEK_DAQ_IIO=0 "$program" "${recording[@]}" &
tovanek=$!
sleep 2
# The window's title names the file it reviews before the program's name.
window=$(DISPLAY=$display xdotool search --sync --onlyvisible --name 'Tovanek$' | head -n 1)
run() { DISPLAY=$display xdotool "$@"; }
if [ "$scene" = spectrum ]; then
  # Group A's interval field takes 1 ms, so that the spectrum reaches 500 Hz.
  run mousemove --window "$window" 10 10 click 1 key alt+i ctrl+a type 1
  run key Tab
fi
if [ "$scene" = browser ]; then
  # Group A's Channels field is the first to take focus; Alt+Down opens its browser.
  run mousemove --window "$window" 10 10 click 1 key ctrl+a type 'Rack1/ai3, Rack2/ai0:1'
  run key alt+Down
  window=$(DISPLAY=$display xdotool search --sync --onlyvisible --name '^Choose channels$' | head -n 1)
  run type 'ai1'
  sleep 0.5
  run key Tab Down Down space Down space Down shift+Down shift+Down space
  sleep 0.5
elif [ "$scene" != review ]; then
  run mousemove --window "$window" 10 10 click 1 key alt+s
fi
sleep "$seconds"
if [ "$scene" = spectrum ]; then
  # Focus chart A by a click on its plot (which also places time cursor A there), then F and T.
  run mousemove --window "$window" 500 150 click 1 key f key t
  sleep 2
fi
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
if [ "$scene" = review ]; then
  # Chart A's plot spans about x 347 to 690 and y 102 to 310 below the menu bar and the banner; a click
  # focuses it, and + zooms into the middle of the file.
  run mousemove --window "$window" 650 260 click 1 key plus plus plus plus plus plus plus plus plus plus
  # Not so soon that the next click makes a double-click, which would undo the zoom.
  sleep 1
  run mousemove --window "$window" 420 200 click 1
  run mousemove --window "$window" 600 200 keydown ctrl click 1 keyup ctrl
  run mousemove --window "$window" 520 230
  sleep 1
fi
mkdir -p "$(dirname "$output")"
DISPLAY=$display import -window "$window" "$output"
kill -TERM "$tovanek"
wait "$tovanek"
echo "wrote $output"
