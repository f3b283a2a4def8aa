#pragma once
// The "Modern" category: profiles for today's encoders and containers, built beside the first
// system's catalogue (BuildCatalogue), which stays as it was.
#include "profiles/AVProfileList.h"

namespace vc::profiles {

inline constexpr const char* kModernCategory = "Modern";

// Appends the category after the list's categories and its profiles after the list's profiles.
void AddModernProfiles(TAVProfileList& list);

// The program's built-in profiles: the first system's catalogue, then the Modern category.
void BuildBuiltInProfiles(TAVProfileList& list);

}  // namespace vc::profiles
