#include "window/FormMain.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>

#include <vector>

#include "window/Application.h"
#include "window/Dispatch.h"
#include "window/Pictures.h"
#include "window/pages/SafePage.h"
#include "window/widgets/Memo.h"
#include "window/widgets/MessagePanel.h"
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

}  // namespace

Tform_main::Tform_main(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("form_main"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setWindowIcon(ProgramIcon());
    setFont(WindowFont());
    setFixedSize(kClientWidth, kClientHeight);

    pages = new TPageControl(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->setGeometry(0, 0, kClientWidth, kClientHeight);
    page1 = pages->AddPage(QStringLiteral("page1"), QStringLiteral("Basic Encryption"));
    page2 = pages->AddPage(QStringLiteral("page2"), QStringLiteral("Basic Decryption"));
    page3 = pages->AddPage(QStringLiteral("page3"), QStringLiteral("File Cryptography"));
    page4 = pages->AddPage(QStringLiteral("page4"), QStringLiteral("My Safe"));

    BuildPage1();
    BuildPage2();
    BuildPage3();
    BuildPage4();
    file_work = std::make_unique<TFileWork>(this);
    WireEvents();
    SetFocusOrder();
    // Last, so that the safe page's controls follow its password edit in
    // the focus order.
    safe_page = new TSafePage(areas_[3], safe_password);

    pages->SetCurrentIndex(0);
    basic_password->setFocus();
    PlaceOnDesktop();
}

// The file work first: it is waited for while the controls still exist.
Tform_main::~Tform_main()
{
    file_work.reset();
}

QWidget* Tform_main::Area(int page) const
{
    return areas_[page];
}

template <class Sender, class Signal>
void Tform_main::Wire(Sender* sender, Signal signal, void (Tform_main::*handler)())
{
    connect(sender, signal, this, Guarded([this, handler] { (this->*handler)(); }));
}

template <class Sender, class Signal>
void Tform_main::WireInline(Sender* sender, Signal signal, void (Tform_main::*handler)())
{
    connect(sender, signal, this,
            GuardedInline([this, handler] { (this->*handler)(); },
                          [this](const QString& text) { basic2_result->SetNote(text); }));
}

void Tform_main::WireEvents()
{
    Wire(basic_password, &QLineEdit::textChanged, &Tform_main::btn_basic_encryptClick);
    Wire(basic_unenc, &QPlainTextEdit::textChanged, &Tform_main::btn_basic_encryptClick);
    Wire(basic_method, &TRadioGroup::selectionChanged, &Tform_main::btn_basic_encryptClick);
    Wire(btn_save_basic_enc_message, &QPushButton::clicked, &Tform_main::btn_save_basic_enc_messageClick);

    WireInline(basic2_password, &QLineEdit::textChanged, &Tform_main::btn_basic_decryptClick);
    WireInline(basic2_enc, &QPlainTextEdit::textChanged, &Tform_main::btn_basic_decryptClick);
    WireInline(basic2_method, &TRadioGroup::selectionChanged, &Tform_main::btn_basic_decryptClick);
    Wire(basic2_btn_load, &QPushButton::clicked, &Tform_main::basic2_btn_loadClick);

    Wire(btn_select_file, &QPushButton::clicked, &Tform_main::btn_select_fileClick);
    Wire(btn_file_encrypt, &QPushButton::clicked, &Tform_main::btn_file_encryptClick);
    Wire(btn_file_decrypt, &QPushButton::clicked, &Tform_main::btn_file_decryptClick);
}

void Tform_main::SetFocusOrder()
{
    std::vector<QWidget*> order{pages->TabBar(), basic_password, basic_unenc, btn_save_basic_enc_message, basic_enc};
    auto addGroup = [&order](TRadioGroup* group) {
        for (int i = 0; i < group->Count(); ++i)
            order.push_back(group->Item(i));
    };
    addGroup(basic_method);
    order.insert(order.end(), {basic2_password, basic2_enc, basic2_btn_load, basic2_unenc});
    addGroup(basic2_method);
    order.insert(order.end(), {file_password, btn_file_encrypt, btn_file_decrypt});
    addGroup(file_encryption_method);
    order.insert(order.end(), {file_name, btn_select_file, safe_password});
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void Tform_main::PlaceOnDesktop()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));
}

void Tform_main::closeEvent(QCloseEvent* event)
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
        file_work->Stop();
        event->accept();
    })();
}

// A key a control leaves unused comes here, up from the focused control.
void Tform_main::keyPressEvent(QKeyEvent* event)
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
