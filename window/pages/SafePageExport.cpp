// "Export...": the open safe into KeePass XML, the way to KeePassXC.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "safe/SafeExport.h"
#include "window/Dialogs.h"
#include "window/TextBytes.h"
#include "window/pages/SafePage.h"

namespace sealwick {

namespace {

const QString kExportFilter = "KeePass XML (*.xml)|*.xml";

}  // namespace

void TSafePage::Export()
{
    if (!SafeIsOpen())
        return;
    // Enter and Esc both keep the safe's items where they are.
    if (AskQuestion(QString(kExportNotEncrypted) + "\n\nExport the safe?", "Export", {"Export...", "Cancel"}, 1) != 0)
        return;
    const QFileInfo safePath(QFile::decodeName(QByteArray::fromStdString(safe_file->Path())));
    QString fileName = safePath.dir().filePath(QString::fromUtf8(SafeDisplayName(safe_file->Path())) + ".xml");
    if (!PromptForFileName(fileName, kExportFilter, ".xml", "Export the safe", safePath.absolutePath(), true))
        return;
    // The safe as it is now, edits not yet saved included; the export never
    // replaces a file (a name taken meanwhile, or confirmed in the dialog,
    // fails with "File exists").
    const TSecret document = ExportSafe(*safe_file);
    SaveExport(FileNameBytes(fileName), document.View());
    ShowInformation("The safe has been exported to " + fileName);
}

}  // namespace sealwick
