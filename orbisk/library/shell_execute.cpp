/*
 * Starts files through ShellExecuteW, or hands the call to a replacement kept in one static slot.
 * ShellExecuteThroughSeam passes an empty verb to ShellExecuteVerbThroughSeam, where the choice is
 * made.
 */
#include "orbisk/library/shell_execute.h"

#include <shellapi.h>

#include <utility>

namespace {

TShellExecuteProc& Seam() {
  static TShellExecuteProc proc;
  return proc;
}

}  // namespace

TShellExecuteProc SetShellExecuteProc(TShellExecuteProc proc) {
  TShellExecuteProc previous = std::move(Seam());
  Seam() = std::move(proc);
  return previous;
}

INT_PTR ShellExecuteThroughSeam(HWND owner, const std::wstring& file, const std::wstring& parameters,
                                const std::wstring& directory, int showCommand) {
  return ShellExecuteVerbThroughSeam(owner, L"", file, parameters, directory, showCommand);
}

INT_PTR ShellExecuteVerbThroughSeam(HWND owner, const std::wstring& verb, const std::wstring& file,
                                    const std::wstring& parameters, const std::wstring& directory, int showCommand) {
  if (const TShellExecuteProc& seam = Seam()) return seam(file, parameters, directory, showCommand);
  // Empty verb, parameters and directory become null, which the shell takes as not given.
  HINSTANCE result = ShellExecuteW(owner, verb.empty() ? nullptr : verb.c_str(), file.c_str(),
                                   parameters.empty() ? nullptr : parameters.c_str(),
                                   directory.empty() ? nullptr : directory.c_str(), showCommand);
  // The HINSTANCE is a status number in handle form, so there is nothing to free.
  return reinterpret_cast<INT_PTR>(result);
}
