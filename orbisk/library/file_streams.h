// The file stream of the settings files: its create mode reuses an existing
// file (opened exclusively and cut to length 0, so its attributes and
// identity stay), and it writes lines ending in CR LF.
#pragma once

#include <string>

#include "vcl/streams.h"

class TVelmarFileStream : public TFileStream {
  VCL_CLASS(TVelmarFileStream, TFileStream)
 public:
  // fmCreate as above; other modes open as TFileStream does.
  TVelmarFileStream(const std::wstring& fileName, uint16_t mode);
  void WriteLine(const std::string& text);
};
