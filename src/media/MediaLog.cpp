#include "media/MediaLog.h"

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_map>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace vc::media {

namespace {

std::shared_mutex registryMutex;
std::unordered_map<std::thread::id, IMediaLogSink*>& registry() {
  static std::unordered_map<std::thread::id, IMediaLogSink*> table;
  return table;
}

IMediaLogSink* sinkOfThisThread() {
  std::shared_lock lock(registryMutex);
  const auto& table = registry();
  const auto found = table.find(std::this_thread::get_id());
  return found == table.end() ? nullptr : found->second;
}

bool registered(const IMediaLogSink* sink) {  // under registryMutex
  for (const auto& entry : registry())
    if (entry.second == sink) return true;
  return false;
}

// The sink a codec context was marked with; null for any other object. Every object the library
// logs for starts with its class.
IMediaLogSink* markedSink(void* object) {
  if (!object || *static_cast<const AVClass* const*>(object) != avcodec_get_class()) return nullptr;
  return static_cast<IMediaLogSink*>(static_cast<AVCodecContext*>(object)->opaque);
}

void deliver(IMediaLogSink& sink, int level, const char* fmt, va_list args) {
  if (level > sink.MediaLogLevel()) return;
  char line[1024];
  const int length = std::vsnprintf(line, sizeof line, fmt, args);
  if (length < 0) return;
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  sink.MediaLog(level, text);
}

void routeLine(void* object, int level, const char* fmt, va_list args) {
  try {
    if (IMediaLogSink* sink = sinkOfThisThread()) {
      deliver(*sink, level, fmt, args);
      return;
    }
    IMediaLogSink* marked = markedSink(object);
    if (!marked) return;
    // A codec's own thread: its sink is used only while registered, and unregistering waits
    // for the line.
    std::shared_lock lock(registryMutex);
    if (registered(marked)) deliver(*marked, level, fmt, args);
  } catch (...) {
    // A log line must never take a codec call down with it.
  }
}

}  // namespace

TMediaLogThread::TMediaLogThread(IMediaLogSink* sink) {
  std::unique_lock lock(registryMutex);
  registry()[std::this_thread::get_id()] = sink;
}

TMediaLogThread::~TMediaLogThread() {
  std::unique_lock lock(registryMutex);
  registry().erase(std::this_thread::get_id());
}

void RaiseMediaLogLevel(int level) {
  static std::mutex levelMutex;
  std::lock_guard lock(levelMutex);
  if (level > av_log_get_level()) av_log_set_level(level);
}

void RouteCodecLogToThisThread(AVCodecContext* context) {
  if (context) context->opaque = sinkOfThisThread();
}

void InstallMediaLogRouter() { av_log_set_callback(routeLine); }

void RemoveMediaLogRouter() { av_log_set_callback(av_log_default_callback); }

}  // namespace vc::media
