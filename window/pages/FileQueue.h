// Several files named at once on the file page, dropped together or chosen
// together in "Select...". `file_name` shows them as "name" "name" ..., each
// in double quotes, as the file dialogs of desktop systems show several
// files; the page works through them in that order. Editing the text ends
// the queue: what is typed is one name, used exactly as typed.
#pragma once

#include <QString>
#include <QStringList>

#include "window/pages/FileWork.h"

class QLineEdit;

namespace sealwick {

class TFileQueue {
public:
    // Shows `names` in `edit`: one name as it stands, several quoted.
    void Set(QLineEdit* edit, const QStringList& names);
    // The files to work on: the queue while `edit` still shows it, else the
    // edit's text as one name.
    QStringList Files(const QLineEdit* edit) const;

private:
    QStringList names_;
    QString shown_;
};

// What the page says of one operation, in the singular and the plural.
struct TFileTexts {
    QString caption;  // "Encrypting ": the progress box, before the name
    QString done;  // " has been locked. Original file has not been overwritten"
    QString verb;  // "locked"
    QString kept;  // "Original files have not been overwritten"
};

// The report on work through several files: every failure with its file's
// name and the error box's text, and a summary. `stop` is set when some
// file failed (the report is then an error). Empty when there is nothing to
// tell: a Cancel before any file was done or failed.
struct TQueueReport {
    QString text;
    QString details;  // every failure, when too many for `text`
    bool stop = false;
};
TQueueReport QueueReport(const TFileTexts& texts, const QStringList& names, const TFileWork::TOutcome& outcome);

}  // namespace sealwick
