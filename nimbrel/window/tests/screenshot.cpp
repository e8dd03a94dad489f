/*
 * Copies a window's pixels through GDI into a 32-bit bitmap, repacks them as RGB and writes them
 * as a PNG file. SaveScreenshot does the capture and the file, EncodePng builds the image in
 * memory with zlib, and ScreenshotFolder supplies the target folder, creating it when needed.
 */
#include "screenshot.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Oxlet::WindowTesting {

namespace {

// Highest byte first, as PNG wants its numbers: 800 (0x320) becomes 00 00 03 20.
void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The length counts the data alone, while the checksum covers the four letters of the kind and the
// data.
void PutChunk(std::string& out, const char* kind, const std::string& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(kind, 4) + data;
  out += body;
  PutBigEndian(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                 static_cast<uInt>(body.size()))));
}

// RGB rows, top first, as PNG.
std::string EncodePng(const std::vector<uint8_t>& rgb, int width, int height) {
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * width));
  for (int y = 0; y < height; ++y) {
    // Each row starts with a filter byte, 0 for unfiltered, so a row 2 pixels wide takes 7 bytes.
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(rgb.data()) + static_cast<size_t>(y) * 3 * width,
               static_cast<size_t>(3 * width));
  }
  // The worst-case size; compress2 replaces it with the real one, to which the buffer is then cut.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  header += std::string("\x08\x02\x00\x00\x00", 5);
  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  return png;
}

}  // namespace

std::wstring ScreenshotFolder() {
  const std::string binary = TEST_BINARY_DIR;  // an ASCII path
  std::wstring folder(binary.begin(), binary.end());
  for (wchar_t& c : folder) {
    if (c == L'/') c = L'\\';
  }
  folder += L"\\screenshots";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// Returns false for a window that is gone or has no area, and for a failed copy or write. An
// existing picture of the same name is replaced.
bool SaveScreenshot(HWND window, const std::wstring& name) {
  RECT rect{};
  if (!::GetWindowRect(window, &rect)) return false;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  // Another program paints in its own time.
  if (process != ::GetCurrentProcessId()) ::Sleep(500);
  HDC source = ::GetWindowDC(window);
  HDC memory = ::CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height puts the top row first, the order EncodePng expects.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  const bool copied = ::BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY) != FALSE;
  ::GdiFlush();
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  const auto* pixels = static_cast<const uint8_t*>(bits);
  for (size_t at = 0; at < static_cast<size_t>(width) * height; ++at) {
    // The bitmap stores blue, green, red and an unused byte, so the colours are swapped and the
    // fourth byte dropped.
    rgb[at * 3] = pixels[at * 4 + 2];
    rgb[at * 3 + 1] = pixels[at * 4 + 1];
    rgb[at * 3 + 2] = pixels[at * 4];
  }
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(window, source);
  // Checked after the GDI objects are released, so a failed copy leaks none of them.
  if (!copied) return false;
  const std::string png = EncodePng(rgb, width, height);
  const std::wstring path = ScreenshotFolder() + L"\\" + name + L".png";
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = ::WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr) &&
                  written == png.size();
  ::CloseHandle(file);
  return ok;
}

}  // namespace Oxlet::WindowTesting
