// The four filter dialogs as the filters' ShowNewDialog and ShowEditDialog run them: captions,
// fields and their first values, the rule that enables "Ok", and what goes into the filter.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "DesktopFixture.h"
#include "GuiTestSupport.h"
#include "gui/ColorBox.h"
#include "gui/FileEdit.h"
#include "gui/FormLogoFilter.h"
#include "gui/FormStdFilter.h"
#include "gui/FormSubtitleFilter.h"
#include "gui/FormTextFilter.h"
#include "gui/QtFilterDialogs.h"
#include "profiles/LogoFilter.h"
#include "profiles/OverlayTextFilter.h"
#include "profiles/SubtitleFilter.h"
#include "profiles/VideoStdFilter.h"

namespace vc::test {
namespace {

// TColor keeps red in the low byte and blue in the high byte, as the ColorBox tests show with
// 0x0000FF as "Red"; so 0x00FFFF is full red and green, yellow, and 0xFF0000 is blue.
constexpr profiles::TColor kYellow = 0x00FFFF;
constexpr profiles::TColor kBlue = 0xFF0000;

// The constructor writes three real files: a logo and a font that hold only a short text, and a
// subtitle file with one cue; the dialogs enable "Ok" by whether the chosen files exist.
class FilterDialogs : public ::testing::Test {
 protected:
  FilterDialogs() {
    WriteFile(Png, "png");
    WriteFile(Font, "ttf");
    WriteFile(Subtitles, "1\n00:00:01,000 --> 00:00:02,000\nHello\n");
  }

  // Answers the next filter dialog: act runs on it, then the button with that caption is
  // clicked when it is enabled (a disabled "Ok" is followed by "Cancel").
  template <class Form>
  void Answer(std::function<void(Form&)> act, const char* button = "Ok") {
    // act is moved into the handler and button points at a string literal, so both live until the
    // handler runs after Answer returns.
    OnNextModal([act = std::move(act), button](QWidget* dialog) {
      auto* form = dynamic_cast<Form*>(dialog);
      ASSERT_NE(form, nullptr);
      act(*form);
      QPushButton* chosen = nullptr;
      // The template keyword is needed because form's type depends on the template parameter Form.
      for (QPushButton* b : form->template findChildren<QPushButton*>())
        if (b->text() == QLatin1String(button)) chosen = b;
      ASSERT_NE(chosen, nullptr);
      // Clicking a disabled button does nothing and the modal dialog would stay open, so it is
      // rejected instead, and the filter's Show*Dialog returns false.
      if (chosen->isEnabled())
        chosen->click();
      else
        form->reject();
    });
  }

