/*
 * Describes pages and sheets to the system's property sheet and leads each page's messages back to
 * its object. A page stores its own address in its description, AddPage turns the description into
 * a handle, and DoModal gives the collected handles to PropertySheetW. Pages must therefore be
 * added before the run.
 */
#include "wtl/property_sheet.h"

namespace wtl {

CPropertyPageCore::CPropertyPageCore(CWindow& window, UINT templateId, DWORD flags)
    : CDialogImplCore(window), page_(window) {
  m_psp.dwSize = sizeof(m_psp);
  // The help flag is dropped even when the caller passes it.
  m_psp.dwFlags = flags & ~static_cast<DWORD>(PSP_HASHELP);
  m_psp.hInstance = GetResourceInstance();
  m_psp.pszTemplate = MAKEINTRESOURCEW(templateId);
  m_psp.pfnDlgProc = &PageProc;
  m_psp.lParam = reinterpret_cast<LPARAM>(this);
}

HWND CPropertyPageCore::GetPropertySheet() const { return ::GetParent(page_.m_hWnd); }

void CPropertyPageCore::SetWizardButtons(DWORD flags) {
  ::PostMessageW(GetPropertySheet(), PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
}

INT_PTR CALLBACK CPropertyPageCore::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  CDialogImplCore* self = BoundTo(window);
  if (self == nullptr && message == WM_INITDIALOG && lParam != 0) {
    // The sheet hands the page its copy of the description.
    auto* page = reinterpret_cast<CPropertyPageCore*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
    // From here on BoundTo finds the page by its window, so the description is needed only once.
    page->BindWindow(window);
    self = page;
  }
  // Messages that come before WM_INITDIALOG have no object yet; FALSE leaves them to the dialog
  // manager.
  if (self == nullptr) return FALSE;
  return Route(self, window, message, wParam, lParam);
}

CPropertySheetCore::CPropertySheetCore(const wchar_t* caption, UINT startPage)
    : caption_(caption != nullptr ? caption : L"") {
  m_psh.dwSize = sizeof(m_psh);
  m_psh.dwFlags = PSH_NOAPPLYNOW;
  m_psh.hInstance = GetResourceInstance();
  m_psh.pszCaption = caption_.c_str();
  m_psh.nStartPage = startPage;
}

CPropertySheetCore::~CPropertySheetCore() {
  // Pages that no run took over.
  for (HPROPSHEETPAGE page : pages_) ::DestroyPropertySheetPage(page);
}

void CPropertySheetCore::AddPage(CPropertyPageCore& page) {
  HPROPSHEETPAGE handle = ::CreatePropertySheetPageW(page.GetPropSheetPage());
  if (handle != nullptr) pages_.push_back(handle);
}

INT_PTR CPropertySheetCore::DoModal(HWND owner) {
  // Also the answer to a second run, because the first one empties the list.
  if (pages_.empty()) return -1;
  m_psh.hwndParent = owner;
  m_psh.nPages = static_cast<UINT>(pages_.size());
  m_psh.phpage = pages_.data();
  const INT_PTR result = ::PropertySheetW(&m_psh);
  // The run destroyed the pages.
  pages_.clear();
  return result;
}

CWizard97SheetCore::CWizard97SheetCore(const wchar_t* caption, const wchar_t* headerBitmap,
                                       const wchar_t* watermarkBitmap, UINT startPage)
    : CPropertySheetCore(caption, startPage),
      header_(headerBitmap != nullptr ? headerBitmap : L""),
      watermark_(watermarkBitmap != nullptr ? watermarkBitmap : L"") {
  m_psh.dwFlags |= PSH_WIZARD97 | PSH_WATERMARK | PSH_HEADER;
  m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP | PSH_WIZARDCONTEXTHELP | PSH_NOAPPLYNOW);
  // The sheet keeps only pointers, so the names live in members that last as long as it does.
  m_psh.pszbmWatermark = watermark_.c_str();
  m_psh.pszbmHeader = header_.c_str();
}

}  // namespace wtl
