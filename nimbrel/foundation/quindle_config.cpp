/*
 * Loads and saves "mount.ini" and holds the program's single configuration object. Construction
 * registers the keys and then calls Load, which reads the file and hands its text to LoadContent
 * for checks before AbstractConfig parses it. Whatever could not be read whole is noted in
 * loadReport_ and sets backupDue_, which makes the next Save copy the old file aside before
 * replacing it. Load and Save both set the current directory to folder_ first.
 */
#include "foundation/quindle_config.h"

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "foundation/file_replace.h"
#include "foundation/program_folder.h"
#include "foundation/string_utils.h"

namespace Oxlet {

namespace {

// The whole file, opened so that other readers and the replacing move of
// another instance's save are not blocked.
bool ReadSharedFile(const std::wstring& path, std::string& content) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char buffer[16384];
  DWORD read = 0;
  // At the end of the file ReadFile succeeds with zero bytes, so ok is false only after a real
  // read error; content may then hold part of the file.
  bool ok = true;
  while ((ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr) != 0) && read > 0) content.append(buffer, read);
  CloseHandle(file);
  return ok;
}

}  // namespace

QuindleConfig::QuindleConfig() : QuindleConfig(GetProgramFolder()) {}

QuindleConfig::QuindleConfig(const std::wstring& folder) : folder_(folder) {
  // Keys come first, since Load needs them registered to place the values it parses.
  RegisterKeys();
  Load();
}

QuindleConfig::~QuindleConfig() {
  if (saveOnExit_) Save();
}

void QuindleConfig::RegisterKeys() {
  RegisterBool("singleInstance", singleInstance, true);
  RegisterUShort("port", port, 80);
  RegisterBool("wasRunning", wasRunning, false);
  RegisterBool("bootOnTray", bootOnTray, false);
  RegisterBool("canRootAccess", canRootAccess, true);
  RegisterBool("showHiddenFiles", showHiddenFiles, false);
  RegisterInt("totalUploadSpeedLimit", totalUploadSpeedLimit, -1);
  RegisterInt("totalDownloadSpeedLimit", totalDownloadSpeedLimit, -1);
  RegisterBool("useDownloadConnectionLimit", useDownloadConnectionLimit, false);
  RegisterInt("downloadConnectionLimit", downloadConnectionLimit, 0);
  RegisterBool("usePerIPDownloadConnectionLimit", usePerIPDownloadConnectionLimit, false);
  RegisterInt("perIPdownloadConnectionLimit", perIPdownloadConnectionLimit, 0);
  RegisterBool("useHostName", useHostName, false);
  RegisterBool("getPublicIP", getPublicIP, true);
  RegisterString("HostName", HostName, "");
  RegisterString("preferredLancardAddress", preferredLancardAddress, "");
  RegisterBool("writeLog", writeLog, true);
  RegisterBool("useVersionCheck", useVersionCheck, true);
  RegisterBool("skinDevelopersMode", skinDevelopersMode, false);
  RegisterInt("defaultUrlCodepage", defaultUrlCodepage, 949);
  RegisterString("defaultSkin", defaultSkin, "");
  RegisterString("uiLanguageFile", uiLanguageFile, "");
  RegisterString("lastAddMountDirectory", lastAddMountDirectory, "C:\\");
  RegisterString("checkServerAddress", checkServerAddress, "");
  RegisterInt("maxConnections", maxConnections, 512);
  RegisterInt("perIPConnectionLimit", perIPConnectionLimit, 32);
  RegisterInt("headerTimeout", headerTimeout, 30000);
  RegisterInt("bodyTimeout", bodyTimeout, 60000);
  RegisterInt("keepAliveTimeout", keepAliveTimeout, 15000);
  RegisterList("mounts", mounts);
  RegisterList("ipFilterTable", ipFilterTable);
  RegisterList("users", users);
  RegisterList("authorities", authorities);
}

bool QuindleConfig::AcceptsValue(const std::string& key, const std::string& text) const {
  if (key != "port") return true;
  // At most five digits pass, so stoi can neither throw nor overflow. "00080" is accepted as 80,
  // while "0" and "65536" fail the range check.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int port = std::stoi(text);
  return port >= 1 && port <= 65535;
}

