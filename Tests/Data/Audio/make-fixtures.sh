#!/usr/bin/env bash
# Regenerates the audio reader's fixtures: small WAV and AIFF files written by sox and ffmpeg in
# every encoding the reader accepts and in some it refuses, and for each accepted file NAME the
# samples NAME.f64 (interleaved little-endian doubles) as ffmpeg decodes them. Each reference is
# checked against sox's own decoding, so both tools agree on every sample.
# Needs: sox, ffmpeg (Debian packages). Run from anywhere; writes beside this script. Only the
# date in the comment chunk sox writes into AIFF files changes from run to run.
set -euo pipefail
cd "$(dirname "$0")"
rm -f ./*.wav ./*.aiff ./*.aifc ./*.f64

# Two channels: a rising sweep and a steady tone, a little below full scale.
sox_make() { # out rate channels frames format-options...
  local out=$1 rate=$2 channels=$3 frames=$4
  shift 4
  sox -D -r "$rate" -n -c "$channels" "$@" "$out" synth "${frames}s" sine 200-9000 sine 1250 gain -0.5
}
ffmpeg_make() { # out rate channels frames codec
  local expr='0.93*sin(2*PI*(300+40000*t)*t)|0.7*sin(2*PI*1250*t)'
  [ "$3" -eq 1 ] && expr='0.93*sin(2*PI*(300+40000*t)*t)'
  ffmpeg -v error -nostdin -f lavfi -i "aevalsrc=exprs=${expr}:s=$2" -af "atrim=end_sample=$4" \
    -c:a "$5" "$1"
}

# Accepted.
sox_make wav-u8-mono-44100.wav 44100 1 201 -b 8 -e unsigned-integer      # odd data size, pad byte
ffmpeg_make wav-s16-stereo-48000.wav 48000 2 160 pcm_s16le                # LIST chunk before data
sox_make wav-s24-stereo-96000.wav 96000 2 150 -b 24 -e signed-integer     # extensible, PCM
ffmpeg_make wav-s24-stereo-192000.wav 192000 2 300 pcm_s24le              # extensible, PCM, LIST
sox_make wav-s32-mono-88200.wav 88200 1 120 -b 32 -e signed-integer       # extensible, PCM
sox_make wav-f32-stereo-176400.wav 176400 2 150 -b 32 -e floating-point   # tag 3, fact chunk
ffmpeg_make wav-f32-mono-48000.wav 48000 1 100 pcm_f32le                  # extensible, IEEE float
ffmpeg_make aiff-s8-mono-44100.aiff 44100 1 45 pcm_s8                     # odd sound data
sox_make aiff-s8-mono-48000.aiff 48000 1 201 -b 8 -e signed-integer       # COMT chunk, odd data
sox_make aiff-s16-stereo-48000.aiff 48000 2 130 -b 16 -e signed-integer
sox_make aiff-s24-stereo-192000.aiff 192000 2 140 -b 24 -e signed-integer
ffmpeg_make aiff-s32-mono-96000.aiff 96000 1 110 pcm_s32be

for f in *.wav *.aiff; do
  ffmpeg -v error -nostdin -i "$f" -f f64le -c:a pcm_f64le "$f.f64"
  sox "$f" -t f64 "$f.sox.f64" 2>/dev/null
  cmp -s "$f.f64" "$f.sox.f64" || { echo "sox and ffmpeg decode $f differently" >&2; exit 1; }
  rm "$f.sox.f64"
done

# Refused.
sox_make refused-s16-mono-22050.wav 22050 1 100 -b 16 -e signed-integer  # rate
sox_make refused-s16-6ch-48000.wav 48000 6 100 -b 16 -e signed-integer   # channels
sox_make refused-alaw-mono-48000.wav 48000 1 100 -e a-law                # encoding (tag 6)
sox_make refused-adpcm-mono-48000.wav 48000 1 100 -e ima-adpcm           # encoding (tag 0x11)
sox_make refused-f64-mono-48000.wav 48000 1 100 -b 64 -e floating-point  # float of 64 bits
ffmpeg_make refused-f64-mono-96000.wav 96000 1 100 pcm_f64le             # extensible, float of 64 bits
sox_make refused-s16-mono-22050.aiff 22050 1 100 -b 16 -e signed-integer # rate
sox_make refused-s16-mono-48000.aifc 48000 1 100 -b 16 -e signed-integer # AIFF-C
