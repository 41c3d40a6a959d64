#!/bin/sh
# The synthesizer of the screen reader test: writes what it is given to say to the
# transcript, then takes as long as a voice would (a hundredth of a second a character, at
# most three seconds), so that an utterance cut off by the next one shows.
#
#   say.sh TRANSCRIPT TEXT
#
# The transcript has a line "say PID TEXT" when an utterance starts (PID: this script's
# process) and a line "done" when it has been spoken to its end: an utterance without its
# "done" whose process has gone was cut off (speech-dispatcher kills this script's process
# group when the screen reader stops speech).
transcript=$1
text=$(printf '%s' "$2" | tr '\n\r\t' '   ')
printf 'say %s %s\n' "$$" "$text" >>"$transcript"
ms=$(printf '%s' "$text" | wc -m)
ms=$((ms * 10))
if [ "$ms" -gt 3000 ]; then ms=3000; fi
sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
printf 'done\n' >>"$transcript"
