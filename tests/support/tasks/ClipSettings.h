#pragma once
// Conversion settings for the tests that file, run and show tasks.
#include <memory>
#include <string>

#include "tasks/ConversionSettings.h"

namespace vc::test {

// Settings that convert source to target (AVI, MPEG-4 part 2 and MP2), filed under categoryId.
std::unique_ptr<tasks::TConversionSettings> ClipSettings(const std::string& source, const std::string& target,
                                                         int categoryId);

}  // namespace vc::test
