/*
 * Builds each dialog on the stack, runs it with exec and writes a chosen name or text to the
 * caller's variable only when the user confirms. Every prompt first looks at one shared SeamState:
 * while that is active, the call notes its arguments, takes a queued answer where it needs one and
 * returns before any widget is created. A test therefore calls Begin, queues answers, runs the
 * code under test, reads the records and then calls End, which empties them.
 */
#include "window/Dialogs.h"
#include "platform/Messages.h"

#include "window/widgets/PasswordEdit.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <deque>

namespace sealwick {

namespace {

// The vectors record what was asked, in call order; the deques hold answers still to be given,
// oldest in front. Both file prompts draw on fileNames, so their answers must be queued in the
// order the prompts will come.
struct SeamState {
    bool active = false;
    std::vector<DialogSeam::Message> messages;
    std::vector<DialogSeam::FileRequest> fileRequests;
    std::vector<DialogSeam::InputRequest> inputRequests;
    std::vector<DialogSeam::Question> questions;
    std::deque<std::optional<QString>> fileNames;
    std::deque<std::optional<QString>> inputs;
    std::deque<int> answers;
};

// Begin and End assign to this one object, so references handed out by Messages and its siblings
// stay valid but see their contents cleared.
SeamState& Seam()
{
    static SeamState state;
    return state;
}

// The answer the test queued: true and `value` for a confirmation, false
// for Cancel (also when it queued none).
bool NextAnswer(std::deque<std::optional<QString>>& queue, QString& value)
{
    if (queue.empty())
        return false;
    const bool confirmed = queue.front().has_value();
    if (confirmed)
        value = *queue.front();
    // A queued Cancel is used up as well, and leaves `value` as it was.
    queue.pop_front();
    return confirmed;
}

// Null when no window is active; the dialog then opens without a parent.
QWidget* DialogParent()
{
    return QApplication::activeWindow();
}

// A pattern such as "*.*" matches every name in the earlier program's dialogs, also one
// without a dot; Qt's "*.*" would not.
QString QtPatterns(const QString& patterns)
{
    QStringList result;
    // Qt separates patterns by spaces: "*.sfe; *.*" becomes "*.sfe *".
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        result << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return result.join(u' ');
}

// "description|pattern|description|pattern" to Qt's "description (patterns)"
// entries. A description that already names its patterns in parentheses
// keeps its wording and loses only that tail.
QString QtFilter(const QString& filter)
{
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // "Any file (*.*)|*.*" gives "Any file (*)". The bound i + 1 drops a last description that has
    // no pattern after it.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingPatterns);
        entries << description + QStringLiteral(" (") + QtPatterns(parts[i + 1]) + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

}  // namespace

void MessageBox(const QString& text, const QString& caption, TMsgIcon icon, const QString& details)
{
    if (Seam().active) {
        Seam().messages.push_back({text, caption, icon, details});
        return;
    }
    QMessageBox box(icon == TMsgIcon::Stop ? QMessageBox::Critical : QMessageBox::Information, caption, text,
                    QMessageBox::Ok, DialogParent());
    box.setDetailedText(details);
    // Texts carry file names, which may look like markup ("a<b>c</b>.txt").
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void ShowInformation(const QString& text)
{
    MessageBox(text, QStringLiteral("Information"), TMsgIcon::Information);
}

QString PasswordHint()
{
    return QString(kPleaseProvideAPassword);
}

bool PromptForFileName(QString& fileName, const QString& filter, const QString& defaultExt, const QString& title,
                       const QString& initialDir, bool saveDialog)
{
    if (Seam().active) {
        // Noted before NextAnswer, which may overwrite fileName.
        Seam().fileRequests.push_back({filter, defaultExt, title, saveDialog, fileName, initialDir});
        return NextAnswer(Seam().fileNames, fileName);
    }

    QFileDialog dialog(DialogParent(), title, initialDir, QtFilter(filter));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(saveDialog ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Also the open dialog takes a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    QString suffix = defaultExt;
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    fileName = chosen.front();
    return true;
}

bool PromptForFileNames(QStringList& fileNames, const QString& filter, const QString& title, const QString& initialDir)
{
    if (Seam().active) {
        Seam().fileRequests.push_back({filter, QString(), title, false, QString(), initialDir, true});
        QString answer;
        if (!NextAnswer(Seam().fileNames, answer))
            return false;
        // Undoes the join in QueueFileNames; an answer from QueueFileName without a line break
        // gives a list of one.
        fileNames = answer.split(u'\n');
        return true;
    }

    QFileDialog dialog(DialogParent(), title, initialDir, QtFilter(filter));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    fileNames = chosen;
    return true;
}

// `buttons` needs at least one entry, because the last one is the way out: with three buttons,
// `last` is 2, which is also the result when no answer is queued.
int AskQuestion(const QString& text, const QString& caption, const QStringList& buttons, int defaultButton)
{
    const int last = static_cast<int>(buttons.size()) - 1;
    if (Seam().active) {
        Seam().questions.push_back({text, caption, buttons, defaultButton});
        if (Seam().answers.empty())
            return last;
        const int answer = Seam().answers.front();
        Seam().answers.pop_front();
        return answer;
    }
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, DialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // A button's position in `shown` equals its index in `buttons`, so the loop after exec can
    // turn the clicked pointer back into an index; exec's own result does not give one for custom
    // buttons.
    std::vector<QPushButton*> shown;
    for (int i = 0; i <= last; ++i)
        shown.push_back(box.addButton(buttons[i], i == last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    if (defaultButton >= 0 && defaultButton <= last)
        box.setDefaultButton(shown[static_cast<size_t>(defaultButton)]);
    box.setEscapeButton(shown.back());
    box.exec();
    for (int i = 0; i <= last; ++i)
        if (box.clickedButton() == shown[static_cast<size_t>(i)])
            return i;
    return last;
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value, int maxLength, bool masked)
{
    if (Seam().active) {
        Seam().inputRequests.push_back({caption, prompt, value, maxLength, masked});
        if (!NextAnswer(Seam().inputs, value))
            return false;
        // The real edit holds at most maxLength characters, so a queued answer is cut likewise:
        // "abcdef" with a limit of 4 becomes "abcd".
        value.truncate(maxLength);
        return true;
    }

    QDialog dialog(DialogParent());
    dialog.setWindowTitle(caption);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The widgets made below are children of the stack dialog and are destroyed with it, so the
    // text is copied out before returning.
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(prompt, &dialog);
    label->setTextFormat(Qt::PlainText);
    QLineEdit* edit = masked ? new TPasswordEdit(&dialog) : new QLineEdit(&dialog);
    edit->setMaxLength(maxLength);
    edit->setText(value);
    // With a buddy set, an ampersand in the prompt marks a shortcut key that moves the focus to
    // the edit.
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // Without these two connections the buttons would not end exec.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = edit->text();
    return true;
}

namespace DialogSeam {

void Begin()
{
    // Drops records and unused answers of an earlier recording before a new one starts.
    Seam() = SeamState{};
    Seam().active = true;
}

void End()
{
    Seam() = SeamState{};
}

bool Active()
{
    return Seam().active;
}

std::vector<Message>& Messages()
{
    return Seam().messages;
}

std::vector<FileRequest>& FileRequests()
{
    return Seam().fileRequests;
}

std::vector<InputRequest>& InputRequests()
{
    return Seam().inputRequests;
}

std::vector<Question>& Questions()
{
    return Seam().questions;
}

void QueueFileName(std::optional<QString> answer)
{
    Seam().fileNames.push_back(std::move(answer));
}

void QueueFileNames(const QStringList& answer)
{
    // Stored as one entry, so a single PromptForFileNames call takes the whole list; a name must
    // not contain a line break itself.
    Seam().fileNames.push_back(answer.join(u'\n'));
}

void QueueInput(std::optional<QString> answer)
{
    Seam().inputs.push_back(std::move(answer));
}

void QueueAnswer(int button)
{
    Seam().answers.push_back(button);
}

}  // namespace DialogSeam

}  // namespace sealwick
