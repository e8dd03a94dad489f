// Property sheets and their pages over the system's property sheet, with
// the Wizard 97 kinds of both. A page is a dialog class on its template
// (enum IDD) with a message map that chains to its page base; a sheet class
// holds its pages as members, adds them in its constructor and runs them
// modally.
//
//   class CIntro : public wtl::CWizard97ExteriorPageImpl<CIntro> {
//    public:
//     enum { IDD = 243 };
//     BEGIN_MSG_MAP(CIntro)
//       CHAIN_MSG_MAP(wtl::CWizard97ExteriorPageImpl<CIntro>)
//     END_MSG_MAP()
//     int OnSetActive() {              // PSN_SETACTIVE; 0 accepts
//       SetWizardButtons(PSWIZB_NEXT);
//       return 0;
//     }
//   };
//   class CWizard : public wtl::CWizard97SheetImpl<CWizard> {
//    public:
//     CWizard() : CWizard97SheetImpl(L"", L"", L"") { AddPage(intro_); }
//     CIntro intro_;
//   };
//   CWizard().DoModal(::GetActiveWindow());
//
// The pages' windows exist from their first showing until the sheet ends.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "wtl/dialog.h"

namespace wtl {

class CPropertyPageCore : public CDialogImplCore {
 public:
  ~CPropertyPageCore() override = default;
  // The page's description, as the sheet takes it.
  PROPSHEETPAGEW* GetPropSheetPage() { return &m_psp; }
  // The sheet the page lies on (its parent window).
  HWND GetPropertySheet() const;
  // Sets the sheet's wizard buttons (PSWIZB_ flags); the sheet takes the
  // request from its queue.
  void SetWizardButtons(DWORD flags);

 protected:
  CPropertyPageCore(CWindow& window, UINT templateId, DWORD flags);

  PROPSHEETPAGEW m_psp{};

 private:
  static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

  CWindow& page_;
};

template <class T, class TBase = CWindow>
class CPropertyPageImpl : public TBase, public CPropertyPageCore {
 public:
  explicit CPropertyPageImpl(DWORD flags = 0) : CPropertyPageCore(static_cast<CWindow&>(*this), T::IDD, flags) {}
  CPropertyPageImpl(const CPropertyPageImpl&) = delete;
  CPropertyPageImpl& operator=(const CPropertyPageImpl&) = delete;

  // The page-activation notification; T declares its own to act on it.
  // 0 lets the page show.
  int OnSetActive() { return 0; }

  BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result, DWORD mapId = 0) override {
    if (mapId != 0 || message != WM_NOTIFY) return FALSE;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code != static_cast<UINT>(PSN_SETACTIVE)) return FALSE;
    result = static_cast<T*>(this)->OnSetActive();
    return TRUE;
  }
};

// A Wizard 97 page without the header area (the first and last pages).
template <class T, class TBase = CWindow>
class CWizard97ExteriorPageImpl : public CPropertyPageImpl<T, TBase> {
 public:
  CWizard97ExteriorPageImpl() : CPropertyPageImpl<T, TBase>(PSP_HIDEHEADER) {}
};

class CPropertySheetCore {
 public:
  virtual ~CPropertySheetCore();
  CPropertySheetCore(const CPropertySheetCore&) = delete;
  CPropertySheetCore& operator=(const CPropertySheetCore&) = delete;

  // The page object must outlive the sheet's run.
  void AddPage(CPropertyPageCore& page);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  // Runs the sheet over the owner until it ends; the system's answer (for
  // a wizard: ID_PSRESTARTWINDOWS and friends, or 0 after Cancel, 1 after
  // Finish). Runs once.
  INT_PTR DoModal(HWND owner = ::GetActiveWindow());

 protected:
  CPropertySheetCore(const wchar_t* caption, UINT startPage);

  PROPSHEETHEADERW m_psh{};

 private:
  std::wstring caption_;
  std::vector<HPROPSHEETPAGE> pages_;
};

template <class T>
class CPropertySheetImpl : public CPropertySheetCore {
 public:
  explicit CPropertySheetImpl(const wchar_t* caption = L"", UINT startPage = 0)
      : CPropertySheetCore(caption, startPage) {}
};

// A Wizard 97 sheet with the large picture of its exterior pages and the
// header picture of its interior ones, both named by their resources;
// without context help.
class CWizard97SheetCore : public CPropertySheetCore {
 protected:
  CWizard97SheetCore(const wchar_t* caption, const wchar_t* headerBitmap, const wchar_t* watermarkBitmap,
                     UINT startPage);

 private:
  std::wstring header_;
  std::wstring watermark_;
};

template <class T>
class CWizard97SheetImpl : public CWizard97SheetCore {
 public:
  CWizard97SheetImpl(const wchar_t* caption, const wchar_t* headerBitmap, const wchar_t* watermarkBitmap,
                     UINT startPage = 0)
      : CWizard97SheetCore(caption, headerBitmap, watermarkBitmap, startPage) {}
};

}  // namespace wtl
