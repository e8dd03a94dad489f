// The name under which one instance of a program runs per settings file:
// the product word, a colon and the settings path. The path is normalised
// first (full path, long form, upper case), so two spellings of one file
// never give two instances.
#pragma once

#include <string>

std::wstring SingleInstanceName(const std::wstring& product, const std::wstring& settingsPath);
// The full path (relative paths taken from the current folder) with every
// existing part in its long form, in upper case. A part that does not exist
// yet is kept as written.
std::wstring NormalizeInstancePath(const std::wstring& path);
