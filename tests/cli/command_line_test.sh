#!/usr/bin/env bash
# The executable against outside input: numbers that are not finite or out of range, folders that cannot be a
# game's, input scripts that are no regular file or too large, and links planted under the services' logs.
# Usage: command_line_test.sh path/to/elimination
set -uo pipefail
game=$1
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0

# expect CODE WORDS -- ARGS...: the run ends within 20 s with CODE, and stderr holds WORDS.
expect() {
  local code=$1 words=$2
  shift 3
  timeout 20 "$game" --headless --log-level error "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$code" ] || { [ -n "$words" ] && ! grep -qF -- "$words" "$work/err"; }; then
    echo "FAIL: elimination $* -> exit $got (want $code with '$words'); stderr:"; head -5 "$work/err"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

data="$work/data"
for n in nan inf -inf 1e10 2147483648 0 -1 1.5 12abc ""; do
  expect 2 "--frames needs" -- --data-dir "$data" --frames "$n"
done
for n in nan inf 1e300 0 -1 ""; do
  expect 2 "--seconds needs" -- --data-dir "$data" --seconds "$n"
done
for n in nan -1 1e3 18446744073709551616 " 5" ""; do
  expect 2 "--seed needs" -- --data-dir "$data" --seed "$n"
done
for a in nan,0,0,0 0,inf,0,0 0,0,1e30,0 -1,0,0,0; do
  expect 2 "--safe-area needs" -- --data-dir "$data" --safe-area "$a"
done
expect 2 "--at needs" -- --data-dir "$data" --screenshot "$work/s.png" --at nan
# Headless draws nothing: a screenshot is refused, never written black.
expect 2 "--screenshot needs the renderer" -- --data-dir "$data" --frames 1 --screenshot "$work/s.png"
if [ -e "$work/s.png" ]; then echo "FAIL: a headless screenshot was written"; failed=$((failed + 1)); fi
expect 2 "--data-dir '' is empty" -- --data-dir "" --frames 1
expect 2 "is the root folder" -- --data-dir / --frames 1
expect 2 "is the root folder" -- --data-dir /tmp/.. --frames 1
mkdir -p "$work/home"
HOME="$work/home" expect 2 "is the home folder itself" -- --data-dir "$work/home/" --frames 1

# Input scripts: a device that never ends, a pipe with no writer, a folder, a file over the limit.
mkfifo "$work/fifo"
expect 2 "not a regular file" -- --data-dir "$data" --frames 1 --input-script /dev/zero
expect 2 "not a regular file" -- --data-dir "$data" --frames 1 --input-script "$work/fifo"
expect 2 "not a regular file" -- --data-dir "$data" --frames 1 --input-script "$work"
truncate -s 17M "$work/huge.txt"
expect 2 "file too large" -- --data-dir "$data" --frames 1 --input-script "$work/huge.txt"

# A valid run still runs.
printf '0.5 down 270 300\n0.7 up 270 300\n' >"$work/script.txt"
expect 0 "" -- --data-dir "$data" --frames 30 --seed 18446744073709551615 --safe-area 10,0,20.5,0 \
  --input-script "$work/script.txt"

# Links planted under the services' logs are not followed: nothing lands outside the data folder.
linked="$work/linked"
mkdir -p "$linked"
: >"$work/outside.log"
ln -s "$work/outside.log" "$linked/services.log"
ln -s "$work/outside.log" "$linked/analytics.jsonl"
expect 0 "a link, not a file" -- --data-dir "$linked" --seconds 3
if [ -s "$work/outside.log" ]; then
  echo "FAIL: a line reached the file behind the planted link"; failed=$((failed + 1))
else
  passed=$((passed + 1))
fi

# A remote configuration file that cannot be read fails the fetch with its reason.
remote="$work/remote"
mkdir -p "$remote"
head -c $((2 << 20)) /dev/zero | tr '\0' ' ' >"$remote/remote_config.json"
expect 0 "remote_config.json could not be read (file too large)" -- --data-dir "$remote" --seconds 5
rm "$remote/remote_config.json"
mkdir "$remote/remote_config.json"
expect 0 "remote_config.json could not be read (not a regular file)" -- --data-dir "$remote" --seconds 5

echo "command line: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
