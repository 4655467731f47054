// A fresh main window for each test, shown on the offscreen screen, with
// every dialog answered through the seam and a scratch folder for files.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "window/Dialogs.h"
#include "window/MainWindow.h"
#include "window/pages/DecryptPage.h"
#include "window/pages/EncryptPage.h"
#include "window/pages/FilePage.h"
#include "window/pages/SafePage.h"
#include "window/widgets/PageControl.h"

using namespace sealwick;

class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Both show the widget's page first, as a user would.
    // Types `text` into `widget` key by key; "\n" presses Enter.
    void Type(QWidget* widget, const QString& text);
    // A left click on `widget`, through the application's event dispatch.
    void Click(QWidget* widget);
    // A click on "Encrypt" of the file page asks for the password again:
    // this answers with the one typed on the page.
    void ConfirmFilePassword(QWidget* clicked);
    void ShowPageOf(QWidget* widget);

    // Makes a new safe in a folder of its own and removes the folder, so
    // that the open safe cannot be saved; returns the folder's path.
    QString OpenSafeThatCannotBeSaved();

    // The messages shown since the last call, as "caption: text".
    QStringList TakeMessages();
    // What the file page's notice shows, as a box would have said it, and
    // no box shown meanwhile (a failure otherwise).
    DialogSeam::Message FileNotice() const;
    // The same as "caption: text" (none: empty), and the notice cleared.
    QStringList TakeNotice();
    QString Path(const QString& name) const;
    // `paths` dragged from a file manager onto `target` and dropped there;
    // whether `target` took the drag. The drop is sent either way: where
    // the drag is refused, the drop must be refused too.
    static bool Drop(QWidget* target, const QStringList& paths);
    static std::string ReadFile(const QString& path);
    static void WriteFile(const QString& path, const std::string& bytes);

    std::unique_ptr<TMainWindow> form;
    QTemporaryDir dir;
};
