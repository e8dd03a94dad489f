/*
 * Supplies the class registration that goes with AHUD's declaration.
 */
#include "unreal/engine/hud.h"

IMPLEMENT_CLASS(AHUD, nullptr)
