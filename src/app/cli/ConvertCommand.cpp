// velocast-cli convert: reads the request, has the conversion composer make its settings and runs them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/cli/CliCommands.h"
#include "app/cli/ConvertBatch.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CliQueue.h"
#include "app/cli/DvdArgs.h"
#include "app/cli/FilterArgs.h"
#include "app/cli/RunConversion.h"
#include "app/cli/SettingsFile.h"
#include "app/cli/TrackArgs.h"
#include "base/AppPaths.h"
#include "base/Format.h"
#include "engine/ImageSequenceName.h"
#include "media/DvdSources.h"
#include "media/InputOpener.h"
#include "media/StreamProtocol.h"
#include "profiles/AVModernProfile.h"
#include "profiles/AVProfileList.h"
#include "profiles/FitSizes.h"
#include "tasks/AVConfiguration.h"
#include "tasks/ConversionComposer.h"
#include "tasks/ConvertedNode.h"
#include "tasks/TargetNames.h"

namespace vc::cli {

namespace {

// Everything the convert command line can hold. The option table from commandLine fills it,
// readRequest checks it and makes its names absolute, and cmdConvert turns it into a
// TConversionRequest.
struct TConvertRequest {
  std::vector<std::string> Sources;  // files and folders, as given
  std::string Target;                // a file, or for a batch the folder
  std::string SaveSettings;          // where the settings go instead of converting; empty to convert
  int32_t Jobs = 0;                  // conversions at once in a batch; 0 = the configured limit
  bool Recursive = false;            // a source folder stands for its sub-folders' files too
  std::string Profile;
  std::string InputFormat;
  double Start = 0;   // s
  double End = 0;     // s; 0 = to the end
  int32_t Threads = 0;    // 0 = from the configuration
  int32_t Category = -1;  // category the result is filed under; -1 = the root, target in the output folder
  bool Overwrite = false;  // an existing target may be replaced
  TDvdRequest Dvd;  // a DVD title instead of a source file
  TFilterList Filters;  // video filters in the order given
  TTrackRequest Tracks;  // the audio and subtitle tracks
  profiles::TFitSize MaxSize = profiles::TFitSize::Source;
};

// Printed by the command-line reader and by readRequest when the profile or the source is missing;
// readRequest follows it with kFilterUsage.
const char* kUsage =
    "Usage: velocast-cli convert --profile NAME SOURCE [-o TARGET [--overwrite]] [--start SEC] [--end SEC]\n"
    "                            [--threads N] [--input-format NAME] [--category ID] [--save-settings FILE]\n"
    "                            [--max-size SIZE]\n"
    "                            [--audio-track N] [--subtitles-track N | --burn-subtitles N] [video filters]\n"
    "       velocast-cli convert --profile NAME SOURCE... [-o FOLDER] [--jobs N] [--recursive]\n"
    "                            [--save-settings FOLDER] [options]\n"
    "       velocast-cli convert --profile NAME --dvd PATH --title N [--chapters A-B] [--angle K] [options]\n"
    "Several sources, or a folder (its video and audio files by extension), make a batch: each file\n"
    "is converted to its own name with the profile's extension in FOLDER (the output folder), as a\n"
    "free name, at most N at once; the exit status is 0 only when every file converted.\n"
    "--save-settings writes what 'velocast-cli run SETTINGS.xml' converts, and converts nothing: one\n"
    "source's settings to FILE; a batch's to FOLDER, one NAME.xml per source named after it.\n";

// The returned taker writes field by reference, so the object holding field must outlive the
// command line that uses it. A size name FitSizeByName does not know rejects the option after the
// accepted sizes are named.
TOptionTaker fillFitSize(profiles::TFitSize& field) {
  return [&field](const std::string& name, const std::string& value) {
    const auto size = profiles::FitSizeByName(value);
    if (!size) {
      std::fprintf(stderr, "%s takes Source, 2160p, 1080p, 720p or 480p, not '%s'\n", name.c_str(), value.c_str());
      return false;
    }
    field = *size;
    return true;
  };
}

// Every taker writes into request by reference, so the returned line is only usable while request
// lives. The DVD and track options are appended after this command's own ones.
TCommandLine commandLine(TConvertRequest& request) {
  TCommandLine line;
  line.Usage = kUsage;
  line.Options = {
      {{"--profile"}, "NAME", "the profile's name, as 'velocast-cli profiles' lists it", FillText(request.Profile)},
      {{"-o", "--output"}, "TARGET", "the file to write (a free name after the source's in the output folder); a batch's folder",
       FillText(request.Target)},
      {{"--overwrite"}, nullptr, "replace the target when it exists", FillSwitch(request.Overwrite)},
      {{"--start"}, "SEC", "where the converted part starts, in seconds (0)", FillSeconds(request.Start)},
      {{"--end"}, "SEC", "where it ends, in seconds (the source's end)", FillSeconds(request.End)},
      {{"--threads"}, "N", "codec threads, 1 to 32 (the configured count)",
       FillNumber(request.Threads, 1, 32, "1 to 32")},
      {{"--input-format"}, "NAME", "read the source as this input format instead of probing it",
       FillText(request.InputFormat)},
      {{"--category"}, "ID", "file the result under this category and write it to its folder",
       FillNumber(request.Category, 1, INT32_MAX, "a category number")},
      {{"--jobs"}, "N", "a batch's conversions at once, 1 to 64 (the configured conversions at once)",
       FillNumber(request.Jobs, 1, 64, "1 to 64")},
      {{"--recursive"}, nullptr, "a source folder stands for the media files of its sub-folders too",
       FillSwitch(request.Recursive)},
      {{"--save-settings"}, "FILE", "write the settings 'velocast-cli run' converts, instead of converting",
       FillText(request.SaveSettings)},
      {{"--max-size"}, "SIZE",
       "fit the picture within Source, 2160p, 1080p, 720p or 480p, never enlarging it (Modern video profiles)",
       fillFitSize(request.MaxSize)},
  };
  for (TCliOption& option : DvdOptions(request.Dvd)) line.Options.push_back(std::move(option));
  for (TCliOption& option : TrackOptions(request.Tracks)) line.Options.push_back(std::move(option));
  // Filter options go through a reader because it gets the whole argument list and the index: it
  // consumes the option's value and any qualifiers that follow it.
  line.Readers = {[&](const TArgs& args, size_t& i) { return TakeFilterOption(args, i, request.Filters); }};
  line.ReadersUsage = kFilterUsage;
  // Every argument that is not an option becomes a source. Duplicate or missing names are not
  // checked here.
  line.Word = [&request](const std::string& word) {
    request.Sources.push_back(word);
    return true;
  };
  return line;
}

// When the name cannot be made absolute (the error code is set), it is returned exactly as given.
std::string absolutePath(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(name, ec);
  return ec ? name : absolute.string();
}

// The exit status when the arguments do not make a request (after a message), or nothing.
std::optional<int> readRequest(const TArgs& args, TConvertRequest& request) {
  const TCommandLine line = commandLine(request);
  if (const auto status = ReadCommandLine(args, line)) return status;
  const bool dvd = request.Dvd.Given();
  // A profile is required, and exactly one of sources or a DVD must be given: `Sources.empty() ==
  // !dvd` holds when both are missing or both are present. A DVD with one source gives false ==
  // false, which is the usage error. A DVD without --title, which leaves Title at 0, fails as
  // well.
  if (request.Profile.empty() || request.Sources.empty() == !dvd || (dvd && request.Dvd.Title == 0)) {
    std::fputs(kUsage, stderr);
    std::fputs(kFilterUsage, stderr);
    return 2;
  }
  // cmdConvert dereferences TrackChoice later and relies on this check having passed.
  if (!TrackChoice(request.Tracks)) return 2;
  // An End of 0 means "to the end", so only a positive end is compared. Start 10 with end 10 is
  // refused; end 0 always passes.
  if (request.End > 0 && request.End <= request.Start) {
    std::fprintf(stderr, "--end must lie after --start\n");
    return 2;
  }
  // The row keeps the names, and "start ID" may run in another folder: relative names are made
  // absolute now. A device or capture name ("default") is no path and stays as given.
  if (dvd && !request.SaveSettings.empty()) {
    std::fprintf(stderr, "--save-settings takes source files: a DVD title is read through this run's own stream\n");
    return 2;
  }
  // Sources are made absolute only when the input format reads a file, so device or capture names
  // are left untouched.
  if (media::InputNamesFile(request.InputFormat))
    for (std::string& source : request.Sources) source = absolutePath(source);
  if (!request.Target.empty()) request.Target = absolutePath(request.Target);
  if (!request.SaveSettings.empty()) request.SaveSettings = absolutePath(request.SaveSettings);
  if (request.Dvd.Given()) request.Dvd.Dvd = absolutePath(request.Dvd.Dvd);
  return std::nullopt;
}

// Case-insensitive edit distance kept in a single row. row[j] is the distance between the first i
// characters of a and the first j characters of b. diagonal keeps the previous row's row[j-1]
// before it is overwritten. For example, "mp4" to "MP3" is 1, and "" to "abc" is 3.
size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      // The three candidates are deleting a character (from above), inserting one (from the left),
      // and keeping or substituting one (from the diagonal).
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The profile whose description (or component name) is name, ignoring case.
const profiles::TAVProfile* findProfile(const profiles::TAVProfileList& list, const std::string& name) {
  // The first profile in list order wins. Name is compared only when it is not empty, so a profile
  // without a component name is matched by its description alone.
  for (int i = 0; i < list.Count(); ++i) {
    const auto& p = list.Items(i);
    if (base::SameText(p.Description, name) || (!p.Name.empty() && base::SameText(p.Name, name))) return &p;
  }
  return nullptr;
}

// Always starts with the "no profile" message. It then lists every description where either
// lower-cased text contains the other, or the two lie within an edit distance of 3. For example,
// "web" lists any description holding "web".
void printCloseMatches(const profiles::TAVProfileList& list, const std::string& name) {
  std::fprintf(stderr, "No profile is named \"%s\".", name.c_str());
  const std::string wanted = base::LowerCase(name);
  std::vector<std::string> matches;
  for (int i = 0; i < list.Count(); ++i) {
    const std::string& description = list.Items(i).Description;
    const std::string lower = base::LowerCase(description);
    // Containment is tested in both directions, so a long name that holds a whole description also
    // matches it.
    if (lower.find(wanted) != std::string::npos || wanted.find(lower) != std::string::npos ||
        editDistance(lower, wanted) <= 3)
      matches.push_back(description);
  }
  // When nothing is close, the message points to the profiles command instead of listing anything.
  if (matches.empty()) {
    std::fprintf(stderr, " 'velocast-cli profiles' lists them.\n");
    return;
  }
  std::fprintf(stderr, " Close matches:\n");
  for (const auto& m : matches) std::fprintf(stderr, "  %s\n", m.c_str());
}

// Why the target cannot be written, or "": a task of the queue writes it, or it exists and may
// not be replaced.
std::string targetRefusal(const std::string& target, const std::string& written, bool overwrite,
                          const tasks::TConvertingNode* pending) {
  // The queue is checked first, so even --overwrite cannot replace a target that a queued task is
  // going to write.
  if (tasks::TargetInQueue(target, pending))
    return base::Format("%s is already the target of a task in the queue.", target.c_str());
  std::error_code ec;
  // Both the target and the first file the output format writes are checked, so either one
  // existing blocks the run without --overwrite. An error while testing counts as not existing.
  if (!overwrite && (std::filesystem::exists(target, ec) || std::filesystem::exists(written, ec)))
    return base::Format("%s already exists. Give --overwrite to replace it.", target.c_str());
  return "";
}

// Several sources, or a folder, make a batch; a single file keeps the single conversion's ways.
bool isBatch(const TConvertRequest& request) {
  // A single source counts as a batch only when it is a folder. A single file, a missing name, or
  // a failed test stays a single conversion. A DVD request has no sources, so it is never a batch.
  std::error_code ec;
  return request.Sources.size() > 1 ||
         (request.Sources.size() == 1 && std::filesystem::is_directory(request.Sources.front(), ec));
}

}  // namespace

// Prints the disc's caption, then one line per title with its chapter count and angle count
// separated by tabs. It exits with 1 when the path holds no DVD-Video.
int cmdDvd(const TArgs& args) {
  std::string path;
  if (const auto status = ReadOneWord(
          args, "Usage: velocast-cli dvd PATH   (a drive's mount point, a VIDEO_TS folder or an ISO image)\n", path))
    return *status;
  const auto source = media::DvdSourceFromPath(path);
  if (!source) {
    std::fprintf(stderr, "%s holds no DVD-Video (a VIDEO_TS folder or an ISO image).\n", path.c_str());
    return 1;
  }
  std::printf("%s\n", media::DvdSourceCaption(*source).c_str());
  for (const auto& title : media::ListDvdTitles(source->Path))
    std::printf("%s\tchapters %zu\tangles %d\n", media::DvdTitleCaption(title).c_str(), title.Chapters.size(),
                title.AngleCount);
  return 0;
}

// The steps run in this order: read the request, find the profile, check the profile-dependent
// options, open the queue, pick the folder, then compose the conversion. Composing hands off to a
// batch, writes a settings file, or runs the conversion. Usage errors exit with 2, and failures of
// the run itself exit with 1.
int cmdConvert(const TArgs& args) {
  TConvertRequest request;
  if (const auto status = readRequest(args, request)) return *status;

  profiles::TAVProfileList list;
  LoadProfileList(list);
  const profiles::TAVProfile* profile = findProfile(list, request.Profile);
  if (!profile) {
    printCloseMatches(list, request.Profile);
    return 2;
  }
  const auto* modern = dynamic_cast<const profiles::TAVModernProfile*>(profile);
  // A --max-size other than Source needs a Modern profile that offers a size choice. The
  // dynamic_cast gives null for any other profile, and that case is refused too.
  if (request.MaxSize != profiles::TFitSize::Source && !(modern && modern->OffersSizeChoice())) {
    std::fprintf(stderr, "The profile \"%s\" has no size choices; --max-size is for the Modern video profiles.\n",
                 profile->Description.c_str());
    return 2;
  }
  const bool batch = isBatch(request);
  // Batch targets are always free names, so there is nothing for --overwrite to replace.
  if (batch && request.Overwrite) {
    std::fprintf(stderr, "--overwrite is for one source and its -o TARGET: a batch writes free names\n");
    return 2;
  }

  // The queue and its history when the task database is there; otherwise a single conversion
  // runs alone and says so.
  std::unique_ptr<TCliQueue> queue;
  // Opening the queue throws EDatabaseError when the task database cannot be used. The checks
  // below then decide which requests can go on without it.
  try {
    queue = std::make_unique<TCliQueue>();
  } catch (const tasks::EDatabaseError& e) {
    // A category is refused first, because its folder is looked up through the queue.
    if (request.Category > 0) {
      std::fprintf(stderr, "%s: --category needs the task database. %s\n", e.what(),
                   tasks::TTaskDatabase::CreateHint().c_str());
      return 1;
    }
    // A batch that converts is refused. A batch that only saves settings goes on with a null
    // queue, so queued targets are not taken into account for its names.
    if (request.SaveSettings.empty() && batch) {
      std::fprintf(stderr, "%s: several sources are converted as tasks of the queue, which needs the task database. %s\n",
                   e.what(), tasks::TTaskDatabase::CreateHint().c_str());
      return 1;
    }
    // A single conversion goes on with a warning. Saving settings goes on silently.
    if (request.SaveSettings.empty())
      std::fprintf(stderr, "Warning: %s. The conversion runs, but its history is not kept. %s\n", e.what(),
                   tasks::TTaskDatabase::CreateHint().c_str());
  }

  const tasks::TAVConfiguration& configuration = tasks::Configuration();
  // The target folder: the chosen category's, or the configured output folder.
  std::string folder = configuration.OutputFolder;
  // Category is above 0 only when --category was given, since its taker accepts 1 and up. The
  // default -1 keeps the configured output folder.
  if (request.Category > 0) {
    // Without a queue, a category request has already returned above. Here a missing queue simply
    // reads as an unknown category.
    const tasks::TConvertedNode* category = queue ? queue->Category(request.Category) : nullptr;
    if (!category) {
      std::fprintf(stderr, "There is no category %d; 'velocast-cli categories' lists them.\n", request.Category);
      return 1;
    }
    folder = category->Folder;
  }

  tasks::TConversionRequest conversion;
  conversion.Profile = profile;
  conversion.VideoFilters = profiles::VideoFiltersText(request.Filters);
  conversion.StartSeconds = request.Start;
  conversion.EndSeconds = request.End;
  // CategoryId is 0 for no category; the command line's -1 is not passed on.
  conversion.CategoryId = request.Category > 0 ? request.Category : 0;
  conversion.ThreadCount = request.Threads;
  conversion.InputFormat = request.InputFormat;
  // A batch takes the same track numbers from every file: a season's episodes share a layout.
  conversion.Tracks = *TrackChoice(request.Tracks);
  conversion.MaxSize = request.MaxSize;

  if (batch) {
    // For a batch, -o names the targets' folder. Without -o, the category's folder or the output
    // folder is used.
    TBatchRequest batchRequest{.Sources = request.Sources,
                               .Recursive = request.Recursive,
                               .Folder = request.Target.empty() ? folder : request.Target,
                               .Jobs = request.Jobs,
                               .SaveSettings = request.SaveSettings,
                               .Conversion = conversion};
    return ConvertBatch(batchRequest, queue.get());
  }

  // A DVD conversion names its target after the chosen title; otherwise the target is named after
  // the single source.
  std::string proposedName = request.Dvd.Given() ? "" : request.Sources.front();
  if (request.Dvd.Given()) {
    conversion.Dvd = ChooseDvdTitle(request.Dvd);
    if (!conversion.Dvd) return 1;
    proposedName = tasks::DvdTargetName(*conversion.Dvd);
  } else {
    conversion.SourceFile = proposedName;
  }
  // Names the queue's tasks write are taken as much as existing files.
  const tasks::TConvertingNode* pending = queue ? queue->Queue() : nullptr;
  // Without -o, the target is the proposed name with the profile's extension, moved into folder
  // and made free against existing files and queued targets. For example, /in/clip.avi with an mp4
  // profile into /out gives /out/clip.mp4, or another free name when that one is taken.
  if (request.Target.empty()) {
    conversion.TargetFile = tasks::FreeTargetName(
        tasks::MoveToFolder(folder, tasks::ReplaceExtension(proposedName, profile->Extension())), pending);
    // The folder is created only for a default target; the folder of a -o target is not created
    // here.
    if (!base::ForceDirectories(folder)) {
      std::fprintf(stderr, "Cannot create the folder %s\n", folder.c_str());
      return 1;
    }
  } else {
    conversion.TargetFile = request.Target;
  }
  std::unique_ptr<tasks::TConversionSettings> settings = tasks::ComposeConversion(conversion, configuration);

  // Target and written are copied out because settings may be moved into the queue below.
  const std::string target = settings->TargetFile;
  const std::string written = engine::FirstWrittenFile(target, settings->ConvertOptions.OutputFormat);
  if (const std::string refusal = targetRefusal(target, written, request.Overwrite, pending); !refusal.empty()) {
    // On a refusal the source is discarded as an unopened stream, so a DVD title's stream prepared
    // for this run is dropped. This happens for file sources too.
    media::DiscardUnopenedStream(settings->SourceFile);  // a DVD title's stream that nothing will read
    std::fprintf(stderr, "%s\n", refusal.c_str());
    return 1;
  }
  if (!request.SaveSettings.empty()) {
    std::error_code ec;
    // The same --overwrite switch guards the settings file as well as the target. Nothing is
    // converted, though the output folder may already have been created above.
    if (!request.Overwrite && std::filesystem::exists(request.SaveSettings, ec)) {
      std::fprintf(stderr, "%s already exists. Give --overwrite to replace it.\n", request.SaveSettings.c_str());
      return 1;
    }
    if (!WriteSettingsFile(*settings, request.SaveSettings)) return 1;
    std::printf("Saved %s: %s to %s with \"%s\"\n", request.SaveSettings.c_str(), settings->SourceFile.c_str(),
                target.c_str(), settings->Profile.c_str());
    return 0;
  }
  std::printf("Converting %s to %s with \"%s\"\n", settings->SourceFile.c_str(), target.c_str(),
              settings->Profile.c_str());
  std::fflush(stdout);
  // With a queue, the conversion runs as a queue task and its history is kept; without one,
  // RunConversion runs it directly. Either status becomes the exit status.
  const int status = queue ? queue->Convert(std::move(settings)) : RunConversion(*settings);
  // The message names the first file written, which is the file targetRefusal also tested.
  if (status == 0) std::printf("Written %s\n", written.c_str());
  return status;
}

}  // namespace vc::cli
