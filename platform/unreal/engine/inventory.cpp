/*
 * Supplies the class registrations for AInventory and its child AWeapon.
 */
#include "unreal/engine/inventory.h"

IMPLEMENT_CLASS(AInventory, nullptr)
IMPLEMENT_CLASS(AWeapon, nullptr)
