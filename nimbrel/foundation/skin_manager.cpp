/*
 * Loads skins from an archive resource and from folders, and hands their templates to page
 * rendering. A SkinConfig reads the settings, then passes the template to SkinManager and the
 * further files to the system-file table through the hooks; folder and archive differ only in the
 * two callbacks given to LoadFiles. SkinManager keeps templates, types and default name in one
 * immutable state: writers copy it, change the copy and publish it under writeLock_, while readers
 * work on the state they took without that lock.
 */
#include "foundation/skin_manager.h"

#include <cstring>
#include <sstream>

#include "foundation/directory_iterator.h"
#include "foundation/loaders.h"
#include "foundation/localization_table.h"
#include "foundation/quindle_config.h"
#include "foundation/resource_hooks.h"
#include "foundation/resource_ids.h"
#include "foundation/safe_path.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"

namespace Oxlet {

namespace {

const wchar_t kSkinFolder[] = L"skin\\";
const wchar_t kDeveloperSkinFolder[] = L"res\\skin\\";

// The file of a skin folder, or "" when the name would leave it.
std::wstring SkinFilePath(const std::wstring& folder, const std::string& file) {
  // A zero byte would end the name early in the system calls, so the name checked and the name
  // opened could differ.
  if (file.find('\0') != std::string::npos) return {};
  return ResolveBelow(folder, Utf8ToWide(file));
}

bool ReadSkinFile(ByteBuffer& bytes, const std::wstring& folder, const std::string& file) {
  std::wstring path = SkinFilePath(folder, file);
  return !path.empty() && ReadFileBytes(bytes, WideToUtf8(path));
}

}  // namespace

// An empty state is published at once, so readers can dereference state_.Get() before any skin is
// added.
SkinManager::SkinManager()
    : state_(std::make_shared<const State>()),
      fallback_(ParseTemplate(kMissingSkinText, strlen(kMissingSkinText))) {}

SkinManager& SkinManager::Instance() {
  static SkinManager skins;
  return skins;
}

bool SkinManager::AddSkin(const std::string& name, const std::string& mimeType, const char* bytes, size_t length) {
  // Parsing runs before the lock is taken, so other writers do not wait for it and a failure
  // leaves the published state alone.
  std::shared_ptr<const TextTemplate> parsed = ParseTemplate(bytes, length);
  if (parsed == nullptr) {
    TraceLog(TraceFatal, TranslateNarrow("%s 스킨을 읽는 데 실패했습니다."), name.c_str());
    return false;
  }
  // The lock must span the copy and the Set: two writers starting from the same state would
  // otherwise lose one of the changes.
  ScopedLock lock(writeLock_);
  auto next = std::make_shared<State>(*state_.Get());
  next->templates[name] = std::move(parsed);
  if (mimeType.empty()) {
    // Without this, a skin reloaded with no declared type would keep the type of its earlier load.
    next->mimeTypes.erase(name);
  } else {
    next->mimeTypes[name] = mimeType;
  }
  state_.Set(std::move(next));
  return true;
}

bool SkinManager::HasSkin(const std::string& name) const { return state_.Get()->templates.count(name) != 0; }

void SkinManager::SetDefaultSkin(const std::string& name) {
  ScopedLock lock(writeLock_);
  auto next = std::make_shared<State>(*state_.Get());
  // The name is not checked here; until a skin of that name is added, GetSkinTemplate answers with
  // the fallback template.
  next->defaultSkin = name;
  state_.Set(std::move(next));
}

std::string SkinManager::GetDefaultSkinName() const { return state_.Get()->defaultSkin; }

std::shared_ptr<const TextTemplate> SkinManager::GetSkinTemplate(const std::string& name) const {
  // Holding one state keeps the iterator valid and takes the default name and the templates from
  // the same moment, even if a writer publishes meanwhile.
  std::shared_ptr<const State> state = state_.Get();
  auto found = state->templates.find(name.empty() ? state->defaultSkin : name);
  return found == state->templates.end() ? fallback_ : found->second;
}

std::string SkinManager::GetSkinMimeType(const std::string& name) const {
  std::shared_ptr<const State> state = state_.Get();
  auto found = state->mimeTypes.find(name);
  return found == state->mimeTypes.end() ? kDefaultSkinMimeType : found->second;
}

void SkinManager::GetSkinNames(std::vector<std::string>& names) const {
  std::shared_ptr<const State> state = state_.Get();
  for (const auto& entry : state->templates) names.push_back(entry.first);
}

SkinConfig::SkinConfig() {
  RegisterString("skin", skin, "");
  RegisterString("mimeType", mimeType, "");
  RegisterList("files", files);
}

bool SkinConfig::LoadFromText(std::string_view text) {
  if (HasUtf8Bom(text)) text.remove_prefix(3);
  std::istringstream in{std::string(text)};
  return Load(in);
}

bool SkinConfig::LoadFromFile(const std::wstring& path) {
  ByteBuffer bytes;
  if (!ReadFileBytes(bytes, WideToUtf8(path))) return false;
  return LoadFromText(std::string_view(bytes.data(), bytes.size()));
}

void SkinConfig::LoadFiles(const std::string& name, SkinManager& skins, const FileReader& read,
                           const FileDescriber& describe, const std::string& loadedText) const {
  ByteBuffer bytes;
  if (!read(skin, bytes)) {
    TraceLog(TraceFatal, TranslateNarrow("스킨 HTML 로드 실패: %s"), describe(skin).c_str());
    return;
  }
  TraceLog(TraceInfo, TranslateNarrow("스킨 로드.. : %s"), loadedText.c_str());
  // The template goes first, and no file is registered when it does not parse. A later failure
  // leaves the template and the files already registered in place.
  if (!skins.AddSkin(name, mimeType, bytes.data(), bytes.size())) return;
  for (const std::string& file : files) {
    if (!read(file, bytes)) {
      TraceLog(TraceFatal, TranslateNarrow("스킨 sysrp-file 로드 실패: %s"), describe(file).c_str());
      return;
    }
    // The skin name keeps equal file names apart: "style.css" of "develop" is stored as
    // "develop/style.css".
    RegisterSystemFileThroughHooks(name + "/" + file, bytes.data(), bytes.size());
  }
}

void SkinConfig::LoadFromFolder(const std::wstring& folder, const std::string& name, SkinManager& skins) const {
  std::string folderText = WideToUtf8(folder);
  // The callbacks capture by reference, which holds because LoadFiles uses them only during this
  // call.
  LoadFiles(
      name, skins, [&](const std::string& file, ByteBuffer& bytes) { return ReadSkinFile(bytes, folder, file); },
      [&](const std::string& file) { return folderText + file; }, folderText + skin);
}

void SkinConfig::LoadFromZip(const std::string& name, const Mirv::Unzip& archive, SkinManager& skins) const {
  LoadFiles(
      name, skins, [&](const std::string& file, ByteBuffer& bytes) { return ReadZipItem(bytes, file, archive); },
      [&](const std::string& file) { return name + "/" + file; }, name);
}

void LoadFolderSkins(SkinManager& skins, const std::string& defaultSkin) {
  for (DirectoryIterator it(std::wstring(kSkinFolder) + L"*"); !it.IsEnd(); it.Next()) {
    std::wstring name = it.GetFileName();
    if (!it.IsDirectory() || name == L"." || name == L"..") continue;
    std::wstring folder = kSkinFolder + name + L"\\";
    SkinConfig config;
    // A folder without a readable "setting.ini" is passed over without a log entry.
    if (config.LoadFromFile(folder + L"setting.ini")) config.LoadFromFolder(folder, WideToUtf8(name), skins);
  }
  // Loaded after the folders, so it replaces the template of a folder skin that is also named
  // "develop".
  SkinConfig developer;
  if (developer.LoadFromFile(std::wstring(kDeveloperSkinFolder) + L"setting.ini")) {
    developer.LoadFromFolder(kDeveloperSkinFolder, kDeveloperSkinName, skins);
  }
  if (defaultSkin.empty()) return;
  // Checked first, so that a configured name that is not loaded leaves the previous default in
  // force instead of turning pages into the fallback text.
  if (skins.HasSkin(defaultSkin)) {
    skins.SetDefaultSkin(defaultSkin);
    TraceLog(TraceInfo, TranslateNarrow("%s 스킨을 기본스킨으로 설정"), defaultSkin.c_str());
  } else {
    TraceLog(TraceError, TranslateNarrow("기본스킨으로 지정된 %s 스킨이 없음!"), defaultSkin.c_str());
  }
}

void LoadFolderSkins() { LoadFolderSkins(SkinManager::Instance(), GetConfig().defaultSkin); }

void LoadBuiltInSkin(SkinManager& skins) {
  ByteBuffer resource;
  // Each early return up to the settings leaves the loaded skins and the default name as they
  // were.
  if (!ReadResource(resource, kBuiltInSkinResource, kResourceType)) return;
  Mirv::Unzip archive;
  if (!archive.Open(resource.data(), resource.size())) return;
  ByteBuffer settings;
  if (!ReadZipItem(settings, "setting.ini", archive)) return;
  SkinConfig config;
  if (!config.LoadFromText(std::string_view(settings.data(), settings.size()))) return;
  // Set before the archive is loaded, so the built-in name is the default even when its template
  // fails to load; a template from an earlier load then stays in use.
  skins.SetDefaultSkin(kBuiltInSkinName);
  config.LoadFromZip(kBuiltInSkinName, archive, skins);
}

void LoadBuiltInSkin() { LoadBuiltInSkin(SkinManager::Instance()); }

}  // namespace Oxlet
