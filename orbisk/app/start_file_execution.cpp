/*
 * Starts programs, folders and web addresses from stored items. ExecuteAs does the central work:
 * it resolves path, parameters and directory against a base folder, applies the item's environment
 * around the call, and uses the shell or, when a user name is given, the logon entry point.
 * Execute, AutoRun and ExecuteOrReport all end there, so run counting has one place. The web site
 * functions share the shell call but leave counts and environment alone.
 */
#include "orbisk/app/start_file_execution.h"

#include <shellapi.h>

#include <cwctype>
#include <vector>

#include "orbisk/app/start_environment.h"
#include "orbisk/library/shell_utils.h"
#include "vcl/file_utils.h"
#include "vcl/message_box.h"
#include "vcl/text_utils.h"

namespace {

// Null selects the system's entry point; RunAs looks at it on each call, so a replacement holds
// from the next start on.
TCreateProcessWithLogonW runAsSeam = nullptr;

// The result follows ShellExecute: above 32 the start succeeded, 32 or less is an error code.
INT_PTR ShellStart(const std::wstring& file, const std::wstring& parameters, const std::wstring& directory,
                   int showCommand) {
  return ShellExecuteThroughSeam(nullptr, file, parameters, directory, showCommand);
}

// Wipes a password that the caller handed over.
void WipePassword(std::wstring& password) {
  // SecureZeroMemory cannot be optimised away, and clear alone would leave the characters in
  // memory.
  if (!password.empty()) SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
  password.clear();
}

bool RunAs(const std::wstring& userName, std::wstring& password, const std::wstring& fullPath,
           const std::wstring& parameters, const std::wstring& directory, int showCommand) {
  // The caller's string is wiped as soon as this zero-terminated copy exists, so it is already
  // empty while the start runs.
  std::vector<wchar_t> buffer(password.begin(), password.end());
  buffer.push_back(L'\0');
  WipePassword(password);
  TCreateProcessWithLogonW entry = runAsSeam ? runAsSeam : CreateProcessWithLogonEntry();
  // The entry point wipes the buffer whatever it answers.
  return RunAsUserWith(entry, userName, buffer.data(), fullPath, RunAsCommandLine(fullPath, parameters), directory,
                       static_cast<WORD>(showCommand));
}

bool IsSchemeText(const std::wstring& text) {
  if (text.empty() || !iswalpha(text[0])) return false;
  for (wchar_t c : text) {
    if (!(iswalnum(c) || c == L'+' || c == L'-' || c == L'.')) return false;
  }
  return true;
}

}  // namespace

bool AutorunIncludes(uint8_t autorun, uint8_t occasion) {
  switch (occasion) {
    case kOccasionProgramStart:
      return autorun == kAutorunOnStartup || autorun == kAutorunOnStartupAndExit;
    case kOccasionProgramExit:
      return autorun == kAutorunOnExit || autorun == kAutorunOnStartupAndExit;
    case kOccasionRunGroup:
      return true;
    default:
      return false;
  }
}

int WindowStateShowCommand(uint8_t windowState) {
  switch (windowState) {
    case 1:
      return SW_SHOWMINIMIZED;
    case 2:
      return SW_SHOWMAXIMIZED;
    default:
      return SW_SHOWNORMAL;
  }
}

std::wstring PathFolder(const std::wstring& path) {
  std::wstring folder = ExtractFilePath(path);
  // A root keeps its backslash because "C:" alone means the current directory of that drive.
  // "C:\a.exe" gives "C:\", "C:\tools\a.exe" gives "C:\tools".
  if (folder.size() == 3 && folder[1] == L':' && folder[2] == L'\\') return folder;
  return ExcludeTrailingPathDelimiter(folder);
}

std::wstring RunAsCommandLine(const std::wstring& fullPath, const std::wstring& parameters) {
  std::wstring commandLine = L"\"" + fullPath + L"\"";
  if (!parameters.empty()) commandLine += L" " + parameters;
  return commandLine;
}

TCreateProcessWithLogonW SetRunAsEntry(TCreateProcessWithLogonW entry) {
  TCreateProcessWithLogonW previous = runAsSeam;
  runAsSeam = entry;
  return previous;
}

TExecutionAction EffectiveExecutionAction(int32_t itemAction, int32_t generalAction) {
  // Item value 3 becomes 2, eaEndProgram; item value 0 with a general setting of 1 gives
  // eaClosePanel. A result outside these two falls to eaNothing.
  int32_t action = itemAction == 0 ? generalAction : itemAction - 1;
  return action == eaClosePanel || action == eaEndProgram ? static_cast<TExecutionAction>(action) : eaNothing;
}

// ---------------------------------------------------------------- file items

