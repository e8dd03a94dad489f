/*
 * Runs installations from a generated setup package into test folders and checks the files,
 * shortcuts and registry entries they leave. MakeSetupPackage writes the package, MakeInstaller
 * configures an installer for it, and Install copies the image with a new trailer before it goes
 * on to shortcuts, file types and the uninstall log. Two tests then load that log into a
 * TVelmarUninstaller and check that Uninstall puts everything back. A test that installs first
 * sets up a TRegistryRootsSandbox, which has to exist before the registry is touched and stay
 * until the last check.
 */
#include "orbisk/library/installers.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "orbisk/library/shell_utils.h"
#include "vcl/file_utils.h"
#include "vcl/message_box.h"
#include "vcl/text_utils.h"

#include "install_fixtures.h"

namespace {

// Both keys follow from MakeInstaller: this one is SOFTWARE, its RegistryKey and "installation",
// the next one ends in the uninstaller's SubKey. A change there has to be made here too.
const wchar_t kRecordKey[] = L"SOFTWARE\\Velmar\\OrbiskTests\\installation";
const wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmar OrbiskTests";

// A setup package: Body bytes of program image and the "SETUPAPP" trailer.
std::wstring MakeSetupPackage(const std::wstring& folder, size_t body) {
  std::string bytes(body, '\0');
  // The product alone would repeat every 256 bytes; i / 251 shifts the pattern so that blocks
  // differ. Byte 0 is 0, but byte 65536 is (458752 + 261) & 0xFF = 5, so a block copied twice or
  // in the wrong place is noticed.
  for (size_t i = 0; i < body; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  const std::wstring path = folder + L"setup.bin";
  WriteAll(path, bytes + "SETUPAPP");
  return path;
}

struct TProgressLog {
  std::vector<std::pair<TVelmarInstallStep, int>> steps;
  void Progress(TObject*, TVelmarInstallStep step, int percent) { steps.push_back({step, percent}); }
};

// An installer as the wizard configures one for the tests' product.
TObjectPtr<TVelmarInstaller> MakeInstaller(const std::wstring& source, const std::wstring& target) {
  // The installer is told the size of the image without the 8 bytes of trailer: a package of
  // 200008 bytes gives 200000.
  const int32_t size = static_cast<int32_t>(ReadAll(source).size()) - 8;
  TObjectPtr<TVelmarInstaller> installer(TVelmarInstaller::Create(source, size));
  installer->CompanyName = L"Velmar";
  installer->ProductName = L"OrbiskTests";
  installer->RegistryKey = L"Velmar\\OrbiskTests";
  installer->GroupName = L"Velmar Library Tests";
  installer->ShortcutName = L"OrbiskTests";
  installer->TargetFolder = target;
  installer->Uninstaller()->Product = L"OrbiskTests";
  installer->Uninstaller()->SubKey = L"Velmar OrbiskTests";
  installer->Uninstaller()->DisplayName = L"Velmar OrbiskTests";
  return installer;
}

std::vector<uint8_t> ReadBinary(HKEY root, const std::wstring& key, const std::wstring& name) {
  // A value of another type or of more than 64 bytes makes the call fail and gives the same empty
  // result as a missing one. On success size holds the bytes really read.
  BYTE data[64];
  DWORD size = sizeof data;
  DWORD type = 0;
  if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_BINARY, &type, data, &size) != ERROR_SUCCESS) return {};
  return std::vector<uint8_t>(data, data + size);
}

std::wstring ProgramsFolder() { return WideGetSpecialFolder(kCommonProgramsFolder); }

