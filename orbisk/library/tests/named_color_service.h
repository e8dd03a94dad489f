// A colour service under a name of the test's choosing, with no store of
// its own: the block starts from the library's seed colours.
#pragma once

#include <string>
#include <utility>

#include "orbisk/library/color_definition_service.h"

class TNamedColorService : public TVelmarColorDefinitionService {
  VCL_CLASS(TNamedColorService, TVelmarColorDefinitionService)
 public:
  explicit TNamedColorService(std::wstring name) : name_(std::move(name)) {}
  std::wstring GetServiceName() const override { return name_; }

 protected:
  void LoadColors() override {}
  void SaveColors() override {}

 private:
  std::wstring name_;
};
