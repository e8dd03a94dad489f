/*
 * Fills in this program's product data for the library's installation and keeps the one
 * installation object of the process. The object is made on first use. SetApplicationInstallation
 * only swaps the pointer and frees nothing, while FreeApplicationInstallation frees whichever
 * object is in place at that time.
 */
#include "orbisk/app/application_installations.h"

#include <windows.h>

#include "orbisk/library/file_version_info.h"
#include "orbisk/library/uninstallers.h"

namespace {

TApplicationInstallation* installation = nullptr;

}  // namespace

void TApplicationInstallation::InitializeProduct() {
  // Runs first so that the values assigned below have the last word.
  inherited::InitializeProduct();
  LicenseType = vltFree;
  CompanyName = L"Velmar";
  DefaultFolder = L"Velmar\\Orbisk";
  PortableDefaultFolder = L"\\";
  try {
    Logo()->LoadFromResourceName(GetModuleHandleW(nullptr), L"LOGOBITMAP");
  } catch (const EResNotFound&) {
    // A program file without the picture shows its wizards without a logo.
  }
  productTitle_ = ProgramVersionInfo().GetValue(vvProductName);
  if (Mode() == vimPortable) productTitle_ += L" portable";
}

void TApplicationInstallation::AddUninstallInformation(TVelmarUninstaller* uninstaller) {
  inherited::AddUninstallInformation(uninstaller);
  uninstaller->RegistryValues()->Add(L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\VelmarOrbisk",
                                     vuaRemove, vulOptional, 0);
}

TApplicationInstallation* ApplicationInstallation() {
  if (!installation) installation = TApplicationInstallation::Create(nullptr);
  return installation;
}

// The pointer is null afterwards, so a later call of ApplicationInstallation would build a new
// object.
void FreeApplicationInstallation() { FreeAndNil(installation); }

TApplicationInstallation* SetApplicationInstallation(TApplicationInstallation* replacement) {
  TApplicationInstallation* previous = installation;
  installation = replacement;
  return previous;
}
