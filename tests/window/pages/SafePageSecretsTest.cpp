// After "Close" no copy of the safe's password, of an item's value or of
// its name is left anywhere in the program's memory, in UTF-8, UTF-16LE or
// Windows-1252: the whole window is driven through open, show, edit, copy
// and Close, then this process's own memory is read as a debugger reads it.
// Text deleted from a box leaves none either. And the value memo never
// leaves a secret as the primary selection.
#include "tests/window/pages/SafePageFixture.h"

#include "window/widgets/Memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "tests/window/OwnMemory.h"

namespace {

#if defined(SEALWICK_WIPES_FREED_HEAP)
// The markers, never written in this file as they are (the program's own
// bytes would hold them): each character one above the one meant.
QString Unshifted(const char16_t* shifted)
{
    QString text;
    for (const char16_t* c = shifted; *c; ++c)
        text += QChar(static_cast<char16_t>(*c - 1));
    return text;
}
// ASCII, as the keyboard of the tests types it: its UTF-8 and Windows-1252
// forms are the same bytes.
const char16_t kPassword[] = u"Qx8R{\"y:";  // "Pw7Qz!x9"
const char16_t kValue[] = u"WBMVF.NBSLFS.2345";  // "VALUE-MARKER-1234"
// Longer than a string keeps in itself, so that its copies are on the heap.
const char16_t kName[] = u"OBNF.NBSLFS.JUFN.88";  // "NAME-MARKER-ITEM-77"

// Pages of their own for what the scan keeps (the markers in every form,
// the bytes it reads), which the scan leaves out.
class TScanPages {
public:
    explicit TScanPages(std::size_t bytes) : base_(OwnMemory::MapPages(bytes)), bytes_(bytes) {}
    ~TScanPages()
    {
        std::memset(base_, 0, bytes_);
        OwnMemory::UnmapPages(base_, bytes_);
    }
    char* Take(std::size_t bytes)
    {
        char* at = base_ + used_;
        used_ += bytes;
        return used_ <= bytes_ ? at : nullptr;
    }
    bool Holds(std::uintptr_t from) const
    {
        return from >= reinterpret_cast<std::uintptr_t>(base_) &&
               from < reinterpret_cast<std::uintptr_t>(base_) + bytes_;
    }

private:
    char* base_;
    std::size_t bytes_;
    std::size_t used_ = 0;
};

struct TNeedle {
    std::string what;
    const char* bytes;
    std::size_t size;
};

// Each marker in the three encodings, on the scan's own pages.
std::vector<TNeedle> Needles(TScanPages& pages, const std::vector<std::pair<std::string, QString>>& markers)
{
    std::vector<TNeedle> needles;
    const auto add = [&](const std::string& what, const QByteArray& bytes) {
        char* at = pages.Take(static_cast<std::size_t>(bytes.size()));
        std::memcpy(at, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        needles.push_back({what, at, static_cast<std::size_t>(bytes.size())});
    };
    for (const auto& [what, text] : markers) {
        add(what + " in UTF-8 and Windows-1252", text.toUtf8());
        add(what + " in UTF-16LE",
            QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t))));
    }
    return needles;
}

// Where in the process's writable memory (heap, stacks, anonymous pages,
// data) a needle still stands.
std::vector<std::string> CopiesLeft(TScanPages& pages, const std::vector<TNeedle>& needles)
{
    std::vector<std::string> found;
    constexpr std::size_t kChunk = 1 << 20;
    constexpr std::size_t kOverlap = 64;  // longer than any needle
    char* chunk = pages.Take(kChunk + kOverlap);
    for (const OwnMemory::TRegion& region : OwnMemory::WritableRegions()) {
        if (pages.Holds(region.from))
            continue;
        for (std::uintptr_t at = region.from; at < region.to; at += kChunk) {
            const std::size_t got =
                OwnMemory::Read(at, chunk, std::min<std::uintptr_t>(kChunk + kOverlap, region.to - at));
            if (got == 0)
                break;
            const std::string_view read(chunk, got);
            for (const TNeedle& needle : needles) {
                const std::string_view sought(needle.bytes, needle.size);
                // A hit in the overlap is the next chunk's.
                for (std::size_t hit = read.find(sought); hit != std::string_view::npos && hit < kChunk;
                     hit = read.find(sought, hit + 1)) {
                    char where[160];
                    std::snprintf(where, sizeof where, "%s at %#llx (%s)", needle.what.c_str(),
                                  static_cast<unsigned long long>(at + hit), region.name.c_str());
                    found.push_back(where);
                }
            }
        }
    }
    return found;
}

// No needle stands anywhere; else the count, the first, and where the first
// twenty stand.
void ExpectNoCopyLeft(TScanPages& pages, const std::vector<TNeedle>& needles)
{
    const std::vector<std::string> left = CopiesLeft(pages, needles);
    EXPECT_TRUE(left.empty()) << left.size() << " copies left, the first: " << (left.empty() ? "" : left.front());
    for (std::size_t i = 0; i < left.size() && i < 20; ++i)
        std::printf("  %s\n", left[i].c_str());
}
#endif

