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
      if (r.text.empty()) continue;
      if (!q.runs.empty() && q.runs.back().format == r.format)
        q.runs.back().text += r.text;
      else
        q.runs.push_back(r);
    }
    out.paragraphs.push_back(std::move(q));
  }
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

}  // namespace tavelin
