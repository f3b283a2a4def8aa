/*
 * Keeps the player's settings in fields, hands them to a new push source at each OpenFile and
 * forwards later changes to the loaded source. The media graph calls back through IGraphMember. On
 * GraphAdded the source is added and its video pin rendered, then its audio pin. On GraphRemoving
 * it is stopped, and on GraphRemoved it is released. SetFilterGraph moves the registration from
 * one graph to another, and the destructor leaves the current graph.
 */
#include "preview/AVPlayer.h"

#include <algorithm>
#include <cctype>

#include "base/Errors.h"
#include "base/Format.h"
#include "preview/FFPushSource.h"

namespace vc::preview {

namespace {

// Strips leading and trailing whitespace; for an empty or all-space text the two iterators meet or
// cross, and an empty string is returned.
std::string trimmed(const std::string& text) {
  const auto first = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
  const auto last = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); }).base();
  return first < last ? std::string(first, last) : std::string();
}

// Turns a failed graph result into an exception that names the result.
void raise(TResult result) {
  throw base::EVelocastError(base::Format("Can not render the source: %s", ResultName(result)));
}

}  // namespace

TAVPlayer::TAVPlayer() = default;

TAVPlayer::~TAVPlayer() { SetFilterGraph(nullptr); }

void TAVPlayer::SetFilterGraph(TMediaGraph* graph) {
  // Setting the same graph again does nothing, so the player is never registered twice with it.
  if (graph == FFilterGraph) return;
  if (FFilterGraph) FFilterGraph->Unregister(this);
  FFilterGraph = graph;
  if (FFilterGraph) FFilterGraph->Register(this);
}

bool TAVPlayer::OpenFile(const std::string& value) {
  // Each call replaces the previous source, which goes once no other shared owner holds it; the
  // stored settings are handed over before Load.
  FFilter = std::make_shared<TFFPushSource>(FFPushSourceName);
  IAVConfig& config = FFilter->Config();
  config.SetVideoFilters(FVideoFilters);
  config.SetDisableAudio(FDisableAudio);
  config.SetOnBuffer(FOnBuffer);
  config.SetOnAudioBuffer(FOnAudioBuffer);
  config.SetLoopCount(FLoopCount);
  // On failure FFileName keeps the last name that loaded, while FFilter already holds the new,
  // unloaded source.
  if (FFilter->Load(value.c_str(), nullptr) != TResult::S_OK) return false;
  FFileName = value;
  return true;
}

void TAVPlayer::SetVideoFilters(const std::string& text) {
  // Compared after trimming, so adding trailing spaces to the current text changes nothing and
  // leaves the source's configuration alone.
  if (base::SameText(trimmed(text), trimmed(FVideoFilters))) return;
  FVideoFilters = text;
  if (FFilter) FFilter->Config().SetVideoFilters(text);
}

template <class T>
void TAVPlayer::keepAndForward(T& field, T value, void (IAVConfig::*set)(T)) {
  field = value;
  if (FFilter) (FFilter->Config().*set)(value);
}

void TAVPlayer::SetDisableAudio(bool disable) { keepAndForward(FDisableAudio, disable, &IAVConfig::SetDisableAudio); }
void TAVPlayer::SetAudioIndex(int32_t index) { keepAndForward(FAudioIndex, index, &IAVConfig::SetAudioIndex); }
void TAVPlayer::SetVideoIndex(int32_t index) { keepAndForward(FVideoIndex, index, &IAVConfig::SetVideoIndex); }
void TAVPlayer::SetSubtitleIndex(int32_t index) {
  keepAndForward(FSubtitleIndex, index, &IAVConfig::SetSubtitleIndex);
}

int32_t TAVPlayer::VideoWidth() const { return FFilter ? FFilter->GetVideoWidth() : 0; }
int32_t TAVPlayer::VideoHeight() const { return FFilter ? FFilter->GetVideoHeight() : 0; }
int32_t TAVPlayer::VideoStreamCount() const { return FFilter ? FFilter->GetVideoStreamCount() : 0; }
int32_t TAVPlayer::AudioStreamCount() const { return FFilter ? FFilter->GetAudioStreamCount() : 0; }
int32_t TAVPlayer::SubtitleStreamCount() const { return FFilter ? FFilter->GetSubtitleStreamCount() : 0; }
bool TAVPlayer::HasVideo() const { return FFilter && FFilter->HasVideo(); }
bool TAVPlayer::HasAudio() const { return FFilter && FFilter->HasAudio(); }
bool TAVPlayer::HasSubtitle() const { return FFilter && FFilter->HasSubtitle(); }

void TAVPlayer::GraphAdded(TMediaGraph& graph) {
  // Without an opened source, joining a graph adds nothing.
  if (!FFilter) return;
  TResult r = graph.AddFilter(FFilter);
  // The first failing call throws; anything added before it stays in the graph.
  if (Failed(r)) raise(r);
  if (FFilter->HasVideo()) {
    r = graph.Render(FFilter->VideoPin());
    if (Failed(r)) raise(r);
  }
  if (FFilter->HasAudio()) {
    r = graph.Render(FFilter->AudioPin());
    if (Failed(r)) raise(r);
  }
}

void TAVPlayer::GraphRemoving(TMediaGraph& /*graph*/) {
  // Stop is called only when the source is not already stopped.
  if (FFilter && FFilter->State() != TFilterState::Stopped) FFilter->Stop();
}

// Drops the player's reference; a new OpenFile is needed before joining a graph brings a source
// again.
void TAVPlayer::GraphRemoved(TMediaGraph& /*graph*/) { FFilter.reset(); }

void TAVPlayer::GraphRefresh(TMediaGraph& graph) {
  graph.Unregister(this);
  graph.Register(this);
}

// Only the graph currently held is forgotten, so a notice from an earlier graph leaves the current
// link alone; no Unregister is sent to a destroyed graph.
void TAVPlayer::GraphDestroyed(TMediaGraph& graph) {
  if (FFilterGraph == &graph) FFilterGraph = nullptr;
}

}  // namespace vc::preview
