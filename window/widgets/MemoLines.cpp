#include "window/widgets/MemoLines.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdlib>

namespace sealwick {

namespace {

using MemoLines::kContinuesLine;
static_assert(kContinuesLine == QTextFormat::UserProperty + 1);
// The characters on each side of a cut that decide whether it falls between
// two characters as the user sees them.
constexpr int kContext = 16;

QTextBlockFormat Format(QTextBlockFormat format, bool continues)
{
    if (continues)
        format.setProperty(kContinuesLine, true);
    else
        format.clearProperty(kContinuesLine);
    return format;
}

// Where to cut `text` near `target`: after a blank if one is close, else at
// any place between two characters as the user sees them (never inside a
// surrogate pair or before a combining mark) that is not next to a line
// separator, which would show an empty row. -1 when there is no such place.
int CutPoint(QStringView text, int target)
{
    const int size = static_cast<int>(text.size());
    const int from = std::max(0, target - 8 * kContext);
    const int to = std::min(size, target + kContext);
    const QString window = text.sliced(from, to - from).toString();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, window);
    const auto fits = [&](int at) {
        if (at <= 0 || at >= size || (from > 0 && at - from < kContext))
            return false;
        if (text[at - 1] == QChar::LineSeparator || text[at] == QChar::LineSeparator)
            return false;
        graphemes.setPosition(at - from);
        return graphemes.isAtBoundary();
    };
    for (int at = target; at > target - 4 * kContext; --at)
        if (at > 0 && text[at - 1] == u' ' && fits(at))
            return at;
    for (int at = target; at > from; --at)
        if (fits(at))
            return at;
    return -1;
}

bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator;
}

// Inserts a piece of one line at `cursor`, cut as Tidy would cut it.
void InsertLinePiece(QTextCursor& cursor, QStringView line, const QTextBlockFormat& continued)
{
    while (line.size() > MemoLines::kLongParagraph) {
        const int at = CutPoint(line, MemoLines::kPiece);
        if (at < 0)
            break;
        cursor.insertText(line.first(at).toString());
        cursor.insertBlock(continued);
        line = line.sliced(at);
    }
    cursor.insertText(line.toString());
}

}  // namespace

namespace MemoLines {

bool ContinuesLine(const QTextBlock& block)
{
    return block.blockFormat().boolProperty(kContinuesLine);
}

QString Text(const QTextDocument& document, int from, int to, QStringView lineBreak)
{
    // One copy of the characters, then the paragraphs walked with their
    // lengths alone: a text of many short lines is read in a few
    // milliseconds. Paragraphs mostly share one format.
    const QString raw = document.toRawText();
    QString text;
    text.reserve(to - from);
    int formatIndex = -1;
    bool continues = false;
    QTextBlock block = document.findBlock(from);
    for (int position = block.position(); block.isValid() && position <= to;
         position += block.length(), block = block.next()) {
        if (block.blockFormatIndex() != formatIndex) {
            formatIndex = block.blockFormatIndex();
            continues = ContinuesLine(block);
        }
        // The paragraph separator before the block lies in [from, to).
        if (position > from && !continues)
            text += lineBreak;
        const int start = std::max(from, position);
        const int end = std::min(to, position + block.length() - 1);
        if (end > start)
            text += QStringView(raw).sliced(start, end - start);
    }
    if (text.contains(QChar::LineSeparator))
        text.replace(QChar(QChar::LineSeparator), lineBreak.toString());
    return text;
}

bool IsCut(const QTextDocument& document, int a, int b)
{
    const int later = std::max(a, b);
    if (std::abs(a - b) != 1)
        return false;
    const QTextBlock block = document.findBlock(later);
    return block.position() == later && ContinuesLine(block);
}

void Remove(QTextCursor& cursor)
{
    if (!cursor.hasSelection())
        return;
    const bool continues = ContinuesLine(cursor.document()->findBlock(cursor.selectionStart()));
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    if (ContinuesLine(cursor.block()) != continues)
        cursor.setBlockFormat(Format(cursor.blockFormat(), continues));
    cursor.endEditBlock();
}

void Insert(QTextCursor& cursor, const QString& text)
{
    cursor.beginEditBlock();
    Remove(cursor);
    // A new line never takes over the mark of the paragraph it is typed in.
    const QTextBlockFormat line = Format(cursor.blockFormat(), false);
    const QTextBlockFormat continued = Format(line, true);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsLineBreak(text[i]))
            continue;
        InsertLinePiece(cursor, QStringView(text).sliced(start, i - start), continued);
        if (i < text.size()) {
            cursor.insertBlock(line);
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        }
        start = i + 1;
    }
    cursor.endEditBlock();
}

bool NeedsTidy(const QTextDocument& document, int first, int last)
{
    for (QTextBlock block = document.findBlockByNumber(std::max(0, first));
         block.isValid() && block.blockNumber() <= last; block = block.next()) {
        if (block.length() - 1 > kLongParagraph)
            return true;
        if (ContinuesLine(block) &&
            (!block.previous().isValid() || block.length() == 1 || block.previous().length() == 1))
            return true;
    }
    return false;
}

void Tidy(QTextDocument& document, int first, int last)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    QTextBlock block = document.findBlockByNumber(std::max(0, first));
    while (block.isValid() && block.blockNumber() <= last) {
        const int position = block.position();
        if (ContinuesLine(block)) {
            const QTextBlock previous = block.previous();
            if (!previous.isValid()) {
                cursor.setPosition(position);
                cursor.setBlockFormat(Format(block.blockFormat(), false));
                continue;
            }
            if (block.length() == 1 || previous.length() == 1) {
                // The empty piece goes; the paragraph before keeps its mark.
                cursor.setPosition(position - 1);
                cursor.setPosition(position, QTextCursor::KeepAnchor);
                Remove(cursor);
                --last;
                block = document.findBlock(position - 1);
                continue;
            }
        }
        if (block.length() - 1 > kLongParagraph) {
            const int at = CutPoint(block.text(), kPiece);
            if (at > 0) {
                cursor.setPosition(position + at);
                cursor.insertBlock(Format(block.blockFormat(), true));
                ++last;
            }
        }
        block = document.findBlock(position).next();
    }
    cursor.endEditBlock();
}

bool TCutPositions::Contains(int position) const
{
    return std::binary_search(positions_.begin(), positions_.end(), position);
}

void TCutPositions::Update(const QTextDocument& document, int from, int removed, int added)
{
    // The paragraphs that began in the changed part are read again; the
    // later ones moved by the change.
    const auto first = std::lower_bound(positions_.begin(), positions_.end(), from);
    const auto past = std::upper_bound(first, positions_.end(), from + removed);
    std::vector<int> found;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= from + added;
         block = block.next())
        if (block.position() >= from && ContinuesLine(block))
            found.push_back(block.position());
    const auto rest = positions_.erase(first, past);
    for (auto later = rest; later != positions_.end(); ++later)
        *later += added - removed;
    positions_.insert(rest, found.begin(), found.end());
}

}  // namespace MemoLines

}  // namespace sealwick
