// Starting file items: the shell's execute operation or the run-as start
// with the item's environment applied, the autorun occasions, the start
// failure box of the panel and the item hot keys, the execution action,
// and opening an item's folder or web site.
//
// TStartFile's own operations (Execute, ExecuteAs, GetParameters,
// GetWorkingDirectory, OpenFolder, AutoRun) are declared with the class
// in start_lists.h and defined in start_file_execution.cpp.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "orbisk/app/start_lists.h"
#include "orbisk/library/shell_execute.h"
#include "orbisk/library/system_utils.h"

// The autorun occasions handed to TStartItem::AutoRun.
enum : uint8_t { kOccasionProgramStart = 0, kOccasionProgramExit = 1, kOccasionRunGroup = 2 };

// Whether an item with that Autorun value starts at the occasion: 1 and 3
// at program start, 2 and 3 at program exit, every value when its group
// is run.
bool AutorunIncludes(uint8_t autorun, uint8_t occasion);
// The show command of a window state: 0 normal (1), 1 minimised (2),
// 2 maximised (3); any other value normal.
int WindowStateShowCommand(uint8_t windowState);
// The folder part of a path, without a trailing backslash unless it is a
// drive root ("C:\").
std::wstring PathFolder(const std::wstring& path);
// The command line of a run-as start: the quoted path, then a blank and
// the parameters when there are any.
std::wstring RunAsCommandLine(const std::wstring& fullPath, const std::wstring& parameters);

// The seams of a start: the shell's (SetShellExecuteProc, shared with the
// library's web links) and the run-as seam, which replaces the system's
// logon-start entry point; nullptr restores it and the previous one is
// answered.
TCreateProcessWithLogonW SetRunAsEntry(TCreateProcessWithLogonW entry);

// What a start does after a success, by the item's ExecutionAction (0: the
// general setting decides; 1 to 3: the action plus 1).
enum TExecutionAction : int32_t { eaNothing = 0, eaClosePanel = 1, eaEndProgram = 2 };
TExecutionAction EffectiveExecutionAction(int32_t itemAction, int32_t generalAction);

// The texts of the start failure box; the panel passes its translations.
// Text holds one "%s", where the full path goes.
struct TStartErrorTexts {
  std::wstring Title = L"Error executing file";
  std::wstring Text = L"%s could not be executed.";
};
// Text with its first "%s" replaced by Value (the rest of Text is taken
// as it stands).
std::wstring FormatWithText(const std::wstring& text, const std::wstring& value);
// The start failure box owned by Owner, naming the item's full path.
void ReportStartError(TStartFile* file, const std::wstring& baseFolder, HWND owner,
                      const TStartErrorTexts& texts = TStartErrorTexts());
// Executes the item as the panel and the item hot keys do: when the start
// fails, an error box owned by Owner names the full path. Answers
// Execute's result; the caller applies the execution action after a
// success.
bool ExecuteOrReport(TStartFile* file, const std::wstring& baseFolder, HWND owner,
                     const TStartErrorTexts& texts = TStartErrorTexts());

// Web sites. Only http, https and ftp addresses are opened; an address
// without "://" (or whose part before it is no scheme) gets "http://" in
// front. False (and Url empty) for an empty text or another scheme.
bool WebsiteUrl(const std::wstring& website, std::wstring& url);
struct TWebsiteErrorTexts {
  std::wstring Title = L"Error opening web site";
  std::wstring Text = L"%s is not a web address. Only http, https and ftp addresses are opened.";
};
// Opens the address with the shell's default verb; an address that
// WebsiteUrl refuses is named in an error box owned by Owner. No counting,
// no environment. True when the shell took it.
bool OpenWebsite(const std::wstring& website, HWND owner, const TWebsiteErrorTexts& texts = TWebsiteErrorTexts());
