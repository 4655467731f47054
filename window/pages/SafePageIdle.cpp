// An open safe does not stay open on an unattended desk: it closes by
// itself, saved first, after a time without input and when the screen
// locks, and the password box is emptied.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <string>

#include "platform/Exception.h"
#include "safe/UserSettings.h"
#include "window/Dispatch.h"
#include "window/pages/SafePage.h"
#include "window/widgets/Notice.h"

namespace sealwick {

namespace {

using std::chrono::milliseconds;

constexpr const char* kSection = "window";
// Minutes without input before the open safe closes; 0 keeps it open.
constexpr const char* kIdleMinutes = "close safe after minutes";
constexpr int kDefaultIdleMinutes = 5;

std::optional<milliseconds> idleLimitForTests;

// The limit the user set, or the default; none: never.
std::optional<milliseconds> IdleLimit()
{
    if (idleLimitForTests)
        return *idleLimitForTests;
    int minutes = kDefaultIdleMinutes;
    try {
        if (const auto text = TUserSettings().Get(kSection, kIdleMinutes))
            minutes = std::stoi(*text);
    } catch (const std::exception&) {
        // An unreadable file or a value that is no number: the default.
    }
    if (minutes <= 0)
        return std::nullopt;
    return std::chrono::minutes(minutes);
}

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// Sees every input of the program, before its control does.
class TInputWatch : public QObject {
public:
    TInputWatch(QObject* parent, std::chrono::steady_clock::time_point& last) : QObject(parent), last_(last)
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (IsInput(event->type()))
            last_ = std::chrono::steady_clock::now();
        return QObject::eventFilter(watched, event);
    }

private:
    std::chrono::steady_clock::time_point& last_;
};

QString MinutesText(milliseconds limit)
{
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(limit).count();
    if (minutes >= 1)
        return minutes == 1 ? QString("1 minute") : QString("%1 minutes").arg(minutes);
    return QString("%1 seconds").arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
}

}  // namespace

void TSafePage::SetIdleLimit(std::optional<milliseconds> limit)
{
    idleLimitForTests = limit;
}

void TSafePage::WireIdleClose()
{
    idle_limit_ = IdleLimit();
    last_input_ = std::chrono::steady_clock::now();
    new TInputWatch(this, last_input_);
    idle_timer_ = new QTimer(this);
    connect(idle_timer_, &QTimer::timeout, this, [this] { CloseIfIdle(); });
}

void TSafePage::StartIdleWatch()
{
    last_input_ = std::chrono::steady_clock::now();
    if (idle_limit_)
        idle_timer_->start(std::clamp<milliseconds>(*idle_limit_ / 10, milliseconds(20), milliseconds(5000)));
}

void TSafePage::CloseIfIdle()
{
    if (!safe_file || !idle_limit_) {
        idle_timer_->stop();
        return;
    }
    if (std::chrono::steady_clock::now() - last_input_ >= *idle_limit_)
        CloseUnattended("The safe was closed after " + MinutesText(*idle_limit_) + " without input.");
}

void TSafePage::ScreenLocked()
{
    CloseUnattended("The safe was closed when the screen was locked.");
}

void TSafePage::CloseUnattended(const QString& why)
{
    if (!safe_file)
        return;
    // Never under a dialog: the handler that opened it goes on afterwards
    // with the safe it began with. Tried again at the next look.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || saving_) {
        if (!idle_timer_->isActive())
            idle_timer_->start(1000);
        return;
    }
    try {
        CloseSafe();
    } catch (const Exception&) {
        // Not saved, so not closed: what was typed stays. Said in the notice,
        // with no box, and tried again at the next look.
        notice_->Show("The safe could not be saved, so it stays open: " + EscapedErrorText(std::current_exception()),
                      QCoreApplication::applicationName(), TMsgIcon::Stop);
        return;
    }
    notice_->Show(why, "Information", TMsgIcon::Information);
}

}  // namespace sealwick
