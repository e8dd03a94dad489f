/*
 * Copies colour slots 0 to 4 between the settings root and the shared block, one method per
 * direction, and does nothing while no root exists.
 */
#include "orbisk/app/color_service.h"

#include "orbisk/app/application_settings.h"

void TColorDefinitionService::LoadColors() {
  if (!Settings) return;
  TVelmarColorDefinitionBlock* block = GetSharedBlock();
  for (int i = 0; i < kColorSettingsSlotCount; ++i) block->Colors[i] = Settings->Colors->GetColorSlot(i);
}

void TColorDefinitionService::SaveColors() {
  if (!Settings) return;
  TVelmarColorDefinitionBlock* block = GetSharedBlock();
  for (int i = 0; i < kColorSettingsSlotCount; ++i) Settings->Colors->SetColorSlot(i, block->Colors[i]);
}
