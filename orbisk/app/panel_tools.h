// What the panel's tool commands write, read and propose, without a
// window: the settings backup and its restore, the name of the next
// backup and the lines of "autorun.inf".
#pragma once

#include <string>
#include <vector>

class TApplicationSettings;
class TMemoryStream;

// SettingsFile without its extension, "Backup", the first number from 1 up
// that names no existing file, and ".xml".
std::wstring NumberedBackupFileName(const std::wstring& settingsFile);

// Writes the whole settings, start list and notes included, to FileName
// (also while they are read-only or their load was refused); a failed
// write shows the save error. True when written.
bool BackupSettingsFile(TApplicationSettings* settings, const std::wstring& fileName);
// Loads FileName into a fresh settings root and writes that root into
// Text; a failed load shows its error and answers false.
bool ReadSettingsBackup(const std::wstring& fileName, TMemoryStream& text);
// The sections, the items and the notes of Settings become those of Text
// (the items and notes go first, and their listeners hear of every
// change); Settings keeps its read-only and load-refused flags.
void ReplaceSettings(TApplicationSettings* settings, TMemoryStream& text);
// Both: only a complete load replaces anything. True when restored.
bool RestoreSettingsFile(TApplicationSettings* settings, const std::wstring& fileName);

// The root folder of an autorun file: with a trailing backslash ("\" for
// an empty one).
std::wstring AutorunRoot(const std::wstring& root);
// The lines of "autorun.inf" for the program file below Root: the section,
// OPEN and ICON with the program's path relative to the root (its full
// path on another drive) and, for USB drives, the action.
std::vector<std::wstring> AutorunLines(const std::wstring& programFile, const std::wstring& root, bool usb);
// Creates (or empties) Root + "autorun.inf" and writes the lines, each
// ended by CR LF, in the system code page. Raises the file stream's errors.
void WriteAutorunFile(const std::wstring& programFile, const std::wstring& root, bool usb);
