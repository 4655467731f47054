#include "window/Memo.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

#include "platform/AtomicFile.h"
#include "platform/Stream.h"
#include "window/Dispatch.h"
#include "window/MemoLines.h"
#include "window/SecretBytes.h"
#include "window/TextBytes.h"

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

bool HasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(QChar::ParagraphSeparator));
}

// The moves that can stop at either side of a cut, one character apart in
// the document and none in the text.
bool IsStep(QKeyEvent* event)
{
    for (const QKeySequence::StandardKey key :
         {QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar, QKeySequence::SelectNextChar,
          QKeySequence::SelectPreviousChar, QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
          QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord})
        if (event->matches(key))
            return true;
    return false;
}

bool DeletesBackward(QKeyEvent* event)
{
    return (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) ||
           event->matches(QKeySequence::DeleteStartOfWord);
}

bool DeletesForward(QKeyEvent* event)
{
    return event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord);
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
        connect(document(), &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
            const bool continued = cuts_.Contains(from);
            cuts_.Update(*document(), from, removed, added);
            if (ownEdit_)
                return;
            if (changedFrom_ < 0 || from < changedFrom_) {
                changedFrom_ = from;
                continuedAtFrom_ = continued;
            }
            changedTo_ = std::max(changedTo_, from + added);
        });
        connect(this, &QPlainTextEdit::textChanged, this, [this] { AfterChange(); });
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
            doc->setUndoRedoEnabled(true);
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

void TMemo::InsertAtCursor(const QString& text)
{
    QTextCursor cursor = textCursor();
    MemoLines::Insert(cursor, text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TMemo::AfterChange()
{
    if (changedFrom_ < 0)
        return;
    QTextDocument* doc = document();
    const int from = changedFrom_;
    const int first = doc->findBlock(from).blockNumber() - 1;
    const int last = doc->findBlock(changedTo_).blockNumber() + 1;
    changedFrom_ = changedTo_ = -1;
    // Undo and redo restore a tidied text, cuts and all; an edit joined to
    // the one before would also throw the redo history away.
    if (replaying_ || doc->isRedoAvailable())
        return;
    // A paragraph that began where the change began begins there still (the
    // text before it is the same), and with the same mark.
    const QTextBlock start = doc->findBlock(from);
    const bool wrongMark = start.position() == from && MemoLines::ContinuesLine(start) != (continuedAtFrom_ && from > 0);
    if (!wrongMark && !MemoLines::NeedsTidy(*doc, first, last))
        return;
    const QSignalBlocker quiet(this);  // the text stays the same
    ownEdit_ = true;
    const auto mend = [&] {
        if (wrongMark) {
            QTextCursor mark(start);
            QTextBlockFormat format = start.blockFormat();
            if (continuedAtFrom_ && from > 0)
                format.setProperty(MemoLines::kContinuesLine, true);
            else
                format.clearProperty(MemoLines::kContinuesLine);
            mark.setBlockFormat(format);
        }
        MemoLines::Tidy(*doc, first, last);
    };
    if (doc->isUndoAvailable()) {
        QTextCursor edit(doc);
        edit.joinPreviousEditBlock();
        mend();
        edit.endEditBlock();
    } else {
        // A text set by the program: there is no edit to undo.
        doc->setUndoRedoEnabled(false);
        mend();
        doc->setUndoRedoEnabled(true);
    }
    ownEdit_ = false;
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        Replay([this, event] { QPlainTextEdit::keyPressEvent(event); });
        return;
    }
    QTextCursor cursor = textCursor();
    const QString typed = event->text();
    // A new line, or typing that makes a paragraph too long, goes in as an
    // edit of its own, so that the cut it needs is undone together with it.
    const bool grows = !typed.isEmpty() && typed[0].isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
                       cursor.block().length() - 1 + typed.size() > MemoLines::kLongParagraph;
    if (event->matches(QKeySequence::InsertParagraphSeparator) || (typed.size() > 1 && HasLineBreak(typed)) ||
        grows) {
        InsertAtCursor(event->matches(QKeySequence::InsertParagraphSeparator) ? QStringLiteral("\n") : typed);
        event->accept();
        return;
    }
    if (IsStep(event)) {
        const int before = cursor.position();
        QPlainTextEdit::keyPressEvent(event);
        if (MemoLines::IsCut(*document(), before, textCursor().position()))
            QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Backspace at the start of a continuing paragraph deletes the last
    // character before the cut, Delete at the end of a paragraph that is
    // continued the first one after it.
    if (!cursor.hasSelection()) {
        const QTextBlock next = cursor.block().next();
        if (DeletesBackward(event) && cursor.atBlockStart() && MemoLines::ContinuesLine(cursor.block())) {
            cursor.setPosition(cursor.position() - 1);
            setTextCursor(cursor);
        } else if (DeletesForward(event) && cursor.atBlockEnd() && next.isValid() && MemoLines::ContinuesLine(next)) {
            cursor.setPosition(cursor.position() + 1);
            setTextCursor(cursor);
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (isReadOnly() || commit.isEmpty() ||
        (!HasLineBreak(commit) &&
         textCursor().block().length() - 1 + commit.size() <= MemoLines::kLongParagraph)) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The rest of the event as it stands, then the committed text as if
    // pasted, so that its line breaks start new lines.
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    rest.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&rest);
    InsertAtCursor(commit);
    event->accept();
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    if (!isReadOnly()) {
        for (QAction* action : menu->actions()) {
            const bool undo = action->objectName() == QStringLiteral("edit-undo");
            if (!undo && action->objectName() != QStringLiteral("edit-redo"))
                continue;
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this, undo] {
                Replay([this, undo] { undo ? this->undo() : redo(); });
            });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TMemo::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (isReadOnly() || event->source() != viewport() || event->dropAction() != Qt::MoveAction || !data->hasText()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    // The memo's own selection moved: taken out and put in as one edit, the
    // paragraph it leaves keeping its mark.
    QDragLeaveEvent leave;
    QPlainTextEdit::dragLeaveEvent(&leave);  // the drop caret goes
    event->acceptProposedAction();
    QTextCursor selection = textCursor();
    QTextCursor target = cursorForPosition(event->position().toPoint());
    if (!selection.hasSelection() ||
        (target.position() >= selection.selectionStart() && target.position() <= selection.selectionEnd()))
        return;
    const QString text = data->text();
    QTextCursor edit(document());
    edit.beginEditBlock();
    MemoLines::Remove(selection);
    MemoLines::Insert(target, text);
    edit.endEditBlock();
    setTextCursor(target);
}

void TMemo::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    if (!text.isEmpty())
        InsertAtCursor(text);
}

QMimeData* TMemo::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!isReadOnly() && cursor.hasSelection()) {
        // As the platform copies a selection: a line break as LF, a
        // no-break space as a blank.
        QString text = MemoLines::Text(*document(), cursor.selectionStart(), cursor.selectionEnd(), u"\n");
        text.replace(QChar(QChar::Nbsp), u' ');
        auto* data = new QMimeData;
        data->setText(text);
        return data;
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
    auto* data = new QMimeData;
    data->setText(text);
    return data;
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
