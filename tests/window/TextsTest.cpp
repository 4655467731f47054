// The fixed texts of pages 1 to 3, and what their file dialogs are asked
// with. The texts are the program's own, blanks included.
#include <QLabel>
#include <QPushButton>

#include "ShownText.h"
#include "WindowFixture.h"
#include "window/widgets/MessagePanel.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"
#include "window/widgets/Splitter.h"

using namespace sealwick;

// Compares captions through Shown, so moving or adding an Alt+letter mnemonic breaks no test,
// while a changed word or blank does.
class TextsTest : public WindowTest {
protected:
    // The texts of the labels and buttons of page `page` (0 to 3).
    QStringList TextsOn(int page) const
    {
        // findChildren searches all levels below the page, so labels inside nested panels count
        // too. Labels come before buttons, whatever their place on screen, so callers should look
        // for a text and not rely on its position.
        QStringList texts;
        for (const QLabel* label : form->Area(page)->findChildren<QLabel*>())
            texts << Shown(label->text());
        for (const QPushButton* button : form->Area(page)->findChildren<QPushButton*>())
            texts << Shown(button->text());
        return texts;
    }
    static TMessagePanel* PanelOf(TSplitter* splitter)
    {
        // Relies on the splitter being a direct child of its panel. With another parent the cast
        // gives null, so check the result before using it.
        return qobject_cast<TMessagePanel*>(splitter->parentWidget());
    }
};

TEST_F(TextsTest, PagesShowTheirTitlesDescriptionsLabelsAndButtons)
{
    // Pages count from 0 here, as Area() takes them, but failures print them from 1: a text
    // missing from {2, ...} is reported as page 3.
    const struct {
        int page;
        QString text;
    } cases[] = {
        {0, QStringLiteral("Basic Encryption")},
        {0, QStringLiteral("Use basic encryption to quickly encrypt a message  using a standard powerful encryption "
                           "mechanism")},
        {0, QStringLiteral("Password:")},
        {0, QStringLiteral("Save...")},
        {1, QStringLiteral("Basic Decryption")},
        {1, QStringLiteral("Use basic decryption to quickly decrypt a message  using a standard powerful decryption "
                           "mechanism")},
        {1, QStringLiteral("Password:")},
        {1, QStringLiteral("Load...")},
        {2, QStringLiteral("File Cryptography")},
        {2, QStringLiteral("Use this utility to encrypt or decrypt one or more files")},
        {2, QStringLiteral("Password:")},
        {2, QStringLiteral("Select file:")},
        {2, QStringLiteral("Select...")},
        {2, QStringLiteral("Decrypt")},
        {2, QStringLiteral("Encrypt")},
    };
    // contains() compares whole texts, so the two blanks in "message  using" must both be there,
    // and part of a longer label does not match.
    for (const auto& c : cases)
        EXPECT_TRUE(TextsOn(c.page).contains(c.text)) << c.page + 1 << ": \"" << c.text.toStdString() << '"';
}

TEST_F(TextsTest, CaptionStripsNameTheirColumns)
{
    // The sides swap between the pages: what encryption shows on the right, the encrypted message,
    // is what decryption takes on the left.
    const struct {
        TSplitter* splitter;
        QString left, right;
    } cases[] = {
        {form->encrypt_page->splitter, QStringLiteral("Unencrypted Message:"), QStringLiteral("Encrypted Message:")},
        {form->decrypt_page->splitter, QStringLiteral("Encrypted Message:"), QStringLiteral("Decrypted Message:")},
    };
    for (const auto& c : cases) {
        TMessagePanel* panel = PanelOf(c.splitter);
        // Ends the whole test on a null panel, so the two checks after the loop can use PanelOf
        // without asking again.
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(Shown(panel->Left()->Caption()->text()), c.left);
        EXPECT_EQ(Shown(panel->Right()->Caption()->text()), c.right);
    }
    // Each strip button stands in its own column's strip.
    EXPECT_TRUE(PanelOf(form->encrypt_page->splitter)->Right()->isAncestorOf(form->encrypt_page->save_button));
    // Both buttons belong to the encrypted text, hence the right strip for saving and the left one
    // for loading.
    EXPECT_TRUE(PanelOf(form->decrypt_page->splitter)->Left()->isAncestorOf(form->decrypt_page->load_button));
}

TEST_F(TextsTest, MethodGroupsHaveTheirCaptionAndFourItemsInOrder)
{
    // The order counts as much as the names: a method is chosen by its index in the group, so a
    // swapped pair of captions would select a different cipher than the one shown.
    const QStringList items{QStringLiteral("Blowfish"), QStringLiteral("DES"), QStringLiteral("Triple DES"),
                            QStringLiteral("Rijndael")};
    for (TRadioGroup* group : {form->encrypt_page->method, form->decrypt_page->method, form->file_page->method}) {
        // The two blanks on each side are part of the title.
        EXPECT_EQ(Shown(group->title()), QStringLiteral("  Method  "));
        QStringList shown;
        // Collects the items first and compares the lists once, so a missing, extra or misplaced
        // item fails in the same check and the output shows the full list.
        for (int i = 0; i < group->Count(); ++i)
            shown << group->Item(i)->text();
        EXPECT_EQ(shown, items) << group->objectName().toStdString();
    }
}

// Every file dialog starts without a name and in the platform's default
// folder; the title, filter, default extension and kind are each its own.
TEST_F(TextsTest, FileDialogsAreAskedWithTheirOwnTitleFilterAndExtension)
{
    Type(form->encrypt_page->password, QStringLiteral("k"));  // else "Save..." asks for a password
    Type(form->file_page->file_name, QStringLiteral("typed.txt"));
    // A filter is a description and a pattern with "|" between them, and the default extension
    // includes its dot. "Select..." has no default extension, since it takes files of any kind.
    const struct {
        QPushButton* button;
        QString title, filter, defaultExt;
        bool saveDialog;
    } cases[] = {
        {form->encrypt_page->save_button, QStringLiteral("Save encrypted message"),
         QStringLiteral("Text files (*.txt)|*.txt"), QStringLiteral(".txt"), true},
        {form->decrypt_page->load_button, QStringLiteral("Load encrypted message"),
         QStringLiteral("Text files (*.txt)|*.txt"), QStringLiteral(".txt"), false},
        {form->file_page->select_button, QStringLiteral("Select file to encrypt/decrypt"),
         QStringLiteral("Any file (*.*)|*.*"), QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // Drops the previous case's request, so that exactly one is expected and [0] is the one
        // this click made.
        DialogSeam::FileRequests().clear();
        Click(c.button);  // answered with Cancel
        ASSERT_EQ(DialogSeam::FileRequests().size(), 1u);
        // A copy, so it does not depend on the list that the next round clears.
        const DialogSeam::FileRequest request = DialogSeam::FileRequests()[0];
        EXPECT_EQ(request.title, c.title);
        EXPECT_EQ(request.filter, c.filter);
        EXPECT_EQ(request.defaultExt, c.defaultExt);
        EXPECT_EQ(request.saveDialog, c.saveDialog);
        // QString() compares equal to any empty string, so null and "" both pass.
        EXPECT_EQ(request.fileName, QString());  // also "Select..." does not pass the typed name on
        EXPECT_EQ(request.initialDir, QString());
    }
    // Cancelling the three dialogs must not bring up a message.
    EXPECT_TRUE(TakeMessages().isEmpty());
}
