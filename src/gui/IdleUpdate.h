#pragma once
// Enable rules that follow what they read (files on disk, fields) whenever the event loop of the
// UI thread has nothing else to do, as long as context lives.
#include <QAbstractEventDispatcher>
#include <QObject>
#include <functional>

namespace vc::gui {

inline void UpdateWhenIdle(QObject* context, std::function<void()> update) {
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, context, std::move(update));
}

}  // namespace vc::gui
