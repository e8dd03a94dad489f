#include "foundation/quindle_config.h"

#include <windows.h>

#include <sstream>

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
  bool ok = true;
  while ((ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr) != 0) && read > 0) content.append(buffer, read);
  CloseHandle(file);
  return ok;
}

}  // namespace

QuindleConfig::QuindleConfig() : QuindleConfig(GetProgramFolder()) {}

QuindleConfig::QuindleConfig(const std::wstring& folder) : folder_(folder) {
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
  RegisterInt("headerTimeout", headerTimeout, 30000);
  RegisterInt("bodyTimeout", bodyTimeout, 60000);
  RegisterInt("keepAliveTimeout", keepAliveTimeout, 15000);
  RegisterList("mounts", mounts);
  RegisterList("ipFilterTable", ipFilterTable);
  RegisterList("users", users);
  RegisterList("authorities", authorities);
}

void QuindleConfig::Load() {
  SetCurrentDirectoryToFolder(folder_);
  std::string content;
  if (!ReadSharedFile(GetFilePath(), content)) return;
  // A leading EF stands for the signature: it and the next two bytes go.
  if (!content.empty() && static_cast<unsigned char>(content[0]) == 0xEF) content.erase(0, 3);
  if (content.empty()) return;
  std::istringstream in(content);
  AbstractConfig::Load(in);
}

bool QuindleConfig::Save() {
  SetCurrentDirectoryToFolder(folder_);
  return ReplaceFileContents(GetFilePath(), ConfigFileBytes(*this));
}

std::string ConfigFileBytes(const AbstractConfig& config) {
  std::ostringstream out;
  config.Save(out);
  return "\xEF\xBB\xBF" + ReplaceAll(out.str(), "\n", "\r\n");
}

QuindleConfig& GetConfig() {
  static QuindleConfig config;
  return config;
}

namespace {

// Builds the configuration before the program's entry runs (or earlier, on
// a first use by another static object).
[[maybe_unused]] QuindleConfig& g_configAtStart = GetConfig();

}  // namespace

}  // namespace Oxlet
