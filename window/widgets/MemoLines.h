// The lines of an editable memo's document. A line longer than a few
// thousand characters is held as several paragraphs, each later one marked
// as continuing the line before it (a property of its paragraph format,
// which undo and redo restore together with the paragraph). The text layout
// lays out a changed paragraph whole, so a keystroke in a megabyte-long line
// then costs the layout of one short paragraph instead of the whole line.
// The cuts exist only in the document: what is read through Text() gives
// the line without them.
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace sealwick {

namespace MemoLines {

// The property of a paragraph format that marks a paragraph as continuing
// the line before it.
constexpr int kContinuesLine = 0x100000 + 1;  // QTextFormat::UserProperty + 1

// A paragraph of a line is cut again once it is longer than this ...
constexpr int kLongParagraph = 4096;
// ... into pieces of about this many characters.
constexpr int kPiece = 2048;

// True when no line break stands between `block` and the paragraph before.
bool ContinuesLine(const QTextBlock& block);

// The characters between the document positions `from` and `to`, the cuts
// left out, every line break (between paragraphs, or a line separator
// character) given as `lineBreak`.
QString Text(const QTextDocument& document, int from, int to, QStringView lineBreak);

// True when the cut between two paragraphs lies between the document
// positions `a` and `b`, one apart: the two stand for one place in the text.
bool IsCut(const QTextDocument& document, int a, int b);

// Removes the selection of `cursor`. The paragraph left where it began
// keeps that paragraph's mark: the text layout would give it the mark of
// the paragraph where the selection ended when it began at a paragraph's
// start, adding or losing a line break.
void Remove(QTextCursor& cursor);

// Inserts `text` at `cursor`, over its selection, as one edit: every CR LF,
// lone CR, lone LF and paragraph separator becomes a line break, and a long
// line arrives already cut. The cursor ends after the text.
void Insert(QTextCursor& cursor, const QString& text);

// Whether the paragraphs numbered `first` to `last` need Tidy.
bool NeedsTidy(const QTextDocument& document, int first, int last);
// Joins and cuts the paragraphs numbered `first` to `last` (and the ones the
// cuts add) so that no piece of a line is empty or longer than
// kLongParagraph, and the first paragraph continues nothing. The text stays
// as it is, character for character.
void Tidy(QTextDocument& document, int first, int last);

// The document positions of the paragraphs that continue a line, kept up
// to date change by change, so that after a change it is known what the
// paragraph at its start was before.
class TCutPositions {
public:
    // Whether a paragraph continuing a line began at `position`.
    bool Contains(int position) const;
    // Follows a change of the document (its contentsChange).
    void Update(const QTextDocument& document, int from, int removed, int added);

private:
    std::vector<int> positions_;  // ascending
};

}  // namespace MemoLines

}  // namespace sealwick
