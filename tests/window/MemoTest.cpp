// The editable memo with long lines: the document holds them cut into
// paragraphs, yet what is read is exactly what was typed or pasted, and the
// keyboard, the clipboard and undo behave as if there were no cuts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <functional>
#include <ostream>
#include <vector>

#include "WindowFixture.h"
#include "engine/Operations.h"
#include "engine/TextCodec.h"
#include "window/widgets/Memo.h"
#include "window/widgets/MemoLines.h"
#include "window/widgets/PasswordEdit.h"

using namespace sealwick;

namespace {

// Words of assorted letters and blanks, one line.
QString LongLine(int size, int seed = 0)
{
    QString line;
    for (int i = 0; i < size; ++i)
        line += i % 9 == 8 ? QChar(u' ') : QChar(u'a' + (i * 7 + seed) % 26);
    return line;
}

// What the user did, in the text: line breaks as LF, a cursor and an anchor.
struct Model {
    QString text;
    int cursor = 0;
    int anchor = 0;
    QSet<QString> states;  // every text the user had on the way

    void Replace(const QString& with)
    {
        const int from = std::min(cursor, anchor);
        text.replace(from, std::abs(cursor - anchor), with);
        cursor = anchor = from + static_cast<int>(with.size());
        states.insert(text);
    }
    QString Selected() const { return text.mid(std::min(cursor, anchor), std::abs(cursor - anchor)); }
};

QString CrLf(QString text)
{
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// Empty when equal, else where the texts part.
std::string Difference(const QString& actual, const QString& expected)
{
    if (actual == expected)
        return {};
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const auto near = [at](const QString& text) {
        return text.mid(std::max<qsizetype>(0, at - 10), 30).replace(u'\r', u'|').replace(u'\n', u'/').toStdString();
    };
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) + ", from " +
           std::to_string(at) + ": \"" + near(actual) + "\" instead of \"" + near(expected) + "\"";
}

// The members are public for the steps below.
class MemoTest : public testing::Test {
public:
    void SetUp() override
    {
        memo = new TMemo(&window, false);
        memo->setGeometry(0, 0, 407, 295);
        window.resize(407, 295);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        memo->setFocus();
    }

    // The document position of text position `at`; at a cut, the end of the
    // paragraph before, or with `after` the start of the one after.
    int DocumentPosition(int at, bool after = false) const
    {
        int text = 0;
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
            if (block.blockNumber() > 0 && !MemoLines::ContinuesLine(block))
                ++text;
            const int length = block.length() - 1;
            if (at < text + length || (at == text + length && !(after && MemoLines::ContinuesLine(block.next()))))
                return block.position() + at - text;
            text += length;
        }
        return memo->document()->characterCount() - 1;
    }
    // The text positions of the cuts.
    std::vector<int> Cuts() const
    {
        std::vector<int> cuts;
        int text = 0;
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
            if (block.blockNumber() > 0)
                MemoLines::ContinuesLine(block) ? cuts.push_back(text) : void(++text);
            text += block.length() - 1;
        }
        return cuts;
    }
    void Place(int cursor, int anchor, bool after = false)
    {
        QTextCursor place(memo->document());
        place.setPosition(DocumentPosition(anchor, after));
        place.setPosition(DocumentPosition(cursor, after), QTextCursor::KeepAnchor);
        memo->setTextCursor(place);
        model.cursor = cursor;
        model.anchor = anchor;
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(memo, key, modifiers); }
    void Start(const QString& text)
    {
        memo->SetText(CrLf(text));
        model = Model{text, 0, 0, {text}};
    }
    // Every paragraph of a line short, none empty, none cut inside what the
    // user sees as one character.
    void ExpectTidy() const
    {
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
            EXPECT_LE(block.length() - 1, MemoLines::kLongParagraph) << "paragraph " << block.blockNumber();
            if (!MemoLines::ContinuesLine(block))
                continue;
            ASSERT_TRUE(block.previous().isValid());
            ASSERT_GT(block.length(), 1) << "empty piece " << block.blockNumber();
            ASSERT_GT(block.previous().length(), 1) << "empty piece before " << block.blockNumber();
            const QChar first = block.text().front();
            EXPECT_FALSE(first.isLowSurrogate() || first.isMark()) << "cut inside a character";
        }
    }

    QWidget window;
    TMemo* memo = nullptr;
    Model model;
};