TEST_F(SafePageInWindow, CloseLeavesNoCopyOfThePasswordTheValueOrTheName)
{
#if !defined(SEALWICK_WIPES_FREED_HEAP)
    GTEST_SKIP() << "freed heap blocks are wiped only with glibc or MinGW, and without the sanitizers";
#else
    TScanPages pages(4 << 20);
    const std::vector<TNeedle> needles = Needles(
        pages,
        {{"the password", Unshifted(kPassword)}, {"the value", Unshifted(kValue)}, {"the name", Unshifted(kName)}});
    {
        // A safe with the item, made, closed and opened again, so that the
        // value is shown from the file too.
        NewSafe(SafePath(), Unshifted(kPassword));
        AddItem(Unshifted(kName));
        SelectItem(0);
        TypeValue(Unshifted(kValue));
        Click("btn_safe");
        ASSERT_FALSE(LooksOpen());
        OpenSafe(SafePath(), Unshifted(kPassword));
        ASSERT_TRUE(LooksOpen());
        SelectItem(0);
        ASSERT_EQ(Value()->toPlainText(), Unshifted(kValue));
        // An edit: the value typed over (the old one deleted), then back.
        Value()->selectAll();
        QTest::keyClick(Value(), Qt::Key_Backspace);
        TypeValue(Unshifted(kValue));
        MenuItem("Copysafevalue1")->trigger();
        Click("btn_safe");
        ASSERT_FALSE(LooksOpen());
        Messages().clear();
        DialogSeam::FileRequests().clear();
        DialogSeam::InputRequests().clear();
        QCoreApplication::processEvents();
    }
    ExpectNoCopyLeft(pages, needles);
#endif
}

// Text deleted from a box that takes secrets leaves no copy while the box
// is still in use: the message typed over on Basic Encryption, a value
// typed over in an open safe, a password typed over before it was used.
TEST_F(SafePageInWindow, DeletedTextLeavesNoCopyOnceTypingPauses)
{
#if !defined(SEALWICK_WIPES_FREED_HEAP)
    GTEST_SKIP() << "freed heap blocks are wiped only with glibc or MinGW, and without the sanitizers";
#else
    TScanPages pages(4 << 20);
    struct TBox {
        std::string what;
        const char16_t* marker;  // shifted, as above
        QWidget* box;
    };
    NewSafe(SafePath(), "pw");
    AddItem("mail");
    SelectItem(0);
    const std::vector<TBox> boxes = {
        {"the deleted message", u"EFMFUFE.NFTTBHF.42", top->findChild<QPlainTextEdit*>("basic_unenc")},
        {"the deleted value", u"EFMFUFE.WBMVF.43", Value()},
        {"the deleted password", u"Lq5Zb%u3", password},  // "Kp4Ya$t2"
    };
    std::vector<std::pair<std::string, QString>> markers;
    for (const TBox& box : boxes)
        markers.emplace_back(box.what, Unshifted(box.marker));
    const std::vector<TNeedle> needles = Needles(pages, markers);
    markers.clear();
    for (const TBox& box : boxes) {
        ASSERT_NE(box.box, nullptr) << box.what;
        box.box->setFocus();
        QTest::keyClicks(box.box, Unshifted(box.marker));
        // Selected and deleted, some of it also character by character,
        // then something else typed in its place.
        QTest::keyClick(box.box, Qt::Key_Backspace);
        QTest::keyClick(box.box, Qt::Key_Backspace);
        QTest::keyClick(box.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box.box, Qt::Key_Backspace);
        QTest::keyClicks(box.box, "other");
    }
    QTest::qWait(3 * TMemo::kForgetDelayMs);
    EXPECT_EQ(Value()->toPlainText(), "other");
    ExpectNoCopyLeft(pages, needles);
#endif
}

// Where the system has a primary selection (X11, Wayland): selecting in the
// value memo, by the keyboard or the mouse, never leaves it there.
TEST_F(SafePageInWindow, SelectingTheValueNeverPublishesItAsThePrimarySelection)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        GTEST_SKIP() << "this platform (" << QGuiApplication::platformName().toStdString()
                     << ") has no primary selection: run under Xvfb with QT_QPA_PLATFORM=xcb";
    NewSafe(SafePath(), "pw");
    AddItem("mail");
    SelectItem(0);
    TypeValue("the value");
    clipboard->setText("before", QClipboard::Selection);
    QCoreApplication::processEvents();

    QTest::keyClick(Value(), Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_NE(clipboard->text(QClipboard::Selection), "the value") << "Ctrl+A";
    const QRect line = Value()->cursorRect(Value()->textCursor());
    QTest::mouseClick(Value()->viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseDClick(Value()->viewport(), Qt::LeftButton, {}, QPoint(5, line.center().y()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(clipboard->text(QClipboard::Selection).contains("value")) << "a double click";
}

}  // namespace
