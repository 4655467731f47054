// The editing of an editable memo whose long lines are held cut (see
// MemoLines.h): what the keyboard, the clipboard, a drop and undo do there.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "window/TextBytes.h"
#include "window/widgets/Memo.h"
#include "window/widgets/MemoLines.h"

namespace sealwick {

namespace {

bool HasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(QChar::ParagraphSeparator));
}

bool MatchesAny(QKeyEvent* event, std::initializer_list<QKeySequence::StandardKey> keys)
{
    return std::any_of(keys.begin(), keys.end(),
                       [event](QKeySequence::StandardKey key) { return event->matches(key); });
}

// The moves that can stop at either side of a cut, one character apart in
// the document and none in the text.
bool IsStep(QKeyEvent* event)
{
    return MatchesAny(event, {QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar,
                              QKeySequence::SelectNextChar, QKeySequence::SelectPreviousChar});
}

// The moves that stop where a paragraph ends, as at the end of a word.
bool IsWordStep(QKeyEvent* event)
{
    return MatchesAny(event, {QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
                              QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord});
}

// Whether `position` is at a cut with a word going on across it.
bool InWordAtCut(const QTextDocument& document, int position)
{
    QTextBlock after = document.findBlock(position);
    if (after.position() != position)
        after = after.next();
    if (!after.isValid() || after.position() > position + 1 || !MemoLines::ContinuesLine(after))
        return false;
    const QString before = after.previous().text();
    const QString next = after.text();
    return !before.isEmpty() && !next.isEmpty() && before.back().isLetterOrNumber() && next.front().isLetterOrNumber();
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

void TMemo::NoteChange(int from, int removed, int added)
{
    const bool continued = cuts_.Contains(from);
    cuts_.Update(*document(), from, removed, added);
    if (ownEdit_)
        return;
    if (changedFrom_ < 0 || from < changedFrom_) {
        changedFrom_ = from;
        continuedAtFrom_ = continued;
    }
    changedTo_ = std::max(changedTo_, from + added);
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
    const bool wrongMark =
        start.position() == from && MemoLines::ContinuesLine(start) != (continuedAtFrom_ && from > 0);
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
        doc->setUndoRedoEnabled(UndoAllowed());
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
    if (event->matches(QKeySequence::InsertParagraphSeparator) || (typed.size() > 1 && HasLineBreak(typed)) || grows) {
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
    if (IsWordStep(event)) {
        // On over the cut, and on to the word's end when it goes on there.
        for (int moves = 0; moves <= 2 * document()->blockCount(); ++moves) {
            const int before = textCursor().position();
            QPlainTextEdit::keyPressEvent(event);
            const int after = textCursor().position();
            if (after == before || (!MemoLines::IsCut(*document(), before, after) && !InWordAtCut(*document(), after)))
                break;
        }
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

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    doubleClicked_.start();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (secrets_)
        DropPrimarySelection();
}

void TMemo::HoldSecrets()
{
    secrets_ = true;
    document()->setUndoRedoEnabled(false);
    // Qt publishes a selection on a mouse release (above) and as the keys
    // or the menu change it: given up once each such change is done.
    connect(this, &QPlainTextEdit::selectionChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { DropPrimarySelection(); }); });
    // Each change after a deletion puts Forget off again, so that it runs
    // once typing pauses. A read-only memo changes only by a new text,
    // which frees the old buffer.
    if (isReadOnly())
        return;
    forget_ = new QTimer(this);
    forget_->setSingleShot(true);
    forget_->setInterval(kForgetDelayMs);
    connect(forget_, &QTimer::timeout, this, &TMemo::Forget);
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int) {
        if (removed > 0 || forget_->isActive())
            forget_->start();
    });
}

