// The one road to the shell's execute operation (default verb), so tests
// can record and answer every start and every opened address.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Gets what the shell's execute operation would (file, parameters, working
// folder, show command) and answers as it does (above 32: success).
using TShellExecuteProc =
    std::function<INT_PTR(const std::wstring& file, const std::wstring& parameters, const std::wstring& directory,
                          int showCommand)>;
// Installs a seam; empty restores the shell. Answers the previous seam.
TShellExecuteProc SetShellExecuteProc(TShellExecuteProc proc);
// The seam when one is installed, else the shell with Owner as the owner
// of anything it shows.
INT_PTR ShellExecuteThroughSeam(HWND owner, const std::wstring& file, const std::wstring& parameters,
                                const std::wstring& directory, int showCommand);
// The same with a verb ("open", "config", ...; empty: the default one).
// A seam sees the start without its verb.
INT_PTR ShellExecuteVerbThroughSeam(HWND owner, const std::wstring& verb, const std::wstring& file,
                                    const std::wstring& parameters, const std::wstring& directory, int showCommand);
