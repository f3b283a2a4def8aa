#pragma once
// File dialog filters are stored in the "description|patterns|description|patterns" form, with
// the patterns separated by ';'. Qt's dialogs read "description (patterns separated by blanks)"
// entries joined by ";;".
#include <QString>
#include <string>

namespace vc::gui {

// The Qt filter of a stored filter text: each description keeps its words, and a parenthesised
// pattern list in it is replaced by the entry's own patterns, so "Audio Files (*.wav;*.mp3)|
// *.wav;*.mp3" becomes "Audio Files (*.wav *.mp3)". A description without patterns gets them
// appended in parentheses.
QString QtFileFilter(const std::string& filter);

}  // namespace vc::gui
