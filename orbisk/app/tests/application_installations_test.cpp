/*
 * Checks how an installation takes its mode and product data from a program file, and what it
 * hands to an uninstaller. The first test writes a small file with a different ending for each
 * case and builds an installation from its path. The second names a program it never creates and
 * collects the uninstall entries in an empty uninstaller. The tests share no state.
 */
#include "orbisk/app/application_installations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbisk/library/tests/test_files.h"
#include "orbisk/library/uninstallers.h"

TEST(ApplicationInstallation, CarriesOrbisksProductDataAndTitle) {
  std::wstring folder = MakeTestFolder(L"installation");
  // Only the end of the file differs, and its case counts: "PORTABLE" gives vimPortable, while
  // "portable" is no marker and gives vimPlain. Only the portable mode changes the title.
  struct TCase {
    std::string Trailer;
    TVelmarInstallationMode Mode;
    std::wstring Title;
  } cases[] = {
      {"LOCALAPP", vimLocal, L"Orbisk"},
      {"PORTABLE", vimPortable, L"Orbisk portable"},
      {"portable", vimPlain, L"Orbisk"},
  };
  for (const TCase& c : cases) {
    // The title comes from the version resource of the running program,
    // which carries Orbisk's; the mode from the named program file.
    std::wstring program = folder + L"Orbisk.exe";
    WriteAll(program, "MZ program image" + c.Trailer);
    TObjectPtr<TApplicationInstallation> installation(
        TApplicationInstallation::Create(nullptr, std::vector<std::wstring>{program}));
    EXPECT_EQ(installation->Mode(), c.Mode);
    EXPECT_EQ(installation->ProductTitle(), c.Title);
    EXPECT_EQ(installation->CompanyName, L"Velmar");
    EXPECT_EQ(installation->DefaultFolder, L"Velmar\\Orbisk");
    EXPECT_EQ(installation->PortableDefaultFolder, L"\\");
    EXPECT_EQ(installation->LicenseType, vltFree);
    EXPECT_TRUE(installation->ProductName.empty());
    EXPECT_TRUE(installation->RegistryKey.empty());
    EXPECT_FALSE(installation->Logo()->Empty());
    EXPECT_TRUE(installation->Execute());
  }
  RemoveTestFolder(folder);
}

namespace {

// Makes AddUninstallInformation callable from a test by a using-declaration; nothing is
// overridden, so the real code runs.
class TInstallationProbe : public TApplicationInstallation {
  VCL_CLASS(TInstallationProbe, TApplicationInstallation)
 public:
  using inherited::inherited;
  using TApplicationInstallation::AddUninstallInformation;
};

}  // namespace

TEST(ApplicationInstallation, HasAnUninstallRemoveTheAutostartValue) {
  TObjectPtr<TInstallationProbe> installation(
      TInstallationProbe::Create(nullptr, std::vector<std::wstring>{L"C:\\missing\\Orbisk.exe"}));
  TObjectPtr<TVelmarUninstaller> uninstaller(TVelmarUninstaller::Create(L""));
  installation->AddUninstallInformation(uninstaller.get());
  ASSERT_EQ(uninstaller->RegistryValues()->Count(), 1);
  EXPECT_EQ(uninstaller->RegistryValues()->Get(0),
            L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\VelmarOrbisk");
  const TVelmarUninstallInformation* information = uninstaller->RegistryValues()->Information(0);
  EXPECT_EQ(information->Action, vuaRemove);
  EXPECT_EQ(information->Level, vulOptional);
  EXPECT_EQ(information->Cascade, 0);
  EXPECT_TRUE(uninstaller->Files()->Count() == 0 && uninstaller->RegistryKeys()->Count() == 0);
}
