// CWizard: the three-page setup wizard (introduction, network type,
// conclusion). It decides nothing yet: its pages only steer the wizard's
// buttons. The General page's hidden button is its only entry.
#pragma once

#include <windows.h>

#include "window/resource.h"
#include "wtl/property_sheet.h"

namespace Oxlet {

class CWizardPage_Intro : public wtl::CWizard97ExteriorPageImpl<CWizardPage_Intro> {
 public:
  enum { IDD = IDD_WIZARD_INTRO };
  BEGIN_MSG_MAP(CWizardPage_Intro)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    CHAIN_MSG_MAP(wtl::CWizard97ExteriorPageImpl<CWizardPage_Intro>)
  END_MSG_MAP()
  int OnSetActive();

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) { return FALSE; }
};

class CWizardPage_Step2 : public wtl::CWizard97ExteriorPageImpl<CWizardPage_Step2> {
 public:
  enum { IDD = IDD_WIZARD_STEP2 };
  BEGIN_MSG_MAP(CWizardPage_Step2)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_HANDLER(IDC_WIZARD_INTERNET, BN_CLICKED, OnNetworkType)
    COMMAND_HANDLER(IDC_WIZARD_INTRANET, BN_CLICKED, OnNetworkType)
    CHAIN_MSG_MAP(wtl::CWizard97ExteriorPageImpl<CWizardPage_Step2>)
  END_MSG_MAP()
  int OnSetActive();

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) { return FALSE; }
  LRESULT OnNetworkType(WORD, WORD, HWND, BOOL&);
  // Back, and Next once a network type is chosen.
  void SetButtons();
};

class CWizardPage_Outro : public wtl::CWizard97ExteriorPageImpl<CWizardPage_Outro> {
 public:
  enum { IDD = IDD_WIZARD_OUTRO };
  BEGIN_MSG_MAP(CWizardPage_Outro)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    CHAIN_MSG_MAP(wtl::CWizard97ExteriorPageImpl<CWizardPage_Outro>)
  END_MSG_MAP()
  int OnSetActive();

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) { return FALSE; }
};

class CWizard : public wtl::CWizard97SheetImpl<CWizard> {
 public:
  CWizard();

  CWizardPage_Intro intro;
  CWizardPage_Step2 step2;
  CWizardPage_Outro outro;
};

}  // namespace Oxlet
