// The study sheets the timings open, marked as a learner marks them.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include "bench_support.h"
#include "core/model/rich_text.h"
#include "core/rtf/rtf_writer.h"
#include "core/sheets/study_sheet.h"

namespace tavelin::bench {

// The sheet of `words` words as a learner leaves it over weeks: every 7th word
// silver, every 11th blue, the rest black, all bold 12 point. Heavily marked,
// after more weeks: a third of the words silver and a sixth blue, nearly every
// word a change of colour.
inline std::string markedSheetRtf(int words, bool heavily = false) {
  CharFormat black;
  black.bold = true;
  black.color = TextColor::rgb(0, 0, 0);
  CharFormat silver = black, blue = black;
  silver.color = TextColor::rgb(192, 192, 192);
  blue.color = TextColor::rgb(0, 0, 255);
  Document doc;
  doc.paragraphs.clear();
  const QByteArray list = bench::wordList(words);
  int n = 0;
  for (const std::string& row : studySheetLines(std::string_view(list.data(), size_t(list.size())))) {
    Paragraph& p = doc.paragraphs.emplace_back();
    auto add = [&p](std::string_view text, const CharFormat& f) {
      if (!p.runs.empty() && p.runs.back().format == f) p.runs.back().text += text;
      else p.runs.push_back(Run{std::string(text), f});
    };
    for (size_t i = 0; i < row.size();) {
      size_t j = i;
      while (j < row.size() && row[j] != ' ') ++j;
      if (j > i) {
        const bool word = !std::isdigit(static_cast<unsigned char>(row[i]));
        const CharFormat* f = &black;
        if (word && heavily) {
          const CharFormat* const cycle[] = {&silver, &black, &silver, &blue, &black, &black};
          f = cycle[n++ % 6];
        } else if (word) {
          ++n;
          f = n % 7 == 0 ? &silver : n % 11 == 0 ? &blue : &black;
        }
        add(std::string_view(row).substr(i, j - i), *f);
      }
      size_t k = j;
      while (k < row.size() && row[k] == ' ') ++k;
      if (k > j) add(std::string_view(row).substr(j, k - j), black);
      i = k;
    }
  }
  if (doc.paragraphs.empty()) doc.paragraphs.emplace_back();
  return writeRtf(doc);
}

}  // namespace tavelin::bench