using Step = std::function<void(MemoTest&)>;

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Sequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}

// Steps: each acts on the memo through the keyboard or the clipboard and on
// the model as a user would expect.
Step Type(const QString& text)
{
    return [text](MemoTest& t) {
        for (const QChar c : text) {
            QTest::keyClicks(t.memo, QString(c));
            t.model.Replace(QString(c));
        }
    };
}
Step Enter()
{
    return [](MemoTest& t) {
        t.Key(Qt::Key_Return);
        t.model.Replace(QStringLiteral("\n"));
    };
}
Step Backspace(int times)
{
    return [times](MemoTest& t) {
        for (int i = 0; i < times; ++i) {
            t.Key(Qt::Key_Backspace);
            if (t.model.cursor == t.model.anchor)
                t.model.anchor = std::max(0, t.model.cursor - 1);
            t.model.Replace(QString());
        }
    };
}
Step Delete(int times)
{
    return [times](MemoTest& t) {
        for (int i = 0; i < times; ++i) {
            t.Key(Qt::Key_Delete);
            if (t.model.cursor == t.model.anchor)
                t.model.anchor = std::min(static_cast<int>(t.model.text.size()), t.model.cursor + 1);
            t.model.Replace(QString());
        }
    };
}
// What an input method commits.
Step Commit(const QString& text)
{
    return [text](MemoTest& t) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(t.memo, &commit);
        t.model.Replace(text);
    };
}
// `times` presses of Right (or Left, negative); with `select` Shift held.
Step Arrow(int times, bool select = false)
{
    return [times, select](MemoTest& t) {
        for (int i = 0; i < std::abs(times); ++i) {
            t.Key(times > 0 ? Qt::Key_Right : Qt::Key_Left, select ? Qt::ShiftModifier : Qt::NoModifier);
            t.model.cursor =
                std::clamp(t.model.cursor + (times > 0 ? 1 : -1), 0, static_cast<int>(t.model.text.size()));
            if (!select)
                t.model.anchor = t.model.cursor;
        }
    };
}
// The cursor at text position `at`, or `offset` from the `cut`-th cut (on
// its far side with `after`).
Step At(int at)
{
    return [at](MemoTest& t) { t.Place(at, at); };
}
Step AtCut(int cut, int offset, bool after)
{
    return [=](MemoTest& t) {
        const std::vector<int> cuts = t.Cuts();
        ASSERT_GT(cuts.size(), static_cast<std::size_t>(cut));
        t.Place(cuts[cut] + offset, cuts[cut] + offset, after);
    };
}
Step Select(int from, int to)
{
    return [=](MemoTest& t) { t.Place(to, from); };
}
// From the far side of the `cut`-th cut (the start of a paragraph) to `to`.
Step SelectFromCut(int cut, int to)
{
    return [=](MemoTest& t) {
        const std::vector<int> cuts = t.Cuts();
        ASSERT_GT(cuts.size(), static_cast<std::size_t>(cut));
        t.Place(to, cuts[cut], true);
    };
}
// From the `first`-th cut to the `last`-th: whole pieces.
Step SelectPieces(int first, int last)
{
    return [=](MemoTest& t) {
        const std::vector<int> cuts = t.Cuts();
        ASSERT_GT(cuts.size(), static_cast<std::size_t>(last));
        t.Place(cuts[last], cuts[first]);
    };
}
Step SelectAll()
{
    return [](MemoTest& t) {
        t.Key(Qt::Key_A, Qt::ControlModifier);
        t.model.anchor = 0;
        t.model.cursor = static_cast<int>(t.model.text.size());
    };
}
Step CutToClipboard()
{
    return [](MemoTest& t) {
        const QString selected = t.model.Selected();
        t.Key(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(Difference(QApplication::clipboard()->text(), selected), "");
        t.model.Replace(QString());
    };
}
// Ctrl+V of `text`; with no text, of what the clipboard holds.
Step Paste(const QString& text = QString())
{
    return [text](MemoTest& t) {
        if (!text.isNull())
            QApplication::clipboard()->setText(text);
        const QString pasted = QApplication::clipboard()->text();
        t.Key(Qt::Key_V, Qt::ControlModifier);
        QString lines = pasted;
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        t.model.Replace(lines);
    };
}

const QString kPasted = LongLine(5000, 3) + QStringLiteral("\r\nsecond\rthird\n") + LongLine(9000, 5);

class EditingTest : public MemoTest, public testing::WithParamInterface<Sequence> {};

// After every sequence the memo's text is the model's; undoing step by step
// goes back through texts the user had, to the start, and redoing forward
// to the end, every step changing the text (no step undoes a cut alone).
TEST_P(EditingTest, TextIsWhatWasTypedAndUndoWalksBackThroughIt)
{
    const QString initial = LongLine(12000) + QStringLiteral("\nshort line\n") + LongLine(9000, 1);
    Start(initial);
    ASSERT_GE(Cuts().size(), 6u);
    for (const Step& step : GetParam().steps) {
        step(*this);
        ASSERT_EQ(Difference(memo->Text(), CrLf(model.text)), "");
        ExpectTidy();
    }
    const QString final = model.text;
    ASSERT_EQ(memo->Text(), CrLf(final));

    QString before = memo->Text();
    int undos = 0;
    while (memo->document()->isUndoAvailable() && undos < 10000) {
        Key(Qt::Key_Z, Qt::ControlModifier);
        ++undos;
        const QString now = memo->Text();
        ASSERT_NE(now, before) << "undo " << undos << " changed nothing";
        ASSERT_TRUE(model.states.contains(QString(now).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))))
            << "undo " << undos << " gave a text never typed";
        before = now;
    }
    EXPECT_EQ(Difference(memo->Text(), CrLf(initial)), "");
    while (memo->document()->isRedoAvailable() && undos-- > 0) {
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_NE(memo->Text(), before);
        before = memo->Text();
    }
    EXPECT_EQ(Difference(memo->Text(), CrLf(final)), "");
    ExpectTidy();
}

