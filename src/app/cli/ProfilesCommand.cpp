#include <cstdio>

#include "app/cli/CliCommands.h"
#include "app/cli/CliOptions.h"
#include "profiles/AVProfileList.h"
#include "profiles/AVModernProfile.h"
#include "profiles/ModernCatalogue.h"
#include "profiles/ProfileFile.h"

namespace vc::cli {

void LoadProfileList(profiles::TAVProfileList& list) {
  profiles::BuildBuiltInProfiles(list);
  profiles::LoadProfiles(list);
}

int cmdProfiles(const TArgs& args) {
  bool all = false;
  TCommandLine line;
  line.Usage = "Usage: velocast-cli profiles [--all]\n";
  line.Options = {{{"--all"}, nullptr, "every profile with its class, extension and category", FillSwitch(all)}};
  if (const auto status = ReadCommandLine(args, line)) return *status;
  profiles::TAVProfileList list;
  LoadProfileList(list);
  if (all) {
    // Every profile, listed or not, with what identifies it.
    for (int i = 0; i < list.Count(); ++i) {
      const auto& p = list.Items(i);
      std::printf("%s\t%s\t%s\t%s\n", p.Description.c_str(), p.ClassName().c_str(), p.Extension().c_str(),
                  p.Category.c_str());
    }
    return 0;
  }
  // As the wizard offers them: each category, then its profiles in list order.
  for (int c = 0; c < list.Categories.Count(); ++c) {
    std::printf("%s\n", list.Categories[c].c_str());
    for (const auto* p : list.ProfilesOfCategory(list.Categories[c])) {
      // The Modern profiles say what they make; the others' names always have.
      if (const auto* modern = dynamic_cast<const profiles::TAVModernProfile*>(p))
        std::printf("  %s\t%s\n", p->Description.c_str(), modern->Facts().c_str());
      else
        std::printf("  %s\n", p->Description.c_str());
    }
  }
  return 0;
}

}  // namespace vc::cli
