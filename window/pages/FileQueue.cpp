/*
 * Remembers several file names behind one line edit and words the report once they have been
 * worked through. The edit's text is the link between Set and Files: the stored names count only
 * while the edit still shows the string made from them. QueueReport sorts the outcome into done,
 * cancelled and failed, and builds the message from these.
 */
#include "window/pages/FileQueue.h"

#include <QLineEdit>

#include "platform/Exception.h"
#include "window/Dispatch.h"

namespace sealwick {

namespace {

// Failures listed in the box itself; the rest are behind "Show Details...".
constexpr int kListedFailures = 10;

// The error must not be null, since rethrowing a null pointer is undefined; QueueReport tests for
// that first.
bool IsAbort(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

void TFileQueue::Set(QLineEdit* edit, const QStringList& names)
{
    // A single name drops any earlier queue and its tooltip, and stands without quotes.
    if (names.size() == 1) {
        names_.clear();
        shown_.clear();
        edit->setToolTip(QString());
        edit->setText(names.front());
        return;
    }
    QStringList quoted;
    for (const QString& name : names)
        quoted << u'"' + name + u'"';
    names_ = names;
    shown_ = quoted.join(u' ');
    edit->setText(shown_);
    edit->setToolTip(names.join(u'\n'));
}

QStringList TFileQueue::Files(const QLineEdit* edit) const
{
    // The names are kept when the text is edited, so restoring exactly the same text brings the
    // queue back.
    if (!names_.isEmpty() && edit->text() == shown_)
        return names_;
    return {edit->text()};
}

TQueueReport QueueReport(const TFileTexts& texts, const QStringList& names, const TFileWork::TOutcome& outcome)
{
    const qsizetype total = names.size();
    qsizetype done = 0;
    // Errors stand in the order of the names, one entry per file reported, null for success. Names
    // beyond the last entry were never reported and count as cancelled: 5 names with 3 entries
    // start this at 2.
    qsizetype cancelled = total - static_cast<qsizetype>(outcome.errors.size());
    QStringList failures;
    for (std::size_t i = 0; i < outcome.errors.size(); ++i) {
        const std::exception_ptr& error = outcome.errors[i];
        if (!error)
            ++done;
        else if (IsAbort(error))
            ++cancelled;
        else
            failures << names[static_cast<qsizetype>(i)] + QStringLiteral(": ") + EscapedErrorText(error);
    }
    TQueueReport report;
    if (done == 0 && failures.isEmpty())
        return report;  // cancelled before anything happened, as for one file
    const QString files = total == 1 ? QStringLiteral("file") : QStringLiteral("files");
    // With 3 files, 1 done, 1 failed and 1 cancelled, the other branch gives "1 of 3 files has
    // been locked." and the parts below add the rest.
    if (done == total)
        report.text = QStringLiteral("%1 %2 have been %3. %4").arg(total).arg(files, texts.verb, texts.kept);
    else
        report.text =
            QStringLiteral("%1 of %2 %3 %4 been %5. %6")
                .arg(done)
                .arg(total)
                .arg(files, done == 1 ? QStringLiteral("has") : QStringLiteral("have"), texts.verb, texts.kept);
    if (!failures.isEmpty()) {
        report.stop = true;
        // The failures are joined on after arg() has run, so a "%1" in a file name stays as it is.
        report.text += QStringLiteral("\n\nNot %1:\n").arg(texts.verb) + failures.mid(0, kListedFailures).join(u'\n');
        // With 12 failures the text lists 10 and says "and 2 more", while the details hold all 12.
        if (failures.size() > kListedFailures) {
            report.text += QStringLiteral("\nand %1 more (see the details)").arg(failures.size() - kListedFailures);
            report.details = failures.join(u'\n');
        }
    }
    if (cancelled > 0)
        report.text += QStringLiteral("\n\nNot %1 after Cancel: %2 %3")
                           .arg(texts.verb)
                           .arg(cancelled)
                           .arg(cancelled == 1 ? QStringLiteral("file") : QStringLiteral("files"));
    return report;
}

}  // namespace sealwick
