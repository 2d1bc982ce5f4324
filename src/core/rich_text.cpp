/*
 * Reduces a document to a form that can be compared, flattens it to plain text, and rewrites run
 * text for display. The functions share no state, and each builds its result in one forward pass.
 */
#include "core/rich_text.h"

namespace tavelin {

Document normalized(const Document& doc) {
  Document out;
  out.paragraphs.clear();
  out.paragraphs.reserve(doc.paragraphs.size());
  for (const Paragraph& p : doc.paragraphs) {
    Paragraph q;
    q.alignment = p.alignment;
    for (const Run& r : p.runs) {
      // Dropped before the format test, so plain "a", an empty bold run and plain "b" merge into
      // "ab".
      if (r.text.empty()) continue;
      if (!q.runs.empty() && q.runs.back().format == r.format)
        q.runs.back().text += r.text;
      else
        q.runs.push_back(r);
    }
    out.paragraphs.push_back(std::move(q));
  }
  // Restores the one paragraph a document must have when the input list was empty.
  if (out.paragraphs.empty()) out.paragraphs.emplace_back();
  return out;
}

std::string plainText(const Document& doc) {
  std::string s;
  for (size_t i = 0; i < doc.paragraphs.size(); ++i) {
    if (i) s += '\n';
    for (const Run& r : doc.paragraphs[i].runs) s += r.text;
  }
  return s;
}

void appendShownText(std::string& out, std::string_view text, std::string_view lineBreak) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::size_t start = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto replace = [&](std::size_t length, std::string_view with) {
    // Copies the unchanged stretch in one piece: for "a\nb", "a" goes out at the break and "b"
    // after the loop.
    out.append(text.data() + start, i - start);
    out += with;
    i += length;
    start = i;
  };
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      replace(1, lineBreak);
    } else if (c == '\r') {
      replace(1, kReplacement);
    } else if ((c == 0xE2 || c == 0xEF) && i + 2 < n) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      const auto b2 = static_cast<unsigned char>(text[i + 2]);
      const bool separator = c == 0xE2 && b1 == 0x80 && (b2 == 0xA8 || b2 == 0xA9);
      const bool frameMark = c == 0xEF && b1 == 0xB7 && (b2 == 0x90 || b2 == 0x91);
      if (separator || frameMark) replace(3, kReplacement);
      else ++i;
    } else {
      // Stepping by single bytes is enough, since in UTF-8 E2 and EF occur only as lead bytes.
      ++i;
    }
  }
  out.append(text.data() + start, n - start);
}

}  // namespace tavelin
