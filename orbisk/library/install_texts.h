// What the install wizard works out before it shows: the product data a
// product left open, the licence agreement, the folder it proposes, the
// space texts and the page it goes to.
#pragma once

#include <cstdint>
#include <string>

#include "orbisk/library/installations.h"

struct TVelmarProductData {
  std::wstring CompanyName;
  std::wstring ProductName;
  std::wstring ProductVersion;
  std::wstring LongProductName;
  std::wstring DefaultFolder;
  std::wstring PortableDefaultFolder;  // empty: the drive's root
  std::wstring RegistryKey;
  TVelmarApplicationType ApplicationType = vatProgram;
};

// Fills what is empty from the running program's version strings (the
// product name from the application title when the file has none);
// "\" as the portable folder becomes the drive's root.
void DeriveProductData(TVelmarProductData& data, const std::wstring& versionCompany,
                       const std::wstring& versionProduct, const std::wstring& versionVersion,
                       const std::wstring& applicationTitle);

// The agreement for freely distributable (vltFree) or other software, with
// [ProductName] and [CompanyName] replaced by the upper-cased names.
std::wstring LicenseAgreementText(TVelmarLicenseType type, const std::wstring& productName,
                                  const std::wstring& companyName);

// (Bytes + 104857) / 1048576 with one decimal and thousands separators,
// and " MB".
std::wstring FormatMegabytes(uint64_t bytes);

// The folder the folder page proposes. Portable: the chosen drive's root
// and the portable folder; for "other drive" (an empty root) the drive of
// the documents folder (or C:). Local: an absolute default folder as it
// is, else the program-files folder (the system folder for a screen
// saver) and the default folder.
std::wstring ProposeInstallFolder(bool portable, const std::wstring& driveRoot, const std::wstring& documentsFolder,
                                  const TVelmarProductData& data, const std::wstring& programFilesFolder,
                                  const std::wstring& systemFolder);

// The choices the page order depends on.
struct TVelmarInstallChoices {
  bool LicenseOnly = false;
  bool Earlier = false;          // an earlier installation exists
  bool Local = true;             // "Local setup"
  bool UninstallEarlier = false;  // "Uninstall previous installation"
  bool SameFolder = true;         // "Use same folder for new installation"
};

enum : int {
  kWelcomePage,
  kLicensePage,
  kSetupTypePage,
  kEarlierPage,
  kUninstallingPage,
  kFolderPage,
  kStartMenuPage,
  kInstallingPage,
  kFinishPage,
};

// The page Next leads to instead of NewPage. UseEarlierFolder: the folder
// page was skipped for the earlier folder; Propose: the folder page shows
// and proposes its folder.
int NextInstallPage(const TVelmarInstallChoices& choices, int oldPage, int newPage, bool& useEarlierFolder,
                    bool& propose);
int BackInstallPage(const TVelmarInstallChoices& choices, int oldPage, int newPage);
