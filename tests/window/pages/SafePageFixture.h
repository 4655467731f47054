// The page built into a bare area, driven through its real widgets, with the
// dialogs answered through the dialog seam and a fresh folder for the safes.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Messages.h"
#include "window/Dialogs.h"
#include "window/pages/SafePage.h"

#include <ostream>

using namespace sealwick;

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using TItems = std::vector<std::pair<std::string, std::string>>;  // name, value

inline const QString kCouldNotOpenSafeMessage =
    QString(kCouldNotOpenSafe) + QLatin1Char('\n') + kCheckPasswordAndMethod;

class SafePageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Builds the page into a bare area; `top` owns whatever holds it.
    virtual void Build();

    template <class T>
    T* Control(const char* name) const
    {
        auto* control = area->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QPushButton* Button(const char* name) const { return Control<QPushButton>(name); }
    QListWidget* Keys() const { return Control<QListWidget>("safe_keys"); }
    QPlainTextEdit* Value() const { return Control<QPlainTextEdit>("safe_value"); }
    QGroupBox* Method() const { return Control<QGroupBox>("safe_method"); }
    QAction* MenuItem(const char* name) const;

    QString SafePath(const char* name = "my.sfe") const { return dir.filePath(name); }

    void TypePassword(const QString& password);
    void ChooseMethod(TMethod method);
    void Click(const char* button);
    // "New Safe" / "Open Safe" with the password typed and the method chosen
    // first, the file dialog answered with `path`.
    void NewSafe(const QString& path, const QString& password, TMethod method = TMethod::Blowfish);
    void OpenSafe(const QString& path, const QString& password, TMethod method = TMethod::Blowfish);
    void AddItem(const QString& name);
    // "Change" with the new password typed again as `again` (none: Cancel).
    void ChangePassword(const std::optional<QString>& again);
    // "Delete", its question answered with "Delete" or "Cancel".
    void DeleteSelected(bool confirm);
    void SelectItem(int row);
    void TypeValue(const QString& text);
    void Backspace();

    QStringList ListedNames() const;
    bool LooksOpen() const;  // caption "Close", method group disabled
    std::vector<DialogSeam::Message>& Messages() const { return DialogSeam::Messages(); }

    // The bytes a safe under `method` and `password` holds for `items`,
    // taking the validation section from `written` (its first two lines).
    static std::string SafeBytes(const std::string& written, TMethod method, const std::string& password,
                                 const TItems& items);
    // A new safe's bytes, written by the page with no items.
    std::string EmptySafeBytes(const char* name, const QString& password, TMethod method = TMethod::Blowfish);

    std::unique_ptr<QWidget> top;
    QWidget* area = nullptr;
    QLineEdit* password = nullptr;
    TSafePage* page = nullptr;
    QTemporaryDir dir;
};

// The page on its own page of the main window.
class SafePageInWindow : public SafePageTest {
protected:
    void Build() override;
};

std::string ReadFile(const QString& path);
void WriteFile(const QString& path, const std::string& bytes);

void ExpectMessage(const std::vector<DialogSeam::Message>& messages, const QString& text, const QString& caption,
                   TMsgIcon icon);
