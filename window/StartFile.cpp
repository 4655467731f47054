#include "window/StartFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <cstring>

#include "window/MainWindow.h"
#include "window/pages/FilePage.h"
#include "window/pages/SafePage.h"
#include "window/widgets/PageControl.h"
#include "window/widgets/PasswordEdit.h"

namespace sealwick {

std::optional<QString> StartFile(int argc, const char* const* argv)
{
    const char* name = nullptr;
    if (argc == 2 && argv[1][0] != '-')
        name = argv[1];
    else if (argc == 3 && std::strcmp(argv[1], "--") == 0)
        name = argv[2];
    if (!name || !*name)
        return std::nullopt;
    // Absolute, so that what the page shows does not hang on the current folder.
    return QFileInfo(QFile::decodeName(name)).absoluteFilePath();
}

void ChooseStartFile(TMainWindow& form, const QString& fileName)
{
    if (fileName.endsWith(QStringLiteral(".sfe"), Qt::CaseInsensitive)) {
        form.safe_page->SetPendingSafe(fileName);
        form.pages->SetCurrentIndex(3);
        form.safe_page->password->setFocus();
        return;
    }
    form.file_page->file_name->setText(fileName);
    form.pages->SetCurrentIndex(2);
    form.file_page->password->setFocus();
}

}  // namespace sealwick
