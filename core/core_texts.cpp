// The built-in English texts of the Core package's errors; a localisation
// file may replace them.
#include "unreal/core.h"

namespace {

// The constructor does the work: the one object below is built during static initialisation, so
// the texts are registered without a call from other code. Each row pairs a key with its text; the
// %s places must match the arguments passed along with it, such as the file name for OpenFailed.
struct FCoreTexts {
  FCoreTexts() {
    const TCHAR* const Errors[][2] = {
        {TEXT("BadMod"), TEXT("The mod '%s' cannot be started: it needs a folder of that name beside System with an OfficialMod.ini or VDMOD.ini")},
        {TEXT("OpenFailed"), TEXT("Error opening file '%s'")},
        {TEXT("BinaryFormat"), TEXT("The file '%s' contains unrecognizable data")},
        {TEXT("Aborted"), TEXT("Aborted")},
        {TEXT("OldVersion"), TEXT("The file '%s' was saved by an old version which is not compatible with this one")},
        {TEXT("FileNotFound"), TEXT("Can't find file '%s'")},
        {TEXT("PackageVersion"), TEXT("Package '%s' version mismatch")},
        {TEXT("SaveWarning"), TEXT("Error saving '%s': %s")},
    };
    for (const auto& Entry : Errors) appSetLocalized(TEXT("Core"), TEXT("Errors"), Entry[0], Entry[1]);
  }
};

const FCoreTexts CoreTexts;

}  // namespace
