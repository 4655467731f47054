#include "window/MainWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>

#include <algorithm>
#include <vector>

#include "window/Application.h"
#include "window/Dispatch.h"
#include "window/Pictures.h"
#include "window/ScreenLock.h"
#include "window/pages/DecryptPage.h"
#include "window/pages/EncryptPage.h"
#include "window/pages/FilePage.h"
#include "window/pages/PageParts.h"
#include "window/pages/SafePage.h"
#include "window/widgets/Memo.h"
#include "window/widgets/PageControl.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"

namespace sealwick {

namespace {

// "MS Sans Serif" 8 point where it exists, else the desktop's sans-serif.
QFont WindowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

// The window as a screen reader should know it: a frame, not a filler (a
// plain top-level widget is a client area to Qt's accessibility).
QAccessibleInterface* WindowAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("sealwick::TMainWindow") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

TMainWindow::TMainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    static const bool accessible = (QAccessible::installFactory(&WindowAccessible), true);
    (void)accessible;
    setObjectName(QStringLiteral("form_main"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setWindowIcon(ProgramIcon());
    setFont(WindowFont());
    setFixedSize(kClientWidth, kClientHeight);

    pages = new TPageControl(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->setGeometry(0, 0, kClientWidth, kClientHeight);
    encrypt_tab = pages->AddPage(QStringLiteral("page1"), QStringLiteral("Basic Encryption"));
    decrypt_tab = pages->AddPage(QStringLiteral("page2"), QStringLiteral("Basic Decryption"));
    file_tab = pages->AddPage(QStringLiteral("page3"), QStringLiteral("File Cryptography"));
    safe_tab = pages->AddPage(QStringLiteral("page4"), QStringLiteral("My Safe"));

    TPasswordEdit* password = nullptr;
    areas_[0] = NewPageArea(
        encrypt_tab,
        {QStringLiteral("Basic Encryption"),
         QStringLiteral(
             "Use basic encryption to quickly encrypt a message  using a standard powerful encryption mechanism"),
         QStringLiteral("lock_closed"),
         {64, 64}},
        QStringLiteral("basic_password"), password);
    encrypt_page = new TEncryptPage(areas_[0], password);
    areas_[1] = NewPageArea(
        decrypt_tab,
        {QStringLiteral("Basic Decryption"),
         QStringLiteral(
             "Use basic decryption to quickly decrypt a message  using a standard powerful decryption mechanism"),
         QStringLiteral("lock_open"),
         {64, 64}},
        QStringLiteral("basic2_password"), password);
    decrypt_page = new TDecryptPage(areas_[1], password);
    areas_[2] = NewPageArea(file_tab,
                            {QStringLiteral("File Cryptography"),
                             QStringLiteral("Use this utility to encrypt or decrypt one or more files"),
                             QStringLiteral("screen_lock"),
                             {70, 64}},
                            QStringLiteral("file_password"), password);
    file_page = new TFilePage(areas_[2], password);
    areas_[3] = NewPageArea(safe_tab,
                            {QStringLiteral("My Safe"),
                             QStringLiteral("Use this utility to save all your passwords in one place using a "
                                            "secure mechanism. Now you only need to remember 1 password"),
                             QStringLiteral("key_figure"),
                             {70, 64}},
                            QStringLiteral("safe_password"), password);
    SetFocusOrder(password);
    // Last, so that the safe page's controls follow its password edit in
    // the focus order.
    safe_page = new TSafePage(areas_[3], password);

    WatchScreenLock(this, Guarded([this] { safe_page->ScreenLocked(); }));

    pages->SetCurrentIndex(0);
    encrypt_page->password->setFocus();
    PlaceOnDesktop();
}

QWidget* TMainWindow::Area(int page) const
{
    return areas_[page];
}

void TMainWindow::SetFocusOrder(QWidget* safePassword)
{
    const TEncryptPage& encrypt = *encrypt_page;
    const TDecryptPage& decrypt = *decrypt_page;
    const TFilePage& file = *file_page;
    std::vector<QWidget*> order{pages->TabBar(), encrypt.password, encrypt.message, encrypt.save_button,
                                encrypt.encrypted};
    auto addGroup = [&order](TRadioGroup* group) {
        for (int i = 0; i < group->Count(); ++i)
            order.push_back(group->Item(i));
    };
    addGroup(encrypt.method);
    order.insert(order.end(), {decrypt.password, decrypt.encrypted, decrypt.load_button, decrypt.message});
    addGroup(decrypt.method);
    // As the page reads: the password, the file and "Select...", the
    // buttons left to right, the method.
    order.insert(order.end(), {file.password, file.file_name, file.select_button, file.decrypt_button,
                               file.encrypt_button, file.age_button});
    addGroup(file.method);
    order.push_back(safePassword);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TMainWindow::PlaceOnDesktop()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        FitInto(screen->availableGeometry());
}

void TMainWindow::FitInto(const QRect& available)
{
    // Room for the title bar and the borders, which the window system adds.
    const QSize room = available.size() - QSize(kFrameWidth, kFrameHeight);
    if (room.width() >= kClientWidth && room.height() >= kClientHeight) {
        if (scroll_) {  // the window moved to a screen that holds it
            pages->setParent(this);
            pages->move(0, 0);
            pages->show();
            delete scroll_;
            scroll_ = nullptr;
            setFixedSize(kClientWidth, kClientHeight);
        }
        move(available.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
        return;
    }
    if (!scroll_) {
        // The pages as they are, in a scrolled view that follows the focus.
        scroll_ = new QScrollArea(this);
        scroll_->setObjectName(QStringLiteral("form_scroll"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own
        auto* content = new QWidget;
        content->setFixedSize(kClientWidth, kClientHeight);
        pages->setParent(content);
        pages->move(0, 0);
        scroll_->setWidget(content);
        scroll_->show();
        connect(qApp, &QApplication::focusChanged, scroll_, [this](QWidget*, QWidget* now) {
            if (now && scroll_->widget()->isAncestorOf(now))
                scroll_->ensureWidgetVisible(now);
        });
    }
    const QSize size(std::max(1, std::min(kClientWidth, room.width())),
                     std::max(1, std::min(kClientHeight, room.height())));
    setFixedSize(size);
    scroll_->setGeometry(0, 0, size.width(), size.height());
    move(available.topLeft() + QPoint((available.width() - size.width()) / 2, 0));
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    // Stays open unless the safe page lets it go; an error from saving the
    // open safe escapes to the error box and the window stays as it is.
    event->ignore();
    Guarded([this, event] {
        // The safe first: a user who chooses to stay there keeps the file
        // work going too.
        safe_page->QueryClose();
        // Cancelled, not waited out: a large file could keep the window
        // for minutes. The output is then not put in place, and an
        // existing one stays as it was.
        file_page->work->Stop();
        event->accept();
    })();
}

// A key a control leaves unused comes here, up from the focused control.
void TMainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button && button->isEnabled() && button->isVisible()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace sealwick
