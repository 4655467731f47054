// The main window: a fixed-size window whose whole client area is the page
// control with "Basic Encryption", "Basic Decryption", "File Cryptography"
// and "My Safe". Each page is a class of its own (window/pages/) that builds
// its controls into the page's area below the header and the password row,
// and holds the handlers that read them.
#pragma once

#include <QWidget>

class QScrollArea;

namespace sealwick {

class TDecryptPage;
class TEncryptPage;
class TFilePage;
class TPageControl;
class TPasswordEdit;
class TSafePage;

class TMainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 930;
    static constexpr int kClientHeight = 491;

    explicit TMainWindow(QWidget* parent = nullptr);

    TPageControl* pages;
    // The four pages' tabs, in their order.
    QWidget* encrypt_tab;
    QWidget* decrypt_tab;
    QWidget* file_tab;
    QWidget* safe_tab;

    TEncryptPage* encrypt_page;
    TDecryptPage* decrypt_page;
    TFilePage* file_page;
    TSafePage* safe_page;

    // The page's usable area inside its margin (page 1 to 4: 0 to 3).
    QWidget* Area(int page) const;

    // Places the window in the middle of `available` (a screen's free area,
    // as at start). A screen too small for it (a high scale on a small
    // screen) gets a window as large as it allows, whose pages scroll and
    // follow the focus: every control can still be reached. Where the window
    // fits, nothing but its place changes.
    void FitInto(const QRect& available);

protected:
    // The safe page is asked first; the window stays open (and the file
    // work goes on) when the open safe cannot be saved and the user chooses
    // to stay. Then a running file operation is cancelled and waited for.
    void closeEvent(QCloseEvent* event) override;
    // Enter (also on the keypad) on a focused push button presses it, as
    // Space does. No button is a default button: Enter anywhere else (a
    // password edit, the file name) presses none, and a memo keeps Enter
    // as a new line.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetFocusOrder(QWidget* safePassword);
    void PlaceOnDesktop();

    // Room the window system takes around the client area.
    static constexpr int kFrameWidth = 10;
    static constexpr int kFrameHeight = 40;

    QWidget* areas_[4] = {};
    QScrollArea* scroll_ = nullptr;
};

}  // namespace sealwick
