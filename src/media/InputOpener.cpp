/*
 * Keeps two process-wide registries, one of URL-prefix handlers and one of own input formats, each
 * guarded by its own mutex, and opens inputs through them. OpenInput first empties the
 * TOpenedInput. An own format then goes to openOwnInput. A URL matching a registered prefix is
 * read through its handler's custom I/O. Any other input that names a file is addressed by FileUrl
 * before avformat_open_input. TInputFormat::Find tries the library's demuxers before the own
 * formats.
 */
#include "media/InputOpener.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "media/MediaLibrary.h"

namespace vc::media {

namespace {
std::mutex handlersMutex;
// The table is built on first use, so registrations made while other files are statically
// initialized still find it.
std::map<std::string, TInputHandler>& handlers() {
  static std::map<std::string, TInputHandler> table;
  return table;
}

std::mutex ownFormatsMutex;
std::map<std::string, TOwnInputOpener>& ownFormats() {
  static std::map<std::string, TOwnInputOpener> table;
  return table;
}

TInputHandler findHandler(const std::string& url) {
  std::lock_guard lock(handlersMutex);
  for (const auto& [prefix, handler] : handlers())
    if (url.compare(0, prefix.size(), prefix) == 0) return handler;
  return {};
}
}  // namespace

void RegisterInputHandler(const std::string& prefix, TInputHandler handler) {
  std::lock_guard lock(handlersMutex);
  handlers()[prefix] = std::move(handler);
}

void RegisterOwnInputFormat(const std::string& name, TOwnInputOpener opener) {
  std::lock_guard lock(ownFormatsMutex);
  ownFormats()[name] = std::move(opener);
}

TInputFormat TInputFormat::Find(const std::string& name) {
  if (const AVInputFormat* library = av_find_input_format(name.c_str())) return TInputFormat(library);
  std::lock_guard lock(ownFormatsMutex);
  const auto found = ownFormats().find(name);
  TInputFormat format;
  // Entries are never removed, so the opener stays where it is.
  if (found != ownFormats().end()) format.FOwn = &found->second;
  return format;
}

namespace {

int openOwnInput(TOpenedInput& input, const std::string& url, const TOwnInputOpener& opener, AVDictionary** options,
                 const TInputPreparer& prepare) {
  TInputFormatPtr context(avformat_alloc_context());
  if (!context) return AVERROR(ENOMEM);
  // The preparer runs before the opener, so the opener sees the forced fields.
  if (prepare) prepare(context.get());
  std::unique_ptr<TOwnInput> reader;
  const int rc = opener(url, context.get(), options, reader);
  if (rc < 0) return rc;
  // An opener that reports success without giving a reader is treated as an error.
  if (!reader) return AVERROR_BUG;
  input.Context = std::move(context);
  input.Own = std::move(reader);
  return 0;
}

}  // namespace

std::string FileUrl(const std::string& name) {
  if (name.empty()) return name;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(name, ec);
  // If the path cannot be made absolute, the name is kept as given but still prefixed, so
  // "pipe:1.flv" still reads as a file.
  return "file:" + (ec ? name : absolute.string());
}

bool InputNamesFile(const TInputFormat& fmt) {
  // No format at all, when the input is probed, counts as naming a file.
  return !fmt.Own() && !(fmt.Library() && (fmt.Library()->flags & AVFMT_NOFILE));
}

bool InputNamesFile(const std::string& formatName) {
  if (formatName.empty()) return true;
  TMediaLibraryUse library;  // the devices ("lavfi", "v4l2") are known once registered
  return InputNamesFile(TInputFormat::Find(formatName));
}

int FindInputStreamInfo(TOpenedInput& input) {
  return input.Own ? 0 : avformat_find_stream_info(input.Context.get(), nullptr);
}

bool InputHasDiscontinuities(const TOpenedInput& input) {
  const AVInputFormat* format = input.Context ? input.Context->iformat : nullptr;
  return format && (format->flags & AVFMT_TS_DISCONT);
}

int OpenInput(TOpenedInput& input, const std::string& url, const TInputFormat& fmt, AVDictionary** options,
              const TInputPreparer& prepare) {
  // Own goes before Context, and IO goes last, because the context may read through the I/O.
  input.ReadAhead.clear();  // packets of an earlier input
  input.Own.reset();
  input.Context.reset();
  input.IO.reset();
  if (fmt.Own()) return openOwnInput(input, url, *fmt.Own(), options, prepare);
  // Until avformat_open_input takes it, the context is ours to free, also when the handler, the
  // preparer or the address throws.
  std::unique_ptr<AVFormatContext, TLibraryDeleter<avformat_free_context>> unopened(avformat_alloc_context());
  if (!unopened) return AVERROR(ENOMEM);
  if (prepare) prepare(unopened.get());
  std::string address = url;
  if (TInputHandler handler = findHandler(url)) {
    input.IO = handler(url);
    unopened->pb = input.IO->Context();
    // With this flag set, the library leaves pb for the TCustomIO to free instead of closing it
    // itself.
    unopened->flags |= AVFMT_FLAG_CUSTOM_IO;
  } else if (InputNamesFile(fmt)) {
    address = FileUrl(url);
  }
  // avformat_open_input frees the context on failure.
  AVFormatContext* context = unopened.release();
  const int rc = avformat_open_input(&context, address.c_str(), fmt.Library(), options);
  if (rc < 0) {
    // The library has already freed the context, so the I/O can go.
    input.IO.reset();
    return rc;
  }
  input.Context.reset(context);
  return 0;
}

}  // namespace vc::media
