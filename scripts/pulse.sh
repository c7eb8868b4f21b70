# Sourced by test.sh: start a private PulseAudio server (null sink, sine
# source) when no sound server answers, and stop it again afterwards.
PULSE_STARTED_BY_US=""

pulse_start() {
  command -v pactl >/dev/null 2>&1 || return 0
  if pactl info >/dev/null 2>&1; then
    return 0
  fi
  export PULSE_RUNTIME_PATH="/tmp/vezi-pulse-$(id -u)"
  mkdir -p "$PULSE_RUNTIME_PATH"
  # -n skips the default configuration, so the native protocol is loaded by
  # hand.  As root pulseaudio warns that it is not meant for root; it works.
  pulseaudio -D -n --exit-idle-time=-1 \
    --load="module-native-protocol-unix" \
    --load="module-null-sink sink_name=vezi_null" \
    --load="module-sine-source source_name=vezi_sine frequency=440" \
    >/dev/null 2>&1 || true
  for _ in $(seq 1 50); do
    if pactl info >/dev/null 2>&1; then
      PULSE_STARTED_BY_US=1
      pactl set-default-sink vezi_null >/dev/null 2>&1 || true
      pactl set-default-source vezi_sine >/dev/null 2>&1 || true
      return 0
    fi
    sleep 0.1
  done
  echo "note: no PulseAudio server could be started; device tests will skip" >&2
}

pulse_stop() {
  if [ -n "$PULSE_STARTED_BY_US" ]; then
    pulseaudio -k >/dev/null 2>&1 || true
  fi
}
