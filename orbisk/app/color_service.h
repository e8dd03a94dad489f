// The program's colour service: the library's shared colour slots under
// the program's own name, with slots 0 to 4 kept in the settings file
// (the Colors section of the global settings root) instead of the
// registry. Slots 5 to 31 are shared but not stored.
#pragma once

#include <string>

#include "orbisk/library/color_definition_service.h"

class TColorDefinitionService : public TVelmarColorDefinitionService {
  VCL_CLASS(TColorDefinitionService, TVelmarColorDefinitionService)
 public:
  std::wstring GetServiceName() const override { return L"OrbiskColorDefinitionService"; }

 protected:
  // A new shared block takes slots 0 to 4 from the loaded settings.
  void LoadColors() override;
  // Every colour set here goes back into the settings' slots 0 to 4.
  void SaveColors() override;
};
