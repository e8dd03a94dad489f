// Pictures from files: BMP, PNG, JPEG, GIF and icon files, decoded by the
// system's imaging component into a 32-bit bitmap.
#pragma once

#include <string>

#include "vcl/bitmap.h"
#include "vcl/exceptions.h"

VCL_EXCEPTION(EInvalidGraphic, Exception);

// The first frame of the file, its transparent parts on white. Raises
// EInvalidGraphic "Cannot load the picture FILE" when the file cannot be
// read or decoded; the bitmap stays as it was then.
void LoadPictureFromFile(const std::wstring& fileName, TBitmap* bitmap);
