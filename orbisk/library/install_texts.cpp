/*
 * Turns product data and the user's choices into the texts, folders and page numbers of the
 * install wizard, keeping no state and touching neither controls nor disk. DeriveProductData has
 * to come first, because the names it fills go into the licence agreement and its folders into
 * ProposeInstallFolder. NextInstallPage and BackInstallPage read the same choices in opposite
 * directions, so a change to a skip in one has to be checked against the other.
 */
#include "orbisk/library/install_texts.h"

#include "vcl/format_settings.h"
#include "vcl/text_utils.h"

namespace {

// LicenseAgreementText looks for the bracketed marks literally, so a mark spelled differently
// would stay visible in the agreement.
const wchar_t kFreeLicense[] =
    L"USER LICENSE AGREEMENT\r\n"
    L"for [ProductName]\r\n"
    L"\r\n"
    L"This agreement is between you and [CompanyName]. By installing or using [ProductName] you accept it.\r\n"
    L"\r\n"
    L"1. DISTRIBUTION\r\n"
    L"[ProductName] is freeware. You may copy and give away unchanged copies of it, as long as every copy "
    L"holds all of its files and this agreement, and as long as you charge nothing for it beyond the cost of "
    L"the medium. It may not be sold, rented or bundled with a product that is sold without the written "
    L"permission of [CompanyName].\r\n"
    L"\r\n"
    L"2. USAGE RESTRICTIONS\r\n"
    L"You may use [ProductName] on any number of computers, privately and at work. You may not change, "
    L"decompile or disassemble it, nor remove the name of [CompanyName] from it.\r\n"
    L"\r\n"
    L"3. WARRANTY DISCLAIMER\r\n"
    L"[ProductName] is provided \"as is\", without warranty of any kind. [CompanyName] is not liable for any "
    L"damage or loss of data that comes from using it, or from being unable to use it. You use it at your own "
    L"risk.\r\n";

// Serves each licence type other than vltFree.
const wchar_t kNormalLicense[] =
    L"USER LICENSE AGREEMENT\r\n"
    L"for [ProductName]\r\n"
    L"\r\n"
    L"This agreement is between you and [CompanyName]. By installing or using [ProductName] you accept it.\r\n"
    L"\r\n"
    L"1. DISTRIBUTION RESTRICTIONS\r\n"
    L"[ProductName] is the property of [CompanyName]. You may not copy it for others, give it away, sell, "
    L"rent or publish it, in whole or in part, without the written permission of [CompanyName].\r\n"
    L"\r\n"
    L"2. USAGE RESTRICTIONS\r\n"
    L"You may use [ProductName] on the computers of your licence. You may not change, decompile or "
    L"disassemble it, nor remove the name of [CompanyName] from it.\r\n"
    L"\r\n"
    L"3. WARRANTY DISCLAIMER\r\n"
    L"[ProductName] is provided \"as is\", without warranty of any kind. [CompanyName] is not liable for any "
    L"damage or loss of data that comes from using it, or from being unable to use it. You use it at your own "
    L"risk.\r\n";

// CharUpperBuffW converts the copy in place, so the length stays the same.
std::wstring WideUpperCase(const std::wstring& text) {
  std::wstring upper = text;
  if (!upper.empty()) CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  return upper;
}

}  // namespace

// Later fields are built from earlier ones, so the order matters: company "Firm" and product
// "Tool" give the folder "Firm\Tool". Call it once per record, because a portable folder cleared
// from "\" would count as unset the second time and get the default folder.
void DeriveProductData(TVelmarProductData& data, const std::wstring& versionCompany,
                       const std::wstring& versionProduct, const std::wstring& versionVersion,
                       const std::wstring& applicationTitle) {
  if (data.CompanyName.empty()) data.CompanyName = versionCompany;
  if (data.ProductName.empty()) data.ProductName = versionProduct.empty() ? applicationTitle : versionProduct;
  if (data.ProductVersion.empty()) data.ProductVersion = versionVersion;
  // Trim removes the space left over when one of the names is empty.
  if (data.LongProductName.empty()) data.LongProductName = Trim(data.CompanyName + L" " + data.ProductName);
  if (data.DefaultFolder.empty()) data.DefaultFolder = data.CompanyName + L"\\" + data.ProductName;
  if (data.PortableDefaultFolder.empty()) {
    data.PortableDefaultFolder = data.DefaultFolder;
  } else if (data.PortableDefaultFolder == L"\\") {
    data.PortableDefaultFolder.clear();
  }
  if (data.RegistryKey.empty()) {
    data.RegistryKey = data.ApplicationType == vatScreenSaver ? L"Velmar\\ScreenSaver\\" + data.ProductName
                                                              : data.DefaultFolder;
  }
}

