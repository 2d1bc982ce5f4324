// Every real-world RTF file goes through the whole load: our reader, then the
// editor's document, and back to the model for a save.
#include <gtest/gtest.h>

#include <QTextDocument>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/document/document_bridge.h"
#include "core/rtf/rtf_reader.h"
#include "core/rtf/rtf_writer.h"

namespace fs = std::filesystem;

namespace {
// Qt drops a zero-width no-break space (U+FEFF) at the start of a paragraph;
// it shows nothing either way.
std::string visible(std::string text) {
  for (size_t at; (at = text.find("\xEF\xBB\xBF")) != std::string::npos;) text.erase(at, 3);
  return text;
}
}  // namespace

TEST(CorpusInTheEditor, EveryFileLoadsAndSavesWithItsText) {
  const fs::path root = fs::path(TAVELIN_CORPUS_DIR) / "files";
  if (!fs::exists(root)) GTEST_SKIP() << "no corpus at " << root;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const tavelin::RtfReadResult read = tavelin::readRtf(bytes.str());
    if (read.status == tavelin::RtfStatus::NotRtf) continue;
    ++files;
    QTextDocument doc;
    tavelin::fillTextDocument(doc, read.document);
    const tavelin::Document back = tavelin::documentFromText(doc);
    // What the editor shows is what the reader read, and it saves and reads back the same.
    EXPECT_EQ(visible(tavelin::plainText(back)), visible(tavelin::plainText(read.document)))
        << entry.path();
    EXPECT_EQ(tavelin::readRtf(tavelin::writeRtf(back)).document, back) << entry.path();
  }
  EXPECT_GT(files, 0);
}
