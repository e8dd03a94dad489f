// Skins: the page template of the server's HTML pages, its MIME type and
// the further files (style sheets, scripts, pictures) that the pages fetch
// from the system-file table as "/<skin>/<file>?action=SkinFile".
//
// Sources: the built-in skin ".default" (a zip archive among the program's
// resources), one folder per skin under "skin\", and the developer skin
// "develop" in "res\skin\". Each holds a "setting.ini":
//   skin=skin.html          the template, relative to the skin
//   mimeType=text/html      the pages' type (empty: text/html)
//   files+=style.css        one line per further file
//
// Templates are published as immutable objects: a reload swaps in new ones
// while pages being rendered keep the template they took.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/abstract_config.h"
#include "foundation/byte_buffer.h"
#include "foundation/critical_section.h"
#include "foundation/mirv_unzip.h"
#include "foundation/published.h"
#include "foundation/text_template.h"

namespace Oxlet {

constexpr char kBuiltInSkinName[] = ".default";
constexpr char kDeveloperSkinName[] = "develop";
constexpr char kDefaultSkinMimeType[] = "text/html";
constexpr char kMissingSkinText[] = "Unable to find the skin.";

class SkinManager {
 public:
  SkinManager();
  virtual ~SkinManager() = default;
  SkinManager(const SkinManager&) = delete;
  SkinManager& operator=(const SkinManager&) = delete;

  // The process's skins, built on first use.
  static SkinManager& Instance();

  // Parses the template and stores it under the name with the MIME type
  // (replacing both for a loaded skin). A template that does not parse is
  // logged and changes nothing.
  bool AddSkin(const std::string& name, const std::string& mimeType, const char* bytes, size_t length);
  bool HasSkin(const std::string& name) const;
  void SetDefaultSkin(const std::string& name);
  std::string GetDefaultSkinName() const;
  // The named skin's template; the empty name means the default skin; a
  // skin that is not loaded gives the template of kMissingSkinText.
  std::shared_ptr<const TextTemplate> GetSkinTemplate(const std::string& name) const;
  // The type the skin declared, else kDefaultSkinMimeType.
  std::string GetSkinMimeType(const std::string& name) const;
  // Appends every loaded skin's name in byte order.
  void GetSkinNames(std::vector<std::string>& names) const;

 private:
  struct State {
    std::map<std::string, std::shared_ptr<const TextTemplate>> templates;
    std::map<std::string, std::string> mimeTypes;
    std::string defaultSkin;
  };

  CriticalSection writeLock_;
  Published<State> state_;
  std::shared_ptr<const TextTemplate> fallback_;
};

// A skin's "setting.ini".
class SkinConfig : public AbstractConfig {
 public:
  SkinConfig();
  ~SkinConfig() override = default;

  // Reads the settings from the text; a UTF-8 signature at its start is
  // skipped.
  bool LoadFromText(std::string_view text);
  // False when the file cannot be read.
  bool LoadFromFile(const std::wstring& path);

  // Loads the template and registers the files of a skin folder (a path
  // ending in "\"). Names that would leave the folder are refused like
  // missing files.
  void LoadFromFolder(const std::wstring& folder, const std::string& name,
                      SkinManager& skins = SkinManager::Instance()) const;
  // The same with the members of an archive.
  void LoadFromZip(const std::string& name, const Mirv::Unzip& archive,
                   SkinManager& skins = SkinManager::Instance()) const;

  std::string skin;
  std::string mimeType;
  std::vector<std::string> files;

 private:
  using FileReader = std::function<bool(const std::string& file, ByteBuffer& bytes)>;
  using FileDescriber = std::function<std::string(const std::string& file)>;
  // Adds the template and registers the files, reading each with read and
  // naming it in the log with describe; stops at the first failure.
  void LoadFiles(const std::string& name, SkinManager& skins, const FileReader& read, const FileDescriber& describe,
                 const std::string& loadedText) const;
};

// Every folder skin of "skin\" and the developer skin of "res\skin\"; then
// the configured default skin (defaultSkin of the configuration).
void LoadFolderSkins();
void LoadFolderSkins(SkinManager& skins, const std::string& defaultSkin);
// The built-in skin from its resource, made the default skin.
void LoadBuiltInSkin();
void LoadBuiltInSkin(SkinManager& skins);

}  // namespace Oxlet
