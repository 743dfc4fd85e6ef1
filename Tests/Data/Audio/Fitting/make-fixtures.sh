#!/usr/bin/env bash
# Regenerates the fitting steps' fixtures: signals computed from their formulas (below, as raw
# doubles) and written as WAV and AIFF files by sox, without dither.
#   impulse-5ms-48000.wav     a 0.8 impulse at sample 240 (5 ms) of 1024, 32-bit float
#   stereo-48000.wav          left: 0.5 at sample 0; right: -0.25 at sample 100; 1024 frames, float
#   lowpass-RATE.EXT          the resonant low-pass below at each of the six rates, 0.25 s
# The low-pass is the biquad of the Audio EQ Cookbook (f0 = 60 Hz, Q = 6) times 0.5, its
# impulse response computed by its difference equation; the tests recompute its response from the
# same coefficients. Needs: sox, python3. Writes beside this script.
set -euo pipefail
cd "$(dirname "$0")"
rm -f ./*.wav ./*.aiff

raw() { # out.raw python-expression-of-samples
  python3 -c "import struct,math,sys; s=$2; sys.stdout.buffer.write(struct.pack('<%dd'%len(s),*s))" >"$1"
}
wrap() { # raw rate channels out format-options...
  local in=$1 rate=$2 channels=$3 out=$4
  shift 4
  sox -D -t f64 -r "$rate" -c "$channels" "$in" "$@" "$out"
  rm "$in"
}

raw impulse.raw "[0.8 if n == 240 else 0.0 for n in range(1024)]"
wrap impulse.raw 48000 1 impulse-5ms-48000.wav -b 32 -e floating-point
raw stereo.raw "[v for n in range(1024) for v in ((0.5 if n == 0 else 0.0), (-0.25 if n == 100 else 0.0))]"
wrap stereo.raw 48000 2 stereo-48000.wav -b 32 -e floating-point

lowpass() { # rate
  python3 - "$1" <<'PY'
import math, struct, sys
rate = int(sys.argv[1])
w0 = 2 * math.pi * 60 / rate
alpha = math.sin(w0) / (2 * 6)
a0 = 1 + alpha
b = [(1 - math.cos(w0)) / 2 / a0, (1 - math.cos(w0)) / a0, (1 - math.cos(w0)) / 2 / a0]
a = [-2 * math.cos(w0) / a0, (1 - alpha) / a0]
x1 = x2 = y1 = y2 = 0.0
out = []
for n in range(rate // 4):
    x = 1.0 if n == 0 else 0.0
    y = b[0] * x + b[1] * x1 + b[2] * x2 - a[0] * y1 - a[1] * y2
    x2, x1, y2, y1 = x1, x, y1, y
    out.append(0.5 * y)
sys.stdout.buffer.write(struct.pack('<%dd' % len(out), *out))
PY
}
for spec in 44100:wav:24:signed-integer 48000:wav:32:floating-point 88200:aiff:24:signed-integer \
  96000:wav:32:floating-point 176400:aiff:24:signed-integer 192000:wav:32:signed-integer; do
  IFS=: read -r rate ext bits encoding <<<"$spec"
  lowpass "$rate" >lowpass.raw
  wrap lowpass.raw "$rate" 1 "lowpass-$rate.$ext" -b "$bits" -e "$encoding"
done
