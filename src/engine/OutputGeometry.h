#pragma once
// The size and shape of an output picture: the upright source (a quarter-turned picture trades
// width and height), the profile's frame size, the fit-within box, and the multiples the encoder
// takes, always keeping the picture's display shape. Only arithmetic: the video path builds the
// filters that make the pictures so.
extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vc::engine {

struct TGeometryRequest {
  int SourceWidth = 0;       // pixels, as decoded
  int SourceHeight = 0;      // pixels
  double SourceAspect = 0;   // display width / height of the decoded picture; 0: unknown, square pixels
  bool QuarterTurn = false;  // the picture stands upright after a turn of 90 or 270 degrees
  int FrameWidth = 0;        // pixels: the size the profile asks for; 0 x 0 the upright source's
  int FrameHeight = 0;
  int MaxWidth = 0;          // pixels: the box the picture is fitted into; 0 x 0 none
  int MaxHeight = 0;
  bool FixedFrame = false;   // a disc or DV target, or an encoder of a few fixed sizes: the frame size is mandated
  int WidthMultiple = 1;     // what the encoder takes, pixels
  int HeightMultiple = 1;
};

struct TOutputGeometry {
  int PictureWidth = 0;   // pixels: the scaled picture
  int PictureHeight = 0;
  int FrameWidth = 0;     // pixels: the encoded frame, the picture centred on black when larger
  int FrameHeight = 0;
  AVRational SampleAspect{0, 1};  // of the frame; 0/1: square pixels from a source that did not say

  bool Padded() const { return PictureWidth != FrameWidth || PictureHeight != FrameHeight; }
};

TOutputGeometry ComputeOutputGeometry(const TGeometryRequest& request);

struct TSizeMultiples {
  int Width = 1;   // pixels
  int Height = 1;
};

// The multiples a frame of this encoder and pixel format must have: the chroma subsampling's
// (even sides for 4:2:0), and the block size of the encoders that refuse anything else.
TSizeMultiples EncoderSizeMultiples(const AVCodec* codec, AVPixelFormat format);

}  // namespace vc::engine
