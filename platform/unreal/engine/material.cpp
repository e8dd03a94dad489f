/*
 * Supplies the class registrations for UMaterial, UTexture and UFont.
 */
#include "unreal/engine/material.h"

IMPLEMENT_CLASS(UMaterial, nullptr)
IMPLEMENT_CLASS(UTexture, nullptr)
IMPLEMENT_CLASS(UFont, nullptr)
