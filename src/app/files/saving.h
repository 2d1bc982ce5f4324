// Writing the document's file: the question before a file that another program
// has changed is written over, and the messages of a failed save.
#pragma once

#include <QString>
#include <string>

#include "core/files/file_identity.h"

class QWidget;

namespace tavelin {

// True when the save may go on: the file under `fileName` is as it was read or
// last saved (`known`), or has disappeared, or the user answers Yes to the
// question whether to overwrite it.
bool mayOverwrite(QWidget* parent, const QString& fileName, const FileIdentity& known);

// Writes `bytes` as the file's whole content and returns what the file now is.
// Throws UserError: "Cannot create file %s" or "Failed to Save Stream", with
// the system's reason.
FileIdentity writeDocumentFile(const QString& fileName, const std::string& bytes);

}  // namespace tavelin
