#include "window/widgets/Memo.h"

#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

#include "platform/AtomicFile.h"
#include "platform/Secret.h"
#include "platform/Stream.h"
#include "window/Dispatch.h"
#include "window/TextBytes.h"
#include "window/widgets/MemoLines.h"

namespace sealwick {

namespace {

// A long line is shown in rows ended by line separators, kRowsPerBlock rows
// to a paragraph (a paragraph is laid out whole once any of it is in view).
// The state of a paragraph that holds further rows of the line before it:
// no line break stands between them.
constexpr int kFurtherRows = 1;
constexpr int kRowsPerBlock = 32;
// How long a narrower or wider memo waits before it cuts its rows again.
constexpr int kRecutDelayMs = 100;

bool HasLongLine(const QString& crlfText)
{
    qsizetype start = 0;
    while (start <= crlfText.size()) {
        qsizetype end = crlfText.indexOf(u'\r', start);
        if (end < 0)
            end = crlfText.size();
        if (end - start > TMemo::kLongLine)
            return true;
        start = end + 2;
    }
    return false;
}

}  // namespace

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
    // Text that needs no shaping (Latin among it) is laid out without (no
    // kerning, no ligatures): a paragraph of a megabyte lays out a quarter
    // faster on every keystroke. Scripts that need shaping still get it.
    // Only the strategy is set: the rest of the font is the window's.
    QFont strategy;
    strategy.setStyleStrategy(QFont::PreferNoShaping);
    setFont(strategy);
    if (readOnly) {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Any other change of the document (a setPlainText of its own)
        // replaces the rows.
        connect(document(), &QTextDocument::contentsChange, this, [this] {
            if (!showingCut_) {
                cut_ = false;
                cutText_.clear();
            }
        });
        recut_ = new QTimer(this);
        recut_->setSingleShot(true);
        recut_->setInterval(kRecutDelayMs);
        connect(recut_, &QTimer::timeout, this, [this] {
            if (!cut_ || RowLength() == rowLength_)
                return;
            QScrollBar* bar = verticalScrollBar();
            const double at = bar->maximum() > 0 ? static_cast<double>(bar->value()) / bar->maximum() : 0.0;
            const QSignalBlocker quiet(this);  // the text stays the same
            Show(Text());
            bar->setValue(static_cast<int>(at * bar->maximum()));
        });
    } else {
        // Whatever changed the document (the keyboard, the context menu, a
        // drop, a program), the paragraph where the change began gets its
        // mark back and the changed paragraphs are tidied, before anyone
        // else hears of the change.
        connect(document(), &QTextDocument::contentsChange, this, &TMemo::NoteChange);
        connect(this, &QPlainTextEdit::textChanged, this, &TMemo::AfterChange);
    }
}

QString TMemo::Text() const
{
    if (!cut_) {
        // Every character as typed (toPlainText would turn a no-break space
        // into a blank); paragraph and line separators are the memo's line
        // breaks, except the cuts of an editable memo's long lines.
        return MemoLines::Text(*document(), 0, document()->characterCount() - 1, u"\r\n");
    }
    return cutText_;
}

void TMemo::SetText(const QString& text)
{
    const QString shown = WithCrLf(text);
    if (shown == Text())
        return;
    RunNested([this, &shown] { Show(shown); });
    // A new text is a new buffer: nothing deleted is left to let go of.
    if (forget_)
        forget_->stop();
}

