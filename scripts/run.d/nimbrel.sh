# run: run Nimbrel.exe on a program folder under Wine until Ctrl+C (arg: the program folder with mount.ini; default a demo under build/)
# Sourced by scripts/run with $root and $build set and the Wine session started.
# The folder is the program folder: its "mount.ini", "Log\", "skin\" and
# "plugin\" live there, so Nimbrel.exe is copied into it while it runs. The
# address its window shows is printed once it shows one. Ctrl+C ends it
# through its exit command answered Yes, so "mount.ini" is saved. The demo
# shares build/nimbrel-demo/sample on http://127.0.0.1:18080/ (port:
# NIMBREL_PORT) for anonymous users, with upload, with the server on, and
# has the test plugin as plugin\demo\demo.dll (the "Test demo" button of a
# folder page).
folder="${1:-}"
if [[ -z "$folder" ]]; then
  folder="$build/nimbrel-demo"
  mkdir -p "$folder/sample/pictures" "$folder/sample/notes"
  [[ -f "$folder/sample/readme.txt" ]] ||
    printf 'Files shared by the Nimbrel demo.\r\nDownload them, upload more, make folders.\r\n' >"$folder/sample/readme.txt"
  [[ -f "$folder/sample/notes/todo.txt" ]] || printf 'nothing to do\r\n' >"$folder/sample/notes/todo.txt"
  [[ -f "$folder/sample/numbers.csv" ]] || seq 1 5000 | paste -sd, >"$folder/sample/numbers.csv"
  mkdir -p "$folder/plugin/demo"
  cp "$build/bin/nimbrel_test_plugin.dll" "$folder/plugin/demo/demo.dll"
  if [[ ! -f "$folder/mount.ini" ]]; then
    share=$(winepath -w "$folder/sample" 2>/dev/null)
    encoded=$(python3 -c 'import sys
print("".join(chr(b) if chr(b).isalnum() and b < 128 or chr(b) in "./_" else "%%%02x" % b
              for b in sys.argv[1].encode()))' "$share")
    {
      printf '\xEF\xBB\xBF'
      printf '%s\r\n' "port=${NIMBREL_PORT:-18080}" canRootAccess=1 getPublicIP=0 \
        preferredLancardAddress=127.0.0.1 useVersionCheck=0 \
        "mounts+=sample|$encoded||yes|x|no" 'users+=.anonymous|.' 'authorities+=.anonymous|sample|LDU'
    } >"$folder/mount.ini"
  fi
  # The demo starts with its server on, whatever the last run left.
  sed -i 's/^wasRunning=0\r$/wasRunning=1\r/' "$folder/mount.ini"
  grep -q '^wasRunning=' "$folder/mount.ini" || printf 'wasRunning=1\r\n' >>"$folder/mount.ini"
fi
if [[ ! -d "$folder" ]]; then
  echo "nimbrel: no folder $folder" >&2
  exit 2
fi
folder=$(cd "$folder" && pwd)
program="$folder/Nimbrel.exe"
probe="$build/bin/nimbrel_window_probe.exe"
cp "$build/bin/Nimbrel.exe" "$program"
trap 'rm -f "$program"; wine_session_stop' EXIT
echo "Running Nimbrel from $folder (Ctrl+C ends)"
# In a session of its own, so that Ctrl+C reaches this script only.
setsid wine "$program" </dev/null >/dev/null 2>&1 &
nimbrel=$!
ending=0
end_nimbrel() {
  ending=1
  echo
  echo "Ending Nimbrel (its exit command, answered Yes)"
  wine "$probe" exit >/dev/null 2>&1 || kill "$nimbrel" 2>/dev/null || true
}
trap end_nimbrel INT TERM
if address=$(wine "$probe" address 30 2>/dev/null | tr -d '\r') && [[ -n "$address" ]]; then
  echo "Address: $address"
elif [[ $ending -eq 0 ]]; then
  echo "The window shows no address: the server is off (switch it on with its first button)."
fi
while kill -0 "$nimbrel" 2>/dev/null; do
  wait "$nimbrel" 2>/dev/null || true
done
echo "Nimbrel ended."