void TMemo::Forget()
{
    QTextDocument* doc = document();
    const QTextCursor cursor = textCursor();
    if (!cursor.block().layout()->preeditAreaText().isEmpty() || QGuiApplication::mouseButtons() != Qt::NoButton) {
        forget_->start();
        return;
    }
    struct TParagraph {
        QString text;
        QTextBlockFormat format;
        QTextCharFormat charFormat;
    };
    std::vector<TParagraph> paragraphs;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        paragraphs.push_back({block.text(), block.blockFormat(), block.charFormat()});
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    // The line in view at the top, as its paragraph and the line in it: a
    // new document has laid out none of the paragraphs above.
    QScrollBar* bar = verticalScrollBar();
    const QTextBlock top = firstVisibleBlock();
    const int topNumber = top.blockNumber();
    const int topLine = bar->value() - top.firstLineNumber();
    {
        // The text stays the same: nobody hears of this, not even a screen
        // reader, which would read the whole text out as new.
        const QSignalBlocker quiet(this);
        const QSignalBlocker unheard(doc);
        const int before = doc->characterCount();
        doc->clear();  // lets the old buffer go, where the freed heap is wiped
        QTextCursor edit(doc);
        edit.beginEditBlock();
        for (std::size_t i = 0; i < paragraphs.size(); ++i) {
            if (i == 0) {
                edit.setBlockFormat(paragraphs[i].format);
                edit.setBlockCharFormat(paragraphs[i].charFormat);
            } else {
                edit.insertBlock(paragraphs[i].format, paragraphs[i].charFormat);
            }
            edit.insertText(paragraphs[i].text, paragraphs[i].charFormat);
            WipeText(paragraphs[i].text);
        }
        edit.endEditBlock();
        cuts_.Update(*doc, 0, before, doc->characterCount());
        QTextCursor restored(doc);
        restored.setPosition(anchor);
        restored.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(restored);
        const QTextBlock newTop = doc->findBlockByNumber(topNumber);
        if (auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout()))
            layout->ensureBlockLayout(newTop);
        bar->setValue(newTop.firstLineNumber() + topLine);
    }
    changedFrom_ = changedTo_ = -1;
}

void TMemo::DropPrimarySelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || !clipboard->ownsSelection())
        return;
    if (const QMimeData* selection = clipboard->mimeData(QClipboard::Selection)) {
        QString text = selection->text();
        WipeSharedText(text);
    }
    clipboard->clear(QClipboard::Selection);
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    QPlainTextEdit::mousePressEvent(event);
    const bool third = event->button() == Qt::LeftButton && doubleClicked_.isValid() &&
                       doubleClicked_.elapsed() <= QApplication::doubleClickInterval();
    doubleClicked_.invalidate();
    QTextCursor cursor = textCursor();
    if (isReadOnly() || !third || !cursor.hasSelection())
        return;
    // The third click selected a paragraph (with its paragraph separator
    // unless it is the last): a line in pieces is selected whole.
    QTextBlock first = document()->findBlock(cursor.selectionStart());
    const int paragraphEnd = first.position() + first.length() - 1;
    if (first.position() != cursor.selectionStart() ||
        (cursor.selectionEnd() != paragraphEnd && cursor.selectionEnd() != paragraphEnd + 1))
        return;
    const bool withBreak = cursor.selectionEnd() == paragraphEnd + 1;
    QTextBlock last = first;
    while (MemoLines::ContinuesLine(first) && first.previous().isValid())
        first = first.previous();
    while (last.next().isValid() && MemoLines::ContinuesLine(last.next()))
        last = last.next();
    const int lineEnd = last.position() + last.length() - 1 + (withBreak && last.next().isValid() ? 1 : 0);
    cursor.setPosition(first.position());
    cursor.setPosition(lineEnd, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (isReadOnly() || commit.isEmpty() ||
        (!HasLineBreak(commit) && textCursor().block().length() - 1 + commit.size() <= MemoLines::kLongParagraph)) {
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
            connect(action, &QAction::triggered, this,
                    [this, undo] { Replay([this, undo] { undo ? this->undo() : redo(); }); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TMemo::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (isReadOnly() || event->source() != viewport() || event->dropAction() != Qt::MoveAction || !mime->hasText()) {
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
    const QString text = mime->text();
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

}  // namespace sealwick
