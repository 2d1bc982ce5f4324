// The start-up question about the recovery copies that a Tavelin which is gone
// left behind: Recover opens them, Discard deletes them, Later keeps them.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "core/files/file_identity.h"

class QWidget;

namespace tavelin {

struct RecoveredCopy {
  QString fileName;  // the document's own file, or empty for an untitled one
  FileIdentity identity;  // that file as it was opened or last saved
  std::string bytes;      // the copy, RTF
};

// Asks about the copies in the recovery folder whose process is gone (this
// host's only). On Recover, `open` takes each; a copy it throws on is reported
// by name and kept, as is every damaged one.
void offerRecoveryCopies(QWidget* parent, const std::function<void(const RecoveredCopy&)>& open);

}  // namespace tavelin
