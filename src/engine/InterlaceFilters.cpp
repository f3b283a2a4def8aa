/*
 * Decides how an interlaced source's fields are handled, and from that one decision derives the
 * deinterlacing filter, the output stream's field order tag and the encoder's interlaced flags.
 * ChooseFieldHandling makes the choice. InterlaceHeadFilters, OutputFieldOrder and
 * SetEncoderFields each take its result, so the filter, the tag and the coding agree.
 */
#include "engine/InterlaceFilters.h"

extern "C" {
#include <libavfilter/avfilter.h>
}

namespace vc::engine {

bool InterlacedOrder(AVFieldOrder order) {
  return order == AV_FIELD_TT || order == AV_FIELD_BB || order == AV_FIELD_TB || order == AV_FIELD_BT;
}

namespace {

// The field shown first. tb and bt only come from container tags, whose writers disagree on
// them; the ffmpeg program tags top-field-first pictures tb, so the first letter is taken.
bool topFirst(AVFieldOrder order) { return order == AV_FIELD_TT || order == AV_FIELD_TB; }

bool codesFields(const TFieldFacts& facts) {
  // A changed height means scaling, which mixes lines of both fields, so no encoder keeps them.
  if (!facts.SameHeight) return false;
  if (facts.Encoder == AV_CODEC_ID_MPEG2VIDEO) return true;
  // DV keeps fields only for a bottom-first source (bb or bt). A tt or tb source is deinterlaced
  // instead.
  return facts.Encoder == AV_CODEC_ID_DVVIDEO && !topFirst(facts.SourceOrder);
}

}  // namespace

TFieldHandling ChooseFieldHandling(const TFieldFacts& facts) {
  // Forcing wins even when the source's order is progressive or unknown.
  if (facts.Forced) return TFieldHandling::Deinterlace;
  if (!InterlacedOrder(facts.SourceOrder)) return TFieldHandling::None;
  return codesFields(facts) ? TFieldHandling::KeepFields : TFieldHandling::Deinterlace;
}

std::vector<media::THeadFilter> InterlaceHeadFilters(TFieldHandling handling, bool forced,
                                                     const std::function<void()>& unavailable) {
  if (handling != TFieldHandling::Deinterlace) return {};
  // bwdif is chosen whenever the library has it registered, and yadif otherwise.
  const char* name = avfilter_get_by_name("bwdif") ? "bwdif" : "yadif";
  // Forced gives "mode=send_frame:parity=auto:deint=all". Unforced ends in "deint=interlaced".
  const std::string args = std::string("mode=send_frame:parity=auto:deint=") + (forced ? "all" : "interlaced");
  return {{name, args, "deinterlace", unavailable}};
}

AVFieldOrder OutputFieldOrder(TFieldHandling handling, AVFieldOrder source) {
  if (handling != TFieldHandling::KeepFields) return AV_FIELD_PROGRESSIVE;
  return topFirst(source) ? AV_FIELD_TT : AV_FIELD_BB;
}

void SetEncoderFields(AVCodecContext& encoder, TFieldHandling handling, AVFieldOrder source) {
  encoder.field_order = OutputFieldOrder(handling, source);
  if (handling == TFieldHandling::KeepFields && encoder.codec_id == AV_CODEC_ID_MPEG2VIDEO)
    encoder.flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
}

}  // namespace vc::engine
