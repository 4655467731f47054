// A memo: a multi-line text box whose text is its lines joined with CR LF.
// It wraps at its width, has a vertical scroll bar, starts a new line on
// Enter and moves the focus on with Tab.
#pragma once

#include <QPlainTextEdit>
#include <QString>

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
};