void QuindleConfig::Load() {
  SetCurrentDirectoryToFolder(folder_);
  loadReport_.clear();
  backupDue_ = false;
  const std::wstring path = GetFilePath();
  std::string content;
  if (!ReadSharedFile(path, content)) {
    // A missing file is normal: nothing is reported and no backup is due. A file that exists but
    // cannot be read must not be overwritten without a copy.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;  // no file yet
    loadReport_.push_back("mount.ini could not be read");
    backupDue_ = true;
    return;
  }
  backupDue_ = !LoadContent(std::move(content));
}

bool QuindleConfig::LoadContent(std::string content) {
  auto note = [this](const std::string& text) { loadReport_.push_back("mount.ini " + text); };
  // Plain char may be signed, and 0xFF would then compare as -1; the cast makes the signature
  // tests work.
  const auto byte = [&content](size_t at) { return static_cast<unsigned char>(content[at]); };
  if (content.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
    note("is UTF-16 text: not read");
    return false;
  }
  bool whole = true;
  // An empty file also fails this test, so it counts as not read whole.
  if (content.compare(0, 3, "\xEF\xBB\xBF") != 0) {
    note("has no signature");
    whole = false;
  }
  // A leading EF stands for the signature: it and the next two bytes go.
  if (!content.empty() && byte(0) == 0xEF) content.erase(0, 3);
  for (size_t cr = content.find('\r'); cr != std::string::npos; cr = content.find('\r', cr + 1)) {
    // The size test comes first so that a CR at the very end does not read past the text. Such a
    // CR is refused like any other that lacks its LF.
    if (cr + 1 == content.size() || content[cr + 1] != '\n') {
      note("has line ends of CR alone: not read");
      return false;
    }
  }
  if (!content.empty() && content.back() != '\n') {
    // Every saved line ends with one: a last line without it was cut.
    const size_t lastStart = content.rfind('\n') == std::string::npos ? 0 : content.rfind('\n') + 1;
    const size_t number = static_cast<size_t>(std::count(content.begin(), content.end(), '\n')) + 1;
    note("line " + std::to_string(number) + ": cut (no line end), not read");
    // A cut value could still look valid, such as port 8080 cut to 80, so the line is dropped
    // instead of parsed. For "a\nb", lastStart is 2, the reported line is 2 and "a\n" remains.
    content.erase(lastStart);
    whole = false;
  }
  if (content.empty()) return whole;
  std::vector<LineProblem> problems;
  std::istringstream in(content);
  AbstractConfig::Load(in, &problems);
  constexpr size_t kReportedLines = 20;
  // The report is capped, the verdict is not: 25 problems give 20 lines and one saying 5 more, and
  // a single problem is enough to return false.
  for (size_t i = 0; i < problems.size() && i < kReportedLines; ++i) {
    note("line " + std::to_string(problems[i].line) + ": " + problems[i].reason);
  }
  if (problems.size() > kReportedLines) {
    note("and " + std::to_string(problems.size() - kReportedLines) + " more lines were not read");
  }
  return whole && problems.empty();
}

bool QuindleConfig::Save() {
  SetCurrentDirectoryToFolder(folder_);
  if (backupDue_) {
    // A file that was not read whole is kept before it is replaced.
    const std::wstring path = GetFilePath();
    // FALSE lets the copy overwrite an earlier backup. If copying fails, the save stops with
    // backupDue_ still set, so the file is left as it was and the next save tries again.
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
        !CopyFileW(path.c_str(), GetBackupPath().c_str(), FALSE)) {
      return false;
    }
    // Cleared once the copy exists, or when there is no file to keep, so later saves do not
    // overwrite the backup with an already rewritten file.
    backupDue_ = false;
  }
  return ReplaceFileContents(GetFilePath(), ConfigFileBytes(*this));
}

std::string ConfigFileBytes(const AbstractConfig& config) {
  std::ostringstream out;
  config.Save(out);
  // This is the form LoadContent expects: signature first, then CRLF line ends. The stream must
  // use "\n" alone, since "\r\n" would become "\r\r\n" and be refused as a lone CR on the next
  // load.
  return "\xEF\xBB\xBF" + ReplaceAll(out.str(), "\n", "\r\n");
}

QuindleConfig& GetConfig() {
  // Built on the first call, and C++ guarantees that threads arriving together get one finished
  // object. Its destructor runs at program exit and saves if saveOnExit_ is set.
  static QuindleConfig config;
  return config;
}

namespace {

// Builds the configuration before the program's entry runs (or earlier, on
// a first use by another static object).
[[maybe_unused]] QuindleConfig& g_configAtStart = GetConfig();

}  // namespace

}  // namespace Oxlet
