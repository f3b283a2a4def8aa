/*
 * Gives the profile code the hard-subtitle filter's settings. Properties lists the four stored
 * fields, and Assign copies those plus Track. GetFilterString turns them into the filter text, and
 * the two dialog methods hand the object to the subtitle dialog in new or edit mode.
 */
#include "profiles/SubtitleFilter.h"

#include "base/Format.h"
#include "profiles/FilterDialogs.h"
#include "profiles/FilterPath.h"

namespace vc::profiles {

const base::TPropTable& TSubtitleFilter::Properties() const {
  using C = TSubtitleFilter;
  // Track is left out of the table, so it is neither stored nor read; only Assign carries it over.
  static const base::TPropTable table = base::TPropTableBuilder<C>()
                                            .Field("SubtitleFile", &C::SubtitleFile)
                                            .Field("FontFile", &C::FontFile)
                                            .Field("CodePage", &C::CodePage)
                                            .Field("FontColor", &C::FontColor)
                                            .Build();
  return table;
}

void TSubtitleFilter::Assign(const base::TPersistent& source) {
  const auto* s = dynamic_cast<const TSubtitleFilter*>(&source);
  if (!s) AssignError(source);
  SubtitleFile = s->SubtitleFile;
  FontFile = s->FontFile;
  CodePage = s->CodePage;
  FontColor = s->FontColor;
  Track = s->Track;
}

std::string TSubtitleFilter::GetFilterString() const {
  // %X prints the colour in hex without padding, then "00" is appended: 0xFF8000 gives
  // color$0xFF800000, and 0x80 gives color$0x8000.
  std::string text = base::Format("ass=filename$%s#font$%s#color$0x%X00", DoubledBackslashes(SubtitleFile).c_str(),
                                  DoubledBackslashes(FontFile).c_str(), ColorToRGB(FontColor));
  if (Track > 0) text += base::Format("#track$%d", Track);
  if (!CodePage.empty()) text += "#codepage$" + CodePage;
  return text;
}

bool TSubtitleFilter::ShowNewDialog() {
  return FilterDialogs().ShowSubtitleFilterDialog(*this, TFilterDialogMode::New);
}

bool TSubtitleFilter::ShowEditDialog() {
  return FilterDialogs().ShowSubtitleFilterDialog(*this, TFilterDialogMode::Edit);
}

}  // namespace vc::profiles
