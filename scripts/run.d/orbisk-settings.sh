# run: load and save a sample Orbisk settings file under Wine and print where it is (arg: another file)
# Sourced by scripts/run with $root and $build set and the Wine session started.
sample_dir="$build/orbisk-settings"
mkdir -p "$sample_dir"
file="${1:-$sample_dir/Settings.xml}"
# A damaged file is left alone instead of waiting on a message box.
export VCL_MESSAGEBOX_ANSWER="${VCL_MESSAGEBOX_ANSWER:-no}"
wine "$build/bin/orbisk_settings_demo.exe" "$(winepath -w "$file")" | tr -d '\r'
echo "On this machine: $file"
echo "----"
tr -d '\r' <"$file"
