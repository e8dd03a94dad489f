#include "orbisk/library/graphic_file_dialogs.h"

#include "vcl/float_format.h"
#include "vcl/text_utils.h"

std::wstring GraphicSizeLine(const std::wstring& caption, int width, int height, const TFormatSettings& settings) {
  std::wstring line = WideReplaceText(caption, L"<width>", std::to_wstring(width));
  line = WideReplaceText(line, L"<height>", std::to_wstring(height));
  double megapixels = static_cast<double>(width) * static_cast<double>(height) * 0.000001;
  return WideReplaceText(line, L"<megapixels>", FloatToStrF(megapixels, ffFixed, 15, 2, settings));
}