std::wstring TStartFile::GetParameters(const std::wstring& baseFolder) const {
  return ExpandPlaceholders(Parameters, baseFolder);
}

std::wstring TStartFile::GetWorkingDirectory(const std::wstring& baseFolder) const {
  if (!Directory.empty()) return WideExpandRelativePath(baseFolder, ExpandPlaceholders(Directory, baseFolder));
  return PathFolder(GetFullPath(baseFolder));
}

bool TStartFile::Execute(const std::wstring& baseFolder) {
  std::wstring noPassword;
  return ExecuteAs(baseFolder, L"", noPassword);
}

bool TStartFile::ExecuteAs(const std::wstring& baseFolder, const std::wstring& userName, std::wstring& password) {
  // Returns before the counting object below exists, so an item without a path is not counted.
  if (path_.empty()) {
    WipePassword(password);
    return false;
  }
  std::wstring fullPath = GetFullPath(baseFolder);
  std::wstring parameters = GetParameters(baseFolder);
  std::wstring directory = GetWorkingDirectory(baseFolder);
  int showCommand = WindowStateShowCommand(WindowState);
  bool started = false;
  // The destructor counts, so a normal return and a rethrown exception both pass through it.
  struct TCountAtEnd {
    TStartFile* file;
    // Counted whatever the start did.
    ~TCountAtEnd() {
      ++file->RunCount;
      file->RunDate = Now();
    }
  } countAtEnd{this};
  try {
    // Destroyed at the end of the try block, on an exception too, so it spans the start call but
    // not the wiping and counting.
    TStartEnvironment environment(*Environment);
    if (userName.empty()) {
      started = ShellStart(fullPath, parameters, directory, showCommand) > 32;
    } else {
      started = RunAs(userName, password, fullPath, parameters, directory, showCommand);
    }
  } catch (...) {
    WipePassword(password);
    throw;
  }
  // RunAs has emptied the password by now; this covers the shell start, which never looks at it.
  WipePassword(password);
  return started;
}

void TStartFile::OpenFolder(const std::wstring& baseFolder) const {
  if (path_.empty()) return;
  ShellStart(PathFolder(GetFullPath(baseFolder)), L"", L"", SW_SHOWNORMAL);
}

void TStartFile::AutoRun(const std::wstring& baseFolder, uint8_t occasion) {
  if (AutorunIncludes(Autorun, occasion)) Execute(baseFolder);
}

// ---------------------------------------------------------------- callers' helpers

std::wstring FormatWithText(const std::wstring& text, const std::wstring& value) {
  // The inserted value is not searched again, so a path that itself contains "%s" stays intact.
  size_t at = text.find(L"%s");
  if (at == std::wstring::npos) return text;
  return text.substr(0, at) + value + text.substr(at + 2);
}

bool ExecuteOrReport(TStartFile* file, const std::wstring& baseFolder, HWND owner, const TStartErrorTexts& texts) {
  if (file->Execute(baseFolder)) return true;
  ReportStartError(file, baseFolder, owner, texts);
  return false;
}

void ReportStartError(TStartFile* file, const std::wstring& baseFolder, HWND owner, const TStartErrorTexts& texts) {
  ShowMessageBox(owner, FormatWithText(texts.Text, file->GetFullPath(baseFolder)), texts.Title, MB_OK | MB_ICONERROR);
}

bool WebsiteUrl(const std::wstring& website, std::wstring& url) {
  url.clear();
  std::wstring address = Trim(website);
  if (address.empty()) return false;
  size_t separator = address.find(L"://");
  // "host/page" has no separator and gets the prefix. So does a text with a "?" or "/" before its
  // "://", since neither character can be part of a scheme.
  if (separator == std::wstring::npos || !IsSchemeText(address.substr(0, separator))) {
    url = L"http://" + address;
    return true;
  }
  std::wstring scheme = WideLowerCase(address.substr(0, separator));
  // The lower-case copy serves the comparison only: "HTTP" passes and the address keeps its
  // spelling, while "file" is refused with url still empty.
  if (scheme != L"http" && scheme != L"https" && scheme != L"ftp") return false;
  url = address;
  return true;
}

bool OpenWebsite(const std::wstring& website, HWND owner, const TWebsiteErrorTexts& texts) {
  std::wstring url;
  if (!WebsiteUrl(website, url)) {
    // A blank text fails without a box, as does a start that the shell refuses below.
    if (!Trim(website).empty()) {
      ShowMessageBox(owner, FormatWithText(texts.Text, website), texts.Title, MB_OK | MB_ICONERROR);
    }
    return false;
  }
  return ShellStart(url, L"", L"", SW_SHOWNORMAL) > 32;
}
