#include "core/sheets/study_sheet.h"

#include <algorithm>
#include <utility>

namespace tavelin {

namespace {

// Room for a row of four words that fit their columns, so most rows never grow.
constexpr std::size_t kRowReserve = 96;

// A multiple of 50 from here on would not fit the label field.
constexpr std::int64_t kFiftyLabelLimit = 99999;

constexpr std::int64_t kBlockSize = 200;

}  // namespace

std::string sheetLabel(std::int64_t firstWord, bool hasFirstWord) {
  if (firstWord == 1) return "001";
  if (hasFirstWord && firstWord > kBlockSize && firstWord % kBlockSize == 1) {
    return std::to_string(firstWord);
  }
  const std::int64_t lastWord = firstWord + kSheetWordsPerRow - 1;
  if (lastWord % 50 < kSheetWordsPerRow) {
    const std::int64_t fifty = lastWord / 50 * 50;
    if (fifty < kFiftyLabelLimit) {
      std::string label = std::to_string(fifty);
      if (fifty < 100) label.insert(0, 1, '0');
      return label;
    }
  }
  return {};
}

StudySheetBuilder::StudySheetBuilder() {
  pending_.reserve(kRowReserve);
  row_.reserve(kRowReserve);
}

void StudySheetBuilder::startRow(const std::string& label) {
  // The indent, the label field and the space after it; most rows have no label.
  pending_.assign(kSheetIndent + kSheetLabelWidth + 1, ' ');
  if (!label.empty()) pending_.replace(kSheetIndent, std::min(label.size(), kSheetLabelWidth), label);
}

bool StudySheetBuilder::addWord(std::string_view word, std::size_t columns) {
  ++count_;
  if (count_ % kSheetWordsPerRow == 1) startRow(sheetLabel(count_));
  pending_ += word;
  if (count_ % kSheetWordsPerRow != 0) {
    if (columns < kSheetColumnWidth) pending_.append(kSheetColumnWidth - columns, ' ');
    return false;
  }
  std::swap(row_, pending_);
  return true;
}

bool StudySheetBuilder::finish() {
  if (finished_) return false;
  finished_ = true;
  if (count_ % kSheetWordsPerRow == 0) startRow(sheetLabel(count_ + 1, false));
  if (trimmed(pending_).empty()) return false;
  std::swap(row_, pending_);
  return true;
}

std::vector<std::string> studySheetLines(std::string_view fileBytes) {
  std::vector<std::string> lines;
  forEachStudySheetRow(fileBytes, [&](std::string_view row) { lines.emplace_back(row); });
  return lines;
}

std::string studySheetText(std::string_view fileBytes) {
  std::string text;
  // Typical lists of short words come out a little over twice their size.
  text.reserve(fileBytes.size() * 5 / 2 + 128);
  bool first = true;
  forEachStudySheetRow(fileBytes, [&](std::string_view row) {
    if (!first) text += '\n';
    first = false;
    text += row;
  });
  return text;
}

}  // namespace tavelin
