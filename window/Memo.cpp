#include "window/Memo.h"

#include <QScrollBar>
#include <QTextDocument>

#include "platform/AtomicFile.h"
#include "platform/Stream.h"
#include "window/Dispatch.h"
#include "window/SecretBytes.h"
#include "window/TextBytes.h"

TMemo::TMemo(QWidget* parent, bool readOnly) : QPlainTextEdit(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
    if (readOnly) {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
}

QString TMemo::Text() const
{
    // The raw text keeps every character as typed (toPlainText would turn a
    // no-break space into a blank); paragraph and line separators are the
    // memo's line breaks.
    QString text = document()->toRawText();
    text.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    text.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
    return text;
}

void TMemo::SetText(const QString& text)
{
    const QString shown = WithCrLf(text);
    if (shown == Text())
        return;
    QString lines = shown;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    RunNested([this, &lines] { setPlainText(lines); });
}

void TMemo::SaveToFile(const QString& fileName) const
{
    const TSecretBytes bytes(ToBytes(Text()));
    const std::string name = FileNameBytes(fileName);
    TAtomicFile file(name, name);
    file.Stream().Write(bytes.Bytes().data(), bytes.Bytes().size());
    file.Commit();
}

void TMemo::LoadFromFile(const QString& fileName)
{
    TSecretBytes content;
    {
        TFileStream file(FileNameBytes(fileName), TFileMode::OpenRead);
        std::string& bytes = content.Buffer();
        bytes.resize(static_cast<std::size_t>(file.Size()));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const std::size_t n = file.Read(bytes.data() + done, bytes.size() - done);
            if (n == 0)
                break;
            done += n;
        }
        bytes.resize(done);
    }
    SetText(FromBytes(content.Bytes()));
}

QString TMemo::WithCrLf(const QString& text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            result += QStringLiteral("\r\n");
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            result += QStringLiteral("\r\n");
        } else {
            result += c;
        }
    }
    return result;
}
