// "Export...": the open safe into a new KeePass database under a new master
// password (offered first), or into KeePass XML, which is not encrypted:
// the ways to KeePassXC.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <optional>

#include "platform/Messages.h"
#include "safe/SafeExport.h"
#include "window/Dialogs.h"
#include "window/TextBytes.h"
#include "window/pages/PageParts.h"
#include "window/pages/SafePage.h"

namespace sealwick {

namespace {

const QString kExportFilter = "KeePass XML (*.xml)|*.xml";
const QString kDatabaseFilter = "KeePass database (*.kdbx)|*.kdbx";

enum TExportChoice { kDatabase = 0, kXml = 1 };

}  // namespace

void TSafePage::Export()
{
    if (!SafeIsOpen())
        return;
    // Esc keeps the safe's items where they are; Enter takes the database,
    // which is encrypted.
    const int choice =
        AskQuestion("A KeePass database (KDBX 4) is encrypted under a new master password and opens in KeePassXC and "
                    "KeePass.\n\nKeePass XML: " +
                        QString(kExportNotEncrypted) + "\n\nExport the safe?",
                    "Export", {"KeePass Database...", "KeePass XML...", "Cancel"}, kDatabase);
    if (choice != kDatabase && choice != kXml)
        return;
    const bool database = choice == kDatabase;
    const QFileInfo safePath(FileNameText(safe_file->Path()));
    const QString extension = database ? ".kdbx" : ".xml";
    QString fileName = safePath.dir().filePath(QString::fromUtf8(SafeDisplayName(safe_file->Path())) + extension);
    if (!PromptForFileName(fileName, database ? kDatabaseFilter : kExportFilter, extension, "Export the safe",
                           safePath.absolutePath(), true))
        return;
    // The safe as it is now, edits not yet saved included; the export never
    // replaces a file (a name taken meanwhile, or confirmed in the dialog,
    // fails with "File exists").
    if (database) {
        // UTF-8, as KeePass takes it.
        const std::optional<TSecret> master = NewModernPassword(
            "Export to a KeePass database",
            "New master password of the database:", "Type the new master password again", "nothing has been exported");
        if (!master)
            return;
        SaveExport(FileNameBytes(fileName), ExportSafeDatabase(*safe_file, *master));
        ShowInformation("The safe has been exported to the KeePass database " + fileName);
        return;
    }
    const TSecret document = ExportSafe(*safe_file);
    SaveExport(FileNameBytes(fileName), document.View());
    ShowInformation("The safe has been exported to " + fileName);
}

}  // namespace sealwick
