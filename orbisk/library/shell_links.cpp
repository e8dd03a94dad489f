/*
 * Writes and reads shell links through two COM interfaces of one object: IShellLinkW holds the
 * fields and IPersistFile moves them to or from disk. Creating sets the fields before saving,
 * while reading loads, optionally resolves and then queries. COM failures raise EOSError when
 * creating and give false when loading or resolving.
 */
#include "orbisk/library/shell_links.h"

#include <windows.h>
#include <shlobj.h>

#include "vcl/com_objects.h"
#include "vcl/exceptions.h"
#include "vcl/file_utils.h"

namespace {

// Releases a COM interface at the end of its scope.
template <class T>
class TComPtr {
 public:
  TComPtr() = default;
  ~TComPtr() {
    if (p_) p_->Release();
  }
  // A copy would release the same reference twice.
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  // Meant for an empty holder: a pointer already held would be overwritten without its Release.
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

void Check(HRESULT result) {
  if (FAILED(result)) throw EOSError(SysErrorMessage(static_cast<DWORD>(result)));
}

bool MakeShellLink(TComPtr<IShellLinkW>& link) {
  // CoCreateInstance fails on a thread where COM is not initialized.
  InitializeComOnThisThread();
  return SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(link.Out())));
}

// Room for the longest text a link holds: arguments and descriptions may
// be longer than a path (up to the size of a tool tip).
constexpr int kLinkTextCapacity = 1024;

template <class Query>
std::wstring AskLink(Query query) {
  // Zero-filled and one character longer than the query is told, so the text stays terminated.
  wchar_t buffer[kLinkTextCapacity + 1] = {};
  return SUCCEEDED(query(buffer, kLinkTextCapacity)) ? std::wstring(buffer) : std::wstring();
}

}  // namespace

void CreateShellLink(const std::wstring& linkFile, const std::wstring& target, const std::wstring& arguments,
                     bool createFolder, int iconIndex, const std::wstring& description) {
  TComPtr<IShellLinkW> link;
  // MakeShellLink reports just success or failure, so the exception carries the text of this fixed
  // code.
  if (!MakeShellLink(link)) Check(E_NOINTERFACE);
  Check(link->SetPath(target.c_str()));
  Check(link->SetArguments(arguments.c_str()));
  // For C:\App\run.exe the working folder becomes C:\App.
  Check(link->SetWorkingDirectory(ExcludeTrailingPathDelimiter(ExtractFilePath(target)).c_str()));
  if (!description.empty()) Check(link->SetDescription(description.c_str()));
  if (iconIndex >= 0) Check(link->SetIconLocation(target.c_str(), iconIndex));
  // Has to come before Save, which does not create folders.
  if (createFolder) ForceDirectories(ExtractFilePath(linkFile));
  TComPtr<IPersistFile> file;
  Check(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out())));
  Check(file->Save(linkFile.c_str(), TRUE));
}

bool ReadShellLink(const std::wstring& linkFile, TVelmarShellLink& link, bool resolve) {
  // Cleared first, so a false result leaves no fields from an earlier link.
  link = TVelmarShellLink{};
  TComPtr<IShellLinkW> shellLink;
  if (!MakeShellLink(shellLink)) return false;
  TComPtr<IPersistFile> file;
  if (FAILED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()))) ||
      FAILED(file->Load(linkFile.c_str(), STGM_READ)))
    return false;
  // Runs before the queries, so that Path is the place where the target was found.
  if (resolve && FAILED(shellLink->Resolve(nullptr, SLR_UPDATE))) return false;
  link.Path = AskLink([&](wchar_t* b, int n) { return shellLink->GetPath(b, n, nullptr, 0); });
  link.Arguments = AskLink([&](wchar_t* b, int n) { return shellLink->GetArguments(b, n); });
  link.Description = AskLink([&](wchar_t* b, int n) { return shellLink->GetDescription(b, n); });
  link.WorkingFolder = AskLink([&](wchar_t* b, int n) { return shellLink->GetWorkingDirectory(b, n); });
  return true;
}
