/*
 * Converts a TPersistent to XML and back by walking its property table. Each stored property
 * becomes an attribute or a child element of an element named after the class. That element sits
 * under a root "data" element whose PropFormat attribute records which form was used. Writing
 * builds a pugixml tree, leaves out values equal to their default or empty, and serialises it by
 * hand so escaping and indentation stay fixed. Reading matches names case-insensitively, falls
 * back to defaults for absent values and raises EVelocastError on text it cannot parse. Nested
 * objects recurse, and string lists store a Count plus sparse "l<index>" entries.
 */
#include "base/ObjectXml.h"

#include <pugixml.hpp>

#include <climits>
#include <utility>
#include <vector>

#include "base/Format.h"

namespace vc::base {

namespace {

const char* formatName(TPropFormat format) {
  switch (format) {
    case TPropFormat::Attr: return "attr";
    // Anything but Attr, Auto included, is named "node"; WriteObjectXml has already replaced Auto
    // by then.
    default: return "node";
  }
}

// ---- writing -------------------------------------------------------------------------------

void putValue(pugi::xml_node element, TPropFormat format, const std::string& name, const std::string& text) {
  if (format == TPropFormat::Attr)
    element.append_attribute(name.c_str()).set_value(text.c_str());
  else
    element.append_child(name.c_str()).text().set(text.c_str());
}

bool isEmptyElement(pugi::xml_node element, TPropFormat format) {
  // Attr format looks only at attributes, Node format at any child node.
  return format == TPropFormat::Attr ? !element.first_attribute() : !element.first_child();
}

void writeProperties(const TPersistent& object, pugi::xml_node element, TPropFormat format);

void writeProperty(const TPersistent& object, const TPropInfo& p, pugi::xml_node element, TPropFormat format) {
  // Writers only read; the accessors for owned objects are shared with the reader.
  auto& mutableObject = const_cast<TPersistent&>(object);
  switch (p.Kind) {
    case TPropKind::Integer:
    case TPropKind::Boolean:
    case TPropKind::Enumeration: {
      const int64_t value = p.GetOrd(object);
      // A value equal to the declared default is left out; readProperty puts the default back when
      // the value is absent.
      if (p.Default && *p.Default == value) return;
      std::string text;
      if (p.Kind == TPropKind::Boolean)
        text = value ? "1" : "0";
      else if (p.Kind == TPropKind::Enumeration && value >= 0 && value < static_cast<int64_t>(p.EnumNames.size()))
        text = p.EnumNames[static_cast<size_t>(value)];
      else
        text = std::to_string(value);
      putValue(element, format, p.Name, text);
      return;
    }
    case TPropKind::Int64: {
      const int64_t value = p.GetOrd(object);
      if (value != 0) putValue(element, format, p.Name, std::to_string(value));
      return;
    }
    case TPropKind::Single:
    case TPropKind::Double: {
      const double value = p.GetFloat(object);
      // Zero is left out; reading sets an absent float to 0, so the round trip keeps it.
      if (value != 0) putValue(element, format, p.Name, FloatText15(value));
      return;
    }
    case TPropKind::String: {
      const std::string value = p.GetStr(object);
      if (!value.empty()) putValue(element, format, p.Name, value);
      return;
    }
    case TPropKind::Object: {
      // The nested element is written first and removed again when nothing in it was stored.
      pugi::xml_node child = element.append_child(p.Name.c_str());
      writeProperties(*p.GetObject(mutableObject), child, format);
      if (isEmptyElement(child, format)) element.remove_child(child);
      return;
    }
    case TPropKind::StringList: {
      const TStrings& list = *p.GetList(mutableObject);
      pugi::xml_node child = element.append_child(p.Name.c_str());
      // Count is always written and only non-empty entries get a value, so {"a", "", "c"} gives
      // Count="3" with l0 and l2.
      child.append_attribute("Count").set_value(list.Count());
      for (int i = 0; i < list.Count(); ++i)
        if (!list[i].empty()) putValue(child, format, "l" + std::to_string(i), list[i]);
      return;
    }
  }
}

void writeProperties(const TPersistent& object, pugi::xml_node element, TPropFormat format) {
  for (const auto& p : object.Properties())
    if (p.Stored) writeProperty(object, p, element, format);
}

// '>' is escaped as well, and '"' only inside attribute values, where it would end the quoted
// value.
void escapeInto(std::string& out, const char* text, bool attribute) {
  for (const char* c = text; *c; ++c) {
    switch (*c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += attribute ? "&quot;" : "\""; break;
      // Line ends and tabs are written as references so a parser cannot normalise them away.
      case '\r': out += "&#13;"; break;
      case '\n': out += attribute ? "&#10;" : "\n"; break;
      case '\t': out += attribute ? "&#9;" : "\t"; break;
      default: out += *c;
    }
  }
}

void serialise(pugi::xml_node node, int depth, bool indented, std::string& out) {
  // Indented output puts each nested element on its own line after CRLF with two spaces per level;
  // the root gets no leading break.
  if (indented && depth > 0) out += "\r\n" + std::string(static_cast<size_t>(depth) * 2, ' ');
  out += '<';
  out += node.name();
  for (auto a : node.attributes()) {
    out += ' ';
    out += a.name();
    out += "=\"";
    escapeInto(out, a.value(), true);
    out += '"';
  }
  pugi::xml_node first = node.first_child();
  if (!first) {
    // Elements without children are self-closed, with a space before "/>" only in indented mode.
    out += indented ? " />" : "/>";
    return;
  }
  out += '>';
  // A lone text child is written inline; otherwise only element children are written, so any other
  // node kinds are left out.
  if (first.type() == pugi::node_pcdata && !first.next_sibling()) {
    escapeInto(out, first.value(), false);
  } else {
    for (auto child : node.children())
      if (child.type() == pugi::node_element) serialise(child, depth + 1, indented, out);
    // The closing tag of an element with children goes on its own line at the element's own
    // indentation.
    if (indented) out += "\r\n" + std::string(static_cast<size_t>(depth) * 2, ' ');
  }
  out += "</";
  out += node.name();
  out += '>';
}

// ---- reading -------------------------------------------------------------------------------

pugi::xml_node childElement(pugi::xml_node parent, const std::string& name) {
  // Returns the first element child whose name matches case-insensitively; text and other node
  // kinds are skipped.
  for (auto child : parent.children())
    if (child.type() == pugi::node_element && SameText(child.name(), name)) return child;
  return {};
}

pugi::xml_attribute attribute(pugi::xml_node element, const std::string& name) {
  for (auto a : element.attributes())
    if (SameText(a.name(), name)) return a;
  return {};
}

// The value named name: present or not, and its text.
bool findValue(pugi::xml_node element, TPropFormat format, const std::string& name, std::string& text) {
  if (format == TPropFormat::Attr) {
    auto a = attribute(element, name);
    if (!a) return false;
    text = a.value();
    return true;
  }
  auto child = childElement(element, name);
  if (!child) return false;
  // child_value gives the element's text, or an empty string for an element without text.
  text = child.child_value();
  return true;
}

void readProperties(TPersistent& object, pugi::xml_node element, TPropFormat format);

// A count the entries present do not back may still be honest, since the writer leaves empty
// lines out, but only up to this many lines; beyond it the count alone would decide how much memory
// a stored file takes.
constexpr int32_t kMaxSparseListCount = 4096;

// Index of an entry named "l<digits>" as the writer names them, or -1 for any other name.
int64_t entryIndex(const char* name) {
  // "l12" gives 12 and "L3" gives 3, while "l", "lx" or "m1" give -1.
  if ((name[0] != 'l' && name[0] != 'L') || name[1] < '0' || name[1] > '9') return -1;
  // A leading zero is allowed only in "l0" itself, so "l01" is not read as entry 1.
  if (name[1] == '0' && name[2] != '\0') return -1;
  int64_t index = 0;
  for (const char* c = name + 1; *c; ++c) {
    // The bound is checked before each digit is added, so index stays far inside int64. A result
    // above INT32_MAX can still come back, and readList drops it by the index < count test.
    if (*c < '0' || *c > '9' || index > INT32_MAX) return -1;
    index = index * 10 + (*c - '0');
  }
  return index;
}

// The list's entries in one pass over the element: looking each index up by name would take
// time quadratic in the number of entries.
std::vector<std::pair<int64_t, const char*>> listEntries(pugi::xml_node element, TPropFormat format) {
  std::vector<std::pair<int64_t, const char*>> entries;
  if (format == TPropFormat::Attr) {
    for (auto a : element.attributes())
      if (const int64_t index = entryIndex(a.name()); index >= 0) entries.emplace_back(index, a.value());
  } else {
    for (auto child : element.children())
      if (child.type() == pugi::node_element)
        if (const int64_t index = entryIndex(child.name()); index >= 0)
          entries.emplace_back(index, child.child_value());
  }
  return entries;
}

void readList(TStrings& list, pugi::xml_node element, TPropFormat format) {
  list.Clear();
  if (!element) return;
  int32_t count = 0;
  // A missing or unparsable Count reads as 0, which gives an empty list whatever entries are
  // present.
  if (!TryParseInt32(attribute(element, "Count").value(), count)) count = 0;
  const auto entries = listEntries(element, format);
  // Count 10000 backed by 10000 entries passes; Count 10000 with 3 entries throws; Count 4096 with
  // no entries still gives 4096 empty lines.
  if (count < 0 || (count > kMaxSparseListCount && static_cast<size_t>(count) > entries.size()))
    throw EVelocastError(Format("Invalid list count (%d).", count));
  std::vector<bool> filled(static_cast<size_t>(count), false);
  // Every slot starts empty, so entries the writer left out come back as empty strings.
  for (int i = 0; i < count; ++i) list.Add(std::string());
  // The first of entries sharing an index wins, as a lookup by name would find it.
  for (const auto& [index, text] : entries)
    if (index < count && !filled[static_cast<size_t>(index)]) {
      filled[static_cast<size_t>(index)] = true;
      list[static_cast<int>(index)] = text;
    }
}

void readProperty(TPersistent& object, const TPropInfo& p, pugi::xml_node element, TPropFormat format) {
  std::string text;
  switch (p.Kind) {
    case TPropKind::Integer: {
      if (!findValue(element, format, p.Name, text)) {
        // A property without a declared default keeps its value: the writer never omits it, and
        // a hand-edited file missing it must not leave a nonsense number behind.
        if (p.Default) p.SetOrd(object, *p.Default);
        return;
      }
      int32_t value = 0;
      if (!TryParseInt32(text, value)) throw EVelocastError(Format("Invalid integer value (%s).", text.c_str()));
      p.SetOrd(object, value);
      return;
    }
    case TPropKind::Boolean: {
      if (!findValue(element, format, p.Name, text)) {
        if (p.Default) p.SetOrd(object, *p.Default);
        return;
      }
      // Only exactly "1" or "0", as the writer produces, is accepted; "true" throws.
      if (text == "1")
        p.SetOrd(object, 1);
      else if (text == "0")
        p.SetOrd(object, 0);
      else
        throw EVelocastError(Format("Invalid boolean value (%s).", text.c_str()));
      return;
    }
    case TPropKind::Enumeration: {
      if (!findValue(element, format, p.Name, text)) {
        if (p.Default) p.SetOrd(object, *p.Default);
        return;
      }
      // Names match case-insensitively, and the ordinal stored is the position in EnumNames.
      for (size_t i = 0; i < p.EnumNames.size(); ++i)
        if (SameText(p.EnumNames[i], text)) {
          p.SetOrd(object, static_cast<int64_t>(i));
          return;
        }
      throw EVelocastError(Format("Invalid enumeration value (%s).", text.c_str()));
    }
    case TPropKind::Int64: {
      // Unlike the other ordinal kinds, an absent Int64 leaves the property unchanged.
      if (!findValue(element, format, p.Name, text)) return;
      int64_t value = 0;
      if (!TryParseInt64(text, value)) throw EVelocastError(Format("Invalid int64 value (%s).", text.c_str()));
      p.SetOrd(object, value);
      return;
    }
    case TPropKind::Single:
    case TPropKind::Double: {
      double value = 0;
      // Floats never throw: absent or unparsable text sets 0.
      if (findValue(element, format, p.Name, text) && !TryParseDouble(text, value)) value = 0;
      p.SetFloat(object, value);
      return;
    }
    case TPropKind::String:
      // An absent string sets the empty string, as the writer leaves empty strings out.
      p.SetStr(object, findValue(element, format, p.Name, text) ? text : std::string());
      return;
    case TPropKind::Object: {
      // An absent nested element leaves the owned object as it is.
      if (auto child = childElement(element, p.Name)) readProperties(*p.GetObject(object), child, format);
      return;
    }
    case TPropKind::StringList: {
      auto child = childElement(element, p.Name);
      // With a setter, the list is built separately and handed over whole; otherwise the owned
      // list is refilled in place. Either way an absent element gives an empty list, since
      // readList clears it first.
      if (p.SetList) {
        TStrings list;
        readList(list, child, format);
        p.SetList(object, list);
      } else {
        readList(*p.GetList(object), child, format);
      }
      return;
    }
  }
}

void readProperties(TPersistent& object, pugi::xml_node element, TPropFormat format) {
  for (const auto& p : object.Properties())
    if (p.Stored) readProperty(object, p, element, format);
}

}  // namespace

std::string WriteObjectXml(const TPersistent& object, TPropFormat format, TXmlLayout layout) {
  // Auto is written as Node, and the root records "node", so reading never meets "auto" from this
  // writer.
  if (format == TPropFormat::Auto) format = TPropFormat::Node;
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("data");
  root.append_attribute("PropFormat").set_value(formatName(format));
  pugi::xml_node element = root.append_child(object.ClassName().c_str());
  writeProperties(object, element, format);
  // An object with nothing stored leaves only the root and its PropFormat attribute.
  if (isEmptyElement(element, format)) root.remove_child(element);
  std::string out;
  serialise(root, 0, layout.Indented, out);
  return out;
}

void ReadObjectXml(const std::string& text, TPersistent& object) {
  pugi::xml_document doc;
  // Keep a text value made only of blanks; blanks between elements still go.
  if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single)) return;
  pugi::xml_node root = doc.document_element();
  TPropFormat format = TPropFormat::Node;
  if (root) {
    // A missing PropFormat gives an empty name, which reads as Node.
    const std::string name = attribute(root, "PropFormat").value();
    // Any value other than "auto" or "attr" reads as Node.
    if (SameText(name, "auto")) throw EVelocastError("Auto PropFormat not allowed here.");
    if (SameText(name, "attr")) format = TPropFormat::Attr;
  }
  // The class element is looked up directly under the root by ClassName, case-insensitively; a
  // document for another class, or one without a root, changes nothing.
  pugi::xml_node element = childElement(root, object.ClassName());
  if (!element) return;
  readProperties(object, element, format);
}

}  // namespace vc::base
