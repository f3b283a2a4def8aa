// The task list as the user sees it: progress drawn as a bar, status images that stay readable on
// a selected row, columns as wide as their captions and the profile names that keep the widths
// the user gives them, a finished task filed at its place in the history, the hint of an empty
// queue.
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTreeView>

#include "DesktopFixture.h"
#include "gui/ProgressDelegate.h"
#include "profiles/AVProfile.h"
#include "tasks/AVConfiguration.h"

namespace vc::test {
namespace {

using tasks::TAVTaskStatus;

QImage render(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_RGB32);
  widget.render(&image);
  return image;
}

TEST(ProgressDelegate, FillsTheBarToTheFractionOfItsPercent) {
  EnsureApplication();
  for (const int percent : {0, 30, 75, 100}) {
    SCOPED_TRACE(percent);
    QStandardItemModel model(1, 2);
    model.setData(model.index(0, 0), QString::number(percent) + "%");
    model.setData(model.index(0, 0), percent, gui::TTaskListModel::ProgressRole);
    model.setData(model.index(0, 1), "Done, not filed");
    QTreeView view;
    view.setRootIsDecorated(false);
    view.setItemDelegate(new gui::TProgressDelegate(&view));
    view.setModel(&model);
    view.setColumnWidth(0, 200);
    view.setColumnWidth(1, 200);
    view.resize(440, 120);
    view.show();
    Pump();
    const QImage image = render(*view.viewport());
    const QRect cell = view.visualRect(model.index(0, 0));
    const QColor filled = view.palette().color(QPalette::Highlight);
    // One line below the bar's top edge, and away from the percent written in the middle.
    const int y = cell.top() + 3;
    const int barLeft = cell.left() + 2;
    const int barWidth = cell.width() - 5;
    for (const int tenth : {1, 2, 3, 7, 8, 9}) {
      const int x = barLeft + barWidth * tenth / 10;
      EXPECT_EQ(QColor(image.pixel(x, y)) == filled, tenth * 10 < percent) << "at " << tenth * 10 << "%";
    }
    // A cell without a progress keeps its text and draws no bar.
    const QRect other = view.visualRect(model.index(0, 1));
    for (int x = other.left(); x < other.right(); x += 4)
      ASSERT_NE(QColor(image.pixel(x, y)), filled) << "at x " << x;
  }
}

TEST_F(DesktopTest, TheQueueDrawsItsPercentAsABarAndKeepsTheStatusImageOnASelectedRow) {
  Start();
  tasks::TConvertingTask& task = Admit("bar.avi", 0, GuiLongClip());
  const int row = ListModel().RowOf(&task);
  ASSERT_TRUE(PumpUntil([&] { return ListModel().index(row, 6).data(gui::TTaskListModel::ProgressRole).toInt() >= 20; }));
  task.Pause();
  const int percent = ListModel().index(row, 6).data(gui::TTaskListModel::ProgressRole).toInt();
  EXPECT_EQ(ListModel().index(row, 6).data().toString(), QString::number(percent) + "%");
  // Only the "Percent" column is a bar.
  EXPECT_FALSE(ListModel().index(row, 7).data(gui::TTaskListModel::ProgressRole).isValid());

  Focus(&task);
  // Wide enough that the percent written in the middle stays clear of the pixels looked at.
  TaskView().header()->resizeSection(6, 300);
  Pump();
  const QImage image = render(*TaskView().viewport());
  const QRect cell = TaskView().visualRect(ListModel().index(row, 6));
  const QColor filled = TaskView().palette().color(QPalette::Highlight);
  const int barWidth = cell.width() - 5;
  const int y = cell.top() + 3;
  EXPECT_EQ(QColor(image.pixel(cell.left() + 2 + barWidth * percent / 200, y)), filled);
  if (percent < 90) {
    EXPECT_NE(QColor(image.pixel(cell.left() + 2 + barWidth * (percent + 100) / 200, y)), filled);
  }

  // The selected row shows the status image as it is, not tinted with the selection colour.
  const QIcon status = ListModel().index(row, 0).data(Qt::DecorationRole).value<QIcon>();
  EXPECT_EQ(status.pixmap(16, QIcon::Selected).toImage(), gui::TdmGlobal::ListImage(1).pixmap(16).toImage());
  EXPECT_EQ(status.pixmap(16, QIcon::Normal).toImage(), gui::TdmGlobal::ListImage(1).pixmap(16).toImage());
  task.Stop();
  ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
}

TEST_F(DesktopTest, ColumnsFitTheirCaptionsAndProfileNamesAndKeepTheUsersWidthsAcrossARestart) {
  Start();
  QHeaderView& header = *TaskView().header();
  const QFontMetrics captions(header.font());
  for (int c = 0; c < ListModel().columnCount(); ++c) {
    const QString caption = ListModel().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_GT(header.sectionSize(c), captions.horizontalAdvance(caption)) << caption.toStdString();
  }
  int widestProfile = 0;
  for (int i = 0; i < Dm().ProfileList().Count(); ++i)
    if (!Dm().ProfileList().Items(i).IsCustom())
      widestProfile = std::max(
          widestProfile, TaskView().fontMetrics().horizontalAdvance(QString::fromStdString(Dm().ProfileList().Items(i).Description)));
  EXPECT_GT(header.sectionSize(4), widestProfile);
  const int sourceWidth = header.sectionSize(0);

  // The user drags two column edges; the end of the run saves the configuration.
  header.resizeSection(6, 143);
  header.resizeSection(2, 211);
  Desktop.reset();
  tasks::Configuration().Assign(tasks::TAVConfiguration());
  tasks::Configuration().Load();
  Start();
  EXPECT_EQ(TaskView().header()->sectionSize(6), 143);
  EXPECT_EQ(TaskView().header()->sectionSize(2), 211);
  EXPECT_EQ(TaskView().header()->sectionSize(0), sourceWidth);
  // The history shares the captions it has in common with the queue.
  ClickEntry(Tree().RootCategory());
  EXPECT_EQ(ListModel().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Target");
  EXPECT_EQ(TaskView().header()->sectionSize(2), 211);
}

TEST(ListColumnWidths, ReadBackWhatWasStoredAndIgnoreEntriesThatDoNotRead) {
  tasks::TAVConfiguration config;
  EXPECT_FALSE(config.ListColumnWidth("Percent"));
  config.SetListColumnWidth("Percent", 90);
  config.SetListColumnWidth("Bitrate(kbs)", 88);
  config.SetListColumnWidth("Percent", 95);
  EXPECT_EQ(config.ListColumnWidth("Percent"), 95);
  EXPECT_EQ(config.ListColumnWidth("Bitrate(kbs)"), 88);
  config.ListColumnWidths = "Source=abc;Target=-4;Percent=70;broken";
  EXPECT_FALSE(config.ListColumnWidth("Source"));
  EXPECT_FALSE(config.ListColumnWidth("Target"));
  EXPECT_EQ(config.ListColumnWidth("Percent"), 70);
}

TEST_F(DesktopTest, AFinishedTaskIsFiledAtItsPlaceInTheHistorysDateOrder) {
  for (const char* date : {"2024-01-01 10:00:00", "2099-01-01 10:00:00"})
    Env.Query(std::string("insert into Conversions(Converting, ConvertSettings, ConvertedDate, CategoryId, Outcome) "
                          "values(0, '', '") + date + "', 1, 0)");
  Start();
  tasks::TConvertingTask& task = Admit("dated.avi");
  ClickEntry(Tree().RootCategory());
  ASSERT_EQ(ListModel().rowCount(), 2);
  ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
  ASSERT_EQ(ListModel().rowCount(), 3);
  // Newest first, as the history reads from the database.
  EXPECT_EQ(ListModel().RowOf(&task), 1);
  EXPECT_EQ(ListModel().index(1, 2).data().toString(), "dated.avi");
  const auto dateOf = [&](int row) { return dynamic_cast<tasks::TAVTask*>(ListModel().Object(row))->Date; };
  EXPECT_GT(dateOf(0), task.Date);
  EXPECT_LT(dateOf(2), task.Date);
}

TEST_F(DesktopTest, AnEmptyQueueShowsHowToBegin) {
  Start();
  const QString hint = "Drop a video file here or click New Conversion";
  EXPECT_EQ(Form().FrameList()->Hint(), hint);
  // The hint is drawn in the middle of the empty list.
  const QImage empty = render(*TaskView().viewport());
  const QColor base = TaskView().palette().color(QPalette::Base);
  const int middle = empty.height() / 2;
  bool drawn = false;
  for (int y = middle - 10; y <= middle + 10 && !drawn; ++y)
    for (int x = 0; x < empty.width() && !drawn; ++x) drawn = QColor(empty.pixel(x, y)) != base;
  EXPECT_TRUE(drawn);

  // An empty history category has none.
  ClickEntry(Tree().RootCategory());
  EXPECT_TRUE(Form().FrameList()->Hint().isEmpty());
  ClickEntry(Tree().ConvertingNode());
  EXPECT_EQ(Form().FrameList()->Hint(), hint);
  // Nor has a queue with a task.
  Admit("hint.avi");
  EXPECT_TRUE(Form().FrameList()->Hint().isEmpty());
  ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
  EXPECT_EQ(Form().FrameList()->Hint(), hint);
}

}  // namespace
}  // namespace vc::test
