// Writes tavelin-sheet's table of translated texts, a C++ source, from a
// Qt Linguist file: the finished translations of one context. tavelin-sheet
// runs without Qt, so it carries its translations as a plain table; the .ts
// file stays the one place where they are kept.
// Usage: make_sheet_texts FILE.ts CONTEXT OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The text of an element's content: the five named entities and character references.
std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const std::size_t end = s.find(';', i);
    const std::string name = s.substr(i + 1, end - i - 1);
    i = end;
    if (name == "amp") out += '&';
    else if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (!name.empty() && name[0] == '#') {
      unsigned long c = name.size() > 1 && name[1] == 'x' ? std::stoul(name.substr(2), nullptr, 16)
                                                          : std::stoul(name.substr(1));
      // As UTF-8.
      if (c < 0x80) {
        out += char(c);
      } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
      } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
      }
    } else {
      throw std::runtime_error("unknown entity &" + name + ";");
    }
  }
  return out;
}

// The first element `tag` in text from `from` on: its attributes and content; npos when none.
struct Element {
  std::size_t end = std::string::npos;  // just after the element
  std::string attributes;
  std::string content;
};

Element element(const std::string& text, const std::string& tag, std::size_t from, std::size_t limit) {
  Element e;
  std::size_t start = from;
  while ((start = text.find("<" + tag, start)) < limit) {
    const char next = text[start + tag.size() + 1];
    if (next == '>' || next == ' ' || next == '/' || next == '\n') break;
    start += tag.size() + 1;
  }
  if (start >= limit) return e;
  const std::size_t open = text.find('>', start);
  e.attributes = text.substr(start + tag.size() + 1, open - start - tag.size() - 1);
  if (!e.attributes.empty() && e.attributes.back() == '/') {  // <translation/>
    e.end = open + 1;
    return e;
  }
  const std::size_t close = text.find("</" + tag + ">", open);
  if (close == std::string::npos) throw std::runtime_error("<" + tag + "> is not closed");
  e.content = text.substr(open + 1, close - open - 1);
  e.end = close + tag.size() + 3;
  return e;
}

// A C++ string literal of the bytes: octal escapes outside printable ASCII,
// three digits each so that no following digit joins them.
std::string literal(const std::string& s) {
  std::string out = "\"";
  for (const unsigned char c : s) {
    if (c == '"' || c == '\\' || c == '?') {
      out += '\\';
      out += char(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\%03o", c);
      out += escaped;
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_sheet_texts FILE.ts CONTEXT OUTPUT.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "make_sheet_texts: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string ts = buffer.str();
  const std::string wanted = argv[2];

  std::vector<std::pair<std::string, std::string>> texts;
  try {
    for (Element context = element(ts, "context", 0, ts.size()); context.end != std::string::npos;
         context = element(ts, "context", context.end, ts.size())) {
      const std::string& body = context.content;
      if (unescape(element(body, "name", 0, body.size()).content) != wanted) continue;
      for (Element message = element(body, "message", 0, body.size()); message.end != std::string::npos;
           message = element(body, "message", message.end, body.size())) {
        const std::string& m = message.content;
        const Element source = element(m, "source", 0, m.size());
        const Element translation = element(m, "translation", 0, m.size());
        // Unfinished, obsolete and vanished texts stay English.
        if (translation.end == std::string::npos || translation.attributes.find("type=") != std::string::npos ||
            translation.content.empty())
          continue;
        texts.emplace_back(unescape(source.content), unescape(translation.content));
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "make_sheet_texts: " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }

  std::ostringstream out;
  std::string tsName = argv[1];
  tsName = tsName.substr(tsName.find_last_of('/') + 1);
  out << "// Made from " << tsName << " (context " << wanted << ") by tools/make_sheet_texts.\n"
      << "#include \"cli/sheet_texts.h\"\n\n"
      << "namespace tavelin::cli {\n\n"
      << "extern const TranslatedText kTranslatedTexts[] = {\n";
  for (const auto& [source, translation] : texts)
    out << "    {" << literal(source) << ",\n     " << literal(translation) << "},\n";
  out << "    {nullptr, nullptr}};\n\n}  // namespace tavelin::cli\n";

  std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
  file << out.str();
  file.close();
  if (!file) {
    std::cerr << "make_sheet_texts: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