  TGuiEnvironment Env;
  // Dialogs is declared before DialogsInstalled, so it exists while installed and is uninstalled
  // before it is destroyed; filter.ShowNewDialog and ShowEditDialog reach it through the service.
  gui::TQtFilterDialogs Dialogs;
  base::TScopedService<profiles::IFilterDialogs> DialogsInstalled{profiles::FilterDialogsService(), Dialogs};
  TTempDir Files;
  // Files is declared before these paths, so it already exists when they are built from it.
  std::string Png = Files.File("logo.png");
  std::string Font = Files.File("font.ttf");
  std::string Subtitles = Files.File("words.srt");
};

TEST(FileEditFilters, BecomeTheFileDialogsNameFilters) {
  // The built-in filters come out exactly as these strings; a filter written as
  // "Description|*.a;*.b" becomes "Description (*.a *.b)" with the patterns split on ";".
  EXPECT_EQ(gui::NameFilters(gui::kPngFilter).toStdString(), "PNG files (*.png)");
  EXPECT_EQ(gui::NameFilters(gui::kFontFilter).toStdString(), "Font File(*.ttf)");
  EXPECT_EQ(gui::NameFilters(gui::kSubtitleFilter).toStdString(),
            "SSA Files(*.ssa);;ASS Files(*.ass);;SRT Files(*.srt);;Other Subtitle Files(*.txt)");
  EXPECT_EQ(gui::NameFilters("Pictures|*.png;*.jpg").toStdString(), "Pictures (*.png *.jpg)");
}

TEST_F(FilterDialogs, LogoDialogStartsEmptyAndNeedsAnExistingFile) {
  profiles::TLogoFilter filter;
  bool okAtFirst = true;
  bool okWithMissing = true;
  bool okWithFile = false;
  // The handler records whether "Ok" was enabled at each step; the outcomes are checked after the
  // dialog closes.
  Answer<gui::TFormLogoFilter>([&](gui::TFormLogoFilter& form) {
    EXPECT_EQ(form.windowTitle().toStdString(), "Logo Filter");
    EXPECT_EQ(form.seX->value(), 0);
    EXPECT_EQ(form.seY->value(), 0);
    EXPECT_EQ(form.edtFile->FileName().toStdString(), "");
    EXPECT_TRUE(form.btnOk->isDefault());
    // "Ok" starts disabled because the file field is empty.
    okAtFirst = form.btnOk->isEnabled();
    form.edtFile->SetFileName(QString::fromStdString(Files.File("missing.png")));
    okWithMissing = form.btnOk->isEnabled();
    // A folder that exists is not a file, so "Ok" stays disabled for it as for a missing file.
    form.edtFile->SetFileName(QString::fromStdString(Files.Path()));  // a folder is no file
    EXPECT_FALSE(form.btnOk->isEnabled());
    form.edtFile->SetFileName(QString::fromStdString(Png));
    okWithFile = form.btnOk->isEnabled();
    // The position fields take a negative X and a large Y, and both reach the filter unchanged.
    form.seX->setValue(-20);  // no bounds
    form.seY->setValue(1000000);
  });
  // ShowNewDialog returns true after "Ok" and copies the position and the logo file into the
  // filter.
  EXPECT_TRUE(filter.ShowNewDialog());
  EXPECT_FALSE(okAtFirst);
  EXPECT_FALSE(okWithMissing);
  EXPECT_TRUE(okWithFile);
  EXPECT_EQ(filter.X, -20);
  EXPECT_EQ(filter.Y, 1000000);
  EXPECT_EQ(filter.LogoFile, Png);
}

TEST_F(FilterDialogs, LogoDialogEditsTheFilterAndCancelLeavesItAlone) {
  profiles::TLogoFilter filter;
  filter.X = 12;
  filter.Y = 34;
  filter.LogoFile = Png;
  // The form opens with the filter's values and with "Ok" enabled, since the logo file exists; the
  // X changed before "Cancel" is dropped.
  Answer<gui::TFormLogoFilter>([](gui::TFormLogoFilter& form) {
    EXPECT_EQ(form.seX->value(), 12);
    EXPECT_EQ(form.seY->value(), 34);
    EXPECT_TRUE(form.btnOk->isEnabled());
    form.seX->setValue(99);
  }, "Cancel");
  EXPECT_FALSE(filter.ShowEditDialog());
  EXPECT_EQ(filter.X, 12);
  // A second run with "Ok" stores the new X and keeps Y at 34.
  Answer<gui::TFormLogoFilter>([](gui::TFormLogoFilter& form) { form.seX->setValue(99); });
  EXPECT_TRUE(filter.ShowEditDialog());
  EXPECT_EQ(filter.X, 99);
  EXPECT_EQ(filter.Y, 34);
}

TEST_F(FilterDialogs, OkFollowsAFileThatAppearsWhileTheDialogIsOpen) {
  const std::string later = Files.File("later.png");
  profiles::TLogoFilter filter;
  bool before = true;
  bool after = false;
  Answer<gui::TFormLogoFilter>([&](gui::TFormLogoFilter& form) {
    // The file does not exist yet, so "Ok" is disabled when the name is set.
    form.edtFile->SetFileName(QString::fromStdString(later));
    before = form.btnOk->isEnabled();
    WriteFile(later, "png");
    // The dialog picks up the new file only while events are processed, so the test pumps until
    // "Ok" turns on rather than checking at once.
    PumpUntil([&] { return form.btnOk->isEnabled(); });
    after = form.btnOk->isEnabled();
  });
  EXPECT_TRUE(filter.ShowNewDialog());
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_EQ(filter.LogoFile, later);
}

TEST_F(FilterDialogs, TextDialogDefaultsAndRule) {
  profiles::TOverlayTextFilter filter;
  Answer<gui::TFormTextFilter>([&](gui::TFormTextFilter& form) {
    EXPECT_EQ(form.windowTitle().toStdString(), "Overlay Text Filter");
    EXPECT_EQ(form.cbFontColor->ColorName().toStdString(), "Yellow");
    EXPECT_EQ(form.cbBgColor->ColorName().toStdString(), "Blue");
    // The background colour and its label are hidden, yet the filter still receives blue as its
    // background.
    EXPECT_FALSE(form.cbBgColor->isVisibleTo(&form));
    EXPECT_FALSE(form.lblBgColor->isVisibleTo(&form));
    EXPECT_EQ(form.edtX->text().toStdString(), "0");
    EXPECT_EQ(form.edtY->text().toStdString(), "0");
    EXPECT_EQ(form.edtX->minimum(), 0);
    EXPECT_EQ(form.seFontSize->value(), 16);
    EXPECT_EQ(form.seFontSize->minimum(), 1);
    EXPECT_EQ(form.seFontSize->maximum(), 72);
    // The font size steps by 16, so one stepUp from 16 gives the 32 the filter receives.
    EXPECT_EQ(form.seFontSize->singleStep(), 16);
    EXPECT_FALSE(form.btnOk->isEnabled());
    form.edtFontFile->SetFileName(QString::fromStdString(Font));
    // Text of only spaces and line breaks counts as blank and keeps "Ok" disabled even with a font
    // chosen.
    form.memText->setPlainText("  \n ");
    EXPECT_FALSE(form.btnOk->isEnabled()) << "blank text";
    form.memText->setPlainText("Hello\nWorld");
    EXPECT_TRUE(form.btnOk->isEnabled());
    form.edtFontFile->SetFileName(QString::fromStdString(Files.File("none.ttf")));
    EXPECT_FALSE(form.btnOk->isEnabled()) << "missing font";
    form.edtFontFile->SetFileName(QString::fromStdString(Font));
    form.edtX->setValue(10);
    form.edtY->setValue(20);
    form.seFontSize->stepUp();
  });
  EXPECT_TRUE(filter.ShowNewDialog());
  // Each line of the text is stored with "\r\n" after it, the last one included: "Hello\nWorld"
  // becomes "Hello\r\nWorld\r\n".
  EXPECT_EQ(filter.Text, "Hello\r\nWorld\r\n");
  EXPECT_EQ(filter.FontFile, Font);
  EXPECT_EQ(filter.FontColor, kYellow);
  EXPECT_EQ(filter.BgColor, kBlue);
  EXPECT_EQ(filter.X, 10);
  EXPECT_EQ(filter.Y, 20);
  EXPECT_EQ(filter.FontSize, 32);
}

TEST_F(FilterDialogs, TextDialogEditsTheFilter) {
  profiles::TOverlayTextFilter filter;
  filter.Text = "One\r\nTwo\r\n";
  filter.FontFile = Font;
  filter.FontColor = 0x0000FF;  // red
  filter.BgColor = 0x123456;
  filter.X = 5;
  filter.Y = 6;
  filter.FontSize = 40;
  Answer<gui::TFormTextFilter>([](gui::TFormTextFilter& form) {
    // Going the other way, the stored "One\r\nTwo\r\n" is shown as "One\nTwo", without the final
    // line break.
    EXPECT_EQ(form.memText->toPlainText().toStdString(), "One\nTwo");
    EXPECT_EQ(form.cbFontColor->ColorName().toStdString(), "Red");
    EXPECT_EQ(form.edtX->value(), 5);
    EXPECT_EQ(form.edtY->value(), 6);
    EXPECT_EQ(form.seFontSize->value(), 40);
    EXPECT_TRUE(form.btnOk->isEnabled());
  });
  EXPECT_TRUE(filter.ShowEditDialog());
  EXPECT_EQ(filter.Text, "One\r\nTwo\r\n");
  EXPECT_EQ(filter.FontColor, 0x0000FF);
  // The hidden background box cannot show 0x123456, yet "Ok" writes back the value the filter had.
  EXPECT_EQ(filter.BgColor, 0x123456);  // a colour outside the list survives
  EXPECT_EQ(filter.FontSize, 40);
}

TEST_F(FilterDialogs, SubtitleDialogOffersTheCodePagesAndTrimsTheOneTyped) {
  profiles::TSubtitleFilter filter;
  Answer<gui::TFormSubtitleFilter>([&](gui::TFormSubtitleFilter& form) {
    EXPECT_EQ(form.windowTitle().toStdString(), "Subtitle Filter");
    EXPECT_EQ(form.cbFontColor->ColorName().toStdString(), "Yellow");
    // The code page can be typed or picked from 67 entries, and starts empty for a new filter.
    EXPECT_TRUE(form.cbbCodePage->isEditable());
    EXPECT_EQ(form.cbbCodePage->currentText().toStdString(), "");
    ASSERT_EQ(form.cbbCodePage->count(), 67);
    EXPECT_EQ(form.cbbCodePage->itemText(0).toStdString(), "ISO-2022-JP");
    EXPECT_EQ(form.cbbCodePage->itemText(12).toStdString(), "ISO-8859-10");
    EXPECT_EQ(form.cbbCodePage->itemText(20).toStdString(), "cp1250");
    EXPECT_EQ(form.cbbCodePage->itemText(27).toStdString(), "cp1257");
    EXPECT_EQ(form.cbbCodePage->itemText(66).toStdString(), "UTF-7");
    EXPECT_FALSE(form.btnOk->isEnabled());
    form.edtFile->SetFileName(QString::fromStdString(Subtitles));
    // "Ok" needs both the subtitle file and the font file to exist.
    EXPECT_FALSE(form.btnOk->isEnabled()) << "no font yet";
    form.edtFontFile->SetFileName(QString::fromStdString(Font));
    EXPECT_TRUE(form.btnOk->isEnabled());
    // The typed code page is stored with the spaces around it removed.
    form.cbbCodePage->setEditText("  cp1251 ");
  });
  EXPECT_TRUE(filter.ShowNewDialog());
  EXPECT_EQ(filter.SubtitleFile, Subtitles);
  EXPECT_EQ(filter.FontFile, Font);
  EXPECT_EQ(filter.FontColor, kYellow);
  EXPECT_EQ(filter.CodePage, "cp1251");
}

TEST_F(FilterDialogs, SubtitleDialogWithAnEmptyCodePageGivesAnEmptyOne) {
  profiles::TSubtitleFilter filter;
  filter.SubtitleFile = Subtitles;
  filter.FontFile = Font;
  filter.CodePage = "UTF-8";
  Answer<gui::TFormSubtitleFilter>([](gui::TFormSubtitleFilter& form) {
    EXPECT_EQ(form.cbbCodePage->currentText().toStdString(), "UTF-8");
    // Clearing the text stores an empty code page in place of "UTF-8".
    form.cbbCodePage->setEditText("");
  });
  EXPECT_TRUE(filter.ShowEditDialog());
  EXPECT_EQ(filter.CodePage, "");
}

TEST_F(FilterDialogs, StdDialogEnablesItsFieldsByTheirSwitches) {
  profiles::TVideoStdFilter filter;
  Answer<gui::TFormStdFilter>([](gui::TFormStdFilter& form) {
    EXPECT_EQ(form.windowTitle().toStdString(), "Standar Filters");
    EXPECT_EQ(form.seDegrees->value(), 45);
    EXPECT_EQ(form.seDegrees->minimum(), 0);
    EXPECT_EQ(form.seDegrees->maximum(), 359);
    // The degrees field is enabled by the rotate switch and the box panel by the draw-box switch;
    // both start disabled, as does "Ok".
    EXPECT_FALSE(form.seDegrees->isEnabled());
    EXPECT_FALSE(form.pnlBox->isEnabled());
    EXPECT_FALSE(form.btnOk->isEnabled());
    ASSERT_EQ(form.cbBColor->count(), 16);
    const char* names[] = {"Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray",
                           "Silver", "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White"};
    // The box colour list holds the 16 standard colours in this order, with "Black" selected at
    // first.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(form.cbBColor->itemText(i).toStdString(), names[i]);
    EXPECT_EQ(form.cbBColor->ColorName().toStdString(), "Black");
    // Each switch on its own enables "Ok", and turning it off again disables it: "Ok" needs at
    // least one filter switched on.
    for (QCheckBox* box : {form.chkVerticalFlip, form.chkHorizontalFlip, form.chkNegate, form.chkRotate,
                           form.chkDrawBox}) {
      box->setChecked(true);
      EXPECT_TRUE(form.btnOk->isEnabled()) << box->text().toStdString();
      box->setChecked(false);
      EXPECT_FALSE(form.btnOk->isEnabled()) << box->text().toStdString();
    }
    form.chkRotate->setChecked(true);
    EXPECT_TRUE(form.seDegrees->isEnabled());
    EXPECT_FALSE(form.pnlBox->isEnabled());
    form.chkDrawBox->setChecked(true);
    EXPECT_TRUE(form.pnlBox->isEnabled());
    form.seDegrees->setValue(90);
    form.seBX->setValue(-4);
    form.seBY->setValue(8);
    form.seBWidth->setValue(100);
    form.seBHeight->setValue(50);
    // The box colour is stored as its name, here "Lime", not as a number.
    form.cbBColor->setCurrentIndex(form.cbBColor->findText("Lime"));
  });
  EXPECT_TRUE(filter.ShowNewDialog());
  EXPECT_TRUE(filter.Rotate);
  EXPECT_TRUE(filter.DrawBox);
  EXPECT_FALSE(filter.VerticalFilp);
  EXPECT_FALSE(filter.HorizontalFilip);
  EXPECT_FALSE(filter.Negate);
  EXPECT_EQ(filter.Degree, 90);
  EXPECT_EQ(filter.BX, -4);
  EXPECT_EQ(filter.BY, 8);
  EXPECT_EQ(filter.BWidth, 100);
  EXPECT_EQ(filter.BHeight, 50);
  EXPECT_EQ(filter.BColor, "Lime");
}

TEST_F(FilterDialogs, StdDialogKeepsTheBoxColourOfTheFilter) {
  profiles::TVideoStdFilter filter;
  filter.DrawBox = true;
  filter.VerticalFilp = true;
  filter.BColor = "Red";
  filter.Degree = 30;
  Answer<gui::TFormStdFilter>([](gui::TFormStdFilter& form) {
    EXPECT_EQ(form.cbBColor->ColorName().toStdString(), "Red");
    EXPECT_TRUE(form.chkVerticalFlip->isChecked());
    EXPECT_TRUE(form.chkDrawBox->isChecked());
    // The box panel opens enabled because the filter's DrawBox is on, while the degrees field
    // shows 30 but stays disabled because Rotate is off.
    EXPECT_TRUE(form.pnlBox->isEnabled());
    EXPECT_FALSE(form.seDegrees->isEnabled());
    EXPECT_EQ(form.seDegrees->value(), 30);
  });
  EXPECT_TRUE(filter.ShowEditDialog());
  EXPECT_EQ(filter.BColor, "Red");
  // Only vflip and drawbox appear in the filter string because only their switches are on; the
  // Degree of 30 leaves no trace.
  EXPECT_EQ(filter.GetFilterString(), "vflip,drawbox=0:0:0:0:Red");
}

TEST_F(FilterDialogs, StdDialogWithoutAColourSelectedGivesNone) {
  profiles::TVideoStdFilter filter;
  filter.Negate = true;
  filter.BColor = "NoSuchColour";
  // A colour name not in the list leaves the box with no selection, and Negate being on keeps "Ok"
  // enabled.
  Answer<gui::TFormStdFilter>([](gui::TFormStdFilter& form) { EXPECT_EQ(form.cbBColor->currentIndex(), -1); });
  EXPECT_TRUE(filter.ShowEditDialog());
  // With nothing selected, "Ok" stores an empty colour name.
  EXPECT_EQ(filter.BColor, "");
}

TEST_F(FilterDialogs, CancelOnANewFilterChangesNothing) {
  profiles::TVideoStdFilter filter;
  Answer<gui::TFormStdFilter>([](gui::TFormStdFilter& form) { form.chkNegate->setChecked(true); }, "Cancel");
  // Cancel on a new filter returns false and leaves Negate as it was.
  EXPECT_FALSE(filter.ShowNewDialog());
  EXPECT_FALSE(filter.Negate);
}

TEST(ColorBox, NamesAndValuesOfTheStandardColours) {
  EnsureApplication();
  // A box built with false has no "Custom..." entry, and it starts with nothing selected and an
  // empty name.
  gui::TColorBox box(false);
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(box.ColorName().toStdString(), "");
  box.SetColor(0x0000FF);
  EXPECT_EQ(box.ColorName().toStdString(), "Red");
  EXPECT_EQ(gui::ToQColor(box.Color()), QColor(255, 0, 0));
  // Names are matched without regard to case and shown with the list's spelling; navy is 0x800000
  // in TColor's byte order.
  box.SetColorName("navy");
  EXPECT_EQ(box.ColorName().toStdString(), "Navy");
  EXPECT_EQ(box.Color(), 0x800000);
  box.SetColor(0x123456);  // not offered
  EXPECT_EQ(box.currentIndex(), -1);
  gui::TColorBox custom(true);
  custom.SetColor(0x123456);
  // A custom colour is named in "#RRGGBB" order, the reverse of TColor's byte order: 0x123456 is
  // shown as "#563412", and FromQColor turns that colour back into 0x563412.
  EXPECT_EQ(custom.ColorName().toStdString(), "#563412");
  EXPECT_EQ(custom.Color(), 0x123456);
  EXPECT_EQ(gui::FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);
}

TEST(ColorBox, CustomColoursComeFromTheColourChooser) {
  EnsureApplication();
  gui::TColorBox box(true);
  box.SetColor(kYellow);
  const int chooser = box.findText("Custom...");
  // "Custom..." sits at index 16, right after the 16 standard colours.
  ASSERT_EQ(chooser, 16);
  OnNextModal([](QWidget* dialog) {
    auto* chooserDialog = dynamic_cast<QColorDialog*>(dialog);
    ASSERT_NE(chooserDialog, nullptr);
    chooserDialog->setCurrentColor(QColor(1, 2, 3));
    chooserDialog->accept();
  });
  box.setCurrentIndex(chooser);
  // setCurrentIndex does not emit activated, which Qt emits only for the user's choice, so the
  // test emits it to open the colour chooser.
  emit box.activated(chooser);
  EXPECT_EQ(box.ColorName().toStdString(), "#010203");
  EXPECT_EQ(box.Color(), gui::FromQColor(QColor(1, 2, 3)));
  // A cancelled chooser goes back to the colour before it.
  OnNextModal([](QWidget* dialog) { dynamic_cast<QDialog&>(*dialog).reject(); });
  // The index of "Custom..." is looked up again, since the chosen colour was added to the list.
  const int custom = box.findText("Custom...");
  box.setCurrentIndex(custom);
  emit box.activated(custom);
  EXPECT_EQ(box.ColorName().toStdString(), "#010203");
  // 18 entries: the 16 standard colours, "Custom..." and the one chosen colour; the cancelled
  // chooser added none.
  EXPECT_EQ(box.count(), 18);
}

// Without the fixture's service the filter reaches the dialogs the desktop installs, and checking
// only horizontal flip gives the filter string "hflip".
TEST_F(DesktopTest, TheDesktopShowsTheFiltersDialogs) {
  Start();
  profiles::TVideoStdFilter filter;
  OnNextModal([](QWidget* dialog) {
    auto* form = dynamic_cast<gui::TFormStdFilter*>(dialog);
    ASSERT_NE(form, nullptr);
    form->chkHorizontalFlip->setChecked(true);
    form->btnOk->click();
  });
  EXPECT_TRUE(filter.ShowNewDialog());
  EXPECT_EQ(filter.GetFilterString(), "hflip");
}

}  // namespace
}  // namespace vc::test
