/*
 * Opens the source, keeps the titles ScanTitle returns, then starts each kept title at chapter 1
 * to read its angle count.
 */
#include "media/DvdTitleScan.h"

#include "base/Errors.h"

namespace vc::media {

std::vector<TDvdTitle> ScanDvdTitles(const std::string& path) {
  std::unique_ptr<TDvdNav> dvd = TDvdNav::Open(path);
  if (!dvd) throw base::EVelocastError("Can not open DVD");
  std::vector<TDvdTitle> titles;
  const int32_t count = dvd->TitleCount();
  for (int32_t i = 1; i <= count; ++i)
    if (std::optional<TDvdTitle> title = dvd->ScanTitle(i)) titles.push_back(std::move(*title));
  for (TDvdTitle& title : titles) {
    // A title that cannot start keeps the AngleCount ScanTitle gave it; Stop runs either way.
    if (dvd->Start(title, 1)) title.AngleCount = dvd->AngleCount();
    dvd->Stop();
  }
  return titles;
}

}  // namespace vc::media
