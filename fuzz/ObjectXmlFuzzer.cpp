// The object XML reader on any text: every property kind, nested objects, lists in both formats.
// Whatever it accepts must write out in either format and layout, and what it writes must read
// back to an object that writes the same text: a stored value survives being saved again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Errors.h"
#include "base/ObjectXml.h"

namespace {

using namespace vc::base;

class TInner final : public TPersistent {
 public:
  int32_t Number = 7;
  double Ratio = 0;
  TStrings Lines;
  std::string ClassName() const override { return "TInner"; }
  const TPropTable& Properties() const override {
    static const TPropTable table = TPropTableBuilder<TInner>()
                                        .Field("Number", &TInner::Number, 7)
                                        .Field("Ratio", &TInner::Ratio)
                                        .Field("Lines", &TInner::Lines)
                                        .Build();
    return table;
  }
};

enum class TShade { Light, Dark };

class TOuter final : public TPersistent {
 public:
  bool Flag = false;
  int64_t Size = 0;
  float Scale = 0;
  std::string Name;
  TShade Shade = TShade::Light;
  TInner Inner;
  TStrings Items;
  std::string ClassName() const override { return "TOuter"; }
  const TPropTable& Properties() const override {
    static const TPropTable table = TPropTableBuilder<TOuter>()
                                        .Field("Flag", &TOuter::Flag, 0)
                                        .Field("Size", &TOuter::Size)
                                        .Field("Scale", &TOuter::Scale)
                                        .Field("Name", &TOuter::Name)
                                        .Enum("Shade", &TOuter::Shade, {"shLight", "shDark"}, 0)
                                        .Field("Inner", &TOuter::Inner)
                                        .Field("Items", &TOuter::Items)
                                        .Build();
    return table;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TOuter read;
  try {
    ReadObjectXml(text, read);
  } catch (const EVelocastError&) {
    return 0;  // refused with the reader's own message
  }
  for (const auto format : {TPropFormat::Node, TPropFormat::Attr})
    for (const bool indented : {false, true}) {
      const std::string written = WriteObjectXml(read, format, TXmlLayout{indented});
      TOuter again;
      ReadObjectXml(written, again);
      if (WriteObjectXml(again, format, TXmlLayout{indented}) != written) std::abort();
    }
  return 0;
}