INSTANTIATE_TEST_SUITE_P(
    LongLine, EditingTest,
    testing::Values(
        Sequence{"TypingAtTheEndGrowsAPieceUntilItIsCut", {At(12000), Type(LongLine(2300, 2)), Type("end")}},
        Sequence{"TypingInTheMiddle", {At(5000), Type(LongLine(2300, 4))}},
        Sequence{"BackspaceOverACut", {AtCut(1, 0, true), Backspace(3), Type("xy"), AtCut(2, 1, false), Backspace(2)}},
        Sequence{"DeleteOverACut", {AtCut(1, 0, false), Delete(3), Type("xy"), AtCut(2, -1, true), Delete(2)}},
        Sequence{"ArrowsOverACut",
                 {AtCut(0, -2, false), Arrow(4), Type("R"), Arrow(-5), Type("L"), AtCut(1, 0, false), Arrow(1),
                  Type("S"), AtCut(2, 0, true), Arrow(-1), Type("T")}},
        Sequence{"SelectingOverACutWithShift", {AtCut(0, -1, false), Arrow(3, true), Type("W")}},
        Sequence{"EnterAtACutAndInsideAPiece",
                 {AtCut(0, 0, true), Enter(), AtCut(1, 0, false), Enter(), Type("z"), At(9000), Enter(), Enter()}},
        Sequence{"InputMethodCommits",
                 {AtCut(1, 0, true), Commit(QStringLiteral("\u00E9\n\u00FC")), AtCut(2, 3, false),
                  Commit(LongLine(4200, 6)), Select(100, 5000), Commit(QStringLiteral("r"))}},
        Sequence{"TypingOverASelectionAcrossCuts", {Select(1000, 9000), Type("Q")}},
        Sequence{"CutAndPasteAcrossCuts", {Select(3000, 11000), CutToClipboard(), At(100), Paste(), Paste()}},
        Sequence{"PastingLongLinesIntoAPiece", {At(5000), Paste(kPasted), At(14010), Paste(kPasted)}},
        Sequence{"EmptyingAWholePiece", {SelectPieces(1, 2), Backspace(1), Type("k"), Backspace(1)}},
        // A selection that begins where a paragraph begins and ends in a
        // paragraph of another kind (a line's first or a continuing one).
        Sequence{"DeletingFromALineStartIntoAPiece", {Select(12001, 15000), Backspace(1), Select(0, 3000), Delete(1)}},
        Sequence{"DeletingFromACutIntoTheNextLine", {SelectFromCut(3, 12005), Backspace(1), Type("j")}},
        Sequence{"TypingOverFromACutIntoTheNextLine", {SelectFromCut(3, 12005), Type("j")}},
        Sequence{"CuttingFromALineStartIntoAPiece", {Select(12012, 17000), CutToClipboard(), At(12012), Paste()}},
        Sequence{"SelectAllAndType", {SelectAll(), Type("new"), Enter(), Paste(kPasted)}}),
    [](const testing::TestParamInfo<Sequence>& test) { return std::string(test.param.name); });

