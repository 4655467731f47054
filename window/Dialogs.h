// The modal dialogs of the window: message boxes, the file dialog and the
// input box, each with a seam through which tests answer them.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sealwick {

enum class TMsgIcon { Information, Stop };

// A modal box with one OK button. Every box shows its texts as they stand,
// never as markup: a file name such as "a<b>c</b>.txt" reads as typed.
// `details`, when given, is behind the box's "Show Details..." button, for a
// text too long to stand in the box itself.
void MessageBox(const QString& text, const QString& caption, TMsgIcon icon, const QString& details = QString());

// The information box: caption "Information", information icon.
void ShowInformation(const QString& text);

// What a page says when it needs a password and has none.
QString PasswordHint();

// The file dialog. A save dialog asks before replacing an existing file and
// adds `defaultExt` to a typed name without an extension; an open dialog does
// not require the file to exist. `filter` is "description|pattern[|...]".
// Returns true and sets `fileName` to the chosen full path when confirmed.
bool PromptForFileName(QString& fileName, const QString& filter, const QString& defaultExt, const QString& title,
                       const QString& initialDir, bool saveDialog);

// The open dialog for one file or several (they must exist). Returns true
// and sets `fileNames` to the chosen full paths when confirmed.
bool PromptForFileNames(QStringList& fileNames, const QString& filter, const QString& title, const QString& initialDir);

// A modal question with `buttons` from left to right; `defaultButton` is
// the one Enter presses, and Esc or the close box answer with the last.
// Returns the index of the button chosen.
int AskQuestion(const QString& text, const QString& caption, const QStringList& buttons, int defaultButton);

// The input box with OK and Cancel. Returns true and sets `value` on OK. A
// masked box shows every character as the password edits do.
bool InputQuery(const QString& caption, const QString& prompt, QString& value, int maxLength, bool masked = false);

// Test seams. While recording, message boxes are noted instead of shown;
// file dialogs and input boxes are noted with their arguments and take the
// queued answers (std::nullopt = Cancel) instead of showing; questions take
// the queued button indexes (none queued: the last button).
namespace DialogSeam {
struct Message {
    QString text;
    QString caption;
    TMsgIcon icon;
    QString details;
};
struct FileRequest {
    QString filter, defaultExt, title;
    bool saveDialog;
    QString fileName, initialDir;  // as passed in
    bool several = false;  // PromptForFileNames
};
struct InputRequest {
    QString caption, prompt;
    QString value;  // as passed in
    int maxLength;
    bool masked;
};
struct Question {
    QString text, caption;
    QStringList buttons;
    int defaultButton;
};
void Begin();  // start recording and answering; clears all queues
void End();  // back to real dialogs
bool Active();
std::vector<Message>& Messages();
std::vector<FileRequest>& FileRequests();
std::vector<InputRequest>& InputRequests();
std::vector<Question>& Questions();
void QueueFileName(std::optional<QString> answer);
// Several names chosen at once (for PromptForFileNames).
void QueueFileNames(const QStringList& answer);
void QueueInput(std::optional<QString> answer);
void QueueAnswer(int button);
}  // namespace DialogSeam

}  // namespace sealwick
