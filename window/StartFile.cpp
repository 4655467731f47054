/*
 * Takes at most one file name from the command line, makes it absolute, and then puts it on the
 * page that its extension calls for. main runs the second step only if the first gave a name, and
 * before it shows the window.
 */
#include "window/StartFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "window/MainWindow.h"
#include "window/TextBytes.h"
#include "window/pages/FilePage.h"
#include "window/pages/SafePage.h"
#include "window/widgets/PageControl.h"
#include "window/widgets/PasswordEdit.h"

namespace sealwick {

std::optional<QString> StartFile(const std::vector<std::string>& arguments)
{
    const std::string* name = nullptr;
    // The program's name counts: `sealwick -- -a.txt` has three entries, while `sealwick --` has
    // two and fails on its dash.
    if (arguments.size() == 2 && !arguments[1].starts_with('-'))
        name = &arguments[1];
    else if (arguments.size() == 3 && arguments[1] == "--")
        name = &arguments[2];
    // An empty argument gets past the dash test above, but names no file.
    if (!name || name->empty())
        return std::nullopt;
    // (ProgramArguments' UTF-8 on Windows is what FileNameText takes there.)
    const QString given = FileNameText(*name);
    // Absolute, so that what the page shows does not hang on the current folder.
    return QDir::toNativeSeparators(QFileInfo(given).absoluteFilePath());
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