std::wstring LicenseAgreementText(TVelmarLicenseType type, const std::wstring& productName,
                                  const std::wstring& companyName) {
  std::wstring text = type == vltFree ? kFreeLicense : kNormalLicense;
  text = WideReplaceText(text, L"[ProductName]", WideUpperCase(productName));
  return WideReplaceText(text, L"[CompanyName]", WideUpperCase(companyName));
}

// The addend is just under a tenth of 1048576, so the figure rises by about 0.1: 0 bytes show as
// 0.1 and 1048576 bytes as 1.1.
std::wstring FormatMegabytes(uint64_t bytes) {
  return FormatNumber(static_cast<double>(bytes + 104857) / 1048576.0, 1) + L" MB";
}

std::wstring ProposeInstallFolder(bool portable, const std::wstring& driveRoot, const std::wstring& documentsFolder,
                                  const TVelmarProductData& data, const std::wstring& programFilesFolder,
                                  const std::wstring& systemFolder) {
  if (portable) {
    // The root must end in a backslash, since nothing is put between: "E:\" and "Firm\Tool" give
    // "E:\Firm\Tool".
    if (!driveRoot.empty()) return driveRoot + data.PortableDefaultFolder;
    // A network path such as "\\server\docs" has no colon in second place and falls through to C:.
    if (documentsFolder.size() >= 2 && documentsFolder[1] == L':')
      return documentsFolder.substr(0, 2) + L"\\" + data.PortableDefaultFolder;
    return L"C:\\" + data.PortableDefaultFolder;
  }
  // The length test comes first, so index 1 exists.
  if (data.DefaultFolder.size() > 3 && data.DefaultFolder[1] == L':') return data.DefaultFolder;
  const std::wstring base = data.ApplicationType == vatScreenSaver ? systemFolder : programFilesFolder;
  return base + L"\\" + data.DefaultFolder;
}

// Each test works on the page the one before it left, so skips add up. Without an earlier
// installation kEarlierPage turns into kUninstallingPage and then kFolderPage, where propose
// becomes true. For a local setup over an earlier one, with SameFolder but no UninstallEarlier,
// kUninstallingPage leads through kFolderPage to kStartMenuPage and useEarlierFolder is set.
int NextInstallPage(const TVelmarInstallChoices& choices, int oldPage, int newPage, bool& useEarlierFolder,
                    bool& propose) {
  useEarlierFolder = false;
  propose = false;
  if (choices.LicenseOnly && oldPage == kLicensePage) return kFinishPage;
  const bool earlierLocal = choices.Earlier && choices.Local;
  if (newPage == kEarlierPage && !earlierLocal) newPage = kUninstallingPage;
  if (newPage == kUninstallingPage && !(earlierLocal && choices.UninstallEarlier)) newPage = kFolderPage;
  if (newPage == kFolderPage && earlierLocal && choices.SameFolder) {
    useEarlierFolder = true;
    newPage = kStartMenuPage;
  }
  if (newPage == kStartMenuPage && !choices.Local) newPage = kInstallingPage;
  propose = newPage == kFolderPage;
  return newPage;
}

// Takes the skips in reverse page order: without an earlier installation kUninstallingPage becomes
// kEarlierPage and then kSetupTypePage.
int BackInstallPage(const TVelmarInstallChoices& choices, int oldPage, int newPage) {
  if (choices.LicenseOnly && oldPage == kFinishPage) return kLicensePage;
  const bool earlierLocal = choices.Earlier && choices.Local;
  if (newPage == kFolderPage && earlierLocal && choices.SameFolder) newPage = kUninstallingPage;
  // Back does not stop on the uninstalling page, whatever UninstallEarlier says.
  if (newPage == kUninstallingPage) newPage = kEarlierPage;
  if (newPage == kEarlierPage && !earlierLocal) newPage = kSetupTypePage;
  return newPage;
}
