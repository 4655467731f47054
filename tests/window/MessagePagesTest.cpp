// "Basic Encryption" and "Basic Decryption": updates on every change, saving
// and loading the encrypted text.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTextBlock>

#include "WindowFixture.h"
#include "engine/Operations.h"
#include "engine/TextCodec.h"
#include "platform/Messages.h"
#include "window/widgets/Memo.h"
#include "window/widgets/MessagePanel.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"

using namespace sealwick;

namespace {

std::string Bytes(const QString& text)
{
    return text_to_bytes(text.toStdString());
}

QString Text(const std::string& bytes)
{
    return QString::fromStdString(bytes_to_text(bytes));
}

}  // namespace

class MessagePagesTest : public WindowTest {
protected:
    // The save dialog answered with `path`; the messages it gave.
    QStringList Save(const QString& path)
    {
        DialogSeam::QueueFileName(path);
        Click(form->encrypt_page->save_button);
        return TakeMessages();
    }
    QStringList Load(const QString& path)
    {
        DialogSeam::QueueFileName(path);
        Click(form->decrypt_page->load_button);
        return TakeMessages();
    }
    // What the note beside "Decrypted Message:" says.
    QString Note() const
    {
        return form->decrypt_page->message_column->Note()->isVisible()
                   ? form->decrypt_page->message_column->Note()->toolTip()
                   : QString();
    }
};

