// A memo: a multi-line text box whose text is its lines joined with CR LF.
// It wraps at its width, has a vertical scroll bar, starts a new line on
// Enter and moves the focus on with Tab.
//
// A read-only memo shows a line longer than kLongLine (an encrypted text is
// one line of Base64) in rows of its own cutting, as many characters as fit
// its width, a few dozen rows to a paragraph of the document, so that only
// the rows in view are laid out: one paragraph of a megabyte takes the text
// layout half a second or more on every change and every resize. The cuts
// are for display only: Text(), a copy (Ctrl+C, the context menu, a drag)
// and a save give the line as it is. A resize cuts the rows again once it
// has come to rest.
//
// An editable memo holds a line longer than a few thousand characters as
// several paragraphs (see MemoLines.h), cut again as it grows, so that a
// keystroke lays out one short paragraph. Text(), a copy, a cut, a drag and
// a save give exactly what was typed or pasted, and the keyboard treats a
// cut as no place at all: one arrow key, Backspace or Delete goes over one
// character there, Ctrl+arrow over a word cut in two, a third click selects
// the whole line, and undo and redo take the cuts along with the edit they
// belong to. A row ends early where a line is cut.
#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>

#include "window/widgets/MemoLines.h"

class QTimer;

namespace sealwick {

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    // A read-only memo can still be selected and copied.
    TMemo(QWidget* parent, bool readOnly);

    // The lines joined with CR LF, nothing after the last line.
    QString Text() const;
    // Shows `text`; a CR LF, a lone CR and a lone LF each start a new line.
    // Sets nothing (and so fires no change) when the text is already shown.
    // An error of the change handler it runs is raised here too.
    void SetText(const QString& text);

    // Writes exactly the bytes of Text(): no byte-order mark, no line end
    // added. An existing file is replaced whole or not at all.
    void SaveToFile(const QString& fileName) const;
    // Reads the whole file; its lone CRs and lone LFs become CR LF. Replaces
    // the text only when it differs from the current one.
    void LoadFromFile(const QString& fileName);

    // Every lone CR and lone LF of `text` as CR LF.
    static QString WithCrLf(const QString& text);

    // A memo that shows or takes secrets (a value, a message): it keeps no
    // undo history, and a selection made in it never stays the primary
    // selection of X11 or Wayland, which any program may read (a middle
    // click pastes it). Copying with Ctrl+C still works. Once typing pauses
    // after a deletion, the deleted characters leave memory (see Forget).
    void HoldSecrets();

    // How long typing pauses, after text was deleted from a memo that holds
    // secrets, before the memo lets go of the deleted text (see Forget).
    static constexpr int kForgetDelayMs = 500;

    // Lines longer than this are shown cut into rows by a read-only memo.
    static constexpr int kLongLine = 4096;

protected:
    // The selection as its characters stand in Text(), without the cuts.
    QMimeData* createMimeDataFromSelection() const override;
    // Pasted and dropped text, its long lines cut as they arrive.
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A third click selects a line in pieces whole.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Puts `crlfText` (CR LF line ends) into the document.
    void Show(const QString& crlfText);
    // The characters of a row: as many as fit the width in the widest
    // character of an encrypted text.
    int RowLength() const;
    // Inserts `text` at the cursor over its selection, as one edit.
    void InsertAtCursor(const QString& text);
    // Follows a change of the document: where it began, what stood there.
    void NoteChange(int from, int removed, int added);
    // Mends the mark of the paragraph where the last change began and tidies
    // the changed paragraphs, as part of the edit that changed them.
    void AfterChange();
    // Runs an undo or a redo, which restores the paragraphs as they were.
    template <class Call>
    void Replay(Call&& call)
    {
        replaying_ = true;
        call();
        replaying_ = false;
    }

    // For a memo that holds secrets, once typing pauses after a deletion:
    // builds the document again from its paragraphs, so that the buffer
    // that still held the deleted characters (a document's text buffer
    // only grows) is freed. The cursor, the selection and the lines in view
    // stay as they were. Waits while a word is being composed or the mouse
    // is down.
    void Forget();
    // Gives up the primary selection if this program holds it, wiping its text.
    void DropPrimarySelection();
    // Undo as the memo allows it: never for one that holds secrets.
    bool UndoAllowed() const { return !secrets_; }

    bool secrets_ = false;
    bool cut_ = false;  // some line is shown in rows
    QString cutText_;  // Text() while cut_
    bool showingCut_ = false;
    int rowLength_ = 0;
    QTimer* recut_ = nullptr;
    QTimer* forget_ = nullptr;  // a secret memo's: runs Forget
    // Editable: where the paragraphs continuing a line begin, and the part
    // of the document changed since the last AfterChange.
    MemoLines::TCutPositions cuts_;
    int changedFrom_ = -1;
    int changedTo_ = -1;
    bool continuedAtFrom_ = false;  // before the change
    bool ownEdit_ = false;
    bool replaying_ = false;
    QElapsedTimer doubleClicked_;
};

}  // namespace sealwick