// Takes one installation through its whole life: install, read back the record, install again over
// it, then uninstall from the log. Each stage needs what the one before it left, so the order
// can't be changed.
TEST(Installer, InstallsLocallyRecordsItselfAndIsUndoneByItsLog) {
  TRegistryRootsSandbox sandbox;
  ASSERT_TRUE(sandbox.Ok());
  const std::wstring sources = FreshFolder(L"sources");
  const std::wstring source = MakeSetupPackage(sources, 200000);
  const std::wstring target = FreshFolder(L"local") + L"Velmar\\OrbiskTests\\";
  // With an empty result, group would be a folder at the root of the drive, and RemoveTestFolder
  // below would be called on it.
  ASSERT_FALSE(ProgramsFolder().empty());
  const std::wstring group = ProgramsFolder() + L"\\Velmar Library Tests";
  const std::wstring desktopLink = WideGetSpecialFolder(3) + L"\\OrbiskTests.lnk";
  RemoveTestFolder(group);
  DeleteFileW(desktopLink.c_str());

  TObjectPtr<TVelmarInstaller> installer = MakeInstaller(source, target);
  installer->Options.Include(vioDesktop);
  TProgressLog progress;
  installer->OnProgress = MakeMethod<&TProgressLog::Progress>(&progress);
  ASSERT_TRUE(installer->Install());

  // The program: the image of the package and the new trailer.
  const std::string package = ReadAll(source);
  const std::string installed = ReadAll(target + L"setup.bin");
  EXPECT_EQ(installed.size(), package.size());
  EXPECT_EQ(installed.substr(installed.size() - 8), "LOCALAPP");
  EXPECT_EQ(installed.substr(0, installed.size() - 8), package.substr(0, package.size() - 8));
  EXPECT_EQ(installer->TargetFile, target + L"setup.bin");
  // The copy figures fit blocks of 65536 bytes with rounded percentages: 65536 of 200000 is 32.8,
  // so 33, then 65.5 gives 66 and 98.3 gives 98. The file type step reports its progress although
  // this installer was given no types.
  const std::vector<std::pair<TVelmarInstallStep, int>> steps = {
      {visCopyFiles, 33},   {visCopyFiles, 66},  {visCopyFiles, 98},   {visCopyFiles, 100}, {visShortcuts, 0},
      {visShortcuts, 100},  {visFileTypes, 0},   {visFileTypes, 50},   {visFileTypes, 100}, {visUninstaller, 0},
      {visUninstaller, 100}};
  EXPECT_EQ(progress.steps, steps);

  // The record.
  EXPECT_EQ(GetRegistryText(HKEY_LOCAL_MACHINE, kRecordKey, L"Directory"), ExcludeTrailingPathDelimiter(target));
  EXPECT_EQ(GetRegistryText(HKEY_LOCAL_MACHINE, kRecordKey, L"Version"), L"2.11");
  EXPECT_EQ(GetRegistryText(HKEY_LOCAL_MACHINE, kRecordKey, L"Config"), target + L"Installation.xml");
  const std::vector<uint8_t> installDate = ReadBinary(HKEY_LOCAL_MACHINE, kRecordKey, L"InstallDate");
  // Guards the memcpy below, which takes eight bytes whatever the vector holds. The bytes are
  // copied into a double because reading them through a cast pointer would break the aliasing
  // rules.
  ASSERT_EQ(installDate.size(), 8u);
  double days = 0;
  std::memcpy(&days, installDate.data(), 8);
  EXPECT_GT(days, 44000.0);  // after 2020
  EXPECT_TRUE(ReadBinary(HKEY_LOCAL_MACHINE, kRecordKey, L"UpdateDate").empty());

  // Shortcuts, the log and its Add/Remove Programs entry.
  EXPECT_TRUE(PathExists(group + L"\\OrbiskTests.lnk"));
  EXPECT_TRUE(PathExists(desktopLink));
  const DWORD attributes = GetFileAttributesW((target + L"Installation.xml").c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without this check a missing log would pass as
  // hidden.
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(GetRegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString"),
            QuotePath(target + L"setup.bin") + L" -uninstall " + QuotePath(target + L"Installation.xml"));

  // This installer has no target folder, so what it finds comes from the record. Directory is
  // stored without its trailing delimiter, and ExistingFolder has it again.
  TObjectPtr<TVelmarInstaller> reader = MakeInstaller(source, L"");
  EXPECT_TRUE(reader->ReadInstallation());
  EXPECT_EQ(reader->ExistingFolder, target);
  EXPECT_EQ(reader->ExistingConfig, target + L"Installation.xml");
  EXPECT_EQ(reader->ExistingVersion, L"2.11");

  // Installed again without the desktop shortcut: the first date stays, the
  // update is dated, and the log keeps what the first installation made.
  TObjectPtr<TVelmarInstaller> again = MakeInstaller(source, target);
  // This installer doesn't have vioDesktop, yet the log must still name the desktop link. If the
  // second run wrote a log of its own work alone, the uninstall would leave that link behind.
  ASSERT_TRUE(again->Install());
  EXPECT_EQ(ReadBinary(HKEY_LOCAL_MACHINE, kRecordKey, L"InstallDate"), installDate);
  EXPECT_EQ(ReadBinary(HKEY_LOCAL_MACHINE, kRecordKey, L"UpdateDate").size(), 8u);
  TObjectPtr<TVelmarUninstaller> log(TVelmarUninstaller::Create(target + L"Installation.xml"));
  EXPECT_GE(log->Files()->IndexOf(desktopLink), 0);
  EXPECT_GE(log->Files()->IndexOf(target + L"setup.bin"), 0);
  EXPECT_GE(log->Folders()->IndexOf(ExcludeTrailingPathDelimiter(target)), 0);
  EXPECT_GE(log->Folders()->IndexOf(group), 0);
  EXPECT_GE(log->RegistryKeys()->IndexOf(L"HKEY_LOCAL_MACHINE\\" + std::wstring(kRecordKey)), 0);
  EXPECT_GE(log->RegistryKeys()->IndexOf(L"HKEY_LOCAL_MACHINE\\" + std::wstring(kUninstallKey)), 0);

  // The uninstall removes all of it.
  TMessageBoxRecorder boxes(IDCANCEL);
  // The recorder answers an unexpected question with Cancel and counts it, so the empty list shows
  // that the uninstall asked nothing. The target folder can go only if the hidden log inside it is
  // deleted as well.
  EXPECT_TRUE(log->Uninstall());
  EXPECT_TRUE(boxes.Calls().empty());
  EXPECT_FALSE(PathExists(target));
  EXPECT_FALSE(PathExists(group));
  EXPECT_FALSE(PathExists(desktopLink));
  EXPECT_EQ(DumpRegistry(HKEY_LOCAL_MACHINE, kRecordKey), L"");
  EXPECT_EQ(DumpRegistry(HKEY_LOCAL_MACHINE, kUninstallKey), L"");
}

// Compares dumps of three whole registry roots from before and after, so a stray entry is found
// wherever it is. The 70000 bytes of image and 8 of trailer make 70008, and the trailer is
// "PORTABLE" where the local installation has "LOCALAPP".
TEST(Installer, APortableInstallationLeavesNoTraceButTheProgram) {
  TRegistryRootsSandbox sandbox;
  ASSERT_TRUE(sandbox.Ok());
  const std::wstring source = MakeSetupPackage(FreshFolder(L"sources"), 70000);
  const std::wstring target = FreshFolder(L"portable") + L"Orbisk\\";
  const std::wstring group = ProgramsFolder() + L"\\Velmar Library Tests";
  RemoveTestFolder(group);
  const std::wstring before = DumpRegistry(HKEY_LOCAL_MACHINE, L"") + DumpRegistry(HKEY_CLASSES_ROOT, L"") +
                              DumpRegistry(HKEY_CURRENT_USER, L"");
  TObjectPtr<TVelmarInstaller> installer = MakeInstaller(source, target);
  installer->Portable = true;
  ASSERT_TRUE(installer->Install());
  const std::string installed = ReadAll(target + L"setup.bin");
  EXPECT_EQ(installed.size(), 70008u);
  EXPECT_EQ(installed.substr(70000), "PORTABLE");
  EXPECT_FALSE(PathExists(target + L"Installation.xml"));
  EXPECT_FALSE(PathExists(group));
  EXPECT_EQ(DumpRegistry(HKEY_LOCAL_MACHINE, L"") + DumpRegistry(HKEY_CLASSES_ROOT, L"") +
                DumpRegistry(HKEY_CURRENT_USER, L""),
            before);
}

TEST(Installer, WithoutAStartMenuEntryMakesNoShortcutAtAll) {
  TRegistryRootsSandbox sandbox;
  ASSERT_TRUE(sandbox.Ok());
  const std::wstring source = MakeSetupPackage(FreshFolder(L"sources"), 1000);
  const std::wstring target = FreshFolder(L"noshortcut");
  const std::wstring desktopLink = WideGetSpecialFolder(3) + L"\\OrbiskTests.lnk";
  DeleteFileW(desktopLink.c_str());
  TObjectPtr<TVelmarInstaller> installer = MakeInstaller(source, target);
  installer->Options.Include(vioDesktop);
  // A start menu folder of 0 turns off the desktop shortcut too, although vioDesktop was just
  // included. The log is still written, and must not name a link that was never made.
  installer->StartMenuFolder = 0;
  ASSERT_TRUE(installer->Install());
  EXPECT_FALSE(PathExists(desktopLink));
  EXPECT_FALSE(PathExists(ProgramsFolder() + L"\\Velmar Library Tests"));
  TObjectPtr<TVelmarUninstaller> log(TVelmarUninstaller::Create(target + L"Installation.xml"));
  for (int i = 0; i < log->Files()->Count(); ++i) EXPECT_NE(ExtractFileExt(log->Files()->Get(i)), L".lnk");
}

TEST(Installer, AskesAboutALockedTargetAndStopsOnCancel) {
  TRegistryRootsSandbox sandbox;
  ASSERT_TRUE(sandbox.Ok());
  const std::wstring source = MakeSetupPackage(FreshFolder(L"sources"), 1000);
  const std::wstring target = FreshFolder(L"locked");
  WriteAll(target + L"setup.bin", "old program");
  // A share mode of 0 keeps others from opening the file while the handle is open, so the
  // installer can't write its target.
  HANDLE lock = CreateFileW((target + L"setup.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  TObjectPtr<TVelmarInstaller> installer = MakeInstaller(source, target);
  TMessageBoxRecorder boxes(IDCANCEL);
  // The queued answer is used first and the recorder's default after it. Retry meets the same lock
  // and asks again, then Cancel ends Install with false. With Retry as the default this would
  // never end.
  boxes.QueueAnswer(IDRETRY);
  EXPECT_FALSE(installer->Install());
  // Has to come before the ReadAll below, since the lock shuts out readers as well.
  CloseHandle(lock);
  ASSERT_EQ(boxes.Calls().size(), 2u);  // Retry, then Cancel
  EXPECT_EQ(boxes.Calls()[0].Caption, L"Error writing file");
  EXPECT_EQ(boxes.Calls()[0].Text, target + L"setup.bin cannot be created. Please exit all applications which might "
                                            L"lock the file.");
  EXPECT_EQ(boxes.Calls()[0].Flags, static_cast<UINT>(MB_ICONERROR | MB_RETRYCANCEL));
  EXPECT_EQ(ReadAll(target + L"setup.bin"), "old program");
  EXPECT_EQ(DumpRegistry(HKEY_LOCAL_MACHINE, kRecordKey), L"");
  EXPECT_FALSE(PathExists(target + L"Installation.xml"));
}

// The installer is promised 200000 bytes but the package holds 100008, so the copy starts and then
// runs out. What was written has to be removed again, and the record, the log and its registry
// entry must not follow. MakeInstaller isn't used because it would work out the right size.
TEST(Installer, AFailedCopyLeavesNoPartOfTheProgramAndRunsNoLaterStep) {
  TRegistryRootsSandbox sandbox;
  ASSERT_TRUE(sandbox.Ok());
  const std::wstring source = MakeSetupPackage(FreshFolder(L"sources"), 100000);
  const std::wstring target = FreshFolder(L"cut");
  TObjectPtr<TVelmarInstaller> installer(TVelmarInstaller::Create(source, 200000));  // more than the file holds
  installer->RegistryKey = L"Velmar\\OrbiskTests";
  installer->TargetFolder = target;
  installer->Uninstaller()->SubKey = L"Velmar OrbiskTests";
  EXPECT_FALSE(installer->Install());
  EXPECT_FALSE(PathExists(target + L"setup.bin"));
  EXPECT_EQ(DumpRegistry(HKEY_LOCAL_MACHINE, kRecordKey), L"");
  EXPECT_EQ(DumpRegistry(HKEY_LOCAL_MACHINE, kUninstallKey), L"");
  EXPECT_FALSE(PathExists(target + L"Installation.xml"));
}

// The product's file types as a product declares them.
void DeclareProductTypes(TVelmarFileTypeAssociations* associations, TVelmarFileTypeExtensions* extensions) {
  TVelmarFileTypeAssociation* association = associations->Add(L"orbgtestfile", false);
  association->SetDescription(L"Orbisk test file");
  // [ApplicationFile] is a placeholder for the installed program, whose path isn't known when the
  // types are declared. Install writes the real path to the registry but leaves the placeholder in
  // these lists.
  association->Icon()->SetFileName(L"[ApplicationFile]");
  association->Icon()->SetIndex(0);
  TVelmarFileTypeShellCommand* open = association->Commands()->Add(L"open", false);
  open->SetCaption(L"Open");
  open->SetCommandLine(L"\"[ApplicationFile]\" \"%1\"");
  extensions->Add(L".orbgtest", false)->SetAssociation(association);
  extensions->Add(L".orbgother", false)->SetAssociation(association);
}

TEST(Installer, RegistersTheProductsFileTypesForTheInstalledFileAndLogsThem) {
  TRegistryRootsSandbox sandbox;
  ASSERT_TRUE(sandbox.Ok());
  // The three entries set up different cases: a type whose description will be overwritten, and an
  // extension that belongs to another type and must keep it. Nothing exists for .orbgtest, so it
  // is created. The dump taken next is what the uninstall has to restore.
  PutRegistryText(HKEY_CLASSES_ROOT, L"orbgtestfile", L"", L"Old description");
  PutRegistryText(HKEY_CLASSES_ROOT, L".orbgother", L"", L"txtfile");
  PutRegistryText(HKEY_CLASSES_ROOT, L"txtfile", L"", L"Text Document");
  const std::wstring before = DumpRegistry(HKEY_CLASSES_ROOT, L"");

  const std::wstring source = MakeSetupPackage(FreshFolder(L"sources"), 1000);
  // The blank in the folder name shows that the icon and the command need their quotes.
  const std::wstring target = FreshFolder(L"types") + L"a b\\";
  TObjectPtr<TVelmarInstaller> installer = MakeInstaller(source, target);
  installer->StartMenuFolder = 0;
  TObjectPtr<TVelmarFileTypeAssociations> associations(TVelmarFileTypeAssociations::Create());
  TObjectPtr<TVelmarFileTypeExtensions> extensions(TVelmarFileTypeExtensions::Create());
  DeclareProductTypes(associations.get(), extensions.get());
  installer->SetFileTypeAssociations(associations.get());
  installer->SetFileTypeExtensions(extensions.get());
  ASSERT_TRUE(installer->Install());

  const std::wstring program = target + L"setup.bin";
  const std::wstring command = L"\"" + program + L"\" \"%1\"";
  EXPECT_EQ(GetRegistryText(HKEY_CLASSES_ROOT, L".orbgtest", L""), L"orbgtestfile");
  EXPECT_EQ(GetRegistryText(HKEY_CLASSES_ROOT, L"orbgtestfile", L""), L"Orbisk test file");
  EXPECT_EQ(GetRegistryText(HKEY_CLASSES_ROOT, L"orbgtestfile\\DefaultIcon", L""), L"\"" + program + L"\",0");
  EXPECT_EQ(GetRegistryText(HKEY_CLASSES_ROOT, L"orbgtestfile\\shell\\open", L""), L"Open");
  EXPECT_EQ(GetRegistryText(HKEY_CLASSES_ROOT, L"orbgtestfile\\shell\\open\\command", L""), command);
  // The extension of another type stays; that type gains the verb.
  EXPECT_EQ(GetRegistryText(HKEY_CLASSES_ROOT, L".orbgother", L""), L"txtfile");
  EXPECT_EQ(GetRegistryText(HKEY_CLASSES_ROOT, L"txtfile\\shell\\open\\command", L""), command);
  // The product's own lists are left as they were declared.
  EXPECT_EQ(associations->Items(0)->Commands()->Items(0)->Program(), L"[ApplicationFile]");

  TObjectPtr<TVelmarUninstaller> log(TVelmarUninstaller::Create(target + L"Installation.xml"));
  // None of these keys existed before the installation, so the uninstall can delete them. The
  // seeded orbgtestfile and txtfile keys have to survive, which is why only what lies below them
  // is looked for.
  for (const wchar_t* key : {L"HKEY_CLASSES_ROOT\\.orbgtest", L"HKEY_CLASSES_ROOT\\orbgtestfile\\DefaultIcon",
                             L"HKEY_CLASSES_ROOT\\orbgtestfile\\shell", L"HKEY_CLASSES_ROOT\\orbgtestfile\\shell\\open",
                             L"HKEY_CLASSES_ROOT\\orbgtestfile\\shell\\open\\command",
                             L"HKEY_CLASSES_ROOT\\txtfile\\shell"}) {
    EXPECT_GE(log->RegistryKeys()->IndexOf(key), 0) << static_cast<const void*>(key);
  }
  // Nothing follows the last backslash, which stands for the key's unnamed default value.
  const int replaced = log->RegistryValues()->IndexOf(L"HKEY_CLASSES_ROOT\\orbgtestfile\\");
  ASSERT_GE(replaced, 0);
  EXPECT_EQ(log->RegistryValues()->Information(replaced)->Action, vuaRestore);
  EXPECT_EQ(log->RegistryValues()->Information(replaced)->Value, L"Old description");
  EXPECT_EQ(log->RegistryValues()->Information(replaced)->ValueType, vuvString);

  TMessageBoxRecorder boxes(IDCANCEL);
  EXPECT_TRUE(log->Uninstall());
  EXPECT_EQ(DumpRegistry(HKEY_CLASSES_ROOT, L""), before);
}

// Nothing is installed here, so neither the package nor the folder has to exist. The log name is
// made from TargetFolder and is empty once vioUninstaller is excluded. The options that remain
// show that a desktop shortcut isn't among the defaults.
TEST(Installer, NamesTheUninstallLogOfItsKindOfInstallation) {
  TObjectPtr<TVelmarInstaller> installer(TVelmarInstaller::Create(L"C:\\setup.exe", 0));
  installer->TargetFolder = L"C:\\orb\\g\\x\\";
  EXPECT_EQ(installer->UninstallLogName(), L"C:\\orb\\g\\x\\Installation.xml");
  installer->Options.Exclude(vioUninstaller);
  EXPECT_EQ(installer->UninstallLogName(), L"");
  EXPECT_EQ(installer->Options, (TVelmarInstallOptions{vioStartMenu, vioFileTypes}));
  EXPECT_EQ(installer->StartMenuFolder, kCommonProgramsFolder);
}

}  // namespace
