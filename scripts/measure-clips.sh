#!/bin/sh
# What a music round costs, in one run, on a private Xvfb (and, for the
# beats, a private PulseAudio null sink at 48 kHz):
#   - resident memory of kvizor before and after a round with twelve
#     three-minute question clips (44.1 kHz stereo WAV, resampled to the
#     output's 48 kHz) is loaded and its clips decoded ahead, the peak, and
#     how long the decoding took;
#   - the beats after a two-second clip (tests/e2e/clips_e2e.sh): the gap
#     from the clip's first sample to beat 2 (goal 3000 ms) and the gaps
#     between the later beats (goal 1000 +- 2 ms).
# The pick to the clip's first sample is in scripts/measure-sound.sh.
#   sh scripts/measure-clips.sh BIN_DIR     (kvizor, wavprobe)
set -eu
BIN=$(cd "$1" && pwd)
ROOT=$(cd "$(dirname "$0")/.." && pwd)

# shellcheck source=../tests/e2e/lib.sh
. "$ROOT/tests/e2e/lib.sh"

rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
hwm_kib() { awk '/^VmHWM/ { print $2 }' "/proc/$1/status"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }

echo "== a round with twelve three-minute clips: memory (load average $(cut -d' ' -f1-3 /proc/loadavg))"
start_xvfb
export SDL_AUDIODRIVER=dummy
export XDG_STATE_HOME="$E2E_TMP/state"
write_round "$E2E_TMP" 9
mkdir -p "$E2E_TMP/9"
python3 - "$E2E_TMP/9" <<'PY'
import math, os, struct, sys, wave
folder = sys.argv[1]
rate = 44100
for n in range(1, 13):
    # A second of a chord of its own, repeated: three minutes each.
    hz = 220 * 2 ** (n / 12)
    second = bytearray()
    for i in range(rate):
        v = int(6000 * math.sin(2 * math.pi * hz * i / rate) + 3000 * math.sin(2 * math.pi * 1.5 * hz * i / rate))
        second += struct.pack("<hh", v, v)
    with wave.open(os.path.join(folder, "%d.wav" % n), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(second) * 180)
PY
echo "clips: $(du -sh "$E2E_TMP/9" | cut -f1) of WAV on disk"
start_kvizor "$BIN/kvizor" "$E2E_TMP"
before=$(rss_kib "$KVIZOR_PID")
click_at 760 48
xdotool type --delay 50 "9"
loaded=$(date +%s%N)
# Decoded once the resident memory has not moved for two seconds.
last=0
steady=0
settled=""
for _ in $(seq 600); do
    now=$(rss_kib "$KVIZOR_PID")
    if [ "$now" = "$last" ]; then
        steady=$((steady + 1))
    else
        steady=0
        settled=$(date +%s%N)
    fi
    last=$now
    [ $steady -ge 20 ] && break
    sleep 0.1
done
alive
after=$(rss_kib "$KVIZOR_PID")
peak=$(hwm_kib "$KVIZOR_PID")
echo "resident before the load: $(mib "$before")"
echo "resident with the twelve clips decoded: $(mib "$after") (+$(mib $((after - before))); their samples: 12 x 180 s x 48000 Hz x 4 B = $(mib $((12 * 180 * 48000 * 4 / 1024))))"
echo "peak resident: $(mib "$peak")"
echo "decoding ahead took about $(awk -v a="$loaded" -v b="$settled" 'BEGIN { printf "%.1f", (b - a) / 1e9 }') s"
kill "$KVIZOR_PID"
while kill -0 "$KVIZOR_PID" 2>/dev/null; do sleep 0.1; done

echo "== the beats after a two-second clip (load average $(cut -d' ' -f1-3 /proc/loadavg))"
out=$(mktemp /tmp/kvizor-clips.XXXXXX)
if sh "$ROOT/tests/e2e/clips_e2e.sh" "$BIN/kvizor" "$BIN/wavprobe" >"$out" 2>&1; then
    awk '
        /^gap_1_ms/ && !g1 { g1 = $2 }
        /^gap_[234]_ms/ && n < 3 { d = $2 - 1000; if (d < 0) d = -d; if (d > worst) worst = d; gaps = gaps " " $2; n++ }
        /^stop_delay_after_last_beat_ms/ && !s { s = $2 }
        END {
            printf "clip start to beat 2: %.1f ms (goal 3000)\n", g1
            printf "beats 2 to 5:%s ms, worst deviation %.1f ms (goal 2)\n", gaps, worst
            printf "stop sound after beat 5: %.1f ms\n", s
        }' "$out"
else
    echo "tests/e2e/clips_e2e.sh failed:"
    cat "$out"
fi
rm -f "$out"