TEST_F(MemoTest, LongLineIsHeldInShortParagraphsAndReadWhole)
{
    QSignalSpy changes(memo, &QPlainTextEdit::textChanged);
    const QString line = LongLine(100000);
    memo->SetText(line + QStringLiteral("\r\n\r\nend"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(Difference(memo->Text(), line + QStringLiteral("\r\n\r\nend")), "");
    EXPECT_GT(memo->document()->blockCount(), 100000 / MemoLines::kLongParagraph);
    EXPECT_FALSE(memo->document()->isUndoAvailable());  // a new text, a new history
    ExpectTidy();
    // A text set through the plain text box's own call is cut as well.
    memo->setPlainText(line);
    QApplication::processEvents();
    EXPECT_EQ(Difference(memo->Text(), line), "");
    EXPECT_GT(memo->document()->blockCount(), 10);
    ExpectTidy();
}

TEST_F(MemoTest, CharactersMadeOfSeveralCodeUnitsAreNeverCut)
{
    QString line;
    for (int i = 0; i < 6000; ++i)
        line += i % 3 ? QStringLiteral("e\u0301") : QStringLiteral("\U0001F600");
    Start(line);
    ASSERT_GT(memo->document()->blockCount(), 2);
    ExpectTidy();
    Place(4000, 4000);
    Type(LongLine(3000))(*this);
    EXPECT_EQ(Difference(memo->Text(), model.text), "");
    ExpectTidy();
}

// The context menu's Undo and Redo restore the paragraphs as they were.
TEST_F(MemoTest, UndoAndRedoOfTheContextMenu)
{
    Start(LongLine(6000) + QStringLiteral("\n") + LongLine(9000, 1));
    const QString before = memo->Text();
    Place(6001, 6001);
    Select(6001, 10000)(*this);
    Backspace(1)(*this);
    ASSERT_EQ(Difference(memo->Text(), CrLf(model.text)), "");
    const auto choose = [this](const char* name) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20), memo->viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(memo->viewport(), &menu);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        QAction* action = popup->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        popup->close();
    };
    choose("edit-undo");
    EXPECT_EQ(Difference(memo->Text(), before), "");
    choose("edit-redo");
    EXPECT_EQ(Difference(memo->Text(), CrLf(model.text)), "");
    ExpectTidy();
}

// Ctrl+arrows treat a word cut in two as one word; a third click selects
// the whole line.
TEST_F(MemoTest, WordMovesAndTripleClickTakeALineInPiecesWhole)
{
    QString word;
    for (int i = 0; i < 12000; ++i)
        word += QChar(u'A' + i % 26);  // as in an encrypted text: no blanks
    Start(word + QStringLiteral("\nnext"));
    ASSERT_GE(Cuts().size(), 3u);
    const auto textPosition = [this] {
        return MemoLines::Text(*memo->document(), 0, memo->textCursor().position(), u"\n").size();
    };
    Place(10, 10);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(textPosition(), 12000);
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(textPosition(), 0);
    Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    memo->copy();
    EXPECT_EQ(Difference(QApplication::clipboard()->text(), word), "");

    Place(5000, 5000);
    const QPoint at = memo->cursorRect().center();
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    memo->copy();
    EXPECT_EQ(Difference(QApplication::clipboard()->text(), word + QStringLiteral("\n")), "");
}

// A copy and a drag take the selection as it stands in the text: line
// breaks as LF, no cuts.
TEST_F(MemoTest, CopyOfASelectionAcrossCuts)
{
    Start(LongLine(20000) + QStringLiteral("\nnext"));
    Place(20004, 1500);
    memo->copy();
    EXPECT_EQ(Difference(QApplication::clipboard()->text(), model.Selected()), "");
    EXPECT_EQ(model.Selected().size(), 18504);
}

