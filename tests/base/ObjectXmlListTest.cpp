#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "base/Errors.h"
#include "base/ObjectXml.h"

namespace vc::base {
namespace {

// One stored list, the shape every list property of the stored settings has.
class TListHolder final : public TPersistent {
 public:
  TStrings Lines;
  std::string ClassName() const override { return "TListHolder"; }
  const TPropTable& Properties() const override {
    static const TPropTable table = TPropTableBuilder<TListHolder>().Field("Lines", &TListHolder::Lines).Build();
    return table;
  }
};

std::string document(const std::string& format, const std::string& list) {
  return "<data PropFormat=\"" + format + "\"><TListHolder>" + list + "</TListHolder></data>";
}

TEST(ObjectXmlList, ACountTheEntriesDoNotBackIsRefusedBeforeAnythingIsAllocated) {
  const struct {
    const char* list;
    const char* message;
  } cases[] = {
      {"<Lines Count=\"100000000\"/>", "Invalid list count (100000000)."},
      {"<Lines Count=\"2147483647\"><l0>a</l0></Lines>", "Invalid list count (2147483647)."},
      {"<Lines Count=\"5000000\"><l0>-bsf:v</l0><l1>x</l1></Lines>", "Invalid list count (5000000)."},
      {"<Lines Count=\"-1\"><l0>a</l0></Lines>", "Invalid list count (-1)."},
      {"<Lines Count=\"-2147483648\"/>", "Invalid list count (-2147483648)."},
  };
  for (const auto& c : cases) {
    TListHolder holder;
    holder.Lines = TStrings{"kept"};
    try {
      ReadObjectXml(document("node", c.list), holder);
      ADD_FAILURE() << "no error for " << c.list << " (" << holder.Lines.Count() << " lines)";
    } catch (const EVelocastError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.list;
    }
  }
  TListHolder attr;
  try {
    ReadObjectXml(document("attr", "<Lines Count=\"100000000\" l0=\"a\"/>"), attr);
    ADD_FAILURE() << "no error in the attribute form";
  } catch (const EVelocastError& e) {
    EXPECT_STREQ(e.what(), "Invalid list count (100000000).");
  }
}

TEST(ObjectXmlList, EntriesAreReadByNumberUpToTheCount) {
  const struct {
    const char* format;
    const char* list;
    TStrings expected;
  } cases[] = {
      // The writer leaves empty lines out, so a modest count above the entries present is honest.
      {"node", "<Lines Count=\"4\"><l0>a</l0><l2>c</l2></Lines>", {"a", "", "c", ""}},
      {"attr", "<Lines Count=\"3\" l1=\"b\"/>", {"", "b", ""}},
      // Entries past the count, names that are not entry numbers, and a repeated number.
      {"node", "<Lines Count=\"2\"><l1>b</l1><l01>x</l01><lx>x</lx><l2>past</l2><L0>a</L0><l0>second</l0></Lines>",
       {"a", "b"}},
      {"node", "<Lines Count=\"abc\"><l0>a</l0></Lines>", {}},
      {"node", "<Lines><l0>a</l0></Lines>", {}},
  };
  for (const auto& c : cases) {
    TListHolder holder;
    holder.Lines = TStrings{"stale"};
    ReadObjectXml(document(c.format, c.list), holder);
    EXPECT_EQ(holder.Lines, c.expected) << c.list;
  }
}

TEST(ObjectXmlList, ALongListPresentInFullIsReadInLinearTime) {
  TListHolder written;
  for (int i = 0; i < 200000; ++i) written.Lines.Add("line " + std::to_string(i));
  const std::string text = WriteObjectXml(written);
  TListHolder read;
  const auto start = std::chrono::steady_clock::now();
  ReadObjectXml(text, read);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(read.Lines, written.Lines);
  // A lookup by name per entry takes minutes for this list; one pass takes well under a second.
  EXPECT_LT(seconds, 20.0);
}

}  // namespace
}  // namespace vc::base
