/*
 * Turns millisecond counts into the preview's time values using only integer arithmetic and the
 * system locale. The three public functions share no state. LongTimeText takes its format from the
 * helper below, which removes the zone letter from the locale's long format.
 */
#include "gui/PreviewTime.h"

#include <QLocale>
#include <QTime>
#include <algorithm>

namespace vc::gui {

int64_t RoundedSeconds(int64_t milliseconds) {
  int64_t seconds = milliseconds / 1000;
  int64_t rest = milliseconds % 1000;
  // C++ division truncates toward zero, so a negative remainder is moved up into 0..999. For
  // -1500: seconds -1 and rest -500 become rest 500 and seconds -2.
  if (rest < 0) {  // floor division, so the rest is 0..999
    rest += 1000;
    --seconds;
  }
  // An exact half goes to the even neighbour. For 2500, seconds is 2 and even, so it stays 2; for
  // 3500, seconds is 3 and odd, so it becomes 4.
  if (rest > 500 || (rest == 500 && seconds % 2 != 0)) ++seconds;
  return seconds;
}

QString TenthsText(int64_t milliseconds) {
  // Negative input counts as 0, and the added 50 rounds to the nearest tenth: 2480 gives 2530 /
  // 100 = 25 tenths.
  const int64_t tenths = (std::max<int64_t>(milliseconds, 0) + 50) / 100;
  const int64_t seconds = tenths / 10;
  const int64_t hours = seconds / 3600;
  const QString rest = QStringLiteral("%1.%2").arg(seconds % 60, 2, 10, QChar(u'0')).arg(tenths % 10);
  if (hours == 0) return QStringLiteral("%1:%2").arg(seconds / 60).arg(rest);
  return QStringLiteral("%1:%2:%3").arg(hours).arg((seconds / 60) % 60, 2, 10, QChar(u'0')).arg(rest);
}

namespace {

// The locale's long time format without its time-zone part ("t", outside quoted text).
QString longTimeFormat() {
  const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  QString result;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    // A 't' inside quotes is literal text and is kept.
    if (c == u't' && !quoted) continue;
    result += c;
  }
  return result.simplified();
}

}  // namespace

QString LongTimeText(int64_t milliseconds) {
  constexpr int64_t msPerDay = 86'400'000;
  // Wraps negative values into one day as well: -1000 gives 86399000, which shows as 23:59:59.
  const int64_t ofDay = ((milliseconds % msPerDay) + msPerDay) % msPerDay;
  return QLocale::system().toString(QTime::fromMSecsSinceStartOfDay(static_cast<int>(ofDay)), longTimeFormat());
}

}  // namespace vc::gui