TEST_F(MessagePagesTest, EncryptedTextFollowsEveryChangeOfMessagePasswordAndMethod)
{
    Type(form->encrypt_page->message, QStringLiteral("Hi"));
    Type(form->encrypt_page->password, QStringLiteral("k"));
    EXPECT_EQ(form->encrypt_page->encrypted->Text(), Text(encrypt_text("k", "Hi", TMethod::Blowfish)));

    Type(form->encrypt_page->message, QStringLiteral("\nthere"));
    EXPECT_EQ(form->encrypt_page->encrypted->Text(), Text(encrypt_text("k", "Hi\r\nthere", TMethod::Blowfish)));

    Click(form->encrypt_page->method->Item(index_of(TMethod::DES)));
    EXPECT_EQ(form->encrypt_page->encrypted->Text(), Text(encrypt_text("k", "Hi\r\nthere", TMethod::DES)));
    EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_F(MessagePagesTest, FirstPasswordCharacterEncryptsTheEmptyMessage)
{
    Type(form->encrypt_page->password, QStringLiteral("p"));
    EXPECT_FALSE(form->encrypt_page->encrypted->Text().isEmpty());
    EXPECT_EQ(form->encrypt_page->encrypted->Text(), Text(encrypt_text("p", "", TMethod::Blowfish)));
}

// Without a password nothing stands under "Encrypted Message:": the plain
// message there would be copied and sent as if it were encrypted. A hint
// says why while there is a message; it goes with the first password key.
TEST_F(MessagePagesTest, EmptyPasswordLeavesTheEncryptedMemoEmptyWithAHint)
{
    EXPECT_EQ(form->encrypt_page->encrypted->placeholderText(), QString());  // nothing typed yet
    Type(form->encrypt_page->message, QStringLiteral("plain secret"));
    EXPECT_EQ(form->encrypt_page->encrypted->Text(), QString());
    EXPECT_EQ(form->encrypt_page->encrypted->placeholderText(), QString(kPleaseProvideAPassword));

    Type(form->encrypt_page->password, QStringLiteral("k"));
    EXPECT_EQ(form->encrypt_page->encrypted->Text(), Text(encrypt_text("k", "plain secret", TMethod::Blowfish)));
    EXPECT_EQ(form->encrypt_page->encrypted->placeholderText(), QString());

    form->encrypt_page->password->clear();  // as Backspace does
    EXPECT_EQ(form->encrypt_page->encrypted->Text(), QString());
    EXPECT_EQ(form->encrypt_page->encrypted->placeholderText(), QString(kPleaseProvideAPassword));
    Click(form->encrypt_page->method->Item(index_of(TMethod::DES)));
    EXPECT_EQ(form->encrypt_page->encrypted->Text(), QString());
    form->encrypt_page->message->clear();
    EXPECT_EQ(form->encrypt_page->encrypted->placeholderText(), QString());
    EXPECT_TRUE(TakeMessages().isEmpty());
}

// Only a real change of method runs the update: with a malformed text every
// run puts its error in the note again, which counts the runs.
TEST_F(MessagePagesTest, MethodGroupRunsTheUpdateOnlyWhenTheChoiceChanges)
{
    Type(form->decrypt_page->password, QStringLiteral("p"));
    Type(form->decrypt_page->encrypted, QStringLiteral("abcd"));
    ASSERT_EQ(Note(), QString(kInvalidFileFormat) + QStringLiteral("."));
    form->decrypt_page->message_column->SetNote(QString());
    Click(form->decrypt_page->method->Item(index_of(TMethod::Blowfish)));  // already chosen
    EXPECT_EQ(Note(), QString());
    Click(form->decrypt_page->method->Item(index_of(TMethod::TripleDES)));
    EXPECT_EQ(Note(), QString(kInvalidFileFormat) + QStringLiteral("."));
    EXPECT_EQ(form->encrypt_page->method->ItemIndex(), index_of(TMethod::Blowfish));
    EXPECT_TRUE(TakeMessages().isEmpty());
}

// Typing on page 2 is never interrupted: an empty text is no error (the
// result is empty), a malformed one shows the error box's text in the note
// beside the result, which keeps its last text, and no box takes the keys.
TEST_F(MessagePagesTest, TypedTextIsDecryptedWithoutABoxAndItsErrorShowsBesideTheResult)
{
    Type(form->decrypt_page->password, QStringLiteral("secret"));
    EXPECT_EQ(form->decrypt_page->password->text(), QStringLiteral("secret"));
    EXPECT_EQ(form->decrypt_page->message->Text(), QString());
    EXPECT_EQ(Note(), QString());

    // Base64 typed by hand, key by key: every key arrives, and the note
    // follows each state of the text.
    const QString encrypted = Text(encrypt_text("secret", "hello", TMethod::Blowfish));
    for (int i = 0; i < encrypted.size(); ++i) {
        Type(form->decrypt_page->encrypted, encrypted.mid(i, 1));
        const bool whole = i + 1 == encrypted.size();
        EXPECT_EQ(Note().isEmpty(), whole) << i;
    }
    EXPECT_EQ(form->decrypt_page->encrypted->Text(), encrypted);
    EXPECT_EQ(form->decrypt_page->message->Text(), QStringLiteral("hello"));

    const struct {
        QString typed;
        QString note;
    } cases[] = {
        {QStringLiteral("\n"),
         QString(kInvalidBase64Character) + QStringLiteral(".")},  // a line break is no Base64 character
        {QStringLiteral("*"), QString(kInvalidBase64Character) + QStringLiteral(".")},
    };
    for (const auto& c : cases) {
        form->decrypt_page->encrypted->setPlainText(encrypted);
        Type(form->decrypt_page->encrypted, c.typed);
        EXPECT_EQ(Note(), c.note);
        EXPECT_EQ(form->decrypt_page->message->Text(), QStringLiteral("hello"));  // the last result stays
    }

    // All of it deleted: nothing to decrypt, an empty result, no error.
    form->decrypt_page->encrypted->selectAll();
    QTest::keyClick(form->decrypt_page->encrypted, Qt::Key_Delete);
    EXPECT_EQ(form->decrypt_page->message->Text(), QString());
    EXPECT_EQ(Note(), QString());
    EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_F(MessagePagesTest, DecryptionFollowsPasteUnderTheChosenMethod)
{
    const std::string encrypted = encrypt_text("pw", "line 1\r\nline 2", TMethod::TripleDES);
    Click(form->decrypt_page->method->Item(index_of(TMethod::TripleDES)));
    Type(form->decrypt_page->password, QStringLiteral("pw"));
    form->decrypt_page->encrypted->setPlainText(Text(encrypted));
    EXPECT_EQ(form->decrypt_page->message->Text(), QStringLiteral("line 1\r\nline 2"));
    EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_F(MessagePagesTest, DecryptedTextShowsLineBreaksAndStopsAtAZeroByte)
{
    const struct {
        std::string plain;
        QString shown;
    } cases[] = {
        {std::string("a\nb\rc\r\nd"), QStringLiteral("a\r\nb\r\nc\r\nd")},
        {std::string("ab\0cd", 5), QStringLiteral("ab")},
        {"caf\xE9", QStringLiteral("caf\u00E9")},
    };
    Type(form->decrypt_page->password, QStringLiteral("z"));
    TakeMessages();
    for (const auto& c : cases) {
        form->decrypt_page->encrypted->SetText(Text(encrypt_text("z", c.plain, TMethod::Blowfish)));
        EXPECT_EQ(form->decrypt_page->message->Text(), c.shown);
    }
    EXPECT_TRUE(TakeMessages().isEmpty());
}

// Line breaks and characters beyond ASCII (a no-break space among them)
// survive the trip through a file.
TEST_F(MessagePagesTest, SavedTextLoadsBackOnPageTwo)
{
    const QString message = QStringLiteral("Gr\u00FC\u00DFe, 10\u00A0\u20AC\nzweite Zeile \u4E2D");
    Type(form->encrypt_page->password, QStringLiteral("secret"));
    Type(form->encrypt_page->message, message);
    Click(form->encrypt_page->method->Item(index_of(TMethod::Rijndael)));
    const QString path = Path(QStringLiteral("message.txt"));

    EXPECT_EQ(Save(path), QStringList{QStringLiteral("Information: ") + kEncryptedMessageSaved});
    ASSERT_EQ(DialogSeam::FileRequests().size(), 1u);
    const auto request = DialogSeam::FileRequests()[0];
    EXPECT_EQ(request.title, QStringLiteral("Save encrypted message"));
    EXPECT_EQ(request.filter, QStringLiteral("Text files (*.txt)|*.txt"));
    EXPECT_EQ(request.defaultExt, QStringLiteral(".txt"));
    EXPECT_TRUE(request.saveDialog);
    // Exactly the memo's bytes: no line end, no byte-order mark.
    EXPECT_EQ(ReadFile(path), Bytes(form->encrypt_page->encrypted->Text()));
    EXPECT_EQ(ReadFile(path),
              encrypt_text("secret", Bytes(message).replace(Bytes(message).find('\n'), 1, "\r\n"), TMethod::Rijndael));

    Type(form->decrypt_page->password, QStringLiteral("secret"));
    Click(form->decrypt_page->method->Item(index_of(TMethod::Rijndael)));
    TakeMessages();
    EXPECT_EQ(Load(path), QStringList{QStringLiteral("Information: ") + kEncryptedMessageLoaded});
    EXPECT_FALSE(DialogSeam::FileRequests().back().saveDialog);
    EXPECT_EQ(DialogSeam::FileRequests().back().title, QStringLiteral("Load encrypted message"));
    EXPECT_EQ(form->decrypt_page->message->Text(), QString(message).replace(u'\n', QStringLiteral("\r\n")));

    // The same text again changes nothing and still reports the load.
    form->decrypt_page->message->setPlainText(QStringLiteral("marker"));
    EXPECT_EQ(Load(path), QStringList{QStringLiteral("Information: ") + kEncryptedMessageLoaded});
    EXPECT_EQ(form->decrypt_page->message->Text(), QStringLiteral("marker"));
}

TEST_F(MessagePagesTest, LoadTurnsLoneLineEndsIntoCrLfAndReportsTheUpdatesError)
{
    const QString path = Path(QStringLiteral("edited.txt"));
    WriteFile(path, "a\rb\nc\r\nd");
    EXPECT_EQ(Load(path), QStringList{QStringLiteral("Information: ") + kEncryptedMessageLoaded});
    EXPECT_EQ(form->decrypt_page->encrypted->Text(),
              QStringLiteral("a\r\nb\r\nc\r\nd"));  // no password: shown unchanged
    EXPECT_EQ(form->decrypt_page->message->Text(), QStringLiteral("a\r\nb\r\nc\r\nd"));

    // A saved text that an editor ended with a line end fails the update,
    // and the load is then not reported.
    Type(form->decrypt_page->password, QStringLiteral("k"));
    const QString shown = form->decrypt_page->message->Text();
    WriteFile(path, encrypt_text("k", "hello", TMethod::Blowfish) + "\r\n");
    EXPECT_EQ(Load(path), QStringList{QStringLiteral("Sealwick: ") + kInvalidBase64Character + QStringLiteral(".")});
    EXPECT_EQ(Note(), QString(kInvalidBase64Character) + QStringLiteral("."));
    EXPECT_EQ(form->decrypt_page->encrypted->Text(),
              Text(encrypt_text("k", "hello", TMethod::Blowfish)) + QStringLiteral("\r\n"));
    EXPECT_EQ(form->decrypt_page->message->Text(), shown);
}

TEST_F(MessagePagesTest, FailuresAndCancelsOfSaveAndLoad)
{
    const QString missing = Path(QStringLiteral("missing.txt"));
    Type(form->decrypt_page->encrypted, QStringLiteral("kept"));
    EXPECT_EQ(Load(missing), QStringList{QStringLiteral("Sealwick: ") + kCannotOpenFile + missing +
                                         QStringLiteral(": No such file or directory.")});
    EXPECT_EQ(form->decrypt_page->encrypted->Text(), QStringLiteral("kept"));

    Type(form->encrypt_page->password, QStringLiteral("k"));
    const QString folder = Path(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_EQ(Save(folder), QStringList{QStringLiteral("Sealwick: ") + kCannotCreateFile + folder +
                                        QStringLiteral(": Is a directory.")});

    DialogSeam::QueueFileName(std::nullopt);
    Click(form->encrypt_page->save_button);
    DialogSeam::QueueFileName(std::nullopt);
    Click(form->decrypt_page->load_button);
    EXPECT_TRUE(TakeMessages().isEmpty());
    EXPECT_EQ(form->decrypt_page->encrypted->Text(), QStringLiteral("kept"));
}

// Without a password the memo holds the plain message, which must not be
// written as if it were encrypted.
TEST_F(MessagePagesTest, SaveWithoutPasswordAsksForOneAndWritesNothing)
{
    Type(form->encrypt_page->message, QStringLiteral("plain secret"));
    const QString path = Path(QStringLiteral("plain.txt"));
    EXPECT_EQ(Save(path), QStringList{QStringLiteral("Information: ") + kPleaseProvideAPassword});
    EXPECT_TRUE(DialogSeam::FileRequests().empty());
    EXPECT_FALSE(QFile::exists(path));
}

// An encrypted text far longer than a memo lays out at once is shown in
// rows; what is copied, saved and decrypted is still the one line.
class LargeMessageTest : public MessagePagesTest {
protected:
    // A message with one long line (so that the decrypted text is long
    // too) and a few short ones: some 9 KB of encrypted text.
    static QString Message()
    {
        QString message;
        for (int i = 0; i < 6000; ++i)
            message += QChar(u'a' + i % 26);
        return message + QStringLiteral("\r\nzweite Zeile \u00E9\u00A0!\r\n\r\nend");
    }
    // What Ctrl+C and the context menu's Copy put on the clipboard.
    static QString Copied(TMemo* memo)
    {
        QApplication::clipboard()->clear();
        memo->copy();
        return QApplication::clipboard()->text();
    }
};

TEST_F(LargeMessageTest, CopyAndSaveGiveTheOneLineByteForByte)
{
    Type(form->encrypt_page->password, QStringLiteral("pw"));
    Click(form->encrypt_page->method->Item(index_of(TMethod::TripleDES)));
    form->encrypt_page->message->SetText(Message());
    const std::string encrypted = encrypt_text("pw", Bytes(Message()), TMethod::TripleDES);
    ASSERT_GT(encrypted.size(), static_cast<std::size_t>(TMemo::kLongLine));
    TMemo* memo = form->encrypt_page->encrypted;
    EXPECT_GT(memo->document()->blockCount(), 1);  // shown in rows
    EXPECT_EQ(memo->Text(), Text(encrypted));

    memo->selectAll();
    EXPECT_EQ(Copied(memo), Text(encrypted));
    // A selection across several rows and paragraphs.
    QTextCursor part(memo->document());
    part.setPosition(10);
    part.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 40);
    memo->setTextCursor(part);
    const QString piece = Copied(memo);
    EXPECT_GT(piece.size(), 1000);
    EXPECT_TRUE(Text(encrypted).mid(10).startsWith(piece)) << piece.left(80).toStdString();

    const QString path = Path(QStringLiteral("large.txt"));
    EXPECT_EQ(Save(path), QStringList{QStringLiteral("Information: ") + kEncryptedMessageSaved});
    EXPECT_EQ(ReadFile(path), encrypted);

    // Narrower, the rows are cut again; the text stays the one line.
    const int rows = memo->document()->blockCount();
    memo->resize(memo->width() / 2, memo->height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return memo->document()->blockCount() > rows; }, 2000));
    EXPECT_EQ(memo->Text(), Text(encrypted));
    memo->selectAll();
    EXPECT_EQ(Copied(memo), Text(encrypted));
}

// Copied from page 1 and pasted on page 2, or saved and loaded, the text
// gives the message back, its long line included.
TEST_F(LargeMessageTest, RoundTripFromPageOneToPageTwo)
{
    Type(form->encrypt_page->password, QStringLiteral("pw"));
    form->encrypt_page->message->SetText(Message());
    Type(form->decrypt_page->password, QStringLiteral("pw"));
    TakeMessages();

    form->encrypt_page->encrypted->selectAll();
    Copied(form->encrypt_page->encrypted);
    ShowPageOf(form->decrypt_page->encrypted);
    form->decrypt_page->encrypted->setFocus();
    QTest::keyClick(form->decrypt_page->encrypted, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->decrypt_page->encrypted->Text(), form->encrypt_page->encrypted->Text());
    EXPECT_EQ(form->decrypt_page->message->Text(), Message());
    EXPECT_GT(form->decrypt_page->message->document()->blockCount(), 4);  // the long line in rows
    form->decrypt_page->message->selectAll();
    EXPECT_EQ(
        Copied(form->decrypt_page->message),
        QString(Message()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar(QChar::Nbsp), u' '));

    const QString path = Path(QStringLiteral("large.txt"));
    Save(path);
    form->decrypt_page->encrypted->setPlainText(QStringLiteral("AAAA"));  // other text, so that the load changes it
    form->decrypt_page->message->SetText(QString());
    TakeMessages();
    EXPECT_EQ(Load(path), QStringList{QStringLiteral("Information: ") + kEncryptedMessageLoaded});
    EXPECT_EQ(form->decrypt_page->message->Text(), Message());
    EXPECT_TRUE(TakeMessages().isEmpty());
}
