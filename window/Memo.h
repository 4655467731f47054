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
// has come to rest. An editable memo always holds exactly what was typed
// or pasted.
#pragma once

#include <QPlainTextEdit>
#include <QString>

class QTimer;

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

    // Lines longer than this are shown cut into rows by a read-only memo.
    static constexpr int kLongLine = 4096;

protected:
    // The selection as its characters stand in Text(), without the cuts.
    QMimeData* createMimeDataFromSelection() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Puts `crlfText` (CR LF line ends) into the document.
    void Show(const QString& crlfText);
    // The characters of a row: as many as fit the width in the widest
    // character of an encrypted text.
    int RowLength() const;

    bool cut_ = false;  // some line is shown in rows
    QString cutText_;   // Text() while cut_
    bool showingCut_ = false;
    int rowLength_ = 0;
    QTimer* recut_ = nullptr;
};
