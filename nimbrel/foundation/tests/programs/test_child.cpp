// The child program of the process and CGI tests (nimbrel_test_child.exe):
//   silent MS    writes nothing and ends after MS milliseconds
//   write TEXT   writes TEXT and ends at once
//   closein      closes its input, then ends after 5 seconds
//   copy         copies its input to its output until the input ends
// Without an argument it is the CGI tests' interpreter: it answers a text
// page that lists its environment, one "ENV name=value" line per entry in
// block order, and then "BODY " and the CONTENT_LENGTH bytes of its input.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void WriteOut(const std::string& text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  size_t at = 0;
  while (at < text.size() && WriteFile(out, text.data() + at, static_cast<DWORD>(text.size() - at), &written, nullptr)) {
    at += written;
  }
}

std::string Narrow(const wchar_t* text) {
  std::string narrow;
  for (const wchar_t* p = text; *p != L'\0'; ++p) narrow += static_cast<char>(*p);
  return narrow;
}

int Interpret() {
  std::string page = "Content-Type: text/plain\r\n\r\n";
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
    char narrow[4096];
    const int length = WideCharToMultiByte(CP_ACP, 0, entry, -1, narrow, sizeof narrow, nullptr, nullptr);
    page += std::string("ENV ") + (length > 0 ? narrow : "?") + "\n";
  }
  FreeEnvironmentStringsW(block);
  char length[32] = "0";
  GetEnvironmentVariableA("CONTENT_LENGTH", length, sizeof length);
  long remaining = atol(length);
  std::string body;
  char buffer[256];
  DWORD read = 0;
  while (remaining > 0 && ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer,
                                   static_cast<DWORD>(remaining < 256 ? remaining : 256), &read, nullptr) && read > 0) {
    body.append(buffer, read);
    remaining -= static_cast<long>(read);
  }
  WriteOut(page + "BODY " + body);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Interpret();
  const std::wstring mode = argv[1];
  if (mode == L"silent") {
    Sleep(argc > 2 ? static_cast<DWORD>(_wtoi(argv[2])) : 500);
  } else if (mode == L"write" && argc > 2) {
    WriteOut(Narrow(argv[2]));
  } else if (mode == L"closein") {
    CloseHandle(GetStdHandle(STD_INPUT_HANDLE));
    Sleep(5000);
  } else if (mode == L"copy") {
    char buffer[512];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0) {
      WriteOut(std::string(buffer, read));
    }
  }
  return 0;
}