// A memo that holds secrets builds its document again once typing pauses
// after a deletion (so that the deleted characters leave memory): the
// reader sees nothing of it. The text, its cuts, the selection and the line
// at the top of the view stay; no change is told; a word being composed
// puts it off.
TEST_F(MemoTest, SecretMemoLetsGoOfDeletedTextUnnoticed)
{
    memo->HoldSecrets();
    QString text = LongLine(12000);
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("\nline ") + QString::number(i);
    text += u'\n' + LongLine(9000, 1);
    Start(text);
    Select(20, 9000)(*this);
    Backspace(1)(*this);
    Place(200, 4100);  // across a cut, from the end back
    QScrollBar* bar = memo->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    // Where the text in view begins.
    const auto top = [this] { return memo->cursorForPosition(QPoint(4, 4)).position(); };
    const int topAt = top();
    ASSERT_GT(topAt - memo->document()->findBlock(topAt).position(), 100) << "the view begins in a paragraph";
    const std::vector<int> cuts = Cuts();
    const auto view = [this] { return std::make_pair(memo->textCursor().anchor(), memo->textCursor().position()); };
    const auto selection = view();
    QSignalSpy told(memo, &QPlainTextEdit::textChanged);
    // A cursor of the test's own, in the middle: a document built again
    // leaves it at the end.
    QTextCursor probe(memo->document());
    const auto rebuiltSoon = [&] {
        return QTest::qWaitFor([&] { return probe.position() == memo->document()->characterCount() - 1; },
                               10 * TMemo::kForgetDelayMs);
    };
    probe.setPosition(1000);
    ASSERT_TRUE(rebuiltSoon()) << "the document was not built again";
    EXPECT_EQ(told.count(), 0);
    EXPECT_EQ(Difference(memo->Text(), CrLf(model.text)), "");
    EXPECT_EQ(Cuts(), cuts);
    EXPECT_EQ(view(), selection);
    EXPECT_EQ(top(), topAt);
    EXPECT_FALSE(memo->document()->isUndoAvailable());
    Type("Z")(*this);  // over the selection, as before
    EXPECT_EQ(Difference(memo->Text(), CrLf(model.text)), "");
    ExpectTidy();

    // A word being composed stays, and is committed where it was begun.
    Place(5, 5);
    Backspace(1)(*this);
    QInputMethodEvent compose(QStringLiteral("ka"), {});
    QApplication::sendEvent(memo, &compose);
    probe.setPosition(1000);
    QTest::qWait(2 * TMemo::kForgetDelayMs);
    EXPECT_EQ(probe.position(), 1000);
    EXPECT_EQ(memo->textCursor().block().layout()->preeditAreaText(), QStringLiteral("ka"));
    Commit(QStringLiteral("\u304B"))(*this);
    EXPECT_EQ(Difference(memo->Text(), CrLf(model.text)), "");
    EXPECT_TRUE(rebuiltSoon());
    EXPECT_EQ(Difference(memo->Text(), CrLf(model.text)), "");
}

// The page encrypts what was typed, whatever the cuts.
class MemoOnPageTest : public WindowTest {};

TEST_F(MemoOnPageTest, EncryptedTextIsThatOfTheTypedLine)
{
    Type(form->encrypt_page->password, QStringLiteral("pw"));
    TMemo* memo = form->encrypt_page->message;
    const QString line = LongLine(30000);
    memo->SetText(line);
    ASSERT_GT(memo->document()->blockCount(), 5);
    memo->setFocus();
    QTextCursor at(memo->document());
    at.setPosition(memo->document()->findBlockByNumber(3).position());  // just after a cut
    memo->setTextCursor(at);
    const int cut = static_cast<int>(MemoLines::Text(*memo->document(), 0, at.position(), u"\n").size());
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClicks(memo, QStringLiteral("XY"));
    QTest::keyClick(memo, Qt::Key_Return);
    const QString expected = line.left(cut - 1) + QStringLiteral("XY\r\n") + line.mid(cut);
    ASSERT_EQ(Difference(memo->Text(), expected), "");
    const std::string encrypted = encrypt_text("pw", text_to_bytes(expected.toStdString()), TMethod::Blowfish);
    EXPECT_EQ(Difference(form->encrypt_page->encrypted->Text(), QString::fromStdString(bytes_to_text(encrypted))), "");
}

}  // namespace
