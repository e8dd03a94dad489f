// A small console program around a settings file: it loads the file (or
// starts with the defaults), saves it as a program does at exit and prints
// where the file is. Message boxes go through the message-box seam, so the
// environment (VCL_MESSAGEBOX_ANSWER, VCL_MESSAGEBOX_LOG) can answer them.
//   orbisk_settings_demo [FILE]     (default C:\t\s.xml)
#include <cstdio>
#include <string>

#include "orbisk/library/typical_settings.h"
#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

namespace {

class TDemoSettings : public TVelmarTypicalApplicationSettings {
  VCL_CLASS(TDemoSettings, TVelmarTypicalApplicationSettings)
 public:
  using inherited::inherited;
  std::string Note = "a<b\x80";
  TStringList* Lines = nullptr;

  static void DeclareProperties(TPropertyBuilder<TDemoSettings>& p) {
    p.Property("Note", &TDemoSettings::Note);
    p.Property("Lines", &TDemoSettings::Lines);
  }

 protected:
  void ChildrenCreated() override {
    inherited::ChildrenCreated();
    Lines->Add("x");
  }
};

std::string HexBytes(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (!out.empty()) out += ' ';
    out += IntToHex(static_cast<uint8_t>(c), 2);
  }
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring path = argc > 1 ? argv[1] : L"C:\\t\\s.xml";
  try {
    TObjectPtr<TDemoSettings> settings(TDemoSettings::Create(nullptr));
    settings->LoadFromFile(path, "start");
    std::printf("Earlier starts: %d\n", settings->Execution->GetCount());
    std::printf("Note bytes: %s\n", HexBytes(settings->Note).c_str());
    settings->SaveToFile(path, "start");
    std::printf("Settings file: %s\n", WideToUtf8(ExpandFileName(path)).c_str());
    if (settings->LoadRefused) std::printf("The damaged file was left as it is.\n");
    if (settings->ReadOnly) std::printf("The file is read-only and was not written.\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
