# run: run Orbisk in the notification area until Ctrl+C, which ends it saved (arg: a settings file NAME.xml; default a demo under build/)
# Sourced by scripts/run with $root and $build set and the Wine session started.
# Orbisk always appends ".xml" to the name it is given, so the file's name
# goes without it. Ctrl+C sends Orbisk's own exit request (a second start
# with -exit) and prints the saved file. Without a display of the caller's
# (scripts/run started Xvfb), message boxes are answered "no" and listed
# after the run.
file="${1:-}"
if [[ -z "$file" ]]; then
  file="$build/orbisk-demo/Settings.xml"
  mkdir -p "$build/orbisk-demo"
  [[ -f "$file" ]] || cp "$root/orbisk/app/samples/Settings.xml" "$file"
fi
mkdir -p "$(dirname "$file")"
file="$(cd "$(dirname "$file")" && pwd)/$(basename "$file")"
name=$(winepath -w "${file%.xml}" 2>/dev/null)
exe="$build/bin/Orbisk.exe"

boxes=""
if [[ -n "${_ws_xvfb_pid:-}" ]]; then
  boxes="$build/orbisk-demo/boxes.txt"
  mkdir -p "$(dirname "$boxes")"
  rm -f "$boxes"
  export VCL_MESSAGEBOX_ANSWER=no
  VCL_MESSAGEBOX_LOG=$(winepath -w "$boxes" 2>/dev/null)
  export VCL_MESSAGEBOX_LOG
fi

echo "Orbisk runs on $file (Ctrl+C ends it)"
# In a session of its own: Ctrl+C reaches this script, not Orbisk.
setsid wine "$exe" "$name" &
orbisk=$!
trap 'echo; echo "Asking Orbisk to end"; wine "$exe" "$name" -exit' INT TERM
while kill -0 "$orbisk" 2>/dev/null; do
  wait "$orbisk" || true
done
trap - INT TERM
echo "---- saved: $file"
tr -d '\r' <"$file"
if [[ -n "$boxes" ]]; then
  echo "---- message boxes (answered no):"
  if [[ -s "$boxes" ]]; then tr -d '\r' <"$boxes"; else echo "(none)"; fi
fi
