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

// The library writes some lines in pieces (a prefix, then the message, the newline last). Each
// thread gathers its pieces here and a sink sees whole lines only.
struct TPendingLine {
  IMediaLogSink* Sink = nullptr;
  int Level = 0;
  std::string Text;
};
thread_local TPendingLine pending;

constexpr size_t kLongestLine = 4096;  // characters: a line that never ends is cut here

void sendPending() {
  TPendingLine line = std::move(pending);
  pending = TPendingLine();
  while (!line.Text.empty() && (line.Text.back() == '\r')) line.Text.pop_back();
  if (line.Sink && !line.Text.empty()) line.Sink->MediaLog(line.Level, line.Text);
}

void deliver(IMediaLogSink& sink, int level, const char* fmt, va_list args) {
  if (level > sink.MediaLogLevel()) return;
  char piece[1024];
  const int length = std::vsnprintf(piece, sizeof piece, fmt, args);
  if (length < 0) return;
  // A piece left by a sink that is no longer this line's may belong to a run that has ended.
  if (pending.Sink != &sink) pending = TPendingLine();
  if (pending.Text.empty()) pending.Level = level;
  pending.Sink = &sink;
  if (level < pending.Level) pending.Level = level;
  for (const char* c = piece; *c; ++c) {
    if (*c == '\n') {
      sendPending();
      pending.Sink = &sink;
      pending.Level = level;
      continue;
    }
    pending.Text.push_back(*c);
  }
  if (pending.Text.size() >= kLongestLine) sendPending();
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
  // A last piece without its newline is still a line of this run.
  try {
    if (pending.Sink == sinkOfThisThread()) sendPending();
  } catch (...) {
  }
  pending = TPendingLine();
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
