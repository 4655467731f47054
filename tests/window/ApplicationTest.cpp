// The application object takes no command-line arguments: Qt's own options
// change nothing, its environment variables still apply. CTest also runs
// these cases with "-reverse -platform minimal" on the command line.
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(ApplicationTest, QtSeesTheProgramNameAloneAndItsEnvironment)
{
    const QStringList arguments = QCoreApplication::arguments();
    ASSERT_EQ(arguments.size(), 1) << arguments.join(u' ').toStdString();
    EXPECT_EQ(QFileInfo(arguments[0]).completeBaseName(), QStringLiteral("test_window")) << arguments[0].toStdString();
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(QGuiApplication::platformName(), qEnvironmentVariable("QT_QPA_PLATFORM"));
}
