# run: serve a folder over HTTP with the share server under Wine until Ctrl+C (arg: the program folder with mount.ini; default a demo under build/)
# Sourced by scripts/run with $root and $build set and the Wine session started.
# The folder is the server's program folder: its "mount.ini", "Log\" and
# "skin\" and "plugin\" live there, so the server is copied into it while it
# runs. The demo shares build/nimbrel-demo/sample on http://127.0.0.1:18080/
# (port: NIMBREL_PORT) for anonymous users, with upload, and has the test
# plugin as plugin\demo\demo.dll (the "Test demo" button of a folder page).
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
fi
if [[ ! -d "$folder" ]]; then
  echo "nimbrel: no folder $folder" >&2
  exit 2
fi
folder=$(cd "$folder" && pwd)
host="$folder/nimbrel_server_host.exe"
cp "$build/bin/nimbrel_server_host.exe" "$host"
trap 'rm -f "$host"; wine_session_stop' EXIT
echo "Serving from $folder (Ctrl+C ends)"
wine "$host" | sed -u "s/\r$//"
