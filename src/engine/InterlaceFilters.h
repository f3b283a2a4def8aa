#pragma once
// Interlaced sources: whether a video path keeps the fields or weaves them into whole pictures,
// the head filter that does the weaving, and the field order the output stream is tagged with,
// so that the tag always says what the pictures are.
#include <functional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "media/FilterGraphBuilder.h"

namespace vc::engine {

enum class TFieldHandling {
  None,         // progressive pictures in and out
  Deinterlace,  // one whole picture made of each interlaced one
  KeepFields,   // the encoder codes the fields as they come
};

// What the choice is made from, known before the first picture is decoded.
struct TFieldFacts {
  AVFieldOrder SourceOrder = AV_FIELD_UNKNOWN;  // the stream's, from its demuxer or parser
  bool Forced = false;                          // the Deinterlace option
  AVCodecID Encoder = AV_CODEC_ID_NONE;
  bool SameHeight = false;  // the output has the source's lines: each line stays in its field
};

// True for the orders that say the pictures are interlaced (tt, bb, tb, bt).
bool InterlacedOrder(AVFieldOrder order);

// Fields are kept only where the encoder codes them and no scaler mixes the lines of both
// fields: MPEG-2 of the source's height (the DVD targets), and DV of a bottom-field-first source
// (the only order DV has). Every other interlaced source is deinterlaced.
TFieldHandling ChooseFieldHandling(const TFieldFacts& facts);

// The deinterlacer for handling (none unless Deinterlace): bwdif, or yadif where the library has
// no bwdif, one picture out per picture in. A forced one works on every picture; otherwise only
// pictures flagged interlaced are touched, so progressive frames of a mixed broadcast stay sharp.
// unavailable is called when neither can be made, and the graph goes on without it.
std::vector<media::THeadFilter> InterlaceHeadFilters(TFieldHandling handling, bool forced,
                                                     const std::function<void()>& unavailable);

// The output stream's field order: progressive unless the fields are kept, then the order in
// which they are shown, tt or bb (MPEG-2 frame pictures code them in that order; a source's tb
// counts as top first, bt as bottom first).
AVFieldOrder OutputFieldOrder(TFieldHandling handling, AVFieldOrder source);

// Before the encoder opens: its field order tag, and for kept fields on MPEG-2 the interlaced
// coding that writes each picture's field order into the stream (otherwise it marks every
// picture progressive).
void SetEncoderFields(AVCodecContext& encoder, TFieldHandling handling, AVFieldOrder source);

}  // namespace vc::engine
