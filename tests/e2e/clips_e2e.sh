#!/bin/sh
# A music question: question 3 has a two-second 440 Hz clip and its answer a
# one-second 660 Hz clip. The pick plays the clip and the five beats start
# after it, a second apart, with the stop sound; "ОТВЕТ" plays the answer's.
#   clips_e2e.sh /path/to/kvizor /path/to/wavprobe
set -u
KVIZOR=$1
WAVPROBE=$2
. "$(dirname "$0")/lib.sh"

need python3
start_xvfb
start_pulse
export SDL_AUDIODRIVER=pulseaudio
write_round "$E2E_TMP" 7
mkdir -p "$E2E_TMP/7"
# A sine of $2 Hz for $3 s, 48 kHz stereo 16-bit, into WAV file $1.
tone() {
    python3 - "$@" <<'PY' || fail "cannot write the clip $1"
import math, struct, sys, wave
path, hz, seconds = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
rate = 48000
with wave.open(path, "wb") as w:
    w.setnchannels(2)
    w.setsampwidth(2)
    w.setframerate(rate)
    frames = bytearray()
    for i in range(int(rate * seconds)):
        v = int(9000 * math.sin(2 * math.pi * hz * i / rate))
        frames += struct.pack("<hh", v, v)
    w.writeframes(bytes(frames))
PY
}
tone "$E2E_TMP/7/3.wav" 440 2
tone "$E2E_TMP/7/3o.WAV" 660 1

record_sink "$E2E_TMP/question.wav"
start_kvizor "$KVIZOR" "$E2E_TMP"
click_at 760 48
xdotool type --delay 50 "7"
sleep 2 # the clips are read ahead meanwhile
alive

value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }

click_at 380 68 # number 3
sleep 9
alive
kill -INT "$PAREC_PID" 2>/dev/null
sleep 0.5
grep -q "звук недоступен" "$E2E_TMP/kvizor.log" && fail "the program found no sound: $(cat "$E2E_TMP/kvizor.log")"
"$WAVPROBE" "$E2E_TMP/question.wav" --beats 5 >"$E2E_TMP/question.txt" || fail "the recording cannot be read"
cat "$E2E_TMP/question.txt"
q="$E2E_TMP/question.txt"
# The first beat follows the clip's last sample with no silence between, so
# it is one sound with the clip: the clip, then beats 2 to 5.
[ "$(value onsets "$q")" = 5 ] || fail "not the clip and five beats after it: $(value onsets "$q") sounds"
# Where the stream ran dry during the clip (a machine too busy to feed it),
# the clip ends that much later and the beats count from its end.
after=$(value gap_1_ms "$q")
dropout=$(value dropout_1_ms "$q")
awk -v g="$after" -v d="$dropout" 'BEGIN { exit !(g - d > 2990 && g - d < 3050) }' ||
    fail "the second beat came $after ms after the two-second clip began ($dropout ms of it silent), not a second after its end"
for k in 2 3 4; do
    gap=$(value "gap_${k}_ms" "$q")
    awk -v g="$gap" 'BEGIN { exit !(g > 980 && g < 1020) }' || fail "beat gap $k after the clip: $gap ms"
done
delay=$(value stop_delay_after_last_beat_ms "$q")
awk -v d="$delay" 'BEGIN { exit !(d > -30 && d < 30) }' || fail "the stop sound came $delay ms from the last beat"
echo "ok: the clip plays at the pick and the five beats and the stop sound follow it"

record_sink "$E2E_TMP/answer.wav"
sleep 1
xdotool key Next # «ОТВЕТ»
sleep 2
alive
kill -INT "$PAREC_PID" 2>/dev/null
sleep 0.5
"$WAVPROBE" "$E2E_TMP/answer.wav" --beats 1 >"$E2E_TMP/answer.txt" || fail "the recording cannot be read"
cat "$E2E_TMP/answer.txt"
a="$E2E_TMP/answer.txt"
[ "$(value onsets "$a")" = 1 ] || fail "«ОТВЕТ» did not play one clip: $(value onsets "$a") sounds"
hz=$(value stop_strongest_hz "$a")
awk -v h="$hz" 'BEGIN { exit !(h > 640 && h < 680) }' || fail "«ОТВЕТ» played $hz Hz, not the answer's clip"
echo "ok: «ОТВЕТ» plays the answer's clip"
exit 0
