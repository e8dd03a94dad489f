/*
 * Supplies base defaults: Init reports success and Flush does nothing.
 */
#include "unreal/engine/render_device.h"

IMPLEMENT_CLASS(URenderDevice, nullptr)

UBOOL GIsPixomatic = 0;

UBOOL URenderDevice::Init() { return 1; }
void URenderDevice::Flush(UViewport*) {}
