// The log writer that the server installs as the trace sink:
//   SetTraceSink(&LogSinkCallback, &GetLogQueue());
// Each line goes to the debugger output (while a debugger or a debug-output
// monitor reads it), to the daily file "Log\Nimbrel.YYYYMMDD.log" below the
// program's folder (UTF-8, unless the level is 1 or writeLog is off), to
// the log queue with the time prefix, and for level 32 into a message box.
// The box belongs to the window's thread: a line of another thread (a
// request thread, say) never waits on a box there; its box is queued, the
// window is notified, and the window's thread shows it with
// ShowQueuedMessageBoxes.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace Oxlet {

// The window whose thread shows the boxes and that gets the message when
// a box is queued. Until one is set, the boxes belong to the thread that
// started the program.
void SetMessageBoxNotice(HWND window, UINT message);
// Shows the queued boxes, oldest first; on the boxes' thread only (on
// another it shows nothing). The number shown.
int ShowQueuedMessageBoxes();
// At most this many boxes wait; the lines of further ones stay in the log.
constexpr size_t kMaxQueuedMessageBoxes = 16;

// The trace sink: sinkObject is the LogQueue that gets the lines (or null).
void LogSinkCallback(void* sinkObject, int level, const char* utf8Text);
void WriteLogLine(void* sinkObject, int level, const std::wstring& text);

// Appends one line and CR LF to the file, under a process-wide lock; a new
// file starts with EF BB BF. CR, LF and other control bytes inside the text
// are written escaped, so that a line stays one line. Failure is silent.
// The file's folder is made when the file is opened; the file then stays
// open for the lines that follow until a line goes to another file, the
// folder is changed or a line arrives while writeLog is off.
void AppendLogFile(const std::wstring& fileName, std::string_view utf8Text);

// "[MM/DD hh:mm:ss] " of the local time.
std::wstring FormatLogPrefix(const SYSTEMTIME& time);
// "Nimbrel.YYYYMMDD.log".
std::wstring LogFileName(const SYSTEMTIME& time);
// CR as \r, LF as \n, TAB as \t, other control bytes as \xHH.
std::string EscapeLogText(std::string_view utf8Text);

// The folder of the daily files: "Log" below the program's folder unless a
// test chose another (an empty folder restores that). Setting it closes the
// file kept open.
std::wstring GetLogFolder();
void SetLogFolder(const std::wstring& folder);

}  // namespace Oxlet