void TMemo::Show(const QString& crlfText)
{
    cut_ = isReadOnly() && HasLongLine(crlfText);
    if (!isReadOnly() && HasLongLine(crlfText)) {
        {
            // Told once the long lines are cut, so that a handler reads the
            // text as it is. A new text starts a new undo history.
            const QSignalBlocker quiet(this);
            setPlainText(QString());
            QTextDocument* doc = document();
            doc->setUndoRedoEnabled(false);
            QTextCursor cursor(doc);
            MemoLines::Insert(cursor, crlfText);
            doc->setUndoRedoEnabled(UndoAllowed());
            setTextCursor(QTextCursor(doc));
            changedFrom_ = changedTo_ = -1;
        }
        emit textChanged();
        return;
    }
    if (!cut_) {
        QString lines = crlfText;
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        setPlainText(lines);
        return;
    }
    // A line separator in the text is a line break there too, so that the
    // separators of the document are the cuts alone.
    QString text = crlfText;
    text.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
    cutText_ = text;
    rowLength_ = RowLength();
    const qsizetype blockLength = static_cast<qsizetype>(rowLength_) * kRowsPerBlock;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QString rows;
    rows.reserve(text.size() + text.size() / rowLength_ + 1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line(lines[i]);
        if (i > 0)
            rows += u'\n';
        for (qsizetype at = 0; at < line.size(); at += rowLength_) {
            if (at > 0)
                rows += at % blockLength == 0 ? QChar(u'\n') : QChar(QChar::LineSeparator);
            rows += line.mid(at, rowLength_);
        }
    }
    {
        // The change is told once the paragraphs are marked, so that a
        // handler reads the text as it is.
        const QSignalBlocker quiet(this);
        showingCut_ = true;
        setPlainText(rows);
        QTextBlock block = document()->begin();
        for (const QString& line : lines) {
            block = block.next();  // past the line's first paragraph
            for (qsizetype at = blockLength; at < line.size(); at += blockLength) {
                block.setUserState(kFurtherRows);
                block = block.next();
            }
        }
        showingCut_ = false;
    }
    emit textChanged();
}

int TMemo::RowLength() const
{
    static const QString widest = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");
    const QFontMetrics metrics(font());
    int advance = 1;
    for (const QChar c : widest)
        advance = std::max(advance, metrics.horizontalAdvance(c));
    const int width = viewport()->width() - 2 * static_cast<int>(document()->documentMargin()) - cursorWidth();
    return std::max(8, width / advance);
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    if (cut_ && recut_)
        recut_->start();
}

QMimeData* TMemo::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!isReadOnly() && cursor.hasSelection()) {
        // As the platform copies a selection: a line break as LF, a
        // no-break space as a blank.
        QString text = MemoLines::Text(*document(), cursor.selectionStart(), cursor.selectionEnd(), u"\n");
        text.replace(QChar(QChar::Nbsp), u' ');
        auto* mime = new QMimeData;
        mime->setText(text);
        return mime;
    }
    if (!cut_ || !cursor.hasSelection())
        return QPlainTextEdit::createMimeDataFromSelection();
    // As the platform copies a selection: a line break as LF, a no-break
    // space as a blank; the rows of a line joined again.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QString text;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > start && block.userState() != kFurtherRows)
            text += u'\n';
        const int from = std::max(0, start - block.position());
        const int to = std::min(end - block.position(), block.length() - 1);
        if (to > from)
            text += block.text().mid(from, to - from);
    }
    text.remove(QChar(QChar::LineSeparator));
    text.replace(QChar(QChar::Nbsp), u' ');
    auto* mime = new QMimeData;
    mime->setText(text);
    return mime;
}

void TMemo::SaveToFile(const QString& fileName) const
{
    const TSecret bytes(ToBytes(Text()));
    const std::string name = FileNameBytes(fileName);
    TAtomicFile file(name, name);
    file.Stream().Write(bytes.Data(), bytes.Size());
    file.Commit();
}

void TMemo::LoadFromFile(const QString& fileName)
{
    TSecret content;
    {
        TFileStream file(FileNameBytes(fileName), TFileMode::OpenRead);
        content.Resize(static_cast<std::size_t>(file.Size()));
        content.Resize(ReadFully(file, content.Data(), content.Size()));
    }
    SetText(FromBytes(content.View()));
}

QString TMemo::WithCrLf(const QString& text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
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

}  // namespace sealwick
