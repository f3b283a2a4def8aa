#pragma once
// A file edit: a file's path, typed or chosen with the platform's file-open dialog.
#include <QString>

#include "gui/BrowseEdit.h"

namespace vc::gui {

// The file-dialog filter texts: descriptions and patterns alternate, separated by vertical bars.
inline constexpr const char* kPngFilter = "PNG files (*.png)|*.png";
inline constexpr const char* kFontFilter = "Font File(*.ttf)|*.ttf";
inline constexpr const char* kSubtitleFilter =
    "SSA Files(*.ssa)|*.ssa|ASS Files(*.ass)|*.ass|SRT Files(*.srt)|*.srt|Other Subtitle Files(*.txt)|*.txt";

// The same filter as the file dialog's name filters, one "Description (patterns)" an entry,
// entries separated by ";;". A description that already names its patterns in parentheses is
// kept as it is.
QString NameFilters(const QString& filter);

class TFileEdit final : public TBrowseEdit {
 public:
  // filter: a filter text as above.
  explicit TFileEdit(const char* filter, QWidget* parent = nullptr);
  QString FileName() const;
  void SetFileName(const QString& fileName);
  // Whether the path names an existing file (not a folder).
  bool FileExists() const;

 private:
  void browse() override;

  QString FFilter;  // as the file dialog takes it
};

}  // namespace vc::gui
